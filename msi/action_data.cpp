/*
 * Builds the number digit by digit, storing it only once the whole text has passed.
 */
#include "msi/action_data.h"

bool ParseChoicesNumber(const wchar_t* text, int* number)
{
    int value = 0;
    int digits = 0;
    for (const wchar_t* c = text; *c; ++c) {
        // Nine digits at most: 999999999 still fits an int.
        if (*c < L'0' || *c > L'9' || ++digits > 9)
            return false;
        value = value * 10 + (*c - L'0');
    }
    if (digits == 0)
        return false;
    *number = value;
    return true;
}
