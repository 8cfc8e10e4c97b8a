// The main window's control table and the file table's model over a
// product's rows.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "builder/folders.h"
#include "builder/folders_file_table.h"

using namespace crw;
using namespace crw::krat;
using I = ControlId;

// Proves a one-to-one match between options and bound controls. An insert that fails means two
// controls share an option, and the final count shows that no option was left without a control.
TEST(KratFolders, EveryOptionIsBoundToOneControlInItsFolder) {
    int32_t count = 0;
    const ControlSpec* table = control_table(count);
    // Fatal on purpose, since walking a table of the wrong length would only bury the real cause
    // under later failures.
    ASSERT_EQ(count, kControlCount);
    std::set<Option> bound;
    for (int32_t i = 0; i < count; ++i) {
        // Buttons such as AddFile carry no option, so there is nothing to look up for them.
        if (!table[i].bound) continue;
        EXPECT_TRUE(bound.insert(table[i].option).second) << control_key(table[i].id);
        EXPECT_EQ(table[i].group, kGroupProduct) << control_key(table[i].id);
        // The lookup in the other direction must lead back to the same table entry.
        EXPECT_EQ(control_of_option(table[i].option), table[i].id);
    }
    EXPECT_EQ(static_cast<int32_t>(bound.size()), kOptionCount);
    EXPECT_EQ(control_spec(I::FileSpec).group, kGroupView);
    EXPECT_STREQ(control_key(I::TargetFile), "TargetFile");
    // An unbound control has an empty key, not a null one, so callers can print it without a
    // check.
    EXPECT_STREQ(control_key(I::AddFile), "");
}

// Rebuilds a one-line picture of each folder from the table and compares it with the expected
// text. Since the table order is the layout order, moving an entry changes the line and fails the
// test.
TEST(KratFolders, FoldersHoldTheirControlsInOrder) {
    // The keys or captions of each folder, in layout order.
    const std::string expected[kFolderCount] = {
        "DefaultDir UseSourceDir [Include the following files in the archive:] [Add File] [Remove File] "
        "[Preview Files]",
        "StringSet [ Edit ] TitleColor BackgroundImage UninstallUseBitmap HideBatches GradientFill TopColor "
        "BottomColor [Preview Greeting]",
        "InstallDir StartMenu UseRegistry AppRegistry UninstallDir",
        "AskPath AutoInstall AddToPath GenerateLog VerifyFiles OverwriteRO Reboot MustExist MasterProduct BatchI1 "
        "BatchI2 BatchI3",
        "Uninstallable MustUninstall AutoUninstall Expunge KeepFonts KeepShared ControlPanelName BatchU1 BatchU2",
        "Version UseChecksums ReadOnly ExpirationDate CompressionStyle TargetFile ArchiveIcon [`Build Archive]",
    };
    int32_t count = 0;
    const ControlSpec* table = control_table(count);
    std::string got[kFolderCount];
    // Stays at -1 until the first control in a folder is met, which lets the loop notice a control
    // without a folder that comes too late.
    int32_t last_folder = -1;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t folder = static_cast<int32_t>(table[i].folder);
        // A negative folder value marks a control outside the folders. It must be skipped before
        // got is indexed with it.
        if (folder < 0) {
            EXPECT_EQ(last_folder, -1) << "the top lists come first";
            continue;
        }
        // Equal values are fine, as neighbors share a folder, but going back to an earlier folder
        // is not.
        EXPECT_GE(folder, last_folder) << "folders are laid out one after the other";
        last_folder = folder;
        std::string& line = got[folder];
        if (!line.empty()) line += " ";
        // Bound controls appear by key and the others by caption in brackets: the AddFile button
        // becomes "[Add File]". An unbound control inside a folder therefore needs a label,
        // because a null one cannot be made into a std::string.
        line += table[i].bound ? std::string(control_key(table[i].id)) : "[" + std::string(table[i].label) + "]";
    }
    for (int32_t f = 0; f < kFolderCount; ++f) EXPECT_EQ(got[f], expected[f]) << folder_title(static_cast<Folder>(f));
    EXPECT_STREQ(folder_title(Folder::Uninstall), "Uninstall");
    EXPECT_STREQ(folder_help_keyword(Folder::Build), "build folder");
}

// Checks a sample of the table's texts. Labels and help keywords are compared in full, hover texts
// only by how they start, so the later wording of a hover text can change without touching this
// test.
TEST(KratFolders, LabelsHelpAndHoverTexts) {
    struct Case {
        I id;
        const char* label;
        const char* keyword;
        const char* hover_start;
    };
    const Case cases[] = {
        {I::CompanyList, "Company name:", "company name", "This is the short form of your company's name.   It"},
        {I::ProductList, "Product name:", "product name", "Enter the name of the product you want"},
        {I::StartMenu, "Location of start menu shortcuts (relative to Programs, defaults to Company Name\\Product Name):",
         "start menu location", "This is the location where start menu shortcuts"},
        {I::AppRegistry, "Registry keys path (relative to HKEY_XXX\\Software, defaults to Company Name\\Product Name):",
         "registry keys path", "Two registry keys are created, one under HKEY_CURRENT_USER\\Software and"},
        {I::MasterProduct, nullptr, "patch", "Enter the name of the \"Master Product\""},
        {I::BatchU1, "Enter any batch commands you wish to execute before uninstallation begins:",
         "uninstallation, batches", "This is a batch of MS-DOS commands that will run after the user has begun"},
        {I::BuildArchive, "`Build Archive", "build archive", "Click here to build the self-extracting archive."},
        {I::InstallDir, "Suggested installation directory (relative to Program Files, defaults to Product Name):",
         "installation directory", "The suggested installation directory is offered"},
    };
    for (const Case& c : cases) {
        const ControlSpec& spec = control_spec(c.id);
        // A null label in a case means the control must have none, as with MasterProduct.
        if (c.label)
            EXPECT_STREQ(spec.label, c.label);
        else
            EXPECT_EQ(spec.label, nullptr);
        EXPECT_STREQ(spec.help_keyword, c.keyword);
        // Stops the test before a String is made from a null hover text.
        ASSERT_NE(spec.hover, nullptr);
        EXPECT_TRUE(String(spec.hover).starts_with(c.hover_start)) << spec.hover;
    }
    // This phrase lies further into the text, beyond the start compared above. It holds escaped
    // quotes and backslashes, which are easily damaged in an edit.
    EXPECT_TRUE(String(control_spec(I::InstallDir).hover).find("such as \"C:\\FOO\" or") > 0);
    EXPECT_EQ(control_spec(I::ControlPanelName).max_length, 200);
    EXPECT_STREQ(control_spec(I::DefaultDir).browse_tip, "Choose the directory where the source files are located.");
    // These buttons carry the same command ids that the menu uses, so one action serves both.
    EXPECT_EQ(control_spec(I::AddFile).command, Command::AddSourceFile);
    EXPECT_EQ(control_spec(I::EditStrings).command, Command::EditInterfaceStrings);
}

// The model is addressed by row and column number. The titles give the numbering used below: 0 is
// Filename, 1 Type, 2 Install..., 5 Start Menu, 6 Description and 7 Shortcut Icon.
TEST(KratFileTable, ColumnsAndModelOverTheRows) {
    const framework::TableColumn* columns = file_table_columns();
    const char* titles[] = {"Filename", "Type", "Install...", "Leave", "Desktop", "Start Menu", "Description",
                            "Shortcut Icon"};
    // The loop runs to kFileTableColumnCount, so a new column needs a title in the list above as
    // well.
    for (int32_t i = 0; i < kFileTableColumnCount; ++i) EXPECT_STREQ(columns[i].title, titles[i]);
    // The position of a choice is the value passed to set_choice, so reordering the choices
    // changes what the numbers below mean.
    EXPECT_STREQ(columns[2].choices[1], "Overwrite only");
    EXPECT_STREQ(columns[2].choices[3], "Exclude");

    FileSpecTable table;
    table.rows.add(FileSpecRow{});
    table.rows.add(FileSpecRow{});
    // The model works on this table itself and not on a copy: what is set through it is read back
    // from table.rows.
    FileTableModel model(table);
    ASSERT_EQ(model.row_count(), 2);

    model.set_text(0, 0, "PROGRAM.EXE");
    model.set_choice(0, 2, 2);  // "Never overwrite"
    model.set_checked(0, 5, true);
    model.set_text(0, 6, "Program");
    EXPECT_EQ(table.rows[0].filename, String("PROGRAM.EXE"));
    EXPECT_EQ(table.rows[0].install_mode, kInstallNeverOverwrite);
    EXPECT_TRUE(table.rows[0].start_menu);
    EXPECT_EQ(model.choice(0, 2), 2);
    // Nothing has set the type of this row, so a new row shows the first choice.
    EXPECT_EQ(model.choice(0, 1), 0);

    // Availability follows the row: a shortcut makes the icon cell editable,
    // a wildcard or Exclude takes the shortcut cells away.
    EXPECT_TRUE(model.available(0, 7));
    // Start Menu is still checked from above, yet the wildcard name alone makes both that cell and
    // the icon cell unavailable.
    model.set_text(0, 0, "*.EXE");
    EXPECT_FALSE(model.available(0, 5));
    EXPECT_FALSE(model.available(0, 7));
    // Excluding a row closes even its file name, but the Install... cell stays open so the choice
    // can be changed back.
    model.set_choice(1, 2, 3);  // Exclude
    EXPECT_EQ(table.rows[1].install_mode, kInstallExclude);
    EXPECT_FALSE(model.available(1, 0));
    EXPECT_TRUE(model.available(1, 2));

    // Displayed order maps to the entries.
    table.display_order.add(1);
    // The order is now {1, 0}. Displayed row 1 leads to entry 0, which holds "*.EXE", and
    // displayed row 0 leads to entry 1. Until here the order was empty and row numbers were used
    // as entry numbers directly.
    table.display_order.add(0);
    EXPECT_EQ(model.text(1, 0), String("*.EXE"));
    EXPECT_EQ(model.entry_of(0), 1);
}
