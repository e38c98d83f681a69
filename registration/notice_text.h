// Notices that name a path: the text is composed in a fixed area, so a path too long for it
// is cut rather than written past the area (wsprintf has no size argument).
#pragma once

// The text marking where a path was cut.
extern const char kCutMark[];  // "..."

// Composes `before`, `path` and `after` in `area`. When they do not fit, the path's beginning
// is kept and followed by kCutMark so that the whole text fits; `before` and `after` are never
// cut. False when the path was cut, or when even `before`, kCutMark and `after` do not fit
// (`area` then holds the empty text). Sizes count the area's units.
bool ComposeNotice(char* area, int areaSize, const char* before, const char* path, const char* after);
bool ComposeNotice(wchar_t* area, int areaSize, const wchar_t* before, const wchar_t* path, const wchar_t* after);
