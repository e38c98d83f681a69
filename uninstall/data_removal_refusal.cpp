#include "uninstall/data_removal_refusal.h"

#include "library/text.h"
#include "uninstall/folder_identity.h"

static const wchar_t* KindText(RefusedKind kind)
{
    return kind == RefusedKind::WithContents ? L", refused with all it holds" : L", refused itself";
}

// True when `outer` is `inner` (`same`) or a folder above it, by text and in any case; both
// in the set's form, backslashes and no trailing one but a root's.
static bool IsAtOrAbove(const wchar_t* outer, const wchar_t* inner, bool* same)
{
    int outerChars = TextLength(outer), innerChars = TextLength(inner);
    if (outerChars == 0 || outerChars > innerChars || !SameNameText(outer, inner, outerChars))
        return false;
    *same = outerChars == innerChars;
    return *same || inner[outerChars] == L'\\' || outer[outerChars - 1] == L'\\';
}

static void Describe(wchar_t* why, int chars, const wchar_t* relation, const RefusedFolder& row)
{
    if (!(CopyText(why, chars, relation) && AppendText(why, chars, row.path) &&
          AppendText(why, chars, KindText(row.kind))))
        CopyText(why, chars, L"it is, holds or lies inside a refused folder");
}

// The row `text` meets, the closest first: the folder itself, then one refused with all it
// holds that `text` lies inside, then one that `text` holds.
static bool DescribeByText(const RefusedFolders* set, const wchar_t* text, wchar_t* why, int chars)
{
    static const wchar_t* const relations[] = {L"it is ", L"it lies inside ", L"it holds "};
    for (int pass = 0; pass < 3; ++pass) {
        for (int i = 0; i < set->folderCount; ++i) {
            const RefusedFolder& row = set->folders[i];
            bool same = false;
            bool meets = pass == 0   ? IsAtOrAbove(row.path, text, &same) && same
                         : pass == 1 ? row.kind == RefusedKind::WithContents && IsAtOrAbove(row.path, text, &same)
                                     : IsAtOrAbove(text, row.path, &same);
            if (meets) {
                Describe(why, chars, relations[pass], row);
                return true;
            }
        }
    }
    return false;
}

void DescribeRefusedFolder(const RefusedFolders* set, const wchar_t* spelledPath, HANDLE folder, wchar_t* why,
                           int chars)
{
    if (set->incomplete) {
        CopyText(why, chars, L"the refused folders did not fit their areas, so every folder is refused");
        return;
    }
    ULONGLONG index;
    if (folder != NULL && folder != INVALID_HANDLE_VALUE && FileIndexOf(folder, &index)) {
        for (int i = 0; i < set->folderCount; ++i)
            if (set->folders[i].index == index) {
                Describe(why, chars, L"it is ", set->folders[i]);
                return;
            }
    }
    if (DescribeByText(set, spelledPath, why, chars))
        return;
    wchar_t real[kRealLocationChars];
    if (folder != NULL && folder != INVALID_HANDLE_VALUE && RealLocationOf(folder, real) &&
        DescribeByText(set, real, why, chars))
        return;
    CopyText(why, chars, L"it lies in a volume's own folder or inside a refused folder reached another way");
}
