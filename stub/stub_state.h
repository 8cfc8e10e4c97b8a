// StubState: the one process-wide state of the installer/uninstaller, from
// start to exit.
#pragma once
#include <windows.h>

#include <cstdint>
#include <new>

#include "archive/archive_opening.h"
#include "archive/archive_settings.h"
#include "core/containers.h"
#include "core/string.h"
#include "stub/command_line.h"

namespace crw::stub {

// A shortcut that the file loop asks system integration to create for one
// installed Normal or Startup file.
struct ShortcutRequest {
    bool desktop = false;
    bool start_menu = false;
    bool startup = false;  // Startup files: also a link in the Startup folder
    String target;         // the installed file
    String name;           // the record's text
    String icon;           // uninstall directory + icon name; empty for none
};

}  // namespace crw::stub

// Strings and flags: its bytes may move (core/relocatable_store.h).
template <>
struct crw::IsRelocatable<crw::stub::ShortcutRequest> : std::true_type {};

namespace crw::stub {

class PayloadPrefetch;

struct StubState {
    HINSTANCE instance = nullptr;
    HWND background_window = nullptr;
    HWND progress_dialog = nullptr;
    HWND progress_bar = nullptr;     // the bar placed over the dialogue's frame control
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
    archive::OpenedArchive archive;  // the opened archive, for gathering the payload
    // The payload's walk and decoding on a second thread; null until started.
    PayloadPrefetch* payload_prefetch = nullptr;

    // The installation, from the dialogue flow through the file loop to the
    // registration. Filled in that order; read by the later stages.
    String shared_dir;            // Common Files\company; empty unless Uninstallable
    String uninstall_dir;         // install_dir joined with uninstall_subdir
    bool reinstall = false;
    String previous_location;     // from the product's uninstall key
    String previous_version;
    String previous_shared_files;
    uint32_t status_tick = 0;     // tick count when a catalogue status text was set
    Array<ShortcutRequest> shortcut_requests;
    Array<String> shared_file_list;  // record names; Leave files end in one blank
    String shared_files_text;     // the "SharedFiles" value: "a";"b"
    String product_fonts;         // "font name" "record name" pairs, each followed by a blank
    String problems;              // failure lines; any make the result a partial success
    String notes;                 // skipped or replaced files
    bool report_outcome = false;  // /e: exit_stub's code tells the outcome
    Outcome outcome = Outcome::NotInstallable;  // set where the installation ends
};

// Zero-filled memory for the single instance (defined in stub_messages.cpp),
// which is built there before the program's own code runs. Every use is then
// a fixed address rather than a call (the stub uses the state in some eighty
// places).
inline constexpr int kStateMemorySize = 2048;
extern "C" unsigned char crx_state_memory[kStateMemorySize];

// The single instance.
inline StubState& stub_state() { return *std::launder(reinterpret_cast<StubState*>(crx_state_memory)); }

}  // namespace crw::stub
