/* lumaro-call: calls one export of LumaroInstUtils.dll from the command line and prints its
 * result, to try the library by hand the way an installer calls it:
 *
 *     wine build/lumaro-call.exe RegisterAll 'C:\list.ini'
 *
 * The DLL is loaded from the folder of this program. The wide twins (RegisterW, ...) get
 * their text arguments as the wide command line gives them, so any path can be passed;
 * GetCurrentUserNameW prints the name in UTF-8. Exit status: 0 when the export was called
 * (its result is printed, not returned), 1 when the DLL or the export is missing, 2 for a
 * wrong command line. */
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

static void Call(AnyExport function, enum Shape shape, char** arguments, HWND window, int number)
{
    char area[MAX_PATH];
    wchar_t wideArea[MAX_PATH];
    switch (shape) {
    case NO_ARGUMENTS:
        printf("%d\n", ((NoArgumentsExport)function)());
        break;
    case NOTHING:
        ((NothingExport)function)();
        break;
    case ONE_WINDOW:
        printf("%d\n", ((WindowExport)function)(window));
        break;
    case ONE_NUMBER:
        printf("%d\n", ((NumberExport)function)(number));
        break;
    case NUMBER_TEXT:
        printf("%d\n", ((NumberTextExport)function)(number, arguments[1]));
        break;
    case NUMBER_WIDE_TEXT:
        printf("%d\n", ((NumberWideTextExport)function)(number, WideArgument(3)));
        break;
    case ONE_TEXT:
        printf("%d\n", ((TextExport)function)(arguments[0]));
        break;
    case THREE_TEXTS:
        printf("%d\n", ((StubUnRegisterServerFunction)function)(arguments[0], arguments[1], arguments[2]));
        break;
    case NAME_AREA: {
        int result;
        memset(area, 0, sizeof area);
        result = ((AreaExport)function)(area);
        area[sizeof area - 1] = '\0';
        printf("%d\n", result);
        if (result)
            printf("%s\n", area);
        break;
    }
    case ONE_WIDE_TEXT:
        printf("%d\n", ((WideTextExport)function)(WideArgument(2)));
        break;
    case WIDE_NAME_AREA: {
        int result;
        memset(wideArea, 0, sizeof wideArea);
        result = ((WideAreaExport)function)(wideArea);
        wideArea[MAX_PATH - 1] = 0;
        printf("%d\n", result);
        if (result)
            PrintUtf8(wideArea);
        break;
    }
    }
}

int main(int argc, char** argv)
{
    const struct Export* chosen;
    HWND window = NULL;
    int number = 0;
    HMODULE library;
    FARPROC function;

    if (argc < 2)
        return Usage();
    chosen = FindExport(argv[1]);
    if (!chosen) {
        fprintf(stderr, "lumaro-call: unknown export %s\n", argv[1]);
        Usage();
        return 1;
    }
    if (argc - 2 != ArgumentCountOf(chosen->shape)) {
        fprintf(stderr, "usage: lumaro-call %s%s\n", chosen->name, ArgumentsOf(chosen->shape));
        return 2;
    }
    if (chosen->shape == ONE_WINDOW && !ParseWindow(argv[2], &window)) {
        fprintf(stderr, "lumaro-call: WINDOW must be a number (0 for no owner window), not %s\n", argv[2]);
        return 2;
    }

    if ((chosen->shape == ONE_NUMBER || chosen->shape == NUMBER_TEXT || chosen->shape == NUMBER_WIDE_TEXT) &&
        !ParseNumber(argv[2], &number)) {
        fprintf(stderr, "lumaro-call: NUMBER must be a decimal number, not %s\n", argv[2]);
        return 2;
    }

    library = LoadLibraryBesideProgram();
    if (!library) {
        fprintf(stderr, "lumaro-call: cannot load LumaroInstUtils.dll beside lumaro-call.exe (error %lu)\n",
                GetLastError());
        return 1;
    }
    function = GetProcAddress(library, chosen->exportedAs);
    if (!function) {
        fprintf(stderr, "lumaro-call: LumaroInstUtils.dll does not export %s\n", chosen->exportedAs);
        FreeLibrary(library);
        return 1;
    }
    Call((AnyExport)function, chosen->shape, argv + 2, window, number);
    fflush(stdout);
    FreeLibrary(library);
    return 0;
}
