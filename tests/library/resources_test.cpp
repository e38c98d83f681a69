// The dialog template and the string table, read back from the built DLL.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumaro_dll.h"
#include "resources/resource.h"

namespace {

// Reads the dialog and the messages out of the loaded module and compares them with literals kept
// here. The dialog is walked field by field with TemplateReader, whose position moves on with each
// read, so the calls must follow the template's layout exactly: header, title, font, then the
// aligned controls. One missed or extra read shifts everything after it. Texts are compared as
// code page 1252 bytes, and the resources are looked up under US English although their wording is
// German.
const WORD kLanguage = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);  // 1033
// Class ordinals that dialog templates use for the predefined window classes; the check boxes are
// of the button class too.
const WORD kButtonClass = 0x0080;
const WORD kStaticClass = 0x0082;

// Reads the parts of a classic DLGTEMPLATE in order.
class TemplateReader {
public:
    // The reader knows no end of the data, so callers must ask only for fields that are there.
    explicit TemplateReader(const BYTE* data) : at_(data) {}

    // Copying the bytes avoids any demand on the alignment of at_.
    DWORD Dword() { DWORD v; memcpy(&v, at_, 4); at_ += 4; return v; }
    WORD Word() { WORD v; memcpy(&v, at_, 2); at_ += 2; return v; }
    short Short() { return static_cast<short>(Word()); }

    // A zero-terminated UTF-16 text, given back in code page 1252.
    std::string Text()
    {
        std::wstring wide;
        // The loop also consumes the closing zero, leaving at_ on the field after the text.
        for (WORD c = Word(); c; c = Word())
            wide.push_back(static_cast<wchar_t>(c));
        char bytes[1024];
        // The length is passed without the zero, so none is written and the result counts only
        // text. For an empty text the call gets length 0, fails and returns 0, which still gives
        // an empty string.
        int length = WideCharToMultiByte(1252, 0, wide.c_str(), static_cast<int>(wide.size()), bytes, sizeof bytes, NULL, NULL);
        return std::string(bytes, length);
    }

    // A name-or-ordinal field: 0xFFFF and an ordinal, or a text (ordinal 0 stands for a text).
    WORD OrdinalOrText(std::string* text)
    {
        WORD first;
        // Only looks ahead: if this is no 0xFFFF, it is the text's first character, or its closing
        // zero, and Text() must read it again. With an ordinal, *text is left as it was.
        memcpy(&first, at_, 2);
        if (first == 0xFFFF) {
            at_ += 2;
            return Word();
        }
        *text = Text();
        return 0;
    }

    void AlignToDword(const BYTE* base)
    {
        // Counts from the start of the template, not from the memory address: at offset 30 it
        // moves on to 32, and at 32 it stays.
        while ((at_ - base) % 4)
            ++at_;
    }

    const BYTE* At() const { return at_; }
    void Skip(int bytes) { at_ += bytes; }

private:
    const BYTE* at_;
};

// Members stand in the order of the template's fields, and the expected rows below fill them by
// position, so reordering them would break those rows.
struct Control {
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
    WORD id;
    WORD classOrdinal;
    std::string text;
};

// Each \x escape is followed by a letter that is no hex digit; otherwise that letter would become
// part of the escape.
const char kWarning[] =
    "Warnung: Wenn Sie die unten stehenden K\xe4stchen markieren, werden Daten unwiederbringlich gel\xf6scht.  "
    "Achten Sie darauf, dass Sie nur die Optionen markieren, die Sie von Ihrem System entfernen wollen.";
const char kScripts[] =
    "Entfernen aller GateScripts im pers\xf6nlichen Profil im Ordner \\Anwendungsdaten\\Kestrane\\Lumaro.";
const char kAll[] =
    "Entfernen des gesamten Ordners mit den Anwendungsdaten f\xfcr Lumaro Pro.  Warnung:  Hierdurch wird der "
    "gesamte Ordner \\Anwendungsdaten\\Kestrane\\Lumaro aus Ihrem pers\xf6nlichen Profil entfernt.";
const char kIni[] =
    "Entfernen aller .INI-Dateien im pers\xf6nlichen Profil im Ordner \\Anwendungsdaten\\Kestrane\\Lumaro.";
const char kFavorites[] =
    "Entfernen aller Favoriten-Einstellungen im pers\xf6nlichen Profil im Ordner "
    "\\Anwendungsdaten\\Kestrane\\Lumaro.";

}  // namespace

TEST(Resources, DialogTemplateIsExactlyTheUninstallOptionsLayout)
{
    HMODULE module = LumaroModule();
    // The cast suits the ANSI call whether RT_DIALOG is defined as a narrow or a wide pointer.
    HRSRC found = FindResourceExA(module, (LPCSTR)RT_DIALOG, MAKEINTRESOURCEA(IDD_UNINSTALLOPTIONS), kLanguage);
    ASSERT_NE(found, nullptr) << "dialog 102 under language 1033";
    // The memory belongs to the module, so nothing is freed here.
    const BYTE* base = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    TemplateReader t(base);

    EXPECT_EQ(t.Dword(), 0x80C800C0u) << "style";
    EXPECT_EQ(t.Dword(), 0u) << "extended style";
    // Kept until the header is read, then compared with the number of expected rows.
    WORD count = t.Word();
    EXPECT_EQ(t.Short(), 0);
    EXPECT_EQ(t.Short(), 0);
    EXPECT_EQ(t.Short(), 249);
    EXPECT_EQ(t.Short(), 255);
    std::string menu, windowClass;
    EXPECT_EQ(t.OrdinalOrText(&menu), 0);
    EXPECT_EQ(menu, "") << "no menu";
    EXPECT_EQ(t.OrdinalOrText(&windowClass), 0);
    EXPECT_EQ(windowClass, "") << "the default dialog class";
    EXPECT_EQ(t.Text(), "Deinstallationsoptionen");
    // Size and typeface are present only because the style has the DS_SETFONT bit, 0x40; without
    // it the controls would follow the title directly.
    EXPECT_EQ(t.Word(), 8) << "point size";
    EXPECT_EQ(t.Text(), "MS Sans Serif");

    // Rows follow the order in the template, not the position on screen: the box at y 144 comes
    // before the one at 56. The Favorites box alone lacks the WS_VISIBLE bit, 0x10000000, so it
    // starts hidden.
    const std::vector<Control> expected = {
        {0x50010001, 0, 141, 234, 50, 14, IDOK, kButtonClass, "OK"},
        {0x50010000, 0, 192, 234, 50, 14, IDCANCEL, kButtonClass, "Abbrechen"},
        {0x50020000, 0, 7, 7, 235, 41, IDC_WARNING_TEXT, kStaticClass, kWarning},
        {0x50012003, 0, 7, 144, 235, 36, IDC_REMOVE_SCRIPTS, kButtonClass, kScripts},
        {0x50012003, 0, 7, 56, 235, 36, IDC_REMOVE_ALL, kButtonClass, kAll},
        {0x50012003, 0, 7, 100, 235, 36, IDC_REMOVE_INI, kButtonClass, kIni},
        {0x40012003, 0, 7, 188, 235, 36, IDC_REMOVE_FAVORITES, kButtonClass, kFavorites},
    };
    // Must stop the test on a mismatch, since the loop reads one control per expected row.
    ASSERT_EQ(count, expected.size());
    for (const Control& want : expected) {
        // Each control starts on a four-byte boundary, and the texts before it can end off one.
        t.AlignToDword(base);
        Control got;
        got.style = t.Dword();
        got.exStyle = t.Dword();
        got.x = t.Short();
        got.y = t.Short();
        got.cx = t.Short();
        got.cy = t.Short();
        got.id = t.Word();
        std::string className;
        got.classOrdinal = t.OrdinalOrText(&className);
        std::string title;
        WORD titleOrdinal = t.OrdinalOrText(&title);
        // Word() steps over the size field before Skip() runs, so a size of 0 moves no further.
        t.Skip(t.Word());  // creation data

        SCOPED_TRACE("control " + std::to_string(want.id));
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.style, want.style);
        EXPECT_EQ(got.exStyle, want.exStyle);
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.cx, want.cx);
        EXPECT_EQ(got.cy, want.cy);
        EXPECT_EQ(got.classOrdinal, want.classOrdinal) << className;
        // An ordinal here would mean a title taken from a resource, and title would stay empty.
        EXPECT_EQ(titleOrdinal, 0);
        EXPECT_EQ(title, want.text);
    }
}

TEST(Resources, StringTableHoldsTheSevenGermanMessagesByteForByte)
{
    HMODULE module = LumaroModule();
    // Messages 1 to 15 share the first string block.
    EXPECT_NE(FindResourceExA(module, (LPCSTR)RT_STRING, MAKEINTRESOURCEA(1), kLanguage), nullptr);

    const char* const expected[] = {
        "Der Ordner, in dem Lumaro Pro die Einstellungen speichert, wurde nicht gefunden. Die Deinstallation wird "
        "normal fortgesetzt, aber einige Einstellungen und Dateien im pers\xf6nlichen Profil werden m\xf6glicherweise "
        "nicht entfernt.",
        "Es konnten einige oder alle Lumaro-Pro-.INI-Dateien im Anwendungsordner nicht gel\xf6scht werden.",
        "Der Ordner \"Sites\" im Ordner mit den Anwendungsdaten konnte nicht gel\xf6scht werden.",
        "Warnung:  W\xe4hrend der Deinstallation von Dateien im pers\xf6nlichen Profil ist ein nicht genauer "
        "benennbarer Fehler aufgetreten.  Die Deinstallation wird normal fortgesetzt, aber die Dateien im "
        "pers\xf6nlichen Profil werden nicht entfernt.",
        "Der Ordner \"Favorites\" im Ordner mit den Anwendungsdaten konnte nicht gel\xf6scht werden.",
        "Der Ordner \"Gatescripts\" im Ordner mit den Anwendungsdaten konnte nicht gel\xf6scht werden.",
        "Der Ordner \"Lumaro\" im Ordner mit den Anwendungsdaten konnte nicht gel\xf6scht werden.  Die "
        "Deinstallation wird normal fortgesetzt, aber die Einstellungen und Dateien in diesem Ordner werden nicht "
        "entfernt.",
    };
    for (int id = 1; id <= 7; ++id) {
        char text[1024];
        // The text arrives in the system's ANSI code page, so the umlaut bytes match where that is
        // 1252. The returned length leaves out the closing zero.
        int length = LoadStringA(module, id, text, sizeof text);
        EXPECT_EQ(std::string(text, length), expected[id - 1]) << "message " << id;
        // At most 259 characters, which leaves one byte for the zero.
        EXPECT_LT(length, MAX_PATH) << "message " << id << " must fit the 260-byte notice area";
    }
    char none[16];
    // Numbers 8 and 0 fall in the same block as the seven messages, so 0 here means an empty
    // entry, not a missing block.
    EXPECT_EQ(LoadStringA(module, 8, none, sizeof none), 0) << "no message 8";
    EXPECT_EQ(LoadStringA(module, 0, none, sizeof none), 0) << "no message 0";
}
