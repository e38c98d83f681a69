// Bounded text helpers. Every copy into a fixed area goes through these, with the area's
// size; a text that does not fit is refused, never cut silently or written past the area.
#pragma once

// Length of a zero-terminated text.
int TextLength(const char* text);

// Copies `source` into `area`. False when it does not fit with its terminating zero;
// `area` then holds the empty text.
bool CopyText(char* area, int areaSize, const char* source);

// Appends `source` to the text in `area`. False when the result would not fit with its
// terminating zero; `area` is then left as it was.
bool AppendText(char* area, int areaSize, const char* source);

// True when both texts are equal byte for byte.
bool TextsEqual(const char* first, const char* second);
