// The real installer under Wine and Xvfb, driven through its dialogues: the
// whole interactive road, automatic mode, the dialogue-flow refusals, the file
// rules on real files, damaged payloads and the exit-status switch. Every
// case has its own product name and directory, so the groups run in parallel.
#include <gtest/gtest.h>

#include "archive/archive_format.h"
#include "core/byte_cursor.h"
#include "strings/string_numbers.h"
#include "tests/e2e/installer_e2e_support.h"

using namespace crw;
using namespace crw::archive;
using namespace crw::testing;
using crw::uidriver::Dialog;

namespace {

// The greeting box is recognised by this fixed caption, while the other boxes are compared with
// captions from the string table.
const std::string kGreetingCaption = "Cratewright v5.5";

// The directory is made once, on the first call, and shared by the later tests of this process.
// The process id in its name keeps parallel test processes apart, and the product name keeps the
// installers within it apart.
std::string exe_for(const std::string& product) {
    static const std::string dir = make_temp_directory("installer-e2e-" + std::to_string(GetCurrentProcessId()));
    return dir + product + ".exe";
}

std::string greeting(const std::string& product) {
    return replaced(english(text::kInstallerGreeting), "<product>", product);
}

// Selects entry `index` of the language list as a click would.
Step pick_language(int index, std::vector<std::string>* labels_after) {
    // The step names the button as it reads after the change: choosing Deutsch turns the label
    // into "Weiter".
    return {"Weiter", [index, labels_after](const Dialog& d) {
                HWND list = GetDlgItem(d.window, 1017);
                SendMessageA(list, LB_SETCURSEL, index, 0);
                // LB_SETCURSEL does not notify the dialogue, so the selection change is sent by
                // hand. Without it the list would show the new entry but the buttons would keep
                // their old labels.
                SendMessageA(d.window, WM_COMMAND, MAKEWPARAM(1017, LBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(list));
                Sleep(100);
                // The dialogue passed in was read before the selection, so it is read again to get
                // the new labels.
                Dialog now = uidriver::read_dialog(d.window);
                for (const auto& b : now.buttons) labels_after->push_back(b.text);
            }};
}

// The extra flags are added to those installer_settings has chosen, not put in their place.
ArchiveRecipe product_recipe(const std::string& product, std::vector<FileRecord> files,
                             uint32_t extra_flags = 0) {
    ArchiveRecipe r;
    r.settings = installer_settings(product);
    r.settings.flags |= extra_flags;
    r.files = std::move(files);
    return r;
}

// Returns equal records on every call, so the tests call it again after the run to know what to
// expect on disk. The second file sits in a subfolder, has a fixed date and contains a zero byte,
// which is why its length is given: a plain C string would end after two bytes.
std::vector<FileRecord> two_files() {
    return {file_record("readme.txt", "Hello from the product.\r\n"),
            file_record("bin\\tool.dat", std::string("\x01\x02\x00\x03 binary", 10), kTypeNormal, 0,
                        {2023, 12, 31, 23, 59, 58})};
}

}  // namespace

// ---- The whole road, interactively and automatically

TEST(InstallerFlow, InteractiveInstallationWithTwoLanguagesLicenceAndReadme) {
    const std::string product = "CrwFullRoad";
    // Differs from the product's default directory, so the test can tell that the typed path was
    // used.
    const std::string target = install_root(product) + " Typed";
    remove_tree(install_root(product));
    remove_tree(target);
    ArchiveRecipe recipe = product_recipe(product, two_files(), kFlagAskPath);
    // Replaces the settings product_recipe made, flags included, so kFlagAskPath has to be set
    // again on the next line.
    recipe.settings = installer_settings(product, {"English", "Deutsch"});
    recipe.settings.flags |= kFlagAskPath | kFlagGradientFill;
    recipe.settings.licence = "Licence terms: be kind.";
    recipe.settings.readme = "Read me first.";
    const std::string exe = exe_for(product);
    ASSERT_TRUE(write_installer(exe, recipe));

    std::vector<std::string> relabelled;
    // One step for each box, in the order the boxes appear; the indexes into seen.dialogs below
    // follow the same order, from 0 for the language choice to 6 for the success message.
    Seen seen = run_installer(exe, "", {
        pick_language(1, &relabelled),
        press("Yes"),                                   // greeting
        press("Yes, I accept the terms of the license agreement"),
        press("Weiter"),                                // read-me, in the chosen language
        type_directory(target, "Weiter"),
        press("Yes"),                                   // "Directory does not exist"
        press("OK"),                                    // the success message
    }, 60000, "road");
    ASSERT_TRUE(seen.exited) << captions(seen);
    EXPECT_FALSE(seen.script_ran_out) << captions(seen);
    // The cancelled and refused runs further down are expected to exit with 1 as well, so the code
    // alone does not show success. The boxes and the files on disk do.
    EXPECT_EQ(seen.exit_code, 1u);

    ASSERT_GE(seen.dialogs.size(), 7u) << captions(seen);
    EXPECT_EQ(seen.dialogs[0].caption, "Choose Your Language");
    // These labels were read while the language box was still open, so they show that it relabels
    // its own buttons as soon as an entry is chosen.
    EXPECT_EQ(relabelled, (std::vector<std::string>{"&Weiter", "A&bbrechen"}));
    EXPECT_EQ(seen.dialogs[1].caption, kGreetingCaption);
    // The text expected here is the English one although Deutsch was chosen; in this test the
    // choice shows in buttons such as "Weiter".
    EXPECT_EQ(seen.dialogs[1].joined_text(), greeting(product));
    EXPECT_EQ(seen.dialogs[2].caption, english(text::kEULATitle));
    EXPECT_EQ(seen.dialogs[2].joined_text(), english(text::kEULAInstructions));
    // edit_texts runs parallel to dialogs: index 2 is the edit field of the licence box, and index
    // 3 that of the read-me box.
    EXPECT_EQ(seen.edit_texts[2], "Licence terms: be kind.");
    EXPECT_EQ(seen.dialogs[3].caption, english(text::kReadmeTitle));
    EXPECT_EQ(seen.dialogs[3].joined_text(), english(text::kReadmeInstructions));
    EXPECT_EQ(seen.edit_texts[3], "Read me first.");
    EXPECT_EQ(seen.dialogs[4].caption, english(text::kChooseDirectoryTitle));
    // The question about the missing directory has the same caption as the prompt before it, so
    // its text is what tells them apart.
    EXPECT_EQ(seen.dialogs[5].caption, english(text::kChooseDirectoryTitle));
    EXPECT_EQ(seen.dialogs[5].joined_text(),
              replaced(english(text::kDirectoryDoesNotExist), "%s", target));
    EXPECT_EQ(seen.dialogs[6].joined_text(), english(text::kInstallationSuccessful));

    // The progress dialogue's texts and the stage lines it showed.
    ASSERT_EQ(seen.progress_texts.size(), 3u);
    EXPECT_EQ(seen.progress_texts[0], english(text::kProgressWindowTitle));
    EXPECT_EQ(seen.progress_texts[1], replaced(english(text::kProgressWindowTopText), "<product>", product));
    // The cancel button of the progress dialogue also follows the chosen language.
    EXPECT_EQ(seen.progress_texts[2], "A&bbrechen");
    // Joins the stage lines with a bar after each. Searching for a text plus its bar then matches
    // only where a line ends, so a longer line that merely begins with the text does not pass. The
    // order of the stages is not checked.
    const std::string statuses = [&] {
        std::string all;
        for (const auto& s : seen.statuses) all += s + "|";
        return all;
    }();
    for (int stage : {text::kExtractingFiles, text::kCompletingInstallation, text::kFinished})
        EXPECT_NE(statuses.find(english(stage) + "|"), std::string::npos) << statuses;


    // Every file byte-identical, with its recorded modification time.
    for (const FileRecord& r : two_files()) {
        const std::string path = target + "\\" + r.name.c_str();
        // The expected string is built with an explicit length, so the zero byte in tool.dat does
        // not cut the comparison short.
        EXPECT_TRUE(same_bytes(path, std::string(r.data.c_str(), r.data.length()))) << path;
        DateTimeRecord time;
        // The recorded date is compared with the file's time in local time, down to the second.
        ASSERT_TRUE(local_write_time(path, time)) << path;
        EXPECT_TRUE(time == r.date) << path << ": " << time.year << "-" << time.month << "-"
                                    << time.day << " " << time.hour << ":" << time.minute << ":"
                                    << time.second;
    }
    EXPECT_FALSE(path_exists(install_root(product)));  // the archive's own default was not used
}

// The two languages, the licence and kFlagAskPath would each bring up a box in an interactive run,
// so an empty list of dialogues shows that /a skips all three. The second case also checks that /d
// replaces the default directory; its path holds a space and is therefore quoted.
TEST(InstallerFlow, AutomaticModeShowsNoBox) {
    struct Case {
        std::string product;
        std::string arguments;
        std::string target;
    } cases[] = {
        {"CrwAuto", "/a", install_root("CrwAuto")},
        {"CrwAutoDir", "/a /d:\"C:\\crw-e2e\\Other Dir\"", "C:\\crw-e2e\\Other Dir"},
    };
    for (const Case& c : cases) {
        remove_tree(c.target);
        ArchiveRecipe recipe = product_recipe(c.product, two_files(), kFlagAskPath);
        recipe.settings = installer_settings(c.product, {"English", "Deutsch"});
        recipe.settings.flags |= kFlagAskPath;
        recipe.settings.licence = "Licence";
        const std::string exe = exe_for(c.product);
        ASSERT_TRUE(write_installer(exe, recipe));
        // The script is empty because no box is expected to need an answer.
        Seen seen = run_installer(exe, c.arguments, {});
        ASSERT_TRUE(seen.exited) << c.arguments;
        EXPECT_TRUE(seen.dialogs.empty()) << c.arguments << "\n" << captions(seen);
        EXPECT_EQ(seen.exit_code, 1u);
        for (const FileRecord& r : two_files())
            EXPECT_TRUE(same_bytes(c.target + "\\" + r.name.c_str(),
                                   std::string(r.data.c_str(), r.data.length())))
                << c.target << "\\" << r.name.c_str();
    }
}

// ---- Dialogue-flow cases, each with its exact box text

TEST(InstallerFlow, RefusalsAndChecks) {
    // Yesterday's date is worked out through FILETIME, since the fields of a SYSTEMTIME cannot
    // simply be lowered by one: the day before 1 March depends on the year. Neither conversion
    // applies a time zone, so the result stays a local date.
    SYSTEMTIME now;
    GetLocalTime(&now);
    FILETIME ft;
    SystemTimeToFileTime(&now, &ft);
    ULARGE_INTEGER day{};
    day.LowPart = ft.dwLowDateTime;
    day.HighPart = ft.dwHighDateTime;
    // FILETIME counts in units of 100 ns, so one day is 24 * 3600 * 10,000,000 = 864,000,000,000
    // of them.
    day.QuadPart -= 864000000000ULL;
    FILETIME yft{day.LowPart, day.HighPart};
    SYSTEMTIME yesterday;
    FileTimeToSystemTime(&yft, &yesterday);
    const char* months[] = {"January", "February", "March", "April", "May", "June", "July",
                            "August", "September", "October", "November", "December"};
    // Days 4 to 20 take "th" before the last digit is looked at, so 11 gives "11th" and not
    // "11st". Outside that range the last digit decides: 1 gives "1st", 22 gives "22nd", 23 gives
    // "23rd" and 30 gives "30th".
    auto ordinal = [](int d) {
        const char* suffix = (d >= 4 && d <= 20) ? "th" : d % 10 == 1 ? "st" : d % 10 == 2 ? "nd" : d % 10 == 3 ? "rd" : "th";
        return std::to_string(d) + suffix;
    };
    // SYSTEMTIME counts months from 1 and the array from 0, hence the minus one. The result has
    // the form "March 1st, 2024", as the expiry message shows it.
    const std::string yesterday_text = std::string(months[yesterday.wMonth - 1]) + " " +
                                       ordinal(yesterday.wDay) + ", " + std::to_string(yesterday.wYear);

    // One run of the installer: setup adjusts the recipe and may be null, and script answers the
    // boxes in turn.
    struct Case {
        std::string product;
        std::function<void(ArchiveRecipe&)> setup;
        std::vector<Step> script;
        std::string caption;   // of the last box seen ("" for none expected)
        std::string text;      // its text
        bool installed;        // the files are in place afterwards
    };
    const std::string exists_prefix = "C:\\crw-e2e\\";
    std::vector<Case> cases = {
        {"CrwExpired", [&](ArchiveRecipe& r) {
             // An archive that expired yesterday stops before the greeting, so the script has just
             // the OK of the fatal box.
             r.settings.expiration_day = static_cast<int8_t>(yesterday.wDay);
             r.settings.expiration_month = static_cast<int8_t>(yesterday.wMonth);
             r.settings.expiration_year = static_cast<int16_t>(yesterday.wYear);
         }, {press("OK")}, "FATAL ERROR",
         replaced(replaced(english(text::kArchiveExpired), "<product>", "CrwExpired"), "%s", yesterday_text), false},
        {"CrwExpiresToday", [&](ArchiveRecipe& r) {
             // The expiration day itself is still valid: with today's date the greeting appears
             // and the installation goes through.
             r.settings.expiration_day = static_cast<int8_t>(now.wDay);
             r.settings.expiration_month = static_cast<int8_t>(now.wMonth);
             r.settings.expiration_year = static_cast<int16_t>(now.wYear);
         }, {press("Yes"), press("OK")}, english(text::kInstallationSuccessfulTitle),
         english(text::kInstallationSuccessful), true},
        {"CrwNoMaster", [](ArchiveRecipe& r) {
             // With kFlagMustExist set and no such master product installed, the refusal comes
             // before the greeting, so one OK ends the run.
             r.settings.flags |= kFlagMustExist;
             r.settings.master_product = "CrwMissingMaster";
         }, {press("OK")}, english(text::kErrorTitle),
         replaced(english(text::kRequiredProductNotInstalled), "%s", "CrwMissingMaster"), false},
        {"CrwCancelGreeting", nullptr, {press("No")}, kGreetingCaption, greeting("CrwCancelGreeting"), false},
        {"CrwCancelLicence", [](ArchiveRecipe& r) { r.settings.licence = "Terms"; },
         {press("Yes"), press("No, I do not accept the terms")}, english(text::kEULATitle),
         english(text::kEULAInstructions), false},
        {"CrwCancelReadme", [](ArchiveRecipe& r) { r.settings.readme = "Notes"; },
         {press("Yes"), press("Abort")}, english(text::kReadmeTitle),
         english(text::kReadmeInstructions), false},
        {"CrwAbortDirectory", [](ArchiveRecipe& r) { r.settings.flags |= kFlagAskPath; },
         {press("Yes"), press("Abort")}, english(text::kChooseDirectoryTitle),
         replaced(english(text::kChooseInstallationDirectory), "<product>", "CrwAbortDirectory"), false},
        {"CrwDirChecks", [](ArchiveRecipe& r) { r.settings.flags |= kFlagAskPath; },
         {press("Yes"),
          type_directory("C:\\bad*name"), press("OK"),
          type_directory("Q:\\nowhere"), press("OK"),
          type_directory("C:\\"), press("OK"),
          type_directory("C:\\Program Files"), press("OK"),
          type_directory("C:\\crw-e2e\\CrwDirChecks"), press("No"),   // does not exist: No goes back
          type_directory("C:\\windows"), press("No"),                 // exists: No goes back
          press("Abort")},
         english(text::kChooseDirectoryTitle), "", false},
    };
    for (Case& c : cases) {
        // Clears what an earlier run may have left; otherwise the checks on the directory at the
        // end of the loop could see old files.
        remove_tree(install_root(c.product));
        ArchiveRecipe recipe = product_recipe(c.product, two_files());
        if (c.setup) c.setup(recipe);
        const std::string exe = exe_for(c.product);
        ASSERT_TRUE(write_installer(exe, recipe)) << c.product;
        Seen seen = run_installer(exe, "", c.script);
        ASSERT_TRUE(seen.exited) << c.product;
        EXPECT_FALSE(seen.script_ran_out) << c.product << "\n" << captions(seen);
        EXPECT_EQ(seen.exit_code, 1u) << c.product;
        // Guards the calls to back() below, which need at least one dialogue.
        ASSERT_FALSE(seen.dialogs.empty()) << c.product;
        // This case meets many boxes in one run, so the whole sequence is compared and not just
        // the last box.
        if (c.product == "CrwDirChecks") {
            // Each refusal of the directory loop with its own text.
            std::vector<std::string> texts;
            // The directory prompt returns after each refusal and is left out here. The yes/no
            // questions share its caption, so a box with that caption is kept only if it has
            // exactly two buttons; boxes with another caption are kept as they are.
            for (const Dialog& d : seen.dialogs)
                if (d.caption != english(text::kChooseDirectoryTitle) || d.buttons.size() == 2)
                    texts.push_back(d.joined_text());
            // The greeting comes first, then one text for each of the six directories typed, in
            // the same order as in the script.
            const std::vector<std::string> expected = {
                greeting(c.product),
                english(text::kIllegalInstallationDirectory) + "\r\nC:\\bad*name",
                replaced(english(text::kInvalidDrive), "%c", "Q"),
                english(text::kRootDirectoryError1),
                replaced(english(text::kRootDirectoryError2), "%s", "C:\\Program Files"),
                replaced(english(text::kDirectoryDoesNotExist), "%s", "C:\\crw-e2e\\CrwDirChecks"),
                replaced(english(text::kDirectoryAlreadyExists), "%s", "C:\\windows"),
            };
            EXPECT_EQ(texts, expected) << captions(seen);
        } else {
            EXPECT_EQ(seen.dialogs.back().caption, c.caption) << c.product;
            EXPECT_EQ(seen.dialogs.back().joined_text(), c.text) << c.product;
        }
        EXPECT_EQ(path_exists(install_root(c.product) + "\\readme.txt"), c.installed) << c.product;
        if (!c.installed) {
            // A refused or cancelled run must not leave even an empty installation directory
            // behind.
            EXPECT_FALSE(path_exists(install_root(c.product))) << c.product << ": directory created";
        }
    }
}

// Plays out three situations that depend on uninstall keys already in the registry: an add-on that
// installs into its master's directory, a previous copy found in four version cases, and an
// archive that insists on the old copy being uninstalled first.
TEST(InstallerFlow, MasterProductAndPreviousInstallations) {
    // The master's location stands for "<master>".
    const std::string master_dir = "C:\\crw-e2e\\CrwMasterHome";
    // CreateDirectoryA makes one level at a time, so the parent comes first. Its result is ignored
    // because the directory may already exist.
    CreateDirectoryA("C:\\crw-e2e", nullptr);
    CreateDirectoryA(master_dir.c_str(), nullptr);
    // This key makes the master count as installed, and its InstallLocation is where the add-on's
    // files are expected to land.
    write_uninstall_key("CrwMaster", {{"UninstallString", "x"}, {"InstallLocation", master_dir}});
    {
        ArchiveRecipe recipe = product_recipe("CrwAddOn", two_files(), kFlagMustExist);
        recipe.settings.master_product = "CrwMaster";
        recipe.settings.install_dir = "<master>";
        const std::string exe = exe_for("CrwAddOn");
        ASSERT_TRUE(write_installer(exe, recipe));
        Seen seen = run_installer(exe, "/a", {});
        EXPECT_TRUE(seen.dialogs.empty()) << captions(seen);
        EXPECT_TRUE(path_exists(master_dir + "\\readme.txt"));
    }

    // Covers the outcomes of comparing the installed version with the archive's: 1.0 counts as the
    // same, 0.9 as older and 1.10 as newer. With no recorded version the message speaks just of a
    // previous copy. first_line is the string that opens the question.
    struct Case {
        std::string product;
        std::string previous_version;  // "" for no DisplayVersion
        int first_line;
    } cases[] = {
        {"CrwPrevSame", "1.0", text::kSameVersionInstalled},
        {"CrwPrevOlder", "0.9", text::kOlderVersionInstalled},
        {"CrwPrevNewer", "1.10", text::kNewerVersionInstalled},
        {"CrwPrevNone", "", text::kPreviousCopyInstalled},
    };
    for (const Case& c : cases) {
        // Differs from the product's default directory, so the path shown in the question must
        // have come from the registry.
        const std::string where = "C:\\crw-e2e\\" + c.product + " Old";
        CreateDirectoryA(where.c_str(), nullptr);
        std::vector<std::pair<std::string, std::string>> values = {{"InstallLocation", where}};
        // An empty version means that DisplayVersion is not written at all, which is a different
        // case from an empty value.
        if (!c.previous_version.empty()) values.push_back({"DisplayVersion", c.previous_version});
        write_uninstall_key(c.product, values);
        ArchiveRecipe recipe = product_recipe(c.product, two_files(), kFlagAskPath);
        const std::string exe = exe_for(c.product);
        ASSERT_TRUE(write_installer(exe, recipe));
        // Yes to the greeting, No to overwriting: nothing is written.
        Seen seen = run_installer(exe, "", {press("Yes"), press("No")});
        ASSERT_EQ(seen.dialogs.size(), 2u) << c.product << captions(seen);
        EXPECT_EQ(seen.dialogs[1].caption, english(text::kPreviousInstallationFound));
        // The question is put together from three parts: the line for the version case, the old
        // location, and after a blank line the question about overwriting.
        EXPECT_EQ(seen.dialogs[1].joined_text(),
                  replaced(english(c.first_line), "<product>", c.product) + "\r\n" + where +
                      "\r\n\r\n" + english(text::kOverwritePreviousInstallationQuestion))
            << c.product;
        EXPECT_FALSE(path_exists(where + "\\readme.txt")) << c.product;
    }

    // MustUninstall: the message shows even in automatic mode.
    const std::string where = "C:\\crw-e2e\\CrwMustUninstall Old";
    CreateDirectoryA(where.c_str(), nullptr);
    write_uninstall_key("CrwMustUninstall", {{"InstallLocation", where}, {"DisplayVersion", "1.0"}});
    ArchiveRecipe recipe = product_recipe("CrwMustUninstall", two_files(), kFlagMustUninstall);
    const std::string exe = exe_for("CrwMustUninstall");
    ASSERT_TRUE(write_installer(exe, recipe));
    // Unlike the other /a runs this one needs a step, because somebody has to press OK.
    Seen seen = run_installer(exe, "/a", {press("OK")});
    ASSERT_EQ(seen.dialogs.size(), 1u) << captions(seen);
    EXPECT_EQ(seen.dialogs[0].joined_text(), english(text::kUninstallPreviousInstallation));
    EXPECT_FALSE(path_exists(where + "\\readme.txt"));
}

// ---- The installer window's bitmap

TEST(InstallerFlow, BackgroundBitmapCoversTheScreen) {
    // A 2x2, 24-bit bitmap: bottom row blue, top row green (rows bottom-up).
    String bitmap;
    // Builds a 40-byte BITMAPINFOHEADER with no file header before it: its own size, width and
    // height take 12 bytes, planes and bit count 4, and the six zero fields 24. Zero in the
    // compression field means plain RGB.
    for (uint32_t v : {40u, 2u, 2u}) put_u32(bitmap, v);
    put_u16(bitmap, 1);
    put_u16(bitmap, 24);
    for (int i = 0; i < 6; ++i) put_u32(bitmap, 0);
    // Pixels are stored blue, green, red, so FF 00 00 is blue. Two pixels take 6 bytes, and each
    // row is padded to 8 because rows must fill a multiple of four.
    const char rows[] = {'\xFF', 0, 0, '\xFF', 0, 0, 0, 0,   // blue, blue, padding
                         0, '\xFF', 0, 0, '\xFF', 0, 0, 0};  // green, green, padding
    // The size is passed because the pixel data contains zero bytes.
    bitmap.append(rows, sizeof rows);
    ArchiveRecipe recipe = product_recipe("CrwBitmap", two_files());
    recipe.settings.bitmap = bitmap;
    const std::string exe = exe_for("CrwBitmap");
    ASSERT_TRUE(write_installer(exe, recipe));
    COLORREF top = 0, bottom = 0;
    // Samples the screen while the greeting is up; the No then ends the run without installing.
    Seen seen = run_installer(exe, "", {{"No", [&](const Dialog&) {
                                             // Gives the window behind the greeting time to paint.
                                             Sleep(500);
                                             HDC screen = GetDC(nullptr);
                                             const int h = GetSystemMetrics(SM_CYSCREEN);
                                             top = GetPixel(screen, 600, h / 4);
                                             bottom = GetPixel(screen, 600, h - 3);
                                             ReleaseDC(nullptr, screen);
                                         }}});
    ASSERT_TRUE(seen.exited) << captions(seen);
    // Only the greeting may appear: the answer No ends the run there.
    ASSERT_EQ(seen.dialogs.size(), 1u) << captions(seen);
    EXPECT_EQ(top, RGB(0, 255, 0));
    EXPECT_EQ(bottom, RGB(0, 0, 255));
}
