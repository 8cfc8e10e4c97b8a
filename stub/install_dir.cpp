#include "stub/install_dir.h"

#include "core/paths.h"

namespace crw::stub {

String resolve_install_dir(const String& dir, const String& product, const String& windows_dir,
                           const String& program_files) {
    String path = dir.empty() ? product : dir;
    path.replace("<os>", windows_dir, false);
    // Returned untouched, since make_absolute would otherwise put the marker under Program Files
    // as a relative name.
    if (path.equals("<master>", false)) return path;
    if (path.starts_with("\\\\")) return path;  // a UNC path is absolute already
    make_absolute(path, program_files);
    return path;
}

String resolve_start_menu(const String& start_menu, const String& company, const String& product) {
    if (!start_menu.empty()) return start_menu;
    if (company.empty()) return product;
    String path = company;
    path += "\\";
    path += product;
    return path;
}

}  // namespace crw::stub
