// Notices that name a path: the text is composed in a fixed area, so a path too long for it
// is cut rather than written past the area (wsprintfA has no size argument).
#pragma once

// The text marking where a path was cut.
extern const char kCutMark[];  // "..."

// Composes `before`, `path` and `after` in `area`. When they do not fit, the path's beginning
// is kept and followed by kCutMark so that the whole text fits; `before` and `after` are never
// cut. False when the path was cut, or when even `before`, kCutMark and `after` do not fit
// (`area` then holds the empty text).
bool ComposeNotice(char* area, int areaSize, const char* before, const char* path, const char* after);
