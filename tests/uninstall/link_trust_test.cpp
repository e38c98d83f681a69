// A link on the way to the data folder that an elevated process may not follow: the whole value
// is refused, each chosen step shows its notice and is counted, and nothing behind the link is
// touched.
#include "uninstall_fixture.h"

class LinkTrust : public UninstallTest {};

TEST_F(LinkTrust, AnUntrustedLinkOnTheWayRefusesTheWholeValue)
{
    // Wine's own answer: the link is the user's and the process elevated. The trusted and the
    // not elevated cases are shown in-process (link_trust_rule_test.cpp).
    for (int choices : {1, 6}) {
        SCOPED_TRACE(choices);
        ScratchFolder scratch("trust");
        scratch.Make({"real\\Lumaro\\Sites\\s.txt", "real\\Lumaro\\GateScripts\\g.gs", "real\\Lumaro\\x.ini",
                      "real\\Lumaro\\keep.txt", "real\\sentinel.txt"});
        const std::vector<std::string> before = scratch.List();
        ASSERT_TRUE(scratch.MakeFolderLink("via", scratch / "real"));
        SetDataDirA(HKEY_CURRENT_USER, scratch / "via\\Lumaro");
        ui.notices.clear();

        EXPECT_EQ(LumaroFunction<ChoicesExport>("UninstRemoveData")(choices), choices == 1 ? 1 : 3);  // each step refused
        ExpectMessages(ui, choices == 1 ? std::vector<int>{IDS_DATA_FOLDER_NOT_DELETED, IDS_DATA_FOLDER_NOT_FOUND}
                                        : std::vector<int>{IDS_SITES_NOT_DELETED, IDS_INI_FILES_NOT_DELETED,
                                                           IDS_GATESCRIPTS_NOT_DELETED, IDS_DATA_FOLDER_NOT_FOUND});
        scratch.RemoveLink("via");
        EXPECT_EQ(scratch.List(), before) << "behind the link";
    }
}
