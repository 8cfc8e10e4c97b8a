#include "archive/icon_replace.h"

#include <cstring>

#include "archive/file_source.h"
#include "core/file.h"

namespace crw::archive {
namespace {

// Entry 0 of `node` when it leads to a parsed directory with exactly one ID
// entry, else null: the shape of the icon type and its single name.
const PEResourceDirectory* single_child(const PEResourceDirectory& node) {
    if (node.entries.empty()) return nullptr;
    const PEResourceEntry& entry = node.entries[0];
    if (!entry.is_directory() || !entry.subdirectory) return nullptr;
    if (entry.subdirectory->number_of_id_entries != 1) return nullptr;
    return entry.subdirectory.get();
}

// The resource-update functions write the copy's sections out on the
// stub's file alignment of 512 bytes, so the rewritten copy may end short of
// a page. The archive section that the build appends starts where the stub
// ends, and on a page, as it does after the stubs as built (their lengths are
// multiples of 4096): zeros fill the copy up to one.
void pad_to_page(StubImage& stub) {
    const int32_t length = stub.image.length();
    const int64_t padded = round_up_4096(length);
    if (padded == length) return;
    stub.image.set_length(static_cast<int32_t>(padded));
    std::memset(stub.image.data() + length, 0, static_cast<size_t>(padded - length));
    stub.map.parse(stub.image.bytes(), stub.image.length());
}

}  // namespace

void check_stub_files(const String& builder_dir, const char* application) {
    for (const char* name : {kPrimaryStubName, kAlternateStubName}) {
        const String path = builder_dir + name;
        File file;
        if (!file.open(path)) fatal_error(kStubMissingFatalMessage, path.c_str(), application);
    }
}

bool load_stub_image(const String& path, StubImage& stub, BuildMessages& messages) {
    stub.path = path;
    if (!read_whole_file(path, stub.image)) {
        messages.error_box(String::format(kStubUnreadableMessage, path.c_str()));
        return false;
    }
    // An unreadable date does not fail the load; the reset clears a date left by an earlier load
    // into the same object.
    if (!file_local_date(path, stub.date)) stub.date = DateTimeRecord();
    // Damaged structures stay zero; the build's later checks judge them.
    stub.map.parse(stub.image.bytes(), stub.image.length());
    return true;
}

String icon_image_of(const String& icon_file) {
    // A file of 22 bytes or fewer holds no image and gives an empty string, which
    // replace_archive_icon rejects; 2238 bytes give the standard 2216.
    if (icon_file.length() <= kIconFileHeaderSize) return String();
    return icon_file.substr(kIconFileHeaderSize);
}

bool replace_icon_in_place(String& image, const PEMap& map, const String& icon_image) {
    if (icon_image.length() != kStandardIconImageSize) return false;
    const PEResourceDirectory* names = single_child(map.resource_root);
    const PEResourceDirectory* languages = names ? single_child(*names) : nullptr;
    if (!languages || languages->entries.empty()) return false;
    const PEResourceEntry& leaf = languages->entries[0];
    if (leaf.is_directory() || !leaf.has_data || leaf.data.size != kStandardIconImageSize)
        return false;
    // Converts the leaf's virtual address to a file offset: with resources at raw offset 0x5000
    // and virtual address 0x8000, data at 0x8130 lies at 0x5130. The signed 64-bit arithmetic lets
    // a damaged map come out negative and be refused instead of wrapping round.
    const int64_t at = static_cast<int64_t>(map.resource_raw_offset) -
                       map.resource_virtual_address + leaf.data.offset_to_data;
    // All 2216 bytes must fit; for an image shorter than that the limit is negative, so no offset
    // passes.
    if (at < 0 || at > static_cast<int64_t>(image.length()) - kStandardIconImageSize) return false;
    std::memcpy(image.data() + at, icon_image.data(), kStandardIconImageSize);
    return true;
}

// Windows refuses to delete a read-only file, and a copy made by CopyFileA inherits that attribute
// from its source.
void delete_temporary_file(const String& path) {
    set_read_only(path, false);
    delete_file(path);
}

IconOutcome replace_archive_icon(StubImage& stub, const String& icon_file,
                                 const String& builder_dir, BuildMessages& messages) {
    const String icon_image = icon_image_of(icon_file);
    const bool in_place =
        !resource_update_available() || icon_image.length() == kStandardIconImageSize;
    // A file without image bytes cannot be an icon by either method.
    if (icon_image.empty() || (in_place && icon_image.length() != kStandardIconImageSize)) {
        messages.error_box(kIconWrongSizeMessage);
        return IconOutcome::WrongSize;
    }
    if (in_place) {
        if (replace_icon_in_place(stub.image, stub.map, icon_image)) return IconOutcome::Set;
        messages.error_box(kIconFailedMessage);
        return IconOutcome::Failed;
    }

    const String temporary = builder_dir + kIconTemporaryName;
    String stub_path = builder_dir + kAlternateStubName;
    bool copied = false;
    const bool set = update_icon_resource(stub_path, temporary, icon_image, copied);
    if (set) stub_path = temporary;
    const bool loaded = load_stub_image(stub_path, stub, messages);
    if (copied) delete_temporary_file(temporary);
    if (!loaded) return IconOutcome::StubLoadFailed;
    if (!set) {
        messages.error_box(kIconFailedMessage);
        return IconOutcome::Failed;
    }
    pad_to_page(stub);
    return IconOutcome::Set;
}

}  // namespace crw::archive
