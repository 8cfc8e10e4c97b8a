// File and the free file functions on real files in a temporary folder. The
// same tests run natively and, built for Windows, under Wine.
#include <gtest/gtest.h>

#include <cstring>

#include "core/fatal.h"
#include "core/file.h"

namespace crw {
namespace {

// Gives each test a new folder of its own and makes fatal errors throw, so that a test can catch
// them and read their text. Tests name their files through path() or make_file(), which keeps
// everything below folder_, where TearDown removes it.
class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        set_fatal_mode(FatalMode::Throw);
        String unique = temp_name(temp_folder());
        ASSERT_FALSE(unique.empty());
        // temp_name leaves a real file behind under the name it returns, so that file has to go
        // before a folder can take the same name.
        ASSERT_TRUE(delete_file(unique));
        folder_ = unique;
        ASSERT_TRUE(create_folder(folder_));
    }
    void TearDown() override { remove_tree(folder_); }

    // Deletes depth first, since remove_folder refuses a folder that still has entries. The names
    // are gathered before anything is deleted, so the search never runs over a folder that is
    // changing, and it is closed before the recursion starts its own.
    static void remove_tree(const String& folder) {
        FileInfo info;
        Array<String> names;
        if (begin_find_file(join(folder, "*"), info)) {
            do {
                // Without this test the recursion would enter the folder itself again, or climb
                // into its parent and delete there.
                if (!info.name.equals(".") && !info.name.equals("..")) names.add(info.name);
            } while (next_find_file(info));
        }
        // Needed even when begin_find_file returned false: a search that found nothing still has
        // to be ended.
        end_find_file();
        for (const String& name : names) {
            String path = join(folder, name);
            if (folder_exists(path))
                remove_tree(path);
            else
                delete_file(path);
        }
        remove_folder(folder);
    }

    String path(const char* name) const { return join(folder_, name); }

    // Returns the full path so that a call can stand directly inside open(). The write is checked
    // with EXPECT because ASSERT cannot be used in a function that returns a value.
    String make_file(const char* name, const String& content) {
        String p = path(name);
        EXPECT_TRUE(write_whole_file(p, content));
        return p;
    }

    static String bytes(int32_t count, char fill) {
        String text;
        text.set_length(count);
        std::memset(text.data(), fill, static_cast<size_t>(count));
        return text;
    }

    String folder_;
};

// From offset 96 only 4 of the 100 bytes remain, so a request for 10 must fail as a whole instead
// of reporting a short read as success.
TEST_F(FileTest, ReadingTenBytesFourBeforeTheEndFails) {
    File file;
    ASSERT_TRUE(file.open(make_file("a.bin", bytes(100, 'x'))));
    ASSERT_TRUE(file.seek(96));
    char buffer[10];
    EXPECT_FALSE(file.read(buffer, 10));
    EXPECT_STREQ(file.last_error().c_str(), "Read past end of file");
    EXPECT_EQ(file.size(), 100);
}

// Pins the text for each refused call. The File objects differ in how they were opened, because
// the access check depends on the two flags given to open(): read first, then write; with neither
// given, the file is read-only.
TEST_F(FileTest, FailureTexts) {
    String p = make_file("b.bin", "0123456789");
    char buffer[4];
    File unopened;
    EXPECT_FALSE(unopened.read(buffer, 1));
    EXPECT_STREQ(unopened.last_error().c_str(), "File not open");

    File write_only;
    ASSERT_TRUE(write_only.open(p, false, true));
    EXPECT_FALSE(write_only.read(buffer, 1));
    EXPECT_STREQ(write_only.last_error().c_str(), "Read access denied");

    File read_only;
    ASSERT_TRUE(read_only.open(p));
    EXPECT_FALSE(read_only.read(buffer, -1));
    EXPECT_STREQ(read_only.last_error().c_str(), "Illegal block size -1");
    EXPECT_FALSE(read_only.read(nullptr, 1));
    EXPECT_STREQ(read_only.last_error().c_str(), "NULL block pointer");
    // A null pointer is refused only when bytes are wanted; a read of zero bytes succeeds with it.
    EXPECT_TRUE(read_only.read(nullptr, 0));
    EXPECT_FALSE(read_only.write("x", 1));
    EXPECT_STREQ(read_only.last_error().c_str(), "Write access denied");

    File writable;
    ASSERT_TRUE(writable.open(p, true, true));
    EXPECT_FALSE(writable.write("x", -2));
    EXPECT_STREQ(writable.last_error().c_str(), "Illegal block size");

    File missing;
    EXPECT_FALSE(missing.open(path("missing.bin")));
    EXPECT_FALSE(missing.last_error().empty());
    EXPECT_FALSE(file_exists(path("missing.bin")));  // open never creates
}

// Covers the failures that raise a fatal error instead of returning false: writing to a File that
// is not open, and the _or_fail forms. Reading from an unopened File, by contrast, only returns
// false.
TEST_F(FileTest, FatalFailures) {
    File unopened;
    // This open fails, but the File keeps the path, and the fatal text below names it.
    unopened.open(path("nothing-here"));
    try {
        unopened.write("x", 1);
        FAIL() << "writing to an unopened File must be fatal";
    } catch (const FatalErrorException& e) {
        EXPECT_EQ(std::string(e.what()), "Write to unopened File:\n" + std::string(path("nothing-here").c_str()));
    }
    File file;
    String p = make_file("c.bin", "abc");
    ASSERT_TRUE(file.open(p));
    char buffer[8];
    try {
        file.read_or_fail(buffer, 8);
        FAIL() << "read_or_fail must be fatal";
    } catch (const FatalErrorException& e) {
        EXPECT_EQ(std::string(e.what()), "An error has occurred while reading data from a file:\n"
                                         "Read past end of file\n\nFile: " + std::string(p.c_str()));
    }
    try {
        // The file was opened for reading only, so the write is denied. The text for writing ends
        // with the reason, while the one for reading also gives the path.
        file.write_or_fail("x", 1);
        FAIL() << "write_or_fail must be fatal";
    } catch (const FatalErrorException& e) {
        EXPECT_STREQ(e.what(), "An error has occurred while writing data to a file:\nWrite access denied");
    }
}

// Writes each string form once, checks the raw bytes, then reads them back in the same order. The
// order matters because nothing in the file says which form comes next.
TEST_F(FileTest, StringFormsRoundTripWithTheirLayouts) {
    String long_text = bytes(70000, 'L');
    String short_cut = bytes(300, 's');
    File file;
    ASSERT_TRUE(file.create(path("s.bin")));
    ASSERT_TRUE(file.write_short_string(short_cut));
    ASSERT_TRUE(file.write_string("hi"));
    ASSERT_TRUE(file.write_string(long_text));
    ASSERT_TRUE(file.write_long_string("long"));
    ASSERT_TRUE(file.write_string(String()));
    // In order: the 300 characters cut to 255 behind one length byte, "hi" behind two, 70000
    // characters behind the marker and a 32-bit length (2 + 4), "long" behind four, and the empty
    // string as a bare two-byte length.
    EXPECT_EQ(file.size(), 1 + 255 + 2 + 2 + 6 + 70000 + 4 + 4 + 2);

    // Layout: u8 length; u16 length; 0xFFFF then i32 length; i32 length.
    uint8_t header[5];
    ASSERT_TRUE(file.read_at(0, header, 1));
    EXPECT_EQ(header[0], 255);
    ASSERT_TRUE(file.read_at(256, header, 4));
    EXPECT_EQ(0, std::memcmp(header, "\x02\x00hi", 4));
    ASSERT_TRUE(file.read_at(260, header, 5));
    // 70000 is 0x00011170, stored low byte first as 70 11 01 00. The header buffer holds five
    // bytes, so the last zero is not compared.
    EXPECT_EQ(0, std::memcmp(header, "\xFF\xFF\x70\x11\x01", 5));

    ASSERT_TRUE(file.seek(0));
    String text;
    ASSERT_TRUE(file.read_short_string(text));
    EXPECT_TRUE(text == bytes(255, 's'));
    ASSERT_TRUE(file.read_string(text));
    EXPECT_STREQ(text.c_str(), "hi");
    ASSERT_TRUE(file.read_string(text));
    EXPECT_TRUE(text == long_text);
    ASSERT_TRUE(file.read_long_string(text));
    EXPECT_STREQ(text.c_str(), "long");
    ASSERT_TRUE(file.read_string(text));
    EXPECT_TRUE(text.empty());
    // Everything has been consumed, so not even the length byte is left to read.
    EXPECT_FALSE(file.read_short_string(text));
}

// A length read from a file must be checked before it is used. Each case has to return false, set
// an error text and leave the string empty.
TEST_F(FileTest, DamagedStringLengthsAreRefused) {
    struct Case {
        const char* what;
        String content;
        int form;  // 0 short, 1 string, 2 long
    };
    // The sizes are passed explicitly because some contents hold zero bytes. "\x09" and "abc" are
    // separate literals since a, b and c would otherwise be read as further hex digits. Lengths
    // are stored low byte first: FE FF FF FF is -2, FB FF FF FF is -5, and 00 00 00 30 is
    // 805306368, with just two bytes following.
    const Case cases[] = {
        {"short string longer than the file", String("\x09" "abc", 4), 0},
        {"string longer than the file", String("\x10\x00" "ab", 4), 1},
        {"32-bit string length above the limit", String("\xFF\xFF\xFF\xFF\xFF\x7F", 6), 1},
        {"negative 32-bit string length", String("\xFF\xFF\xFE\xFF\xFF\xFF", 6), 1},
        {"negative long string length", String("\xFB\xFF\xFF\xFF", 4), 2},
        {"long string far past the end", String("\x00\x00\x00\x30zz", 6), 2},
        {"truncated length", String("\x05", 1), 2},
    };
    for (const Case& c : cases) {
        File file;
        ASSERT_TRUE(file.open(make_file("d.bin", c.content)));
        // Old content shows that a failed read clears the string and does not merely leave it
        // alone.
        String text = "previous";
        bool ok = c.form == 0 ? file.read_short_string(text) : c.form == 1 ? file.read_string(text)
                                                                             : file.read_long_string(text);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_TRUE(text.empty()) << c.what;
        EXPECT_FALSE(file.last_error().empty()) << c.what;
    }
}

// In memory mode, changes stay in a buffer until close(). Here "0123456789" becomes "01ab456789"
// after the write at 2, the read continues at 4 and returns "45", and the cut at 6 leaves
// "01ab45".
TEST_F(FileTest, MemoryModeWritesBackAndCutsOnClose) {
    String p = make_file("m.bin", "0123456789");
    {
        File file;
        ASSERT_TRUE(file.open(p, true, true));
        ASSERT_TRUE(file.begin_memory_mode());
        ASSERT_TRUE(file.seek(2));
        ASSERT_TRUE(file.write("ab", 2));
        // One byte more than is read, and zeroed, so the two characters form a terminated string.
        char buffer[3] = {0};
        ASSERT_TRUE(file.read(buffer, 2));
        EXPECT_STREQ(buffer, "45");
        ASSERT_TRUE(file.seek(6));
        ASSERT_TRUE(file.set_end());
        EXPECT_EQ(file.size(), 6);
        // The file itself is untouched until close.
        String on_disk;
        ASSERT_TRUE(read_whole_file(p, on_disk));
        EXPECT_STREQ(on_disk.c_str(), "0123456789");
        ASSERT_TRUE(file.close());
    }
    String content;
    ASSERT_TRUE(read_whole_file(p, content));
    EXPECT_STREQ(content.c_str(), "01ab45");
}

// The _at calls work at an offset of their own and put the position back, while seek, skip and the
// writes move it.
TEST_F(FileTest, PositionsFillAndCut) {
    File file;
    ASSERT_TRUE(file.create(path("p.bin")));
    ASSERT_TRUE(file.write_fill('z', 3000));
    EXPECT_EQ(file.tell(), 3000);
    ASSERT_TRUE(file.write_at(10, "HEAD", 4));
    EXPECT_EQ(file.tell(), 3000);  // write_at restores the position
    char buffer[4];
    ASSERT_TRUE(file.read_at(10, buffer, 4));
    EXPECT_EQ(0, std::memcmp(buffer, "HEAD", 4));
    // Saves 3000. The seek to 5 and the skip of 7 then lead to 12, and restore_position goes back
    // to 3000.
    ASSERT_TRUE(file.save_position());
    ASSERT_TRUE(file.seek(5));
    ASSERT_TRUE(file.skip(7));
    EXPECT_EQ(file.tell(), 12);
    ASSERT_TRUE(file.restore_position());
    EXPECT_EQ(file.tell(), 3000);
    // Only one byte lies at offset 2999, so four cannot be read. The position must be restored on
    // this failure path too.
    EXPECT_FALSE(file.read_at(2999, buffer, 4));
    EXPECT_STREQ(file.last_error().c_str(), "Read past end of file");
    EXPECT_EQ(file.tell(), 3000);
    ASSERT_TRUE(file.seek(100));
    ASSERT_TRUE(file.set_end());
    EXPECT_EQ(file.size(), 100);
    DateTime written;
    ASSERT_TRUE(file.last_write_time(written));
    EXPECT_GE(written.year, 2020);
}

// The files are compared from their beginnings wherever the positions stand, and the positions are
// put back afterwards. The change lies deep in the file, so comparing only an opening part would
// miss it.
TEST_F(FileTest, SameContentFindsADifferenceAtByte20000) {
    String content = bytes(40000, 'q');
    String a = make_file("a.dat", content);
    content.data()[20000] = 'Q';
    String b = make_file("b.dat", content);
    // One byte shorter and otherwise equal, so only the length tells it from a.dat.
    String c = make_file("c.dat", bytes(39999, 'q'));
    File fa, fb, fc;
    ASSERT_TRUE(fa.open(a));
    ASSERT_TRUE(fb.open(b));
    ASSERT_TRUE(fc.open(c));
    ASSERT_TRUE(fa.seek(123));
    ASSERT_TRUE(fb.seek(7));
    EXPECT_FALSE(same_content(fa, fb));
    EXPECT_EQ(fa.tell(), 123);
    EXPECT_EQ(fb.tell(), 7);
    // Both arguments are the same File and share one position, which must still come back as 123.
    EXPECT_TRUE(same_content(fa, fa));
    EXPECT_EQ(fa.tell(), 123);
    EXPECT_FALSE(same_content(fa, fc));
    File fa2;
    ASSERT_TRUE(fa2.open(a));
    EXPECT_TRUE(same_content(fa, fa2));
}

TEST_F(FileTest, FindingFilesWithWildcardsInOneFolder) {
    make_file("one.dll", "1");
    make_file("TWO.DLL", "22");
    make_file("three.txt", "333");
    ASSERT_TRUE(create_folder(path("sub.dll")));
    make_file("sub.dll\\four.dll", "4444");
    FileInfo info;
    int files = 0, folders = 0;
    int64_t total = 0;
    ASSERT_TRUE(begin_find_file(path("*.dll"), info));
    do {
        if (info.is_directory()) {
            ++folders;
            EXPECT_STREQ(info.name.c_str(), "sub.dll");
        } else {
            ++files;
            total += info.size;
            // A nested search does not disturb the outer one.
            FileInfo inner;
            EXPECT_TRUE(begin_find_file(path("three.*"), inner));
            EXPECT_STREQ(inner.name.c_str(), "three.txt");
            EXPECT_FALSE(next_find_file(inner));
            end_find_file();
        }
    } while (next_find_file(info));
    end_find_file();
    EXPECT_EQ(files, 2);
    EXPECT_EQ(folders, 1);
    EXPECT_EQ(total, 3);

    EXPECT_FALSE(begin_find_file(path("*.none"), info));
    // Ends the search that found nothing. With no search left open, one more call is fatal, so
    // begin and end calls have to be paired exactly.
    end_find_file();
    EXPECT_THROW(end_find_file(), FatalErrorException);
}

// "*.*" also matches a name without a dot, "?" needs exactly one character, "*" may match nothing,
// and case is ignored. In "axxzy" the pattern "*x*y" fits with the second star covering "xz".
TEST_F(FileTest, WildcardRule) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"*.*", "README", true}, {"*.dll", "A.DLL", true}, {"*.dll", "a.dllx", false},
        {"a?c", "abc", true},    {"a?c", "ac", false},     {"*x*y", "axxzy", true},
        {"*", "", true},         {"abc", "ABD", false},
    };
    for (const Case& c : cases) EXPECT_EQ(wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(FileTest, FoldersCopyDeleteAndAttributes) {
    String deep = path("x\\y\\z");
    // Creates the missing parents x and y as well.
    ASSERT_TRUE(create_folder(deep));
    EXPECT_TRUE(folder_exists(deep));
    EXPECT_TRUE(create_folder(deep + "\\"));  // already there
    EXPECT_FALSE(remove_folder(path("x")));     // not empty
    EXPECT_TRUE(remove_folder(deep + "\\"));
    EXPECT_FALSE(folder_exists(deep));

    String source = make_file("src.txt", "content");
    String target = path("dst.txt");
    EXPECT_TRUE(copy_file(source, target, true));
    // The last argument forbids overwriting, so the second copy fails because the first one
    // created the target.
    EXPECT_FALSE(copy_file(source, target, true));
    String copied;
    ASSERT_TRUE(read_whole_file(target, copied));
    EXPECT_STREQ(copied.c_str(), "content");

    ASSERT_TRUE(set_read_only(target, true));
    EXPECT_TRUE(file_attributes(target) & kAttributeReadOnly);
    EXPECT_TRUE(delete_file(target));  // clears read-only first
    EXPECT_FALSE(file_exists(target));
    EXPECT_EQ(file_attributes(target), kInvalidAttributes);
    EXPECT_TRUE(file_attributes(folder_) & kAttributeDirectory);

    String temp = temp_name(folder_);
    EXPECT_TRUE(name_of(temp).starts_with("XXX")) << temp.c_str();
    EXPECT_TRUE(file_exists(temp));
    // Checks for a missing buffer, which is stricter than being empty: without a folder, no name
    // is made at all.
    EXPECT_FALSE(temp_name(String()).has_buffer());
    EXPECT_FALSE(folder_exists(String()));
    EXPECT_FALSE(delete_file(String()));
}

// The location depends on where the tests are run, so only existence is checked, not a particular
// path.
TEST_F(FileTest, ProgramFolderHoldsThisProgram) {
    String folder = program_folder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(folder_exists(folder));
    EXPECT_TRUE(file_exists(program_path()));
    EXPECT_FALSE(current_folder().empty());
}

}  // namespace
}  // namespace crw
