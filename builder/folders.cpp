/*
 * Describes the window's controls in one constant table, kControls, and answers lookups against
 * it. A row ties a control to its folder, kind, label, help texts and, for a bound control, the
 * product option it edits; button rows carry a command instead. control_spec indexes the table by
 * ControlId, so two compile-time checks hold the row count and order to the enum, while
 * control_of_option goes from option to control by searching. Folder titles and browse filters sit
 * outside the table with lookups of their own. All of it is read-only data, so no set-up call is
 * needed.
 */
#include "builder/folders.h"

#include "core/fatal.h"

namespace crw::krat {
namespace {

// Hover help texts, by key or button.
constexpr char kHoverDefaultDir[] =
    "This is the default directory of the source files.  If left blank, each file in the file specification table must contain a complete drive and path.";
// control_enabled leaves this box disabled until the default directory field has text, as without
// one there is no directory to take everything from.
constexpr char kHoverUseSourceDir[] =
    "If checked, all files in the default source file directory (and its subdirectories) will be included in the archive.  If unchecked, you must supply the name of each file below in the file specification table.";
constexpr char kHoverAddFile[] =
    "Click here to add a file to the archive.";
// Tied to the focused table cell: both the button and its menu command need cell_focused, so with
// the focus elsewhere there is no row to act on.
constexpr char kHoverRemoveFile[] =
    "Click here to remove the file that currently has input focus.";
// Needs only a selected product, even with an empty table, since UseSourceDir can supply files
// without any rows.
constexpr char kHoverPreviewFiles[] =
    "Click here to see exactly which files will be going into the archive according to the current settings.";
// One text speaks for two controls, the list and the Edit button. Both fall to the default case of
// control_enabled and so stay usable with no product selected.
constexpr char kHoverStringSet[] =
    "Specifies which set of strings the archive will use in its user interface.  Click the Edit button to change these strings.";
constexpr char kHoverEdit[] =
    "Click here to edit the strings used by the archive's user interface.";
// The field is enabled once there is a background image or a checked gradient; with neither,
// control_enabled keeps it off.
constexpr char kHoverTitleColor[] =
    "This is the color of the background title.";
constexpr char kHoverHideBatches[] =
    "If checked, the DOS window for batch operations will be hidden.";
constexpr char kHoverGradientFill[] =
    "If checked, the background of the archive window will be drawn with a gradual transformation from the \"Top Color\" to the \"Bottom Color\".  This option is not available if a background bitmap has been chosen.";
// Belongs to a field that is enabled only with the gradient both available and checked, the same
// rule as for the bottom colour. Both rows also share GradientFill's help keyword.
constexpr char kHoverTopColor[] =
    "This is the color of the top of the archive window.  It will gradually blend with the bottom color.";
constexpr char kHoverBottomColor[] =
    "This is the color of the bottom of the archive window.  It will gradually blend with the top color.";
// Filling this field affects other controls: it enables the title colour and the uninstaller's
// bitmap box, and together with that box checked it rules out the gradient. The extension named
// here is also the one browse_filter offers, so change them together.
constexpr char kHoverBackgroundImage[] =
    "If you want the installer's background to contain a graphical image, enter the image's filename here.  The file must have a \".BMP\" extension.";
// The box is enabled only with a background image set, and archive_flags_word writes its bit only
// when the product is uninstallable and the build has a bitmap.
constexpr char kHoverUninstallUseBitmap[] =
    "If checked, the uninstaller will also display the background bitmap.";
constexpr char kHoverPreviewGreeting[] =
    "Click here to see a preview of what the installer will look like when the user first executes the self-extracting archive.  Then click 'Yes' or 'No' to close the preview.";
// The doubled backslashes are C++ escapes; the user sees single ones. The default to the product
// name is stated again in the row's label, so the two must agree.
constexpr char kHoverInstallDir[] =
    "The suggested installation directory is offered to the user as the default location to install the product.  The user can change the directory to anything except the root of a drive.  For this you can specify an absolute path, such as \"C:\\FOO\" or a path that is relative to the user's programs directory, such as \"FOO\\BAR\".  If left blank, this will default to the product name (relative to the user's programs directory).";
// The field is enabled only while some row of the file table has Start Menu checked, since without
// one there is no shortcut to place.
constexpr char kHoverStartMenu[] =
    "This is the location where start menu shortcuts will be placed.  It is always relative to the \"Programs\" subdirectory of the start menu.  If left blank, it will default to \"Company Name\\Product Name\".";
constexpr char kHoverUseRegistry[] =
    "If checked, registry keys will be automatically created by the installer and deleted by the uninstaller.";
constexpr char kHoverAppRegistry[] =
    "Two registry keys are created, one under HKEY_CURRENT_USER\\Software and one under HKEY_LOCAL_MACHINE\\Software.  Entering text here allows you to change the name of the subkey of these two locations.  If left blank, this defaults to \"Company Name\\Product Name\".";
constexpr char kHoverUninstallDir[] =
    "This is the name of the subdirectory where the uninstallation data files will be stored.  If left blank, these files will be stored in the root of the installation directory chosen by the end-user.";
// The folder name quoted here must match its entry in kFolderTitles, or the text would send the
// user to a folder that is not there.
constexpr char kHoverAskPath[] =
    "If checked, the user will be able to choose the directory where the files are installed.  Otherwise, the directory will default to the one specified in the 'Locations' folder.";
// The switch quoted here is the one held in kAutomaticSwitch, which the automatic test command
// appends, so the text has to follow any change to it.
constexpr char kHoverAutoInstall[] =
    "If checked, installations will be automatic.  The user will not be prompted for any information.  This can also be accomplished by running the installer with the \"/a\" switch.";
constexpr char kHoverAddToPath[] =
    "If checked, the installer will add the installation directory to AUTOEXEC.BAT's PATH environment variable.  Leave this unchecked unless the product contains executables that are run from the MS-DOS command line.";
constexpr char kHoverVerifyFiles[] =
    "If checked, the installer will verify that each installed file is a byte-for-byte match with the original.";
// The error it promises goes to the log file, which is a separate option, GenerateLog; the flags
// word carries the two as independent bits.
constexpr char kHoverOverwriteRO[] =
    "If checked, the installer will overwrite files that are marked as read-only.  Otherwise, an error will be logged in the log file if a read-only file is encountered (the file will not be modified).";
constexpr char kHoverGenerateLog[] =
    "If checked, the installer will generate a log file that will describe any problems that occurred during installation.  This small file is useful for tech support.";
constexpr char kHoverReboot[] =
    "If checked, the user will be told they need to reboot their computer to complete installation.  Otherwise, they will only be told rebooting is necessary if a System file is locked and cannot be replaced.";
// The box is labelled Patch and enables the MasterProduct field, whose row has no label of its own
// and shares this one's help keyword.
constexpr char kHoverMustExist[] =
    "If checked, then this archive can only be installed if the specified product is already installed.  Use this when the archive is only meant to patch an existing installation.";
constexpr char kHoverMasterProduct[] =
    "Enter the name of the \"Master Product\" that must be installed before this archive can be installed.  If left blank, it will default to this product's name.";
// The three install batches differ in when they run: before anything is installed, after
// installation succeeds, and once the installer has exited. They share one help keyword, so these
// texts and the labels are what tells them apart.
constexpr char kHoverBatchI1[] =
    "This is a batch of MS-DOS commands that will run after the user has chosen a directory and begun the installation but before anything has been installed.";
constexpr char kHoverBatchI2[] =
    "This is a batch of MS-DOS commands that will run after installation has been completed successfully.";
constexpr char kHoverBatchI3[] =
    "This is a batch of MS-DOS commands that will run when the archive has exited after completing installation.";
// This box governs the rest of its folder: the other controls there need it checked, and the font
// and shared-file boxes need a matching table row too.
constexpr char kHoverUninstallable[] =
    "If checked, the product can be uninstalled.  This will allow the user to uninstall the product by using \"Add/Remove Programs\" in Control Panel.";
constexpr char kHoverMustUninstall[] =
    "If checked, the user will be forced to uninstall previous installations of the product before installing new ones.";
// The condition in the last sentence is font_row in EnablingState, set by any table row of the
// type Font. The flags word does not look at the rows: a checked box keeps its bit after the last
// font row is gone, as long as the product is uninstallable.
constexpr char kHoverKeepFonts[] =
    "If checked, the user will be allowed the option of keeping fonts on their system during uninstallation.  If unchecked, fonts will always be uninstalled.  This option is not available if the archive does not include fonts.";
constexpr char kHoverKeepShared[] =
    "If checked, the user will be allowed the option of keeping unused shared files on their system during uninstallation.  If unchecked, unused shared files will always be uninstalled.  This option is not available if the archive does not include shared files.";
constexpr char kHoverAutoUninstall[] =
    "If checked, uninstallations will be automatic.  The user will not be prompted for any information.";
constexpr char kHoverExpunge[] =
    "If checked, the uninstaller will completely delete the directory tree where the product was installed, including all files and subdirectories.  Otherwise, only the files that are installed will be deleted.  For safety's sake, it is best to leave this option unchecked.";
// The row for this field is the one that passes a length limit, kControlPanelNameMax; the other
// rows give 0 there.
constexpr char kHoverControlPanelName[] =
    "This is the name of the product as it appears in Control Panel, Add/Remove Programs.  If left blank, it will default to the product name.";
constexpr char kHoverBatchU1[] =
    "This is a batch of MS-DOS commands that will run after the user has begun uninstallation but before anything has been deleted.";
constexpr char kHoverBatchU2[] =
    "This is a batch of MS-DOS commands that will run after uninstallation has successfully completed.  Because the product's directory will already have been deleted, this runs from the root of the drive that the product was installed on.";
constexpr char kHoverVersion[] =
    "The version is used to inform the user when a previous installation is older, newer, or the same as the one being installed.  This field can be left blank.";
constexpr char kHoverUseChecksums[] =
    "If checked, the archive will use checksums to verify its integrity during installation.  An error is reported if a single bit in the archive has changed.";
// ReadOnly has no bit in archive_flags_word: unlike the checksums option beside it, it concerns
// the archive file itself and not what the installer does.
constexpr char kHoverReadOnly[] =
    "If checked, the achive's read-only file attribute will be set when it is created.  This will prevent the file from being modified.";
constexpr char kHoverExpirationDate[] =
    "The user will not be able to install the archive after this date.  Leave this blank if you do not want the archive to expire.";
// The chosen style also decides whether the packed bit that archive_flags_word starts with
// survives the packing step.
constexpr char kHoverCompressionStyle[] =
    "This setting determines how much memory KRAT uses to compress the archive.  Using more memory will improve the compression ratio at the expense of speed.";
// test_command_line applies the same default extension, and browse_filter offers EXE as well, so a
// change of default touches these places together.
constexpr char kHoverTargetFile[] =
    "This is the name of the archive that will be created.  It should be a complete drive, path, and filename.  The extension will default to \".EXE\".  If any other extension is used, the user will not be able to execute the archive.";
// The extension has to agree with the ICO entry of browse_filter.
constexpr char kHoverArchiveIcon[] =
    "This is the name of an icon file (with an \".ICO\" extension) that should be used for the archive's icon.  If left blank, the KRAT icon will be used.";
constexpr char kHoverBuildArchive[] =
    "Click here to build the self-extracting archive.";

// Labels and captions of the folders.
constexpr char kCompanyHover[] =
    "This is the short form of your company's name.   It should not include periods or other special characters "
    "that are not allowed in filenames, however you can use spaces.  For example, we use \"Keldane\", not "
    "\"Keldane Software Inc.\".  The company name is used as the name of the shared files directory.  It is also "
    "used as a default in the start menu directory name and the registry keys.  You can select 'None' if a "
    "company is not associated with the archive.";
// Adjacent literals are joined with nothing between them, so each piece but the last must end in
// its own space.
constexpr char kProductHover[] =
    "Enter the name of the product you want to create an archive for.  This should not include any special "
    "characters, periods, or version information.  This is the name the user will see when installing and "
    "uninstalling the product.  It is also used in the default installation directory, default start menu "
    "directory, and default registry key names.";

using F = Folder;
using K = ControlKind;
using O = Option;
using I = ControlId;
using C = Command;

// The group of the rows bound to a product option. Rows with bound set to false use kGroupNone, or
// kGroupView for the file table, and give Option::Count as a filler that means nothing while bound
// is false.
constexpr int32_t P = kGroupProduct;

// Rows: id, folder, kind, label, bound, option, group, command, help keyword,
// hover, browse tip, max length, label beside.
constexpr ControlSpec kControls[] = {
    {I::CompanyList, F::Top, K::PickList, "Company name:", false, O::Count, kGroupNone, C::None, "company name",
     kCompanyHover, nullptr, 0, true},
    {I::ProductList, F::Top, K::PickList, "Product name:", false, O::Count, kGroupNone, C::None, "product name",
     kProductHover, nullptr, 0, true},

    {I::DefaultDir, F::Files, K::DirectoryField, "Enter the default directory for the source files:", true,
     O::DefaultDir, P, C::None, "source directory", kHoverDefaultDir,
     "Choose the directory where the source files are located.", 0, false},
    {I::UseSourceDir, F::Files, K::CheckBox, "Archive everything in the default source files directory", true,
     O::UseSourceDir, P, C::None, "archive everything", kHoverUseSourceDir, nullptr, 0, false},
    {I::FileSpec, F::Files, K::FileTable, "Include the following files in the archive:", false, O::Count,
     kGroupView, C::None, "file specification table", kFileTableHelpText, nullptr, 0, false},
    {I::AddFile, F::Files, K::Button, "Add File", false, O::Count, kGroupNone, C::AddSourceFile, nullptr,
     kHoverAddFile, nullptr, 0, false},
    {I::RemoveFile, F::Files, K::Button, "Remove File", false, O::Count, kGroupNone, C::RemoveSourceFile, nullptr,
     kHoverRemoveFile, nullptr, 0, false},
    {I::PreviewFiles, F::Files, K::Button, "Preview Files", false, O::Count, kGroupNone, C::PreviewFileSpec,
     nullptr, kHoverPreviewFiles, nullptr, 0, false},

    {I::StringSet, F::Display, K::PickList, "String set:", true, O::StringSet, P, C::None, "string set",
     kHoverStringSet, nullptr, 0, true},
    {I::EditStrings, F::Display, K::Button, " Edit ", false, O::Count, kGroupNone, C::EditInterfaceStrings,
     nullptr, kHoverEdit, nullptr, 0, false},
    {I::TitleColor, F::Display, K::ColourField, "Title color:", true, O::TitleColor, P, C::None, "title color",
     kHoverTitleColor, nullptr, 0, true},
    {I::BackgroundImage, F::Display, K::FileField, "Background bitmap:", true, O::BackgroundImage, P, C::None,
     "background bitmap", kHoverBackgroundImage, nullptr, 0, true},
    {I::UninstallUseBitmap, F::Display, K::CheckBox, "Uninstaller uses bitmap", true, O::UninstallUseBitmap, P,
     C::None, "uninstaller uses bitmap", kHoverUninstallUseBitmap, nullptr, 0, false},
    {I::HideBatches, F::Display, K::CheckBox, "Hide batch windows", true, O::HideBatches, P, C::None,
     "hide batches", kHoverHideBatches, nullptr, 0, false},
    {I::GradientFill, F::Display, K::CheckBox, "Gradient fill background:", true, O::GradientFill, P, C::None,
     "gradient fill background", kHoverGradientFill, nullptr, 0, false},
    {I::TopColor, F::Display, K::ColourField, "Top color:", true, O::TopColor, P, C::None,
     "gradient fill background", kHoverTopColor, nullptr, 0, true},
    {I::BottomColor, F::Display, K::ColourField, "Bottom color:", true, O::BottomColor, P, C::None,
     "gradient fill background", kHoverBottomColor, nullptr, 0, true},
    {I::PreviewGreeting, F::Display, K::Button, "Preview Greeting", false, O::Count, kGroupNone, C::PreviewGreeting,
     nullptr, kHoverPreviewGreeting, nullptr, 0, false},

    {I::InstallDir, F::Locations, K::Text,
     "Suggested installation directory (relative to Program Files, defaults to Product Name):", true, O::InstallDir,
     P, C::None, "installation directory", kHoverInstallDir, nullptr, 0, false},
    {I::StartMenu, F::Locations, K::Text,
     "Location of start menu shortcuts (relative to Programs, defaults to Company Name\\Product Name):", true,
     O::StartMenu, P, C::None, "start menu location", kHoverStartMenu, nullptr, 0, false},
    {I::UseRegistry, F::Locations, K::CheckBox, "Create/delete registry keys", true, O::UseRegistry, P, C::None,
     "create/delete registry keys", kHoverUseRegistry, nullptr, 0, false},
    {I::AppRegistry, F::Locations, K::Text,
     "Registry keys path (relative to HKEY_XXX\\Software, defaults to Company Name\\Product Name):", true,
     O::AppRegistry, P, C::None, "registry keys path", kHoverAppRegistry, nullptr, 0, false},
    {I::UninstallDir, F::Locations, K::Text, "Uninstall data files subdirectory:", true, O::UninstallDir, P,
     C::None, "uninstall data files subdirectory", kHoverUninstallDir, nullptr, 0, false},

    {I::AskPath, F::Install, K::CheckBox, "Allow user to choose installation directory", true, O::AskPath, P,
     C::None, "allow", kHoverAskPath, nullptr, 0, false},
    {I::AutoInstall, F::Install, K::CheckBox, "Always install in automatic mode", true, O::AutoInstall, P, C::None,
     "auto-install", kHoverAutoInstall, nullptr, 0, false},
    {I::AddToPath, F::Install, K::CheckBox, "Add installation directory to PATH", true, O::AddToPath, P, C::None,
     "path", kHoverAddToPath, nullptr, 0, false},
    {I::GenerateLog, F::Install, K::CheckBox, "Generate log file", true, O::GenerateLog, P, C::None, "log file",
     kHoverGenerateLog, nullptr, 0, false},
    {I::VerifyFiles, F::Install, K::CheckBox, "Verify files", true, O::VerifyFiles, P, C::None, "verify files",
     kHoverVerifyFiles, nullptr, 0, false},
    {I::OverwriteRO, F::Install, K::CheckBox, "Overwrite read-only files", true, O::OverwriteRO, P, C::None,
     "overwrite read-only", kHoverOverwriteRO, nullptr, 0, false},
    {I::Reboot, F::Install, K::CheckBox, "Reboot required", true, O::Reboot, P, C::None, "reboot", kHoverReboot,
     nullptr, 0, false},
    {I::MustExist, F::Install, K::CheckBox, "Patch:", true, O::MustExist, P, C::None, "patch", kHoverMustExist,
     nullptr, 0, false},
    {I::MasterProduct, F::Install, K::EditableList, nullptr, true, O::MasterProduct, P, C::None, "patch",
     kHoverMasterProduct, nullptr, 0, false},
    {I::BatchI1, F::Install, K::Lines,
     "Enter any batch commands you wish to execute before installation begins:", true, O::BatchI1, P, C::None,
     "installation batches", kHoverBatchI1, nullptr, 0, false},
    {I::BatchI2, F::Install, K::Lines,
     "Enter any batch commands you wish to execute after installation finishes:", true, O::BatchI2, P, C::None,
     "installation batches", kHoverBatchI2, nullptr, 0, false},
    {I::BatchI3, F::Install, K::Lines,
     "Enter any batch commands you wish to execute when the installer exits:", true, O::BatchI3, P, C::None,
     "installation batches", kHoverBatchI3, nullptr, 0, false},

    {I::Uninstallable, F::Uninstall, K::CheckBox, "Product can be uninstalled", true, O::Uninstallable, P, C::None,
     "uninstallable", kHoverUninstallable, nullptr, 0, false},
    {I::MustUninstall, F::Uninstall, K::CheckBox, "Must uninstall previous installations first", true,
     O::MustUninstall, P, C::None, "must uninstall", kHoverMustUninstall, nullptr, 0, false},
    {I::AutoUninstall, F::Uninstall, K::CheckBox, "Always uninstall in automatic mode", true, O::AutoUninstall, P,
     C::None, "auto-uninstall", kHoverAutoUninstall, nullptr, 0, false},
    {I::Expunge, F::Uninstall, K::CheckBox, "Expunge product's directory", true, O::Expunge, P, C::None, "expunge",
     kHoverExpunge, nullptr, 0, false},
    {I::KeepFonts, F::Uninstall, K::CheckBox, "Allow user to keep fonts", true, O::KeepFonts, P, C::None,
     "keep fonts", kHoverKeepFonts, nullptr, 0, false},
    {I::KeepShared, F::Uninstall, K::CheckBox, "Allow user to keep shared files", true, O::KeepShared, P, C::None,
     "keep shared files", kHoverKeepShared, nullptr, 0, false},
    {I::ControlPanelName, F::Uninstall, K::Text, "Control panel name:", true, O::ControlPanelName, P, C::None,
     "control panel name", kHoverControlPanelName, nullptr, kControlPanelNameMax, true},
    {I::BatchU1, F::Uninstall, K::Lines,
     "Enter any batch commands you wish to execute before uninstallation begins:", true, O::BatchU1, P, C::None,
     "uninstallation, batches", kHoverBatchU1, nullptr, 0, false},
    {I::BatchU2, F::Uninstall, K::Lines,
     "Enter any batch commands you wish to execute after uninstallation finishes:", true, O::BatchU2, P, C::None,
     "uninstallation, batches", kHoverBatchU2, nullptr, 0, false},

    {I::Version, F::Build, K::Text, "Version:", true, O::Version, P, C::None, "version", kHoverVersion, nullptr, 0,
     true},
    {I::UseChecksums, F::Build, K::CheckBox, "Use checksums", true, O::UseChecksums, P, C::None, "checksums",
     kHoverUseChecksums, nullptr, 0, false},
    {I::ReadOnly, F::Build, K::CheckBox, "Set read-only attribute", true, O::ReadOnly, P, C::None, "read-only",
     kHoverReadOnly, nullptr, 0, false},
    {I::ExpirationDate, F::Build, K::DateField, "Expiration date:", true, O::ExpirationDate, P, C::None,
     "expiration date", kHoverExpirationDate, nullptr, 0, true},
    {I::CompressionStyle, F::Build, K::PickList, "Compression style:", true, O::CompressionStyle, P, C::None,
     "compression style", kHoverCompressionStyle, nullptr, 0, true},
    {I::TargetFile, F::Build, K::FileField, "Archive output file:", true, O::TargetFile, P, C::None, "output file",
     kHoverTargetFile, nullptr, 0, true},
    {I::ArchiveIcon, F::Build, K::FileField, "Archive icon:", true, O::ArchiveIcon, P, C::None, "icon",
     kHoverArchiveIcon, nullptr, 0, true},
    {I::BuildArchive, F::Build, K::Button, "`Build Archive", false, O::Count, kGroupNone, C::BuildArchive,
     "build archive", kHoverBuildArchive, nullptr, 0, false},
};

// The array takes its size from its rows, so this is what catches a row left out or added twice
// when ControlId changes.
static_assert(sizeof kControls / sizeof kControls[0] == kControlCount, "one row per control");

// Counting alone would pass two swapped rows. This compares each row's id with its position:
// AddFile has index 5 and RemoveFile 6, so exchanging them makes the loop return false at i = 5.
constexpr bool table_in_id_order() {
    for (int32_t i = 0; i < kControlCount; ++i)
        if (static_cast<int32_t>(kControls[i].id) != i) return false;
    return true;
}
// control_spec indexes without comparing ids, so a wrong order would hand out another control's
// row; this stops the build instead.
static_assert(table_in_id_order(), "control rows must follow the ControlId order");

// Position is the Folder value, so the order must follow that enum. The array's size is fixed by
// kFolderCount, so a title left out would become a null pointer rather than a build error.
constexpr const char* kFolderTitles[kFolderCount] = {"Files", "Display", "Locations", "Install", "Uninstall",
                                                     "Build"};
// Kept parallel to kFolderTitles: entry 2 is Locations in one and its help keyword in the other.
constexpr const char* kFolderKeywords[kFolderCount] = {"files folder",   "display folder",   "locations folder",
                                                       "install folder", "uninstall folder", "build folder"};

}  // namespace

// A folder value outside the title table gets an empty string, not null, so callers can use the
// result as text without a check.
const char* folder_title(Folder folder) {
    const int32_t index = static_cast<int32_t>(folder);
    return index >= 0 && index < kFolderCount ? kFolderTitles[index] : "";
}

const char* folder_help_keyword(Folder folder) {
    const int32_t index = static_cast<int32_t>(folder);
    return index >= 0 && index < kFolderCount ? kFolderKeywords[index] : "";
}

// Gives the rows for walking in ControlId order. The pointer is to static constant data, so it
// stays valid for the whole run and is not the caller's to free.
const ControlSpec* control_table(int32_t& count) {
    count = kControlCount;
    return kControls;
}

const ControlSpec& control_spec(ControlId id) {
    const int32_t index = static_cast<int32_t>(id);
    // There is no neutral row to return by reference for an id outside the table, so this counts
    // as an internal error, unlike the folder lookups, which fall back to an empty string.
    if (index < 0 || index >= kControlCount) CRW_INTERNAL_ERROR("krat");
    return kControls[index];
}

ControlId control_of_option(Option option) {
    // The bound test matters because unbound rows all hold Option::Count; without it, asking for
    // that value would return CompanyList, the first row. Each option is bound in one row, so the
    // first match is the only one.
    for (const ControlSpec& spec : kControls)
        if (spec.bound && spec.option == option) return spec.id;
    // Reached for an option that no control edits. No return follows, so the macro must not come
    // back.
    CRW_INTERNAL_ERROR("krat");
}

// The name comes from the option's spec, not from this table, so control and option share one key.
// Unbound controls such as AddFile give an empty string.
const char* control_key(ControlId id) {
    const ControlSpec& spec = control_spec(id);
    return spec.bound ? option_spec(spec.option).name : "";
}

// The last member is true for TargetFile alone, which names a file the build creates; the bitmap
// and the icon are files that it takes in.
BrowseFilter browse_filter(ControlId id) {
    switch (id) {
        case ControlId::BackgroundImage:
            return {"Background Bitmap", "Bitmap files (*.BMP)", "BMP", false};
        case ControlId::TargetFile:
            return {"Archive Output File", "Programs (*.EXE)", "EXE", true};
        case ControlId::ArchiveIcon:
            return {"Archive Icon", "Icon files (*.ICO)", "ICO", false};
        default:
            // Any other control gets a general filter with an empty extension, so a new file field
            // has something to show before it gets a case of its own, though without a title that
            // fits it.
            return {"Open", "All files (*.*)", "", false};
    }
}

}  // namespace crw::krat
