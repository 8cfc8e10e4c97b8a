// The native console builder as a user runs it: product data files in each
// format, the exit codes, the option key printed with a refusal, and
// reproducible archives with SOURCE_DATE_EPOCH.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "builder_read_back.h"
#include "builder_test_product.h"
#include "pe_test_image.h"
#include "strings/string_set.h"

namespace crw::test {
namespace {

namespace fs = std::filesystem;

// A product as regedit exports it (version 5, UTF-16) or as REGEDIT4.
std::string product_reg(const std::string& header, const std::string& extra = "") {
    // The extra text lands in the last section, Acme\Widget, so it must consist of value lines
    // that end in CRLF. Backslashes are doubled once for the registry format and again for C++, so
    // four here are one in the value.
    return header + "\r\n\r\n"
           "[HKEY_CURRENT_USER\\Software\\Keldane\\Cratewright]\r\n"
           "\"SpanPrefix\"=\"\"\r\n\r\n"
           "[HKEY_CURRENT_USER\\Software\\Keldane\\Cratewright\\Acme]\r\n\r\n"
           "[HKEY_CURRENT_USER\\Software\\Keldane\\Cratewright\\Acme\\Widget]\r\n"
           "\"DefaultDir\"=\"C:\\\\Src\\\\Widget\"\r\n"
           "\"TargetFile\"=\"C:\\\\Out\\\\Widget.exe\"\r\n"
           "\"InstallDir\"=\"Widget\"\r\n"
           "\"Version\"=\"1.2\"\r\n"
           "\"CompressionStyle\"=dword:00000003\r\n"
           "\"Uninstallable\"=dword:00000001\r\n"
           "\"File0\"=\"\\\"readme.txt\\\"0~0\\\"\\\"\"\r\n"
           "\"File1\"=\"\\\"C:\\\\Src\\\\Widget\\\\bin\\\\tool.exe\\\"0~3\\\"Tool\\\"\"\r\n" +
           extra + "\r\n";
}

// The same product in Wine's text registry format (as RegSaveKey writes it
// under Wine: paths relative to the saved key).
std::string product_wine() {
    // Has to carry the same product values as product_reg, since the archives built from both are
    // compared byte for byte.
    return "WINE REGISTRY Version 2\n"
           ";; All keys relative to \\\\Machine\n\n"
           "#arch=win64\n\n"
           "[Acme\\\\Widget] 1765700000\n"
           "#time=1db6cf0e1b2c3d4\n"
           "\"CompressionStyle\"=dword:00000003\n"
           "\"DefaultDir\"=\"C:\\\\Src\\\\Widget\"\n"
           "\"File0\"=\"\\\"readme.txt\\\"0~0\\\"\\\"\"\n"
           "\"File1\"=\"\\\"C:\\\\Src\\\\Widget\\\\bin\\\\tool.exe\\\"0~3\\\"Tool\\\"\"\n"
           "\"InstallDir\"=\"Widget\"\n"
           "\"TargetFile\"=\"C:\\\\Out\\\\Widget.exe\"\n"
           "\"Uninstallable\"=dword:00000001\n"
           "\"Version\"=\"1.2\"\n";
}

std::string utf16(const std::string& text) {
    // The byte order mark for little endian; adding a zero after each character is right for ASCII
    // text only.
    std::string out = "\xFF\xFE";
    for (char c : text) {
        out += c;
        out += '\0';
    }
    return out;
}

// Gives each test a temporary folder with stub (program and strings), product (data file and
// sources) and out (where kratc runs). Standard output and error go to files beside these folders
// and are overwritten by the next run, so out() and err() describe the latest run only.
class KratcTest : public ::testing::Test {
public:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "crw-kratc-XXXXXX").string();
        // mkdtemp replaces the XXXXXX inside the string itself, so root can be taken from it only
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern + "/";
        const String stub = testing::make_test_pe({true, testing::icon_resources(), 0}).image;
        write_bytes(root + "stub/CRX-P.EXE", std::string(stub.c_str(), stub.length()));
        // copy_file does not create folders, so it has to follow the write that puts CRX-P.EXE
        // into stub.
        fs::copy_file(CRW_DEFAULT_STR, root + "stub/default.str");
        write_bytes(root + "product/readme.txt", "Read me");
        write_bytes(root + "product/bin/tool.exe", std::string(20000, 't'));
        // Needed before the first run, because the command starts with a cd into this folder.
        fs::create_directories(root + "out");
    }
    void TearDown() override {
        // With an error code remove_all reports a failure instead of throwing out of the clean-up.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Runs kratc in the output folder; returns its exit code.
    int kratc(const std::string& args, const std::string& environment = "") {
        // The environment text stands directly before the program, so the shell sets it for this
        // run alone. Paths are in single quotes, and callers must quote the paths in args
        // themselves.
        const std::string command = "cd '" + root + "out' && " + environment + " '" + CRW_KRATC + "' --stub-dir '" +
                                    root + "stub' " + args + " >'" + root + "stdout' 2>'" + root + "stderr'";
        const int status = std::system(command.c_str());
        // The exit status is meaningful only after a normal end; -1 otherwise matches none of the
        // codes the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string out() { return read_bytes(root + "stdout"); }
    std::string err() { return read_bytes(root + "stderr"); }

    // Ends in a slash, so names are simply appended.
    std::string root;
};

TEST_F(KratcTest, BuildsEveryProductDataFormatToTheSameBytes) {
    struct Format {
        const char* file;
        std::string bytes;
    };
    const Format formats[] = {
        {"widget.reg", utf16(product_reg("Windows Registry Editor Version 5.00"))},
        {"widget4.reg", product_reg("REGEDIT4")},
        {"widget.KPD", product_wine()},
    };
    // Holds the archive of the first format, against which the later formats and the hive are
    // compared.
    std::string first;
    for (const Format& f : formats) {
        SCOPED_TRACE(f.file);
        write_bytes(root + "product/" + f.file, f.bytes);
        // The fixed date keeps the build time from making the archives differ.
        ASSERT_EQ(kratc("'" + root + "product/" + f.file + "'", "SOURCE_DATE_EPOCH=1765700000"), 0) << err();
        // TargetFile names C:\Out\Widget.exe, yet the archive is expected in the working folder
        // under its bare file name.
        const std::string archive = read_bytes(root + "out/Widget.exe");
        const ReadBack rb = read_back(archive, String((root + "out/").c_str()));
        ASSERT_TRUE(rb.ok) << rb.error;
        ASSERT_EQ(rb.files.size(), 2u);
        EXPECT_EQ(rb.files[0].name, "readme.txt");
        // The data file gives this source as an absolute path below DefaultDir; the archive keeps
        // the part after that folder.
        EXPECT_EQ(rb.files[1].name, "bin\\tool.exe");
        EXPECT_EQ(rb.files[1].text, "Tool");
        EXPECT_EQ(rb.settings.install_dir, "Widget");
        EXPECT_EQ(rb.settings.version, "1.2");
        EXPECT_NE(out().find("Your self-extracting archive has been created successfully."), std::string::npos);
        if (first.empty()) first = archive;
        else EXPECT_TRUE(archive == first) << "the formats gave different archives";
        // Without this, a later run that wrote nothing would be judged by the archive left from
        // the previous format.
        fs::remove(root + "out/Widget.exe");
    }

    // A hive as Windows saves the application key: made with hivex's own
    // tools from an empty hive and the ANSI export.
    write_bytes(root + "product/merge.reg", product_reg("Windows Registry Editor Version 5.00"));
    const std::string hive = root + "product/widget-hive.KPD";
    // The prefix is taken off the key names during the merge, so Acme\Widget ends up at the top of
    // the hive, as it does in the Wine format.
    const std::string make = "/usr/bin/python3 '" + std::string(CRW_EMPTY_HIVE) + "' '" + hive +
                             "' && hivexregedit --merge --prefix 'HKEY_CURRENT_USER\\Software\\Keldane\\Cratewright' '" +
                             hive + "' '" + root + "product/merge.reg'";
    // Comes after the loop, so the three text formats are checked even where the tool is absent
    // and the test ends as skipped.
    if (std::system("command -v hivexregedit >/dev/null") != 0) GTEST_SKIP() << "hivexregedit is not installed";
    ASSERT_EQ(std::system(make.c_str()), 0);
    // The signature of a registry hive, which shows that kratc is really given the binary format.
    ASSERT_EQ(read_bytes(hive).substr(0, 4), "regf");
    ASSERT_EQ(kratc("'" + hive + "'", "SOURCE_DATE_EPOCH=1765700000"), 0) << err();
    EXPECT_TRUE(read_bytes(root + "out/Widget.exe") == first) << "the hive gave another archive";
}

TEST_F(KratcTest, SourceDateEpochMakesBuildsReproducibleAndSetsTheTags) {
    // A string set whose first text carries the build date and time.
    StringCatalogue catalogue;
    add_default_strings(catalogue);
    ASSERT_TRUE(load_string_set(catalogue, (root + "stub/default.str").c_str()));
    // Translation 0 is written next, so at least one language has to exist.
    if (catalogue.language_count() == 0) catalogue.add_language("English");
    catalogue.entry(0).translations[0] = "Built <bdt> (<bdate>, <btime>)";
    ASSERT_TRUE(save_string_set(catalogue, (root + "stub/tags.str").c_str()));
    // The string set is given by bare name and was saved in the stub folder, which kratc receives
    // as --stub-dir.
    write_bytes(root + "product/widget.reg", product_reg("REGEDIT4", "\"StringSet\"=\"tags.str\"\r\n"));
    const std::string args = "'" + root + "product/widget.reg'";
    ASSERT_EQ(kratc(args, "SOURCE_DATE_EPOCH=1765700000"), 0) << err();
    const std::string one = read_bytes(root + "out/Widget.exe");
    // Lets the real clock move on, so equal archives prove that the time comes from the variable.
    sleep(1);
    ASSERT_EQ(kratc(args, "SOURCE_DATE_EPOCH=1765700000"), 0) << err();
    EXPECT_TRUE(read_bytes(root + "out/Widget.exe") == one);
    // 86400 seconds more, exactly one day later.
    ASSERT_EQ(kratc(args, "SOURCE_DATE_EPOCH=1765786400"), 0) << err();
    const std::string other = read_bytes(root + "out/Widget.exe");
    EXPECT_FALSE(other == one) << "the date did not reach the archive";
    const ReadBack rb = read_back(other, String((root + "out/").c_str()));
    ASSERT_TRUE(rb.ok) << rb.error;
    // Texts in the archive are looked up by their number, not by their position in the catalogue.
    const int32_t number = catalogue.entry(0).number;
    // 1765786400 is 29600 seconds after midnight UTC on 15 December 2025, and 29600 seconds are
    // 8:13:20. The expected text is therefore in UTC, with "a" for the morning.
    EXPECT_STREQ(rb.settings.text(number, 0).c_str(), "Built 12/15/2025 8:13:20a (12/15/2025, 8:13:20a)");
    // A date that is not a number gives the same exit code as a wrong option.
    EXPECT_EQ(kratc(args, "SOURCE_DATE_EPOCH=yesterday"), 3);
}

// Exit code 2 stands for product data that is refused, 3 for a wrong command line and 4 for a file
// that cannot be read or written.
TEST_F(KratcTest, ExitCodesAndRefusals) {
    write_bytes(root + "product/widget.reg",
                product_reg("REGEDIT4", "\"StartMenu\"=\"Programs\\\\Acme\"\r\n"));
    const std::string file = "'" + root + "product/widget.reg'";
    EXPECT_EQ(kratc(file), 2);
    EXPECT_NE(err().find("kratc: The start menu path is relative to Programs.  You should not specify it explicitly.\n"
                         "  option: StartMenu\n"),
              std::string::npos) << err();
    // A refusal must not leave an archive behind.
    EXPECT_FALSE(fs::exists(root + "out/Widget.exe"));

    EXPECT_EQ(kratc("--bogus " + file), 3);
    // The data file holds Acme\Widget alone, so asking for another product counts as a wrong
    // argument.
    EXPECT_EQ(kratc(file + " --product Gadget"), 3);
    EXPECT_EQ(kratc("'" + root + "product/missing.reg'"), 4);
    write_bytes(root + "product/junk.KPD", "not a registry");
    EXPECT_EQ(kratc("'" + root + "product/junk.KPD'"), 4);
    write_bytes(root + "product/ok.reg", product_reg("REGEDIT4"));
    // The folders of the output path do not exist, and kratc is expected to fail rather than
    // create them.
    EXPECT_EQ(kratc("'" + root + "product/ok.reg' --output '" + root + "out/no/dir/W.exe'"), 4);
    EXPECT_NE(err().find("Unable to create output file: "), std::string::npos) << err();
    EXPECT_EQ(kratc("--list '" + root + "product/ok.reg'"), 0);
    // The exact comparison also shows that listing prints nothing else, such as the success
    // message of a build.
    EXPECT_EQ(out(), "Acme\\Widget\n");
}

TEST_F(KratcTest, FloppyMediaAndProblemsQuestion) {
    // Replaces the small file from SetUp; a single repeated letter still compresses to very
    // little, so this size alone would not fill a disk.
    write_bytes(root + "product/bin/tool.exe", std::string(3'000'000, 't'));
    // Fills 1,600,000 bytes that hardly compress, more than the 1,474,560 of a 1.44 MB floppy, so
    // a second part is needed.
    write_bytes(root + "product/bin/noise.bin", [] {
        std::string s(1'600'000, '\0');
        uint32_t x = 1;
        // The multiplication wraps at 32 bits by design. The top byte is used because the low bits
        // of such a generator repeat quickly; the fixed start value 1 gives 65 as the first byte
        // on each run.
        for (char& c : s) c = static_cast<char>((x = x * 1103515245 + 12345) >> 24);
        return s;
    }());
    // File3 matches nothing, which raises the problems question; File2 brings in the noise.
    write_bytes(root + "product/widget.reg",
                product_reg("REGEDIT4", "\"File2\"=\"\\\"bin\\\\noise.bin\\\"0~0\\\"\\\"\"\r\n"
                                        "\"File3\"=\"\\\"missing\\\\*.dat\\\"0~0\\\"\\\"\"\r\n"));
    const std::string file = "'" + root + "product/widget.reg'";
    EXPECT_EQ(kratc(file + " --media-size floppy"), 2);  // the problems question is answered No
    EXPECT_NE(err().find("The following problems occurred with your file specification"), std::string::npos);
    // With --yes the build goes on without the missing files, and the given prefix names the
    // further parts; the first part stays Widget.exe.
    ASSERT_EQ(kratc(file + " --media-size floppy --yes --span-prefix Part"), 0) << err();
    EXPECT_TRUE(fs::exists(root + "out/Part2.CRX"));
    EXPECT_NE(out().find("Number of disks required:\t"), std::string::npos);
    // The output folder is passed along because part of the data lies in Part2.CRX there.
    const ReadBack rb = read_back(read_bytes(root + "out/Widget.exe"), String((root + "out/").c_str()));
    ASSERT_TRUE(rb.ok) << rb.error;
    // readme.txt, tool.exe and noise.bin; the pattern without a match adds no entry.
    EXPECT_EQ(rb.files.size(), 3u);
}

}  // namespace
}  // namespace crw::test

namespace crw::test {
namespace {

// On a terminal the phases show a bar with the fraction and the elapsed time
// (script(1) gives kratc a terminal); into a file or a pipe nothing is drawn.
TEST_F(KratcTest, ProgressBarOnlyOnATerminal) {
    if (std::system("command -v script >/dev/null") != 0) GTEST_SKIP() << "script(1) is not installed";
    write_bytes(root + "product/widget.reg", product_reg("REGEDIT4"));
    // The helper kratc() sends its output to files, so this run is put together by hand. With -e
    // script returns the exit code of its command, which makes the check below cover kratc itself.
    // The typescript goes to /dev/null, because the terminal's output also reaches standard output
    // and is caught in the tty file.
    const std::string command = "cd '" + root + "out' && script -qec \"'" + std::string(CRW_KRATC) + "' --stub-dir '" +
                                root + "stub' '" + root + "product/widget.reg'\" /dev/null >'" + root + "tty' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string tty = read_bytes(root + "tty");
    EXPECT_NE(tty.find("Gathering source files... ["), std::string::npos) << tty;
    EXPECT_NE(tty.find("Compressing data... ["), std::string::npos) << tty;
    EXPECT_NE(tty.find("] 100%  Elapsed time: "), std::string::npos) << tty;
    // The same build with its output in files has to succeed without drawing a bar.
    ASSERT_EQ(kratc("'" + root + "product/widget.reg'"), 0);
    EXPECT_EQ(err().find("Elapsed time"), std::string::npos) << err();
}

}  // namespace
}  // namespace crw::test
