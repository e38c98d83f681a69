// RegisterAll and UnRegisterAll walking registration lists.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "companion_fixture.h"
#include "files.h"
#include "lumaro_dll.h"

namespace {


// Plants recording copies of a fake library in the scratch folder, writes a list that names them,
// hands it to an export and compares the record and the notices with what the walk should leave.
// The record tells which libraries were loaded, which entry was called and when a notice appeared
// among them; the notices tell how each entry was judged. Both accumulate, so a test that walks
// more than once clears what it is about to compare. The last test times the walk instead, for
// lists of two lengths.
int RegisterAll(const std::string& list)
{
    return LumaroFunction<PathExportA>("RegisterAll")(list.c_str());
}

int UnRegisterAll(const std::string& list)
{
    return LumaroFunction<PathExportA>("UnRegisterAll")(list.c_str());
}

// The record names a library by its file name without the folder, so components planted in one
// test need different names to be told apart.
class RegistrationList : public CompanionTest {
protected:
    // Plants a self-registering fake named `name`.dll returning `status`; returns its path.
    std::string Component(const std::string& name, long status = 0)
    {
        std::string path = scratch / (name + ".dll");
        PlantFakeA(Fake::SelfRegistering, path);
        // The status lies in a file next to this copy, so each component in a list can answer
        // differently.
        ChooseResult(path, status);
        return path;
    }

    // The record's lines that name an entry call, in order.
    std::vector<std::string> EntryCalls() const
    {
        std::vector<std::string> calls;
        // The blank and the capital matter: "a.dll DllRegisterServer" matches, while "a.dll load",
        // "a.dll unload" and "notice" do not.
        for (const std::string& line : Record())
            if (line.find(" Dll") != std::string::npos)
                calls.push_back(line);
        return calls;
    }
};

}  // namespace

TEST_F(RegistrationList, EachEntryIsLoadedCalledAndReleasedInKeyOrderBeforeItsNotice)
{
    // The statuses 1 and 0x7FFFFFFF are not zero but not negative either, so as HRESULTs they are
    // successes and must give the registered notice.
    const std::string a = Component("a"), b = Component("b", 1), c = Component("c", 0x7FFFFFFF);
    // FILE1 stands before FILE0 in the file, so a walk in file order would load b.dll first and
    // fail the comparison.
    scratch.MakeFile("list.ini", "[REGISTERED]\nFILE1=" + b + "\nFILE0=" + a + "\nFILE2=" + c + "\n");

    EXPECT_EQ(RegisterAll(scratch / "list.ini"), 0);
    std::vector<std::string> expected;
    for (const char* name : {"a.dll", "b.dll", "c.dll"})
        for (const char* event : {" load", " DllRegisterServer", " unload"})
            expected.push_back(std::string(name) + event);
    // Each library leaves three lines, so the first notice goes to index 3. That shifts b.dll's
    // lines to 4, 5 and 6, and its notice goes to index 7; the order of these two inserts matters.
    expected.insert(expected.begin() + 3, "notice");
    expected.insert(expected.begin() + 7, "notice");
    expected.push_back("notice");
    EXPECT_EQ(Record(), expected);
    EXPECT_EQ(Notices(), (std::vector<std::string>{RegisteredNotice(a), RegisteredNotice(b), RegisteredNotice(c)}));

    ClearRecord();
    ClearNotices();
    EXPECT_EQ(UnRegisterAll(scratch / "list.ini"), 0);
    EXPECT_EQ(EntryCalls(),
              (std::vector<std::string>{"a.dll DllUnregisterServer", "b.dll DllUnregisterServer",
                                        "c.dll DllUnregisterServer"}));
    EXPECT_TRUE(Notices().empty());  // unregistering shows only failures
}

// Every kind of bad entry is reported and the walk goes on; UnRegisterAll then touches the
// very same libraries in the same order.
TEST_F(RegistrationList, BadEntriesAreReportedAndTheWalkGoesOn)
{
    // A folder name that brings the path of the last library to exactly 259 characters.
    const std::string tail = "\\z.dll";
    // The separator and the tail are taken off too: with a scratch path of 40 characters the
    // folder name gets 259 - 40 - 1 - 6 = 212. The subtraction is unsigned, so a scratch path
    // above 252 characters would wrap around.
    const std::string deep = scratch.Path() + "\\" + std::string(259 - scratch.Path().size() - 1 - tail.size(), 'd');
    const std::string longest = deep + tail;
    ASSERT_EQ(longest.size(), 259u);
    PlantFakeA(Fake::SelfRegistering, longest);
    const std::string tooLong = longest + "x";  // one character too many: refused, never loaded cut

    const std::string good = Component("good"), failing = Component("failing", static_cast<long>(0x80004005));
    PlantFakeA(Fake::WithoutEntries, scratch / "plain.dll");
    scratch.MakeFile("text.dll", "not a library at all");
    // The position is the key number, and the expected notices below follow it. The empty value
    // becomes "FILE5=", which is a bad entry and not the end of the list: the two after it are
    // still reached.
    const std::string values[] = {good, failing, scratch / "missing.dll", scratch / "text.dll", scratch / "plain.dll",
                                  "", longest, tooLong};
    std::string list = "[REGISTERED]\n";
    for (size_t n = 0; n < sizeof values / sizeof values[0]; ++n)
        list += "FILE" + std::to_string(n) + "=" + values[n] + "\n";
    scratch.MakeFile("list.ini", list);

    EXPECT_EQ(RegisterAll(scratch / "list.ini"), 0);
    EXPECT_EQ(Notices(), (std::vector<std::string>{RegisteredNotice(good), RegistrationFailedNotice(failing),
                                                   RegistrationFailedNotice(values[2]), RegistrationFailedNotice(values[3]),
                                                   RegistrationFailedNotice(values[4]), RegistrationFailedNotice(""),
                                                   RegisteredNotice(longest), RegistrationFailedNotice(tooLong)}));
    // Kept before the record is cleared, for the comparison with the second walk.
    std::vector<std::string> registered = Record();

    ClearRecord();
    ClearNotices();
    EXPECT_EQ(UnRegisterAll(scratch / "list.ini"), 0);
    // Six notices instead of eight: good.dll and the longest path unregister without one.
    EXPECT_EQ(Notices(), (std::vector<std::string>{RegistrationFailedNotice(failing), RegistrationFailedNotice(values[2]),
                                                   RegistrationFailedNotice(values[3]), RegistrationFailedNotice(values[4]),
                                                   RegistrationFailedNotice(""), RegistrationFailedNotice(tooLong)}));
    // The same loads and releases in the same order; only the entry differs.
    std::vector<std::string> unregistered;
    for (std::string line : Record()) {
        size_t entry = line.find("DllUnregisterServer");
        if (entry != std::string::npos)
            line.replace(entry, 19, "DllRegisterServer");
        // Notices are left out on both sides, because the two walks differ in how many they show.
        if (line != "notice")
            unregistered.push_back(line);
    }
    std::vector<std::string> registeredLibraries;
    for (const std::string& line : registered)
        if (line != "notice")
            registeredLibraries.push_back(line);
    EXPECT_EQ(unregistered, registeredLibraries);
    EXPECT_EQ(registeredLibraries.front(), "good.dll load");
    // The library at exactly 259 characters was really loaded, past the empty entry.
    EXPECT_EQ(registeredLibraries.back(), "z.dll unload");
}

// Where a list ends: at its first missing key or at a value "Error!", the lookup's default.
TEST_F(RegistrationList, TheWalkEndsAtTheFirstMissingKey)
{
    const std::string a = Component("a"), b = Component("b"), c = Component("c");
    // The name also becomes the list's file name, so it must be unique: "no file" relies on no
    // such list existing.
    struct Case {
        const char* name;
        std::string content;  // empty: no file at all
        std::vector<std::string> registered;
    } const cases[] = {
        {"no file", "", {}},
        {"no section", "[OTHER]\nFILE0=" + a + "\n", {}},
        {"no FILE0", "[REGISTERED]\nFILE1=" + a + "\n", {}},
        {"gap", "[REGISTERED]\nFILE0=" + a + "\nFILE2=" + b + "\nFILE3=" + c + "\n", {"a.dll"}},
        {"Error! value", "[REGISTERED]\nFILE0=" + a + "\nFILE1=Error!\nFILE2=" + b + "\n", {"a.dll"}},
        {"lower-case error!", "[REGISTERED]\nFILE0=error!\nFILE1=" + b + "\n", {"b.dll"}},
        {"other section after", "[REGISTERED]\nFILE0=" + a + "\n[NEXT]\nFILE1=" + b + "\n", {"a.dll"}},
    };
    for (const Case& c : cases) {
        const std::string list = scratch / (std::string(c.name) + ".ini");
        if (!c.content.empty())
            scratch.MakeFile(std::string(c.name) + ".ini", c.content);
        // Both walks must stop at the same key, and both load what they reach, so one expected
        // list serves them.
        for (PathExportA walk :
             {LumaroFunction<PathExportA>("RegisterAll"), LumaroFunction<PathExportA>("UnRegisterAll")}) {
            ClearRecord();
            EXPECT_EQ(walk(list.c_str()), 0) << c.name;
            std::vector<std::string> loaded;
            // The blank in " load" keeps "a.dll unload" out, whose last five characters are
            // "nload". The size check keeps the subtraction from wrapping on a shorter line.
            for (const std::string& line : Record())
                if (line.size() > 5 && line.compare(line.size() - 5, 5, " load") == 0)
                    loaded.push_back(line.substr(0, line.size() - 5));
            EXPECT_EQ(loaded, c.registered) << c.name;
        }
    }
}

// The whole list is read one key at a time; the time per entry must not grow with the list.
TEST_F(RegistrationList, ALongListTakesTimeInProportionToItsLength)
{
    const std::string component = Component("component");
    auto secondsFor = [&](int entries) {
        std::string list = "[REGISTERED]\n";
        for (int n = 0; n < entries; ++n)
            list += "FILE" + std::to_string(n) + "=" + component + "\n";
        const std::string name = "list" + std::to_string(entries) + ".ini";
        scratch.MakeFile(name, list);
        EXPECT_TRUE(DateBack(scratch / name)) << name;  // as a list shipped with an installer is
        ClearRecord();
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(UnRegisterAll(scratch / name), 0);
        std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(EntryCalls().size(), static_cast<size_t>(entries));
        return spent.count();
    };
    // The fastest of three runs each, the two lengths in turn: a busy machine only ever makes a
    // run slower, and a spell of load then falls on both lengths rather than on one.
    double short250 = secondsFor(250);
    double long1000 = secondsFor(1000);
    for (int run = 1; run < 3; ++run) {
        short250 = std::min(short250, secondsFor(250));
        long1000 = std::min(long1000, secondsFor(1000));
    }
    std::printf("UnRegisterAll: 250 entries %.3f s, 1000 entries %.3f s (ratio %.2f)\n", short250, long1000,
                long1000 / short250);
    EXPECT_TRUE(Notices().empty());
    EXPECT_LT(long1000 / short250, 8.0) << "4 is linear, 16 quadratic";
}
