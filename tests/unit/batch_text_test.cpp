/*
 * Pins down the text of a batch file, with its SET lines for the installation followed by the
 * given commands, and the lines that start such files. batch_body shows the parts working
 * together: environment lines, CRLF conversion and PAUSE filter; other tests take the helpers one
 * at a time. Several tests start from sample_environment and change single fields, so that
 * function and kSampleLines have to change together. The environment lines end in a bare LF when
 * asked for directly and in CRLF inside a body, so expected texts differ between tests.
 */
#include <gtest/gtest.h>

#include "stub/batch_text.h"

using namespace crw;
using namespace crw::stub;

namespace {

// The installer sits on D: and the installation on C:, so a mix-up of the two drives would show in
// the expected lines.
BatchEnvironment sample_environment() {
    BatchEnvironment e;
    e.install_dir = "C:\\Program Files\\Demo";
    e.shared_dir = "C:\\Program Files\\Common Files\\Keldane";
    e.installer_path = "D:\\Downloads\\setup.exe";
    e.folder(BatchFolder::System) = "C:\\windows\\system32";
    e.folder(BatchFolder::Device) = "C:\\windows\\INF";
    e.folder(BatchFolder::Media) = "C:\\windows\\Media";
    e.folder(BatchFolder::Favorites) = "C:\\users\\me\\Favorites";
    e.folder(BatchFolder::Fonts) = "C:\\windows\\Fonts";
    e.folder(BatchFolder::Desktop) = "C:\\users\\me\\Desktop";
    e.folder(BatchFolder::Documents) = "C:\\users\\me\\Documents";
    e.folder(BatchFolder::ProgramFiles) = "C:\\Program Files";
    e.folder(BatchFolder::StartMenu) = "C:\\users\\me\\Start Menu";
    e.folder(BatchFolder::Programs) = "C:\\users\\me\\Start Menu\\Programs";
    e.folder(BatchFolder::Startup) = "C:\\users\\me\\Start Menu\\Programs\\StartUp";
    // Lower case on purpose of the comparison: the expected line is BootDrive=C:, so the letter
    // must be raised and the colon added.
    e.boot_drive = 'c';
    return e;
}

// Nineteen lines from fifteen fields, because paths are also split: D:\Downloads\setup.exe gives
// InstallerDir D:\Downloads, InstallerFilename setup.exe and InstallerDrive D:, and the
// installation folder gives InstallDrive C:.
const char kSampleLines[] =
    "SET \"InstallDir=C:\\Program Files\\Demo\"\r\n"
    "SET \"InstallDrive=C:\"\r\n"
    "SET \"SharedDir=C:\\Program Files\\Common Files\\Keldane\"\r\n"
    "SET \"InstallerFilepath=D:\\Downloads\\setup.exe\"\r\n"
    "SET \"InstallerDir=D:\\Downloads\"\r\n"
    "SET \"InstallerFilename=setup.exe\"\r\n"
    "SET \"InstallerDrive=D:\"\r\n"
    "SET \"SystemDir=C:\\windows\\system32\"\r\n"
    "SET \"DeviceDir=C:\\windows\\INF\"\r\n"
    "SET \"MediaDir=C:\\windows\\Media\"\r\n"
    "SET \"FavoritesDir=C:\\users\\me\\Favorites\"\r\n"
    "SET \"FontDir=C:\\windows\\Fonts\"\r\n"
    "SET \"DesktopDir=C:\\users\\me\\Desktop\"\r\n"
    "SET \"DocumentDir=C:\\users\\me\\Documents\"\r\n"
    "SET \"ProgramsDir=C:\\Program Files\"\r\n"
    "SET \"StartMenuDir=C:\\users\\me\\Start Menu\"\r\n"
    "SET \"SMProgramsDir=C:\\users\\me\\Start Menu\\Programs\"\r\n"
    "SET \"StartupDir=C:\\users\\me\\Start Menu\\Programs\\StartUp\"\r\n"
    "SET \"BootDrive=C:\"\r\n";

}  // namespace

TEST(BatchText, BodyHoldsTheNineteenLinesInOrderThenTheText) {
    String body;
    ASSERT_TRUE(batch_body(sample_environment(), "copy a b\nPAUSE\n", false, body));
    EXPECT_STREQ(body.c_str(), (String("@echo off\r\n") + kSampleLines + "copy a b\r\nPAUSE\r\n").c_str());
}

TEST(BatchText, NoEnvironmentWithoutAWorkingDirectory) {
    BatchEnvironment e = sample_environment();
    // An empty installation folder switches off the whole SET block, although the other fields are
    // still filled.
    e.install_dir.clear();
    String body;
    ASSERT_TRUE(batch_body(e, "dir", false, body));
    // The text had no final line end, and none is added when PAUSE lines are kept.
    EXPECT_STREQ(body.c_str(), "@echo off\r\ndir");
}

TEST(BatchText, PostUninstallBatchSeesTheDriveRootAndAnEmptySharedDir) {
    BatchEnvironment e = sample_environment();
    e.install_dir = "C:\\";
    e.shared_dir.clear();
    String lines;
    ASSERT_TRUE(batch_environment_lines(e, lines));
    // The backslash of the root stays in front of the closing quote. Position 0 also proves that
    // this is the first line.
    EXPECT_EQ(lines.find("SET \"InstallDir=C:\\\"\n"), 0);
    // An empty value still gets its line, which in cmd clears a variable inherited from the parent
    // process.
    EXPECT_NE(lines.find("SET \"SharedDir=\"\n"), String::kNotFound);
}

// A pause line is the word alone in any letter case, with blanks around it and at most one @ in
// front. A trailing CR counts as blank, so lines split at LF can be passed as they are.
TEST(BatchText, PauseLines) {
    struct Case {
        const char* line;
        bool pause;
    } cases[] = {
        {"pause", true},        {"PAUSE", true},          {"@ PAUSE", true},
        {"  pause  ", true},    {"@pause\r", true},       {"\t@\tPause\t", true},
        {"pause now", false},   {"echo pause", false},    {"@@pause", false},
        {"", false},            {"pau se", false},        {"rem pause", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_pause_line(c.line), c.pause) << '"' << c.line << '"';
}

TEST(BatchText, PauseLinesAreDroppedOnlyWhenAsked) {
    BatchEnvironment e;  // no working directory: the body is the text alone
    const String text = "echo one\n@ PAUSE\n  pause  \npause now\r\necho two";
    String body;
    ASSERT_TRUE(batch_body(e, text, true, body));
    // Filtering works line by line and ends each kept line, so "echo two" gains a CRLF that it
    // lacked in the input.
    EXPECT_STREQ(body.c_str(), "@echo off\r\necho one\r\npause now\r\necho two\r\n");
    // The same String is passed again; the expected text holds "@echo off" once, so a call must
    // replace the old content and not append.
    ASSERT_TRUE(batch_body(e, text, false, body));
    EXPECT_STREQ(body.c_str(), "@echo off\r\necho one\r\n@ PAUSE\r\n  pause  \r\npause now\r\necho two");
}

TEST(BatchText, ALonePauseInAutomaticModeLeavesOnlyTheEnvironment) {
    String body;
    ASSERT_TRUE(batch_body(sample_environment(), "pause", true, body));
    EXPECT_STREQ(body.c_str(), (String("@echo off\r\n") + kSampleLines).c_str());
}

// A CR is dropped wherever it stands and each LF becomes CRLF. Thus "a\r\r\nb\rc" turns into
// "a\r\nbc", and text that already has CRLF is unchanged.
TEST(BatchText, LineEnds) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\r\nb", "a\r\nb"},
        {"a\r\r\nb\rc", "a\r\nbc"},
        {"\n\n", "\r\n\r\n"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(with_crlf_line_ends(c.text).c_str(), c.expected) << c.text;
}

TEST(BatchText, BlankTexts) {
    EXPECT_TRUE(batch_text_is_blank(""));
    EXPECT_TRUE(batch_text_is_blank(" \t\r\n "));
    EXPECT_FALSE(batch_text_is_blank(" x "));
}

TEST(BatchText, LauncherAndCommandLines) {
    const String cmd = "C:\\windows\\system32\\cmd.exe";
    struct Case {
        const char* folder;
        bool plain;
    } cases[] = {
        {"C:\\Program Files\\Demo", true}, {"C:\\Demo v1.2 ~x", true},
        {"C:\\100%x%", false},              {"C:\\A & B", false},       {"C:\\A (x86)", false},
        {"C:\\a^b", false},                 {"C:\\a!b!", false},       {"C:\\me@home", false},
    };
    for (const Case& c : cases) {
        // The two file names are harmless to the interpreter, so the folder alone decides whether
        // the path is plain.
        const String body = String(c.folder) + "\\ORITBF2.BAT";
        const String launcher = String(c.folder) + "\\ORITBF1.BAT";
        EXPECT_EQ(batch_path_is_plain(body), c.plain) << c.folder;
        if (c.plain) {
            EXPECT_STREQ(batch_launcher_line(cmd, body).c_str(), (String("@") + cmd + " /e:4096 /c \"" + body + "\"").c_str());
            // For a plain path the launcher is started by its own quoted name and cmd does not
            // appear.
            EXPECT_STREQ(batch_command_line(cmd, launcher).c_str(), (String("\"") + launcher + "\"").c_str());
        } else {
            // Nothing of the folder reaches the interpreter: the files are
            // named relative to the working directory.
            EXPECT_STREQ(batch_launcher_line(cmd, body).c_str(), (String("@") + cmd + " /e:4096 /c ORITBF2.BAT").c_str());
            EXPECT_STREQ(batch_command_line(cmd, launcher).c_str(), (String("\"") + cmd + "\" /c ORITBF1.BAT").c_str());
        }
    }
}

TEST(BatchText, HostilePathsStayValues) {
    // Each folder holds characters that would run or redirect a command on a
    // plain SET line; quoted with '%' doubled they stay part of the value.
    BatchEnvironment e = sample_environment();
    // Inside the quotes cmd takes &, |, <, > and ^ literally, but still expands %, which is why
    // that one is doubled.
    e.install_dir = "C:\\A & calc";
    e.shared_dir = "C:\\50% | more > x ^ <y";
    e.installer_path = "C:\\~a&b\\set%PATH%up.exe";
    String lines;
    ASSERT_TRUE(batch_environment_lines(e, lines));
    EXPECT_EQ(lines.find("SET \"InstallDir=C:\\A & calc\"\n"), 0);
    EXPECT_NE(lines.find("SET \"SharedDir=C:\\50%% | more > x ^ <y\"\n"), String::kNotFound);
    EXPECT_NE(lines.find("SET \"InstallerFilename=set%%PATH%%up.exe\"\n"), String::kNotFound);
    EXPECT_NE(lines.find("SET \"InstallerDir=C:\\~a&b\"\n"), String::kNotFound);
}

// A quote would close the quoted value early and a line break would start a new command, "format
// c:" in the second case. Neither can be escaped on a SET line, so the whole body is refused.
TEST(BatchText, ValuesThatCannotBeWrittenRefuseTheBody) {
    const char* values[] = {"C:\\a\"b", "C:\\a\r\nformat c:", "C:\\a\nb"};
    for (const char* value : values) {
        BatchEnvironment e = sample_environment();
        e.shared_dir = value;
        // A marker text: a refused call must leave the caller's string as it was.
        String body = "untouched";
        EXPECT_FALSE(batch_body(e, "echo hi", false, body)) << value;
        EXPECT_STREQ(body.c_str(), "untouched");
    }
}
