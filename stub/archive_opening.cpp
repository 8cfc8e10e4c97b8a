#include "stub/archive_opening.h"

#include <windows.h>

#include "archive/archive_opening.h"
#include "archive/archive_settings.h"
#include "archive/payload.h"
#include "stub/background_window.h"
#include "stub/command_line.h"
#include "stub/install_dir.h"
#include "stub/payload_prefetch.h"
#include "stub/special_folders.h"
#include "stub/stub_messages.h"
#include "stub/stub_state.h"
#include "stub/win32_file_source.h"

namespace crw::stub {
namespace {

using archive::OpenResult;
using archive::OpenStatus;

// Ends the process with the message that an open result calls for.
void fail_on(const OpenResult& result) {
    // The error cases have no break: they rely on report_corrupt and stub_fatal_error not
    // returning. Only Ok comes back to the caller.
    switch (result.status) {
        case OpenStatus::Ok:
            return;
        case OpenStatus::Corrupt:
            report_corrupt(result.code);
        case OpenStatus::NoSection:
            stub_fatal_error(kNoArchiveText);
        case OpenStatus::VersionMismatch:
            stub_fatal_error(kVersionMismatchText);
    }
}

// How many bytes from `start` on are mapped and readable in this process,
// looking no further than `limit` bytes.
int64_t readable_extent(const uint8_t* start, int64_t limit) {
    // Walks region by region, as neighbouring regions can differ in state and protection. Example:
    // with a limit of 0x4800 and readable regions ending 0x3000 and 0x5000 bytes after the start,
    // extent becomes 0x3000, then 0x5000, and the result is cut to 0x4800.
    int64_t extent = 0;
    while (extent < limit) {
        MEMORY_BASIC_INFORMATION info;
        if (!VirtualQuery(start + extent, &info, sizeof info)) break;
        const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                               PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
        // Reading uncommitted memory or a page without read access would fault, and touching a
        // guard page raises an exception, so the extent ends before any of these.
        if (info.State != MEM_COMMIT || !(info.Protect & readable) || (info.Protect & PAGE_GUARD))
            break;
        const auto region_end = reinterpret_cast<const uint8_t*>(info.BaseAddress) + info.RegionSize;
        // Measured from start rather than added up, because VirtualQuery reports a region from its
        // page boundary, which may lie before the queried address.
        extent = region_end - start;
    }
    return extent < limit ? extent : limit;
}

// The section as the loader mapped it: module base + virtual address, as far
// as this image is mapped (the file named on the command line may differ
// from the running image).
const uint8_t* mapped_section(uint32_t virtual_address, int64_t& size) {
    // A null name gives the base of the executable that started the process; its DOS header leads
    // to the PE header, which holds the image size.
    const auto base = reinterpret_cast<const uint8_t*>(GetModuleHandleA(nullptr));
    const auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const int64_t image_size = nt->OptionalHeader.SizeOfImage;
    size = 0;
    // An address beyond the image yields size 0 with a non-null pointer, so callers must go by the
    // size.
    if (virtual_address >= image_size) return base;
    size = readable_extent(base + virtual_address, image_size - virtual_address);
    return base + virtual_address;
}

// The settings' values move into the state (the texts and the data lengths
// are not copied); the gathering of the payload reads its own fields from the
// settings later.
void apply_settings(StubState& state, archive::ArchiveSettings& s) {
    state.stub_date = s.stub_date;
    state.data_lengths = static_cast<Array<int32_t>&&>(s.data_lengths);
    state.payload_length = s.payload_length;
    state.payload_checksum = s.payload_checksum;
    state.start_menu = resolve_start_menu(s.start_menu, s.company, s.product);
    state.install_dir = resolve_install_dir(s.install_dir, s.product, special_folder(SpecialFolder::Windows),
                                            special_folder(SpecialFolder::ProgramFiles));
    state.company = static_cast<String&&>(s.company);
    state.display_name = s.display_name.empty() ? s.product : s.display_name;
    if (state.product_name.empty()) state.product_name = static_cast<String&&>(s.product);
    state.product_version = static_cast<String&&>(s.version);
    state.registry_path = static_cast<String&&>(s.registry_path);
    state.licence = static_cast<String&&>(s.licence);
    state.readme = static_cast<String&&>(s.readme);
    state.uninstall_subdir = static_cast<String&&>(s.uninstall_subdir);
    // Copied: the payload's gathering reads it from the settings.
    state.span_prefix = s.span_prefix;
    if (state.flags & archive::kFlagGradientFill) {
        state.title_colour = s.title_colour;
        state.top_colour = s.top_colour;
        state.bottom_colour = s.bottom_colour;
        state.one_colour = s.top_colour == s.bottom_colour;
    }
    if (!s.bitmap.empty()) {
        state.title_colour = s.title_colour;
        // Moved, not copied: a bitmap can be most of the settings block.
        state.background_bitmap = static_cast<String&&>(s.bitmap);
    }
    repaint_background(state.background_window);
    state.master_product = static_cast<String&&>(s.master_product);
    for (int i = 0; i < archive::kBatchCount; ++i) state.batches[i] = static_cast<String&&>(s.batches[i]);
    state.expiration_day = s.expiration_day;
    state.expiration_month = s.expiration_month;
    state.expiration_year = s.expiration_year;
}

// The section where the loader mapped it in this process.
class ImageSectionMapper : public archive::SectionMapper {
public:
    archive::SectionView map(const archive::SectionLocation& where) override {
        archive::SectionView view;
        view.bytes = mapped_section(where.virtual_address, view.size);
        // The loader has already mapped the bytes, so all of the view counts as loaded from the
        // start.
        view.loaded = view.size;
        return view;
    }
};

}  // namespace

void open_archive() {
    StubState& state = stub_state();
    state.own_path = own_path_from_command_line(GetCommandLineA());
    Win32FileSource file(state.own_path.c_str());
    if (!file.is_open())
        stub_fatal_error(String::format(kOpenSelfFailedFormat, state.own_path.c_str()));

    ImageSectionMapper mapper;
    archive::OpenedArchive& opened = state.archive;
    const OpenResult result = archive::open_archive(file, mapper, opened);
    archive::ArchiveSettings& settings = opened.read.settings;
    state.payload_offset = opened.payload_offset;
    state.content_length = opened.header.content_length;
    state.section_virtual_address = opened.location.virtual_address;
    state.flags = settings.flags;
    if (state.flags & archive::kFlagAutoInstall) state.automatic = true;
    if (opened.read.strings_read) {
        // The table is there even when the end marker is wrong: the corrupt
        // message can then speak the archive's language.
        state.languages = std::move(settings.languages);
        state.strings = std::move(settings.texts);
        state.string_count = settings.string_count;
    }
    fail_on(result);
    apply_settings(state, settings);

    fail_on(archive::prepare_uninstaller_image(file, opened, state.uninstaller_image));

    // A packed payload that this image holds whole is walked while the
    // dialogues run; a spanned one once its parts are gathered.
    const uint8_t* in_place = archive::stored_in_place(opened);
    if (in_place && (state.flags & archive::kFlagPacked))
        state.payload_prefetch = new PayloadPrefetch(in_place, settings.payload_length);
}

}  // namespace crw::stub
