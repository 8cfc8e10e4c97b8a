// The first reservation of the output is the one allocation the encoder
// survives: with too little address space left it returns false instead of
// ending the program with the out-of-memory message.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "codec/encoder.h"
#include "core/fatal.h"
#include "core/memory.h"

namespace {

size_t address_space_in_use() {
    FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (statm) {
        if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// In a child process: leaves `headroom` bytes of address space, then packs
// 64 MB. Exit code 0: refused cleanly; 2: packed.
void pack_with_headroom(size_t headroom) {
    std::vector<char> input(64u << 20, 'x');
    for (size_t i = 0; i < input.size(); i += 7) input[i] = static_cast<char>(i);
    const rlimit limit = {address_space_in_use() + headroom, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
    char* data = input.data();
    int32_t length = static_cast<int32_t>(input.size());
    const bool packed = crw::compress_buffer(&data, &length);
    const bool untouched = data == input.data() && length == static_cast<int32_t>(input.size());
    std::_Exit(packed ? 2 : untouched ? 0 : 3);
}

TEST(EncoderMemoryDeathTest, FailedFirstReservationIsRefusedNotFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    crw::install_out_of_memory_handler();
    EXPECT_EXIT(pack_with_headroom(16u << 20), ::testing::ExitedWithCode(0), "");
}

TEST(EncoderMemoryDeathTest, LaterAllocationsStillGoThroughTheHandler) {
    // With room for the output but not for the match finder's pool growth,
    // the out-of-memory fatal error ends the program with exit code 1.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(pack_with_headroom((64u << 20) + (1u << 20)), ::testing::ExitedWithCode(1), "Out Of Memory");
}

}  // namespace
