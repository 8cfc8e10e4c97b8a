// The version text of a system file, read natively through the project's PE
// reader from synthetic images with a version resource.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/file_version.h"
#include "builder_test_product.h"
#include "pe_test_image.h"

namespace crw::test {
namespace {

// One node of a version resource with its children, as resource compilers
// write it (text values count UTF-16 units).
struct Node {
    std::string key;
    std::string text_value;  // type 1 when not empty
    std::vector<Node> children;
};

// Alignment is counted from the start of the string. This holds for nested nodes because each is
// serialised on its own and appended at a multiple of four.
void pad4(std::string& out) {
    while (out.size() % 4) out += '\0';
}
// Low byte first; bits above the sixteenth are dropped.
void put16(std::string& out, size_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void put_utf16(std::string& out, const std::string& text) {
    // One byte becomes one unit, which suits ASCII. The cast stops a negative char from spreading
    // its sign into the high byte.
    for (char c : text) put16(out, static_cast<uint8_t>(c));
    put16(out, 0);
}

// Lays out a node as header, key, value and children, with the header filled in last because the
// length covers the children. For "FileVersion" with "4.0.1381": 6 + 24 bytes are padded to 32,
// then 9 units add 18, giving length 50, value length 9 and type 1.
std::string serialise(const Node& node) {
    std::string out(6, '\0');
    put_utf16(out, node.key);
    pad4(out);
    size_t value_units = 0;
    if (!node.text_value.empty()) {
        put_utf16(out, node.text_value);
        value_units = node.text_value.size() + 1;
    } else if (node.key == "VS_VERSION_INFO") {
        out += std::string(52, '\x11');  // the fixed file information
        // Binary values count in bytes, unlike the text values above, which count in units with
        // the closing zero.
        value_units = 52;
    }
    for (const Node& child : node.children) {
        // The padding goes into the parent's length, not into that of the child before it.
        pad4(out);
        out += serialise(child);
    }
    // Lengths are 16 bits, low byte first, so a node has to stay below 65536 bytes.
    out[0] = static_cast<char>(out.size() & 0xFF);
    out[1] = static_cast<char>(out.size() >> 8);
    out[2] = static_cast<char>(value_units & 0xFF);
    out[3] = static_cast<char>(value_units >> 8);
    out[4] = node.text_value.empty() ? 0 : 1;
    return out;
}

// CompanyName comes before the wanted string, so a reader has to step over a sibling to reach it.
std::string version_resource(const std::string& table, const std::string& name, const std::string& version) {
    Node string_node{name, version, {}};
    Node company{"CompanyName", "Keldane", {}};
    Node table_node{table, "", {company, string_node}};
    Node file_info{"StringFileInfo", "", {table_node}};
    Node var_info{"VarFileInfo", "", {}};
    return serialise(Node{"VS_VERSION_INFO", "", {file_info, var_info}});
}

// Wraps the bytes in the three resource levels of a PE file: type 16 (version), name 1, language
// 0x409 (US English). The tree is built from the inside out, so a level is complete before it
// joins its parent.
String image_with_version(const std::string& resource) {
    testing::TestResource root;
    testing::TestResource type;
    type.id = 16;
    testing::TestResource name;
    name.id = 1;
    testing::TestResource language;
    language.id = 0x409;
    language.data = resource;
    name.children.push_back(language);
    type.children.push_back(name);
    root.children.push_back(type);
    return testing::make_test_pe({true, root, 0}).image;
}

TEST(BuilderFileVersion, ReadsTheFileVersionOfTheUsEnglishTable) {
    struct Case {
        const char* table;
        const char* name;
        const char* version;
        bool found;
    };
    // The table key is language and code page in hexadecimal: 0409 is US English and 04E4 is 1252,
    // while 0407 is German.
    const Case cases[] = {
        {"040904E4", "FileVersion", "4.0.1381", true},
        {"040904e4", "FileVersion", "1.2.3b.40", true},  // the key's letter case does not matter
        {"040704B0", "FileVersion", "4.0.1381", false},  // another table
        {"040904E4", "ProductVersion", "4.0", false},    // another value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const String image = image_with_version(version_resource(c.table, c.name, c.version));
        String version;
        EXPECT_EQ(builder::read_file_version(image.bytes(), image.length(), version), c.found);
        if (c.found) {
            EXPECT_STREQ(version.c_str(), c.version);
        }
    }
}

TEST(BuilderFileVersion, DamagedResourcesGiveNoVersion) {
    std::string resource = version_resource("040904E4", "FileVersion", "4.0.1381");
    // Steps of 7 make the cuts fall inside headers, keys and padding alike. The first round leaves
    // no bytes at all, so not even the length can be read.
    for (size_t cut = 0; cut < resource.size(); cut += 7) {
        std::string damaged = resource;
        damaged[0] = static_cast<char>(0xFF);  // longer than the resource
        damaged[1] = static_cast<char>(0xFF);
        const String image = image_with_version(damaged.substr(0, cut));
        String version;
        builder::read_file_version(image.bytes(), image.length(), version);  // must stay inside the bytes
    }
    const String plain = testing::make_test_pe().image;
    String version;
    EXPECT_FALSE(builder::read_file_version(plain.bytes(), plain.length(), version));
}

TEST(BuilderFileVersion, SortableTextOfAFile) {
    const std::string dir = make_unique_folder("crw-version-");
    const String image = image_with_version(version_resource("040904E4", "FileVersion", "4.0.1381b"));
    // The length is passed explicitly because the image contains zero bytes.
    write_bytes(dir + "sys.dll", std::string(image.c_str(), image.length()));
    write_bytes(dir + "plain.txt", "no program");
    // Each part is filled with zeros to ten characters and letters are raised, so 1381b becomes
    // 000001381B. Plain string comparison then puts version 4 before version 10.
    EXPECT_STREQ(builder::file_version_text((dir + "sys.dll").c_str()).c_str(), "0000000004.0000000000.000001381B");
    EXPECT_STREQ(builder::file_version_text((dir + "plain.txt").c_str()).c_str(), "");
    // A missing file gives the same empty text as a file that is no program.
    EXPECT_STREQ(builder::file_version_text((dir + "missing.dll").c_str()).c_str(), "");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace crw::test
