/* The host side of `make stress`: while the library removes a data tree under Wine, data
 * subfolders are swapped for links to a sentinel folder with renameat2(RENAME_EXCHANGE), the
 * way an attacker on the same machine would. Counts what the sentinel folder lost.
 *
 * Usage: link_swapper MODE RUNS ROOT COMMAND...
 *   MODE    inotify: every remaining subfolder at once, right after the first subfolder of the
 *                    data folder was removed;
 *           blind:   every subfolder swapped and swapped back, every 2 ms, from the start.
 *   ROOT    a scratch folder on the host; the data tree is ROOT/data/Kestrane/Lumaro.
 *   COMMAND removes the data tree (run once a run, waited for).
 * Prints one line a run with a loss, then the runs with loss and the files lost. */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <poll.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kFolders = 200, kFiles = 20, kSentinelFiles = 20 };

static char dataPath[4096], stagingPath[4096], sentinelPath[4096];
static int blind;
static volatile int stopSwapping;
static int swapsMade;  /* exchanges that took place in this run */

static int Exchange(int fromDir, const char* from, int toDir, const char* to)
{
    return (int)syscall(SYS_renameat2, fromDir, from, toDir, to, RENAME_EXCHANGE);
}

static void Die(const char* what)
{
    perror(what);
    exit(2);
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
    char command[8400];
    snprintf(command, sizeof command, "rm -rf '%s'", path);
    if (system(command) != 0)
        Die(command);
}

/* data: kFolders folders of kFiles files; staging: a link to the sentinel for each of them;
 * sentinel: kSentinelFiles files, their names the same as the data files' names. */
static void BuildTrees(const char* root)
{
    char path[8300];
    snprintf(path, sizeof path, "%s/data", root);
    RemoveAll(path);
    RemoveAll(stagingPath);
    snprintf(path, sizeof path, "%s/data/Kestrane", root);
    if (mkdir(path, 0755) && errno != EEXIST) {
        snprintf(path, sizeof path, "%s/data", root);
        if (mkdir(path, 0755))
            Die(path);
        snprintf(path, sizeof path, "%s/data/Kestrane", root);
        if (mkdir(path, 0755))
            Die(path);
    }
    if (mkdir(dataPath, 0755) || mkdir(stagingPath, 0755))
        Die(dataPath);
    for (int folder = 0; folder < kFolders; ++folder) {
        snprintf(path, sizeof path, "%s/f%03d", dataPath, folder);
        if (mkdir(path, 0755))
            Die(path);
        for (int file = 0; file < kFiles; ++file) {
            snprintf(path, sizeof path, "%s/f%03d/file%02d.dat", dataPath, folder, file);
            MakeFile(path);
        }
        snprintf(path, sizeof path, "%s/f%03d", stagingPath, folder);
        if (symlink(sentinelPath, path))
            Die(path);
    }
    mkdir(sentinelPath, 0755);
    for (int file = 0; file < kSentinelFiles; ++file) {
        snprintf(path, sizeof path, "%s/file%02d.dat", sentinelPath, file);
        MakeFile(path);
    }
}

static int SentinelFilesLeft(int* folderGone)
{
    DIR* dir = opendir(sentinelPath);
    *folderGone = dir == NULL;
    int count = 0;
    if (dir) {
        for (struct dirent* entry; (entry = readdir(dir));)
            if (entry->d_name[0] != '.')
                ++count;
        closedir(dir);
    }
    return count;
}

/* Swaps every data subfolder that is still there with its staged link (or back). */
static void SwapAll(int dataDir, int stagingDir)
{
    char name[16];
    for (int folder = 0; folder < kFolders; ++folder) {
        snprintf(name, sizeof name, "f%03d", folder);
        if (Exchange(dataDir, name, stagingDir, name) == 0)  /* fails for a folder already gone */
            ++swapsMade;
    }
}

static void* Swapper(void* unused)
{
    (void)unused;
    int dataDir = open(dataPath, O_RDONLY | O_DIRECTORY);
    int stagingDir = open(stagingPath, O_RDONLY | O_DIRECTORY);
    if (dataDir < 0 || stagingDir < 0)
        Die("open");
    if (blind) {
        struct timespec pause = {0, 2000000};
        for (int swapped = 0; !stopSwapping; swapped = !swapped) {
            SwapAll(dataDir, stagingDir);
            nanosleep(&pause, NULL);
        }
    } else {
        int watch = inotify_init1(IN_NONBLOCK);
        if (watch < 0 || inotify_add_watch(watch, dataPath, IN_DELETE) < 0)
            Die("inotify");
        char events[4096] __attribute__((aligned(8)));
        int done = 0;
        while (!stopSwapping && !done) {
            struct pollfd wait = {watch, POLLIN, 0};
            if (poll(&wait, 1, 5) <= 0)
                continue;
            ssize_t length = read(watch, events, sizeof events);
            for (char* at = events; length > 0 && at < events + length;) {
                struct inotify_event* event = (struct inotify_event*)at;
                if (event->mask & IN_ISDIR)
                    done = 1;
                at += sizeof *event + event->len;
            }
        }
        if (done)
            SwapAll(dataDir, stagingDir);
        close(watch);
    }
    close(dataDir);
    close(stagingDir);
    return NULL;
}

/* Puts every real folder back into the data folder, so that what stays of it can be removed. */
static void Restore(void)
{
    char path[8300];
    int dataDir = open(dataPath, O_RDONLY | O_DIRECTORY);
    int stagingDir = open(stagingPath, O_RDONLY | O_DIRECTORY);
    for (int folder = 0; dataDir >= 0 && stagingDir >= 0 && folder < kFolders; ++folder) {
        struct stat info;
        snprintf(path, sizeof path, "f%03d", folder);
        if (fstatat(dataDir, path, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
            Exchange(dataDir, path, stagingDir, path);
    }
    if (dataDir >= 0)
        close(dataDir);
    if (stagingDir >= 0)
        close(stagingDir);
}

int main(int argc, char** argv)
{
    if (argc < 5 || (strcmp(argv[1], "inotify") && strcmp(argv[1], "blind"))) {
        fprintf(stderr, "usage: link_swapper inotify|blind RUNS ROOT COMMAND...\n");
        return 2;
    }
    blind = strcmp(argv[1], "blind") == 0;
    int runs = atoi(argv[2]);
    const char* root = argv[3];
    snprintf(dataPath, sizeof dataPath, "%s/data/Kestrane/Lumaro", root);
    snprintf(stagingPath, sizeof stagingPath, "%s/staging", root);
    snprintf(sentinelPath, sizeof sentinelPath, "%s/sentinel", root);

    int runsWithLoss = 0, filesLost = 0, sentinelGone = 0, runsSwapped = 0;
    for (int run = 1; run <= runs; ++run) {
        BuildTrees(root);
        stopSwapping = 0;
        swapsMade = 0;
        pthread_t swapper;
        pthread_create(&swapper, NULL, Swapper, NULL);
        pid_t child = fork();
        if (child == 0) {
            execvp(argv[4], argv + 4);
            _exit(127);
        }
        int status;
        waitpid(child, &status, 0);
        stopSwapping = 1;
        pthread_join(swapper, NULL);
        int gone;
        int lost = kSentinelFiles - SentinelFilesLeft(&gone);
        if (lost > 0 || gone) {
            ++runsWithLoss;
            filesLost += lost;
            sentinelGone += gone;
            printf("  run %d: %d sentinel files lost%s\n", run, lost, gone ? ", the sentinel folder itself" : "");
        }
        runsSwapped += swapsMade > 0;
        Restore();
        fflush(stdout);
    }
    printf("%s: %d runs (%d with links swapped in), %d with loss, %d files lost, sentinel folder gone in %d\n", argv[1],
           runs, runsSwapped, runsWithLoss, filesLost, sentinelGone);
    char path[8300];
    snprintf(path, sizeof path, "%s/data", root);
    RemoveAll(path);
    RemoveAll(stagingPath);
    RemoveAll(sentinelPath);
    return 0;
}
