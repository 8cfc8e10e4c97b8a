/*
 * Parses a PE file into a PEMap, and checks such a map against an image before an archive section
 * is appended. parse walks the headers in file order with a running offset, since each header's
 * place or size comes from an earlier one, and then follows the first usable resource section into
 * a tree. Reads of the file go through Image, which yields a structure whole or not at all, so
 * damaged input leaves fields at zero. Regions record what the headers declare, even where the
 * file is too short to hold it.
 */
#include "archive/pe_map.h"

#include <algorithm>
#include <cstring>

#include "archive/file_source.h"
#include "core/byte_cursor.h"

namespace crw::archive {

void PESection::set_name(const char* text) {
    std::memset(name_bytes, 0, sizeof name_bytes);
    // The size test comes first, so no more than 8 characters of a longer text are read.
    for (size_t i = 0; i < sizeof name_bytes && text[i]; ++i)
        name_bytes[i] = static_cast<uint8_t>(text[i]);
}

String PESection::name() const {
    int32_t length = 0;
    while (length < static_cast<int32_t>(sizeof name_bytes) && name_bytes[length]) ++length;
    return String(reinterpret_cast<const char*>(name_bytes), length);
}

void PESection::set_readable(bool on) {
    // Changes this one bit and keeps the others: 0x40000040 switched off becomes 0x40.
    characteristics = on ? characteristics | pe::kSectionReadable
                         : characteristics & ~pe::kSectionReadable;
}

void PESection::set_initialised_data(bool on) {
    characteristics = on ? characteristics | pe::kSectionInitialisedData
                         : characteristics & ~pe::kSectionInitialisedData;
}

// Reads fixed little-endian offsets instead of overlaying a struct, so padding and alignment do
// not matter. The caller must have made sure that kSize bytes are there; to_bytes uses the same
// offsets and has to change along with this.
PESection PESection::from_bytes(const uint8_t* bytes) {
    PESection s;
    std::memcpy(s.name_bytes, bytes, sizeof s.name_bytes);
    s.virtual_size = load_u32(bytes + 8);
    s.virtual_address = load_u32(bytes + 12);
    s.size_of_raw_data = load_u32(bytes + 16);
    s.pointer_to_raw_data = load_u32(bytes + 20);
    s.pointer_to_relocations = load_u32(bytes + 24);
    s.pointer_to_linenumbers = load_u32(bytes + 28);
    s.number_of_relocations = load_u16(bytes + 32);
    s.number_of_linenumbers = load_u16(bytes + 34);
    s.characteristics = load_u32(bytes + 36);
    return s;
}

void PESection::to_bytes(uint8_t* bytes) const {
    std::memcpy(bytes, name_bytes, sizeof name_bytes);
    store_u32(bytes + 8, virtual_size);
    store_u32(bytes + 12, virtual_address);
    store_u32(bytes + 16, size_of_raw_data);
    store_u32(bytes + 20, pointer_to_raw_data);
    store_u32(bytes + 24, pointer_to_relocations);
    store_u32(bytes + 28, pointer_to_linenumbers);
    store_u16(bytes + 32, number_of_relocations);
    store_u16(bytes + 34, number_of_linenumbers);
    store_u32(bytes + 36, characteristics);
}

namespace {

// The bytes of one parse: every structure is taken whole or not at all.
class Image {
public:
    // A negative size counts as empty. The bytes are borrowed and must outlive the Image.
    Image(const uint8_t* bytes, int64_t size) : bytes_(bytes), size_(size < 0 ? 0 : size) {}

    // A view of `count` bytes at `offset`, or null when they are not all there.
    const uint8_t* at(int64_t offset, int64_t count) const {
        if (!span_fits(offset, count, size_)) return nullptr;
        return bytes_ + offset;
    }
    bool copy(int64_t offset, void* out, int64_t count) const {
        const uint8_t* from = at(offset, count);
        if (!from) return false;
        std::memcpy(out, from, static_cast<size_t>(count));
        return true;
    }

private:
    const uint8_t* bytes_;
    int64_t size_;
};

// State shared by the whole recursion. The two budgets shrink across all branches together, so
// they bound the total work, while ancestors grows and shrinks with the current path.
struct ResourceWalk {
    const Image& image;
    int64_t base;
    int32_t entries_left = pe::kMaxResourceEntries;
    int64_t name_bytes_left = pe::kMaxResourceNameBytes;
    Array<int64_t> ancestors;  // node offsets on the path from the root
};

// A name is a u16 count and that many UTF-16 characters; their low bytes
// make the text. Past the walk's name budget names stay empty.
String read_resource_name(ResourceWalk& walk, int64_t offset) {
    const uint8_t* count_bytes = walk.image.at(offset, 2);
    if (!count_bytes) return String();
    const uint16_t count = load_u16(count_bytes);
    const uint8_t* chars = walk.image.at(offset + 2, static_cast<int64_t>(count) * 2);
    // A name over the budget is dropped without being charged, so a shorter one may still fit:
    // with 10 left, a name of 12 stays empty, and a following name of 4 is read and leaves 6.
    if (!chars || count > walk.name_bytes_left) return String();
    walk.name_bytes_left -= count;
    String name;
    for (int i = 0; i < count; ++i) name.append_char(static_cast<char>(chars[2 * i]));
    return name;
}

void parse_resource_directory(ResourceWalk& walk, int64_t offset, PEResourceDirectory& node) {
    const uint8_t* header = walk.image.at(offset, pe::kResourceDirectorySize);
    // Returns before the offset is added to ancestors, which keeps the add and the remove at the
    // end paired.
    if (!header) return;
    ByteCursor in(header, pe::kResourceDirectorySize);
    node.characteristics = in.read_u32();
    node.time_date_stamp = in.read_u32();
    node.major_version = in.read_u16();
    node.minor_version = in.read_u16();
    node.number_of_named_entries = in.read_u16();
    node.number_of_id_entries = in.read_u16();

    // Has to precede the loop, so that an entry pointing back at this very directory is recognised
    // as a loop.
    walk.ancestors.add(offset);
    const int32_t count = node.number_of_named_entries + node.number_of_id_entries;
    int64_t at = offset + pe::kResourceDirectorySize;
    // The entry budget guards against what the loop test does not catch: a directory shared by
    // several parents is no ancestor of itself and is parsed again under each of them.
    for (int32_t k = 0; k < count && walk.entries_left > 0; ++k, at += pe::kResourceEntrySize) {
        const uint8_t* raw = walk.image.at(at, pe::kResourceEntrySize);
        if (!raw) break;  // the entry table runs past the file
        --walk.entries_left;
        PEResourceEntry entry;
        entry.name_or_id = load_u32(raw);
        entry.offset_to_data = load_u32(raw + 4);
        // The file stores named entries before those with ids, so the index alone tells them
        // apart.
        entry.named = k < node.number_of_named_entries;
        if (entry.named)
            entry.name =
                read_resource_name(walk, walk.base + (entry.name_or_id & pe::kResourceOffsetMask));
        // Offsets in the tree count from the start of the resource section, not from the directory
        // that holds them. The high bit is only a flag: 0x80000030 means a subdirectory at base +
        // 0x30.
        const int64_t target = walk.base + (entry.offset_to_data & pe::kResourceOffsetMask);
        if (entry.is_directory()) {
            // A child that is one of its own ancestors, or one too deep, is
            // left unparsed: the tree stays finite whatever the file says.
            const bool loops = std::find(walk.ancestors.begin(), walk.ancestors.end(), target) !=
                               walk.ancestors.end();
            // ancestors already includes this directory, so at 16 entries no further level is
            // opened.
            if (!loops && walk.ancestors.size() < pe::kMaxResourceDepth) {
                entry.subdirectory = std::make_unique<PEResourceDirectory>();
                parse_resource_directory(walk, target, *entry.subdirectory);
            }
        } else if (const uint8_t* data = walk.image.at(target, pe::kResourceDataEntrySize)) {
            entry.has_data = true;
            entry.data.offset_to_data = load_u32(data);
            entry.data.size = load_u32(data + 4);
            entry.data.code_page = load_u32(data + 8);
            entry.data.reserved = load_u32(data + 12);
        }
        // Added after the child is parsed; an entry whose child was refused or whose data lies
        // outside the file is kept as well, without them.
        node.entries.add(std::move(entry));
    }
    walk.ancestors.remove(walk.ancestors.size() - 1);
}

}  // namespace

void PEMap::clear() { *this = PEMap(); }

uint16_t PEMap::optional_magic() const { return load_u16(standard_fields); }

uint32_t PEMap::number_of_rva_and_sizes() const {
    // The count is the last 4 bytes of the Windows fields: offset 84 for PE32+, 64 for PE32. The
    // layout comes from the magic in standard_fields, so those must be filled first; when both are
    // missing the result is 0.
    const int at = is_pe32_plus() ? pe::kWindowsFieldsPe32Plus - 4 : pe::kWindowsFieldsPe32 - 4;
    return load_u32(windows_fields + at);
}

bool PEMap::load(const String& path) {
    // Cleared before the read, so a failed load leaves an empty map and not the previous file's.
    clear();
    String bytes;
    if (!read_whole_file(path, bytes)) return false;
    parse(bytes.bytes(), bytes.length());
    return true;
}

void PEMap::parse(const uint8_t* bytes, int64_t size) {
    clear();
    const Image image(bytes, size);
    auto add_region = [this](int64_t offset, int64_t length, String name) {
        if (length <= 0) return;
        regions.add(PERegion{static_cast<uint32_t>(offset), static_cast<uint32_t>(length),
                             std::move(name)});
    };

    // Only the low 16 bits of the field at 0x3C count.
    if (const uint8_t* field = image.at(pe::kPeOffsetField, 2)) pe_header_offset = load_u16(field);
    int64_t p = pe_header_offset;
    if (const uint8_t* sig = image.at(p, pe::kSignatureSize)) signature = load_u32(sig);
    p += pe::kSignatureSize;
    // p has passed the signature by now, so this region includes it: a PE header at 0x80 gives a
    // length of 0x84.
    add_region(0, p, "MS-DOS Stub");

    if (const uint8_t* h = image.at(p, pe::kFileHeaderSize)) {
        ByteCursor in(h, pe::kFileHeaderSize);
        file_header.machine = in.read_u16();
        file_header.number_of_sections = in.read_u16();
        file_header.time_date_stamp = in.read_u32();
        file_header.pointer_to_symbol_table = in.read_u32();
        file_header.number_of_symbols = in.read_u32();
        file_header.size_of_optional_header = in.read_u16();
        file_header.characteristics = in.read_u16();
    }
    add_region(p, pe::kFileHeaderSize, "COFF Header");
    p += pe::kFileHeaderSize;
    const int64_t optional_size = file_header.size_of_optional_header;
    // Found from the declared size of the optional header, whatever its layout turns out to be.
    // With the PE header at 0x80, the optional header starts at 0x80 + 4 + 20 = 0x98, and a size
    // of 0xE0 puts the section table at 0x178.
    section_table_offset = static_cast<uint32_t>(p + optional_size);
    optional_header_offset = static_cast<uint32_t>(p);

    // The magic decides the layout of the rest of the optional header.
    uint16_t magic = 0;
    if (optional_size >= 2)
        if (const uint8_t* m = image.at(p, 2)) magic = load_u16(m);
    const bool plus = magic == pe::kMagicPe32Plus;
    const int standard_size = plus ? pe::kStandardFieldsPe32Plus : pe::kStandardFieldsPe32;
    const int windows_size = plus ? pe::kWindowsFieldsPe32Plus : pe::kWindowsFieldsPe32;

    // Each block moves p past the fields it took. A header large enough for a later block is also
    // large enough for the earlier ones, so p is right wherever it is used.
    if (optional_size >= standard_size) {
        image.copy(p, standard_fields, standard_size);
        add_region(p, standard_size, "PE Header");
        p += standard_size;
        windows_fields_offset = static_cast<uint32_t>(p);
    }
    if (optional_size >= standard_size + windows_size) {
        image.copy(p, windows_fields, windows_size);
        add_region(p, windows_size, "NT Header");
        p += windows_size;
        data_directory_offset = static_cast<uint32_t>(p);
    }
    const int64_t fixed_size = standard_size + windows_size;
    if (optional_size >= fixed_size + pe::kDataDirectoryRegionSize) {
        // The smaller of the room in the header and the declared count, so a huge declared count
        // cannot reach into the section table. A PE32 header of 224 bytes has room for (224 - 96)
        // / 8 = 16 entries. This needs windows_fields, copied above.
        const int64_t count = std::min<int64_t>((optional_size - fixed_size) /
                                                    pe::kDataDirectoryEntrySize,
                                                number_of_rva_and_sizes());
        if (const uint8_t* d = image.at(p, count * pe::kDataDirectoryEntrySize)) {
            for (int64_t i = 0; i < count; ++i)
                data_directories.add(PEDataDirectory{load_u32(d + 8 * i), load_u32(d + 8 * i + 4)});
        }
        add_region(p, pe::kDataDirectoryRegionSize, "Data Directories");
    }

    const int64_t table_size =
        static_cast<int64_t>(file_header.number_of_sections) * PESection::kSize;
    // The table is taken whole or not at all: if the last header is cut off, sections stays empty
    // although the file header still gives their number.
    if (const uint8_t* table = image.at(section_table_offset, table_size)) {
        for (int i = 0; i < file_header.number_of_sections; ++i)
            sections.add(PESection::from_bytes(table + i * PESection::kSize));
    }
    add_region(section_table_offset, table_size, "Section Headers");

    for (int32_t i = 0; i < sections.size(); ++i) {
        const PESection& s = sections[i];
        const String name = s.name();
        add_region(s.pointer_to_raw_data, s.size_of_raw_data,
                   String::format("Section #%d: %s", i + 1, name.c_str()));
        // resource_raw_offset doubles as the "not found yet" mark, so the first match wins.
        // Requiring raw data after the section table also rules out a pointer of 0, which would
        // leave the mark unset.
        if (resource_raw_offset == 0 && name == String(pe::kResourceSectionName) &&
            s.pointer_to_raw_data > section_table_offset) {
            resource_raw_offset = s.pointer_to_raw_data;
            // Data entries hold RVAs, while the walk uses file offsets. With the section at RVA
            // 0x5000 and raw offset 0x3200, data at RVA 0x5120 lies at 0x3200 + 0x120 = 0x3320.
            resource_virtual_address = s.virtual_address;
            ResourceWalk walk{image, resource_raw_offset, pe::kMaxResourceEntries,
                              pe::kMaxResourceNameBytes, {}};
            parse_resource_directory(walk, resource_raw_offset, resource_root);
        }
    }

    // Sections may be listed in any order and may overlap. The stable sort keeps regions with
    // equal offsets in the order they were added, headers before sections.
    std::stable_sort(regions.begin(), regions.end(),
                     [](const PERegion& a, const PERegion& b) { return a.offset < b.offset; });
}

AppendStatus append_archive_section(String& image, const PEMap& map, int64_t content_length,
                                    int64_t media_size, int64_t& first) {
    const Image bytes(image.bytes(), image.length());
    const uint8_t* field = bytes.at(pe::kPeOffsetField, 2);
    const uint8_t* count =
        field ? bytes.at(static_cast<int64_t>(map.pe_header_offset) + pe::kSectionCount, 2) : nullptr;
    // Compares 16 bits of the offset field, just as parse reads it. On a mismatch the image is
    // still unchanged and `first` is not set. The map is not updated by the append, so it has to
    // be parsed again to describe the new image.
    if (!field || !count || load_u16(field) != map.pe_header_offset ||
        load_u16(count) != map.file_header.number_of_sections)
        return AppendStatus::BadStub;
    return append_archive_section(image, content_length, media_size, first);
}

}  // namespace crw::archive
