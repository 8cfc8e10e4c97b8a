// The file specification table's editing commands (with a sorted display)
// and the preview text.
#include <gtest/gtest.h>

#include "product/file_spec.h"
#include "product/file_spec_table.h"
#include "product_test_sink.h"

namespace crw {
namespace {

// Each row takes the index of its name in the list, and its other fields keep the FileSpecRow
// defaults. display_order stays empty, so a test that depends on the order shown has to fill it.
FileSpecTable table_of(std::initializer_list<const char*> names) {
    FileSpecTable table;
    for (const char* name : names) {
        FileSpecRow row;
        row.filename = name;
        table.rows.add(row);
    }
    return table;
}

TEST(FileSpecTableEditing, AddFocusesTheNewRowAtItsDisplayedLine) {
    FileSpecTable table = table_of({"B", "A"});
    // display_order holds row indices by displayed line: 1 then 0 shows A above B.
    table.display_order.add(1);
    table.display_order.add(0);
    test::RecordingSink sink;
    int32_t entry = add_source_file(table, sink);
    EXPECT_EQ(entry, 2);
    EXPECT_EQ(table.rows[2].type, kFileTypeNormal);
    EXPECT_EQ(table.rows[2].install_mode, kInstallAlways);
    ASSERT_EQ(sink.focuses.size(), 1u);
    EXPECT_EQ(sink.focuses[0].target, FocusTarget::FileSpecCell);
    EXPECT_EQ(sink.focuses[0].row, 2);
    EXPECT_EQ(sink.focuses[0].column, FileSpecColumn::Filename);
}

TEST(FileSpecTableEditing, RemoveAsksForNamedRowsOnly) {
    FileSpecTable table = table_of({"A", "", "C"});
    // The lines shown are C, A and the unnamed row. remove_source_file takes an index into rows,
    // not a displayed line, so 0 below means A although C is shown first.
    table.display_order.add(2);
    table.display_order.add(0);
    table.display_order.add(1);

    test::RecordingSink sink;
    EXPECT_FALSE(remove_source_file(table, -1, sink));  // no row holds the focus
    ASSERT_EQ(sink.informations.size(), 1u);
    EXPECT_EQ(sink.informations[0], "Delete Source File|You must first set input focus to a control on the row of "
                                    "the source file that you wish to delete.");

    // No answer is scripted, which the sink treats as No: the question is recorded and all three
    // rows stay.
    EXPECT_FALSE(remove_source_file(table, 0, sink));  // answered No
    EXPECT_EQ(sink.questions.back(), "Delete Source File|Are you sure you want to delete the source file \"A\"?");
    EXPECT_EQ(table.size(), 3);

    EXPECT_TRUE(remove_source_file(table, 1, sink));  // empty name: no question
    EXPECT_EQ(sink.questions.size(), 1u);
    ASSERT_EQ(table.size(), 2);
    // Display order still shows C then A.
    EXPECT_STREQ(table.displayed(0).filename.c_str(), "C");
    // With row 1 gone, C moves from index 2 to 1, so the order 2, 0, 1 has to become 1, 0.
    // Dropping the entry without lowering the higher one would leave 2 pointing past the end.
    EXPECT_STREQ(table.displayed(1).filename.c_str(), "A");

    sink.answers = {true};
    EXPECT_TRUE(remove_source_file(table, 0, sink));
    ASSERT_EQ(table.size(), 1);
    EXPECT_STREQ(table.displayed(0).filename.c_str(), "C");
}

TEST(FileSpecTableEditing, RemoveAllNeedsYes) {
    FileSpecTable table = table_of({"A", "B"});
    test::RecordingSink sink;
    EXPECT_FALSE(remove_all_source_files(table, sink));
    EXPECT_EQ(table.size(), 2);
    EXPECT_EQ(sink.questions[0], "Remove All Source Files|Are you sure you want to remove all source files from your "
                                 "file specification?");
    sink.answers = {true};
    EXPECT_TRUE(remove_all_source_files(table, sink));
    EXPECT_EQ(table.size(), 0);

    Array<String> chosen;
    chosen.add("C:\\X\\ONE.TXT");
    chosen.add("C:\\X\\TWO.TXT");
    append_source_files(table, chosen);
    ASSERT_EQ(table.size(), 2);
    EXPECT_STREQ(table.rows[1].filename.c_str(), "C:\\X\\TWO.TXT");
}

// files and rows run in parallel: a rows entry is a zero-based table row or a constant for which
// the preview prints no line number. The total is set apart from the files, so size formats can be
// tested without real data.
GatheredFiles gathered_of(int64_t total) {
    GatheredFiles g;
    g.files.add("C:\\SRC\\A.TXT");
    g.rows.add(0);
    g.files.add("C:\\SRC\\SUB\\B.TXT");
    g.rows.add(kRowArchiveEverything);
    g.files.add("C:\\SRC\\X.ICO");
    g.rows.add(kRowShortcutIcon);
    g.files.add("C:\\SRC\\C.TXT");
    // Index 2 is printed as (3), since the preview counts table lines from one.
    g.rows.add(2);
    g.total = total;
    return g;
}

TEST(FileSpecPreview, ListsFilesWithTableLinesAndSizes) {
    String text;
    ASSERT_TRUE(file_spec_preview_text(gathered_of(1024), text));
    EXPECT_STREQ(text.c_str(),
                 "The following files are in your file specification:\n\n"
                 "C:\\SRC\\A.TXT (1)\nC:\\SRC\\SUB\\B.TXT\nC:\\SRC\\X.ICO\nC:\\SRC\\C.TXT (3)\n"
                 "\nNumber of files:\t4\nTotal size:\t1024");
    // The unit in brackets appears above 1024 bytes: 1025 / 1024 is about 1.001, shown as 1.00 KB.
    // text is reused, so each call has to replace its contents.
    ASSERT_TRUE(file_spec_preview_text(gathered_of(1025), text));
    EXPECT_TRUE(text.substr(text.find("Total size:")) == "Total size:\t1025 (1.00 KB)") << text.c_str();
    // 123456789 / 1048576 is about 117.738, which rounds to 117.74 MB.
    ASSERT_TRUE(file_spec_preview_text(gathered_of(123456789), text));
    EXPECT_TRUE(text.substr(text.find("Total size:")) == "Total size:\t123,456,789 (117.74 MB)") << text.c_str();
}

TEST(FileSpecPreview, WarningsComeFirstAndNothingMeansNothing) {
    GatheredFiles empty;
    String text;
    EXPECT_FALSE(file_spec_preview_text(empty, text));

    // A warning alone is enough to produce a text. It brings its own line feed, and one more makes
    // the blank line before the file list.
    empty.warnings = "The file specification 'C:\\X' on line 1 did not match any files.\n";
    ASSERT_TRUE(file_spec_preview_text(empty, text));
    EXPECT_STREQ(text.c_str(),
                 "The following warnings occurred:\n\n"
                 "The file specification 'C:\\X' on line 1 did not match any files.\n\n"
                 "The following files are in your file specification:\n\n"
                 "\nNumber of files:\t0\nTotal size:\t0");
}

}  // namespace
}  // namespace crw
