// Bounded text helpers. Every copy into a fixed area goes through these, with the area's
// size; a text that does not fit is refused, never cut silently or written past the area.
// Sizes are counted in the area's own units: bytes for char, characters for wchar_t.
#pragma once

// Length of a zero-terminated text.
int TextLength(const wchar_t* text);

// Copies `source` into `area`. False when it does not fit with its terminating zero;
// `area` then holds the empty text.
bool CopyText(wchar_t* area, int areaSize, const wchar_t* source);

// Copies the first `length` characters of `source` (which has at least that many) into `area`
// and terminates it. False when they do not fit with the zero; `area` then holds the empty text.
bool CopyTextPart(wchar_t* area, int areaSize, const wchar_t* source, int length);

// Appends `source` to the text in `area`. False when the result would not fit with its
// terminating zero; `area` is then left as it was. The ANSI form is for texts handed on as
// ANSI (the SSL library's paths).
bool AppendTextA(char* area, int areaSize, const char* source);
bool AppendText(wchar_t* area, int areaSize, const wchar_t* source);

// True when both texts are equal unit for unit.
bool TextsEqual(const wchar_t* first, const wchar_t* second);

// True when the first `length` characters of both texts are the same but for case, as the
// file system compares names: each character upper-cased alone, no rules of a language
// (CompareStringOrdinal does the same, but came only with Vista). The library's one rule for
// case: names, device names and prefixes are all compared through it.
bool SameNameText(const wchar_t* first, const wchar_t* second, int length);

// True when the first `length` characters of `name` are one of `names` whole, by SameNameText:
// `names` is a text of zero-terminated names ended by an empty one ("CON\0PRN\0"), the
// library's form for a fixed list of names or one the system writes (section names, a
// multi-string value). An empty name is in no list.
bool IsListedName(const wchar_t* names, const wchar_t* name, int length);

// The first half of a UTF-16 surrogate pair: a text cut after it would keep half a character.
inline bool IsHighSurrogate(wchar_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// Reads a number written in decimal digits only: one to nine of them, so that it fits an int.
// False for anything else (blanks, signs, other characters, no digit, more digits), `number`
// then untouched.
bool ParseDecimal(const wchar_t* text, int* number);

// Converts an ANSI text (the system's code page) into `area`. False when it does not fit:
// `area` then holds as much of its beginning as fits, terminated, so that it can still be
// shown, but it must not be used as the text itself. The source is measured here and the
// conversion given its length, so the system never reads the caller's text past its zero.
bool WidenText(wchar_t* area, int areaSize, const char* source);
