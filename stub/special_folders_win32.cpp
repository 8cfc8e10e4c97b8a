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

// Where a folder's value is: the user's shell folders or the machine's
// current version key.
enum class FolderKey { ShellFolders, CurrentVersion };

// The text of one value, or empty when the key or the value is missing.
String registry_text(const String& key, const char* value) {
    if (!open_key(key, kRegOpenExisting)) return String();
    String text = read_text(value);
    close_key();
    return text;
}

// A folder value with its default for a missing or empty value.
String folder_or(FolderKey key, const char* value, const String& fallback) {
    const bool shell_folders = key == FolderKey::ShellFolders;
    const String path = windows_key(shell_folders ? CRX_USER_ROOT : CRX_MACHINE_ROOT, shell_folders ? kShellFoldersSubkey : "");
    String text = folder_value_text(registry_text(path, value));
    return text.empty() ? fallback : text;
}

String under_windows(const char* name) { return join(windows_folder(), name); }

}  // namespace

String special_folder(SpecialFolder kind) {
    switch (kind) {
    case SpecialFolder::Desktop:
        return folder_or(FolderKey::ShellFolders, "Desktop", under_windows("Desktop"));
    case SpecialFolder::Documents:
        return folder_or(FolderKey::ShellFolders, "Personal", "c:\\My Documents");
    case SpecialFolder::Favorites:
        return folder_or(FolderKey::ShellFolders, "Favorites", under_windows("Favorites"));
    case SpecialFolder::Fonts:
        return folder_or(FolderKey::ShellFolders, "Fonts", under_windows("Fonts"));
    case SpecialFolder::StartMenu:
        return folder_or(FolderKey::ShellFolders, "Start Menu", under_windows("Start Menu"));
    case SpecialFolder::Programs:
        return folder_or(FolderKey::ShellFolders, "Programs",
                         join(special_folder(SpecialFolder::StartMenu), "Programs"));
    case SpecialFolder::Startup:
        return folder_or(FolderKey::ShellFolders, "Startup",
                         join(special_folder(SpecialFolder::Programs), "StartUp"));
    case SpecialFolder::ProgramFiles:
        return folder_or(FolderKey::CurrentVersion, "ProgramFilesDir", "c:\\Program Files");
    case SpecialFolder::CommonFiles:
        return folder_or(FolderKey::CurrentVersion, "CommonFilesDir",
                         join(special_folder(SpecialFolder::ProgramFiles), "Common Files"));
    case SpecialFolder::Device:
        return folder_or(FolderKey::CurrentVersion, "DevicePath", under_windows("INF"));
    case SpecialFolder::Media:
        return folder_or(FolderKey::CurrentVersion, "MediaPath", under_windows("Media"));
    case SpecialFolder::Windows:
        return windows_folder();
    case SpecialFolder::System:
        return system_folder();
    }
    return String();
}

char boot_drive() { return boot_drive_letter(registry_text(current_version_key(kSetupSubkey), "BootDir")); }

}  // namespace crw::stub
