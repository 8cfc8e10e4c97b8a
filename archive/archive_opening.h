// The one way an archive is opened: the section found in the file, the
// header and settings block read from the section as the Windows loader maps
// it, and the uninstaller image. The stub feeds it its own mapped image; the
// inspector and the fuzz target feed it the same view built from the file.
#pragma once
#include <cstdint>

#include "archive/archive_reader.h"
#include "archive/archive_settings.h"
#include "archive/byte_source.h"
#include "core/string.h"

namespace crw::archive {

// The section's bytes as a process sees them: `loaded` bytes at `bytes`,
// then zeros up to `size` (the loader fills the rest of a section's virtual
// size with zeros).
struct SectionView {
    const uint8_t* bytes = nullptr;
    int64_t loaded = 0;
    int64_t size = 0;

    // `count` bytes from `offset` into `out` (zeros past `loaded`); false
    // when they do not lie inside the view.
    bool copy(int64_t offset, int64_t count, String& out) const;
    // A pointer to `count` loaded bytes at `offset`, or null when any of
    // them is not loaded.
    const uint8_t* loaded_at(int64_t offset, int64_t count) const;
};

// Produces the view of the section that `where` names. The stub returns its
// own mapped image; FileSectionMapper emulates the loader from the file.
class SectionMapper {
public:
    virtual ~SectionMapper() = default;
    virtual SectionView map(const SectionLocation& where) = 0;
};

// The loader's mapping from the file: the raw size rounded up to the file
// alignment is read from the raw offset (as far as the file goes), the rest
// of the virtual size (rounded up to the section alignment) reads as zero.
// Alignments come from the file's optional header.
class FileSectionMapper : public SectionMapper {
public:
    explicit FileSectionMapper(ByteSource& file) : file_(file) {}
    SectionView map(const SectionLocation& where) override;

private:
    ByteSource& file_;
    String loaded_;
};

struct OpenedArchive {
    bool section_found = false;  // the section was found and can be mapped
    bool header_valid = false;   // the header passed its checks
    SectionLocation location;
    SectionView section;
    ArchiveHeader header;
    SettingsReadResult read;  // settings, and the texts when strings_read
    int64_t payload_offset = 0;  // inside the section: 24 + settings length
};

// Finds the section, reads the header and the settings block with every
// check, into an `opened` that is still as default-constructed (the stub's
// lives in its zero-filled state; resetting one in place would carry the
// clearing of every field into the program). On a failure `opened` holds
// what was read up to it (the texts too, when they were read, so the corrupt
// message can use them).
OpenResult open_archive(ByteSource& file, SectionMapper& mapper, OpenedArchive& opened);

// The uninstaller image of an opened archive; with UseChecksums the stub
// bytes must match the header's stub checksum.
OpenResult prepare_uninstaller_image(ByteSource& file, const OpenedArchive& opened, String& image);

}  // namespace crw::archive
