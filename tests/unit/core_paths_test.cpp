// Path texts with the Windows rules (no file system involved).
#include <gtest/gtest.h>

#include "core/file_system.h"
#include "core/paths.h"

namespace crw {
namespace {

TEST(Paths, Join) {
    struct Case {
        const char* folder;
        const char* name;
        const char* expected;
    };
    // One backslash is put between the parts unless one is already there. A bare drive gets none,
    // because "C:x.str" is relative to the current folder of the drive and "C:\x.str" is not. If
    // either part is empty, the other comes back unchanged.
    const Case cases[] = {
        {"C:", "x.str", "C:x.str"},
        {"C:\\A", "\\x.str", "C:\\A\\x.str"},
        {"", "x", "x"},
        {"C:\\A", "", "C:\\A"},
        {"C:\\A\\", "b", "C:\\A\\b"},
        {"C:\\A", "b\\c", "C:\\A\\b\\c"},
        {"C:\\A", "D:x", "C:\\A\\D:x"},  // a name with a drive is still appended
    };
    for (const Case& c : cases) EXPECT_STREQ(join(c.folder, c.name).c_str(), c.expected) << c.folder << " + " << c.name;
}

TEST(Paths, MakeAbsolute) {
    struct Case {
        const char* path;
        const char* base;
        bool changed;
        const char* expected;
    };
    // A path with a drive but no root keeps its own drive and borrows the folder of the base:
    // "D:C.TXT" against "C:\SRC" gives "D:\SRC\C.TXT". The base must have both drive and root,
    // otherwise nothing is changed.
    const Case cases[] = {
        {"A.TXT", "C:\\SRC", true, "C:\\SRC\\A.TXT"},
        {"\\B.TXT", "C:\\SRC", true, "C:\\B.TXT"},
        {"D:C.TXT", "C:\\SRC", true, "D:\\SRC\\C.TXT"},
        {"E:\\D.TXT", "C:\\SRC", false, "E:\\D.TXT"},
        {"A.TXT", "C:\\SRC\\", true, "C:\\SRC\\A.TXT"},
        {"D:C.TXT", "C:\\", true, "D:\\C.TXT"},
        {"A.TXT", "SRC", false, "A.TXT"},        // base not absolute
        {"A.TXT", "C:SRC", false, "A.TXT"},
        {"", "C:\\SRC", false, ""},
    };
    for (const Case& c : cases) {
        // make_absolute edits its argument in place, so each row works on a copy; the rows that
        // return false also check that the text stayed as it was.
        String path = c.path;
        EXPECT_EQ(make_absolute(path, c.base), c.changed) << c.path << " against " << c.base;
        EXPECT_STREQ(path.c_str(), c.expected) << c.path << " against " << c.base;
    }
}

TEST(Paths, ValidPath) {
    struct Case {
        const char* path;
        bool valid;
    };
    // A colon is accepted only after the drive letter, and quotes only as a pair around the whole
    // path. A forward slash is refused like the wildcard characters.
    const Case cases[] = {
        {"C:\\Program Files\\App", true},
        {"\"C:\\Program Files\\App\"", true},
        {"relative\\dir", true},
        {"C:\\a*b", false},
        {"C:\\a?b", false},
        {"C:\\a|b", false},
        {"C:\\a<b", false},
        {"C:\\a>b", false},
        {"C:\\a/b", false},
        {"C:\\a;b", false},
        {"C:\\a:b", false},
        {"C:\\a\"b", false},
        {"\"C:\\a", false},  // one quote only is not an enclosing pair
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(valid_path(c.path), c.valid) << c.path;
}

TEST(Paths, AbsoluteSplitAndWildcards) {
    EXPECT_TRUE(is_absolute("C:\\"));
    EXPECT_FALSE(is_absolute("C:"));
    // Absolute means drive, colon and backslash here, so a network share does not count.
    EXPECT_FALSE(is_absolute("\\\\server\\share"));
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    };
    // The backslash between folder and name belongs to neither part, except at the root: "C:\"
    // keeps it, since "C:" alone would mean another folder.
    const Case cases[] = {
        {"C:\\A\\b.txt", "C:\\A", "b.txt"},
        {"C:\\b.txt", "C:\\", "b.txt"},
        {"C:b.txt", "C:", "b.txt"},
        {"b.txt", "", "b.txt"},
        {"C:\\A\\", "C:\\A", ""},
    };
    for (const Case& c : cases) {
        String folder, name;
        split(c.path, folder, name);
        EXPECT_STREQ(folder.c_str(), c.folder) << c.path;
        EXPECT_STREQ(name.c_str(), c.name) << c.path;
        // folder_of has to agree with the folder that split returns.
        EXPECT_STREQ(folder_of(c.path).c_str(), c.folder) << c.path;
    }
    EXPECT_TRUE(has_wildcards("C:\\SRC\\*.DLL"));
    // Only the last part of the path is searched, so a question mark in a folder name does not
    // count.
    EXPECT_FALSE(has_wildcards("C:\\S?C\\A.DLL"));
}

TEST(Paths, VersionAndTimeTexts) {
    // Each part is padded to ten characters, its letter included and made upper case, so that
    // comparing texts orders versions by number. A part that is already longer is kept whole.
    EXPECT_STREQ(sortable_version("1.2b.333333333333").c_str(), "0000000001.000000002B.333333333333");
    EXPECT_STREQ(sortable_version("").c_str(), "");
    // Midnight and noon both show hour 12 and differ only in the suffix.
    EXPECT_STREQ(file_time_text(DateTime::date_time(2003, 4, 5, 0, 6, 7)).c_str(), "4/5/2003 12:06:07a");
    EXPECT_STREQ(file_time_text(DateTime::date_time(2003, 4, 5, 12, 6, 7)).c_str(), "4/5/2003 12:06:07p");
    EXPECT_STREQ(required_file_message("default.str", "KRAT").c_str(),
                 "The file \"default.str\" could not be opened.\r\nKRAT cannot run without this file.");
}

}  // namespace
}  // namespace crw
