/*
 * Moves whole files between disk and memory and turns C library failures into messages that name
 * the path. Reading measures the file by seeking to its end, fills a local String and hands it
 * over only on success, so the caller's content survives a failure.
 */
#include "whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace crwcodec {
namespace {

std::string reason(const char* what, const char* path) {
    return std::string(what) + " '" + path + "': " + std::strerror(errno);
}

}  // namespace

bool read_whole_file(const char* path, crw::String& content, std::string& error) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        error = reason("cannot open", path);
        return false;
    }
    // ftell is a 32-bit long on Windows: files of 2 GB and more fail here,
    // which is fine as the limit is 1 GB.
    long size = -1;
    // A failed seek leaves size at -1, the value ftell returns on failure, so one test covers
    // both.
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    bool ok = size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (!ok) {
        error = reason("cannot find the size of", path);
    } else if (size > crw::String::kMaxLength) {
        error = std::string("file too large (the limit is 1 GB): '") + path + "'";
        ok = false;
    }
    crw::String bytes;
    // An empty file skips the read and succeeds with an empty String.
    if (ok && size > 0) {
        bytes.set_length(static_cast<int32_t>(size));
        if (std::fread(bytes.data(), 1, static_cast<size_t>(size), file) != static_cast<size_t>(size)) {
            // Built before fclose, which may change errno.
            error = reason("cannot read", path);
            ok = false;
        }
    }
    std::fclose(file);
    if (ok) content = std::move(bytes);
    return ok;
}

bool write_whole_file(const char* path, const void* bytes, int64_t length, std::string& error) {
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        error = reason("cannot create", path);
        return false;
    }
    bool ok = length == 0 ||
              std::fwrite(bytes, 1, static_cast<size_t>(length), file) == static_cast<size_t>(length);
    // Buffered bytes may reach the file only on closing, so a failed fclose counts as a failed
    // write.
    if (std::fclose(file) != 0) ok = false;
    if (!ok) {
        // The message comes before remove, which may overwrite errno.
        error = reason("cannot write", path);
        std::remove(path);
    }
    return ok;
}

}  // namespace crwcodec
