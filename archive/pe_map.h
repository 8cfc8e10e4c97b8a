// PEMap: the parsed view of one PE file (PE32 or PE32+): headers, data
// directories, section table, named regions in file order and the resource
// tree. The builder parses the stub with it before replacing the icon and
// adding the archive section.
//
// Parsing never fails: every structure is copied only when it lies wholly
// inside the bytes, otherwise it stays zero (or empty). The file's bytes are
// not kept.
#pragma once
#include <cstdint>
#include <memory>

#include "archive/archive_writer.h"
#include "core/containers.h"
#include "core/string.h"

namespace crw::archive {

namespace pe {
constexpr int kSignatureSize = 4;
constexpr int kFileHeaderSize = 20;
constexpr uint16_t kMagicPe32 = 0x10B;
constexpr uint16_t kMagicPe32Plus = 0x20B;
// Standard and Windows fields of the optional header. PE32 has BaseOfData at
// the end of the standard fields; PE32+ drops it and widens five Windows
// fields to 64 bits, so the data directories start 16 bytes later.
constexpr int kStandardFieldsPe32 = 28;
constexpr int kWindowsFieldsPe32 = 68;
constexpr int kStandardFieldsPe32Plus = 24;
constexpr int kWindowsFieldsPe32Plus = 88;
constexpr int kMaxStandardFields = 28;
constexpr int kMaxWindowsFields = 88;
constexpr int kDataDirectoryEntrySize = 8;
constexpr int kDataDirectoryRegionSize = 128;  // 16 entries, as the region is named
constexpr uint32_t kSectionReadable = 0x40000000;
constexpr uint32_t kSectionInitialisedData = 0x40;
constexpr char kResourceSectionName[] = ".rsrc";
constexpr int kResourceDirectorySize = 16;
constexpr int kResourceEntrySize = 8;
constexpr int kResourceDataEntrySize = 16;
constexpr uint32_t kResourceHighBit = 0x80000000;
constexpr uint32_t kResourceOffsetMask = 0x7FFFFFFF;
// Guards of the resource walk: real trees have three levels and a few
// hundred entries; a damaged one may loop or share children without end.
constexpr int kMaxResourceDepth = 16;
constexpr int32_t kMaxResourceEntries = 65536;
// Names may share one long text; their total is capped as well.
constexpr int64_t kMaxResourceNameBytes = 1 << 20;
}  // namespace pe

struct PEFileHeader {
    uint16_t machine = 0;
    uint16_t number_of_sections = 0;
    uint32_t time_date_stamp = 0;
    uint32_t pointer_to_symbol_table = 0;
    uint32_t number_of_symbols = 0;
    uint16_t size_of_optional_header = 0;
    uint16_t characteristics = 0;
};

struct PEDataDirectory {
    uint32_t virtual_address = 0;
    uint32_t size = 0;
};

class PESection {
public:
    static constexpr int kSize = 40;

    uint8_t name_bytes[8] = {0};
    uint32_t virtual_size = 0;
    uint32_t virtual_address = 0;
    uint32_t size_of_raw_data = 0;
    uint32_t pointer_to_raw_data = 0;
    uint32_t pointer_to_relocations = 0;
    uint32_t pointer_to_linenumbers = 0;
    uint16_t number_of_relocations = 0;
    uint16_t number_of_linenumbers = 0;
    uint32_t characteristics = 0;

    // Zeroes the 8 name bytes and copies at most 8 characters: a name of 8
    // characters has no terminating zero.
    void set_name(const char* name);
    // The name bytes up to the first zero byte.
    String name() const;
    void set_readable(bool on);
    void set_initialised_data(bool on);

    // The 40-byte header at `bytes`.
    static PESection from_bytes(const uint8_t* bytes);
    void to_bytes(uint8_t* bytes) const;
};

struct PEResourceDataEntry {
    uint32_t offset_to_data = 0;  // an RVA
    uint32_t size = 0;
    uint32_t code_page = 0;
    uint32_t reserved = 0;
};

struct PEResourceDirectory;

struct PEResourceEntry {
    uint32_t name_or_id = 0;
    uint32_t offset_to_data = 0;  // high bit: subdirectory
    bool named = false;
    bool has_data = false;  // the data entry was copied
    PEResourceDataEntry data;
    // Parsed child; null when this is a data entry, or when the child could
    // not be walked (outside the file, a loop, too deep).
    std::unique_ptr<PEResourceDirectory> subdirectory;
    String name;  // named entries: low bytes of the UTF-16 name

    bool is_directory() const { return (offset_to_data & pe::kResourceHighBit) != 0; }
};

struct PEResourceDirectory {
    uint32_t characteristics = 0;
    uint32_t time_date_stamp = 0;
    uint16_t major_version = 0;
    uint16_t minor_version = 0;
    uint16_t number_of_named_entries = 0;
    uint16_t number_of_id_entries = 0;
    Array<PEResourceEntry> entries;  // named entries first, as in the file
};

struct PERegion {
    uint32_t offset = 0;
    uint32_t length = 0;
    String name;
};

class PEMap {
public:
    uint32_t signature = 0;
    PEFileHeader file_header;
    uint8_t standard_fields[pe::kMaxStandardFields] = {0};
    uint8_t windows_fields[pe::kMaxWindowsFields] = {0};
    uint32_t pe_header_offset = 0;
    uint32_t optional_header_offset = 0;
    uint32_t windows_fields_offset = 0;
    uint32_t data_directory_offset = 0;
    uint32_t section_table_offset = 0;
    uint32_t resource_raw_offset = 0;  // 0 when there is no resource section
    uint32_t resource_virtual_address = 0;
    Array<PEDataDirectory> data_directories;
    Array<PESection> sections;
    Array<PERegion> regions;  // sorted by offset
    PEResourceDirectory resource_root;

    // Reads the file whole and parses it; false only when it cannot be read.
    bool load(const String& path);
    // Parses bytes in memory (the same as load after the read).
    void parse(const uint8_t* bytes, int64_t size);
    void clear();

    // Magic of the optional header (0x10B PE32, 0x20B PE32+), 0 when absent.
    uint16_t optional_magic() const;
    bool is_pe32_plus() const { return optional_magic() == pe::kMagicPe32Plus; }
    uint32_t number_of_rva_and_sizes() const;
};

// The section placement of append_archive_section, after checking that the
// map describes this image (same PE header offset and section count).
AppendStatus append_archive_section(String& image, const PEMap& map, int64_t content_length,
                                    int64_t media_size, int64_t& first);

}  // namespace crw::archive
