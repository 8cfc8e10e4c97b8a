// The portable text parts of system integration: AUTOEXEC.BAT's PATH line,
// the SharedFiles text, shortcut names, the uninstall key's computed values,
// the special-folder text rules and the installation log.
#include <gtest/gtest.h>

#include "stub/autoexec_text.h"
#include "stub/command_line.h"
#include "stub/install_log_text.h"
#include "stub/registration_text.h"
#include "stub/shared_files_text.h"
#include "stub/shortcut_text.h"
#include "stub/special_folder_text.h"

using namespace crw;
using namespace crw::stub;

// path_line_addition returns only what has to be appended and leaves the text alone. Once the line
// is there it returns an empty string, so a repeated installation does not lengthen PATH again.
TEST(AutoexecText, AddingTwiceLeavesOneLine) {
    const String line = path_line("C:\\PROGRA~1\\DEMO");
    EXPECT_STREQ(line.c_str(), "PATH=%PATH%;C:\\PROGRA~1\\DEMO\r\n");
    String text = "@echo off\r\n";
    text += path_line_addition(text, line);
    EXPECT_STREQ(text.c_str(), "@echo off\r\nPATH=%PATH%;C:\\PROGRA~1\\DEMO\r\n");
    EXPECT_STREQ(path_line_addition(text, line).c_str(), "");
}

// Only a final line feed counts as a finished line. The empty text has none, so it gets the
// leading break as well.
TEST(AutoexecText, AdditionStartsANewLineWhenNeeded) {
    const String line = path_line("C:\\D");
    struct Case {
        const char* text;
        const char* addition;
    } cases[] = {
        {"", "\r\nPATH=%PATH%;C:\\D\r\n"},
        {"echo x", "\r\nPATH=%PATH%;C:\\D\r\n"},
        {"echo x\r\n", "PATH=%PATH%;C:\\D\r\n"},
        {"echo x\n", "PATH=%PATH%;C:\\D\r\n"},
        // The exact line is needed: another case is not the same line.
        {"path=%path%;c:\\d\r\n", "PATH=%PATH%;C:\\D\r\n"},
    };
    for (const Case& c : cases) EXPECT_STREQ(path_line_addition(c.text, line).c_str(), c.addition) << c.text;
}

// Removal ignores letter case, unlike the addition above, so a line whose case was changed by hand
// is still found. One call takes out one line: of two equal lines one stays.
TEST(AutoexecText, Removal) {
    const String line = path_line("C:\\D");
    struct Case {
        const char* text;
        bool removed;
        const char* after;
    } cases[] = {
        {"a\r\nPATH=%PATH%;C:\\D\r\nb\r\n", true, "a\r\nb\r\n"},
        {"a\r\npath=%path%;c:\\d\r\n", true, "a\r\n"},
        {"a\r\nPATH=%PATH%;C:\\D", true, "a\r\n"},  // last line without its break
        {"PATH=%PATH%;C:\\D\r\nPATH=%PATH%;C:\\D\r\n", true, "PATH=%PATH%;C:\\D\r\n"},
        {"a\r\nPATH=%PATH%;C:\\E\r\n", false, "a\r\nPATH=%PATH%;C:\\E\r\n"},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        String text = c.text;
        // The text is edited in place, and without a match it must come back unchanged.
        EXPECT_EQ(remove_path_line(text, line), c.removed) << c.text;
        EXPECT_STREQ(text.c_str(), c.after) << c.text;
    }
}

// The directory ends up in a batch file line, where & and | start another command, < and >
// redirect, % expands variables and a line break begins a new line. Blanks, parentheses and ~ are
// accepted because ordinary and short paths contain them.
TEST(AutoexecText, DirectoriesThatCouldRunACommandAreRefused) {
    struct Case {
        const char* dir;
        bool safe;
    } cases[] = {
        {"C:\\PROGRA~1\\DEMO", true}, {"C:\\Program Files\\Demo (x86)", true}, {"", false},
        {"C:\\A&CALC", false},        {"C:\\A|B", false},  {"C:\\A>B", false},  {"C:\\A<B", false},
        {"C:\\A^B", false},           {"C:\\100%", false}, {"C:\\A\"B", false}, {"C:\\A\r\nB", false},
    };
    for (const Case& c : cases) EXPECT_EQ(path_dir_is_safe(c.dir), c.safe) << c.dir;
}

// Each call cuts the first name off rest, so the caller loops until it returns false. The blank at
// the end of "b.dll " belongs to the name and must survive, as shared_file_path gives it a
// meaning.
TEST(SharedFilesText, TakingNamesFromTheFront) {
    String rest = "\"a.dll\";\"b.dll \";\"C:\\x\\c.dll\"";
    String name;
    const char* expected[] = {"a.dll", "b.dll ", "C:\\x\\c.dll"};
    for (const char* e : expected) {
        ASSERT_TRUE(take_shared_name(rest, name));
        EXPECT_STREQ(name.c_str(), e);
    }
    EXPECT_FALSE(take_shared_name(rest, name));
    // The last call also clears name, which still held the third path.
    EXPECT_TRUE(name.empty());
}

// An empty name ends the list even if more follow: in "a";"";"b" only a is read. A missing closing
// quote does not lose the name, and the semicolon between two quoted names may be absent.
TEST(SharedFilesText, ListEndsAtAnEmptyNameOrMissingQuote) {
    struct Case {
        const char* text;
        int names;
    } cases[] = {
        {"", 0}, {"\"\"", 0}, {"\"a\";\"\";\"b\"", 1}, {"no quotes", 0}, {"\"a\";\"unterminated", 2},
        {"\"a\"\"b\"", 2}, {";;;", 0},
    };
    for (const Case& c : cases) {
        String rest = c.text;
        String name;
        // The limit of 10 ends the loop if a call ever returns true without consuming text.
        int names = 0;
        while (take_shared_name(rest, name) && names < 10) ++names;
        EXPECT_EQ(names, c.names) << c.text;
    }
}

// A colon is enough to mark a name as a full path, as "x:y.dll" shows; other names are put below
// dir.
TEST(SharedFilesText, PathsOfNames) {
    const String dir = "C:\\Common\\Keldane";
    struct Case {
        const char* name;
        const char* path;
    } cases[] = {
        {"a.dll", "C:\\Common\\Keldane\\a.dll"},
        {"a.dll ", "C:\\Common\\Keldane\\a.dll"},  // Leave: counted without the blank
        {"C:\\Windows\\b.dll", "C:\\Windows\\b.dll"},
        {"x:y.dll", "x:y.dll"},
    };
    for (const Case& c : cases) EXPECT_STREQ(shared_file_path(c.name, dir).c_str(), c.path) << c.name;
}

// A plain file name is stored short, but one with a subfolder gets dir in front. The trailing
// blank is kept in both forms, since it is part of the record and is dropped only when the path is
// built.
TEST(SharedFilesText, RecordNamesInSubfoldersAreStoredAsFullPaths) {
    const String dir = "C:\\Common\\Keldane";
    EXPECT_STREQ(shared_name_to_store("a.dll", dir).c_str(), "a.dll");
    EXPECT_STREQ(shared_name_to_store("a.dll ", dir).c_str(), "a.dll ");
    EXPECT_STREQ(shared_name_to_store("sub\\a.dll", dir).c_str(), "C:\\Common\\Keldane\\sub\\a.dll");
    EXPECT_STREQ(shared_name_to_store("sub\\a.dll ", dir).c_str(), "C:\\Common\\Keldane\\sub\\a.dll ");
    // Read back, the stored name names the same path that was counted.
    for (const char* record : {"a.dll", "sub\\a.dll ", "b.dll "})
        EXPECT_STREQ(shared_file_path(shared_name_to_store(record, dir), dir).c_str(),
                     shared_file_path(String(dir) + "\\" + record, dir).c_str());
}

// The quote delimits names in the list, so a name containing one could not be read back, and
// control characters are refused too. & and % are accepted here, unlike in a PATH directory.
TEST(SharedFilesText, RoundTripAndRefusals) {
    String text;
    for (const char* name : {"a.dll", "b.dll ", "c & d%.dll"}) {
        ASSERT_TRUE(shared_name_is_storable(name));
        append_shared_name(text, name);
    }
    EXPECT_STREQ(text.c_str(), "\"a.dll\";\"b.dll \";\"c & d%.dll\"");
    String name;
    String rest = text;
    for (const char* expected : {"a.dll", "b.dll ", "c & d%.dll"}) {
        ASSERT_TRUE(take_shared_name(rest, name));
        EXPECT_STREQ(name.c_str(), expected);
    }
    for (const char* bad : {"", "a\"b.dll", "a\r\nb.dll", "a\tb"}) EXPECT_FALSE(shared_name_is_storable(bad)) << bad;
}

// The extension is added to the whole name, not put in place of another one: Demo.exe becomes
// Demo.exe.LNK.
TEST(ShortcutText, LinkExtension) {
    struct Case {
        const char* path;
        const char* link;
    } cases[] = {
        {"C:\\Desk\\Demo", "C:\\Desk\\Demo.LNK"},
        {"C:\\Desk\\Demo.lnk", "C:\\Desk\\Demo.lnk"},
        {"C:\\Desk\\My.LnK files\\Demo", "C:\\Desk\\My.LnK files\\Demo"},  // anywhere counts
        {"C:\\Desk\\Demo.exe", "C:\\Desk\\Demo.exe.LNK"},
    };
    for (const Case& c : cases) EXPECT_STREQ(link_file_path(c.path).c_str(), c.link) << c.path;
}

// The name is checked part by part between backslashes, and each part must be more than dots and
// blanks. Windows drops dots and blanks at the end of a name, so ".. " could otherwise act as
// "..". A leading, doubled or final backslash leaves an empty part and is refused for that reason.
// Dots within a part, as in "Demo v1.2", are fine.
TEST(ShortcutText, NamesMustStayInTheirFolder) {
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {
        {"Demo", true},          {"Tools\\Demo Viewer", true}, {"Demo v1.2", true},   {"~Demo & Co %x%", true},
        {"", false},             {"..\\..\\Windows\\evil", false}, {"a\\..\\b", false}, {"\\abs", false},
        {"C:\\abs", false},      {"a\\\\b", false},             {".", false},          {". .", false},
        {".. ", false},          {"a/b", false},               {"a*b", false},        {"a?b", false},
        {"a\"b", false},         {"a<b", false},               {"a>b", false},        {"a|b", false},
        {"a\r\nb", false},       {"trailing\\", false},
    };
    for (const Case& c : cases) EXPECT_EQ(relative_name_is_safe(c.name), c.safe) << c.name;
}

// The first point separates the two numbers, and without one nothing is reported. Letters and
// commas are passed over, so "1,000.5" gives 1000 and 5. A side without digits counts as 0, and a
// third part is ignored: "version 4.2.1" gives 4 and 2.
TEST(RegistrationText, VersionNumbers) {
    struct Case {
        const char* version;
        bool written;
        int32_t major;
        int32_t minor;
    } cases[] = {
        {"2.10", true, 2, 10},   {"v3.0b", true, 3, 0},   {"5", false, 0, 0},    {"", false, 0, 0},
        {"1,000.5", true, 1000, 5}, {"1.-2", true, 1, -2}, {"1.", true, 1, 0},   {".5", true, 0, 5},
        {"version 4.2.1", true, 4, 2}, {"-3.1", true, -3, 1},
    };
    for (const Case& c : cases) {
        // No row expects -99, so an output that was never written shows up as a failure.
        int32_t major = -99, minor = -99;
        EXPECT_EQ(version_numbers(c.version, major, minor), c.written) << c.version;
        if (!c.written) continue;
        EXPECT_EQ(major, c.major) << c.version;
        EXPECT_EQ(minor, c.minor) << c.version;
    }
}

// The program path is quoted because it may contain blanks. The last argument adds /a, which
// stands before /u.
TEST(RegistrationText, UninstallCommands) {
    EXPECT_STREQ(uninstall_command("C:\\Program Files\\Demo\\Uninstall.EXE", "Demo", false).c_str(),
                 "\"C:\\Program Files\\Demo\\Uninstall.EXE\" /u:\"Demo\"");
    EXPECT_STREQ(uninstall_command("C:\\Program Files\\Demo\\Uninstall.EXE", "Demo", true).c_str(),
                 "\"C:\\Program Files\\Demo\\Uninstall.EXE\" /a /u:\"Demo\"");
}

TEST(RegistrationText, HostileProductNamesComeBackWhole) {
    // The stub's own command-line reader gets back exactly the name, and no
    // switch that a quote in the name tried to add.
    const char* names[] = {"Demo", "Say \"Hi\"", "A\" /d:\"C:\\evil", "50% & more ~x", "\"", "trailing\"\""};
    // uninstall_argument and parse_command_line are two halves of one encoding, so a change to the
    // quoting in one needs the matching change in the other. The third name would set
    // directory_override if its quote ended the value early.
    for (const char* name : names) {
        const CommandLine parsed = parse_command_line(String("/a ") + uninstall_argument(name));
        EXPECT_EQ(parsed.error, CommandLineError::None) << name;
        EXPECT_TRUE(parsed.uninstall) << name;
        EXPECT_TRUE(parsed.directory_override.empty()) << name;
        EXPECT_STREQ(parsed.product_name.c_str(), name);
    }
}

// A backslash separates registry keys, so a name containing one would reach a different key.
// Quotes, % and ~ have no such effect and are accepted.
TEST(RegistrationText, ProductKeyNames) {
    for (const char* good : {"Demo", "Demo & Co 2.0", "~\"%x\""}) EXPECT_TRUE(product_key_name_is_safe(good)) << good;
    for (const char* bad : {"", "  ", "a\\b", "..\\Run", "a\r\nb"}) EXPECT_FALSE(product_key_name_is_safe(bad)) << bad;
}

// Bytes are rounded up to whole KB, so 1025 gives 2. 2 to the power of 50 bytes would be 2 to the
// power of 40 KB, more than 32 bits hold, and the result stops at the largest value instead of
// wrapping to 0.
TEST(RegistrationText, EstimatedSize) {
    EXPECT_EQ(estimated_size_kb(0), 0u);
    EXPECT_EQ(estimated_size_kb(1), 1u);
    EXPECT_EQ(estimated_size_kb(1024), 1u);
    EXPECT_EQ(estimated_size_kb(1025), 2u);
    EXPECT_EQ(estimated_size_kb(int64_t(1) << 50), 0xFFFFFFFFu);
}

// One backslash is cut off, and only from a text longer than three characters. That keeps "C:\" a
// root, but it goes by length alone: "ab\" stays whole while "abc\" loses its backslash.
TEST(SpecialFolderText, TrailingBackslashAndBootDrive) {
    struct Folder {
        const char* value;
        const char* text;
    } folders[] = {
        {"C:\\Users\\me\\Desktop\\", "C:\\Users\\me\\Desktop"}, {"C:\\", "C:\\"}, {"C:\\a\\\\", "C:\\a\\"},
        {"C:\\a", "C:\\a"}, {"", ""}, {"ab\\", "ab\\"}, {"abc\\", "abc"},
    };
    for (const Folder& f : folders) EXPECT_STREQ(folder_value_text(f.value).c_str(), f.text) << f.value;
    struct Boot {
        const char* value;
        char letter;
    } boots[] = {{"d:\\", 'D'}, {"E:", 'E'}, {"", 'C'}, {"1:\\", 'C'}, {"\\\\server", 'C'}, {"x", 'C'}};
    // Only a letter followed by a colon counts, and it is returned in upper case. Anything else
    // falls back to C.
    for (const Boot& b : boots) EXPECT_EQ(boot_drive_letter(b.value), b.letter) << b.value;
}

// Optional parts disappear together with their line breaks. In the second half the blank version
// drops its whole line and the empty notes drop the blank line after them, while the blank line
// below the heading stays.
TEST(InstallLogText, WholeLog) {
    InstallLogFacts facts;
    facts.product = "Demo";
    facts.date = "12/14/2026 7:45:00p";
    facts.reinstall = true;
    facts.location = "C:\\Demo";
    facts.version = "1.5";
    facts.notes = "C:\\x.dll is up to date.\r\n";
    facts.problems = "Install error C:\\y\r\n";
    EXPECT_STREQ(install_log_text(facts).c_str(),
                 "\r\nInstallation log for: Demo\r\nInstall date: 12/14/2026 7:45:00p\r\nInstall type: Reinstall\r\n"
                 "Install location: C:\\Demo\r\nInstaller version: 5.5\r\nProduct version: 1.5\r\n\r\n"
                 "C:\\x.dll is up to date.\r\n\r\nInstall error C:\\y\r\n");
    facts.reinstall = false;
    facts.version = "  ";
    facts.notes.clear();
    facts.problems = "Installation complete\r\n\r\n";
    EXPECT_STREQ(install_log_text(facts).c_str(),
                 "\r\nInstallation log for: Demo\r\nInstall date: 12/14/2026 7:45:00p\r\nInstall type: New\r\n"
                 "Install location: C:\\Demo\r\nInstaller version: 5.5\r\n\r\nInstallation complete\r\n\r\n");
}

// The path is put in only if the text has exactly one %s and no other placeholder. Otherwise the
// text stays as it is and the path follows on its own line, so it is never lost.
TEST(InstallLogText, PartialSuccessFormatting) {
    // The path itself contains %s and %d, which shows that inserted text is not formatted a second
    // time.
    const String path = "C:\\100%s%d\\Install.LOG";
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"See %s.", "See C:\\100%s%d\\Install.LOG."},
        {"100%% done, see %s", "100% done, see C:\\100%s%d\\Install.LOG"},
        {"No parameter", "No parameter\r\nC:\\100%s%d\\Install.LOG"},
        {"%s and %s", "%s and %s\r\nC:\\100%s%d\\Install.LOG"},
        {"%d files, %s", "%d files, %s\r\nC:\\100%s%d\\Install.LOG"},
        {"trailing %", "trailing %\r\nC:\\100%s%d\\Install.LOG"},
    };
    for (const Case& c : cases) EXPECT_STREQ(format_with_path(c.text, path).c_str(), c.result) << c.text;
}
