#include "tests/e2e/installer_e2e_font.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace crw::testing {
namespace {

// TrueType is big-endian throughout.
struct Table {
    std::string bytes;
    void u16(uint32_t v) {
        bytes += static_cast<char>(v >> 8);
        bytes += static_cast<char>(v);
    }
    void u32(uint32_t v) {
        u16(v >> 16);
        u16(v & 0xFFFF);
    }
    void zeros(size_t count) { bytes.append(count, '\0'); }
};

uint32_t table_checksum(const std::string& bytes) {
    uint32_t sum = 0;
    for (size_t i = 0; i < bytes.size(); i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < bytes.size() ? static_cast<uint8_t>(bytes[i + k]) : 0);
        sum += word;
    }
    return sum;
}

constexpr uint32_t kUnitsPerEm = 1000;
constexpr uint32_t kAscent = 800;
constexpr uint32_t kDescent = 200;
constexpr uint32_t kAdvance = 500;
constexpr uint32_t kSpace = 0x20;
constexpr size_t kChecksumAdjustmentOffset = 8;  // inside 'head'

Table head() {
    Table t;
    t.u32(0x00010000);  // version
    t.u32(0x00010000);  // font revision
    t.u32(0);           // checksum adjustment, set last
    t.u32(0x5F0F3CF5);  // magic
    t.u16(0x000B);      // baseline at y=0, lsb at x=0, integer scaling
    t.u16(kUnitsPerEm);
    t.zeros(16);        // created, modified
    t.u16(0);           // xMin, yMin, xMax, yMax
    t.u16(static_cast<uint16_t>(-static_cast<int>(kDescent)));
    t.u16(kAdvance);
    t.u16(kAscent);
    t.u16(0);           // mac style
    t.u16(8);           // lowest readable size
    t.u16(2);           // direction hint
    t.u16(0);           // short loca offsets
    t.u16(0);           // glyph data format
    return t;
}

Table hhea() {
    Table t;
    t.u32(0x00010000);
    t.u16(kAscent);
    t.u16(static_cast<uint16_t>(-static_cast<int>(kDescent)));
    t.u16(0);         // line gap
    t.u16(kAdvance);  // advance width max
    t.u16(0);         // min left side bearing
    t.u16(0);         // min right side bearing
    t.u16(kAdvance);  // x max extent
    t.u16(1);         // caret slope rise
    t.u16(0);         // caret slope run
    t.zeros(10);      // caret offset, four reserved
    t.u16(0);         // metric data format
    t.u16(1);         // number of horizontal metrics
    return t;
}

Table maxp() {
    Table t;
    t.u32(0x00010000);
    t.u16(1);     // glyphs
    t.zeros(8);   // points, contours, composite points and contours
    t.u16(2);     // zones
    t.zeros(16);  // twilight points ... component depth
    return t;
}

Table os2() {
    Table t;
    t.u16(1);         // version
    t.u16(kAdvance);  // average width
    t.u16(400);       // weight: regular
    t.u16(5);         // width: medium
    t.u16(0);         // embedding allowed
    for (uint32_t v : {650u, 700u, 0u, 140u, 650u, 700u, 0u, 480u, 50u, 250u}) t.u16(v);
    t.u16(0);         // family class
    t.zeros(10);      // panose
    t.u32(1);         // unicode ranges: Basic Latin
    t.zeros(12);
    t.bytes += "CRW ";  // vendor
    t.u16(0x40);      // regular
    t.u16(kSpace);    // first and last character
    t.u16(kSpace);
    t.u16(kAscent);
    t.u16(static_cast<uint16_t>(-static_cast<int>(kDescent)));
    t.u16(0);
    t.u16(kAscent);   // Windows ascent and descent
    t.u16(kDescent);
    t.u32(1);         // code pages: Latin 1
    t.u32(0);
    return t;
}

Table hmtx() {
    Table t;
    t.u16(kAdvance);
    t.u16(0);
    return t;
}

// Format 4 mapping of the space to glyph 0, plus the closing segment.
Table cmap() {
    Table t;
    t.u16(0);
    t.u16(1);
    t.u16(3);  // Windows, Unicode BMP
    t.u16(1);
    t.u32(12);
    t.u16(4);
    t.u16(32);  // subtable length
    t.u16(0);   // language
    t.u16(4);   // two segments
    t.u16(4);   // search range
    t.u16(1);   // entry selector
    t.u16(0);   // range shift
    t.u16(kSpace);
    t.u16(0xFFFF);  // end codes
    t.u16(0);
    t.u16(kSpace);
    t.u16(0xFFFF);  // start codes
    t.u16(static_cast<uint16_t>(-static_cast<int>(kSpace)));
    t.u16(1);  // deltas
    t.u16(0);
    t.u16(0);  // range offsets
    return t;
}

Table name(const std::string& family) {
    std::string postscript;
    for (char c : family)
        if (c != ' ') postscript += c;
    const std::vector<std::pair<int, std::string>> names = {
        {1, family}, {2, "Regular"}, {3, postscript + "-Regular"}, {4, family}, {6, postscript}};
    Table t, strings;
    t.u16(0);
    t.u16(static_cast<uint32_t>(names.size()));
    t.u16(static_cast<uint32_t>(6 + 12 * names.size()));
    for (const auto& [id, text] : names) {
        t.u16(3);  // Windows, Unicode BMP, US English
        t.u16(1);
        t.u16(0x409);
        t.u16(static_cast<uint32_t>(id));
        t.u16(static_cast<uint32_t>(text.size() * 2));
        t.u16(static_cast<uint32_t>(strings.bytes.size()));
        for (char c : text) strings.u16(static_cast<uint8_t>(c));
    }
    t.bytes += strings.bytes;
    return t;
}

Table post() {
    Table t;
    t.u32(0x00030000);  // no glyph names
    t.u32(0);           // italic angle
    t.u16(static_cast<uint16_t>(-100));
    t.u16(50);
    t.zeros(20);        // fixed pitch, memory hints
    return t;
}

}  // namespace

std::string tiny_truetype_font(const std::string& family) {
    Table loca, glyf;
    loca.u16(0);
    loca.u16(0);    // glyph 0 is empty
    glyf.zeros(4);
    // Table records sorted by tag, as the format asks.
    const std::vector<std::pair<std::string, Table>> tables = {
        {"OS/2", os2()}, {"cmap", cmap()}, {"glyf", glyf}, {"head", head()},
        {"hhea", hhea()}, {"hmtx", hmtx()}, {"loca", loca}, {"maxp", maxp()},
        {"name", name(family)}, {"post", post()}};
    Table font;
    font.u32(0x00010000);
    font.u16(static_cast<uint32_t>(tables.size()));
    font.u16(128);  // search range for 10 tables: 8 * 16
    font.u16(3);
    font.u16(static_cast<uint32_t>(tables.size() * 16 - 128));
    size_t offset = 12 + 16 * tables.size();
    size_t head_offset = 0;
    std::string body;
    for (const auto& [tag, table] : tables) {
        font.bytes += tag;
        font.u32(table_checksum(table.bytes));
        font.u32(static_cast<uint32_t>(offset));
        font.u32(static_cast<uint32_t>(table.bytes.size()));
        if (tag == "head") head_offset = offset;
        std::string padded = table.bytes;
        padded.append((4 - padded.size() % 4) % 4, '\0');
        body += padded;
        offset += padded.size();
    }
    font.bytes += body;
    Table adjustment;
    adjustment.u32(0xB1B0AFBA - table_checksum(font.bytes));
    font.bytes.replace(head_offset + kChecksumAdjustmentOffset, 4, adjustment.bytes);
    return font.bytes;
}

}  // namespace crw::testing
