// Registry keys saved to and loaded from registry files (hives), over the
// Win32 API. Apart from the rest of the registry layer, so that a program
// that never saves or loads a key does not import the hive functions.
#include <windows.h>

#include "core/fatal.h"
#include "core/file_system.h"
#include "core/registry.h"
#include "core/registry_win32_support.h"
#include "core/system_function_win32.h"

namespace crw {

namespace {

using registry_win32::current_handle;
using registry_win32::delete_tree;
using registry_win32::fail_with;
using registry_win32::set_error;

LONG delete_all_subkeys(HKEY key) {
    char child[MAX_PATH + 1];
    while (true) {
        DWORD length = sizeof child;
        LONG result = RegEnumKeyExA(key, 0, child, &length, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
        if (result != ERROR_SUCCESS) return result;
        result = delete_tree(key, child);
        if (result != ERROR_SUCCESS) return result;
    }
}

// Copies every value (name, type, data) of `source` into `target`.
LONG copy_values(HKEY source, HKEY target) {
    DWORD max_name = 0, max_data = 0;
    LONG result = RegQueryInfoKeyA(source, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   &max_name, &max_data, nullptr, nullptr);
    if (result != ERROR_SUCCESS) return result;
    String name, data;
    name.set_length(static_cast<int32_t>(max_name + 1));
    data.set_length(static_cast<int32_t>(max_data + 1));
    for (DWORD index = 0;; ++index) {
        DWORD name_length = static_cast<DWORD>(name.length());
        DWORD data_length = static_cast<DWORD>(data.length());
        DWORD type = 0;
        result = RegEnumValueA(source, index, name.data(), &name_length, nullptr, &type, data.bytes(),
                               &data_length);
        if (result == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
        if (result != ERROR_SUCCESS) return result;
        result = RegSetValueExA(target, name.c_str(), 0, type, data.bytes(), data_length);
        if (result != ERROR_SUCCESS) return result;
    }
}

// Copies the subkeys of `source` with their values into `target`, in the
// system's order; the first failure stops the copy.
LONG copy_tree(HKEY source, HKEY target) {
    char child[MAX_PATH + 1];
    for (DWORD index = 0;; ++index) {
        DWORD length = sizeof child;
        LONG result = RegEnumKeyExA(source, index, child, &length, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
        if (result != ERROR_SUCCESS) return result;
        HKEY from = nullptr, to = nullptr;
        result = RegOpenKeyExA(source, child, 0, KEY_READ, &from);
        if (result != ERROR_SUCCESS) return result;
        result = RegCreateKeyExA(target, child, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                 &to, nullptr);
        if (result == ERROR_SUCCESS) {
            result = copy_values(from, to);
            if (result == ERROR_SUCCESS) result = copy_tree(from, to);
            RegCloseKey(to);
        }
        RegCloseKey(from);
        if (result != ERROR_SUCCESS) return result;
    }
}

// Enables or disables a privilege of the process. The token functions are
// bound at run time; without them the step is skipped.
void set_privilege(const char* privilege, bool enable) {
    constexpr char kAdvapi[] = "advapi32.dll";
    using OpenToken = BOOL(WINAPI*)(HANDLE, DWORD, PHANDLE);
    using Lookup = BOOL(WINAPI*)(LPCSTR, LPCSTR, PLUID);
    using Adjust = BOOL(WINAPI*)(HANDLE, BOOL, PTOKEN_PRIVILEGES, DWORD, PTOKEN_PRIVILEGES, PDWORD);
    const auto open_token = system_function_as<OpenToken>(kAdvapi, "OpenProcessToken");
    const auto lookup = system_function_as<Lookup>(kAdvapi, "LookupPrivilegeValueA");
    const auto adjust = system_function_as<Adjust>(kAdvapi, "AdjustTokenPrivileges");
    HANDLE token = nullptr;
    if (open_token && lookup && adjust &&
        open_token(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
        TOKEN_PRIVILEGES privileges;
        privileges.PrivilegeCount = 1;
        privileges.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : 0;
        if (lookup(nullptr, privilege, &privileges.Privileges[0].Luid))
            adjust(token, FALSE, &privileges, 0, nullptr, nullptr);
        CloseHandle(token);
    }
}

bool report(bool ok, uint32_t options, const char* action, const String& file) {
    if (!ok && (options & kRegRequired))
        fatal_error("Unable to %s the registry file:\n%s\n\n%s", action, file.c_str(), registry_error().c_str());
    return ok;
}

}  // namespace

bool save_key(const String& key_path, const String& file, uint32_t options) {
    if (file.empty()) {
        set_error("No file name");
        return report(false, options, "write", file);
    }
    // The key is saved beside the file first and replaces it only once the
    // save has worked: a failed export (a key that does not exist, no
    // privilege) leaves the user's previous file as it was. RegSaveKeyA
    // refuses an existing file, so a stale copy of the new file goes first.
    const String saved = file + ".new";
    delete_file(saved);
    set_privilege(SE_BACKUP_NAME, true);
    bool ok = open_key(key_path, kRegOpenExisting);
    if (ok) {
        LONG result = RegSaveKeyA(current_handle(), saved.c_str(), nullptr);
        if (result != ERROR_SUCCESS) ok = fail_with(result);
        close_key();
    }
    set_privilege(SE_BACKUP_NAME, false);
    if (ok) {
        clear_attributes(saved, kAttributeReadOnly | kAttributeHidden | kAttributeSystem);
        if (file_exists(file)) clear_attributes(file, kAttributeReadOnly | kAttributeHidden | kAttributeSystem);
        if (!MoveFileExA(saved.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING))
            ok = fail_with(static_cast<LONG>(GetLastError()));
    }
    if (!ok) delete_file(saved);
    return report(ok, options, "write", file);
}

bool load_key(const String& target_path, const String& file, uint32_t options) {
    if (file.empty() || !file_exists(file)) {
        set_error("The file does not exist");
        return report(false, options, "read", file);
    }
    String source = short_path(file);
    set_privilege(SE_RESTORE_NAME, true);
    LONG result = RegLoadKeyA(HKEY_USERS, kTemporaryHive, source.c_str());
    bool ok = result == ERROR_SUCCESS || fail_with(result);
    if (ok) {
        ok = open_key(target_path, 0);
        if (ok) {
            HKEY target = current_handle();
            HKEY hive = nullptr;
            result = delete_all_subkeys(target);
            if (result == ERROR_SUCCESS) result = RegOpenKeyExA(HKEY_USERS, kTemporaryHive, 0, KEY_READ, &hive);
            if (result == ERROR_SUCCESS) {
                result = copy_values(hive, target);
                if (result == ERROR_SUCCESS) result = copy_tree(hive, target);
                RegCloseKey(hive);
            }
            if (result != ERROR_SUCCESS) ok = fail_with(result);
            close_key();
        }
    }
    // Every handle into the hive is closed by now. Unloading also after a
    // failed load: a load can fail halfway and leave the key behind.
    RegUnLoadKeyA(HKEY_USERS, kTemporaryHive);
    set_privilege(SE_RESTORE_NAME, false);
    return report(ok, options, "read", file);
}

}  // namespace crw
