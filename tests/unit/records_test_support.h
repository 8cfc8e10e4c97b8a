// Helpers shared by the record file tests: a temporary folder per test and
// raw views of file bytes that do not go through the code under test.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/fatal.h"
#include "core/string.h"

namespace crw {
// Shows Strings readably in test failures.
inline void PrintTo(const String& text, std::ostream* out) {
    *out << '"' << std::string(text.c_str(), static_cast<size_t>(text.length())) << '"';
}
}  // namespace crw

namespace records_test {

using Bytes = std::vector<uint8_t>;

inline Bytes read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void write_bytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline int32_t i32_at(const Bytes& b, size_t at) {
    return static_cast<int32_t>(b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 |
                                static_cast<uint32_t>(b.at(at + 3)) << 24);
}

inline uint16_t u16_at(const Bytes& b, size_t at) {
    return static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8);
}

inline void put_i32(Bytes& b, int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// A block header as it lies in the file.
struct RawBlock {
    uint8_t state;
    int32_t used, capacity, next, previous;
    bool operator==(const RawBlock&) const = default;
};

inline RawBlock block_at(const Bytes& b, size_t offset) {
    return RawBlock{b.at(offset), i32_at(b, offset + 1), i32_at(b, offset + 5),
                    i32_at(b, offset + 9), i32_at(b, offset + 13)};
}

inline std::ostream& operator<<(std::ostream& out, const RawBlock& r) {
    return out << "{state " << int(r.state) << ", used " << r.used << ", capacity " << r.capacity
               << ", next " << r.next << ", previous " << r.previous << "}";
}

// A path usable both as a std::string (for the raw views) and as a String.
struct PathText : std::string {
    using std::string::string;
    PathText(std::string text) : std::string(std::move(text)) {}
    operator crw::String() const { return crw::String(c_str()); }
};

// Test fixture: fatal errors throw, and each test gets its own folder.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        crw::set_fatal_mode(crw::FatalMode::Throw);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  ("crw_records_" + std::string(info->test_suite_name()) + "_" + info->name() +
                   "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    PathText path(const char* name) const { return (folder_ / name).string(); }

    std::filesystem::path folder_;
};

// Runs `action` and returns the text of the fatal error it raised ("" when
// none was raised).
template <class Action>
std::string fatal_text(Action action) {
    try {
        action();
    } catch (const crw::FatalErrorException& error) {
        return error.what();
    }
    return "";
}

}  // namespace records_test
