#include "stub/registration.h"

#include "archive/archive_format.h"
#include "core/date_time.h"
#include "core/paths.h"
#include "core/registry.h"
#include "stub/dib_bitmap.h"
#include "stub/installed_file.h"
#include "stub/registration_text.h"
#include "stub/stub_state.h"
#include "stub/uninstall_data.h"
#include "stub/uninstall_data_format.h"
#include "stub/uninstall_key.h"
#include "stub/uninstall_list.h"

namespace crw::stub {
namespace {

// A text value that is removed instead of written when empty.
void write_or_delete(const char* name, const String& value) {
    // The key may still hold values from an earlier installation; merely skipping an empty value
    // would leave the old text standing.
    if (value.empty())
        delete_value(name);
    else
        write_text(name, value);
}

// What the installation put on disk, for the program list's size column.
int64_t installed_bytes(const StubState& state) {
    // Summed in 64 bits, because several int32_t lengths together can pass 2 GB.
    int64_t total = state.uninstaller_image.length();
    for (int32_t length : state.data_lengths) total += length;
    return total;
}

// Writes the values in the order the uninstaller and the program list know
// them; true when "UninstallString" reads back as written.
bool write_uninstall_values(const StubState& state, const String& uninstaller) {
    const String command = uninstall_command(uninstaller, state.product_name, false);
    write_text("UninstallString", command);
    write_text("QuietUninstallString", uninstall_command(uninstaller, state.product_name, true));
    write_text("DisplayName", state.display_name.empty() ? state.product_name : state.display_name);
    write_text("InstallSource", state.own_path);
    write_or_delete("DisplayVersion", state.product_version);
    write_or_delete("Publisher", state.company);
    write_text(kValueInstallLocation, state.install_dir);
    write_text("InstallDate", current_short_date_time());
    int32_t major = 0, minor = 0;
    if (version_numbers(state.product_version, major, minor)) {
        write_number("VersionMajor", static_cast<uint32_t>(major));
        write_number("VersionMinor", static_cast<uint32_t>(minor));
    }
    write_or_delete(kValueProductRegistry, state.registry_path);
    write_or_delete(kValueProductStartMenu, state.start_menu);
    write_or_delete(kValueSharedPath, state.shared_dir);
    write_or_delete(kValueProductFonts, state.product_fonts);
    write_number(kValueProductFlags, state.flags);
    write_or_delete(kValueUninstallBatch1, state.batches[archive::kBatchPreUninstall]);
    write_or_delete(kValueUninstallBatch2, state.batches[archive::kBatchPostUninstall]);
    write_or_delete(kValueSharedFiles, state.shared_files_text);
    write_or_delete(kValueUninstallSubdir, state.uninstall_subdir);
    write_text(kValueDisplayTitle, state.title_text);
    if (state.flags & (archive::kFlagGradientFill | archive::kFlagUninstallUseBitmap))
        write_number(kValueTitleColor, state.title_colour);
    else
        delete_value(kValueTitleColor);
    write_number(kValueTopColor, state.top_colour);
    write_number(kValueBottomColor, state.bottom_colour);
    write_number(kValueMonoColor, state.one_colour ? 1 : 0);
    // What current program lists show beside the values above.
    write_number("EstimatedSize", estimated_size_kb(installed_bytes(state)));
    write_text("DisplayIcon", uninstaller);
    write_number("NoModify", 1);
    write_number("NoRepair", 1);
    return read_text("UninstallString") == command;
}

}  // namespace

// Each step that fails returns without a line in problems. The uninstall entry comes last, so the
// list names the bitmap only once save_to_file has succeeded.
void save_uninstaller_bitmap() {
    const StubState& state = stub_state();
    if (!(state.flags & archive::kFlagUninstallUseBitmap) || state.background_bitmap.empty()) return;
    DibBitmap bitmap;
    if (!bitmap.load_from_memory(state.background_bitmap.bytes(), state.background_bitmap.length())) return;
    const String path = join(uninstall_directory(state.install_dir), kUninstallerBitmapName);
    if (bitmap.save_to_file(path)) add_uninstall_entry(path, false);
}

void register_uninstaller() {
    StubState& state = stub_state();
    const String uninstaller = join(uninstall_directory(state.install_dir), kUninstallerName);
    write_installed_file(uninstaller, state.uninstaller_image.data(), state.uninstaller_image.length(),
                         state.stub_date, state.problems);
    // A name that is empty or holds a backslash would name another key than
    // the product's own (the Uninstall key itself, or one below it).
    bool registered = product_key_name_is_safe(state.product_name) &&
                      open_key(product_uninstall_key(state.product_name));
    if (registered) {
        registered = write_uninstall_values(state, uninstaller);
        close_key();
    }
    if (!registered)
        state.problems += "Unable to register the uninstall information.  Uninstall will not work properly.\r\n\r\n";
}

}  // namespace crw::stub
