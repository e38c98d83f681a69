// The DLL links without the C runtime, but GCC still emits calls to memset and memcpy for
// zero-filled local areas and structure copies. These are the two it needs; they come from an
// archive, linked only when called, and never into test programs that have the real ones.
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
