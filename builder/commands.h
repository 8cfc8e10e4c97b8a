// The builder's commands: their identifiers, the menus that offer them and
// the keyboard shortcuts that give them. One table each; the main window
// builds its menu bar and accelerators by walking them.
#pragma once
#include <cstdint>

namespace crw::krat {

enum class Command : int32_t {
    None,
    // File menu (the product store)
    NewCompany,
    NewProduct,
    CopyProduct,
    DeleteCompany,
    DeleteProduct,
    ExportProductData,
    ImportProductData,
    Exit,
    // Archive menu
    BuildArchive,
    TestArchive,
    TestArchiveAutomatic,
    UninstallProduct,
    UninstallProductAutomatic,
    CopyArchiveToMedia,
    CopyArchiveToA,
    // Preview menu
    PreviewFileSpec,
    PreviewGreeting,
    // Tools menu
    EditInterfaceStrings,
    LockLibrary,
    // The framework's menu
    EditColors,
    EditControlFont,
    IncreaseControlFont,
    DecreaseControlFont,
    ToggleSound,
    ToggleToolTips,
    ToggleSelectOnPaste,
    ToggleSmallToolTips,
    ToggleHideTipsOnMove,
    ToggleDoubleBuffering,
    TogglePrinterFonts,
    Calculator,
    Calendar,
    CharacterMap,
    FrameworkHelp,
    // Help menu
    Help,
    SendFeedback,
    CheckForUpdate,
    HomePage,
    About,
    // The file specification table and the Files folder
    AddSourceFile,
    RemoveSourceFile,
    RemoveAllSourceFiles,
    BrowseForFiles,
    // Shift+Ctrl+Alt+F10, in no menu
    RepeatedBuild,
    Count
};

inline constexpr int32_t kCommandCount = static_cast<int32_t>(Command::Count);

// Window command identifiers: commands are sent as kCommandIdBase + index.
inline constexpr int32_t kCommandIdBase = 40000;
inline constexpr int32_t command_id(Command command) { return kCommandIdBase + static_cast<int32_t>(command); }
// The command of a window command identifier, or Command::None.
Command command_from_id(int32_t id);

// One line of the menu bar's description.
enum class MenuEntryKind {
    MenuBegin,     // a top-level menu with its title
    SubmenuBegin,  // a submenu inside the current menu
    SubmenuEnd,
    MenuEnd,
    Item,
    Separator,
};

struct MenuEntry {
    MenuEntryKind kind;
    const char* text;  // titles and item texts; a tab separates the shortcut shown
    Command command;
};

// The menu bar in order, every menu closed by MenuEnd.
const MenuEntry* menu_bar(int32_t& count);

// The file specification table's context menu after its "Help" item.
const MenuEntry* file_table_menu(int32_t& count);

// Keys of the shortcuts, as the platform's virtual-key codes.
inline constexpr uint16_t kKeyB = 'B';
inline constexpr uint16_t kKeyF = 'F';
inline constexpr uint16_t kKeyT = 'T';
inline constexpr uint16_t kKeyU = 'U';
inline constexpr uint16_t kKeyF1 = 0x70;
inline constexpr uint16_t kKeyF2 = 0x71;
inline constexpr uint16_t kKeyF5 = 0x74;
inline constexpr uint16_t kKeyF6 = 0x75;
inline constexpr uint16_t kKeyF7 = 0x76;
inline constexpr uint16_t kKeyF8 = 0x77;
inline constexpr uint16_t kKeyF9 = 0x78;
inline constexpr uint16_t kKeyF10 = 0x79;
inline constexpr uint16_t kKeyF11 = 0x7A;
inline constexpr uint16_t kKeyF12 = 0x7B;

// Modifier bits.
inline constexpr uint8_t kModShift = 1;
inline constexpr uint8_t kModCtrl = 2;
inline constexpr uint8_t kModAlt = 4;

struct Shortcut {
    uint16_t key;
    uint8_t modifiers;
    Command command;
};

const Shortcut* shortcuts(int32_t& count);

// The command of a key with its modifiers, or Command::None.
Command command_for_key(uint16_t key, uint8_t modifiers);

}  // namespace crw::krat
