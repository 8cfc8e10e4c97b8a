// The stub's size beside a peer installer's stubs: every archive carries a
// copy of the stub, so its size is part of every archive's size.
#pragma once
#include <string>

namespace bench {

// Prints the size of `stub` (our 32-bit CRX-P.EXE) and of every file in
// `peer_folder` (Debian's nsis package keeps its stubs in
// /usr/share/nsis/Stubs), each with its ratio to ours. Either may be empty
// or missing; the report then says so.
void report_stub_sizes(const std::string& stub, const std::string& peer_folder);

}  // namespace bench
