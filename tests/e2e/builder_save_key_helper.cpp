// Saves a key of HKEY_CURRENT_USER to a file with RegSaveKeyA, as the
// builder's product export does: under Wine this writes Wine's text format.
//   builder_save_key_helper.exe SUBKEY FILE
#include <windows.h>

#include <cstdio>

namespace {

// RegSaveKeyA needs the backup privilege, as in the builder's export.
void enable_backup_privilege() {
    HANDLE token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return;
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (LookupPrivilegeValueA(nullptr, "SeBackupPrivilege", &privileges.Privileges[0].Luid))
        AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
    CloseHandle(token);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: builder_save_key_helper SUBKEY FILE\n");
        return 2;
    }
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, argv[1], 0, KEY_READ, &key) != ERROR_SUCCESS) {
        std::fprintf(stderr, "cannot open HKEY_CURRENT_USER\\%s\n", argv[1]);
        return 1;
    }
    DeleteFileA(argv[2]);
    enable_backup_privilege();
    const LONG saved = RegSaveKeyA(key, argv[2], nullptr);
    RegCloseKey(key);
    if (saved != ERROR_SUCCESS) {
        std::fprintf(stderr, "RegSaveKeyA failed: %ld\n", saved);
        return 1;
    }
    return 0;
}
