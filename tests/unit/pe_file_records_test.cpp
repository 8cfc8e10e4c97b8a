/*
 * Writes file records into a byte string and reads them back, once intact and once with faults, to
 * fix both the layout and the reader's codes. The writer appends records without gaps, while the
 * data lengths go to the reader in a separate array. The reader is called once per record and
 * fills a view, whose data points into the byte string, so that string has to outlive the view.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "archive/archive_writer.h"
#include "archive/file_records.h"
#include "core/byte_cursor.h"
#include "core/checksum.h"

using namespace crw;
using namespace crw::archive;

namespace {

FileRecord record(const char* name, uint32_t type, uint32_t flags, const char* data,
                  const char* text = "", const char* icon = "") {
    FileRecord r;
    r.name = name;
    r.type = type;
    r.flags = flags;
    r.data = data;
    // A leap day and the late time give most date fields values that are easy to tell apart.
    r.date = DateTimeRecord{2024, 2, 29, 23, 59, 58};
    r.text = text;
    r.icon = icon;
    return r;
}

struct Payload {
    String bytes;
    Array<int32_t> lengths;
    void add(const FileRecord& r) {
        // The length is stored for the data alone, not for the whole record, and in the order of
        // the records, since the reader pairs them by index.
        write_file_record(bytes, r);
        lengths.add(r.data.length());
    }
};

}  // namespace

TEST(FileRecords, ReadBackEveryFieldAsWritten) {
    Payload p;
    // The install mode shares the flags word with the shortcut bit, so reading the mode back must
    // mask the other bit out.
    p.add(record("bin\\app.exe", kTypeNormal, kFileDesktopShortcut | uint32_t{kModeNeverOverwrite}, "MZ..",
                 "My App", "app.ico"));
    p.add(record("shared.dll", kTypeShared, kFileLeaveOnUninstall, "dll"));
    p.add(record("empty.txt", kTypeNormal, 0, ""));
    p.add(record("font.ttf", kTypeFont, kModeOverwriteOnly, "ttf", "Font Name"));
    p.add(record("app.ico", kTypeNormal, kFileShortcutIcon, "ico"));

    FileRecordReader reader(p.bytes.bytes(), p.bytes.length(), p.lengths, true);
    FileRecordView v;
    ASSERT_EQ(reader.next(v), 0);
    EXPECT_EQ(v.name, String("bin\\app.exe"));
    EXPECT_EQ(v.type, kTypeNormal);
    EXPECT_EQ(v.install_mode(), kModeNeverOverwrite);
    EXPECT_EQ(v.length, 4);
    // Compared by length, because the data has no closing zero; the next field follows it
    // directly.
    EXPECT_EQ(std::memcmp(v.data, "MZ..", 4), 0);
    EXPECT_EQ(v.date, (DateTimeRecord{2024, 2, 29, 23, 59, 58}));
    EXPECT_EQ(v.text, String("My App"));
    EXPECT_TRUE(v.has_icon);
    EXPECT_EQ(v.icon, String("app.ico"));

    ASSERT_EQ(reader.next(v), 0);
    EXPECT_EQ(v.flags, static_cast<uint32_t>(kFileLeaveOnUninstall));
    // Without a shortcut flag the record has no icon field, and the reader must not take the
    // following record's name for one.
    EXPECT_FALSE(v.has_icon);
    ASSERT_EQ(reader.next(v), 0);
    EXPECT_EQ(v.length, 0);
    EXPECT_EQ(v.checksum, kChecksumStart);  // an empty file's sum is the start value
    ASSERT_EQ(reader.next(v), 0);
    EXPECT_EQ(v.text, String("Font Name"));
    ASSERT_EQ(reader.next(v), 0);
    EXPECT_EQ(v.flags, static_cast<uint32_t>(kFileShortcutIcon));
    EXPECT_TRUE(reader.done());
    EXPECT_EQ(reader.index(), 5);
}

TEST(FileRecords, DamagedRecordsGiveTheStubsCodes) {
    struct Case {
        const char* what;
        FileRecord first;
        // Offsets follow the layout for the name "a": 2 bytes with its zero, 8 for type and flags,
        // so the data starts at 10. Flipping bit 0 there turns "abc" into "`bc". A cut at 2 + 8 +
        // 3 + 4 + 10 = 27 leaves the data and checksum whole and ends inside the date.
        std::function<void(Payload&)> damage;
        // The same changed byte gives 100 with checking on and 0 with it off, so a caller that
        // turns it off accepts altered data.
        bool verify;
        int code;
    } cases[] = {
        {"empty name", record("", kTypeNormal, 0, "abc"), nullptr, false, 70},
        {"type 2 (EULA) never travels as a record", record("a", kTypeEula, 0, "abc"), nullptr,
         false, 110},
        {"type 7", record("a", 7, 0, "abc"), nullptr, false, 110},
        {"install mode Exclude", record("a", kTypeNormal, kModeExclude, "abc"), nullptr, false,
         112},
        {"data changed, checksums on", record("a", kTypeNormal, 0, "abc"),
         [](Payload& p) { p.bytes.data()[2 + 8] ^= 1; }, true, 100},
        {"data changed, checksums off", record("a", kTypeNormal, 0, "abc"),
         [](Payload& p) { p.bytes.data()[2 + 8] ^= 1; }, false, 0},
        {"negative length", record("a", kTypeNormal, 0, "abc"),
         [](Payload& p) { p.lengths[0] = -1; }, false, 5},
        {"length past the payload", record("a", kTypeNormal, 0, "abc"),
         [](Payload& p) { p.lengths[0] = 1000; }, false, 60},
        {"cut inside the date", record("a", kTypeNormal, 0, "abc"),
         [](Payload& p) { p.bytes.set_length(2 + 8 + 3 + 4 + 10); }, false, 60},
        {"cut before the icon name", record("a", kTypeNormal, kFileStartMenuShortcut, "abc", "t", "i"),
         [](Payload& p) { p.bytes.set_length(p.bytes.length() - 2); }, false, 60},
        {"name without its zero", record("abc", kTypeNormal, 0, ""),
         [](Payload& p) { p.bytes.set_length(3); }, false, 60},
    };
    for (Case& c : cases) {
        Payload p;
        p.add(c.first);
        // Cases without damage hold an empty function, and calling that would throw.
        if (c.damage) c.damage(p);
        // Created after the damage, because it is given the pointer and length of the string as
        // they are at this moment.
        FileRecordReader reader(p.bytes.bytes(), p.bytes.length(), p.lengths, c.verify);
        FileRecordView v;
        EXPECT_EQ(reader.next(v), c.code) << c.what;
    }
}
