// A test-side seam: while an ImportPatch lives, the loaded module's call of one imported
// function goes to a recorder instead. Only the module's import address table changes; the
// DLL's code stays as built, and the original entry is put back on destruction.
#pragma once
#include <windows.h>

class ImportPatch {
public:
    // `library` and `function` name the import as the module's import table does (the
    // library name case-insensitively). Applied() tells whether the entry was found.
    ImportPatch(HMODULE module, const char* library, const char* function, const void* replacement);
    ~ImportPatch();

    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;

    bool Applied() const { return slot_ != nullptr; }

private:
    void** slot_ = nullptr;
    void* original_ = nullptr;
};
