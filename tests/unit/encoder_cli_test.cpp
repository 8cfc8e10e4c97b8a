// The crwcodec tool as a user runs it: pack, verify and unpack round trips at
// styles and levels, and clear failures with their exit codes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "encoder_samples.h"

namespace {
namespace fs = std::filesystem;

// The exit code stays -1 when the pipe could not be opened or the command did not end by a normal
// exit. No test expects -1, so either case fails.
struct ToolRun {
    int exit_code;
    std::string output;  // standard output and error together
};

ToolRun crwcodec(const std::string& arguments) {
    // popen hands this line to the shell, which splits it at blanks. The arguments go in unquoted,
    // so one string can carry several options and an empty option simply vanishes.
    const std::string command = std::string(CRWCODEC_PATH) + " " + arguments + " 2>&1";
    ToolRun run{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, got);
    // The loop above reads to end of file first, so the tool cannot block on a full pipe while
    // pclose waits for it.
    const int status = pclose(pipe);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& path, const std::string& bytes) {
    // The temporary stream dies at the end of this statement, which flushes and closes the file
    // before a later command reads it.
    std::ofstream(path, std::ios::binary) << bytes;
}

class CodecTool : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        dir_ = fs::temp_directory_path() / ("crwcodec_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        const auto text = encoder_samples::text_like(50000, 9);
        write_file(path("input"), std::string(text.begin(), text.end()));
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

TEST_F(CodecTool, PacksVerifiesAndUnpacksAtStylesAndLevels) {
    // Each pass overwrites the same two files. A failed pack or unpack therefore ends the test
    // with ASSERT, or the next check could read the previous pass's output.
    for (const char* option : {"", "-s 1", "-s 3", "-s 5", "-l 0", "-l 0.5", "-l 1"}) {
        const ToolRun pack = crwcodec(std::string("pack ") + option + " " + path("input") + " " + path("packed"));
        ASSERT_EQ(pack.exit_code, 0) << option << ": " << pack.output;
        EXPECT_NE(pack.output.find("packed"), std::string::npos) << pack.output;
        EXPECT_LT(fs::file_size(path("packed")), fs::file_size(path("input"))) << option;

        const ToolRun verify = crwcodec("verify " + path("packed"));
        EXPECT_EQ(verify.exit_code, 0) << option << ": " << verify.output;
        EXPECT_NE(verify.output.find("valid packed stream"), std::string::npos) << verify.output;

        const ToolRun unpack = crwcodec("unpack " + path("packed") + " " + path("unpacked"));
        ASSERT_EQ(unpack.exit_code, 0) << option << ": " << unpack.output;
        EXPECT_EQ(read_file(path("unpacked")), read_file(path("input"))) << option;
    }
}

TEST_F(CodecTool, StyleZeroAndShortInputsAreStoredUnpacked) {
    const ToolRun stored = crwcodec("pack -s 0 " + path("input") + " " + path("stored"));
    EXPECT_EQ(stored.exit_code, 0) << stored.output;
    EXPECT_NE(stored.output.find("stored unpacked"), std::string::npos) << stored.output;
    EXPECT_EQ(read_file(path("stored")), read_file(path("input")));

    // Four bytes are to be copied through unchanged with exit code 0 and a notice, not refused.
    write_file(path("short"), "abcd");
    const ToolRun short_input = crwcodec("pack " + path("short") + " " + path("short_packed"));
    EXPECT_EQ(short_input.exit_code, 0) << short_input.output;
    EXPECT_NE(short_input.output.find("too short"), std::string::npos) << short_input.output;
    EXPECT_EQ(read_file(path("short_packed")), "abcd");
}

TEST_F(CodecTool, RefusesBadInputWithItsExitCode) {
    ASSERT_EQ(crwcodec("pack " + path("input") + " " + path("packed")).exit_code, 0);
    std::string damaged = read_file(path("packed"));
    // Bytes 4 to 7 hold the length, lowest byte first. 50000 is 0xC350, so the flip turns 0x50
    // into 0x51 and the header claims 50001 bytes.
    damaged[4] ^= 0x01;  // the unpacked length in the header
    write_file(path("wrong_length"), damaged);
    // The first 200 bytes keep the header whole, so the tool must recognise the stream and fail
    // only where the tokens break off.
    write_file(path("cut"), read_file(path("packed")).substr(0, 200));
    write_file(path("plain"), "just some text, not packed");

    // Code 1 stands for a bad command line, 2 for a file that cannot be opened or created, 3 for
    // content that fails as a packed stream.
    struct Case {
        std::string arguments;
        int exit_code;
        const char* message;
    } cases[] = {
        {"", 1, "usage"},
        {"squash " + path("input"), 1, "unknown command"},
        {"pack -s 6 " + path("input") + " " + path("x"), 1, "style must be"},
        {"pack -l 1.5 " + path("input") + " " + path("x"), 1, "level must be"},
        {"pack -l abc " + path("input") + " " + path("x"), 1, "level must be"},
        {"pack " + path("input"), 1, "needs an input and an output"},
        {"pack " + path("missing") + " " + path("x"), 2, "cannot open"},
        {"pack " + path("input") + " " + path("no_such_dir") + "/x", 2, "cannot create"},
        {"verify " + path("plain"), 3, "is not a packed stream"},
        {"verify " + path("wrong_length"), 3, "unpacked length differs from the header"},
        {"verify " + path("cut"), 3, "is damaged"},
        {"unpack " + path("cut") + " " + path("x"), 3, "is damaged"},
    };
    for (const Case& c : cases) {
        const ToolRun run = crwcodec(c.arguments);
        EXPECT_EQ(run.exit_code, c.exit_code) << c.arguments << ": " << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << ": " << run.output;
    }
    // Several refused commands name x as their output, among them the unpack of the cut stream.
    // None may leave a file there, so this check follows the whole table.
    EXPECT_FALSE(fs::exists(path("x")));
}

}  // namespace
