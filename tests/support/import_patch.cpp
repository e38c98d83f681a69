#include "import_patch.h"

#include <string.h>

namespace {

template <class T>
T* At(HMODULE module, DWORD rva)
{
    return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(module) + rva);
}

// The address-table slot the module calls `function` of `library` through, or null. The
// headers and tables are those of the test program's own architecture, as the DLL's are.
void** FindImportSlot(HMODULE module, const char* library, const char* function)
{
    IMAGE_DOS_HEADER* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(module);
    IMAGE_NT_HEADERS* headers = At<IMAGE_NT_HEADERS>(module, dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return nullptr;
    for (IMAGE_IMPORT_DESCRIPTOR* entry = At<IMAGE_IMPORT_DESCRIPTOR>(module, imports.VirtualAddress);
         entry->Name; ++entry) {
        if (_stricmp(At<char>(module, entry->Name), library) != 0 || entry->OriginalFirstThunk == 0)
            continue;
        // The names stay in the lookup table; the address table beside it was overwritten by the loader.
        IMAGE_THUNK_DATA* names = At<IMAGE_THUNK_DATA>(module, entry->OriginalFirstThunk);
        IMAGE_THUNK_DATA* addresses = At<IMAGE_THUNK_DATA>(module, entry->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++addresses) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            IMAGE_IMPORT_BY_NAME* name = At<IMAGE_IMPORT_BY_NAME>(module, names->u1.AddressOfData);
            if (strcmp(reinterpret_cast<const char*>(name->Name), function) == 0)
                return reinterpret_cast<void**>(&addresses->u1.Function);
        }
    }
    return nullptr;
}

void WriteSlot(void** slot, void* value)
{
    DWORD protection;
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
    *slot = value;
    VirtualProtect(slot, sizeof *slot, protection, &protection);
}

}  // namespace

ImportPatch::ImportPatch(HMODULE module, const char* library, const char* function, const void* replacement)
{
    if (!module)
        return;
    slot_ = FindImportSlot(module, library, function);
    if (!slot_)
        return;
    original_ = *slot_;
    WriteSlot(slot_, const_cast<void*>(replacement));
}

ImportPatch::~ImportPatch()
{
    if (slot_)
        WriteSlot(slot_, original_);
}
