// Expunge: the whole tree of a normal location goes; Program Files, the
// Windows directory and Documents lose nothing.
#include <gtest/gtest.h>

#include "stub/uninstall_key.h"
#include "tests/e2e/uninstall_e2e_support.h"

using namespace crw;
using namespace crw::testing;

// Expunge deletes the whole tree of a normal location, and nothing of Program
// Files, the Windows directory or Documents.
TEST(UninstallExpunge, ExpungeOfANormalLocation) {
    PlantedProduct p = simple_product("expunge");
    p.flags |= archive::kFlagExpunge;
    // With nothing listed, only the expunge flag can account for the files going.
    p.directories.clear();
    p.files.clear();
    p.subdir = "Uninstall";
    // notes.txt lies two directories down, so deleting just the top level would leave the tree
    // standing.
    p.unlisted = {p.location + "\\app.exe", p.location + "\\user\\deep\\notes.txt", p.location + "\\cache.bin"};
    plant(p);
    // DeleteFile refuses a read-only file, so cache.bin goes only if its attribute is cleared
    // first. The index follows the order of the list above.
    SetFileAttributesA(p.unlisted[2].c_str(), FILE_ATTRIBUTE_READONLY);
    UninstallRun run = run_uninstaller(p, {}, "/a ");
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_FALSE(key_exists(p.key()));
    // The script finishes after the process has ended, so the tree is polled for, not checked at
    // once.
    EXPECT_TRUE(wait_for_self_removal(p));
    EXPECT_TRUE(wait_for_path_gone(p.location)) << "the expunged tree is gone";
}

TEST(UninstallExpunge, ExpungeRefusesSystemAndUserFolders) {
    struct Case {
        const char* name;
        std::string location;
    } cases[] = {
        {"program-files", program_files_folder()},
        {"windows", windows_folder_path()},
        {"documents", documents_folder()},
    };
    for (const Case& c : cases) {
        PlantedProduct p;
        p.name = std::string("crw e2e expunge ") + c.name;
        p.location = c.location;
        // A subdirectory per case keeps the uninstaller's own files out of the folder itself.
        p.subdir = std::string("crw-e2e-expunge-") + c.name;
        p.flags |= archive::kFlagExpunge;
        // The marker is not listed, so only expunging could delete it.
        const std::string marker = c.location + "\\crw-e2e-expunge-marker-" + c.name + ".txt";
        p.unlisted = {marker};
        plant(p);
        UninstallRun run = run_uninstaller(p, {}, "/a ");
        EXPECT_TRUE(run.boxes.empty()) << c.name;
        EXPECT_FALSE(key_exists(p.key())) << c.name;
        EXPECT_TRUE(wait_for_self_removal(p)) << c.name;
        EXPECT_TRUE(path_exists(marker)) << c.name << ": expunge deleted " << marker;
        EXPECT_TRUE(path_exists(c.location)) << c.name;
        // The marker is expected to survive, so the test removes it.
        DeleteFileA(marker.c_str());
    }
}
