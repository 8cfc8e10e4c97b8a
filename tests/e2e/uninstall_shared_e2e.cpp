// The uninstaller's shared files and fonts: reference counts, Leave files and
// the questions, on installed states written by the test.
#include <gtest/gtest.h>

#include <filesystem>

#include "stub/uninstall_key.h"
#include "tests/e2e/uninstall_e2e_support.h"

using namespace crw;
using namespace crw::testing;

// Follows one count through two removals: 2 becomes 1 without a question and the file stays; the
// second removal takes the last reference, asks, and on "Yes" deletes the file, its count and the
// emptied directory.
TEST(UninstallShared, SharedFileOfTwoProducts) {
    const std::string root = case_root("shared-two");
    const std::string shared_dir = root + "\\Common\\Acme";
    const std::string dll = shared_dir + "\\shared.dll";
    PlantedProduct first = simple_product("shared-first");
    PlantedProduct second = simple_product("shared-second");
    for (PlantedProduct* p : {&first, &second}) {
        p->flags |= archive::kFlagKeepShared;
        p->texts[stub::kValueSharedPath] = shared_dir;
        p->texts[stub::kValueSharedFiles] = "\"shared.dll\"";
        plant(*p);
    }
    // The DLL is not among either product's files, so plant() does not create it.
    std::filesystem::create_directories(shared_dir);
    ASSERT_TRUE(write_text_file(dll, "shared"));
    // The value is named by the DLL's full path and holds one reference for each product.
    set_key_number(kSharedDllsKey, dll.c_str(), 2);

    UninstallRun run = run_uninstaller(first, {"Yes"});
    // Just the greeting and the success box: no question while the other product still counts the
    // file.
    ASSERT_EQ(run.boxes.size(), 2u);
    expect_box(run.boxes[1], "Uninstall Successful", success(first));
    uint32_t count = 0;
    EXPECT_TRUE(key_number(kSharedDllsKey, dll.c_str(), count));
    EXPECT_EQ(count, 1u);
    EXPECT_TRUE(path_exists(dll));

    // default_text fills in the product name, with_value then puts the path in place of "%s".
    const std::string question = with_value(default_text(59, second.name), dll);
    run = run_uninstaller(second, {"Yes", "Yes"});
    ASSERT_EQ(run.boxes.size(), 3u);
    expect_box(run.boxes[1], "Delete shared file?", question);
    expect_box(run.boxes[2], "Uninstall Successful", success(second));
    // The value itself must be gone, not left at 0.
    EXPECT_FALSE(key_number(kSharedDllsKey, dll.c_str(), count)) << "count value left: " << count;
    EXPECT_FALSE(path_exists(dll));
    EXPECT_FALSE(path_exists(shared_dir)) << "the emptied shared directory is removed";
    expect_gone(first);
    expect_gone(second);
}

TEST(UninstallShared, LeaveSharedFileIsNeverDeletedNorAskedAbout) {
    const std::string shared_dir = case_root("shared-leave") + "\\Common";
    const std::string dll = shared_dir + "\\leave.dll";
    PlantedProduct p = simple_product("shared-leave-product");
    p.flags |= archive::kFlagKeepShared;
    p.texts[stub::kValueSharedPath] = shared_dir;
    // The space before the closing quote is what sets this entry apart from "shared.dll" in the
    // test above: it marks a Leave file.
    p.texts[stub::kValueSharedFiles] = "\"leave.dll \"";
    plant(p);
    std::filesystem::create_directories(shared_dir);
    ASSERT_TRUE(write_text_file(dll, "leave"));
    // A count of 1 makes this the last reference, the case in which an ordinary shared file brings
    // up the question.
    set_key_number(kSharedDllsKey, dll.c_str(), 1);
    UninstallRun run = run_uninstaller(p, {"Yes"});
    ASSERT_EQ(run.boxes.size(), 2u);
    expect_box(run.boxes[1], "Uninstall Successful", success(p));
    uint32_t count = 0;
    EXPECT_FALSE(key_number(kSharedDllsKey, dll.c_str(), count));
    EXPECT_TRUE(path_exists(dll));
    expect_gone(p);
}

TEST(UninstallShared, FontKeptWhenAnsweredNo) {
    PlantedProduct p = simple_product("font-no");
    p.flags |= archive::kFlagKeepFonts;
    const std::string font_file = "crw-e2e-font-no.ttf";
    // The value holds quoted pairs, font name and then file name; the question shows the name.
    p.texts[stub::kValueProductFonts] = "\"Orrery Test Sans\" \"" + font_file + "\" ";
    plant(p);
    const std::string font_path = fonts_folder() + "\\" + font_file;
    ASSERT_TRUE(write_text_file(font_path, "not really a font"));
    // A file held open keeps the run partial, so the key shows the fonts left.
    HANDLE handle = CreateFileA(p.files[0].c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // Share mode 0 makes other opens and deletes of files[0] fail while the handle lives. Without
    // it the run would succeed and the key would go.
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    const std::string question = with_value(default_text(56, p.name), "Orrery Test Sans");
    UninstallRun run = run_uninstaller(p, {"Yes", "No"});
    // Closed before the assertions, since a failing ASSERT leaves the test at once and would keep
    // the file locked.
    CloseHandle(handle);
    ASSERT_EQ(run.boxes.size(), 3u);
    expect_box(run.boxes[1], "Delete Font?", question);
    expect_box(run.boxes[2], "Warning", had_problems(p, failed_line(p.files[0])));
    EXPECT_TRUE(path_exists(font_path));
    // An empty text alone could also mean a missing value; `found` tells the two apart.
    bool found = false;
    EXPECT_EQ(key_text(p.key(), stub::kValueProductFonts, &found), "");
    EXPECT_TRUE(found) << "the list of fonts that stayed is written back, also when empty";
    DeleteFileA(font_path.c_str());
}
