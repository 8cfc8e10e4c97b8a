/*
 * Feeds PEMap generated executables, cut and damaged copies of them, and a plain text file, and
 * checks what it makes of them. Whole images must give exact offsets, sections, regions and
 * resources in both header formats; cut ones must leave what they lack at zero. Hand-written
 * resource trees with loops, long chains, shared children and one huge shared name check that the
 * walk stays within its limits. The rest covers the section header's fields and the use of a map
 * when an archive section is appended.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>

#include <unistd.h>

#include "archive/pe_map.h"
#include "core/byte_cursor.h"
#include "pe_test_image.h"

using namespace crw;
using namespace crw::archive;
using crw::testing::icon_resources;
using crw::testing::make_test_pe;
using crw::testing::TestPe;
using crw::testing::TestPeOptions;

namespace {

// The result of parse() is never checked here. What was found shows in the map, where missing
// structures stay zero or empty.
PEMap parse(const String& image) {
    PEMap map;
    map.parse(image.bytes(), image.length());
    return map;
}

// Counts the nodes of a parsed tree (the root included).
int count_nodes(const PEResourceDirectory& node) {
    int n = 1;
    for (const PEResourceEntry& e : node.entries)
        if (e.subdirectory) n += count_nodes(*e.subdirectory);
    return n;
}

}  // namespace

TEST(PEMap, ParsesHeadersSectionsRegionsAndResourcesOfBothFormats) {
    struct Case {
        bool plus;
        uint32_t standard_size, windows_size;
    } cases[] = {{false, 28, 68}, {true, 24, 88}};
    // The two sizes and the 128 bytes of data directories make up the optional header: 28 + 68 +
    // 128 = 224 (0xE0) for PE32 and 24 + 88 + 128 = 240 (0xF0) for PE32+.
    for (const Case& c : cases) {
        TestPeOptions options;
        options.pe32_plus = c.plus;
        options.resources = icon_resources();
        const TestPe pe = make_test_pe(options);
        const PEMap map = parse(pe.image);
        SCOPED_TRACE(c.plus ? "PE32+" : "PE32");

        const uint32_t pe_offset = crw::testing::kTestPeOffset;
        // The letters \"PE\" and two zero bytes, read as a little-endian number.
        EXPECT_EQ(map.signature, 0x4550u);
        EXPECT_EQ(map.pe_header_offset, pe_offset);
        EXPECT_EQ(map.file_header.number_of_sections, 4);
        // The 4-byte signature and the 20-byte COFF header come before the optional header.
        EXPECT_EQ(map.optional_header_offset, pe_offset + 24);
        EXPECT_EQ(map.windows_fields_offset, pe_offset + 24 + c.standard_size);
        EXPECT_EQ(map.data_directory_offset, pe_offset + 24 + c.standard_size + c.windows_size);
        EXPECT_EQ(map.section_table_offset, pe_offset + 24 + (c.plus ? 0xF0u : 0xE0u));
        EXPECT_EQ(map.is_pe32_plus(), c.plus);
        EXPECT_EQ(map.number_of_rva_and_sizes(), 16u);
        ASSERT_EQ(map.data_directories.size(), 16);
        // Entry 2 of the data directories is the resource table.
        EXPECT_EQ(map.data_directories[2].virtual_address, pe.resource_rva);

        ASSERT_EQ(map.sections.size(), 4);
        EXPECT_EQ(map.sections[3].name(), String(".rsrc"));
        EXPECT_EQ(map.resource_raw_offset, pe.resource_raw);
        EXPECT_EQ(map.resource_virtual_address, pe.resource_rva);

        // The regions are expected in file order. The first one includes the 4-byte signature, so
        // the COFF header starts at the PE offset plus 4. The 128 bytes are 16 directories of 8
        // bytes, and the 160 are 4 section headers of 40.
        struct Region {
            uint32_t offset, length;
            const char* name;
        } expected[] = {
            {0, pe_offset + 4, "MS-DOS Stub"},
            {pe_offset + 4, 20, "COFF Header"},
            {pe_offset + 24, c.standard_size, "PE Header"},
            {pe_offset + 24 + c.standard_size, c.windows_size, "NT Header"},
            {pe_offset + 24 + c.standard_size + c.windows_size, 128, "Data Directories"},
            {map.section_table_offset, 160, "Section Headers"},
            {0x400, 0x200, "Section #1: .text"},
            {0x600, 0x200, "Section #2: .rdata"},
            {0x800, 0x200, "Section #3: .data"},
            {pe.resource_raw, map.sections[3].size_of_raw_data, "Section #4: .rsrc"},
        };
        // The counts must agree before the loop indexes both lists.
        ASSERT_EQ(map.regions.size(), static_cast<int32_t>(std::size(expected)));
        for (int i = 0; i < map.regions.size(); ++i) {
            EXPECT_EQ(map.regions[i].offset, expected[i].offset) << expected[i].name;
            EXPECT_EQ(map.regions[i].length, expected[i].length) << expected[i].name;
            EXPECT_EQ(map.regions[i].name, String(expected[i].name));
        }

        // Type 3 -> name 1 -> language 0x409 -> 2216 bytes; type 14 -> "MAINICON".
        const PEResourceDirectory& root = map.resource_root;
        ASSERT_EQ(root.entries.size(), 2);
        EXPECT_EQ(root.number_of_id_entries, 2);
        const PEResourceEntry& icon_type = root.entries[0];
        EXPECT_EQ(icon_type.name_or_id, 3u);
        ASSERT_TRUE(icon_type.subdirectory);
        const PEResourceEntry& language = icon_type.subdirectory->entries[0].subdirectory->entries[0];
        EXPECT_EQ(language.name_or_id, 0x409u);
        ASSERT_TRUE(language.has_data);
        EXPECT_EQ(language.data.size, 2216u);
        // The leaf holds a virtual address. Taking off the section's virtual address and adding
        // its raw offset gives the place in the file.
        const uint32_t icon_at = map.resource_raw_offset - map.resource_virtual_address +
                                 language.data.offset_to_data;
        EXPECT_EQ(pe.image[static_cast<int32_t>(icon_at)], 'i');
        // The last of the 2216 bytes. Together with the first it shows that both the start and the
        // size of the data are right.
        EXPECT_EQ(pe.image[static_cast<int32_t>(icon_at + 2215)], 'i');
        const PEResourceEntry& group = root.entries[1].subdirectory->entries[0];
        EXPECT_TRUE(group.named);
        EXPECT_EQ(group.name, String("MAINICON"));
    }
}

TEST(PEMap, ShortFilesLeaveTheMissingStructuresZero) {
    TestPeOptions options;
    options.resources = icon_resources();
    const TestPe pe = make_test_pe(options);
    // Start of the section table in the uncut image: the PE offset, signature and COFF header,
    // then the 0xF0-byte optional header of PE32+.
    const int32_t table = 0x80 + 24 + 0xF0;
    struct Case {
        int32_t length;
        uint32_t pe_offset;
        uint16_t sections_in_header;
        int32_t sections_parsed;
        bool resources;
    } cases[] = {
        {0, 0, 0, 0, false},
        {0x3D, 0, 0, 0, false},  // the offset field is cut in half
        {0x80 + 10, 0x80, 0, 0, false},
        {table + 100, 0x80, 4, 0, false},  // the section table is cut
        {static_cast<int32_t>(pe.resource_raw) + 8, 0x80, 4, 4, true},  // root header cut
        {pe.image.length(), 0x80, 4, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const String cut = pe.image.substr(0, c.length);
        const PEMap map = parse(cut);
        EXPECT_EQ(map.pe_header_offset, c.pe_offset);
        EXPECT_EQ(map.file_header.number_of_sections, c.sections_in_header);
        EXPECT_EQ(map.sections.size(), c.sections_parsed);
        // The section headers are enough to locate the resources, so the offset is set even where
        // the directory itself is cut.
        EXPECT_EQ(map.resource_raw_offset != 0, c.resources);
        // A structure that is missing must not leave an empty region behind.
        for (const PERegion& r : map.regions) EXPECT_GT(r.length, 0u);
    }
    // Only the root directory's header is cut: the tree is empty.
    const PEMap map = parse(pe.image.substr(0, static_cast<int32_t>(pe.resource_raw) + 8));
    EXPECT_EQ(map.resource_root.entries.size(), 0);
}

TEST(PEMap, ResourceWalkSurvivesLoopsDepthAndSharedChildren) {
    TestPeOptions options;
    options.resources = icon_resources();
    const TestPe pe = make_test_pe(options);
    const int32_t root = static_cast<int32_t>(pe.resource_raw);

    // Writes a directory at `at` (offset inside the resource section) with
    // `count` ID entries that all lead to the directory at `child`.
    auto directory = [](String& image, int32_t base, uint32_t at, int count, uint32_t child) {
        uint8_t* p = image.bytes() + base + at;
        std::memset(p, 0, 16);
        // The count of ID entries is at offset 14 of the 16-byte directory header. The count of
        // named entries at 12 stays zero.
        store_u16(p + 14, static_cast<uint16_t>(count));
        for (int k = 0; k < count; ++k) {
            store_u32(p + 16 + 8 * k, static_cast<uint32_t>(k + 1));
            // The top bit marks the entry as leading to a subdirectory. The other bits are the
            // child's offset from the start of the resource section.
            store_u32(p + 20 + 8 * k, 0x80000000u | child);
        }
    };
    struct Case {
        const char* what;
        std::function<void(String&)> damage;
        int max_nodes;
    } cases[] = {
        {"child is the root", [&](String& im) { directory(im, root, 0, 1, 0); }, 1},
        {"two levels that point at each other",
         [&](String& im) {
             directory(im, root, 0, 1, 0x40);
             // The second level leads back to the root, which leaves two nodes.
             directory(im, root, 0x40, 1, 0);
         },
         2},
        // A chain of 32 directories: the walk stops at its depth limit.
        {"deep chain",
         [&](String& im) {
             // Each directory takes 24 bytes, a 16-byte header and one 8-byte entry, so the next
             // one starts at (d + 1) * 24.
             for (uint32_t d = 0; d < 32; ++d) directory(im, root, d * 24, 1, (d + 1) * 24);
         },
         pe::kMaxResourceDepth},
        // Each level's two entries share one child: 2^20 paths without the
        // entry budget.
        {"shared children",
         [&](String& im) {
             // Two entries make 32 bytes per directory. Every level doubles the number of paths,
             // so a limit on depth alone would not keep the walk short. The 1 added to the budget
             // below is the root, which no entry leads to.
             for (uint32_t d = 0; d < 20; ++d) directory(im, root, d * 32, 2, (d + 1) * 32);
         },
         pe::kMaxResourceEntries + 1},
        {"child offset past the file",
         [&](String& im) { directory(im, root, 0, 2, 0x7FFFFFF0); }, 3},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy, so the tree written by one does not show through in the
        // next.
        String image = pe.image;
        // Enough room for the chains written above.
        image.set_length(image.length() + 0x1000);
        std::memset(image.data() + pe.image.length(), 0, 0x1000);
        c.damage(image);
        PEMap map;
        map.parse(image.bytes(), image.length());
        // These are upper limits, as the exact shape of a damaged tree is left open. The root must
        // exist in any case.
        EXPECT_LE(count_nodes(map.resource_root), c.max_nodes) << c.what;
        EXPECT_GE(count_nodes(map.resource_root), 1) << c.what;
    }
}

TEST(PEMap, NamesSharingOneLongTextAreCapped) {
    // 4000 named entries that all use one name of 60,000 characters: 240 MB
    // of names if each were copied.
    TestPeOptions options;
    options.resources = icon_resources();
    const TestPe pe = make_test_pe(options);
    constexpr int kEntries = 4000;
    constexpr uint32_t kNameLength = 60000;
    // The name lies right behind the header and the entries: 16 + 8 * 4000 = 32016.
    const uint32_t name_at = 16 + 8 * kEntries;
    String image = pe.image.substr(0, static_cast<int32_t>(pe.resource_raw));
    String resources;
    // A name is stored as a 2-byte length followed by 2 bytes per character, which makes 32016 + 2
    // + 120000 = 152018 bytes.
    resources.set_length(static_cast<int32_t>(name_at + 2 + 2 * kNameLength));
    std::memset(resources.data(), 'n', static_cast<size_t>(resources.length()));
    uint8_t* p = resources.bytes();
    std::memset(p, 0, 16);
    // Offset 12 holds the count of named entries, which come before the ID entries.
    store_u16(p + 12, kEntries);
    for (int k = 0; k < kEntries; ++k) {
        // In the first field the top bit means that the entry has a name, and the other bits are
        // the offset of its text.
        store_u32(p + 16 + 8 * k, 0x80000000u | name_at);
        store_u32(p + 20 + 8 * k, 0x7FFFFFF0);  // a data entry outside the file
    }
    // The length field has 16 bits, so 60000 is close to the longest name it can hold.
    store_u16(p + name_at, static_cast<uint16_t>(kNameLength));
    image.append(resources);

    const PEMap map = parse(image);
    ASSERT_EQ(map.resource_root.entries.size(), kEntries);
    int64_t total = 0;
    for (const PEResourceEntry& e : map.resource_root.entries) {
        // The cap applies to the copied text only. The entries stay in the tree and stay marked as
        // named.
        EXPECT_TRUE(e.named);
        EXPECT_FALSE(e.has_data);
        total += e.name.length();
    }
    EXPECT_LE(total, pe::kMaxResourceNameBytes);
    // The first name must come through whole, so the cap works on the running total and does not
    // shorten a single long name.
    EXPECT_EQ(map.resource_root.entries[0].name.length(), static_cast<int32_t>(kNameLength));
}

TEST(PEMap, SectionNameAndFlags) {
    PESection s;
    s.set_name(".krat");
    EXPECT_EQ(s.name(), String(".krat"));
    s.set_name("ABCDEFGHIJ");  // 8 characters kept, no terminating zero
    EXPECT_EQ(std::memcmp(s.name_bytes, "ABCDEFGH", 8), 0);
    EXPECT_EQ(s.name(), String("ABCDEFGH"));
    s.set_name(".a");
    // The field still held the 8 letters from before. Setting a shorter name must clear the rest,
    // or the old 'C' would follow \".a\".
    EXPECT_EQ(s.name_bytes[2], 0);
    EXPECT_EQ(s.name(), String(".a"));

    s.characteristics = 0x20;
    s.set_readable(true);
    s.set_initialised_data(true);
    // 0x40000000 is the readable bit and 0x40 the one for initialised data. The 0x20 set before
    // must survive, so each setter changes only its own bit.
    EXPECT_EQ(s.characteristics, 0x40000060u);
    s.set_readable(false);
    EXPECT_EQ(s.characteristics, 0x60u);
    s.set_initialised_data(false);
    EXPECT_EQ(s.characteristics, 0x20u);

    // 40 bytes is the size of a section header in the file. Fields from different parts of it go
    // through both directions, so a shifted offset would show.
    uint8_t bytes[40];
    s.virtual_address = 0x12345;
    s.number_of_linenumbers = 7;
    s.to_bytes(bytes);
    const PESection back = PESection::from_bytes(bytes);
    EXPECT_EQ(back.virtual_address, 0x12345u);
    EXPECT_EQ(back.number_of_linenumbers, 7);
    EXPECT_EQ(back.name(), String(".a"));
}

TEST(PEMap, LoadFailsOnlyWhenTheFileCannotBeRead) {
    PEMap map;
    EXPECT_FALSE(map.load("/nonexistent/dir/CRX-P.EXE"));

    // Not a PE file: loads, and the bytes where the section count would be
    // decide it (here "xt" of the text, far outside 4..99).
    const String path = String::format("%s/pe_map_text_%d.txt", ::testing::TempDir().c_str(),
                                       static_cast<int>(getpid()));
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fputs("This is plain text and no executable at all. ", f);
    std::fclose(f);
    // The text is 45 bytes long and ends before the PE offset field at 0x3C. A true result means
    // only that the file was read, so callers must look at the sections or the resource offset to
    // see whether it is usable.
    EXPECT_TRUE(map.load(path));
    EXPECT_EQ(map.resource_raw_offset, 0u);
    EXPECT_EQ(map.sections.size(), 0);
    std::remove(path.c_str());
}

TEST(PEMap, AppendThroughTheMapRefusesAMapOfAnotherImage) {
    TestPeOptions options;
    options.resources = icon_resources();
    options.pad_to = 0x2000;
    String image = make_test_pe(options).image;
    PEMap map;
    map.parse(image.bytes(), image.length());

    PEMap other;
    other.parse(image.bytes(), image.length());
    // The map now claims 5 sections while the image has 4. Writing through it would put the new
    // header into the wrong place, so the append must refuse.
    other.file_header.number_of_sections = 5;
    int64_t first = -1;
    String copy = image;
    EXPECT_EQ(append_archive_section(copy, other, 100, 2147483647, first), AppendStatus::BadStub);
    // A refusal must leave the image untouched, and the next call relies on that by using the same
    // copy.
    EXPECT_EQ(copy, image);

    EXPECT_EQ(append_archive_section(copy, map, 100, 2147483647, first), AppendStatus::Ok);
    // With a limit of 2147483647 bytes nothing has to go into a continuation file, so all 100
    // bytes are held in the first one.
    EXPECT_EQ(first, 100);
    PEMap patched;
    // The patched bytes are parsed afresh, so the checks see what was written into the image and
    // not what the old map says.
    patched.parse(copy.bytes(), copy.length());
    ASSERT_EQ(patched.sections.size(), 5);
    EXPECT_EQ(patched.sections[4].name(), String(".krat"));
    EXPECT_EQ(patched.sections[4].pointer_to_raw_data, 0x2000u);
    // Place in the file and place in memory are separate: the data goes to 0x2000, the end of the
    // padded stub, but loads at 0x5000.
    EXPECT_EQ(patched.sections[4].virtual_address, 0x5000u);
}
