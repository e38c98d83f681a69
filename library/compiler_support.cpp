// The DLL links without the C runtime, but GCC may emit calls to memset and memcpy of its own,
// for a structure copy or a zero-filled area it does not write out inline. The optimised builds
// of these sources call neither; the Debug build (-O0) calls memcpy for one structure copy (in
// ReadLibraryImage). Both come from an archive, linked only when called, and never into test
// programs that have the real ones.
#include <stddef.h>

extern "C" void* memset(void* area, int value, size_t size)
{
    unsigned char* bytes = static_cast<unsigned char*>(area);
    while (size--)
        *bytes++ = static_cast<unsigned char>(value);
    return area;
}

extern "C" void* memcpy(void* target, const void* source, size_t size)
{
    unsigned char* to = static_cast<unsigned char*>(target);
    const unsigned char* from = static_cast<const unsigned char*>(source);
    while (size--)
        *to++ = *from++;
    return target;
}
