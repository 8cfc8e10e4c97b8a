// Fuzz inputs for the record file readers arrive as bytes, but HeapFile and
// GlobFile read real files: each input is written to one scratch file per
// process first.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace records_fuzz {

inline const std::string& scratch_path() {
    static const std::string path =
        (std::filesystem::temp_directory_path() /
         ("crw_records_fuzz_" + std::to_string(static_cast<long>(getpid())) + ".dat"))
            .string();
    return path;
}

inline bool write_scratch(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(scratch_path().c_str(), "wb");
    if (!file) return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

}  // namespace records_fuzz
