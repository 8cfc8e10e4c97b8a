/*
 * Gives native builds a drive letter by means of a symbolic link in a temporary directory.
 * map_root_drive changes the current directory of the whole process and remembers the new
 * directory in a function-local static, from which unmap_root_drive cleans up. windows_path only
 * converts text and needs no mapping.
 */
#include "builder/posix_drive.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace crw::builder {
namespace {

std::string& mapped_directory() {
    static std::string directory;
    return directory;
}

}  // namespace

bool map_root_drive(std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // mkdtemp replaces the X characters in place, so pattern then holds the real directory name.
    std::string pattern = (fs::temp_directory_path(ec) / "crw-drive-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) {
        error = "cannot create a working directory: " + std::string(std::strerror(errno));
        return false;
    }
    const std::string link = pattern + "/" + std::string(1, kMappedDrive) + ":";
    if (symlink("/", link.c_str()) != 0 || chdir(pattern.c_str()) != 0) {
        error = "cannot prepare the drive link in " + pattern + ": " + std::strerror(errno);
        unlink(link.c_str());
        rmdir(pattern.c_str());
        return false;
    }
    mapped_directory() = pattern;
    return true;
}

void unmap_root_drive() {
    std::string& directory = mapped_directory();
    if (directory.empty()) return;
    // Remove the link itself (never what it points to), then the directory.
    const std::string link = directory + "/" + std::string(1, kMappedDrive) + ":";
    // The directory must be left and emptied first, as rmdir removes only an empty one.
    if (chdir("/") == 0 && unlink(link.c_str()) == 0) rmdir(directory.c_str());
    directory.clear();
}

String windows_path(const std::string& posix_path) {
    std::error_code ec;
    std::string absolute = std::filesystem::absolute(posix_path, ec).lexically_normal().string();
    if (ec) absolute = posix_path;
    std::string result = std::string(1, kMappedDrive) + ":";
    for (char c : absolute) result += c == '/' ? '\\' : c;
    // "C:\a\" loses its last backslash, but the three characters of the root "C:\" stay whole.
    if (result.size() > 3 && result.back() == '\\') result.pop_back();
    return String(result.c_str(), static_cast<int32_t>(result.size()));
}

}  // namespace crw::builder
