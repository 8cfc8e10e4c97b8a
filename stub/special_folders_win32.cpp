// The special folders through the registry layer: each call reads its value
// afresh, so a folder moved by the user or by a test is seen at once.
#include "stub/special_folders.h"

#include "core/file_system.h"
#include "core/paths.h"
#include "core/registry.h"
#include "stub/current_version_key.h"
#include "stub/special_folder_text.h"

namespace crw::stub {
namespace {

// The text of one value, or empty when the key or the value is missing.
String registry_text(const String& key, const char* value) {
    if (!open_key(key, kRegOpenExisting)) return String();
    String text = read_text(value);
    close_key();
    return text;
}

// Where a folder's value is (the user's shell folders or the machine's
// current version key) and its default for a missing or empty value: a
// path below another folder, or a whole path. Twelve bytes an entry: the
// two texts, then the folder's kind and the key as bytes.
struct FolderSource {
    const char* value;
    const char* fallback;
    SpecialFolder base;  // kWholePath: `fallback` is the whole default
    bool shell_folder;
};
constexpr SpecialFolder kWholePath = SpecialFolder::System;

// In the order of SpecialFolder, up to Windows.
constexpr FolderSource kFolderSources[] = {
    {"Desktop", "Desktop", SpecialFolder::Windows, true},
    {"Personal", "c:\\My Documents", kWholePath, true},
    {"Favorites", "Favorites", SpecialFolder::Windows, true},
    {"Fonts", "Fonts", SpecialFolder::Windows, true},
    {"Start Menu", "Start Menu", SpecialFolder::Windows, true},
    {"Programs", "Programs", SpecialFolder::StartMenu, true},
    {"Startup", "StartUp", SpecialFolder::Programs, true},
    {"ProgramFilesDir", "c:\\Program Files", kWholePath, false},
    {"CommonFilesDir", "Common Files", SpecialFolder::ProgramFiles, false},
    {"DevicePath", "INF", SpecialFolder::Windows, false},
    {"MediaPath", "Media", SpecialFolder::Windows, false},
};
static_assert(sizeof kFolderSources / sizeof kFolderSources[0] == static_cast<int>(SpecialFolder::Windows));

}  // namespace

String special_folder(SpecialFolder kind) {
    if (kind == SpecialFolder::Windows) return windows_folder();
    if (kind == SpecialFolder::System) return system_folder();
    const FolderSource& source = kFolderSources[static_cast<int>(kind)];
    const String key = windows_key(source.shell_folder ? CRX_USER_ROOT : CRX_MACHINE_ROOT,
                                   source.shell_folder ? kShellFoldersSubkey : "");
    String text = folder_value_text(registry_text(key, source.value));
    if (!text.empty()) return text;
    if (source.base == kWholePath) return source.fallback;
    return join(special_folder(source.base), source.fallback);
}

char boot_drive() { return boot_drive_letter(registry_text(current_version_key(kSetupSubkey), "BootDir")); }

}  // namespace crw::stub
