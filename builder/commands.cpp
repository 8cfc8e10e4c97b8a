/*
 * Holds the menu bar, the file table's context menu and the keyboard shortcuts as constant tables,
 * and translates identifiers and keys into commands. Menus and keys meet only in the Command
 * value: a menu choice comes back through command_from_id, a key press through command_for_key.
 * The tables are fixed at compile time, so the functions share no changing state and need no order
 * of calls.
 */
#include "builder/commands.h"

namespace crw::krat {
namespace {

using K = MenuEntryKind;
using C = Command;

// Nesting is carried by row order alone, so each begin row needs its end row. Separator and end
// rows have a null text, so a walker must test the kind before reading it. The part after a tab is
// display text; the key itself works through kShortcuts, so changing one does not change the
// other. Moving a row leaves its identifier alone, because identifiers follow the enum.
constexpr MenuEntry kMenuBar[] = {
    {K::MenuBegin, "&File", C::None},
    {K::Item, "New company", C::NewCompany},
    {K::Item, "New product", C::NewProduct},
    {K::Item, "Copy product", C::CopyProduct},
    {K::Item, "Delete company", C::DeleteCompany},
    {K::Item, "Delete product", C::DeleteProduct},
    {K::Separator, nullptr, C::None},
    {K::Item, "Export product data", C::ExportProductData},
    {K::Item, "Import product data", C::ImportProductData},
    {K::Separator, nullptr, C::None},
    {K::Item, "E&xit", C::Exit},
    {K::MenuEnd, nullptr, C::None},

    {K::MenuBegin, "&Archive", C::None},
    {K::Item, "Build archive\tF7", C::BuildArchive},
    {K::Separator, nullptr, C::None},
    {K::Item, "Test archive\tF5", C::TestArchive},
    {K::Item, "Test archive in automatic mode\tCtrl+F5", C::TestArchiveAutomatic},
    {K::Separator, nullptr, C::None},
    {K::Item, "Uninstall product\tF6", C::UninstallProduct},
    {K::Item, "Uninstall product in automatic mode\tCtrl+F6", C::UninstallProductAutomatic},
    {K::Separator, nullptr, C::None},
    {K::Item, "Copy archive to media\tF9", C::CopyArchiveToMedia},
    {K::Item, "Copy archive to A:\tCtrl+F9", C::CopyArchiveToA},
    {K::MenuEnd, nullptr, C::None},

    {K::MenuBegin, "&Preview", C::None},
    {K::Item, "Preview file specification", C::PreviewFileSpec},
    {K::Item, "Preview installer greeting", C::PreviewGreeting},
    {K::MenuEnd, nullptr, C::None},

    {K::MenuBegin, "&Tools", C::None},
    {K::Item, "Edit interface strings\tF8", C::EditInterfaceStrings},
    {K::Item, "Lock library", C::LockLibrary},
    {K::MenuEnd, nullptr, C::None},

    // The framework's own menu: its appearance settings and small tools.
    {K::MenuBegin, "&Options", C::None},
    {K::Item, "Edit colors...", C::EditColors},
    {K::Item, "Edit control font...", C::EditControlFont},
    {K::Item, "&Increase control font size\tF11", C::IncreaseControlFont},
    {K::Item, "&Decrease control font size\tF12", C::DecreaseControlFont},
    {K::SubmenuBegin, "Toggles", C::None},
    {K::Item, "Sound enabled", C::ToggleSound},
    {K::Item, "Tool tips enabled", C::ToggleToolTips},
    {K::Item, "Select on paste", C::ToggleSelectOnPaste},
    {K::Item, "Use small tool tips", C::ToggleSmallToolTips},
    {K::Item, "Hide tool tips when mouse moves", C::ToggleHideTipsOnMove},
    {K::Item, "Double buffering", C::ToggleDoubleBuffering},
    {K::Item, "Use printer fonts", C::TogglePrinterFonts},
    {K::SubmenuEnd, nullptr, C::None},
    {K::SubmenuBegin, "Tools", C::None},
    {K::Item, "Calculator", C::Calculator},
    {K::Item, "Calendar", C::Calendar},
    {K::Item, "Character map", C::CharacterMap},
    {K::SubmenuEnd, nullptr, C::None},
    {K::Item, "&Help", C::FrameworkHelp},
    {K::MenuEnd, nullptr, C::None},

    {K::MenuBegin, "&Help", C::None},
    {K::Item, "&Help", C::Help},
    {K::Item, "Send &feedback", C::SendFeedback},
    {K::Item, "Check for update", C::CheckForUpdate},
    {K::Item, "Keldane Home Page", C::HomePage},
    {K::Item, "&About", C::About},
    {K::MenuEnd, nullptr, C::None},
};

// A flat list without begin or end rows, unlike the menu bar, since it continues a menu that is
// already open.
constexpr MenuEntry kFileTableMenu[] = {
    {K::Item, "Add source file\tF2", C::AddSourceFile},
    {K::Item, "Remove source file\tCtrl+F2", C::RemoveSourceFile},
    {K::Item, "Remove all source files", C::RemoveAllSourceFiles},
    {K::Item, "Browse for files\tCtrl+B", C::BrowseForFiles},
};

// A command may have several rows, as TestArchive has F5 and Ctrl+T, but a second row with the
// same key and modifiers would never be reached, because the search stops at the first match.
constexpr Shortcut kShortcuts[] = {
    {kKeyF2, 0, C::AddSourceFile},
    {kKeyF2, kModCtrl, C::RemoveSourceFile},
    {kKeyF5, 0, C::TestArchive},
    {kKeyT, kModCtrl, C::TestArchive},
    {kKeyF5, kModCtrl, C::TestArchiveAutomatic},
    {kKeyF6, 0, C::UninstallProduct},
    {kKeyU, kModCtrl, C::UninstallProduct},
    {kKeyF6, kModCtrl, C::UninstallProductAutomatic},
    {kKeyF7, 0, C::BuildArchive},
    {kKeyB, kModCtrl, C::BuildArchive},
    {kKeyF8, 0, C::EditInterfaceStrings},
    {kKeyF9, 0, C::CopyArchiveToMedia},
    {kKeyF9, kModCtrl, C::CopyArchiveToA},
    {kKeyF, kModCtrl, C::AddSourceFile},
    {kKeyF10, kModShift | kModCtrl | kModAlt, C::RepeatedBuild},
    {kKeyF11, 0, C::IncreaseControlFont},
    {kKeyF12, 0, C::DecreaseControlFont},
};

// Takes the array by reference so that N is deduced from the table: added rows are counted without
// further edits, and a plain pointer does not compile.
template <class T, int32_t N>
constexpr int32_t count_of(const T (&)[N]) {
    return N;
}

}  // namespace

Command command_from_id(int32_t id) {
    const int32_t index = id - kCommandIdBase;
    // Index 0 is Command::None and kCommandCount is one past the last command, so both are turned
    // away before the cast. 40009 gives index 9, BuildArchive.
    if (index <= 0 || index >= kCommandCount) return Command::None;
    return static_cast<Command>(index);
}

const MenuEntry* menu_bar(int32_t& count) {
    count = count_of(kMenuBar);
    return kMenuBar;
}

const MenuEntry* file_table_menu(int32_t& count) {
    count = count_of(kFileTableMenu);
    return kFileTableMenu;
}

const Shortcut* shortcuts(int32_t& count) {
    count = count_of(kShortcuts);
    return kShortcuts;
}

// Modifiers must match exactly, not merely include the row's bits: F5 with 0 gives TestArchive,
// with kModCtrl TestArchiveAutomatic, and with kModShift None.
Command command_for_key(uint16_t key, uint8_t modifiers) {
    for (const Shortcut& shortcut : kShortcuts)
        if (shortcut.key == key && shortcut.modifiers == modifiers) return shortcut.command;
    return Command::None;
}

}  // namespace crw::krat
