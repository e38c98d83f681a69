// InstallBrowserIntegration: the library the installer names, its entry, and the trace.
#include <string>

#include "companion_fixture.h"
#include "lumaro_dll.h"

namespace {


class BrowserIntegration : public CompanionTest {
protected:
    int Run(const std::string& path) { return LumaroFunction<PathExportA>("InstallBrowserIntegration")(path.c_str()); }
};

}  // namespace

// The fakes and the fixture's notice hook append to the same record, so the expected list shows
// how loading, notices and the entry call interleave: "Found" comes only after the load, and the
// last notice falls between the entry's return and the release.
TEST_F(BrowserIntegration, EachStepWaitsForItsTraceNotice)
{
    const std::string library = scratch / "browser.dll";
    PlantFakeA(Fake::BrowserIntegration, library);
    EXPECT_EQ(Run(library), 1);
    // The record says only "notice", so this check covers the order and the next one the texts.
    EXPECT_EQ(Record(), (std::vector<std::string>{"browser.dll load", "notice", "notice", "notice",
                                                  "browser.dll INSTALLBROWSERINTEGRATION", "notice",
                                                  "browser.dll unload"}));
    EXPECT_EQ(Notices(), (std::vector<std::string>{TraceNotice("Found"), TraceNotice("before getproc"), TraceNotice("before call proc"),
                                                   TraceNotice("before free lib")}));
}

TEST_F(BrowserIntegration, ALibraryThatCannotServeIsReleasedAndWarnedAbout)
{
    // The three cases fail at different points: missing.dll is never created, text.dll exists but
    // cannot be loaded, and plain.dll loads but lacks the entry, which is why only its record has
    // load and unload lines.
    PlantFakeA(Fake::WithoutEntries, scratch / "plain.dll");
    scratch.MakeFile("text.dll", "not a library");
    struct Case {
        std::string path;
        std::vector<std::string> record;
        std::vector<std::string> notices;
    } const cases[] = {
        {scratch / "missing.dll", {"notice", "notice"}, {TraceNotice("Found"), kBrowserNotInstalledNotice}},
        {scratch / "text.dll", {"notice", "notice"}, {TraceNotice("Found"), kBrowserNotInstalledNotice}},
        // Loads, but has no entry: released before the warning.
        {scratch / "plain.dll",
         {"plain.dll load", "notice", "notice", "plain.dll unload", "notice"},
         {TraceNotice("Found"), TraceNotice("before getproc"), kBrowserNotInstalledNotice}},
    };
    for (const Case& c : cases) {
        // Record and notices both accumulate within a test, so without clearing them each case
        // would also see its predecessors' lines.
        ClearRecord();
        ClearNotices();
        EXPECT_EQ(Run(c.path), 0) << c.path;
        EXPECT_EQ(Record(), c.record) << c.path;
        EXPECT_EQ(Notices(), c.notices) << c.path;
    }
}
