// StubState: the one process-wide state of the installer/uninstaller, from
// start to exit.
#pragma once
#include <windows.h>

#include <cstdint>

#include "archive/archive_settings.h"
#include "core/containers.h"
#include "core/string.h"

namespace crw::stub {

struct StubState {
    HINSTANCE instance = nullptr;
    HWND background_window = nullptr;
    HWND progress_dialog = nullptr;
    bool automatic = false;
    String product_name;
    String directory_override;
    uint32_t flags = 0;
    int language = 0;
    // The interface strings: `languages` names, `strings` holds string_count
    // texts per language, number-major.
    Array<String> languages;
    Array<String> strings;
    int32_t string_count = 0;
    String title_text;
    COLORREF title_colour = 0;
    COLORREF top_colour = 0;
    COLORREF bottom_colour = 0;
    bool one_colour = true;
    String background_bitmap;  // bitmap bytes without the file header; empty when none
    String product_version;
    String uninstall_subdir;
    String command_interpreter;

    // Read from the archive for the installation steps that follow.
    String company;
    String start_menu;
    String install_dir;
    String registry_path;
    String licence;
    String readme;
    String display_name;
    String span_prefix;
    String master_product;
    String batches[archive::kBatchCount];
    archive::DateTimeRecord stub_date;
    int8_t expiration_day = 0;
    int8_t expiration_month = 0;
    int16_t expiration_year = 0;
    Array<int32_t> data_lengths;
    int32_t payload_length = 0;
    uint32_t payload_checksum = 0;
    int64_t payload_offset = 0;   // offset of the payload inside the section
    int32_t content_length = 0;   // header + settings + payload bytes in this file
    uint32_t section_virtual_address = 0;
    String own_path;
    String uninstaller_image;     // the stub without the archive section
};

// The single instance.
StubState& stub_state();

}  // namespace crw::stub
