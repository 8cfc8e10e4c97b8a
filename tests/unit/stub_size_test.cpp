// Every archive carries a copy of the stub, so its size is held to a budget:
// the 32-bit CRX-P.EXE and CRX-U.EXE of the win32 build may not grow beyond
// 19 pages of 4096 bytes, and their length stays a multiple of 4096 so that
// the archive section appended to a copy starts aligned. The complete stub
// (installer and uninstaller) is 19 pages today: in the file, sections start
// on 512-byte boundaries, so the headers take 1 KB, the code with its
// constants and imports (the payload decoder compiled for speed) 67.5 KB, and
// the resources, padded with zeros to the end of the last page, 7.5 KB; its
// data sections are zero-filled and take no room in the file. The next page
// goes when the code section is 0x10C00 bytes or less (about 400 bytes below
// today's). The aim is 16 (64 KB), and the budget comes down as the stub's
// own code shrinks. Sections are what the layout saves room on, so the test
// also holds the stub to the four sections that the builder requires of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr std::uintmax_t kStubBudget = 19 * 4096;
constexpr int kMinimumSections = 4;
constexpr std::uintmax_t kFileAlignment = 4096;

struct StubFile {
    const char* name;
};

class StubSize : public ::testing::TestWithParam<StubFile> {};

struct PeHeader {
    uint16_t machine = 0;  // 0x14C for the 32-bit programs this budget is about
    uint16_t sections = 0;
};

// The machine and section count of the COFF header; zeros when the file is not
// a PE program.
PeHeader pe_header(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char dos[64] = {};
    if (!in.read(reinterpret_cast<char*>(dos), sizeof dos)) return {};
    const uint32_t pe = dos[0x3C] | dos[0x3D] << 8 | dos[0x3E] << 16 | static_cast<uint32_t>(dos[0x3F]) << 24;
    unsigned char header[8] = {};
    in.seekg(pe);
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return {};
    if (header[0] != 'P' || header[1] != 'E' || header[2] || header[3]) return {};
    return {static_cast<uint16_t>(header[4] | header[5] << 8), static_cast<uint16_t>(header[6] | header[7] << 8)};
}

TEST_P(StubSize, FitsTheBudgetStaysAlignedAndKeepsItsSections) {
    const std::filesystem::path path = std::filesystem::path(CRW_WIN32_BIN_DIR) / GetParam().name;
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing: build win32 first";
    const PeHeader header = pe_header(path);
    EXPECT_EQ(header.machine, 0x14C) << path << " is not a 32-bit PE program";
    EXPECT_GE(header.sections, kMinimumSections) << path << " has too few sections for an archive's stub";
    const std::uintmax_t size = std::filesystem::file_size(path);
    EXPECT_LE(size, kStubBudget) << path << " is " << size << " bytes";
    EXPECT_EQ(size % kFileAlignment, 0u) << path << " is " << size << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Stubs, StubSize, ::testing::Values(StubFile{"CRX-P.EXE"}, StubFile{"CRX-U.EXE"}),
                         [](const auto& info) { return std::string(info.param.name).substr(0, 5) == "CRX-P" ? "CrxP" : "CrxU"; });

}  // namespace
