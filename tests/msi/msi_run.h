// What the MSI tests share: the example package built by wixl, a scratch folder with both
// hives' data trees and sentinels beside them, and the fake companions' record.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scratch_folder.h"

// build\tests\lumaro-setup-<scratch folder>.msi, the package made for this prefix's scratch folder.
std::string PackagePath();

// build\tests\lumaro-setup-shipped.msi, the package with the registration list the kit ships.
std::string ShippedPackagePath();

// How often `part` occurs in `text`.
int Occurrences(const std::string& text, const std::string& part);

class MsiFixture : public ::testing::Test {
protected:
    ScratchFolder scratch{"run"};
    const std::string installFolder = scratch / "Lumaro Pro";  // the package's list names it
    const std::string userData = scratch / "user\\Kestrane\\Lumaro";
    const std::string machineData = scratch / "machine\\Kestrane\\Lumaro";
    const std::string calls = scratch / "calls.txt";
    // Outside both data trees, one of them a look-alike of a tree: never to be touched.
    const std::vector<std::string> kSentinels = {"outside.ini", "Kestrane\\Lumaro\\settings.ini"};

    void SetUp() override;
    void TearDown() override;

    // The data trees of both hives and the sentinels; DataDir of the machine hive names its
    // tree (the package writes the user's).
    void MakeDataTrees() const;
    void ExpectSentinelsKept() const;

    // The entry calls the fake companion `library` recorded, one a line, without its loads.
    std::string CallLog(const std::string& library) const;
};
