/* lumaro-call: calls exports of LumaroInstUtils.dll from the command line and prints their
 * results, to try the library by hand the way an installer calls it; calls separated by "--"
 * run one after the other in the same process, with the DLL loaded once, so that a setting
 * such as SetNoticeMode holds for the calls after it:
 *
 *     wine build/lumaro-call.exe SetNoticeModeW 1 'C:\log.txt' -- UninstRemoveData 7
 *
 * The DLL is loaded from the folder of this program. The wide twins (RegisterW, ...) get
 * their text arguments as the wide command line gives them, so any path can be passed;
 * GetCurrentUserNameW prints the name in UTF-8. The whole command line is checked before
 * anything is called. Exit status: the last call's result (0 after UpdateShell, which has
 * none); 2 for a wrong command line and 3 when the DLL or an export is missing, when nothing
 * is called. */
#include <windows.h>
#include <shellapi.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "LumaroInstUtils.h"

enum Shape {
    NO_ARGUMENTS,   /* int f(void) */
    NOTHING,        /* void f(void): nothing to print */
    ONE_WINDOW,     /* int f(HWND) */
    ONE_NUMBER,     /* int f(int) */
    NUMBER_TEXT,    /* int f(int, const char*) */
    NUMBER_WIDE_TEXT, /* int f(int, const wchar_t*) */
    ONE_TEXT,       /* int f(const char*) */
    THREE_TEXTS,    /* int f(const char*, const char*, const char*) */
    NAME_AREA,      /* int f(char* area): prints the text stored in the area too */
    ONE_WIDE_TEXT,  /* int f(const wchar_t*) */
    WIDE_NAME_AREA, /* int f(wchar_t* area): prints the text stored, in UTF-8 */
};

typedef int(__cdecl* NoArgumentsExport)(void);
typedef void(__cdecl* NothingExport)(void);
typedef int(__cdecl* WindowExport)(HWND);
typedef int(__cdecl* NumberExport)(int);
typedef int(__cdecl* NumberTextExport)(int, const char*);
typedef int(__cdecl* NumberWideTextExport)(int, const wchar_t*);
typedef int(__cdecl* TextExport)(const char*);
typedef int(__cdecl* AreaExport)(char*);
typedef int(__cdecl* WideTextExport)(const wchar_t*);
typedef int(__cdecl* WideAreaExport)(wchar_t*);

struct Export {
    const char* name;
    const char* exportedAs;  /* the name to look up in the DLL */
    enum Shape shape;
};

static const struct Export exports[] = {
    {"SetNoticeMode", "SetNoticeMode", NUMBER_TEXT},
    {"SetNoticeModeW", "SetNoticeModeW", NUMBER_WIDE_TEXT},
    {"UninstInitialize", "UninstInitialize", ONE_WINDOW},
    {"UninstUnInitialize", "UninstUnInitialize", NO_ARGUMENTS},
    {"TestDialog", "TestDialog", ONE_WINDOW},
    {"UninstRemoveData", "UninstRemoveData", ONE_NUMBER},
    {"RegisterAll", "RegisterAll", ONE_TEXT},
    {"Register", "Register", ONE_TEXT},
    {"UnRegisterAll", "UnRegisterAll", ONE_TEXT},
    {"UnRegister", "UnRegister", ONE_TEXT},
    {"StubUnRegisterServer", LUMARO_STUB_UNREGISTER_SERVER_NAME, THREE_TEXTS},
    {"StubRegisterSSL", "StubRegisterSSL", NO_ARGUMENTS},
    {"InstallBrowserIntegration", "InstallBrowserIntegration", ONE_TEXT},
    {"UpdateShell", "UpdateShell", NOTHING},
    {"GetCurrentUserName", "GetCurrentUserName", NAME_AREA},
    {"RegisterAllW", "RegisterAllW", ONE_WIDE_TEXT},
    {"RegisterW", "RegisterW", ONE_WIDE_TEXT},
    {"UnRegisterAllW", "UnRegisterAllW", ONE_WIDE_TEXT},
    {"UnRegisterW", "UnRegisterW", ONE_WIDE_TEXT},
    {"InstallBrowserIntegrationW", "InstallBrowserIntegrationW", ONE_WIDE_TEXT},
    {"GetCurrentUserNameW", "GetCurrentUserNameW", WIDE_NAME_AREA},
};

#define EXPORT_COUNT (sizeof exports / sizeof exports[0])

static const char* ArgumentsOf(enum Shape shape)
{
    switch (shape) {
    case ONE_WINDOW: return " WINDOW";
    case ONE_NUMBER: return " NUMBER";
    case NUMBER_TEXT:
    case NUMBER_WIDE_TEXT: return " NUMBER TEXT";
    case ONE_TEXT:
    case ONE_WIDE_TEXT: return " TEXT";
    case THREE_TEXTS: return " TEXT TEXT TEXT";
    default: return "";
    }
}

static int ArgumentCountOf(enum Shape shape)
{
    switch (shape) {
    case ONE_WINDOW:
    case ONE_NUMBER:
    case ONE_TEXT:
    case ONE_WIDE_TEXT: return 1;
    case NUMBER_TEXT:
    case NUMBER_WIDE_TEXT: return 2;
    case THREE_TEXTS: return 3;
    default: return 0;
    }
}

static int Usage(void)
{
    size_t i;
    fprintf(stderr, "usage: lumaro-call EXPORT [ARGUMENT...]\n"
                    "WINDOW is a window handle as a number (0 for no owner window); NUMBER a decimal number.\n"
                    "Exports of LumaroInstUtils.dll:\n");
    for (i = 0; i < EXPORT_COUNT; ++i)
        fprintf(stderr, "    %s%s\n", exports[i].name, ArgumentsOf(exports[i].shape));
    return 2;
}

static const struct Export* FindExport(const char* name)
{
    size_t i;
    for (i = 0; i < EXPORT_COUNT; ++i)
        if (strcmp(exports[i].name, name) == 0 || strcmp(exports[i].exportedAs, name) == 0)
            return &exports[i];
    return NULL;
}

/* A decimal number, or a hexadecimal one after "0x", and nothing else. */
static int ParseWindow(const char* text, HWND* window)
{
    char* end;
    unsigned long value;
    if (text[0] < '0' || text[0] > '9')
        return 0;
    value = strtoul(text, &end, 0);
    if (*end != '\0')
        return 0;
    *window = (HWND)(UINT_PTR)value;
    return 1;
}

/* A decimal number, possibly negative, and nothing else. */
static int ParseNumber(const char* text, int* number)
{
    char* end;
    long value;
    if (text[0] == '\0')
        return 0;
    value = strtol(text, &end, 10);
    if (*end != '\0')
        return 0;
    *number = (int)value;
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

/* A wide twin's text argument, `index` counted as in argv, as the wide command line gives
 * it (the ANSI one has lost what the code page cannot hold). */
static const wchar_t* WideArgument(int index)
{
    static wchar_t none[] = L"";
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    return arguments && count > index ? arguments[index] : none;  /* freed at exit */
}

static void PrintUtf8(const wchar_t* text)
{
    char utf8[MAX_PATH * 3];
    if (WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL) > 0)
        printf("%s\n", utf8);
}

/* Any export, before it is cast to its shape: on x64 FARPROC returns INT_PTR, and GCC lets
 * only this generic type be cast to each shape without a warning. */
typedef void (*AnyExport)(void);

/* Calls `function` and prints its result; returns the result (0 for none). `first` is the index
 * of the first argument in the wide command line. */
static int Call(AnyExport function, enum Shape shape, char** arguments, int first, HWND window, int number)
{
    char area[MAX_PATH];
    wchar_t wideArea[MAX_PATH];
    int result = 0;
    switch (shape) {
    case NO_ARGUMENTS:
        result = ((NoArgumentsExport)function)();
        printf("%d\n", result);
        break;
    case NOTHING:
        ((NothingExport)function)();
        break;
    case ONE_WINDOW:
        result = ((WindowExport)function)(window);
        printf("%d\n", result);
        break;
    case ONE_NUMBER:
        result = ((NumberExport)function)(number);
        printf("%d\n", result);
        break;
    case NUMBER_TEXT:
        result = ((NumberTextExport)function)(number, arguments[1]);
        printf("%d\n", result);
        break;
    case NUMBER_WIDE_TEXT:
        result = ((NumberWideTextExport)function)(number, WideArgument(first + 1));
        printf("%d\n", result);
        break;
    case ONE_TEXT:
        result = ((TextExport)function)(arguments[0]);
        printf("%d\n", result);
        break;
    case THREE_TEXTS:
        result = ((StubUnRegisterServerFunction)function)(arguments[0], arguments[1], arguments[2]);
        printf("%d\n", result);
        break;
    case NAME_AREA: {
        memset(area, 0, sizeof area);
        result = ((AreaExport)function)(area);
        area[sizeof area - 1] = '\0';
        printf("%d\n", result);
        if (result)
            printf("%s\n", area);
        break;
    }
    case ONE_WIDE_TEXT:
        result = ((WideTextExport)function)(WideArgument(first));
        printf("%d\n", result);
        break;
    case WIDE_NAME_AREA: {
        memset(wideArea, 0, sizeof wideArea);
        result = ((WideAreaExport)function)(wideArea);
        wideArea[MAX_PATH - 1] = 0;
        printf("%d\n", result);
        if (result)
            PrintUtf8(wideArea);
        break;
    }
    }
    return result;
}

/* One call of the command line: its export and where its arguments start in argv. */
struct Call {
    const struct Export* chosen;
    int first;  /* index of its first argument in argv (and in the wide command line) */
    HWND window;
    int number;
};

#define MAX_CALLS 64

/* Checks the call written at argv[start] up to the next "--" (or the end); returns the index
 * after it, or -1 after saying what is wrong. */
static int ParseCall(int argc, char** argv, int start, struct Call* call, int* missing)
{
    int end = start;
    int count;
    while (end < argc && strcmp(argv[end], "--") != 0)
        ++end;
    if (end == start) {
        fprintf(stderr, "lumaro-call: an export is missing before or after \"--\"\n");
        Usage();
        return -1;
    }
    call->chosen = FindExport(argv[start]);
    call->first = start + 1;
    call->window = NULL;
    call->number = 0;
    if (!call->chosen) {
        fprintf(stderr, "lumaro-call: unknown export %s\n", argv[start]);
        *missing = 1;
        return end;
    }
    count = end - start - 1;
    if (count != ArgumentCountOf(call->chosen->shape)) {
        fprintf(stderr, "usage: lumaro-call %s%s\n", call->chosen->name, ArgumentsOf(call->chosen->shape));
        return -1;
    }
    if (call->chosen->shape == ONE_WINDOW && !ParseWindow(argv[start + 1], &call->window)) {
        fprintf(stderr, "lumaro-call: WINDOW must be a number (0 for no owner window), not %s\n", argv[start + 1]);
        return -1;
    }
    if ((call->chosen->shape == ONE_NUMBER || call->chosen->shape == NUMBER_TEXT ||
         call->chosen->shape == NUMBER_WIDE_TEXT) &&
        !ParseNumber(argv[start + 1], &call->number)) {
        fprintf(stderr, "lumaro-call: NUMBER must be a decimal number, not %s\n", argv[start + 1]);
        return -1;
    }
    return end;
}

int main(int argc, char** argv)
{
    struct Call calls[MAX_CALLS];
    FARPROC functions[MAX_CALLS];
    int callCount = 0;
    int missing = 0;
    int next = 1;
    int result = 0;
    int i;
    HMODULE library;

    if (argc < 2)
        return Usage();
    for (;;) {
        if (callCount == MAX_CALLS) {
            fprintf(stderr, "lumaro-call: at most %d calls in one run\n", MAX_CALLS);
            return 2;
        }
        next = ParseCall(argc, argv, next, &calls[callCount], &missing);
        if (next < 0)
            return 2;
        ++callCount;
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
    for (i = 0; i < callCount; ++i) {
        functions[i] = GetProcAddress(library, calls[i].chosen->exportedAs);
        if (!functions[i]) {
            fprintf(stderr, "lumaro-call: LumaroInstUtils.dll does not export %s\n", calls[i].chosen->exportedAs);
            FreeLibrary(library);
            return 3;
        }
    }
    for (i = 0; i < callCount; ++i) {
        result = Call((AnyExport)functions[i], calls[i].chosen->shape, argv + calls[i].first, calls[i].first, calls[i].window,
                      calls[i].number);
        fflush(stdout);
    }
    FreeLibrary(library);
    return result;
}
