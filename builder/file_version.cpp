/*
 * Finds the FileVersion text in a PE image and turns it into a form that sorts as text.
 * file_version_text loads the file and hands the bytes to read_file_version, which takes the first
 * version resource from the parsed resource tree, maps its RVA to a file offset and lets
 * find_value walk the nested nodes down kPath. Offsets inside the nodes count from the start of
 * the resource, and the padding to 4 bytes is measured from there too. A failed step gives false,
 * which file_version_text turns into an empty string.
 */
#include "builder/file_version.h"

#include "archive/pe_map.h"
#include "core/byte_cursor.h"
#include "core/file_system.h"

namespace crw::builder {
namespace {

constexpr uint32_t kResourceTypeVersion = 16;
// Must equal the number of names in kPath, because find_value indexes that array by depth and
// reads the value at depth 3.
constexpr int kMaxDepth = 4;
constexpr const char* kPath[] = {"VS_VERSION_INFO", "StringFileInfo", "040904E4", "FileVersion"};

// One node of a version resource: u16 length, u16 value length, u16 type,
// UTF-16 key with its zero, padding to 4, the value, padding to 4, children.
struct VersionNode {
    String key;          // low bytes of the UTF-16 key
    int64_t value_at = 0;
    int64_t value_bytes = 0;
    int64_t children_at = 0;
    int64_t end = 0;
};

int64_t align4(int64_t offset) { return (offset + 3) & ~int64_t{3}; }

// Parses the node at `at` inside [0, limit). False when it does not fit.
bool parse_node(const uint8_t* data, int64_t limit, int64_t at, VersionNode& node) {
    ByteCursor c(data, limit);
    if (!c.seek(at)) return false;
    const uint16_t length = c.read_u16();
    const uint16_t value_length = c.read_u16();
    const uint16_t type = c.read_u16();
    // A node is at least its three 16-bit header fields, 6 bytes. This minimum also makes the
    // sibling loop in find_value move forward on every pass.
    if (!c.ok() || length < 6 || length > limit - at) return false;
    node.end = at + length;
    // A second cursor that stops at the node's own end, so a key without its closing zero fails
    // instead of running into the next node.
    ByteCursor k(data, node.end);
    k.seek(at + 6);
    node.key.clear();
    for (;;) {
        const uint16_t ch = k.read_u16();
        if (!k.ok()) return false;
        if (ch == 0) break;
        node.key += static_cast<char>(ch & 0xFF);
    }
    node.value_at = align4(k.position());
    // Text values count UTF-16 units, binary values bytes.
    node.value_bytes = type == 1 ? int64_t{value_length} * 2 : value_length;
    // Padding can push the value past the node's end, and a declared size can exceed what is left;
    // both are cut back to the node.
    if (node.value_at > node.end) node.value_at = node.end;
    if (node.value_bytes > node.end - node.value_at) node.value_bytes = node.end - node.value_at;
    node.children_at = align4(node.value_at + node.value_bytes);
    return true;
}

bool find_value(const uint8_t* data, int64_t limit, int64_t at, int depth, String& version) {
    VersionNode node;
    if (depth >= kMaxDepth || !parse_node(data, limit, at, node) || !node.key.equals(kPath[depth], false))
        return false;
    if (depth == kMaxDepth - 1) {
        ByteCursor v(data + node.value_at, node.value_bytes);
        version.clear();
        while (v.remaining() >= 2) {
            const uint16_t ch = v.read_u16();
            if (ch == 0) break;
            version += static_cast<char>(ch & 0xFF);
        }
        return true;
    }
    for (int64_t child = node.children_at; child + 6 <= node.end;) {
        VersionNode next;
        if (!parse_node(data, node.end, child, next)) return false;
        if (find_value(data, node.end, child, depth + 1, version)) return true;
        child = align4(next.end);
    }
    return false;
}

// The file offset of an RVA through the section table, or -1.
int64_t file_offset(const archive::PEMap& map, uint32_t rva, uint32_t size) {
    for (const archive::PESection& s : map.sections) {
        const uint64_t span = s.virtual_size > s.size_of_raw_data ? s.virtual_size : s.size_of_raw_data;
        // The sum is done in 64 bits so that a high RVA plus its size cannot wrap round. With a
        // section at 0x4000 whose raw data starts at 0x1000, RVA 0x4010 gives file offset 0x1010.
        if (rva >= s.virtual_address && uint64_t{rva} + size <= uint64_t{s.virtual_address} + span)
            return int64_t{s.pointer_to_raw_data} + (rva - s.virtual_address);
    }
    return -1;
}

// The first data entry below a directory (first name, first language).
const archive::PEResourceEntry* first_data(const archive::PEResourceDirectory& dir, int depth) {
    for (const archive::PEResourceEntry& e : dir.entries) {
        if (e.has_data) return &e;
        if (e.subdirectory && depth < archive::pe::kMaxResourceDepth)
            if (const archive::PEResourceEntry* found = first_data(*e.subdirectory, depth + 1)) return found;
    }
    return nullptr;
}

}  // namespace

bool read_file_version(const uint8_t* bytes, int64_t size, String& version) {
    archive::PEMap map;
    map.parse(bytes, size);
    for (const archive::PEResourceEntry& type : map.resource_root.entries) {
        if (type.named || type.name_or_id != kResourceTypeVersion || !type.subdirectory) continue;
        const archive::PEResourceEntry* entry = first_data(*type.subdirectory, 1);
        if (!entry) return false;
        const int64_t at = file_offset(map, entry->data.offset_to_data, entry->data.size);
        // A section can span more in memory than in the file, so the mapped range is checked
        // against the image before find_value reads it.
        if (at < 0 || at > size || entry->data.size > size - at) return false;
        return find_value(bytes + at, entry->data.size, 0, 0, version);
    }
    return false;
}

String file_version_text(const String& path) {
    String image;
    String version;
    if (!read_whole_file(path, image) || !read_file_version(image.bytes(), image.length(), version)) return String();
    return sortable_version(version);
}

}  // namespace crw::builder
