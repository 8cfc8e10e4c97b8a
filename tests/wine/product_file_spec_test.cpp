// Gathering a product's files on real directories under Wine (drive paths
// as the builder sees them): path rules, wildcards, Exclude rows, shortcut
// icons, "archive everything", errors with their focus, and the preview.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../unit/product_test_sink.h"
#include "core/fatal.h"
#include "core/file_system.h"
#include "core/find_files.h"
#include "core/paths.h"
#include "product/file_spec.h"

namespace crw {
namespace {

using test::RecordingSink;

// Lists the whole folder and ends the search before deleting or recursing. The find functions hand
// out no search handle, so a nested call inside the loop would start a second search while the
// first was still running. A folder that does not exist yields no entries, which is what SetUp
// relies on for its first call.
void remove_tree(const String& folder) {
    Array<String> files, folders;
    FileInfo info;
    for (bool found = begin_find_file(join(folder, "*.*"), info); found; found = next_find_file(info)) {
        if (info.name == "." || info.name == "..") continue;
        (info.is_directory() ? folders : files).add(join(folder, info.name));
    }
    end_find_file();
    for (const String& file : files) delete_file(file);
    for (const String& sub : folders) remove_tree(sub);
    remove_folder(folder);
}

// Converts to standard strings so that the tests can sort a list and compare it whole with an
// expected vector.
std::vector<std::string> as_strings(const Array<String>& list) {
    std::vector<std::string> out;
    for (const String& s : list) out.emplace_back(s.c_str());
    return out;
}

class FileSpecTest : public ::testing::Test {
protected:
    // Gives each test its own root, named after the test and the process, so runs side by side do
    // not share files. Leftovers under the same name are removed first, because a stray file could
    // match a wildcard and change the totals. In Throw mode a fatal error arrives as an exception,
    // which the test framework reports as a failure.
    void SetUp() override {
        set_fatal_mode(FatalMode::Throw);
        root_ = join(temp_folder(), String::format("crw_fs_%s_%lu",
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                                                   static_cast<unsigned long>(GetCurrentProcessId())));
        remove_tree(root_);
        ASSERT_TRUE(create_folder(root_));
        src_ = join(root_, "SRC");
        ASSERT_TRUE(create_folder(src_));
    }
    // Runs after a failed assertion too, so the tree does not stay behind.
    void TearDown() override { remove_tree(root_); }

    // A file of `size` bytes below the root.
    String make_file(const char* relative, int32_t size) {
        // The size is what matters to the tests, which add up totals; the content merely repeats a
        // to z. Calling it again for the same path replaces the file, as the preview test does to
        // grow B.BIN by one byte.
        String path = join(root_, relative);
        create_folder(folder_of(path));
        String bytes;
        bytes.set_length(size);
        for (int32_t i = 0; i < size; ++i) bytes.data()[i] = static_cast<char>('a' + i % 26);
        EXPECT_TRUE(write_whole_file(path, bytes)) << path.c_str();
        return path;
    }
    String path(const char* relative) const { return join(root_, relative); }

    // A non-empty icon also switches on the row's desktop shortcut. The result refers to the
    // element stored in the product, not to the local row.
    FileSpecRow& add_row(const char* filename, int32_t mode = kInstallAlways, const char* icon = "") {
        FileSpecRow row;
        row.filename = filename;
        row.install_mode = mode;
        row.icon = icon;
        if (*icon) row.desktop = true;
        product_.files.rows.add(row);
        return product_.files.rows[product_.files.rows.size() - 1];
    }

    String root_, src_;
    ProductRecord product_;
};

TEST_F(FileSpecTest, WithoutDefaultDirEveryRowMustBeAbsolute) {
    add_row(path("X.TXT").c_str());
    // The empty name is the row that fails: the first row is absolute and passes this check
    // although its file was never created. The focus is zero-based, so the second row is reported
    // as 1.
    add_row("");
    RecordingSink sink;
    GatheredFiles out;
    EXPECT_FALSE(gather_files(product_, out, sink));
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_EQ(sink.errors[0], "The source file \"\" must be absolute because no default directory has been "
                              "specified. This means that a complete drive and path is necessary.");
    ASSERT_EQ(sink.focuses.size(), 1u);
    EXPECT_EQ(sink.focuses[0].target, FocusTarget::FileSpecCell);
    EXPECT_EQ(sink.focuses[0].row, 1);

    product_.files.rows[1].filename = "REL\\A.TXT";
    // The order 1, 0 shows stored row 1 on the first line, so the focus below is expected at 0,
    // the displayed position, rather than at the stored index 1.
    product_.files.display_order.add(1);  // sorted: the relative row shows first
    product_.files.display_order.add(0);
    sink.errors.clear();
    EXPECT_FALSE(gather_files(product_, out, sink));
    // The words before the opening quote, "The source file ", take 16 characters, so the quoted
    // name must start at index 16.
    EXPECT_EQ(sink.errors[0].find("\"REL\\A.TXT\" must be absolute"), 16u);
    EXPECT_EQ(sink.focuses.back().row, 0);
}

TEST_F(FileSpecTest, MissingDefaultDirIsAnError) {
    product_.set_text(Option::DefaultDir, path("NOWHERE"));
    add_row("A.TXT");
    RecordingSink sink;
    GatheredFiles out;
    EXPECT_FALSE(gather_files(product_, out, sink));
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_EQ(sink.errors[0], std::string("The source files directory '") + path("NOWHERE").c_str() +
                                  "' does not exist.");
    EXPECT_EQ(sink.focuses.back().target, FocusTarget::DefaultDir);

    // expand_file_specs itself only warns.
    Array<String> files;
    String warnings;
    expand_file_specs("A.TXT", files, path("NOWHERE"), &warnings, nullptr, nullptr);
    // Index 0 requires the warnings to begin with this message and leaves open whether others
    // follow it.
    EXPECT_EQ(warnings.find(String("The default directory '") + path("NOWHERE") + "' does not exist.\n"), 0);
}

TEST_F(FileSpecTest, SpecificationsAreMadeAbsoluteAgainstDefaultDir) {
    String a = make_file("SRC\\A.TXT", 10);
    String b = make_file("OTHER\\B.TXT", 20);
    String d = make_file("OTHER\\D.TXT", 40);
    // Dropping the two characters of the drive leaves a path that starts with a backslash, which
    // has to take its drive from the default directory.
    const String no_drive = root_.substr(2);  // "\users\...\crw_fs_..."
    String text = String("A.TXT\n") + no_drive + "\\OTHER\\B.TXT\r\n\t\nZ:C.TXT\n" + d + "\n  \n";
    Array<String> files;
    Array<int32_t> rows;
    String warnings;
    int64_t total = -1;
    expand_file_specs(text, files, src_, &warnings, &rows, &total);
    EXPECT_EQ(as_strings(files), (std::vector<std::string>{a.c_str(), b.c_str(), d.c_str()}));
    EXPECT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], 0);
    EXPECT_EQ(rows[1], 1);
    EXPECT_EQ(rows[2], 4);
    // The three files that were found add up to 10 + 20 + 40 bytes. Starting from -1 shows that
    // the call sets the total rather than adding to it.
    EXPECT_EQ(total, 70);
    // The drive-relative specification took the default directory behind Z:.
    EXPECT_STREQ(warnings.c_str(), (String("The file specification 'Z:") + src_.substr(2) +
                                    "\\C.TXT' on line 4 did not match any files.\n")
                                       .c_str());

    // Without a default directory a relative specification is only a warning.
    expand_file_specs("A.TXT\n\n" + a, files, String(), &warnings, &rows, &total);
    EXPECT_STREQ(warnings.c_str(), "The file specification 'A.TXT' on line 1 is not an absolute path.\n");
    // The same arrays were filled by the call before, so a single entry shows that each call
    // starts its lists afresh. The blank second line still counts, which puts the file at row 2.
    EXPECT_EQ(as_strings(files), (std::vector<std::string>{a.c_str()}));
    EXPECT_EQ(rows[0], 2);
}

TEST_F(FileSpecTest, WildcardsStayInOneDirectoryAndSkipDirectories) {
    String x = make_file("SRC\\X.DLL", 1);
    String y = make_file("SRC\\Y.DLL", 2);
    make_file("SRC\\SUB.DLL\\Z.DLL", 4);  // a directory named like a match
    make_file("SRC\\NESTED\\W.DLL", 8);
    make_file("SRC\\Y.TXT", 16);
    Array<String> files;
    Array<int32_t> rows;
    String warnings;
    int64_t total = 0;
    // NESTED names a directory exactly and still counts as no match, since directories are not
    // files to gather. The last pattern matches nothing at all, so both give a warning with their
    // own line number.
    expand_file_specs("*.DLL\n?.TXT\nNESTED\nEMPTY*.*", files, src_, &warnings, &rows, &total);
    std::vector<std::string> got = as_strings(files);
    std::sort(got.begin(), got.begin() + 2);  // the listing's order within one specification
    EXPECT_EQ(got, (std::vector<std::string>{x.c_str(), y.c_str(), join(src_, "Y.TXT").c_str()}));
    // The sizes are different powers of two, so the sum tells which files were counted: 19 can
    // only be 1 + 2 + 16, without the 4 and 8 from the subdirectories.
    EXPECT_EQ(total, 1 + 2 + 16);
    EXPECT_STREQ(warnings.c_str(),
                 (String("The file specification '") + src_ + "\\NESTED' on line 3 did not match any files.\n" +
                  "The file specification '" + src_ + "\\EMPTY*.*' on line 4 did not match any files.\n")
                     .c_str());
}

TEST_F(FileSpecTest, ExcludeRowsExpandButContributeNothing) {
    make_file("SRC\\KEEP.TXT", 100);
    make_file("SRC\\A.BAK", 1000);
    make_file("SRC\\B.BAK", 2000);
    product_.set_text(Option::DefaultDir, src_);
    add_row("*.TXT");
    add_row("*.BAK", kInstallExclude);
    add_row("NONE.*", kInstallExclude);
    RecordingSink sink;
    GatheredFiles out;
    ASSERT_TRUE(gather_files(product_, out, sink));
    EXPECT_EQ(as_strings(out.files), (std::vector<std::string>{join(src_, "KEEP.TXT").c_str()}));
    EXPECT_EQ(out.rows[0], 0);
    EXPECT_EQ(out.total, 100);
    EXPECT_STREQ(out.warnings.c_str(),
                 (String("The file specification '") + src_ + "\\NONE.*' on line 3 did not match any files.\n").c_str());
    EXPECT_TRUE(out.default_dir == src_);
}

// With the table sorted for display, line numbers and Exclude follow the
// displayed rows, not the order of entry.
TEST_F(FileSpecTest, SortedTableUsesDisplayedLines) {
    make_file("SRC\\A.TXT", 3);
    make_file("SRC\\OLD.BAK", 50);
    product_.set_text(Option::DefaultDir, src_);
    add_row("A.TXT", kInstallAlways, "GONE.ICO");
    add_row("*.BAK", kInstallExclude);
    // The order 1, 0 puts *.BAK on the first displayed line and A.TXT on the second. Applying
    // Exclude by stored position would drop A.TXT and gather OLD.BAK, giving 50 bytes instead of
    // 3.
    product_.files.display_order.add(1);
    product_.files.display_order.add(0);
    RecordingSink sink;
    GatheredFiles out;
    ASSERT_TRUE(gather_files(product_, out, sink));
    EXPECT_EQ(as_strings(out.files), (std::vector<std::string>{join(src_, "A.TXT").c_str()}));
    EXPECT_EQ(out.rows[0], 1);
    EXPECT_EQ(out.total, 3);
    EXPECT_STREQ(out.warnings.c_str(),
                 (String("The shortcut icon \"") + src_ + "\\GONE.ICO\" on line 2 does not exist.\n").c_str());
}

TEST_F(FileSpecTest, ShortcutIconsOncePerFileNameWithWarnings) {
    make_file("SRC\\APP.EXE", 5);
    String first = make_file("SRC\\A\\X.ICO", 300);
    make_file("SRC\\B\\x.ico", 300);
    add_row("APP.EXE", kInstallAlways, "A\\X.ICO");
    add_row("APP.EXE", kInstallAlways, "  B\\x.ico ");       // same key: skipped silently
    add_row("APP.EXE", kInstallAlways, "BAD|NAME.ICO");
    add_row("APP.EXE", kInstallAlways, "MISSING.ICO");
    add_row("APP.EXE", kInstallAlways, "C:MISSING.ICO");      // key after the colon: met before
    product_.set_text(Option::DefaultDir, src_);
    RecordingSink sink;
    GatheredFiles out;
    ASSERT_TRUE(gather_files(product_, out, sink));
    // The five rows each contribute APP.EXE, even though it is the same file, and one icon follows
    // them. The key is the bare file name without regard to case, so x.ico repeats X.ICO, and
    // C:MISSING.ICO repeats a name that was already reported as missing.
    ASSERT_EQ(out.files.size(), 6);
    EXPECT_STREQ(out.files[5].c_str(), first.c_str());
    // An icon carries this marker in place of a table row, because it does not come from a file
    // specification.
    EXPECT_EQ(out.rows[5], kRowShortcutIcon);
    EXPECT_EQ(out.total, 5 * 5);  // icons are not counted
    EXPECT_STREQ(out.warnings.c_str(),
                 (String("The shortcut icon \"") + src_ + "\\BAD|NAME.ICO\" on line 3 is not legal.\n" +
                  "The shortcut icon \"" + src_ + "\\MISSING.ICO\" on line 4 does not exist.\n")
                     .c_str());
}

TEST_F(FileSpecTest, ArchiveEverythingAddsTheWholeTree) {
    String r = make_file("SRC\\R.TXT", 7);
    String s = make_file("SRC\\SUB\\S.TXT", 11);
    String t = make_file("SRC\\SUB\\DEEP\\T.TXT", 13);
    // An empty directory has no file to contribute, so the count below stays at four.
    ASSERT_TRUE(create_folder(join(src_, "EMPTY")));
    product_.set_text(Option::DefaultDir, src_);
    product_.set_number(Option::UseSourceDir, 1);
    add_row("R.TXT");
    RecordingSink sink;
    GatheredFiles out;
    ASSERT_TRUE(gather_files(product_, out, sink));
    ASSERT_EQ(out.files.size(), 4);
    EXPECT_STREQ(out.files[0].c_str(), r.c_str());  // from the table, and again from the tree
    EXPECT_EQ(out.rows[0], 0);
    std::vector<std::string> all = as_strings(out.files);
    std::vector<std::string> tree(all.begin() + 1, all.end());
    std::vector<std::string> expected{r.c_str(), s.c_str(), t.c_str()};
    // Both lists are sorted because the test does not depend on the order in which the tree is
    // walked. The table's own entry comes first and is left out of this comparison.
    std::sort(tree.begin(), tree.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(tree, expected);
    for (int32_t i = 1; i < 4; ++i) EXPECT_EQ(out.rows[i], kRowArchiveEverything);
    // R.TXT is counted twice, once for its row and once for the tree, which makes 38 bytes.
    EXPECT_EQ(out.total, 7 + 7 + 11 + 13);
    EXPECT_TRUE(out.warnings.empty());

    // Unchecked, or with no default directory, the tree is not walked.
    product_.set_number(Option::UseSourceDir, 0);
    ASSERT_TRUE(gather_files(product_, out, sink));
    // The same result object is used again, so a size of 1 also shows that gathering discards the
    // earlier four entries.
    EXPECT_EQ(out.files.size(), 1);
}

TEST_F(FileSpecTest, PreviewShowsSizeFormFrom1025Bytes) {
    make_file("SRC\\A.BIN", 1000);
    String b = make_file("SRC\\B.BIN", 24);
    product_.set_text(Option::DefaultDir, src_);
    add_row("A.BIN");
    add_row("B.BIN");
    RecordingSink sink;
    preview_file_spec(product_, sink);
    EXPECT_EQ(sink.shown_title, "File Specification Preview");
    // The numbers in brackets are table lines counted from one. The sizes 1000 and 24 meet the
    // limit of 1024 exactly, where the total still appears as plain bytes.
    EXPECT_EQ(sink.shown_text, std::string("The following files are in your file specification:\n\n") +
                                   join(src_, "A.BIN").c_str() + " (1)\n" + b.c_str() + " (2)\n" +
                                   "\nNumber of files:\t2\nTotal size:\t1024");
    make_file("SRC\\B.BIN", 25);
    preview_file_spec(product_, sink);
    // One byte more brings in the second form: 1025 / 1024 is about 1.001, shown with two decimals
    // as 1.00 KB.
    EXPECT_EQ(sink.shown_text.substr(sink.shown_text.find("Total size:")), "Total size:\t1025 (1.00 KB)");

    ProductRecord empty;
    // The sink still holds the previous preview, so it is cleared first; otherwise the last check
    // could not show that an empty product displays nothing.
    sink.shown_text.clear();
    preview_file_spec(empty, sink);
    EXPECT_EQ(sink.errors.back(), "You have not yet specified any files.");
    EXPECT_TRUE(sink.shown_text.empty());
}

}  // namespace
}  // namespace crw
