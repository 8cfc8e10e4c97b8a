// The steps of an uninstallation that remove things, in the order the
// uninstaller runs them. Each failure that counts becomes a line of
// stub_state().problems; the product's uninstall key is the current registry
// key while they run.
#pragma once
#include <cstdint>

#include "core/string.h"
#include "stub/uninstall_data_reader.h"

namespace crw::stub {

// What the uninstall key says about the installed product.
struct InstalledProduct {
    String location;
    String uninstall_dir;  // location joined with the uninstall subdirectory
    uint32_t flags = 0;
    String shared_dir;
    String batch_before;
    String batch_after;
    String fonts;
    String start_menu;
    String shared_files;
    String registry_path;
};

// Removes the fonts (asking first with KeepFonts) and writes back
// "ProductFonts" with those that stayed: a font stays when neither its
// resource could be removed nor its file deleted.
void remove_fonts(const InstalledProduct& product);
// Deletes the listed files, then the listed directories longest first, each
// with its emptied parents below `location`; what remains goes to the
// uninstall list.
void remove_listed_entries(const UninstallData& data, const String& location);
// Removes the product's start-menu folder and its emptied parents, never the
// Programs folder itself or anything above it.
void remove_start_menu_folder(const String& start_menu);
// Lowers the shared-file counts and deletes the files no product uses any
// more (asking first with KeepShared).
void release_shared_files(const InstalledProduct& product);
// Deletes the product's own registry keys under both roots, with their
// emptied parents.
void remove_product_keys(const String& registry_path);

// The failure line for one font, file or directory.
void add_removal_failure(const String& what);
// A Yes/No question owned by the background window; true for Yes.
bool ask_yes_no(const String& text, const String& caption);

}  // namespace crw::stub
