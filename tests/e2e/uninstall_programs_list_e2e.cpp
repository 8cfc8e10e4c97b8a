// Wine's own Add/Remove Programs tool ("uninstaller", a program no one here
// wrote) lists an installed product under its display name, and removing it
// there runs our uninstaller through the stored UninstallString.
#include <gtest/gtest.h>

#include "stub/uninstall_key.h"
#include "tests/e2e/uninstall_e2e_support.h"

using namespace crw;
using namespace crw::testing;

TEST(UninstallProgramsList, WineListsTheProductAndRemovesItThroughOurUninstaller) {
    PlantedProduct p = simple_product("programs-list");
    p.name = "crw e2e Programs List";
    plant(p);
    set_key_text(p.key(), "DisplayName", "Cratewright List Check 1.0");

    std::string listing;
    DWORD code = 0;
    ASSERT_TRUE(run_and_capture("uninstaller.exe --list", listing, code)) << listing;
    EXPECT_NE(without_cr(listing).find(p.name + "|||Cratewright List Check 1.0\n"), std::string::npos) << listing;

    // --remove runs the UninstallString, which shows our greeting.
    uidriver::Process tool;
    const std::string tool_path = windows_folder_path() + "\\system32\\uninstaller.exe";
    ASSERT_TRUE(tool.start(tool_path, "uninstaller.exe --remove \"" + p.name + "\""));
    uidriver::Dialog box;
    ASSERT_TRUE(wait_for_any_dialog("Uninstall", greeting(p), box, kUninstallTimeoutMs));
    ASSERT_TRUE(uidriver::press_button(box, "Yes"));
    ASSERT_TRUE(wait_until_gone(box.window, 10000));
    ASSERT_TRUE(wait_for_any_dialog("Uninstall Successful", success(p), box, kUninstallTimeoutMs));
    ASSERT_TRUE(uidriver::press_button(box, "OK"));
    DWORD tool_code = 0;
    EXPECT_TRUE(tool.wait_for_exit(kUninstallTimeoutMs, tool_code));
    expect_gone(p);

    listing.clear();
    ASSERT_TRUE(run_and_capture("uninstaller.exe --list", listing, code));
    EXPECT_EQ(listing.find("Cratewright List Check"), std::string::npos) << listing;
}
