// The codec tool's commands. Each returns the process exit code and prints
// its result or its error.
#pragma once

namespace crwcodec {

enum ExitCode {
    kExitOk = 0,
    kExitUsage = 1,     // bad command line
    kExitFile = 2,      // a file could not be read or written
    kExitBadData = 3,   // not a packed stream, damaged, or verification failed
    kExitNoMemory = 4,  // the encoder could not reserve its output
    kExitFatal = 5,     // a fatal error (memory ran out later on)
};

// Packs `input` at `level` (a negative level stores the data unpacked, as
// style 0 does) into `output`.
int pack_command(const char* input, const char* output, double level);
int unpack_command(const char* input, const char* output);
int verify_command(const char* input);

}  // namespace crwcodec
