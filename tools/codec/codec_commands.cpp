/*
 * Packs, unpacks and verifies whole files held in memory. Each command loads its input into one
 * String, transforms that String in place, then writes or reports the result, leaving through fail
 * with an exit code at the first problem. Unpacking and verifying share one gate,
 * read_checked_stream, which must accept the stream before decompress_string is given it. Packing
 * sets the compression level in a separate call that has to come before compress_string.
 */
#include "codec_commands.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "codec/decoder.h"
#include "codec/encoder.h"
#include "codec/encoder_stream_check.h"
#include "core/format_size.h"
#include "whole_file.h"

namespace crwcodec {
namespace {

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "crwcodec: %s\n", message.c_str());
    return code;
}

// The steady clock keeps the result from jumping or going negative when the system time is
// changed.
double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string size_text(int64_t bytes) { return crw::format_size(bytes).c_str(); }

// Reads and checks a packed stream; on failure prints why and gives the exit
// code, otherwise kExitOk.
int read_checked_stream(const char* path, crw::String& stream, crw::StreamCheck& check) {
    std::string error;
    if (!read_whole_file(path, stream, error)) return fail(kExitFile, error);
    check = crw::check_packed_stream(stream.bytes(), stream.length());
    // Tested ahead of ok() so that a file of another kind gets a plain message rather than a
    // damage report with offsets and byte counts.
    if (check.fault == crw::StreamFault::NotPacked)
        return fail(kExitBadData, std::string("'") + path + "' is not a packed stream");
    if (!check.ok()) {
        return fail(kExitBadData, std::string("'") + path + "' is damaged: " +
                                      crw::stream_fault_text(check.fault) + " (token at offset " +
                                      std::to_string(check.offset) + ", " + std::to_string(check.produced) +
                                      " bytes produced, header says " + std::to_string(check.declared) + ")");
    }
    // An intact stream can still declare more than a String holds, so it is refused here, before
    // anything is unpacked.
    if (check.declared > crw::String::kMaxLength)
        return fail(kExitBadData, std::string("'") + path + "' unpacks to more than 1 GB");
    return kExitOk;
}

}  // namespace

int pack_command(const char* input, const char* output, double level) {
    crw::String data;
    std::string error;
    if (!read_whole_file(input, data, error)) return fail(kExitFile, error);
    // Taken before compress_string replaces the contents, because the percentage below needs the
    // old length.
    const int64_t original = data.length();

    const char* note = nullptr;
    const auto start = std::chrono::steady_clock::now();
    if (level < 0) {
        note = "stored unpacked (no compression)";
    } else {
        crw::set_compression_level(level);
        if (!crw::compress_string(data)) {
            // A false result has two meanings, told apart by the length. A 4-byte file is too
            // short to pack and is written as it was read, with exit code 0; a file of 5 bytes or
            // more is reported as out of memory.
            if (original >= 5) {
                return fail(kExitNoMemory,
                            "Not enough memory could be allocated for compression.  Close all other "
                            "programs and try again.");
            }
            note = "too short to pack: stored unpacked";
        }
    }
    const double elapsed = seconds_since(start);
    if (!write_whole_file(output, data.data(), data.length(), error)) return fail(kExitFile, error);

    if (note) {
        std::printf("%s: %s\n", output, note);
    } else {
        // The percentage is packed size over original size: 1000 bytes packed into 250 print as
        // 25.00%. The test on original avoids a division by zero.
        std::printf("%s: packed %s into %s (%.2f%%) in %.2f s\n", output, size_text(original).c_str(),
                    size_text(data.length()).c_str(), original ? 100.0 * data.length() / original : 0.0,
                    elapsed);
    }
    return kExitOk;
}

int unpack_command(const char* input, const char* output) {
    crw::String data;
    crw::StreamCheck check;
    if (int code = read_checked_stream(input, data, check); code != kExitOk) return code;
    if (!crw::decompress_string(data)) return fail(kExitBadData, std::string("cannot unpack '") + input + "'");
    std::string error;
    // The output is opened only after unpacking has succeeded, so a damaged input leaves an
    // existing output file untouched.
    if (!write_whole_file(output, data.data(), data.length(), error)) return fail(kExitFile, error);
    std::printf("%s: unpacked %s\n", output, size_text(data.length()).c_str());
    return kExitOk;
}

int verify_command(const char* input) {
    crw::String data;
    crw::StreamCheck check;
    if (int code = read_checked_stream(input, data, check); code != kExitOk) return code;
    // Must be read before decompress_string, which replaces the packed bytes in data.
    const int64_t packed = data.length();
    if (!crw::decompress_string(data)) return fail(kExitBadData, std::string("cannot unpack '") + input + "'");
    if (data.length() != check.declared) {
        return fail(kExitBadData, std::string("'") + input + "' unpacks to " + std::to_string(data.length()) +
                                      " bytes, the header says " + std::to_string(check.declared));
    }
    std::printf("%s: valid packed stream, %s unpacking to %s\n", input, size_text(packed).c_str(),
                size_text(data.length()).c_str());
    return kExitOk;
}

}  // namespace crwcodec
