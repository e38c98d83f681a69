// What a root is, and the separator rules every path test of the library stands on: the
// data-folder checks, the removal of an emptied parent and the program-directory test.
// Pure text functions on wide texts: they read no file, folder or setting.
#pragma once
#include <wchar.h>

// Room for a path in every area that holds one beyond the registry's MAX_PATH texts: a long
// form of a path, a log's name, a library's path from a list, a path inside a notice.
const int kPathAreaChars = 1024;

// The loader and the profile functions take a path of fewer characters than this (MAX_PATH):
// a longer one is refused before anything resolves it, never handed on to be cut or overrun.
const int kLoadablePathChars = 260;

// Windows takes either, and so does every rule here past the opening of a root: "X:\" and
// "\\" are read with backslashes only, so that "X:/a" and "//server/share" have no root (and
// are refused where one is asked for) until ResolvePathSteps has written each "/" as "\".
inline bool IsPathSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// Reads a path's steps one after the other: the texts between its separators (either kind),
// from where it was started on. Two separators in a row give an empty step (`chars` 0); one
// trailing separator ends the path without a step after it. Nothing is copied: each step is
// read where it stands when NextPathStep reaches it, so a caller may rewrite what lies before
// the step it was given (ResolvePathSteps writes its result there).
struct PathSteps {
    const wchar_t* path;
    int next;   // where the step after the current one starts
    int at;     // the current step: where it starts in `path`...
    int chars;  // ...and its length, without the separator
};

// The steps of `path` from `at` on: `at` is where the first step starts (a root's length, or
// 0 for a relative path).
inline PathSteps PathStepsFrom(const wchar_t* path, int at)
{
    PathSteps steps = {path, at, at, 0};
    return steps;
}

// Moves to the next step; false at the end of the path, with no step read.
bool NextPathStep(PathSteps* steps);

// True when the current step is the path's last: nothing follows it but, perhaps, one separator.
inline bool IsLastPathStep(const PathSteps& steps)
{
    return steps.path[steps.next] == 0;
}

// Length of the device-namespace or long-path prefix at the start of `path`: 4 for "\\.\",
// "\\?\" and "\??\", each "\" of them written either way ("\\./", "//?/", "/??/", "\/.\"),
// since Windows converts "/" before it looks for them; 0 for any other start. The one rule
// for them: every root, every resolved path and every judged file path stands on it.
int DevicePrefixLength(const wchar_t* path);

// Length of the root at the start of `path`: 3 for "X:\", and for a share "\\server\share"
// its length, with the separator after it when there is one. 0 when `path` does not start
// with a root: relative paths, "X:" alone (the drive's current folder), "\\server" without a
// share, device paths (any spelling of DevicePrefixLength).
int PathRootLength(const wchar_t* path);

// True for a path that starts with a root, or a device path (DevicePrefixLength): the loader
// and the shell take it as it is, never resolved against the current drive or folder.
bool IsAbsolutePath(const wchar_t* path);

// Drops one trailing separator that follows more than the root, so that "X:\a\", "X:\a/" and
// "X:\a" name the same folder; "X:\" keeps its own. Returns the new length. The one rule for a
// trailing separator: StripLastComponent stands on it too.
int StripTrailingSeparator(wchar_t* path);

// Writes into `area` (`areaSize` characters) `name` inside the folder `folder`: one backslash
// between them, a trailing one of `folder` passed over. False when it does not fit.
bool JoinPath(wchar_t* area, int areaSize, const wchar_t* folder, const wchar_t* name);

// Writes into `area` (`areaSize` characters) the long form of `path`, which the Win32 calls
// take past MAX_PATH: "\\?\X:\..." or "\\?\UNC\server\share\...", every separator a
// backslash (the prefix turns off the conversion of "/"). False when `path` has no root or the
// result does not fit; `area` then holds no usable path.
bool LongPathForm(const wchar_t* path, wchar_t* area, int areaSize);

// Writes into `area` (`areaSize` characters) the folder the Win32 calls resolve `path` to, as
// text: the device forms "\\?\", "\\.\" and "\??\" dropped ("\\?\UNC\server" is
// "\\server"), "/" written "\", empty and "." steps dropped, ".." climbing one step (never
// above the root), each step's trailing dots and blanks dropped, no trailing backslash below
// the root. Case and short names stay. False when there is no root or the result does not fit.
bool ResolvePathSteps(const wchar_t* path, wchar_t* area, int areaSize);

// Shortens `path` in place to its parent folder, at its last separator of either kind; one
// trailing separator is passed over first. False, and `path` unchanged, when what would be
// left is no longer below a root: a root's parent is never a folder to act on.
bool StripLastComponent(wchar_t* path);

// True when the last component of `path` is one of the DOS device names, which Windows opens
// as that device in any folder and with any extension or stream ("C:\logs\NUL.txt" is NUL,
// "C:\x\COM1:" and "C:AUX" too); the case does not count, and blanks before the extension
// do not either. Opening one can wait for ever (COM1 waits on the serial port).
bool NamesDevice(const wchar_t* path);

// True for a text that can only name a file or folder: not empty, no device-namespace or
// long-path prefix in any spelling, no device name. Judged before anything is opened; what is
// opened must then still be a file on a disk (OpenDiskFile), since a share can serve a pipe.
bool IsFilePathText(const wchar_t* path);
