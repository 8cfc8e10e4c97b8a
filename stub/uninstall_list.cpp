#include "stub/uninstall_list.h"

#include "core/containers.h"

namespace crw::stub {
namespace {

struct UninstallList {
    String text;
    Array<String> directories;  // each recorded once, compared without case
};

UninstallList& uninstall_list() {
    static UninstallList list;
    return list;
}

}  // namespace

void add_uninstall_entry(const String& path, bool directory) {
    if (path.empty()) return;
    UninstallList& list = uninstall_list();
    if (directory) {
        for (const String& known : list.directories)
            if (known.equals(path, false)) return;
        list.directories.add(path);
        list.text += '~';
    }
    list.text += path;
    list.text += "\r\n";
}

void clear_uninstall_list() {
    UninstallList& list = uninstall_list();
    list.text.clear();
    list.directories.clear();
}

const String& uninstall_list_text() { return uninstall_list().text; }

}  // namespace crw::stub
