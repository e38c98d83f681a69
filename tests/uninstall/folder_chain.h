// Builds a chain of nested folders fast: each one is made relative to the handle of the one
// above it, so the cost does not grow with the depth (a path-based create resolves the whole
// path each time). Shared by the tests and the benchmark.
#pragma once
#include <string>

// Makes `depth` folders named `name` inside each other below the existing folder `top` (a
// Windows path), with a small file "end.txt" in the deepest. False when one could not be made.
bool MakeFolderChain(const std::string& top, int depth, const wchar_t* name = L"d");
