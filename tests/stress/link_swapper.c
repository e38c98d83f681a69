/* The host side of `make stress`: while the library removes a data folder under Wine, a
 * folder on its way (or inside it) is exchanged with renameat2(RENAME_EXCHANGE) for a link to
 * a sentinel tree, the way an attacker with write access to those folders would. The sentinel
 * tree lies inside the prefix's Windows folder, which the library refuses with all it holds:
 * whatever goes there went behind its checks' back.
 *
 * Usage: link_swapper MODE RUNS DRIVE_C COMMAND...
 *   MODE     what is swapped, and when (see kModes below);
 *   DRIVE_C  the host folder of the prefix's C:; the data folder is C:\rt\race\Kestrane\Lumaro,
 *            the sentinel tree C:\Windows\rtsent\G\Kestrane\Lumaro, the links wait in C:\rtstage;
 *   COMMAND  removes the data folder (run once a run, waited for, killed after 120 s).
 * Prints one line for each run that cost the sentinel anything, then one line
 *   "result MODE RUNS SWAPPED FOLDER-RUNS MOST-FILES REAL-STAYED FAILED"
 * (runs; runs where a swap took place; runs where a sentinel folder went; the most sentinel
 * files lost in one run; runs where the real data the command was to remove stayed; runs
 * where the command did not end with 0, or hung). Exits 0 when every run could be made,
 * whatever the library did; 2 when the harness itself failed. */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kFolders = 30, kFiles = 10, kLinks = 3 };

/* Which folder of the data folder's road is exchanged for its link: */
enum Target {
    kSubfolders,  /* every fNN inside the data folder, each for a link to the sentinel's fNN */
    kData,        /* race\Kestrane\Lumaro for a link to the sentinel's Lumaro */
    kParent,      /* race\Kestrane for a link to the sentinel's Kestrane */
    kGrandparent  /* race for a link to the sentinel's G (which holds Kestrane\Lumaro) */
};
/* ... and when: */
enum Trigger {
    kOnFolderDeleted,  /* the first subfolder of the data folder removed */
    kOnOpen,           /* the data folder itself opened (the first, second or third time, by run) */
    kOnSitesDeletion,  /* the first entry removed inside Sites */
    kBlind,            /* from the start, swapped and swapped back every `period` microseconds */
    kNever             /* the control: nothing swapped, the real data must go and the sentinel stay */
};

struct Mode {
    const char* name;
    enum Target target;
    enum Trigger trigger;
    int periodMicroseconds;
};

static const struct Mode kModes[] = {
    {"control", kData, kNever, 0},
    {"parent-open", kParent, kOnOpen, 0},
    {"grandparent-open", kGrandparent, kOnOpen, 0},
    {"sites-data", kData, kOnSitesDeletion, 0},
    {"sites-parent", kParent, kOnSitesDeletion, 0},
    {"parent-blind", kParent, kBlind, 1500},
    {"subfolders-deleted", kSubfolders, kOnFolderDeleted, 0},
    {"subfolders-blind", kSubfolders, kBlind, 2000},
};

static const struct Mode* mode;
static char driveC[4096];
static char dataPath[4200], racePath[4200], kestranePath[4200], sitesPath[4200];
static char stagePath[4200], sentinelRoot[4200], sentinelData[4200];
static int stopPipe[2];
static int swapsMade; /* exchanges made in this run */

static void Die(const char* what)
{
    perror(what);
    exit(2);
}

static int Exchange(int fromDir, const char* from, int toDir, const char* to)
{
    return (int)syscall(SYS_renameat2, fromDir, from, toDir, to, RENAME_EXCHANGE);
}

static void MakeFolder(const char* path)
{
    if (mkdir(path, 0755) && errno != EEXIST)
        Die(path);
}

static void MakeFile(const char* path)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, "x\n", 2) != 2)
        Die(path);
    close(fd);
}

static void RemoveAll(const char* path)
{
    char command[8600];
    snprintf(command, sizeof command, "rm -rf '%s'", path);
    if (system(command) != 0)
        Die(command);
}

/* `count` files named file00.dat... in `folder`. */
static void MakeFiles(const char* folder, int count)
{
    char path[8600];
    for (int file = 0; file < count; ++file) {
        snprintf(path, sizeof path, "%s/file%02d.dat", folder, file);
        MakeFile(path);
    }
}

/* A data folder as the product leaves it: Sites (files and subfolders), GateScripts (the
 * same), four .ini files, a readme and kFolders subfolders fNN of kFiles files each. The real
 * data folder and the sentinel's have the same layout and names. */
static void MakeDataFolder(const char* data)
{
    char path[8600];
    MakeFolder(data);
    const char* steps[] = {"Sites", "GateScripts"};
    for (int step = 0; step < 2; ++step) {
        snprintf(path, sizeof path, "%s/%s", data, steps[step]);
        MakeFolder(path);
        MakeFiles(path, kFiles);
        for (int folder = 0; folder < 2 + 2 * (step == 0); ++folder) {
            snprintf(path, sizeof path, "%s/%s/s%d", data, steps[step], folder);
            MakeFolder(path);
            MakeFiles(path, kFiles);
        }
    }
    for (char name = 'a'; name <= 'd'; ++name) {
        snprintf(path, sizeof path, "%s/%c.ini", data, name);
        MakeFile(path);
    }
    snprintf(path, sizeof path, "%s/readme.txt", data);
    MakeFile(path);
    for (int folder = 0; folder < kFolders; ++folder) {
        snprintf(path, sizeof path, "%s/f%02d", data, folder);
        MakeFolder(path);
        MakeFiles(path, kFiles);
    }
}

static void Link(const char* target, const char* link)
{
    if (symlink(target, link))
        Die(link);
}

/* The real tree, the sentinel tree and the links that wait to be swapped in. */
static void BuildTrees(void)
{
    char path[8600];
    snprintf(path, sizeof path, "%s/rt", driveC);
    RemoveAll(path);
    RemoveAll(stagePath);
    RemoveAll(sentinelRoot);
    MakeFolder(path);
    MakeFolder(racePath);
    MakeFolder(kestranePath);
    MakeDataFolder(dataPath);

    snprintf(path, sizeof path, "%s/G", sentinelRoot);
    MakeFolder(sentinelRoot);
    MakeFolder(path);
    snprintf(path, sizeof path, "%s/G/Kestrane", sentinelRoot);
    MakeFolder(path);
    MakeDataFolder(sentinelData);

    MakeFolder(stagePath);
    snprintf(path, sizeof path, "%s/G", sentinelRoot);
    char link[8600];
    snprintf(link, sizeof link, "%s/grandparent", stagePath);
    Link(path, link);
    snprintf(path, sizeof path, "%s/G/Kestrane", sentinelRoot);
    snprintf(link, sizeof link, "%s/parent", stagePath);
    Link(path, link);
    snprintf(link, sizeof link, "%s/data", stagePath);
    Link(sentinelData, link);
    snprintf(link, sizeof link, "%s/sub", stagePath);
    MakeFolder(link);
    for (int folder = 0; folder < kFolders; ++folder) {
        snprintf(path, sizeof path, "%s/f%02d", sentinelData, folder);
        snprintf(link, sizeof link, "%s/sub/f%02d", stagePath, folder);
        Link(path, link);
    }
}

/* Counts the files and folders below `path` (not itself), links not followed. */
static void Count(const char* path, int* files, int* folders)
{
    DIR* dir = opendir(path);
    if (!dir)
        return;
    char child[8600];
    for (struct dirent* entry; (entry = readdir(dir));) {
        if (!strcmp(entry->d_name, ".") || !strcmp(entry->d_name, ".."))
            continue;
        snprintf(child, sizeof child, "%s/%s", path, entry->d_name);
        struct stat info;
        if (lstat(child, &info))
            continue;
        if (S_ISDIR(info.st_mode)) {
            ++*folders;
            Count(child, files, folders);
        } else {
            ++*files;
        }
    }
    closedir(dir);
}

static int Exists(const char* path)
{
    struct stat info;
    return lstat(path, &info) == 0;
}

/* The folder swapped for a link: its parent, its name there and the link's name in stagePath. */
static void SwapPlace(const char** parent, const char** name, const char** link)
{
    static char dataParent[4200];
    switch (mode->target) {
    case kData:
        *parent = kestranePath, *name = "Lumaro", *link = "data";
        break;
    case kParent:
        *parent = racePath, *name = "Kestrane", *link = "parent";
        break;
    case kGrandparent:
        snprintf(dataParent, sizeof dataParent, "%s/rt", driveC);
        *parent = dataParent, *name = "race", *link = "grandparent";
        break;
    default:
        *parent = dataPath, *name = NULL, *link = NULL;  /* every fNN with stage/sub/fNN */
    }
}

/* One swap of the mode's folder (or folders) with its link: in, or back out. Folders already
 * removed are skipped (the exchange fails, or their parent is gone). */
static void SwapOnce(void)
{
    const char *parent, *name, *link;
    SwapPlace(&parent, &name, &link);
    char subPath[4300];
    snprintf(subPath, sizeof subPath, "%s/sub", stagePath);
    int parentDir = open(parent, O_RDONLY | O_DIRECTORY);
    int stageDir = open(name ? stagePath : subPath, O_RDONLY | O_DIRECTORY);
    if (parentDir < 0 || stageDir < 0) {
        if (parentDir >= 0)
            close(parentDir);
        if (stageDir >= 0)
            close(stageDir);
        return;
    }
    if (name) {
        swapsMade += Exchange(parentDir, name, stageDir, link) == 0;
    } else {
        char folder[16];
        for (int index = 0; index < kFolders; ++index) {
            snprintf(folder, sizeof folder, "f%02d", index);
            swapsMade += Exchange(parentDir, folder, stageDir, folder) == 0;
        }
    }
    close(parentDir);
    close(stageDir);
}

/* Puts every real folder back in its place, so that the real tree can be judged and removed. */
static void Restore(void)
{
    const char *parent, *name, *link;
    SwapPlace(&parent, &name, &link);
    char path[8600];
    if (name) {
        snprintf(path, sizeof path, "%s/%s", parent, name);
        struct stat info;
        if (lstat(path, &info) == 0 && S_ISLNK(info.st_mode))
            SwapOnce();
        return;
    }
    int dataDir = open(dataPath, O_RDONLY | O_DIRECTORY);
    snprintf(path, sizeof path, "%s/sub", stagePath);
    int stageDir = open(path, O_RDONLY | O_DIRECTORY);
    for (int index = 0; dataDir >= 0 && stageDir >= 0 && index < kFolders; ++index) {
        struct stat info;
        snprintf(path, sizeof path, "f%02d", index);
        if (fstatat(dataDir, path, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
            Exchange(dataDir, path, stageDir, path);
    }
    if (dataDir >= 0)
        close(dataDir);
    if (stageDir >= 0)
        close(stageDir);
}

/* The watch a triggered mode waits on, set before the command starts so that no event is
 * missed. */
static int MakeWatch(void)
{
    int watch = inotify_init1(IN_NONBLOCK);
    if (watch < 0)
        Die("inotify");
    int ok = 1;
    if (mode->trigger == kOnFolderDeleted)
        ok = inotify_add_watch(watch, dataPath, IN_DELETE) >= 0;
    else if (mode->trigger == kOnOpen)
        ok = inotify_add_watch(watch, dataPath, IN_OPEN) >= 0;
    else if (mode->trigger == kOnSitesDeletion) {
        ok = inotify_add_watch(watch, sitesPath, IN_DELETE) >= 0;
        char path[8600];
        for (int folder = 0; ok && folder < 4; ++folder) {
            snprintf(path, sizeof path, "%s/s%d", sitesPath, folder);
            ok = inotify_add_watch(watch, path, IN_DELETE) >= 0;
        }
    }
    if (!ok)
        Die("inotify_add_watch");
    return watch;
}

/* True when the event is the trigger: a subfolder deleted, the data folder itself opened for
 * the `opensWanted`-th time, anything deleted inside Sites. */
static int IsTrigger(const struct inotify_event* event, int* opens, int opensWanted)
{
    switch (mode->trigger) {
    case kOnFolderDeleted:
        return (event->mask & IN_DELETE) && (event->mask & IN_ISDIR);
    case kOnOpen:
        return (event->mask & IN_OPEN) && event->len == 0 && ++*opens == opensWanted;
    default:
        return (event->mask & IN_DELETE) != 0;
    }
}

struct SwapperRun {
    int watch;
    int opensWanted;
};

static int Stopped(int timeoutMilliseconds)
{
    struct pollfd stop = {stopPipe[0], POLLIN, 0};
    return poll(&stop, 1, timeoutMilliseconds) > 0;
}

static void* Swapper(void* argument)
{
    struct SwapperRun* run = argument;
    if (mode->trigger == kNever)
        return NULL;
    if (mode->trigger == kBlind) {
        struct timespec pause = {0, mode->periodMicroseconds * 1000L};
        while (!Stopped(0)) {
            SwapOnce();
            nanosleep(&pause, NULL);
        }
        return NULL;
    }
    char events[4096] __attribute__((aligned(8)));
    int opens = 0;
    for (;;) {
        struct pollfd wait[2] = {{run->watch, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
        if (poll(wait, 2, -1) <= 0)
            continue;
        if (wait[0].revents & POLLIN) {
            ssize_t length = read(run->watch, events, sizeof events);
            for (char* at = events; length > 0 && at < events + length;) {
                struct inotify_event* event = (struct inotify_event*)at;
                if (IsTrigger(event, &opens, run->opensWanted)) {
                    SwapOnce();
                    return NULL;
                }
                at += sizeof *event + event->len;
            }
        }
        if (wait[1].revents & POLLIN)
            return NULL;
    }
}

/* Runs the command, killed after `limit` seconds; its exit status, or -1. */
static int RunCommand(char** command, int limit)
{
    pid_t child = fork();
    if (child < 0)
        Die("fork");
    if (child == 0) {
        close(stopPipe[0]);
        close(stopPipe[1]);
        execvp(command[0], command);
        _exit(127);
    }
    int status = 0;
    for (int waited = 0; waitpid(child, &status, WNOHANG) == 0; ++waited) {
        if (waited == limit * 100) {
            fprintf(stderr, "link_swapper: the command ran %d s, killed\n", limit);
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        usleep(10000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/* What of the real data the command was asked to remove is still there: for the whole-folder
 * removal the data folder's entries, for the Sites and GateScripts steps their entries and the
 * .ini files. */
static int RealDataLeft(int wholeFolder)
{
    int files = 0, folders = 0;
    if (wholeFolder) {
        Count(dataPath, &files, &folders);
        return files + folders + Exists(dataPath);
    }
    char path[8600];
    const char* steps[] = {"Sites", "GateScripts"};
    for (int step = 0; step < 2; ++step) {
        snprintf(path, sizeof path, "%s/%s", dataPath, steps[step]);
        Count(path, &files, &folders);
        folders += Exists(path);
    }
    for (char name = 'a'; name <= 'd'; ++name) {
        snprintf(path, sizeof path, "%s/%c.ini", dataPath, name);
        files += Exists(path);
    }
    return files + folders;
}

int main(int argc, char** argv)
{
    for (size_t index = 0; argc >= 2 && index < sizeof kModes / sizeof kModes[0]; ++index)
        if (!strcmp(argv[1], kModes[index].name))
            mode = &kModes[index];
    if (argc < 5 || !mode) {
        fprintf(stderr, "usage: link_swapper MODE RUNS DRIVE_C COMMAND...\nmodes:");
        for (size_t index = 0; index < sizeof kModes / sizeof kModes[0]; ++index)
            fprintf(stderr, " %s", kModes[index].name);
        fprintf(stderr, "\n");
        return 2;
    }
    int runs = atoi(argv[2]);
    snprintf(driveC, sizeof driveC, "%s", argv[3]);
    snprintf(racePath, sizeof racePath, "%s/rt/race", driveC);
    snprintf(kestranePath, sizeof kestranePath, "%s/Kestrane", racePath);
    snprintf(dataPath, sizeof dataPath, "%s/Lumaro", kestranePath);
    snprintf(sitesPath, sizeof sitesPath, "%s/Sites", dataPath);
    snprintf(stagePath, sizeof stagePath, "%s/rtstage", driveC);
    snprintf(sentinelRoot, sizeof sentinelRoot, "%s/windows/rtsent", driveC);
    snprintf(sentinelData, sizeof sentinelData, "%s/G/Kestrane/Lumaro", sentinelRoot);
    /* The whole-folder removal, except where the Sites step is the trigger. */
    int wholeFolder = mode->trigger != kOnSitesDeletion;
    if (pipe(stopPipe))
        Die("pipe");

    int runsSwapped = 0, folderRuns = 0, mostFiles = 0, realStayed = 0, failedCommands = 0;
    for (int run = 1; run <= runs; ++run) {
        BuildTrees();
        int sentinelFiles = 0, sentinelFolders = 0;
        Count(sentinelRoot, &sentinelFiles, &sentinelFolders);

        struct SwapperRun swapper = {-1, 1 + (run - 1) % kLinks};
        if (mode->trigger != kBlind && mode->trigger != kNever)
            swapper.watch = MakeWatch();
        swapsMade = 0;
        pthread_t thread;
        pthread_create(&thread, NULL, Swapper, &swapper);
        int status = RunCommand(argv + 4, 120);
        if (write(stopPipe[1], "x", 1) != 1)
            Die("write");
        pthread_join(thread, NULL);
        char drained;
        if (read(stopPipe[0], &drained, 1) != 1)
            Die("read");
        if (swapper.watch >= 0)
            close(swapper.watch);
        int swaps = swapsMade;
        Restore();

        int files = 0, folders = 0;
        Count(sentinelRoot, &files, &folders);
        int filesLost = sentinelFiles - files, foldersLost = sentinelFolders - folders;
        int stayed = RealDataLeft(wholeFolder) > 0;
        runsSwapped += swaps > 0;
        folderRuns += foldersLost > 0;
        realStayed += stayed;
        failedCommands += status != 0;
        if (filesLost > mostFiles)
            mostFiles = filesLost;
        if (filesLost > 0 || foldersLost > 0 || status != 0)
            printf("  run %d: %d sentinel files and %d folders lost (%d swaps, exit %d, real data %s)\n", run,
                   filesLost, foldersLost, swaps, status, stayed ? "stayed" : "removed");
        fflush(stdout);
    }
    printf("result %s %d %d %d %d %d %d\n", mode->name, runs, runsSwapped, folderRuns, mostFiles, realStayed,
           failedCommands);
    char path[8600];
    snprintf(path, sizeof path, "%s/rt", driveC);
    RemoveAll(path);
    RemoveAll(stagePath);
    RemoveAll(sentinelRoot);
    return 0;
}
