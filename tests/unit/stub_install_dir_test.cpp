/*
 * Checks how a stored folder text becomes a full path: missing parts come from the Program Files
 * path or the Windows folder, and complete paths pass unchanged.
 */
#include <gtest/gtest.h>

#include "stub/install_dir.h"

using namespace crw::stub;

// "D:Orrery" keeps its drive and takes the folder part of program_files, while "\Tools\Orrery"
// keeps its folder and takes only the drive.
TEST(StubInstallDir, MadeAbsoluteAgainstProgramFiles) {
    const char* program_files = "C:\\Program Files";
    struct Case {
        const char* stored;
        const char* result;
    } cases[] = {
        {"", "C:\\Program Files\\Orrery"},
        {"Acme\\Orrery", "C:\\Program Files\\Acme\\Orrery"},
        {"\\Tools\\Orrery", "C:\\Tools\\Orrery"},
        {"D:Orrery", "D:\\Program Files\\Orrery"},
        {"D:\\Orrery", "D:\\Orrery"},
        {"<OS>\\Orrery", "C:\\Windows\\Orrery"},
        {"<master>", "<master>"},
        {"<MASTER>", "<MASTER>"},
        {"\\\\server\\share\\Orrery", "\\\\server\\share\\Orrery"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(resolve_install_dir(c.stored, "Orrery", "C:\\Windows", program_files).c_str(),
                     c.result)
            << c.stored;
}

// An empty stored name falls back to the other two arguments joined by a backslash; when the
// second is empty too, the backslash goes with it.
TEST(StubInstallDir, StartMenuDefaults) {
    EXPECT_STREQ(resolve_start_menu("", "Keldane", "Orrery").c_str(), "Keldane\\Orrery");
    EXPECT_STREQ(resolve_start_menu("", "", "Orrery").c_str(), "Orrery");
    EXPECT_STREQ(resolve_start_menu("Tools", "Keldane", "Orrery").c_str(), "Tools");
}
