// File records of a decoded payload, as the file loop reads them. The first
// byte gives the number of records (1..16) and the next four bytes per
// record their data lengths; the rest is the payload. The reader must stop
// with one of the record codes, never read outside; every record it accepts
// is written back by the builder's writer to exactly the bytes it consumed.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "archive/archive_writer.h"
#include "archive/file_records.h"
#include "core/byte_cursor.h"
#include "core/fatal.h"
#include "fuzz/archive_codes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace crw;
    using namespace crw::archive;
    set_fatal_mode(FatalMode::Throw);
    ByteCursor in(data, static_cast<int64_t>(size));
    const int count = 1 + in.read_u8() % 16;
    Array<int32_t> lengths;
    for (int i = 0; i < count; ++i) lengths.add(in.read_i32());
    if (!in.ok()) return 0;
    const uint8_t* payload = in.current();
    for (bool verify : {false, true}) {
        FileRecordReader reader(payload, in.remaining(), lengths, verify);
        FileRecordView record;
        while (!reader.done()) {
            const int64_t start = reader.position();
            const int code = reader.next(record);
            if (code != 0) {
                if (!is_record_code(code)) std::abort();
                break;
            }
            FileRecord again;
            again.name = record.name;
            again.type = record.type;
            again.flags = record.flags;
            again.data = String(reinterpret_cast<const char*>(record.data), record.length);
            again.date = record.date;
            again.text = record.text;
            again.icon = record.icon;
            String written;
            write_file_record(written, again);
            const int64_t consumed = reader.position() - start;
            // The checksum is written from the data; compare it only when verified.
            if (written.length() != consumed) std::abort();
            if (verify && std::memcmp(written.bytes(), payload + start, written.length()) != 0)
                std::abort();
        }
    }
    return 0;
}
