// The main window's controls: the company and product lists at the top and
// the six folders of the drawer, each control with its folder, kind, label,
// option key, help keyword and hover text. The window is built by walking
// this one table in order; loading, saving and enabling refer to its rows.
#pragma once
#include <cstdint>

#include "builder/commands.h"
#include "product/product_options.h"

namespace crw::krat {

enum class Folder : int32_t { Files, Display, Locations, Install, Uninstall, Build, Count, Top = -1 };
inline constexpr int32_t kFolderCount = static_cast<int32_t>(Folder::Count);

// "Files" ... "Build".
const char* folder_title(Folder folder);
// "files folder" ... "build folder".
const char* folder_help_keyword(Folder folder);

enum class ControlKind {
    PickList,        // drop-down list without typing
    EditableList,    // drop-down list that also takes typed text
    CheckBox,        // the label is its caption
    Text,            // one-line edit field
    Lines,           // edit field of several lines
    DirectoryField,  // edit field with a browse button for a folder
    FileField,       // edit field with a browse button for a file
    ColourField,
    DateField,
    FileTable,       // the file specification table
    Button,
};

enum class ControlId : int32_t {
    CompanyList,
    ProductList,
    // Files
    DefaultDir,
    UseSourceDir,
    FileSpec,
    AddFile,
    RemoveFile,
    PreviewFiles,
    // Display
    StringSet,
    EditStrings,
    TitleColor,
    BackgroundImage,
    UninstallUseBitmap,
    HideBatches,
    GradientFill,
    TopColor,
    BottomColor,
    PreviewGreeting,
    // Locations
    InstallDir,
    StartMenu,
    UseRegistry,
    AppRegistry,
    UninstallDir,
    // Install
    AskPath,
    AutoInstall,
    AddToPath,
    GenerateLog,
    VerifyFiles,
    OverwriteRO,
    Reboot,
    MustExist,
    MasterProduct,
    BatchI1,
    BatchI2,
    BatchI3,
    // Uninstall
    Uninstallable,
    MustUninstall,
    AutoUninstall,
    Expunge,
    KeepFonts,
    KeepShared,
    ControlPanelName,
    BatchU1,
    BatchU2,
    // Build
    Version,
    UseChecksums,
    ReadOnly,
    ExpirationDate,
    CompressionStyle,
    TargetFile,
    ArchiveIcon,
    BuildArchive,
    Count
};

inline constexpr int32_t kControlCount = static_cast<int32_t>(ControlId::Count);

// Groups: what is loaded and saved with the product, and what is the
// application's view state.
inline constexpr int32_t kGroupNone = 0;
inline constexpr int32_t kGroupView = 1;
inline constexpr int32_t kGroupProduct = 2;

struct ControlSpec {
    ControlId id;
    Folder folder;
    ControlKind kind;
    const char* label;         // caption of a check box or button, label before a field; may be null
    bool bound;                // has an option key
    Option option;             // the option key when bound
    int32_t group;
    Command command;           // what a button gives
    const char* help_keyword;  // null: none
    const char* hover;         // tool tip; null: none
    const char* browse_tip;    // tip of a field's browse button; null: none
    int32_t max_length;        // longest text a field takes, 0 for no limit
    bool label_beside;         // the label sits at the start of the field's row (else above it)
};

// The table in layout order: the top lists first, then each folder's
// controls top to bottom and left to right.
const ControlSpec* control_table(int32_t& count);
const ControlSpec& control_spec(ControlId id);
// The control bound to an option.
ControlId control_of_option(Option option);
// The option key's text (its registry value name) of a bound control, or "".
const char* control_key(ControlId id);

// Window identifiers of the controls: kControlIdBase + index; a field's
// label and browse button get their own offsets.
inline constexpr int32_t kControlIdBase = 1000;
inline constexpr int32_t kLabelIdBase = 2000;
inline constexpr int32_t kBrowseIdBase = 3000;
inline constexpr int32_t control_window_id(ControlId id) { return kControlIdBase + static_cast<int32_t>(id); }
inline constexpr int32_t label_window_id(ControlId id) { return kLabelIdBase + static_cast<int32_t>(id); }
inline constexpr int32_t browse_window_id(ControlId id) { return kBrowseIdBase + static_cast<int32_t>(id); }

// The file dialogue of a file field's browse button.
struct BrowseFilter {
    const char* title;
    const char* filter;     // "Bitmap files (*.BMP)"
    const char* extension;  // without the period
    bool save;
};
BrowseFilter browse_filter(ControlId id);

// The help file's stem and the file the builder opens.
inline constexpr const char kHelpStem[] = "krat";
inline constexpr const char kHelpFileName[] = "krat.htm";
// The table's help keyword and text (its label is in the table).
inline constexpr const char kFileTableHelpText[] = "The files listed here are put in the archive.  Press F2 to add a file.";

}  // namespace crw::krat
