// A missing required registry value ends the program with the exact fatal
// message, seen through the UI driver as a person would see it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "core/file.h"
#include "core/registry.h"
#include "tools/uidriver/ui_driver.h"

namespace {

// Limits the wait for the box and the wait for the exit separately, in milliseconds.
constexpr int kTimeoutMs = 30000;

TEST(RequiredRegistryValue, MissingValueShowsTheFatalMessageAndExitsWithOne) {
    // The process id gives test processes running side by side a key of their own.
    std::string key = "HKEY_CURRENT_USER\\Software\\CratewrightTests\\RequiredValue_" +
                      std::to_string(GetCurrentProcessId());
    // An earlier run may have had the same process id, so its key is cleared before the helper
    // looks for the value.
    crw::delete_key(key.c_str());
    std::string helper = crw::program_file("core_required_value_helper.exe").c_str();
    std::string command = "\"" + helper + "\" \"" + key + "\" InstallDir";

    crw::uidriver::Process process;
    ASSERT_TRUE(process.start(helper, command));
    crw::uidriver::Dialog box;
    ASSERT_TRUE(process.wait_for_dialog(box, kTimeoutMs));
    EXPECT_EQ(box.caption, "FATAL ERROR - Core Helper");
    std::string expected =
        "The following registry key is required by Core Helper, but is invalid or does not exist:\n\n" + key +
        "\\InstallDir\n\nIf you have tried moving this program to a different computer by copying files, "
        "this will not work.  This program must be reinstalled.";
    // Searches the joined text instead of comparing it whole, so other texts in the box do not
    // matter.
    EXPECT_NE(box.joined_text().find(expected), std::string::npos) << box.to_json();
    EXPECT_TRUE(crw::uidriver::press_button(box, "OK")) << box.to_json();
    DWORD exit_code = 0;
    ASSERT_TRUE(process.wait_for_exit(kTimeoutMs, exit_code));
    // The helper itself returns 2 or 3 for its own failures and 0 when the read comes back, so 1
    // marks the fatal exit.
    EXPECT_EQ(exit_code, 1u);
    crw::delete_key(key.c_str());
}

}  // namespace
