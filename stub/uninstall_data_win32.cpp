/*
 * Combines the uninstall list held in memory with the interface strings and writes them as one
 * file. The list, the chosen language and uninstall_subdir must be set beforehand, since all are
 * read at the time of the call.
 */
#include "stub/uninstall_data.h"

#include "core/file_system.h"
#include "core/paths.h"
#include "stub/stub_messages.h"
#include "stub/stub_state.h"
#include "stub/uninstall_data_format.h"
#include "stub/uninstall_data_text.h"
#include "stub/uninstall_list.h"

namespace crw::stub {

String uninstall_directory(const String& install_location) {
    return join(install_location, stub_state().uninstall_subdir);
}

bool write_uninstall_data(const String& install_location) {
    String texts[kUninstallerStringCount];
    for (int i = 0; i < kUninstallerStringCount; ++i) texts[i] = interface_string(kUninstallerStringNumbers[i]);
    const String path = join(uninstall_directory(install_location), kUninstallDataName);
    return write_whole_file(path, uninstall_data_text(uninstall_list_text(), texts));
}

}  // namespace crw::stub
