/*
 * Checks that a payload of file records read piece by piece from a stream gives the same fields
 * and error codes as reading it whole from memory. Records are written one after another into a
 * decoded buffer, which is then compressed. A FileRecordReader walks the decoded bytes to set the
 * expected result, and a StreamRecordReader takes the same records from a PayloadStream. Both
 * readers are given the data lengths, one for each record in order, so buffer and list must stay
 * in step. The sample payload is built once and shared, so tests that damage it work on a copy. A
 * separate test covers the checksum that is built up from pieces.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>
#include <algorithm>

#include "archive/archive_writer.h"
#include "archive/file_records.h"
#include "archive/payload_stream.h"
#include "codec/encoder.h"
#include "core/checksum.h"
#include "tests/support/record_halves.h"

using namespace crw;
using namespace crw::archive;

namespace {

TEST(ChecksumAccumulator, AnySplitIntoPiecesGivesTheWholeChecksum) {
    std::mt19937 rng(5);
    std::string bytes(203, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    for (int64_t length : {0, 1, 3, 4, 7, 203}) {
        const uint32_t expected = archive_checksum(data, length);
        // The first cut takes every position and the second moves on by 3 from it, so empty pieces
        // occur too. With length 7 and first 2, second is 2 and then 5, giving pieces of 2, 0, 5
        // and 2, 3, 2 bytes.
        for (int64_t first = 0; first <= length; ++first) {
            for (int64_t second = first; second <= length; second += 3) {
                ChecksumAccumulator sum;
                sum.add(data, first);
                sum.add(data + first, second - first);
                sum.add(data + second, length - second);
                EXPECT_EQ(sum.value(), expected) << length << " split " << first << "/" << second;
            }
        }
    }
}

// A payload of records, decoded and packed.
struct Payload {
    String decoded;
    String packed;
    // Data length of each record, in the order written. The readers take it as an argument, so a
    // test can make it disagree with the bytes.
    Array<int32_t> lengths;

    void add(const char* name, uint32_t type, uint32_t flags, const String& data, const char* text = "") {
        FileRecord r;
        r.name = name;
        r.type = type;
        r.flags = flags;
        r.data = data;
        r.date = DateTimeRecord{2025, 6, 30, 12, 1, 2};
        r.text = text;
        r.icon = (flags & (kFileDesktopShortcut | kFileStartMenuShortcut)) ? "app.ico" : "";
        write_file_record(decoded, r);
        lengths.add(data.length());
    }
    // Copies first because compress_string works in place and decoded must stay plain for the
    // whole reader. It can be called again after decoded has changed. A failed assertion leaves
    // only this function, not the calling test.
    void pack() {
        packed = decoded;
        ASSERT_TRUE(compress_string(packed));
    }
};

String random_bytes(int32_t count, uint32_t seed) {
    std::mt19937 rng(seed);
    String s;
    s.set_length(count);
    // About one byte in seven can take any value and the rest are a, b or c, so the data
    // compresses but still varies. The fixed seed gives the same bytes on every run.
    for (int32_t i = 0; i < count; ++i) s.data()[i] = static_cast<char>(rng() % 7 == 0 ? rng() : 'a' + rng() % 3);
    return s;
}

// The damage cases depend on this order and these sizes: they change lengths by index (2 is
// "empty", 3 is "tail.dll") and reach into the last record by counting back from the end.
Payload make_sample_payload() {
    Payload p;
    p.add("readme.txt", kTypeNormal, kFileStartMenuShortcut, "read me", "Read me");
    // Longer than one piece of the stream: read in several.
    p.add("big.bin", kTypeNormal, 0, random_bytes(static_cast<int32_t>(PayloadStream::kMaxWant) + 77, 1));
    p.add("empty", kTypeShared, 0, "");
    p.add("tail.dll", kTypeSystem, 0, random_bytes(5000, 2), "0000000001.0000000002");
    p.pack();
    return p;
}

const Payload& sample_payload() {
    static const Payload payload = make_sample_payload();
    return payload;
}

// Every field of a record read in pieces equals the whole reader's (the data
// pointer aside: a piecewise reader hands the data out separately).
void expect_same_fields(const FileRecordView& got, const FileRecordView& expected) {
    EXPECT_EQ(got.name, expected.name);
    EXPECT_EQ(got.type, expected.type);
    EXPECT_EQ(got.flags, expected.flags);
    EXPECT_EQ(got.length, expected.length);
    EXPECT_EQ(got.checksum, expected.checksum);
    EXPECT_EQ(got.date, expected.date);
    EXPECT_EQ(got.text, expected.text);
    EXPECT_EQ(got.icon, expected.icon);
    EXPECT_EQ(got.data_offset, expected.data_offset);
}

TEST(StreamRecordReader, ReadsFromAPackedPayloadWhatTheWholeReaderReads) {
    const Payload& p = sample_payload();
    FileRecordReader whole(p.decoded.bytes(), p.decoded.length(), p.lengths, true);
    PayloadStream stream(p.packed.bytes(), p.packed.length(), true);
    StreamRecordReader pieces(stream, p.lengths, true);
    // The whole reader drives the loop, so the stream reader must yield a record for each of its
    // records. The check after the loop shows that it has none left over.
    while (!whole.done()) {
        FileRecordView a, b;
        ASSERT_EQ(whole.next(a), 0);
        ASSERT_EQ(pieces.next(b), 0);
        expect_same_fields(b, a);
        EXPECT_EQ(b.data, nullptr);
        EXPECT_EQ(a.data, p.decoded.bytes() + a.data_offset);
    }
    EXPECT_TRUE(pieces.done());
    EXPECT_TRUE(stream.drain());
}

TEST(PayloadStream, StepsToARecordsDataAgainAfterARestart) {
    const Payload& p = sample_payload();
    PayloadStream stream(p.packed.bytes(), p.packed.length(), true);
    StreamRecordReader records(stream, p.lengths, false);
    FileRecordView big;
    ASSERT_EQ(records.next(big), 0);
    // The second call overwrites the first record's view, leaving "big.bin", whose data is 77
    // bytes longer than kMaxWant.
    ASSERT_EQ(records.next(big), 0);
    ASSERT_TRUE(stream.drain());
    stream.restart();
    ASSERT_TRUE(stream.skip_to(big.data_offset));
    std::string data;
    while (static_cast<int64_t>(data.size()) < big.length) {
        ASSERT_TRUE(stream.fill(PayloadStream::kMaxWant));
        // The bytes at hand may run on into the fields after the data, so only what the record
        // still lacks is taken. The loop condition keeps that difference above zero.
        const int64_t take = std::min<int64_t>(stream.available(), big.length - data.size());
        // Without progress the loop would never end, so an empty piece stops the test.
        ASSERT_GT(take, 0);
        data.append(reinterpret_cast<const char*>(stream.data()), static_cast<size_t>(take));
        stream.consume(take);
    }
    EXPECT_EQ(std::memcmp(data.data(), p.decoded.bytes() + big.data_offset, data.size()), 0);
    EXPECT_FALSE(stream.skip_to(p.decoded.length() + 1));  // past the end
}

// Every record read in halves as the installer reads them.
int read_in_halves(PayloadStream& stream, StreamRecordReader& records, std::vector<FileRecordView>& read,
                   int& beyond_window) {
    return crw::testing::read_records_in_halves(stream, records, &read, &beyond_window);
}

TEST(StreamRecordReader, DamageGivesTheWholeReadersCodes) {
    struct Case {
        const char* what;
        int code;
        void (*damage)(Payload&);
    };
    // Offsets follow the record layout. The name "readme.txt" fills bytes 0 to 9 and its
    // terminator byte 10, so the type starts at 11. The last record holds 5000 data bytes and a
    // short tail, so 3000 back from the end falls in its data.
    const Case cases[] = {
        {"a data byte changed (checksum)", kFileChecksum,
         [](Payload& p) { p.decoded.data()[p.decoded.length() - 3000] ^= 1; }},
        {"the settings give a longer record", kPayloadDecode,
         [](Payload& p) { p.lengths[3] = p.lengths[3] + 100; }},
        {"a bad file type", kBadFileType,
         [](Payload& p) { p.decoded.data()[std::strlen("readme.txt") + 1] = 9; }},
        // The last record's fields cut by the payload's end, not by the
        // bytes at hand: damage.
        {"the payload ends inside the last record", kPayloadDecode,
         [](Payload& p) { p.decoded.set_length(p.decoded.length() - 10); }},
        {"an empty name", kEmptyFileName, [](Payload& p) { p.decoded.data()[0] = 0; }},
        {"a negative length", kNegativeFileLength, [](Payload& p) { p.lengths[2] = -1; }},
    };
    for (const Case& c : cases) {
        Payload p = sample_payload();
        c.damage(p);
        // Packing again after the damage keeps the compressed stream itself well formed, so the
        // stream readers meet the same damaged records as the whole reader.
        p.pack();
        {
            // Read in halves, the codes and their order are the same.
            PayloadStream stream(p.packed.bytes(), p.packed.length(), true);
            StreamRecordReader records(stream, p.lengths, true);
            std::vector<FileRecordView> read;
            int beyond_window = 0;
            EXPECT_EQ(read_in_halves(stream, records, read, beyond_window), c.code) << c.what;
        }
        FileRecordReader whole(p.decoded.bytes(), p.decoded.length(), p.lengths, true);
        PayloadStream stream(p.packed.bytes(), p.packed.length(), true);
        StreamRecordReader pieces(stream, p.lengths, true);
        int whole_code = 0, pieces_code = 0;
        FileRecordView r;
        // Stops at the first code that is not zero. If all records read without error, the code
        // stays 0 and the comparison below fails.
        while (!whole.done() && !(whole_code = whole.next(r))) {}
        while (!pieces.done() && !(pieces_code = pieces.next(r))) {}
        EXPECT_EQ(whole_code, c.code) << c.what;
        EXPECT_EQ(pieces_code, c.code) << c.what;
    }
}

TEST(StreamRecordReader, ACutPackedPayloadIsCode60) {
    Payload p = sample_payload();
    // The packed bytes are cut directly and not packed again, since here the compressed stream
    // itself has to be incomplete.
    p.packed.set_length(p.packed.length() - 1);
    PayloadStream stream(p.packed.bytes(), p.packed.length(), true);
    StreamRecordReader records(stream, p.lengths, true);
    int code = 0;
    FileRecordView r;
    while (!records.done() && !(code = records.next(r))) {}
    // The cut shows in the last record or, at the latest, when the rest of
    // the stream is read.
    EXPECT_TRUE(code == kPayloadDecode || (code == 0 && !stream.drain()));
}


TEST(StreamRecordReader, ReadInHalvesGivesWhatTheWholeReaderGives) {
    // The second record's data fits the bytes at hand but its text does not.
    Payload p;
    p.add("first.txt", kTypeNormal, 0, "first");
    const std::string long_text(300, 't');
    // The data leaves 150 bytes of kMaxWant, while the text alone needs 300, so data and text
    // together overrun it by at least 150.
    p.add("edge.bin", kTypeNormal, kFileDesktopShortcut,
          random_bytes(static_cast<int32_t>(PayloadStream::kMaxWant) - 150, 3), long_text.c_str());
    p.add("after.txt", kTypeShared, 0, "after");
    p.pack();
    for (bool packed : {true, false}) {
        const String& stored = packed ? p.packed : p.decoded;
        PayloadStream stream(stored.bytes(), stored.length(), packed);
        StreamRecordReader records(stream, p.lengths, true);
        std::vector<FileRecordView> read;
        int beyond_window = 0;
        ASSERT_EQ(read_in_halves(stream, records, read, beyond_window), 0) << packed;
        // A stored payload has all of itself at hand.
        EXPECT_EQ(beyond_window, packed ? 1 : 0) << packed;
        FileRecordReader whole(p.decoded.bytes(), p.decoded.length(), p.lengths, true);
        // A surplus record would fail the assertion on next, and a lacking one would leave the
        // whole reader not done after the loop.
        for (const FileRecordView& r : read) {
            FileRecordView expected;
            ASSERT_EQ(whole.next(expected), 0);
            expect_same_fields(r, expected);
        }
        EXPECT_TRUE(whole.done());
        // The position counts decoded bytes, so it ends at the same value for packed and stored
        // payloads.
        EXPECT_EQ(stream.position(), p.decoded.length()) << packed;
    }
}

}  // namespace
