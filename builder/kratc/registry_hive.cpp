/*
 * Flattens a registry hive into the same key list that the text parser fills, so later steps need
 * not know which format the file had. read_hive opens the file with hivex and starts walk at the
 * root; walk adds a key with its values and then recurses, so a parent stands before its children
 * in the list. Names are turned from UTF-8 into single bytes, and text values pass through
 * narrow_utf16. What hivex allocates for a walk is freed there.
 */
#include "builder/kratc/registry_hive.h"

#include <hivex.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace crw::kratc {
namespace {

constexpr int kMaxDepth = 32;  // product data files are three levels deep

// hivex hands out UTF-8 names; the registry layer works in ANSI.
String ansi_of_utf8(const char* text) {
    String out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p;) {
        uint32_t code = *p++;
        // The lead byte tells how many bytes follow, and the mask removes its marker bits. For C3
        // A9, one byte follows: C3 leaves 3, and 3 << 6 | 29 hex gives E9. A sequence cut short
        // ends at the first byte that does not continue it, the final zero included, so the
        // pointer stays within the text.
        int more = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : 0;
        if (more) code &= 0x3F >> more;
        for (; more > 0 && (*p & 0xC0) == 0x80; --more) code = code << 6 | (*p++ & 0x3F);
        out += static_cast<char>(code < 256 ? code : '?');
    }
    return out;
}

void walk(hive_h* h, hive_node_h node, const String& path, int depth, RegistryContents& contents) {
    RegistryKey key;
    key.path = path;
    if (hive_value_h* values = hivex_node_values(h, node)) {
        for (hive_value_h* v = values; *v; ++v) {
            RegistryValue value;
            if (char* name = hivex_value_key(h, *v)) {
                value.name = ansi_of_utf8(name);
                std::free(name);
            }
            hive_type type;
            size_t length = 0;
            char* data = hivex_value_value(h, *v, &type, &length);
            if (!data) continue;
            value.type = static_cast<uint32_t>(type);
            if (type == hive_t_REG_SZ || type == hive_t_REG_EXPAND_SZ || type == hive_t_REG_MULTI_SZ) {
                value.data = narrow_utf16(reinterpret_cast<const uint8_t*>(data), static_cast<int64_t>(length));
                value.data += '\0';
            } else if (length <= static_cast<size_t>(String::kMaxLength)) {
                // Other types keep their raw bytes. Data too long for a String is left empty, but
                // the value is still added with its name and type.
                value.data.assign(data, static_cast<int32_t>(length));
            }
            std::free(data);
            key.values.add(value);
        }
        std::free(values);
    }
    contents.keys.add(key);
    // The root has depth 0. A key at the limit has already been added; its children are left out.
    if (depth >= kMaxDepth) return;
    if (hive_node_h* children = hivex_node_children(h, node)) {
        for (hive_node_h* c = children; *c; ++c) {
            char* name = hivex_node_name(h, *c);
            if (!name) continue;
            // Children of the root get no leading backslash, so paths read "A", then "A\B".
            const String child = path.empty() ? ansi_of_utf8(name) : path + "\\" + ansi_of_utf8(name);
            std::free(name);
            walk(h, *c, child, depth + 1, contents);
        }
        std::free(children);
    }
}

}  // namespace

bool is_hive_file(const String& bytes) { return bytes.length() >= 4 && std::memcmp(bytes.data(), "regf", 4) == 0; }

bool read_hive(const String& path, RegistryContents& contents, String& error) {
    contents.keys.clear();
    hive_h* h = hivex_open(path.c_str(), 0);
    if (!h) {
        // errno still holds the reason hivex_open failed. The contents were cleared first, so the
        // caller sees an empty list.
        error = String::format("cannot open the hive: %s", std::strerror(errno));
        return false;
    }
    walk(h, hivex_root(h), String(), 0, contents);
    hivex_close(h);
    return true;
}

}  // namespace crw::kratc
