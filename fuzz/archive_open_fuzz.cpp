// Arbitrary bytes as a whole archive file: the section walk, the header, the
// settings block and the uninstaller image must give results or error codes,
// never a crash or a read outside the data.
#include <cstdint>

#include "archive/archive_reader.h"
#include "archive/archive_settings.h"
#include "core/fatal.h"

using namespace crw;
using namespace crw::archive;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_fatal_mode(FatalMode::Throw);
    try {
        MemorySource file(data, static_cast<int64_t>(size));
        SectionLocation where;
        if (find_archive_section(file, where).status != OpenStatus::Ok) return 0;
        // The reader sees the section where the loader would map it; here the
        // file bytes from the raw offset stand in for that.
        const int64_t section_size = static_cast<int64_t>(size) - where.raw_offset;
        ArchiveHeader header;
        if (read_archive_header(data + where.raw_offset, section_size, header).status ==
            OpenStatus::Ok) {
            read_settings_block(data + where.raw_offset + kHeaderSize, header.settings_length,
                                header.settings_key);
        }
        String image;
        build_uninstaller_image(file, where, true, header.stub_checksum, image);
    } catch (const FatalErrorException&) {
        // A packed block claiming more than the largest String is a fatal
        // error by design; it must not be anything worse.
    }
    return 0;
}
