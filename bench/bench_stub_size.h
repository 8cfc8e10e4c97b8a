// The stub's size beside a peer installer's stubs: every archive carries a
// copy of the stub, so its size is part of every archive's size.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct StubSizes {
    std::uintmax_t ours = 0;  // 0 when our stub was not found
    // Debian's nsis package keeps its stubs in /usr/share/nsis/Stubs; by name.
    std::vector<std::pair<std::string, std::uintmax_t>> peers;
};

// The size of `stub` (our 32-bit CRX-P.EXE) and of every stub file in
// `peer_folder`. Either may be empty or missing.
StubSizes read_stub_sizes(const std::string& stub, const std::string& peer_folder);

}  // namespace bench
