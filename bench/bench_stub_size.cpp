#include "bench_stub_size.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

namespace bench {
namespace {

// Peer files below this size are not stubs (nsis keeps a tiny uninstaller
// header beside them).
constexpr std::uintmax_t kSmallestPeerStub = 4096;

double kb(std::uintmax_t bytes) { return static_cast<double>(bytes) / 1024.0; }

}  // namespace

void report_stub_sizes(const std::string& stub, const std::string& peer_folder) {
    namespace fs = std::filesystem;
    std::printf("\nStub size (every archive carries one)\n");
    std::error_code error;
    std::uintmax_t ours = stub.empty() ? 0 : fs::file_size(stub, error);
    if (stub.empty() || error) {
        ours = 0;
        std::printf("  our stub: not found%s%s (build win32 first)\n", stub.empty() ? "" : " at ",
                    stub.c_str());
    }

    std::vector<std::pair<std::string, std::uintmax_t>> peers;
    if (!peer_folder.empty()) {
        for (const auto& entry : fs::directory_iterator(peer_folder, error)) {
            std::error_code size_error;
            const std::uintmax_t size = entry.is_regular_file() ? entry.file_size(size_error) : 0;
            if (!size_error && size >= kSmallestPeerStub) peers.emplace_back(entry.path().filename().string(), size);
        }
        std::sort(peers.begin(), peers.end());
    }

    std::printf("  %-32s %10s %9s %12s\n", "stub", "bytes", "KB", "size / ours");
    if (ours) std::printf("  %-32s %10ju %9.1f %12.2f\n", "CRX-P.EXE (ours, 32-bit)", ours, kb(ours), 1.0);
    for (const auto& [name, size] : peers) {
        const std::string label = "nsis " + name;
        if (ours)
            std::printf("  %-32s %10ju %9.1f %12.2f\n", label.c_str(), size, kb(size),
                        static_cast<double>(size) / static_cast<double>(ours));
        else
            std::printf("  %-32s %10ju %9.1f %12s\n", label.c_str(), size, kb(size), "-");
    }
    if (peers.empty())
        std::printf("  peer stubs: none found%s%s (Debian's nsis package installs them)\n",
                    peer_folder.empty() ? "" : " in ", peer_folder.c_str());
}

}  // namespace bench
