// Small synthetic PE images for the PE tests and the fuzz seeds: a DOS
// header, PE32 or PE32+ headers with 16 data directories, four sections of
// which the last is ".rsrc", and a resource tree built from a description.
// File offsets and RVAs differ (file alignment 0x200, sections at 0x1000
// steps) so that offset arithmetic is exercised.
#pragma once
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "core/byte_cursor.h"
#include "core/string.h"

namespace crw {
// Shows Strings as text in test failures.
inline void PrintTo(const String& text, std::ostream* out) { *out << '"' << text.c_str() << '"'; }
}  // namespace crw

namespace crw::testing {

struct TestResource {
    uint32_t id = 0;
    std::string name;  // when not empty: a named entry
    std::vector<TestResource> children;  // a directory when not empty
    std::string data;                    // a leaf otherwise
};

struct TestPeOptions {
    bool pe32_plus = true;
    TestResource resources;  // the root directory's entries
    int32_t pad_to = 0;      // zero bytes added up to this file length
};

struct TestPe {
    String image;
    uint32_t resource_raw = 0;  // file offset of the resource section
    uint32_t resource_rva = 0;
};

constexpr int kTestPeOffset = 0x80;
constexpr uint32_t kTestSectionRva = 0x1000;
constexpr uint32_t kTestRawStart = 0x400;
constexpr uint32_t kTestRawSize = 0x200;

// A resource tree with one icon type (3) holding `names` names of one
// language each, each image `size` bytes filled with `fill`, followed by a
// group-icon type (14) with one named entry "MAINICON".
inline TestResource icon_resources(int names = 1, int size = 2216, char fill = 'i') {
    TestResource root;
    TestResource icon_type;
    icon_type.id = 3;
    for (int n = 0; n < names; ++n) {
        TestResource language;
        language.id = 0x409;
        language.data = std::string(static_cast<size_t>(size), static_cast<char>(fill + n));
        TestResource name;
        name.id = static_cast<uint32_t>(n + 1);
        name.children.push_back(language);
        icon_type.children.push_back(name);
    }
    TestResource group_type;
    group_type.id = 14;
    TestResource group_name;
    group_name.name = "MAINICON";
    TestResource group_language;
    group_language.id = 0x409;
    group_language.data = std::string(20, 'g');
    group_name.children.push_back(group_language);
    group_type.children.push_back(group_name);
    root.children.push_back(icon_type);
    root.children.push_back(group_type);
    return root;
}

namespace detail {

// Serialises a resource tree: all directories (breadth first), then names,
// then data entries, then the data, as resource compilers lay them out.
class ResourceWriter {
public:
    explicit ResourceWriter(uint32_t rva) : rva_(rva) {}

    std::string write(const TestResource& root) {
        std::vector<const TestResource*> dirs{&root};
        for (size_t i = 0; i < dirs.size(); ++i)
            for (const TestResource& c : dirs[i]->children)
                if (!c.children.empty()) dirs.push_back(&c);
        std::vector<const TestResource*> named, leaves;
        uint32_t at = 0;
        std::vector<uint32_t> dir_at(dirs.size());
        for (size_t i = 0; i < dirs.size(); ++i) {
            dir_at[i] = at;
            at += 16 + 8 * static_cast<uint32_t>(dirs[i]->children.size());
        }
        for (const TestResource* d : dirs)
            for (const TestResource& c : d->children) {
                if (!c.name.empty()) named.push_back(&c);
                if (c.children.empty()) leaves.push_back(&c);
            }
        std::vector<uint32_t> name_at, entry_at, data_at;
        for (const TestResource* n : named) {
            name_at.push_back(at);
            at += 2 + 2 * static_cast<uint32_t>(n->name.size());
        }
        at = (at + 3) & ~3u;
        for (size_t i = 0; i < leaves.size(); ++i, at += 16) entry_at.push_back(at);
        for (const TestResource* l : leaves) {
            data_at.push_back(at);
            at = (at + static_cast<uint32_t>(l->data.size()) + 7) & ~7u;
        }
        out_.assign(at, '\0');
        for (size_t i = 0; i < dirs.size(); ++i) {
            uint32_t named_count = 0;
            for (const TestResource& c : dirs[i]->children) named_count += !c.name.empty();
            put16(dir_at[i] + 12, static_cast<uint16_t>(named_count));
            put16(dir_at[i] + 14,
                  static_cast<uint16_t>(dirs[i]->children.size() - named_count));
            uint32_t e = dir_at[i] + 16;
            // Named entries first, as the format requires.
            for (int pass = 0; pass < 2; ++pass)
                for (const TestResource& c : dirs[i]->children) {
                    if ((pass == 0) == c.name.empty()) continue;
                    put32(e, c.name.empty() ? c.id : (0x80000000u | name_at[index(named, &c)]));
                    if (!c.children.empty())
                        put32(e + 4, 0x80000000u | dir_at[index(dirs, &c)]);
                    else
                        put32(e + 4, entry_at[index(leaves, &c)]);
                    e += 8;
                }
        }
        for (size_t i = 0; i < named.size(); ++i) {
            put16(name_at[i], static_cast<uint16_t>(named[i]->name.size()));
            for (size_t k = 0; k < named[i]->name.size(); ++k)
                put16(name_at[i] + 2 + 2 * static_cast<uint32_t>(k),
                      static_cast<uint8_t>(named[i]->name[k]));
        }
        for (size_t i = 0; i < leaves.size(); ++i) {
            put32(entry_at[i], rva_ + data_at[i]);
            put32(entry_at[i] + 4, static_cast<uint32_t>(leaves[i]->data.size()));
            std::memcpy(&out_[data_at[i]], leaves[i]->data.data(), leaves[i]->data.size());
        }
        return out_;
    }

private:
    template <class T>
    static size_t index(const std::vector<const T*>& list, const T* item) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == item) return i;
        return 0;
    }
    void put16(uint32_t at, uint16_t v) { store_u16(reinterpret_cast<uint8_t*>(&out_[at]), v); }
    void put32(uint32_t at, uint32_t v) { store_u32(reinterpret_cast<uint8_t*>(&out_[at]), v); }

    uint32_t rva_;
    std::string out_;
};

}  // namespace detail

inline TestPe make_test_pe(const TestPeOptions& options = {}) {
    const bool plus = options.pe32_plus;
    const uint16_t optional_size = plus ? 0xF0 : 0xE0;
    const uint32_t table = kTestPeOffset + 24 + optional_size;
    const char* names[] = {".text", ".rdata", ".data", ".rsrc"};
    const uint32_t resource_rva = kTestSectionRva * 4;
    const std::string resources = detail::ResourceWriter(resource_rva).write(options.resources);
    const uint32_t resource_raw_size = (static_cast<uint32_t>(resources.size()) + 0x1FF) & ~0x1FFu;

    TestPe pe;
    pe.resource_raw = kTestRawStart + 3 * kTestRawSize;
    pe.resource_rva = resource_rva;
    int32_t length = static_cast<int32_t>(pe.resource_raw + resource_raw_size);
    if (options.pad_to > length) length = options.pad_to;
    pe.image.set_length(length);
    std::memset(pe.image.data(), 0, static_cast<size_t>(length));
    uint8_t* p = pe.image.bytes();
    p[0] = 'M';
    p[1] = 'Z';
    store_u32(p + 0x3C, kTestPeOffset);
    std::memcpy(p + kTestPeOffset, "PE\0\0", 4);
    uint8_t* coff = p + kTestPeOffset + 4;
    store_u16(coff, plus ? 0x8664 : 0x14C);
    store_u16(coff + 2, 4);
    store_u16(coff + 16, optional_size);
    store_u16(coff + 18, 0x0102);
    uint8_t* opt = coff + 20;
    store_u16(opt, plus ? 0x20B : 0x10B);
    store_u32(opt + 4, 0x200);                 // SizeOfCode
    store_u32(opt + 8, 0x400 + resource_raw_size);  // SizeOfInitializedData
    store_u32(opt + 16, kTestSectionRva);      // AddressOfEntryPoint
    if (plus) {
        store_u32(opt + 24, 0x40000000);       // ImageBase (low half)
        store_u32(opt + 28, 0x1);              // ImageBase (high half)
    } else {
        store_u32(opt + 28, 0x400000);         // ImageBase
    }
    store_u32(opt + 32, kTestSectionRva);      // SectionAlignment
    store_u32(opt + 36, kTestRawSize);         // FileAlignment
    store_u32(opt + 56, kTestSectionRva * 5);  // SizeOfImage
    store_u32(opt + 60, kTestRawStart);        // SizeOfHeaders
    store_u16(opt + 68, 2);                    // Subsystem: GUI
    store_u32(opt + (plus ? 108 : 92), 16);    // NumberOfRvaAndSizes
    uint8_t* dirs = opt + (plus ? 112 : 96);
    store_u32(dirs + 2 * 8, resource_rva);     // resource directory
    store_u32(dirs + 2 * 8 + 4, static_cast<uint32_t>(resources.size()));
    for (int i = 0; i < 4; ++i) {
        uint8_t* e = p + table + 40 * i;
        std::memcpy(e, names[i], std::strlen(names[i]));
        const bool rsrc = i == 3;
        store_u32(e + 8, rsrc ? static_cast<uint32_t>(resources.size()) : 0x100);
        store_u32(e + 12, kTestSectionRva * static_cast<uint32_t>(i + 1));
        store_u32(e + 16, rsrc ? resource_raw_size : kTestRawSize);
        store_u32(e + 20, kTestRawStart + kTestRawSize * static_cast<uint32_t>(i));
        store_u32(e + 36, 0x40000040);
        for (uint32_t b = 0; !rsrc && b < kTestRawSize; b += 13)
            p[kTestRawStart + kTestRawSize * i + b] = static_cast<uint8_t>(0x30 + i + b);
    }
    std::memcpy(p + pe.resource_raw, resources.data(), resources.size());
    return pe;
}

}  // namespace crw::testing
