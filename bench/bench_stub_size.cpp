#include "bench_stub_size.h"

#include <algorithm>
#include <filesystem>

namespace bench {
namespace {

// Peer files below this size are not stubs (nsis keeps a tiny uninstaller
// header beside them).
constexpr std::uintmax_t kSmallestPeerStub = 4096;

}  // namespace

StubSizes read_stub_sizes(const std::string& stub, const std::string& peer_folder) {
    namespace fs = std::filesystem;
    StubSizes sizes;
    std::error_code error;
    if (!stub.empty()) {
        sizes.ours = fs::file_size(stub, error);
        if (error) sizes.ours = 0;
    }
    if (!peer_folder.empty()) {
        for (const auto& entry : fs::directory_iterator(peer_folder, error)) {
            std::error_code size_error;
            const std::uintmax_t size = entry.is_regular_file() ? entry.file_size(size_error) : 0;
            if (!size_error && size >= kSmallestPeerStub)
                sizes.peers.emplace_back(entry.path().filename().string(), size);
        }
        std::sort(sizes.peers.begin(), sizes.peers.end());
    }
    return sizes;
}

}  // namespace bench
