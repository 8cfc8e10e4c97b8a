/*
 * Collects the lines of the uninstall list in memory, in the order they are added, until
 * write_uninstall_data fetches the text. One shared instance, created on first use, holds the text
 * and the directories already in it.
 */
#include "stub/uninstall_list.h"

#include "core/containers.h"
#include "stub/stub_state.h"
#include "stub/uninstall_data_format.h"
#include "stub/uninstall_data_text.h"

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

bool add_uninstall_entry(const String& path, bool directory) {
    // An empty path counts as success and must be caught here, or the next test would report it as
    // a problem.
    if (path.empty()) return true;
    if (!uninstall_entry_is_storable(path)) {
        stub_state().problems += path + " cannot be recorded for the uninstaller.\r\n";
        return false;
    }
    UninstallList& list = uninstall_list();
    // Only directories are checked for repeats; a file added twice gets two lines.
    if (directory) {
        for (const String& known : list.directories)
            if (known.equals(path, false)) return true;
        list.directories.add(path);
        list.text += kDirectoryEntryMark;
    }
    list.text += path;
    list.text += "\r\n";
    return true;
}

void clear_uninstall_list() {
    UninstallList& list = uninstall_list();
    list.text.clear();
    // Cleared together with the text: a directory left here would count as recorded and never get
    // its line again.
    list.directories.clear();
}

const String& uninstall_list_text() { return uninstall_list().text; }

}  // namespace crw::stub
