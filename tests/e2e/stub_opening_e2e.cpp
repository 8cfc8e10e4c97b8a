// The real stub under Wine: valid archives open quietly, damaged ones show the
// corrupt message with their code, bad command lines the usage message.
#include <gtest/gtest.h>

#include "archive/archive_reader.h"
#include "core/byte_cursor.h"
#include "tests/support/test_archives.h"
#include "tools/uidriver/ui_driver.h"

using namespace crw;
using namespace crw::archive;
using namespace crw::testing;
using crw::uidriver::Dialog;
using crw::uidriver::Process;

namespace {

// Milliseconds for each single wait, not for a whole test: run() may spend it once on the box and
// once more on the exit, and the background test also spends it on the repaint.
constexpr int kTimeoutMs = 30000;

// The decimal code is appended directly behind the last blank, so code 25 must give a text ending
// in "Error code: 25". The comparison is exact, line breaks included.
const std::string kCorruptPrefix =
    "This self-extracting archive is corrupt.  This is often caused by a virus on your computer.  "
    "The installation cannot proceed.\r\n\r\nCheck your system for viruses, then ask your vendor to "
    "send you a replacement.\r\n\r\nError code: ";
// Appended to the first line of a usage message. It starts with two line breaks because that first
// line carries none of its own.
const std::string kUsageTail =
    "\n\nUsage:\nUninstall.EXE [/a] [/d:<dir>] [/n:<name>] [/u:<name>]\n\n/a\tAutomatic mode\n"
    "/d:\"dir\"\tOverride installation directory\n/n:\"name\"\tOverride product name\n"
    "/u:\"name\"\tUninstall product by name";

// `dialog` means something only when `box` is true. The exit code starts at 0xFFFF, which no test
// expects, so an untouched value can't pass for the usual 1.
struct Outcome {
    bool box = false;
    Dialog dialog;
    DWORD exit_code = 0xFFFF;
};

// Runs `application` with the exact `command_line`, presses OK on a box,
// and returns what was seen.
Outcome run(const std::string& application, const std::string& command_line) {
    Outcome outcome;
    Process process;
    // EXPECT rather than ASSERT here and below, because the ASSERT macros return without a value
    // and this function has to return an Outcome.
    EXPECT_TRUE(process.start(application, command_line)) << application;
    // No box within the time is not a failure here. Quiet runs are expected by some tests, so the
    // caller judges `box` itself.
    if (process.wait_for_dialog(outcome.dialog, kTimeoutMs)) {
        outcome.box = true;
        EXPECT_TRUE(uidriver::press_button(outcome.dialog, "OK")) << outcome.dialog.to_json();
    }
    // Waits for the exit after the box has been answered. Callers rely on this, because some write
    // the same program file again for their next case.
    EXPECT_TRUE(process.wait_for_exit(kTimeoutMs, outcome.exit_code)) << application;
    return outcome;
}

// Every channel of `seen` within a few steps of `expected` (0x00BBGGRR).
bool colour_near(COLORREF seen, uint32_t expected) {
    // The shifts pick red, green and blue in turn, and the top byte is ignored. With 0x30
    // expected, 0x2C differs by -4 and passes, while 0x2B differs by -5 and fails.
    for (int shift : {0, 8, 16}) {
        const int difference = static_cast<int>((seen >> shift) & 0xFF) -
                               static_cast<int>((expected >> shift) & 0xFF);
        if (difference > 4 || difference < -4) return false;
    }
    return true;
}

// Letters that the packer cannot shrink much, so a settings block holding
// them stays long.
String pseudo_random_text(int length) {
    String text;
    // The fixed seed gives the same text on each run, so the archive built from it has the same
    // content each time.
    uint32_t state = 12345;
    for (int i = 0; i < length; ++i) {
        // A linear congruential generator that wraps at 32 bits. Its low bits repeat after short
        // periods, so the letter is taken from bit 16 upwards. The first state is 3554416254,
        // shifted 54236, which is a multiple of 26 and gives 'a'.
        state = state * 1103515245u + 12345u;
        text.append_char(static_cast<char>('a' + (state >> 16) % 26));
    }
    return text;
}

// Keeps a path with blanks together as one argument, and lets a test append further parameters
// right behind the closing quote.
std::string in_quotes(const std::string& path) { return "\"" + path + "\""; }

// The valid archive of these tests installs automatically and requires a
// master product that is not installed: it is opened and read completely,
// then stops at the first installation check without a box and without
// writing anything.
ArchiveRecipe quiet_recipe() {
    ArchiveRecipe recipe;
    // The flags are added to those the recipe already has. Each call builds a fresh recipe, so a
    // test can call this again to get the settings it should read back.
    recipe.settings.flags |= kFlagAutoInstall | kFlagMustExist;
    recipe.settings.master_product = "No Such Master Product";
    return recipe;
}

// The stub's bytes, the temporary directory and the valid archive are made once and shared by the
// tests. The tests treat them as read-only and write damaged copies under other names in the same
// directory, so they don't depend on their order.
class StubOpening : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        stub_ = new String(read_file(program_directory() + "CRX-P.EXE"));
        dir_ = new std::string(make_temp_directory("stub-opening"));
        valid_ = new std::string(*dir_ + "valid.exe");
        // An empty stub ends the set-up here, before an archive is built around nothing.
        ASSERT_GT(stub_->length(), 0);
        ASSERT_TRUE(write_file(*valid_, build_archive(*stub_, quiet_recipe())));
    }
    static void TearDownTestSuite() {
        delete stub_;
        delete dir_;
        delete valid_;
    }
    static String* stub_;
    static std::string* dir_;
    static std::string* valid_;
};
// The pointers stay null until SetUpTestSuite runs, so no file is touched during static
// initialisation. Deleting them while null would do no harm.
String* StubOpening::stub_ = nullptr;
std::string* StubOpening::dir_ = nullptr;
std::string* StubOpening::valid_ = nullptr;

}  // namespace

TEST_F(StubOpening, ValidArchiveEndsQuietlyAndReadsBackNatively) {
    Outcome outcome = run(*valid_, in_quotes(*valid_));
    EXPECT_FALSE(outcome.box) << outcome.dialog.to_json();
    // The quiet end still reports 1, because the run stops at the missing master product. The
    // absent box is what tells it from a damaged archive.
    EXPECT_EQ(outcome.exit_code, 1u);

    // The same bytes through the reader the stub uses: every field as written.
    String file = read_file(*valid_);
    MemorySource source(file);
    // Everything below is addressed from `where.raw_offset`: the header stands there, the settings
    // block kHeaderSize bytes later, and the payload behind the block. Each step needs what the
    // one before it found, so a failed step ends the test.
    SectionLocation where;
    ASSERT_EQ(find_archive_section(source, where).status, OpenStatus::Ok);
    ArchiveHeader header;
    ASSERT_EQ(read_archive_header(file.bytes() + where.raw_offset, file.length() - where.raw_offset,
                                  header).status, OpenStatus::Ok);
    // The length and the key of the block come from the header, which therefore has to be read
    // first.
    SettingsReadResult read = read_settings_block(file.bytes() + where.raw_offset + kHeaderSize,
                                                  header.settings_length, header.settings_key);
    ASSERT_EQ(read.error, 0);
    ArchiveSettings expected = quiet_recipe().settings;
    // The payload is generated again from the recipe and not cut from the file, so length,
    // checksum and bytes are compared with an independent copy.
    String payload = demo_payload(expected);
    const ArchiveSettings& got = read.settings;
    EXPECT_EQ(got.flags, expected.flags);
    EXPECT_TRUE(got.stub_date == expected.stub_date);
    EXPECT_EQ(got.data_lengths.size(), 2);
    EXPECT_EQ(got.payload_length, payload.length());
    EXPECT_EQ(got.payload_checksum, payload.checksum());
    EXPECT_EQ(got.product, expected.product);
    EXPECT_EQ(got.company, expected.company);
    EXPECT_EQ(got.install_dir, expected.install_dir);
    EXPECT_EQ(got.display_name, expected.display_name);
    EXPECT_EQ(got.batches[0], expected.batches[0]);
    EXPECT_EQ(got.top_colour, expected.top_colour);
    EXPECT_EQ(got.string_count, 3);
    EXPECT_EQ(got.text(2, 0), String("Installing <product>"));
    // The payload follows the settings block in the section.
    EXPECT_EQ(String(file.c_str() + where.raw_offset + kHeaderSize + header.settings_length,
                     payload.length()),
              payload);
}

TEST_F(StubOpening, UninstallerImageEqualsTheOriginalStub) {
    // One round without flags and one with checksums switched on. `flags != 0` passes the same
    // choice to the builder, so it agrees with what the archive was built with.
    for (uint32_t flags : {0u, static_cast<uint32_t>(kFlagUseChecksums)}) {
        ArchiveRecipe recipe;
        recipe.settings.flags = flags;
        String file = build_archive(*stub_, recipe);
        MemorySource source(file);
        SectionLocation where;
        ASSERT_EQ(find_archive_section(source, where).status, OpenStatus::Ok);
        ArchiveHeader header;
        ASSERT_EQ(read_archive_header(file.bytes() + where.raw_offset,
                                      file.length() - where.raw_offset, header).status,
                  OpenStatus::Ok);
        String image;
        ASSERT_EQ(build_uninstaller_image(source, where, flags != 0, header.stub_checksum, image).status,
                  OpenStatus::Ok);
        // Compares with == inside EXPECT_TRUE, so a failure prints the short message and not two
        // binary images.
        EXPECT_TRUE(image == *stub_) << "the uninstaller differs from CRX-P.EXE";
    }
}

TEST_F(StubOpening, DamagedArchivesShowTheirCode) {
    // The stub reads the section table from the file named first on its
    // command line and the header from its own mapped image. Damage to the
    // headers runs the valid archive with the damaged file named first;
    // damage inside the section runs the damaged file itself.
    enum Run { Itself, ThroughValid };
    // `code` is both the number expected in the box and part of the file name. The two rows for
    // code 25 therefore use the same file, the later one overwriting the earlier after its run has
    // ended.
    struct Case {
        int code;
        Run how;
        ArchiveRecipe recipe;
    };
    // The three helpers wrap one kind of damage each: a change to the settings structure, a change
    // to the finished file, and one 32-bit field of the archive header.
    auto settings = [](std::function<void(ArchiveSettings&)> damage) {
        ArchiveRecipe r;
        r.damage_settings = std::move(damage);
        return r;
    };
    auto file = [](std::function<void(String&, int32_t)> damage) {
        ArchiveRecipe r;
        r.damage_file = std::move(damage);
        return r;
    };
    auto header_field = [](int offset, uint32_t value) {
        ArchiveRecipe r;
        // Offset and value are captured by copy, because the function is called later, when
        // header_field has already returned. `section` is the archive section's position in the
        // file, so the offset counts from the header's start.
        r.damage_file = [offset, value](String& f, int32_t section) {
            store_u32(f.bytes() + section + offset, value);
        };
        return r;
    };
    // The DOS header keeps the position of the PE signature at 0x3C.
    auto pe = [](String& f) { return static_cast<int32_t>(load_u16(f.bytes() + 0x3C)); };

    ArchiveRecipe stored_flip;
    // A single changed bit in the stored block is enough to make its checksum fail, which is code
    // 25.
    stored_flip.damage_stored = [](String& s) { s.data()[60] ^= 0x01; };
    ArchiveRecipe bad_marker;
    // Changes the last raw byte. The expected code is 32 and not the checksum's 25, so this row
    // checks a different test in the stub than the flipped bit above.
    bad_marker.damage_raw = [](String& raw) { raw.data()[raw.length() - 1] ^= 0x55; };

    Case cases[] = {
        {9, ThroughValid, file([pe](String& f, int32_t) {
             const int32_t p = pe(f);
             // The section table follows the 4-byte signature, the 20-byte file header and the
             // optional header, whose size stands at p + 20. With p = 128 and an optional header
             // of 240 bytes the table starts at 392.
             const int32_t table = p + 24 + load_u16(f.bytes() + p + 20);
             const int32_t n = load_u16(f.bytes() + p + 6);
             // Section headers are 40 bytes long and hold the raw data's file position at 20. With
             // five sections and a table at 392, the last one's field is at 392 + 160 + 20 = 572.
             // The archive section is taken to be the last.
             store_u32(f.bytes() + table + (n - 1) * 40 + 20, 0);
         })},
        {20, Itself, header_field(0, 12345679)},
        {21, Itself, settings([](ArchiveSettings& s) { s.span_prefix = " \t "; })},
        {22, Itself, header_field(8, 0)},
        {25, Itself, stored_flip},
        {27, Itself, settings([](ArchiveSettings& s) { s.data_lengths.clear(); })},
        {28, Itself, settings([](ArchiveSettings& s) { s.data_lengths[0] = -4; })},
        {29, Itself, settings([](ArchiveSettings& s) { s.payload_length = 0; })},
        {30, Itself, settings([](ArchiveSettings& s) {
             s.languages.clear();
             s.texts.clear();
         })},
        {31, Itself, settings([](ArchiveSettings& s) {
             // Count and list agree, so it is the number itself that the stub has to turn down and
             // not a mismatch between the two.
             s.string_count = 10001;
             s.texts.clear();
             for (int i = 0; i < 10001; ++i) s.texts.add("");
         })},
        {32, Itself, bad_marker},
        {40, Itself, file([](String& f, int32_t) { f.data()[0x50] ^= 0x20; })},
        {43, ThroughValid, file([](String& f, int32_t) { store_u16(f.bytes() + 0x3C, 4097); })},
        {44, ThroughValid, file([pe](String& f, int32_t) { store_u16(f.bytes() + pe(f) + 6, 100); })},
        {45, Itself, header_field(20, 0xFFFFFFF0u)},
        // The section's raw size edited down to one page while the settings
        // block runs on: the loader maps zeros for the rest, so the block's
        // checksum fails.
        {25, Itself, [pe] {
             ArchiveRecipe r;
             // A letter out of 26 carries about 4.7 bits, so 12000 of them need around 7000 bytes
             // even when packed well. That keeps the block longer than the 4096 bytes left below.
             r.settings.texts[1] = pseudo_random_text(12000);
             r.damage_file = [pe](String& f, int32_t) {
                 const int32_t p = pe(f);
                 const int32_t table = p + 24 + load_u16(f.bytes() + p + 20);
                 const int32_t n = load_u16(f.bytes() + p + 6);
                 // Offset 16 in a section header is the size of the raw data. The row runs the
                 // damaged file itself, because it is the loader's mapping that has to cut the
                 // block short.
                 store_u32(f.bytes() + table + (n - 1) * 40 + 16, 4096);
             };
             return r;
         }()},
    };
    for (Case& c : cases) {
        const std::string path = *dir_ + "damaged-" + std::to_string(c.code) + ".exe";
        ASSERT_TRUE(write_file(path, build_archive(*stub_, c.recipe))) << c.code;
        // Program and command line are passed separately, so the valid archive can run while its
        // command line names the damaged file. The loader then never has to load the broken
        // headers.
        Outcome outcome = c.how == Itself ? run(path, in_quotes(path)) : run(*valid_, in_quotes(path));
        // ASSERT, because the checks below read the dialog. A missing box thus ends the whole
        // test, and later rows don't run.
        ASSERT_TRUE(outcome.box) << "code " << c.code << ": no message";
        EXPECT_EQ(outcome.dialog.caption, "FATAL ERROR") << c.code;
        EXPECT_EQ(outcome.dialog.joined_text(), kCorruptPrefix + std::to_string(c.code)) << c.code;
        EXPECT_EQ(outcome.exit_code, 1u) << c.code;
    }
}

// Text 13 of the archive serves as a format for the error number. The one with a single %d is
// used; a %s would take the number for a pointer and a second %d would have no argument, so both
// must fall back to the built-in message.
TEST_F(StubOpening, TheArchivesOwnCorruptMessageIsShownWhenItsFormatIsSafe) {
    // A stub byte changed: code 40 comes after the strings have been read.
    struct Case {
        const char* text;
        std::string expected;
    } cases[] = {
        {"Archive damaged (code %d).", "Archive damaged (code 40)."},
        {"Archive damaged %s (code %d).", kCorruptPrefix + "40"},
        {"Archive damaged (code %d %d).", kCorruptPrefix + "40"},
    };
    for (const Case& c : cases) {
        ArchiveRecipe recipe;
        while (recipe.settings.texts.size() < 14) recipe.settings.texts.add("");
        // The count has to match the padded list, which makes index 13 the last text.
        recipe.settings.string_count = 14;
        recipe.settings.texts[13] = c.text;
        // Byte 0x50 lies behind the DOS header, which ends at 0x40, so Windows still loads the
        // program although the stub's bytes have changed.
        recipe.damage_file = [](String& f, int32_t) { f.data()[0x50] ^= 0x20; };
        const std::string path = *dir_ + "own-message.exe";
        ASSERT_TRUE(write_file(path, build_archive(*stub_, recipe)));
        Outcome outcome = run(path, in_quotes(path));
        ASSERT_TRUE(outcome.box) << c.text;
        EXPECT_EQ(outcome.dialog.caption, "FATAL ERROR") << c.text;
        EXPECT_EQ(outcome.dialog.joined_text(), c.expected) << c.text;
        EXPECT_EQ(outcome.exit_code, 1u);
    }
}

// Starts the process itself instead of calling run(), which would answer the box at once: the
// screen must be read while the box is still open.
TEST_F(StubOpening, BackgroundCoversTheScreenInTheArchiveColours) {
    // The stub checksum is checked after the settings have been applied, so
    // its message box stands in front of the archive's background.
    struct Case {
        // The colours are 0x00BBGGRR. The first pair is flat with three different channels, which
        // would show swapped channels; the second runs from blue to red, which would show swapped
        // ends.
        uint32_t top, bottom;
    } cases[] = {{0x00306090, 0x00306090}, {0x00FF0000, 0x000000FF}};
    for (const Case& c : cases) {
        ArchiveRecipe recipe;
        recipe.settings.top_colour = c.top;
        recipe.settings.bottom_colour = c.bottom;
        recipe.damage_file = [](String& f, int32_t) { f.data()[0x50] ^= 0x20; };
        const std::string path = *dir_ + "background.exe";
        ASSERT_TRUE(write_file(path, build_archive(*stub_, recipe)));
        Process process;
        ASSERT_TRUE(process.start(path, in_quotes(path)));
        Dialog dialog;
        ASSERT_TRUE(process.wait_for_dialog(dialog, kTimeoutMs));
        // Searches the whole desktop by class name and not just this process, so one stub at a
        // time may be running.
        HWND background = FindWindowA("CRX Window Classs", nullptr);
        ASSERT_NE(background, nullptr);
        RECT area;
        GetWindowRect(background, &area);
        const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
        EXPECT_EQ(area.right - area.left, width);
        EXPECT_EQ(area.bottom - area.top, height);
        // The background repaints itself in the archive's colours once the
        // settings are read, which may be after the box has appeared: read
        // the screen until the repaint shows or the time is up.
        COLORREF top = 0, bottom = 0;
        // The elapsed time is an unsigned difference, which stays right even when the tick count
        // wraps round to zero.
        const DWORD start = GetTickCount();
        do {
            HDC screen = GetDC(nullptr);
            top = GetPixel(screen, 5, 1);
            // Reads a row just inside each edge, near the left border. On a screen 768 pixels high
            // these are rows 1 and 766.
            bottom = GetPixel(screen, 5, height - 2);
            ReleaseDC(nullptr, screen);
            if (colour_near(top, c.top) && colour_near(bottom, c.bottom)) break;
            Sleep(20);
        } while (GetTickCount() - start < static_cast<DWORD>(kTimeoutMs));
        // The gradient's ends are within a few steps of the archive's colours.
        for (int shift : {0, 8, 16}) {
            // Checks the last pixels read, also after the time has run out, so a failure names the
            // channel's actual value.
            EXPECT_NEAR(static_cast<int>((top >> shift) & 0xFF), static_cast<int>((c.top >> shift) & 0xFF), 4);
            EXPECT_NEAR(static_cast<int>((bottom >> shift) & 0xFF),
                        static_cast<int>((c.bottom >> shift) & 0xFF), 4);
        }
        // Answered after the pixels have been read, because the stub then ends and its background
        // goes with it.
        EXPECT_TRUE(uidriver::press_button(dialog, "OK"));
        DWORD code = 0;
        EXPECT_TRUE(process.wait_for_exit(kTimeoutMs, code));
        EXPECT_EQ(code, 1u);
    }
}

TEST_F(StubOpening, VersionMismatchAndMissingSection) {
    // A lower and a higher number are both refused, so the stub can't merely compare in one
    // direction.
    for (uint32_t version : {549u, 551u}) {
        ArchiveRecipe recipe;
        recipe.damage_file = [version](String& f, int32_t section) {
            // The version stands four bytes into the archive header. Its mismatch has a message of
            // its own, without the corrupt prefix or a code.
            store_u32(f.bytes() + section + 4, version);
        };
        const std::string path = *dir_ + "version-" + std::to_string(version) + ".exe";
        ASSERT_TRUE(write_file(path, build_archive(*stub_, recipe)));
        Outcome outcome = run(path, in_quotes(path));
        ASSERT_TRUE(outcome.box) << version;
        EXPECT_EQ(outcome.dialog.joined_text(),
                  "The installer version does not match the version of KRAT.  Close all "
                  "applications and reinstall KRAT.");
        EXPECT_EQ(outcome.exit_code, 1u);
    }
    // The bare stub has no archive attached. Started without parameters it has nothing to install
    // or uninstall and must say so.
    const std::string plain = program_directory() + "CRX-P.EXE";
    Outcome outcome = run(plain, in_quotes(plain));
    ASSERT_TRUE(outcome.box);
    EXPECT_EQ(outcome.dialog.caption, "FATAL ERROR");
    EXPECT_EQ(outcome.dialog.joined_text(),
              "This program performs installations and uninstallations.\r\nThere is no installation "
              "archive present.\r\nNo Uninstallation parameters were specified.\r\n\r\nYou should "
              "not delete this program or execute it directly.");
}

TEST_F(StubOpening, CommandLines) {
    std::string many;
    // With the program's name, the 19 switches make 20 atoms. The six stray words behind them
    // bring no box, although a lone "setup.ini" does.
    for (int i = 0; i < 19; ++i) many += " /a";
    for (int i = 0; i < 6; ++i) many += " ignored";
    struct Case {
        // Begins with a blank, because it is appended straight to the quoted program path. The
        // rows show that a dash and capitals are accepted, that an unclosed quote is tolerated,
        // and that /u needs a name from itself or from /n.
        std::string tail;
        std::string message;  // empty: no box
    } cases[] = {
        {" /ab", "Illegal command line atom:\n/ab"},
        {" -x", "Illegal command line atom:\n-x"},
        {" setup.ini", "Unexpected command line parameter:\nsetup.ini"},
        {" /u", "Product name required"},
        {" -A", ""},
        {many, ""},
        {" /d:\"C:\\Program Files\\Demo Dir\" /n:Other", ""},
        {" /D:\"C:\\Never Closed", ""},
        {" /a /n:Demo /u", ""},  // not installed: the uninstaller ends quietly in automatic mode
    };
    for (const Case& c : cases) {
        Outcome outcome = run(*valid_, in_quotes(*valid_) + c.tail);
        // The code is 1 with or without a box, so the box and its text are what tell the rows
        // apart.
        EXPECT_EQ(outcome.exit_code, 1u) << c.tail;
        if (c.message.empty()) {
            EXPECT_FALSE(outcome.box) << c.tail << ": " << outcome.dialog.to_json();
        } else {
            ASSERT_TRUE(outcome.box) << c.tail;
            EXPECT_EQ(outcome.dialog.caption, "FATAL ERROR");
            EXPECT_EQ(outcome.dialog.joined_text(), c.message + kUsageTail) << c.tail;
        }
    }
}
