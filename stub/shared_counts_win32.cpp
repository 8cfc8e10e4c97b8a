#include "stub/shared_counts.h"

#include "core/registry.h"
#include "strings/string_numbers.h"
#include "stub/shared_files_text.h"
#include "stub/stub_messages.h"
#include "stub/stub_state.h"

namespace crw::stub {
namespace {

// On the SharedDLLs key (current): the previous installation's counts go down
// by one, so that a reinstallation does not count itself twice.
void release_previous_counts(const String& previous, const String& shared_dir) {
    String rest = previous;
    String name;
    while (take_shared_name(rest, name)) {
        const String path = shared_file_path(name, shared_dir);
        const int32_t count = read_number(path.c_str(), 0);
        if (count > 1)
            write_number(path.c_str(), static_cast<uint32_t>(count - 1));
        else
            delete_value(path.c_str());
    }
}

}  // namespace

void update_shared_counts() {
    StubState& state = stub_state();
    if (!open_key(current_version_key(kSharedDllsSubkey))) {
        state.problems += "Registry error: unable to increment shared file reference counts.\r\n\r\n";
        return;
    }
    if (state.reinstall) release_previous_counts(state.previous_shared_files, state.shared_dir);
    state.shared_files_text.clear();
    for (const String& record_name : state.shared_file_list) {
        const String stored = shared_name_to_store(record_name, state.shared_dir);
        // A name the text cannot carry would make the uninstaller read other
        // names than were counted: it is neither counted nor stored.
        if (!shared_name_is_storable(stored)) {
            add_install_error(state.problems, stored);
            continue;
        }
        const String path = shared_file_path(stored, state.shared_dir);
        const int32_t count = read_number(path.c_str(), 0);
        write_number(path.c_str(), static_cast<uint32_t>(count + 1));
        append_shared_name(state.shared_files_text, stored);
    }
    close_key();
}

}  // namespace crw::stub
