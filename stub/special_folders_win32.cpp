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
// path below another folder, or a whole path.
struct FolderSource {
    bool shell_folder;
    const char* value;
    SpecialFolder base;  // kWholePath: `fallback` is the whole default
    const char* fallback;
};
constexpr SpecialFolder kWholePath = SpecialFolder::System;

// In the order of SpecialFolder, up to Windows.
constexpr FolderSource kFolderSources[] = {
    {true, "Desktop", SpecialFolder::Windows, "Desktop"},
    {true, "Personal", kWholePath, "c:\\My Documents"},
    {true, "Favorites", SpecialFolder::Windows, "Favorites"},
    {true, "Fonts", SpecialFolder::Windows, "Fonts"},
    {true, "Start Menu", SpecialFolder::Windows, "Start Menu"},
    {true, "Programs", SpecialFolder::StartMenu, "Programs"},
    {true, "Startup", SpecialFolder::Programs, "StartUp"},
    {false, "ProgramFilesDir", kWholePath, "c:\\Program Files"},
    {false, "CommonFilesDir", SpecialFolder::ProgramFiles, "Common Files"},
    {false, "DevicePath", SpecialFolder::Windows, "INF"},
    {false, "MediaPath", SpecialFolder::Windows, "Media"},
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
