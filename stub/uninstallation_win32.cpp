// The uninstaller: the stub started as Uninstall.EXE /u:"name". It works only
// from what the installation left: the product's uninstall key and
// Uninstall.DAT. A complete run removes the key, Uninstall.DAT and the
// program itself; a partial one leaves the key and a rewritten Uninstall.DAT
// with exactly what remained, so the next run continues from there.
#include <windows.h>

#include "archive/archive_format.h"
#include "core/file_system.h"
#include "core/paths.h"
#include "core/registry.h"
#include "stub/autoexec_path.h"
#include "stub/background_window.h"
#include "stub/batch_runner.h"
#include "stub/dib_bitmap.h"
#include "stub/expunge.h"
#include "stub/safe_format.h"
#include "stub/stub_messages.h"
#include "stub/stub_state.h"
#include "stub/registration_text.h"
#include "stub/uninstall_data.h"
#include "stub/uninstall_data_reader.h"
#include "stub/uninstall_data_format.h"
#include "stub/uninstall_key.h"
#include "stub/uninstall_list.h"
#include "stub/uninstall_self_removal.h"
#include "stub/uninstall_steps.h"
#include "stub/uninstall_values.h"
#include "stub/uninstallation.h"
#include "strings/string_numbers.h"

namespace crw::stub {
namespace {

// The last line of the messages that stop an uninstallation before it begins.
constexpr char kCannotUninstall[] = "The uninstallation cannot be performed.";

InstalledProduct read_installed_product() {
    // The texts from a table: one loop costs the stub less code than a call
    // with its temporaries for each value.
    static const struct {
        const char* name;
        String InstalledProduct::*text;
    } kTexts[] = {{kValueInstallLocation, &InstalledProduct::location},
                  {kValueSharedPath, &InstalledProduct::shared_dir},
                  {kValueUninstallBatch1, &InstalledProduct::batch_before},
                  {kValueUninstallBatch2, &InstalledProduct::batch_after},
                  {kValueProductFonts, &InstalledProduct::fonts},
                  {kValueProductStartMenu, &InstalledProduct::start_menu},
                  {kValueSharedFiles, &InstalledProduct::shared_files},
                  {kValueProductRegistry, &InstalledProduct::registry_path}};
    InstalledProduct product;
    for (const auto& value : kTexts) product.*value.text = read_text(value.name);
    product.flags = static_cast<uint32_t>(read_number(kValueProductFlags, 0));
    return product;
}

// The background as the installation left it: title, colours and, when the
// product asks for it, the saved bitmap.
void show_installed_background(const InstalledProduct& product) {
    StubState& state = stub_state();
    state.title_text = read_text(kValueDisplayTitle);
    state.title_colour = static_cast<COLORREF>(read_number(kValueTitleColor, static_cast<int32_t>(GetSysColor(COLOR_WINDOWTEXT))));
    state.top_colour = static_cast<COLORREF>(read_number(kValueTopColor, static_cast<int32_t>(GetSysColor(COLOR_WINDOW))));
    state.bottom_colour = static_cast<COLORREF>(read_number(kValueBottomColor, 0));
    state.one_colour = read_bool(kValueMonoColor, true);
    if (product.flags & archive::kFlagUninstallUseBitmap) {
        DibBitmap bitmap;
        if (bitmap.load_from_file(join(product.uninstall_dir, kUninstallerBitmapName)))
            state.background_bitmap = bitmap.data();
    }
    repaint_background(state.background_window);
    if (state.background_window) UpdateWindow(state.background_window);
}

// The uninstaller's texts are those stored with the list; they are held as
// the only language, and every other number is empty.
void use_stored_texts(UninstallData& data) {
    StubState& state = stub_state();
    state.languages.clear();
    state.languages.add(String());
    state.language = 0;
    state.string_count = data.texts.size();
    state.strings = std::move(data.texts);
}

void final_box(bool complete) {
    if (stub_state().automatic) return;
    if (complete) {
        MessageBoxA(stub_state().background_window, interface_string(text::kUninstallSuccessful).c_str(),
                    interface_string(text::kUninstallSuccessfulTitle).c_str(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    const String& problems = stub_state().problems;
    String text = format_with_text(interface_string(text::kUninstallationHadProblems), problems);
    if (text.empty()) text = problems;  // a damaged text still shows what remained
    MessageBoxA(stub_state().background_window, text.c_str(), interface_string(text::kWarningTitle).c_str(),
                MB_OK | MB_ICONEXCLAMATION);
}

// After every removal step went through: Uninstall.DAT, the PATH line, the
// post-uninstallation batch and the uninstall key itself.
void finish_complete(const InstalledProduct& product, const String& key) {
    delete_file(join(product.uninstall_dir, kUninstallDataName));
    if (product.flags & archive::kFlagAddToPath) error_box(modify_autoexec_path(product.location, false));
    run_batch(drive_root(product.location), product.batch_after, String());
    delete_value(kValueUninstallBatch2);
    close_key();
    delete_key(key);
}

// Steps 8 to 23 with the uninstall key open as the current key; closes it.
bool remove_product(InstalledProduct& product, const String& key) {
    StubState& state = stub_state();
    String stored;
    read_whole_file(join(product.uninstall_dir, kUninstallDataName), stored);
    UninstallData data = parse_uninstall_data(stored.bytes(), stored.length());
    use_stored_texts(data);

    if (!state.automatic &&
        !ask_yes_no(interface_string(text::kUninstallerGreeting), interface_string(text::kUninstallerGreetingTitle))) {
        close_key();
        exit_stub();  // nothing has been changed
    }
    if (!product.batch_before.empty()) {
        run_batch(product.location, product.batch_before, product.shared_dir);
        delete_value(kValueUninstallBatch1);  // a later attempt must not run it again
    }
    remove_fonts(product);
    clear_uninstall_list();
    remove_listed_entries(data, product.location);
    delete_file(join(product.uninstall_dir, kInstallLogName));
    write_uninstall_data(product.location);
    clear_uninstall_list();
    remove_start_menu_folder(product.start_menu);
    release_shared_files(product);
    if (!product.shared_dir.empty()) remove_folder(product.shared_dir);
    remove_product_keys(product.registry_path);
    if (product.flags & archive::kFlagExpunge) expunge(product.location);

    const bool complete = state.problems.empty();
    if (complete)
        finish_complete(product, key);
    else
        close_key();
    return complete;
}

// The whole uninstallation; true on complete success. `location` receives
// "InstallLocation" once the key has been read.
bool uninstall(String& location) {
    StubState& state = stub_state();
    const String key = product_uninstall_key(state.product_name);
    // A name that cannot be a key of its own (a backslash would reach further
    // down, an empty one the Uninstall key itself) was never installed.
    if (!product_key_name_is_safe(state.product_name) || !open_key(key, kRegOpenExisting)) {
        error_box(String::format("No product named '%s' is installed.", state.product_name.c_str()));
        return false;
    }
    close_key();
    if (!open_key(key)) {
        error_box(String::format("Unable to access the uninstall information for:\r\n%s\r\n\r\n%s",
                                 state.product_name.c_str(), kCannotUninstall));
        return false;
    }
    InstalledProduct product = read_installed_product();
    location = product.location;
    if (product.location.is_blank()) {
        close_key();
        error_box(String::format("The uninstall information for %s is corrupt.\r\n\r\n%s",
                                 state.product_name.c_str(), kCannotUninstall));
        return false;
    }
    if (product.flags & archive::kFlagAutoUninstall) state.automatic = true;
    state.flags = product.flags;
    state.uninstall_subdir = read_text(kValueUninstallSubdir);
    product.uninstall_dir = join(product.location, state.uninstall_subdir);
    state.uninstall_dir = product.uninstall_dir;
    state.shared_dir = product.shared_dir;
    show_installed_background(product);

    const bool complete = remove_product(product, key);
    final_box(complete);
    return complete;
}

}  // namespace

void uninstall_product() {
    StubState& state = stub_state();
    const bool complete = uninstall(state.directory_override);
    if (complete) remove_uninstaller(state.directory_override);
    exit_stub();
}

}  // namespace crw::stub
