// Notices that name a path: the text is composed in a fixed area, so a path too long for it
// is cut rather than written past the area (wsprintf has no size argument).
#pragma once

// "Error!": the caption of the registration notices, and what the Win.ini and list lookups give
// for a missing entry. One copy for all of them.
extern const wchar_t kErrorText[];

// Composes `before`, `path` and `after` in `area`. When they do not fit, the path's beginning
// is kept, never half a surrogate pair, and followed by "..." so that the whole text fits;
// `before` and `after` are never cut. False when the path was cut, or when even `before`,
// "..." and `after` do not fit (`area` then holds the empty text). Sizes count characters.
bool ComposeNotice(wchar_t* area, int areaSize, const wchar_t* before, const wchar_t* path, const wchar_t* after);
