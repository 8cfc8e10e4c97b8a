// The real uninstaller (the win64 stub as Uninstall.EXE) under Wine and Xvfb,
// on installed states written by the test: the boxes it shows, word for
// word, and what it leaves on disk and in the registry.
#include <gtest/gtest.h>

#include "stub/uninstall_key.h"
#include "tests/e2e/uninstall_e2e_support.h"

using namespace crw;
using namespace crw::testing;

// Asks a planted uninstaller to remove a product that has no registry key. The product that is
// installed must come through untouched.
TEST(UninstallCases, NotInstalledShowsTheNameAndChangesNothing) {
    PlantedProduct p = simple_product("not-installed");
    plant(p);
    PlantedProduct other = p;
    // Just the name changes. The paths come from the location, so the same uninstaller program is
    // started with a different /u: name.
    other.name = "crw e2e nobody installed this";
    UninstallRun run = run_uninstaller(other, {});
    ASSERT_EQ(run.boxes.size(), 1u);
    expect_box(run.boxes[0], "Error", "No product named 'crw e2e nobody installed this' is installed.");
    EXPECT_EQ(run.exit_code, 1u);
    EXPECT_TRUE(path_exists(p.uninstaller()));
    for (const std::string& f : p.files) EXPECT_TRUE(path_exists(f)) << f;
}

TEST(UninstallCases, BlankLocationIsCorrupt) {
    PlantedProduct p = simple_product("blank-location");
    plant(p);
    // Overwrites the good location that plant() wrote. Blanks and tabs alone must count as no
    // location, and nothing may then be deleted.
    set_key_text(p.key(), stub::kValueInstallLocation, " \t ");
    UninstallRun run = run_uninstaller(p, {});
    ASSERT_EQ(run.boxes.size(), 1u);
    expect_box(run.boxes[0], "Error",
               "The uninstall information for " + p.name +
                   " is corrupt.\r\n\r\nThe uninstallation cannot be performed.");
    EXPECT_TRUE(key_exists(p.key()));
    for (const std::string& f : p.files) EXPECT_TRUE(path_exists(f)) << f;
}

TEST(UninstallCases, GreetingAnsweredNoChangesNothing) {
    PlantedProduct p = simple_product("greeting-no");
    // The batch writes its log one level above the location, so a missing log shows that the batch
    // did not run.
    p.texts[stub::kValueUninstallBatch1] = "echo ran>>\"" + p.location + "\\..\\batch.log\"";
    plant(p);
    UninstallRun run = run_uninstaller(p, {"No"});
    ASSERT_EQ(run.boxes.size(), 1u);
    expect_box(run.boxes[0], "Uninstall", greeting(p));
    EXPECT_TRUE(key_exists(p.key()));
    EXPECT_EQ(key_text(p.key(), stub::kValueUninstallBatch1), p.texts[stub::kValueUninstallBatch1]);
    for (const std::string& f : p.files) EXPECT_TRUE(path_exists(f)) << f;
    EXPECT_FALSE(path_exists(p.location + "\\..\\batch.log"));
}

TEST(UninstallCases, CompleteRunRemovesEverythingAndItself) {
    PlantedProduct p = simple_product("complete");
    // Set before the next line, because uninstall_dir() is worked out from it at each call.
    p.subdir = "Uninstall Info";
    p.files.push_back(p.uninstall_dir() + "\\icon.ico");  // installed into the uninstall directory
    plant(p);
    // The log is not listed in Uninstall.DAT, yet the directory can't disappear unless the
    // uninstaller removes it too.
    write_text_file(p.uninstall_dir() + "\\Install.LOG", "log");
    // One answer for two boxes: the second gets the default "OK".
    UninstallRun run = run_uninstaller(p, {"Yes"});
    ASSERT_EQ(run.boxes.size(), 2u);
    expect_box(run.boxes[0], "Uninstall", greeting(p));
    expect_box(run.boxes[1], "Uninstall Successful", success(p));
    expect_gone(p);
    EXPECT_TRUE(wait_for_path_gone(p.location)) << "the emptied location is removed by the script";
}

TEST(UninstallCases, UserFileStaysAndIsReported) {
    PlantedProduct p = simple_product("user-file");
    // Written to disk by plant() but left out of Uninstall.DAT, so the uninstaller doesn't know
    // the file and cannot empty its directory.
    p.unlisted = {p.location + "\\data\\my notes.txt"};
    plant(p);
    write_text_file(p.uninstall_dir() + "\\Install.LOG", "log");
    UninstallRun run = run_uninstaller(p, {"Yes"});
    ASSERT_EQ(run.boxes.size(), 2u);
    expect_box(run.boxes[1], "Warning", had_problems(p, failed_line(p.location + "\\data")));
    EXPECT_EQ(run.boxes[1].buttons.size(), 1u);
    EXPECT_TRUE(path_exists(p.unlisted[0]));
    for (const std::string& f : p.files) EXPECT_FALSE(path_exists(f)) << f;
    // The key and a rewritten Uninstall.DAT with what remained stay for a later run.
    EXPECT_TRUE(key_exists(p.key()));
    EXPECT_TRUE(path_exists(p.uninstaller()));
    EXPECT_FALSE(path_exists(p.uninstall_dir() + "\\Install.LOG"));
    std::vector<stub::UninstallEntry> left = stored_entries(p);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].directory);
    EXPECT_STREQ(left[0].path.c_str(), (p.location + "\\data").c_str());
    // The rewritten file must keep its texts as well as the remaining entry, since a later run
    // takes its messages from there.
    EXPECT_NE(read_text_file(p.data_file()).find("[Strings]\r\n~10\r\n"), std::string::npos);
}

TEST(UninstallCases, FileHeldOpenIsRetriedWithoutRunningTheBatchAgain) {
    PlantedProduct p = simple_product("held-open");
    // A root of its own, because the log has to outlive the removal of the product and be read
    // after both runs.
    const std::string log = case_root("held-open-log") + "\\batch.log";
    p.texts[stub::kValueUninstallBatch1] = "echo ran>>\"" + log + "\"";
    plant(p);
    const std::string held = p.files[1];
    // Share mode 0 refuses any other access, deletion included, for as long as the handle is open.
    HANDLE handle = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);

    UninstallRun first = run_uninstaller(p, {"Yes"});
    ASSERT_EQ(first.boxes.size(), 2u);
    // The held file fails, and so does its directory, which is not empty. The file comes first,
    // and the entries kept below have the same order.
    expect_box(first.boxes[1], "Warning",
               had_problems(p, failed_line(held) + failed_line(p.location + "\\data")));
    EXPECT_TRUE(path_exists(held));
    EXPECT_FALSE(path_exists(p.files[0]));
    EXPECT_FALSE(path_exists(p.files[2]));
    // The batch appends with >>, so a second run of it would leave two lines.
    EXPECT_EQ(read_text_file(log), "ran\r\n");
    bool found = true;
    key_text(p.key(), stub::kValueUninstallBatch1, &found);
    EXPECT_FALSE(found) << "the batch value is deleted once it ran";
    std::vector<stub::UninstallEntry> left = stored_entries(p);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_STREQ(left[0].path.c_str(), held.c_str());
    EXPECT_FALSE(left[0].directory);
    EXPECT_TRUE(left[1].directory);

    // Has to be released before the second run, which is expected to finish what the first could
    // not.
    CloseHandle(handle);
    UninstallRun second = run_uninstaller(p, {"Yes"});
    ASSERT_EQ(second.boxes.size(), 2u);
    expect_box(second.boxes[1], "Uninstall Successful", success(p));
    EXPECT_EQ(read_text_file(log), "ran\r\n") << "the pre-uninstallation batch ran twice";
    expect_gone(p);
}

TEST(UninstallCases, AutoUninstallShowsNoBox) {
    PlantedProduct p = simple_product("auto");
    p.flags |= archive::kFlagAutoUninstall;
    plant(p);
    UninstallRun run = run_uninstaller(p, {});
    // GoogleTest evaluates the streamed part only on failure, so boxes[0] is not touched when the
    // list is empty.
    EXPECT_TRUE(run.boxes.empty()) << run.boxes[0].to_json();
    expect_gone(p);
}

TEST(UninstallCases, NoRemovalScriptIsLeftBehind) {
    // Runs last in its group: every complete run above has had time to end.
    PlantedProduct p = simple_product("scripts");
    plant(p);
    // The blank after /a is needed, because run_uninstaller puts /u: directly behind the options.
    UninstallRun run = run_uninstaller(p, {}, "/a ");
    EXPECT_TRUE(run.boxes.empty());
    expect_gone(p);
    std::vector<std::string> left;
    // Scripts may still be at work after their uninstaller has ended, so the folder is looked at
    // up to 100 times, 100 ms apart.
    for (int waited = 0; waited < 10000; waited += 100) {
        left = leftover_removal_scripts();
        if (left.empty()) break;
        Sleep(100);
    }
    EXPECT_TRUE(left.empty()) << left.front();
}
