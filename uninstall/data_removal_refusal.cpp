/*
 * Builds a refusal's wording from table pieces picked by its relation, with one general sentence
 * as fallback.
 */
#include "uninstall/data_removal_refusal.h"

#include "library/text.h"

void DescribeRefusal(Refusal refusal, wchar_t* why, int chars)
{
    // Both tables are indexed by `refusal.as`, so their order must follow its values.
    static const wchar_t* const relations[] = {L"it is ", L"it lies inside ", L"it holds ", L""};
    static const wchar_t* const tails[] = {L"", L", refused with all it holds", L"", L""};
    int as = static_cast<int>(refusal.as);
    // A failed append lands here too: the general sentence overwrites the half-built text.
    if (as < 0 || as > 3 || refusal.reason == NULL ||
        !(CopyText(why, chars, relations[as]) && AppendText(why, chars, refusal.reason) &&
          AppendText(why, chars, tails[as])))
        CopyText(why, chars, L"it is, holds or lies inside a refused folder");
}
