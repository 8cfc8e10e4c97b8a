// The uninstall key's lists (fonts, shared files), the shared-count rule,
// the directory order, the expunge decision, the self-removal script and the
// text formatting the uninstaller's boxes use.
#include <gtest/gtest.h>

#include <string>

#include "stub/expunge_guard.h"
#include "stub/safe_format.h"
#include "stub/uninstall_script.h"
#include "stub/uninstall_values.h"

using namespace crw;
using namespace crw::stub;

namespace {

// Joins the pairs as "name=file|", so one comparison covers content, order and count.
std::string pairs_of(const Array<FontPair>& pairs) {
    std::string out;
    for (const FontPair& p : pairs) out += std::string(p.name.c_str()) + "=" + p.file.c_str() + "|";
    return out;
}

}  // namespace

TEST(StubUninstallValues, FontPairs) {
    struct Case {
        const char* text;
        const char* pairs;
    } cases[] = {
        {"", ""},
        {"\"Orrery Sans\" \"ORRSANS.TTF\" ", "Orrery Sans=ORRSANS.TTF|"},
        {"\"A\" \"a.ttf\" \"B\" \"b.fon\" ", "A=a.ttf|B=b.fon|"},
        {"  \t\"A\"\t\"a.ttf\"\"B\"  \"b.fon\"", "A=a.ttf|B=b.fon|"},
        {"\"A\" \"a.ttf\" \"\" \"c.ttf\" ", "A=a.ttf|"},   // empty name ends
        {"\"A\" \"\" \"B\" \"b.ttf\" ", ""},               // empty file ends
        {"\"A\" \"a.ttf\" \"B\"", "A=a.ttf|"},             // pair without its file
        {"\"A\" \"a.ttf\" \"B\" \"b.ttf", "A=a.ttf|"},      // unclosed quote
        {"junk \"A\" \"a.ttf\"", ""},                       // unquoted part ends
    };
    // Parsing stops at the first thing that is not a complete, non-empty quoted pair and keeps the
    // pairs before it. It does not resume later: with an empty file for A, the well-formed pair B
    // after it is lost too.
    for (const Case& c : cases) EXPECT_EQ(pairs_of(parse_font_pairs(c.text)), c.pairs) << c.text;

    Array<FontPair> pairs = parse_font_pairs("\"A\" \"a.ttf\" \"B b\" \"b.fon\" ");
    // Every quoted part is followed by a blank, including the last one.
    EXPECT_STREQ(format_font_pairs(pairs).c_str(), "\"A\" \"a.ttf\" \"B b\" \"b.fon\" ");
    // Parsing what the formatter wrote must give back the same pairs, because the list is stored
    // as text.
    EXPECT_EQ(pairs_of(parse_font_pairs(format_font_pairs(pairs))), pairs_of(pairs));
    EXPECT_STREQ(format_font_pairs(Array<FontPair>()).c_str(), "");
}

TEST(StubUninstallValues, SharedFileReferences) {
    struct Case {
        const char* name;
        const char* path;
        bool permanent;
    } cases[] = {
        {"a.dll", "C:\\Common\\Acme\\a.dll", false},
        {"a.dll ", "C:\\Common\\Acme\\a.dll", true},
        {"a.dll  ", "C:\\Common\\Acme\\a.dll ", true},  // only one blank is the marker
        {"sub\\a.dll", "sub\\a.dll", false},
        {"D:a.dll", "D:a.dll", false},
        {"C:\\x\\a.dll ", "C:\\x\\a.dll", true},
    };
    for (const Case& c : cases) {
        // A bare name is joined to the given folder, while a name with a backslash or a colon is
        // taken as it stands. One blank at the end marks the file as permanent and is cut off, so
        // "a.dll" followed by two blanks keeps one of them in its path.
        SharedFileRef ref = shared_file_ref(c.name, "C:\\Common\\Acme");
        EXPECT_STREQ(ref.path.c_str(), c.path) << c.name;
        EXPECT_EQ(ref.permanent, c.permanent) << c.name;
    }
}

TEST(StubUninstallValues, SharedCountRelease) {
    struct Case {
        uint32_t stored;
        uint32_t count;
        bool write;
        bool delete_value;
    } cases[] = {
        {0, 0, false, false},
        {1, 0, false, true},
        {2, 1, true, false},
        {0xFFFFFFFFu, 0xFFFFFFFEu, true, false},
    };
    for (const Case& c : cases) {
        // The last reference removes the value instead of storing 0, and a stored 0 changes
        // nothing, since 0 - 1 would wrap to 0xFFFFFFFF. The count is unsigned, so 0xFFFFFFFF is a
        // large count and not -1.
        SharedCountChange change = release_shared_count(c.stored);
        EXPECT_EQ(change.count, c.count) << c.stored;
        EXPECT_EQ(change.write, c.write) << c.stored;
        EXPECT_EQ(change.delete_value, c.delete_value) << c.stored;
    }
}

TEST(StubUninstallValues, DirectoriesLongestFirstAndStable) {
    Array<String> dirs;
    for (const char* d : {"C:\\A", "C:\\A\\BB", "C:\\A\\B", "C:\\A\\CC\\D", "C:\\A\\C", "C:\\Z"}) dirs.add(d);
    // A directory's path is longer than its parent's, so ordering by length puts children first,
    // as removing only empty directories needs. Equal lengths keep the order they were added in:
    // C:\A\B before C:\A\C (6 characters each), and C:\A before C:\Z (4 each).
    order_longest_first(dirs);
    std::string order;
    for (const String& d : dirs) order += std::string(d.c_str()) + "|";
    EXPECT_EQ(order, "C:\\A\\CC\\D|C:\\A\\BB|C:\\A\\B|C:\\A\\C|C:\\A|C:\\Z|");
}

TEST(StubUninstallValues, PathPieces) {
    EXPECT_STREQ(without_trailing_backslash("C:\\App\\").c_str(), "C:\\App");
    EXPECT_STREQ(without_trailing_backslash("C:\\App").c_str(), "C:\\App");
    // The root keeps its backslash, because "C:" alone means the current directory of that drive.
    EXPECT_STREQ(without_trailing_backslash("C:\\").c_str(), "C:\\");
    EXPECT_STREQ(without_trailing_backslash("").c_str(), "");
    EXPECT_STREQ(drive_root("d:\\Apps\\Orrery").c_str(), "d:\\");
    // The backslash is added when the path lacks it. The letter's case is kept, as "d:\" above
    // shows.
    EXPECT_STREQ(drive_root("C:").c_str(), "C:\\");
    // Without a letter and a colon in front there is no drive root, so a network path, a digit or
    // an empty path gives an empty string.
    EXPECT_STREQ(drive_root("\\\\server\\share").c_str(), "");
    EXPECT_STREQ(drive_root("1:\\x").c_str(), "");
    EXPECT_STREQ(drive_root("").c_str(), "");
}

TEST(StubUninstallExpunge, RefusesSystemUserAndOddLocations) {
    ExpungeProtection protection;
    // The Windows directory is matched as a plain text prefix, ignoring case, so C:\WindowsApps is
    // refused along with C:\Windows\System32. The other protected folders are matched by whole
    // path parts.
    protection.windows_dir = "C:\\windows";
    protection.program_files_dir = "C:\\Program Files";
    for (const char* kept : {"C:\\users\\ann\\Documents", "C:\\users\\ann\\Desktop", "C:\\users\\ann",
                             "C:\\Program Files\\Common Files", "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\"})
        protection.kept_folders.add(kept);
    struct Case {
        const char* location;
        bool allowed;
    } cases[] = {
        {"C:\\Apps\\Orrery", true},
        {"C:\\Apps\\Orrery\\", true},
        {"C:\\Program Files\\Orrery", true},
        {"C:\\users\\ann\\Documents\\Orrery", true},  // inside Documents is fine
        {"C:\\users\\ann2", true},                     // only a common prefix of text
        {"D:\\Orrery", true},
        {"C:\\Program Files", false},
        {"c:\\PROGRAM FILES\\", false},
        {"C:\\Windows", false},
        {"C:\\WINDOWS\\", false},
        {"C:\\Windows\\System32", false},
        {"C:\\WindowsApps", false},                     // begins with the Windows directory
        {"C:\\users\\ann\\Documents", false},
        {"C:\\Users\\Ann\\documents\\", false},
        {"C:\\users\\ann", false},
        {"C:\\users", false},                           // contains the profile
        {"C:\\ProgramData", false},                     // contains the start menu
        {"C:\\Program Files\\Common Files", false},
        {"C:\\", false},
        {"C:", false},
        {"C:\\a", true},
        {"", false},
        {"Apps\\Orrery", false},
        {"\\Apps\\Orrery", false},
        {"\\\\server\\share\\Orrery", false},
        {"C:\\Apps\\..\\Windows", false},
        {"C:\\Apps\\.\\Orrery", false},
        {"C:\\Apps\\\\Orrery", false},
        {"C:/Apps/Orrery", false},
        {"C:\\Apps/..", false},
        {"1:\\Apps", false},
    };
    // The path must also have a plain shape: a drive letter, a colon, a backslash and at least one
    // name. Parts such as ".." are refused because the comparisons work on text:
    // C:\Apps\..\Windows does not begin with C:\windows, yet it leads there.
    for (const Case& c : cases) EXPECT_EQ(expunge_allowed(c.location, protection), c.allowed) << c.location;
}

TEST(StubUninstallScript, RemovesTheUninstallerThenTheDirectoriesThenItself) {
    // The loop repeats the delete because Windows does not delete a program that is still running.
    // The inner directory comes before the outer one, since rd without options removes only empty
    // directories. The script deletes itself last, because the command processor reads a batch
    // file while running it.
    EXPECT_STREQ(uninstaller_removal_script("C:\\App\\Un\\Uninstall.EXE", "C:\\App\\Un", "C:\\App",
                                            "C:\\Temp\\crw1.bat")
                     .c_str(),
                 ":Repeat\r\ndel \"C:\\App\\Un\\Uninstall.EXE\"\r\nif exist \"C:\\App\\Un\\Uninstall.EXE\" goto "
                 "Repeat\r\nrd \"C:\\App\\Un\"\r\nrd \"C:\\App\"\r\ndel \"C:\\Temp\\crw1.bat\"\r\n");
    // An empty directory argument writes no rd line. Each percent sign is doubled, since a batch
    // file would otherwise expand %x% as a variable and the path would be wrong.
    EXPECT_STREQ(uninstaller_removal_script("C:\\100%\\Uninstall.EXE", "", "C:\\100%", "C:\\T\\%x%.bat").c_str(),
                 ":Repeat\r\ndel \"C:\\100%%\\Uninstall.EXE\"\r\nif exist \"C:\\100%%\\Uninstall.EXE\" goto "
                 "Repeat\r\nrd \"C:\\100%%\"\r\ndel \"C:\\T\\%%x%%.bat\"\r\n");
}

TEST(StubSafeFormat, TextParameter) {
    struct Case {
        const char* text;
        const char* value;
        const char* result;
    } cases[] = {
        {"Delete '%s'?", "Orrery Sans", "Delete 'Orrery Sans'?"},
        {"%s", "100% sure %d %s", "100% sure %d %s"},   // the value is never a format
        {"No parameter", "x", "No parameter"},
        {"50%% of %s", "it", "50% of it"},
        {"%s and %s", "x", ""},
        {"%d", "x", ""},
        {"%", "x", ""},
        {"trailing %", "x", ""},
        {"%S", "x", ""},
        {"", "x", ""},
    };
    // A text may have one %s or no parameter, and "%%" gives a percent sign. Anything else, such
    // as a second %s, %d or a lone "%", gives an empty result, because only one value is there to
    // fill it.
    for (const Case& c : cases) EXPECT_STREQ(format_with_text(c.text, c.value).c_str(), c.result) << c.text;

    // Longer than printf's working buffer: nothing is cut.
    String problems;
    for (int i = 0; i < 5000; ++i) problems += "Failed to delete: C:\\x\r\n";
    // 5000 lines of 24 characters are 120000; the two added are the angle brackets.
    EXPECT_EQ(format_with_text("<%s>", problems).length(), problems.length() + 2);
}

TEST(StubUninstallValues, StartMenuFolderLiesBelowPrograms) {
    const char* programs = "C:\\Start Menu\\Programs";
    struct Case {
        const char* path;
        bool below;
    } cases[] = {
        {"C:\\Start Menu\\Programs\\Acme\\Orrery", true},
        {"c:\\start menu\\PROGRAMS\\Acme", true},
        {"C:\\Start Menu\\Programs", false},
        {"C:\\Start Menu\\Programs\\", false},
        {"C:\\Start Menu", false},
        {"C:\\Start Menu\\ProgramsX", false},
        {"C:\\Start Menu\\Programs\\..", false},
        {"C:\\Start Menu\\Programs\\Acme\\..\\..", false},
        {"C:\\Start Menu\\Programs\\.\\Acme", false},
        {"C:\\Start Menu\\Programs\\\\Acme", false},
        {"C:\\Start Menu\\Programs\\Acme\\", false},
        {"C:\\Start Menu\\Programs\\ ", false},
        {"", false},
    };
    // Only a path strictly below the folder passes, and the match must end at a backslash, so
    // ProgramsX fails. Paths with "." or "..", doubled or trailing backslashes, or a blank name
    // are refused, because they can name the folder itself or one above it although the text looks
    // longer.
    for (const Case& c : cases) EXPECT_EQ(lies_below(c.path, programs), c.below) << c.path;
    // The base folder may end in a backslash or not.
    EXPECT_TRUE(lies_below("C:\\P\\A", "C:\\P\\"));
    // An empty base has nothing below it; as a mere text prefix it would match every path.
    EXPECT_FALSE(lies_below("C:\\P\\A", ""));
}

TEST(StubUninstallValues, ProductKeyPaths) {
    struct Case {
        const char* path;
        bool usable;
        const char* parent;
    } cases[] = {
        {"Acme\\Orrery", true, "Acme"},
        {"Acme", true, ""},
        {"Acme\\Orrery 2.0\\Settings", true, "Acme\\Orrery 2.0"},
        {"", false, ""},
        {" ", false, ""},
        {"\\", false, ""},
        {"\\Acme", false, ""},
        {"Acme\\", false, "Acme"},
        {"Acme\\\\Orrery", false, "Acme\\"},
    };
    // The two functions are checked independently: parent_key just cuts at the last backslash,
    // even for a path that usable_key_path refuses. So "Acme\\Orrery" with a doubled backslash
    // gives "Acme\".
    for (const Case& c : cases) {
        EXPECT_EQ(usable_key_path(c.path), c.usable) << c.path;
        // A path of one part has an empty parent, which gives a climb from key to key its end.
        EXPECT_STREQ(parent_key(c.path).c_str(), c.parent) << c.path;
    }
}
