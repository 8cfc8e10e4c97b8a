// GlobFile on real files: the bytes of a new file and of written fields, slot
// growth and reuse, every field type, sections, lists, the long-text escape,
// missing fields, refusal of non-GlobFiles and the structural errors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "records/date_text.h"
#include "records/glob_file.h"
#include "records/glob_format.h"
#include "records_test_support.h"

using crw::GlobFile;
using crw::HeapFile;
using crw::String;
using namespace records_test;

namespace {

// Checks GlobFile from both sides: what it writes is compared with the expected bytes, and files
// built or damaged by hand are given to open and read_slot. Numbered slots are reached from the
// heap's root block, which holds a two-byte mark, the handle of the slot table and the slot count;
// a table entry of 0 means that the slot has no record. A record is written as write_slot, fields,
// commit_slot, and read with the same value calls after read_slot. The writing GlobFile is closed
// before a test looks at raw bytes, because a created file stays in memory until then.
class GlobFileTest : public TempFolderTest {
protected:
    PathText file() const { return path("glob.dat"); }
    Bytes bytes() const { return read_bytes(file()); }

    // Writes slot `n` with `fill` and returns the record handle stored in
    // the slot table.
    template <class Fill>
    void write_record(GlobFile& glob, int32_t n, Fill fill) {
        // The order is fixed: write_slot empties the slot's entry and starts a stream, the
        // callback adds fields at the stream position, and only commit_slot stores the new handle
        // in the table.
        glob.write_slot(n);
        fill(glob);
        glob.commit_slot();
    }

    // Builds a GlobFile whose slot 0 holds exactly `record` (raw bytes), for
    // the structural error cases.
    void write_raw_record(const Bytes& record) {
        // Goes straight to HeapFile, so a record can hold bytes that GlobFile would not write
        // itself. The heap closes when the function returns, which leaves the file ready for the
        // caller to open.
        HeapFile heap;
        ASSERT_TRUE(heap.create(file()));
        // This has to be the first allocation, since GlobFile expects its header in the heap's
        // root block. The 10 bytes are 2 for the mark, 4 for the table handle and 4 for the slot
        // count.
        const int32_t root = heap.alloc(10);
        const int32_t table = heap.alloc(4);
        const int32_t slot = heap.write_new(static_cast<int32_t>(record.size()), record.data());
        Bytes header{0xF1, 0xBC};
        put_i32(header, table);
        put_i32(header, 1);
        heap.write_at(root, header.data(), 10);
        Bytes entry;
        put_i32(entry, slot);
        heap.write_at(table, entry.data(), 4);
    }

    // Slot table handle and count from the GlobFile header at the root.
    int32_t slot_table() const { return i32_at(bytes(), 27 + 2); }
    int32_t slot_count() const { return i32_at(bytes(), 27 + 6); }
    // Entries are four bytes each, so entry 3 starts 12 bytes into the table.
    int32_t slot_handle(int32_t n) const { return i32_at(bytes(), slot_table() + 4 * n); }
};

TEST_F(GlobFileTest, NewFileHoldsOnlyTheHeaderBlock) {
    {
        GlobFile glob;
        ASSERT_TRUE(glob.create(file()));
    }
    // The file has 37 bytes: 10 of heap header, 17 of block header and 10 of data. The root handle
    // is thus 10 + 17 = 27, and both table handle and slot count are zero.
    EXPECT_EQ(bytes(), (Bytes{0x9E, 0xFA, 10, 0, 0, 0, 10, 0, 0, 0,           // HeapFile header
                              0xE9, 10, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // root block
                              0xF1, 0xBC, 0, 0, 0, 0, 0, 0, 0, 0}));
    GlobFile glob;
    ASSERT_EQ(glob.open(file()), crw::kGlobOpened);
    EXPECT_EQ(glob.slot_count(), 0);
    // Slot 0 lies past a count of zero; reading it returns false and is not a fatal error.
    EXPECT_FALSE(glob.read_slot(0));
}

TEST_F(GlobFileTest, WritingSlot3CreatesFourEntries) {
    {
        GlobFile glob;
        ASSERT_TRUE(glob.create(file()));
        write_record(glob, 3, [](GlobFile& g) {
            int32_t x = 5;
            g.value("x", x);
        });
    }
    EXPECT_EQ(slot_count(), 4);
    // The handle points at the data, so the block's header starts 17 bytes before it. Four entries
    // of four bytes give 16.
    EXPECT_EQ(block_at(bytes(), slot_table() - 17).used, 16);
    EXPECT_EQ(slot_handle(0), 0);
    EXPECT_EQ(slot_handle(1), 0);
    EXPECT_EQ(slot_handle(2), 0);
    EXPECT_GT(slot_handle(3), 0);

    GlobFile glob;
    ASSERT_EQ(glob.open(file()), crw::kGlobOpened);
    // Slots 0 to 2 exist with a zero handle and slot 4 lies past the table; read_slot answers
    // false for both.
    for (int32_t n : {0, 1, 2, 4}) EXPECT_FALSE(glob.read_slot(n)) << n;
    ASSERT_TRUE(glob.read_slot(3));
    int32_t x = 0;
    EXPECT_TRUE(glob.value("x", x));
    EXPECT_EQ(x, 5);
}

TEST_F(GlobFileTest, RewritingASlotFreesItsPreviousRecordFirst) {
    GlobFile glob;
    ASSERT_TRUE(glob.create(file()));
    HeapFile& heap = glob.heap();  // a created file lives in memory until close
    // Follows the same path as GlobFile: the table handle from the root block, then entry n of
    // that table.
    auto entry = [&](int32_t n) {
        int32_t table = 0, handle = 0;
        heap.read_at(27 + 2, &table, 4);
        heap.read_at(table + 4 * n, &handle, 4);
        return handle;
    };
    write_record(glob, 0, [](GlobFile& g) {
        String text("first version of the record, long enough");
        g.value("t", text);
    });
    // A second entry makes the table grow from 4 to 8 bytes. Record 0 sits right behind it, so the
    // table has to move.
    write_record(glob, 1, [](GlobFile& g) {
        int32_t x = 1;
        g.value("x", x);
    });
    // Layout now: root @10, a free block @37 (the slot table before it grew),
    // record 0, slot table, record 1.
    const int32_t old_record = entry(0);
    const crw::BlockHeader old_block = heap.block_of(old_record);
    // Handle 54 is the block at 37. Its capacity of 4 is the former one-entry table, and record 0
    // follows at 37 + 17 + 4 = 58.
    const crw::BlockHeader hole = heap.block_of(54);
    ASSERT_EQ(hole.state, 0xC3);
    ASSERT_EQ(hole.capacity, 4);
    ASSERT_EQ(hole.next, old_record - 17);

    glob.write_slot(0);
    const int64_t streaming_at = heap.tell();  // the looks below move the position
    EXPECT_EQ(entry(0), 0);
    // The freed record merges with the hole before it: the hole's 4 bytes, the 17 of the absorbed
    // header and the record's own length. The old handle then names no block.
    crw::BlockHeader merged;
    EXPECT_FALSE(heap.find_block(old_record, merged)) << "absorbed before the new record is written";
    EXPECT_EQ(heap.block_of(54).capacity, 4 + 17 + old_block.used);
    // Fields are written at the heap's current position, so without this seek the text would land
    // wherever the last look ended.
    heap.seek(streaming_at);
    String text("second");
    glob.value("t", text);
    glob.commit_slot();
    EXPECT_EQ(entry(0), 54) << "the new record moves into the freed space";
    glob.close();

    ASSERT_EQ(glob.open(file()), crw::kGlobOpened);
    ASSERT_TRUE(glob.read_slot(0));
    String read;
    EXPECT_TRUE(glob.value("t", read));
    EXPECT_EQ(read, String("second"));
}

TEST_F(GlobFileTest, ABooleanIsStoredAs0x87AndOneByte) {
    {
        GlobFile glob;
        ASSERT_TRUE(glob.create(file()));
        write_record(glob, 0, [](GlobFile& g) {
            bool on = true;
            g.value("On", on);
        });
    }
    const Bytes b = bytes();
    const int32_t record = slot_handle(0);
    // Four bytes of field count, one of name length, two of name, one of type and one of value
    // make 9.
    EXPECT_EQ(block_at(b, record - 17).used, 4 + 1 + 2 + 1 + 1);
    EXPECT_EQ(i32_at(b, record), 1) << "field count";
    // The high bit of the type byte marks a single element with no element count behind it, so
    // 0x87 is type 7 stored once.
    EXPECT_EQ(Bytes(b.begin() + record + 4, b.begin() + record + 9),
              (Bytes{2, 'O', 'n', 0x87, 1}));
}

TEST_F(GlobFileTest, TextsOf65535BytesOrMoreUseTheLengthEscape) {
    // 65534 is the longest length the two-byte form can hold, because 65535 (FF FF) serves as the
    // escape.
    const String shorter(std::string(65534, 'a').c_str());
    const String escaped(std::string(65535, 'b').c_str());
    {
        GlobFile glob;
        ASSERT_TRUE(glob.create(file()));
        write_record(glob, 0, [&](GlobFile& g) {
            // value takes a changeable variable, as the same call also reads, so the constants are
            // copied first.
            String a = shorter, b = escaped;
            g.value("a", a);
            g.value("b", b);
        });
    }
    const Bytes b = bytes();
    const size_t first = static_cast<size_t>(slot_handle(0)) + 4;
    EXPECT_EQ(Bytes(b.begin() + first, b.begin() + first + 5), (Bytes{1, 'a', 0xE7, 0xFE, 0xFF}));
    // Skips the first field: one byte each for name length, name and type, two for the text
    // length, then the text.
    const size_t second = first + 5 + 65534;
    // Behind the escape come four bytes with the true length, here FF FF 00 00 for 65535.
    EXPECT_EQ(Bytes(b.begin() + second, b.begin() + second + 9),
              (Bytes{1, 'b', 0xE7, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));

    GlobFile glob;
    ASSERT_EQ(glob.open(file()), crw::kGlobOpened);
    ASSERT_TRUE(glob.read_slot(0));
    String a, c;
    EXPECT_TRUE(glob.value("a", a));
    EXPECT_TRUE(glob.value("b", c));
    EXPECT_EQ(a, shorter);
    EXPECT_EQ(c, escaped);
}

// Every variable type, written and read through the same code path.
struct Record {
    bool flag = false;
    char letter = 0;
    unsigned char byte = 0;
    int16_t small = 0;
    uint16_t word = 0;
    int32_t number = 0;
    uint32_t mask = 0;
    float ratio = 0;
    double precise = 0;
    String text;
    int32_t inner = 0;
    String deep;
    crw::Array<String> list;

    // Serves both directions: value stores the member while a record is being written and fills it
    // while a slot is being read, so the two sides cannot drift apart in names or order.
    // end_section belongs only to a begin_section that returned true; after false no section has
    // been entered.
    void exchange(crw::SettingsIO& io) {
        io.value("flag", flag);
        io.value("letter", letter);
        io.value("byte", byte);
        io.value("small", small);
        io.value("word", word);
        io.value("number", number);
        io.value("mask", mask);
        io.value("ratio", ratio);
        io.value("precise", precise);
        io.value("text", text);
        if (io.begin_section("Outer")) {
            io.value("inner", inner);
            if (io.begin_section("Nested")) {
                io.value("deep", deep);
                io.end_section();
            }
            io.end_section();
        }
        io.value_list("Items", list);
    }
};

TEST_F(GlobFileTest, EveryTypeSectionsAndListsSurviveARoundTrip) {
    Record out;
    out.flag = true;
    // Negative and near-limit values would show a lost sign or width: -32000 needs a signed 16-bit
    // type, 65000 an unsigned one.
    out.letter = -7;
    out.byte = 250;
    out.small = -32000;
    out.word = 65000;
    out.number = -2000000000;
    out.mask = 0xFFFFFFF0u;
    // 1.5 and -1234.0625 are exact in binary, so the comparisons below do not depend on rounding.
    out.ratio = 1.5f;
    out.precise = -1234.0625;
    // The explicit length of 9 keeps the zero byte inside the text; read as a plain C string it
    // would end after "with".
    out.text = String("with\0zero", 9);
    out.inner = 42;
    out.deep = "two levels down";
    out.list.add("first");
    // An empty entry must keep its place, or the list would come back with two entries.
    out.list.add("");
    out.list.add("third");
    {
        GlobFile glob;
        ASSERT_TRUE(glob.create(file()));
        EXPECT_FALSE(glob.is_reading());
        write_record(glob, 0, [&](GlobFile& g) { out.exchange(g); });
    }
    GlobFile glob;
    ASSERT_EQ(glob.open(file()), crw::kGlobOpened);
    EXPECT_TRUE(glob.is_reading());
    ASSERT_TRUE(glob.read_slot(0));
    Record in;
    // The defaults in this record differ from the values written, so a field that is skipped on
    // reading fails its comparison.
    in.exchange(glob);
    EXPECT_EQ(in.flag, out.flag);
    EXPECT_EQ(in.letter, out.letter);
    EXPECT_EQ(in.byte, out.byte);
    EXPECT_EQ(in.small, out.small);
    EXPECT_EQ(in.word, out.word);
    EXPECT_EQ(in.number, out.number);
    EXPECT_EQ(in.mask, out.mask);
    EXPECT_EQ(in.ratio, out.ratio);
    EXPECT_EQ(in.precise, out.precise);
    EXPECT_EQ(in.text, out.text);
    EXPECT_EQ(in.inner, out.inner);
    EXPECT_EQ(in.deep, out.deep);
    ASSERT_EQ(in.list.size(), 3);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(in.list[i], out.list[i]) << i;
}

TEST_F(GlobFileTest, SectionCountsArePatchedInPlace) {
    {
        GlobFile glob;
        ASSERT_TRUE(glob.create(file()));
        write_record(glob, 0, [](GlobFile& g) {
            int32_t a = 1, b = 2;
            g.begin_section("S");
            g.value("a", a);
            g.value("b", b);
            // The section's head is written before its fields, so their number is known only here
            // and has to be filled in at the earlier position.
            g.end_section();
        });
    }
    const Bytes b = bytes();
    const size_t r = static_cast<size_t>(slot_handle(0));
    EXPECT_EQ(i32_at(b, r), 1) << "root: one field";
    // Type 126 stands here without the high bit, so a four-byte element count follows at r + 7.
    // The nested table starts at r + 11 with its own field count, and a and b are counted there,
    // not in the root.
    EXPECT_EQ(Bytes(b.begin() + r + 4, b.begin() + r + 7), (Bytes{1, 'S', 126}));
    EXPECT_EQ(i32_at(b, r + 7), 1) << "one element";
    EXPECT_EQ(i32_at(b, r + 11), 2) << "nested table: two fields";
}

TEST_F(GlobFileTest, MissingFieldsAndSectionsLeaveVariablesAlone) {
    {
        GlobFile glob;
        ASSERT_TRUE(glob.create(file()));
        write_record(glob, 0, [](GlobFile& g) {
            String text("words");
            int32_t number = 3;
            g.value("text", text);
            g.value("number", number);
            g.begin_section("Section");
            g.end_section();
        });
    }
    GlobFile glob;
    ASSERT_EQ(glob.open(file()), crw::kGlobOpened);
    ASSERT_TRUE(glob.read_slot(0));
    int32_t untouched = 77;
    String kept("kept");
    // An absent name and a wrong type are treated alike: the call returns false and the variable
    // keeps its value, so defaults set before reading survive.
    EXPECT_FALSE(glob.value("absent", untouched));
    EXPECT_FALSE(glob.value("text", untouched)) << "a text is not a number";
    EXPECT_FALSE(glob.value("number", kept)) << "a number is not a text";
    EXPECT_FALSE(glob.value("Section", untouched));
    EXPECT_EQ(untouched, 77);
    EXPECT_EQ(kept, String("kept"));
    EXPECT_FALSE(glob.begin_section("Missing"));
    // A failed begin_section leaves the current table as it was, which is why no end_section
    // follows.
    EXPECT_FALSE(glob.begin_section("number")) << "not a section";
    ASSERT_TRUE(glob.begin_section("Section"));
    // "number" exists in the root table, but a lookup does not fall back to the enclosing tables.
    EXPECT_FALSE(glob.value("number", untouched)) << "the section's own table is current";
    glob.end_section();
    EXPECT_TRUE(glob.value("number", untouched));
    EXPECT_EQ(untouched, 3);
    crw::Array<String> list;
    EXPECT_FALSE(glob.value_list("Nothing", list));
    EXPECT_TRUE(list.empty());
}

TEST_F(GlobFileTest, NumbersConvertBetweenStoredAndVariableTypes) {
    {
        GlobFile glob;
        ASSERT_TRUE(glob.create(file()));
        write_record(glob, 0, [](GlobFile& g) {
            int32_t minus_one = -1, big = 70000;
            double pi = 3.75, huge = 1e300, nan = std::nan("");
            g.value("minus_one", minus_one);
            g.value("big", big);
            g.value("pi", pi);
            g.value("huge", huge);
            g.value("nan", nan);
        });
    }
    GlobFile glob;
    ASSERT_EQ(glob.open(file()), crw::kGlobOpened);
    ASSERT_TRUE(glob.read_slot(0));
    uint32_t as_unsigned = 0;
    double as_double = 0;
    // from_nan starts at 5 so that the 0 expected below can only come from the conversion.
    int32_t truncated = 0, clamped = 0, from_nan = 5;
    int16_t narrowed = 0;
    bool as_bool = false;
    // The stored -1 becomes 0xFFFFFFFF in an unsigned variable of the same width, but as a double
    // it keeps its value of -1.
    EXPECT_TRUE(glob.value("minus_one", as_unsigned));
    EXPECT_EQ(as_unsigned, 0xFFFFFFFFu);
    EXPECT_TRUE(glob.value("minus_one", as_double));
    EXPECT_EQ(as_double, -1.0);
    EXPECT_TRUE(glob.value("pi", truncated));
    EXPECT_EQ(truncated, 3);
    // 1e300 is far outside int32_t and is held at 2147483647. A plain cast of such a value would
    // be undefined behaviour in C++, and the same goes for the NaN below.
    EXPECT_TRUE(glob.value("huge", clamped));
    EXPECT_EQ(clamped, std::numeric_limits<int32_t>::max());
    EXPECT_TRUE(glob.value("nan", from_nan));
    EXPECT_EQ(from_nan, 0);
    // Integers that are too wide lose their high bits and are not clamped: 70000 - 65536 = 4464.
    EXPECT_TRUE(glob.value("big", narrowed));
    EXPECT_EQ(narrowed, static_cast<int16_t>(70000));
    EXPECT_TRUE(glob.value("pi", as_bool));
    EXPECT_TRUE(as_bool);
}

TEST_F(GlobFileTest, DatesAndTimesAreStoredAsText) {
    using crw::DateTime;
    const DateTime values[] = {DateTime::date(1999, 7, 4), DateTime::time(0, 5, 9),
                               DateTime::date_time(2000, 2, 29, 23, 59, 58), DateTime()};
    // Dates have no leading zeros, stored times have two digits per part, and a value with neither
    // part is an empty text.
    const char* const texts[] = {"7/4/1999", "00:05:09", "2/29/2000 23:59:58", ""};
    {
        GlobFile glob;
        ASSERT_TRUE(glob.create(file()));
        write_record(glob, 0, [&](GlobFile& g) {
            for (int i = 0; i < 4; ++i) {
                DateTime v = values[i];
                g.value(String::format("d%d", i), v);
            }
        });
    }
    GlobFile glob;
    ASSERT_EQ(glob.open(file()), crw::kGlobOpened);
    ASSERT_TRUE(glob.read_slot(0));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        String text;
        // Reading the field as text first shows its stored form; the second read parses the same
        // field into a DateTime.
        EXPECT_TRUE(glob.value(String::format("d%d", i), text));
        EXPECT_EQ(text, String(texts[i]));
        // Starts with a date set, so a text that holds only a time, or nothing, has to clear it.
        DateTime read = DateTime::date(1, 1, 1);
        EXPECT_TRUE(glob.value(String::format("d%d", i), read));
        EXPECT_EQ(read.has_date, values[i].has_date);
        EXPECT_EQ(read.has_time, values[i].has_time);
        EXPECT_EQ(date_time_to_text(read), String(texts[i]));
        // The weekday is not part of the text, so reading must work it out again from the date.
        if (read.has_date) {
            EXPECT_EQ(read.day_of_week, values[i].day_of_week);
        }
    }
}

TEST(DateText, RefusesMalformedOrOutOfRangeTexts) {
    // Covers values out of range (month 13, 30 February, hour 24, minute 60), missing parts,
    // trailing characters and too many digits.
    const char* const bad[] = {"13/1/2000", "2/30/2001", "0/5/2000", "1/1/20000", "1/1/2000 ",
                               "1/1/2000 24:00:00", "12:60:00", "12:00", "1/1", "x", "1/1/2000x",
                               "1/1/2000 1:2:3:4", "123:00:00"};
    for (const char* text : bad) {
        // A refused text must leave the target untouched, which the year 2020 shows.
        crw::DateTime value = crw::DateTime::date(2020, 5, 6);
        EXPECT_FALSE(crw::parse_date_time_text(text, value)) << text;
        EXPECT_EQ(value.year, 2020) << text;
    }
    crw::DateTime value;
    // 2000 is divisible by 400 and so a leap year. A one-digit hour is accepted on reading,
    // although stored times are padded.
    EXPECT_TRUE(crw::parse_date_time_text("2/29/2000 1:02:03", value));
    EXPECT_EQ(value.hour, 1);
    EXPECT_EQ(value.month, 2);
}

TEST_F(GlobFileTest, OpenRefusesFilesThatAreNotGlobFiles) {
    {
        GlobFile glob;
        ASSERT_TRUE(glob.create(file()));
    }
    // In these 37 bytes the root block's header starts at 10, its data at 27, the table handle at
    // 29 and the slot count at 33. Each case below damages its own copy.
    const Bytes healthy = bytes();
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"wrong magic", [](Bytes& b) { b[27] = 0xF2; }},
        {"not a HeapFile", [](Bytes& b) { b[0] = 0; }},
        {"empty heap", [](Bytes& b) { b.resize(10); for (int i = 2; i < 10; ++i) b[i] = 0; }},
        {"root block too small", [](Bytes& b) { b[11] = 9; b[15] = 9; b.resize(36); }},
        {"negative slot count", [](Bytes& b) { b[33] = b[34] = b[35] = b[36] = 0xFF; }},
        {"slots without a table", [](Bytes& b) { b[33] = 1; }},
        {"table not a block", [](Bytes& b) { b[29] = 30; b[33] = 1; }},
    };
    // Several cases keep the heap itself valid, so that the refusal comes from the GlobFile layer.
    // The small root shortens used length, capacity and file together, and the empty heap has zero
    // for both chain ends. Table handle 30 points into the middle of the root block.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = healthy;
        c.damage(b);
        write_bytes(file(), b);
        GlobFile glob;
        EXPECT_EQ(glob.open(file()), crw::kGlobNotAGlob);
        EXPECT_FALSE(glob.format_error().empty());
    }
    GlobFile glob;
    // A file that cannot be opened at all has its own result, apart from one with the wrong
    // contents.
    EXPECT_EQ(glob.open(path("missing.dat")), crw::kGlobCannotOpen);
}

TEST_F(GlobFileTest, FileCutInsideItsLastBlockIsRefused) {
    {
        GlobFile glob;
        ASSERT_TRUE(glob.create(file()));
        write_record(glob, 0, [](GlobFile& g) {
            int32_t x = 1;
            g.value("x", x);
        });
    }
    Bytes b = bytes();
    // One byte is missing from the data of the last block. HeapFile alone tolerates an unfinished
    // last block; GlobFile must not.
    b.pop_back();
    write_bytes(file(), b);
    GlobFile glob;
    EXPECT_EQ(glob.open(file()), crw::kGlobNotAGlob);
}

TEST_F(GlobFileTest, TableTooSmallForItsSlotCountIsRefused) {
    {
        GlobFile glob;
        ASSERT_TRUE(glob.create(file()));
        write_record(glob, 1, [](GlobFile& g) {
            int32_t x = 1;
            g.value("x", x);
        });
    }
    Bytes b = bytes();
    // Three entries need 12 bytes and the table has 8, so entry 2 would be read from beyond the
    // block.
    b[27 + 6] = 3;  // three slots claimed, table holds two
    write_bytes(file(), b);
    GlobFile glob;
    EXPECT_EQ(glob.open(file()), crw::kGlobNotAGlob);
}

struct StructureCase {
    const char* what;
    Bytes record;
    std::string expected;  // after "Error in GlobFile <path>:\n" unless it starts with '!'
};

// The count is passed apart from the field bytes, so that a case can claim more fields than it
// holds.
Bytes record_of(std::initializer_list<uint8_t> fields, int32_t count) {
    Bytes b;
    put_i32(b, count);
    for (uint8_t byte : fields) b.push_back(byte);
    return b;
}

TEST_F(GlobFileTest, StructuralDamageEndsWithItsMessage) {
    Bytes deep;
    // 65 nested one-element sections: one level too deep.
    put_i32(deep, 1);
    // Each round adds a one-letter name, type 0xFE (126 with the high bit, hence no element count)
    // and a nested table announcing one field, which the next round supplies. The last table stays
    // unfilled, as the depth check must strike first.
    for (int i = 0; i < 65; ++i) {
        deep.insert(deep.end(), {1, 's', 0xFE});
        put_i32(deep, 1);
    }
    // A type byte without 0x80 is followed by a four-byte element count: type 46 claims 3 elements
    // but has only 4 bytes, and the section claims two nested tables but holds one empty one. Type
    // 103 has a two-byte length with the escape, type 3 a four-byte length at once. The bytes 1,
    // 0, 0, 0x40 spell 1073741825, which is 2^30 + 1. The field name in a message is empty when
    // the record ends before a name was read completely.
    const StructureCase cases[] = {
        {"too many fields", record_of({}, 10001), "Number of fields: 10001"},
        {"negative field count", record_of({}, -1), "Number of fields: -1"},
        {"unknown type", record_of({1, 'x', 0x80 | 9, 0}, 1), "Field type 9"},
        {"name past the end", record_of({5, 'a'}, 1), "The record ends inside field \"\""},
        {"elements past the end", record_of({1, 'x', 46, 3, 0, 0, 0, 1, 2, 3, 4}, 1),
         "The record ends inside field \"x\""},
        {"text past the end", record_of({1, 't', 0x80 | 103, 9, 0, 'a'}, 1),
         "The record ends inside field \"t\""},
        {"negative escaped length",
         record_of({1, 't', 0x80 | 103, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 1),
         "Illegal string length -1 in field \"t\""},
        {"negative long-string length", record_of({1, 't', 0x80 | 3, 0xFE, 0xFF, 0xFF, 0xFF}, 1),
         "Illegal string length -2 in field \"t\""},
        {"length above the limit",
         record_of({1, 't', 0x80 | 103, 0xFF, 0xFF, 1, 0, 0, 0x40}, 1),
         "Illegal string length 1073741825 in field \"t\""},
        {"section past the end", record_of({1, 's', 126, 2, 0, 0, 0, 0, 0, 0, 0}, 1),
         "The record ends inside field \"s\""},
        {"nesting too deep", deep, "Sections nested deeper than 64 levels"},
        {"fewer fields than counted", record_of({1, 'x', 0x87, 1}, 2),
         "The record ends inside field \"\""},
        {"empty name", record_of({0, 0x87, 1}, 1), "!GlobFile "},
        {"duplicate name", record_of({1, 'x', 0x87, 1, 1, 'x', 0x87, 2}, 2),
         "!HashTable<GlobBucket>::add_bucket(duplicate)"},
    };
    for (const StructureCase& c : cases) {
        SCOPED_TRACE(c.what);
        write_raw_record(c.record);
        GlobFile glob;
        // Opening checks the heap and the slot table, not the records, so the damage comes to
        // light only in read_slot.
        ASSERT_EQ(glob.open(file()), crw::kGlobOpened) << glob.format_error().c_str();
        const std::string text = fatal_text([&] { glob.read_slot(0); });
        // With '!' only the start of the message is compared: rfind with position 0 can match
        // nowhere but at the beginning.
        if (c.expected[0] == '!')
            EXPECT_EQ(text.rfind(c.expected.substr(1), 0), 0u) << text;
        else
            EXPECT_EQ(text, "Error in GlobFile " + file() + ":\n" + c.expected);
        // The records with a field "x" matter here: a half-built table must not remain usable
        // after the error.
        int32_t x = 0;
        EXPECT_FALSE(glob.value("x", x)) << "no table is current after a failed read";
    }
}

TEST_F(GlobFileTest, SlotNumberMisuse) {
    GlobFile glob;
    ASSERT_TRUE(glob.create(file()));
    // A record without fields still stores its four-byte field count, so it is not the zero-length
    // stream that the heap refuses.
    write_record(glob, 1, [](GlobFile&) {});
    // A negative number is fatal for writing and reading alike. A number past the end is not:
    // writing grows the table and reading returns false.
    EXPECT_EQ(fatal_text([&] { glob.write_slot(-1); }),
              "Error in GlobFile " + file() + ":\nAttempt to access illegal slot #-1 (max=1)");
    glob.close();
    ASSERT_EQ(glob.open(file()), crw::kGlobOpened);
    EXPECT_EQ(fatal_text([&] { glob.read_slot(-2); }),
              "Error in GlobFile " + file() + ":\nAttempt to access illegal slot #-2 (max=1)");
    EXPECT_TRUE(glob.read_slot(1)) << "an empty record is still a record";
}

TEST_F(GlobFileTest, AnUncommittedSlotStaysEmpty) {
    {
        GlobFile glob;
        ASSERT_TRUE(glob.create(file()));
        write_record(glob, 0, [](GlobFile& g) {
            int32_t x = 1;
            g.value("x", x);
        });
        // Empties the entry and frees the committed record at once. Without commit_slot no new
        // handle is stored, so the slot is empty after closing and the earlier x is lost too.
        glob.write_slot(0);
        int32_t y = 2;
        glob.value("y", y);
    }
    GlobFile glob;
    ASSERT_EQ(glob.open(file()), crw::kGlobOpened) << glob.format_error().c_str();
    EXPECT_FALSE(glob.read_slot(0));
}

}  // namespace

namespace {

TEST(GlobFileCreate, AFileWhoseHeaderCannotBeWrittenIsNotCreated) {
    crw::set_fatal_mode(crw::FatalMode::Throw);
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full";
    GlobFile glob;
    // /dev/full can be opened, but writes to it fail for lack of space. create must notice that
    // its header was not written, return false and leave nothing open.
    EXPECT_FALSE(glob.create("/dev/full"));
    EXPECT_FALSE(glob.heap().is_open());
    HeapFile heap;
    EXPECT_FALSE(heap.create("/dev/full"));
    EXPECT_FALSE(heap.is_open());
}

}  // namespace
