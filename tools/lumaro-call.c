/* lumaro-call: calls exports of LumaroInstUtils.dll from the command line and prints one line
 * per call, "Export: result", to try the library by hand or from a script the way an
 * installer calls it. Calls separated by "--" run one after the other in the same process,
 * with the DLL loaded once, so that a setting such as SetNoticeMode holds for the calls after
 * it; `--unattended LOG` first sets the unattended mode (no window, every notice into LOG),
 * `--failures-only LOG` the mode for a person at the screen (only failures shown, every notice
 * into LOG):
 *
 *     wine bin/lumaro-call.exe --unattended 'C:\log.txt' UninstRemoveData 7 -- GetCurrentUserNameW
 *
 * The DLL is loaded from the folder of this program. The wide twins (RegisterW, ...) get
 * their text arguments as the wide command line gives them, so any path can be passed; the
 * user's name is printed in UTF-8. The whole command line is checked before anything is
 * called. Exit status: 0 when every call succeeded as its export's result says, 1 when one did
 * not (or the mode of the option could not be set), 2 for a wrong command line and 3 when the
 * DLL or an export is missing; after 2 and 3 nothing was called. */
#include <windows.h>
#include <shellapi.h>

#include <stdio.h>
#include <string.h>

#include "LumaroInstUtils.h"

/* What an export takes, and so how it is called. */
enum Arguments {
    NO_ARGUMENTS,     /* int f(void) */
    NO_RESULT,        /* void f(void) */
    ONE_WINDOW,       /* int f(HWND) */
    ONE_NUMBER,       /* int f(int) */
    NUMBER_TEXT,      /* int f(int, const char*) */
    NUMBER_WIDE_TEXT, /* int f(int, const wchar_t*) */
    ONE_TEXT,         /* int f(const char*) */
    ONE_WIDE_TEXT,    /* int f(const wchar_t*) */
    THREE_TEXTS,      /* int f(const char*, const char*, const char*) */
    NAME_AREA,        /* int f(char* area): the name stored is printed */
    WIDE_NAME_AREA,   /* int f(wchar_t* area): the name stored is printed in UTF-8 */
};

/* How the command line spells each kind of arguments, and how many words it takes. */
static const struct {
    const char* usage;
    int count;
} argumentForms[] = {
    [NO_ARGUMENTS] = {"", 0},
    [NO_RESULT] = {"", 0},
    [ONE_WINDOW] = {" WINDOW", 1},
    [ONE_NUMBER] = {" NUMBER", 1},
    [NUMBER_TEXT] = {" NUMBER TEXT", 2},
    [NUMBER_WIDE_TEXT] = {" NUMBER TEXT", 2},
    [ONE_TEXT] = {" TEXT", 1},
    [ONE_WIDE_TEXT] = {" TEXT", 1},
    [THREE_TEXTS] = {" TEXT TEXT TEXT", 3},
    [NAME_AREA] = {"", 0},
    [WIDE_NAME_AREA] = {"", 0},
};

/* The result that means the call did what was asked, as the export documents it. */
enum Success {
    ONE_IS_SUCCESS,   /* 1 done, 0 not */
    ZERO_IS_SUCCESS,  /* 0 done; -1 refused or cancelled, or a fixed 0 */
    ALWAYS_SUCCESS,   /* no result to read */
};

/* The exports, by the name the DLL exports them under, from the one list of them; the custom
 * actions are for the installer alone. */
static const struct Export {
    const char* name;
    enum Arguments arguments;
    enum Success success;
} exports[] = {
#define LUMARO_EXPORT(name, arguments, success) {#name, arguments, success},
#define LUMARO_STUB_EXPORT(name, arguments, success) {LUMARO_STUB_UNREGISTER_SERVER_NAME, arguments, success},
#define LUMARO_ACTION(name)
#include "library/export_table.h"
#undef LUMARO_EXPORT
#undef LUMARO_STUB_EXPORT
#undef LUMARO_ACTION
};

#define EXPORT_COUNT (sizeof exports / sizeof exports[0])
#define MAX_CALLS 64

/* The name a user types and the output shows: the exported name, or for the decorated stub
 * ("?StubUnRegisterServer@@YAHPBD00@Z") the function's own name within it. */
static void PlainName(const struct Export* export, char* name, size_t size)
{
    const char* start = export->name[0] == '?' ? export->name + 1 : export->name;
    size_t length = strcspn(start, "@");
    if (length >= size)
        length = size - 1;
    memcpy(name, start, length);
    name[length] = '\0';
}

static int Usage(void)
{
    size_t i;
    char name[64];
    fprintf(stderr, "usage: lumaro-call [--unattended LOG | --failures-only LOG] EXPORT [ARGUMENT...]"
                    " [-- EXPORT [ARGUMENT...]]...\n"
                    "--unattended LOG shows no window, --failures-only LOG shows only failures; both log every\n"
                    "notice to LOG (\"\" for none).\n"
                    "WINDOW is a window handle as a number (0 for no owner window); NUMBER a decimal number.\n"
                    "Exports of LumaroInstUtils.dll:\n");
    for (i = 0; i < EXPORT_COUNT; ++i) {
        PlainName(&exports[i], name, sizeof name);
        fprintf(stderr, "    %s%s\n", name, argumentForms[exports[i].arguments].usage);
    }
    return 2;
}

/* By its plain name or by the name it is exported under, exactly. */
static const struct Export* FindExport(const char* wanted)
{
    size_t i;
    char name[64];
    for (i = 0; i < EXPORT_COUNT; ++i) {
        PlainName(&exports[i], name, sizeof name);
        if (strcmp(name, wanted) == 0 || strcmp(exports[i].name, wanted) == 0)
            return &exports[i];
    }
    return NULL;
}

/* Decimal digits (or hexadecimal ones after "0x" when `hexAllowed`) up to `limit`, and nothing
 * else: no sign, no blank, nothing that overflows. */
static int ParseUnsigned(const char* text, unsigned long long limit, int hexAllowed, unsigned long long* value)
{
    unsigned base = 10;
    unsigned long long number = 0;
    if (hexAllowed && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    }
    if (*text == '\0')
        return 0;
    for (; *text; ++text) {
        unsigned digit;
        if (*text >= '0' && *text <= '9')
            digit = (unsigned)(*text - '0');
        else if (base == 16 && (*text | 0x20) >= 'a' && (*text | 0x20) <= 'f')
            digit = (unsigned)((*text | 0x20) - 'a' + 10);
        else
            return 0;
        if (number > (limit - digit) / base)
            return 0;
        number = number * base + digit;
    }
    *value = number;
    return 1;
}

/* A window handle: a decimal number, or a hexadecimal one after "0x", that fits a pointer. */
static int ParseWindow(const char* text, HWND* window)
{
    unsigned long long value;
    if (!ParseUnsigned(text, (UINT_PTR)-1, 1, &value))
        return 0;
    *window = (HWND)(UINT_PTR)value;
    return 1;
}

/* A decimal int, possibly negative. */
static int ParseNumber(const char* text, int* number)
{
    int negative = text[0] == '-';
    unsigned long long value;
    if (!ParseUnsigned(text + negative, negative ? 2147483648ULL : 2147483647ULL, 0, &value))
        return 0;
    *number = negative ? (int)(-(long long)value) : (int)value;
    return 1;
}

/* Loads LumaroInstUtils.dll from the folder this program was started from. */
static HMODULE LoadLibraryBesideProgram(void)
{
    static const char dllName[] = "LumaroInstUtils.dll";
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, path, sizeof path);
    char* folderEnd;
    if (length == 0 || length >= sizeof path)
        return NULL;
    folderEnd = strrchr(path, '\\');
    folderEnd = folderEnd ? folderEnd + 1 : path;
    if ((size_t)(folderEnd - path) + sizeof dllName > sizeof path)
        return NULL;
    memcpy(folderEnd, dllName, sizeof dllName);
    return LoadLibraryA(path);
}

/* A text argument as the wide command line gives it, `index` counted as in argv (the ANSI
 * one has lost what the code page cannot hold). */
static const wchar_t* WideArgument(int index)
{
    static wchar_t none[] = L"";
    static wchar_t** arguments;  /* freed at exit */
    static int count;
    if (!arguments)
        arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    return arguments && count > index ? arguments[index] : none;
}

static void PrintUtf8(const char* name, const wchar_t* text)
{
    char utf8[MAX_PATH * 3];
    if (WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL) == 0)
        utf8[0] = '\0';
    printf("%s: %s\n", name, utf8);
}

/* Any export, before it is cast to its type: on x64 FARPROC returns INT_PTR, and GCC lets
 * only this generic type be cast to each function type without a warning. */
typedef void (*AnyExport)(void);

/* One call of the command line, checked: its export, where its words start in argv, its
 * parsed window or number, and the function once the DLL is loaded. */
struct Request {
    const struct Export* export;
    int first;  /* index of its first argument in argv (and in the wide command line) */
    HWND window;
    int number;
    AnyExport function;
};

/* Makes the call, prints its line and says whether it succeeded. */
static int Perform(const struct Request* request, char** argv)
{
    char name[64];
    char area[MAX_PATH];
    wchar_t wideArea[MAX_PATH];
    AnyExport function = request->function;
    char** texts = argv + request->first;
    int result = 0;
    PlainName(request->export, name, sizeof name);
    switch (request->export->arguments) {
    case NO_ARGUMENTS: result = ((UninstUnInitializeFunction)function)(); break;
    case NO_RESULT:
        ((UpdateShellFunction)function)();
        printf("%s: done\n", name);
        return 1;
    case ONE_WINDOW: result = ((UninstInitializeFunction)function)(request->window); break;
    case ONE_NUMBER: result = ((UninstRemoveDataFunction)function)(request->number); break;
    case NUMBER_TEXT: result = ((SetNoticeModeFunction)function)(request->number, texts[1]); break;
    case NUMBER_WIDE_TEXT:
        result = ((SetNoticeModeWFunction)function)(request->number, WideArgument(request->first + 1));
        break;
    case ONE_TEXT: result = ((RegisterFunction)function)(texts[0]); break;
    case ONE_WIDE_TEXT: result = ((RegisterWFunction)function)(WideArgument(request->first)); break;
    case THREE_TEXTS: result = ((StubUnRegisterServerFunction)function)(texts[0], texts[1], texts[2]); break;
    case NAME_AREA:
        memset(area, 0, sizeof area);
        result = ((GetCurrentUserNameFunction)function)(area);
        area[sizeof area - 1] = '\0';
        if (result == 1) {
            printf("%s: %s\n", name, area);
            return 1;
        }
        break;
    case WIDE_NAME_AREA:
        memset(wideArea, 0, sizeof wideArea);
        result = ((GetCurrentUserNameWFunction)function)(wideArea);
        wideArea[MAX_PATH - 1] = 0;
        if (result == 1) {
            PrintUtf8(name, wideArea);
            return 1;
        }
        break;
    }
    printf("%s: %d\n", name, result);
    return request->export->success == ONE_IS_SUCCESS ? result == 1 : result == 0;
}

/* Checks the call written at argv[start] up to the next "--" (or the end); returns the index
 * after it, or -1 after saying what is wrong. An unknown export sets `missing`. */
static int ParseRequest(int argc, char** argv, int start, struct Request* request, int* missing)
{
    int end = start;
    enum Arguments arguments;
    char name[64];
    while (end < argc && strcmp(argv[end], "--") != 0)
        ++end;
    if (end == start) {
        fprintf(stderr, "lumaro-call: an export is missing before or after \"--\"\n");
        Usage();
        return -1;
    }
    memset(request, 0, sizeof *request);
    request->export = FindExport(argv[start]);
    request->first = start + 1;
    if (!request->export) {
        fprintf(stderr, "lumaro-call: unknown export %s\n", argv[start]);
        *missing = 1;
        return end;
    }
    arguments = request->export->arguments;
    PlainName(request->export, name, sizeof name);
    if (end - start - 1 != argumentForms[arguments].count) {
        fprintf(stderr, "usage: lumaro-call %s%s\n", name, argumentForms[arguments].usage);
        return -1;
    }
    if (arguments == ONE_WINDOW && !ParseWindow(argv[start + 1], &request->window)) {
        fprintf(stderr, "lumaro-call: WINDOW must be a number (0 for no owner window), not %s\n", argv[start + 1]);
        return -1;
    }
    if ((arguments == ONE_NUMBER || arguments == NUMBER_TEXT || arguments == NUMBER_WIDE_TEXT) &&
        !ParseNumber(argv[start + 1], &request->number)) {
        fprintf(stderr, "lumaro-call: NUMBER must be a decimal number from -2147483648 to 2147483647, not %s\n",
                argv[start + 1]);
        return -1;
    }
    return end;
}

int main(int argc, char** argv)
{
    struct Request requests[MAX_CALLS];
    int requestCount = 0;
    int missing = 0;
    int next = 1;
    /* The notice mode an option sets before any call: its name, mode and LOG (an argv index;
     * 0 when no option was given). */
    static const struct {
        const char* option;
        int mode;
    } modeOptions[] = {{"--unattended", LUMARO_NOTICES_SILENT}, {"--failures-only", LUMARO_NOTICES_FAILURES_ONLY}};
    int modeOption = -1;
    int modeLog = 0;
    int allSucceeded = 1;
    int i;
    HMODULE library;
    FARPROC found;

    for (i = 0; argc >= 2 && i < (int)(sizeof modeOptions / sizeof modeOptions[0]); ++i)
        if (strcmp(argv[1], modeOptions[i].option) == 0)
            modeOption = i;
    if (modeOption >= 0) {
        if (argc < 3) {
            fprintf(stderr, "lumaro-call: %s needs a LOG (\"\" for none)\n", modeOptions[modeOption].option);
            return Usage();
        }
        modeLog = 2;
        next = 3;
    }
    if (next >= argc)
        return Usage();
    for (;;) {
        if (requestCount == MAX_CALLS) {
            fprintf(stderr, "lumaro-call: at most %d calls in one run\n", MAX_CALLS);
            return 2;
        }
        next = ParseRequest(argc, argv, next, &requests[requestCount], &missing);
        if (next < 0)
            return 2;
        ++requestCount;
        if (next == argc)
            break;
        ++next;  /* past the "--"; one at the very end leaves an empty call, which is refused */
    }
    if (missing) {
        Usage();
        return 3;
    }

    library = LoadLibraryBesideProgram();
    if (!library) {
        fprintf(stderr, "lumaro-call: cannot load LumaroInstUtils.dll beside lumaro-call.exe (error %lu)\n",
                GetLastError());
        return 3;
    }
    for (i = 0; i <= requestCount; ++i) {
        /* The calls' exports, and SetNoticeModeW for the mode's option after them. */
        const char* name = i < requestCount ? requests[i].export->name : "SetNoticeModeW";
        if (i == requestCount && !modeLog)
            break;
        found = GetProcAddress(library, name);
        if (!found) {
            fprintf(stderr, "lumaro-call: LumaroInstUtils.dll does not export %s\n", name);
            FreeLibrary(library);
            return 3;
        }
        if (i < requestCount)
            requests[i].function = (AnyExport)found;
        /* Before any call: a notice shown to nobody would wait for ever. */
        else if (((SetNoticeModeWFunction)(AnyExport)found)(modeOptions[modeOption].mode, WideArgument(modeLog)) != 1) {
            fprintf(stderr, "lumaro-call: %s: cannot log notices to %s; nothing called\n",
                    modeOptions[modeOption].option, argv[modeLog]);
            FreeLibrary(library);
            return 1;
        }
    }
    for (i = 0; i < requestCount; ++i) {
        if (!Perform(&requests[i], argv))
            allSucceeded = 0;
        fflush(stdout);
    }
    FreeLibrary(library);
    return allSucceeded ? 0 : 1;
}
