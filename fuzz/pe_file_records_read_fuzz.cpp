// File records of a decoded payload. The first byte gives the number of
// records (1..16) and the next four bytes per record their data lengths; the
// rest is the payload. The reader must stop with a code, never read outside.
#include <cstdint>

#include "archive/file_records.h"
#include "core/byte_cursor.h"
#include "core/fatal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace crw;
    using namespace crw::archive;
    set_fatal_mode(FatalMode::Throw);
    ByteCursor in(data, static_cast<int64_t>(size));
    const int count = 1 + in.read_u8() % 16;
    Array<int32_t> lengths;
    for (int i = 0; i < count; ++i) lengths.add(in.read_i32());
    if (!in.ok()) return 0;
    for (bool verify : {false, true}) {
        FileRecordReader reader(in.current(), in.remaining(), lengths, verify);
        FileRecordView record;
        while (!reader.done()) {
            if (reader.next(record) != 0) break;
            // Touch the data view: it must lie inside the payload.
            volatile uint8_t sum = 0;
            for (int32_t i = 0; i < record.length; ++i) sum = static_cast<uint8_t>(sum + record.data[i]);
        }
    }
    return 0;
}
