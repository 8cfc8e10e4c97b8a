#include "stub/install_dir.h"

namespace crw::stub {
namespace {
bool has_drive(const String& path) {
    return path.length() >= 2 && path[1] == ':' &&
           ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'));
}
}  // namespace

String resolve_install_dir(const String& dir, const String& product, const String& windows_dir,
                           const String& program_files) {
    String path = dir.empty() ? product : dir;
    path.replace("<os>", windows_dir, false);
    if (path.equals("<master>", false)) return path;
    const String drive = has_drive(program_files) ? program_files.substr(0, 2) : String();
    if (path.length() > 0 && path[0] == '\\' && !(path.length() > 1 && path[1] == '\\'))
        return drive + path;
    if (!has_drive(path)) {
        if (path.starts_with("\\\\")) return path;  // a UNC path is absolute already
        return program_files + "\\" + path;
    }
    if (path.length() == 2 || path[2] != '\\') {
        String without_drive = has_drive(program_files) ? program_files.substr(2) : program_files;
        return path.substr(0, 2) + without_drive + "\\" + path.substr(2);
    }
    return path;
}

String resolve_start_menu(const String& start_menu, const String& company, const String& product) {
    if (!start_menu.empty()) return start_menu;
    if (company.empty()) return product;
    return company + "\\" + product;
}

}  // namespace crw::stub
