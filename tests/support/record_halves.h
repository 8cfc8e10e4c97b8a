// The payload's records read in halves as the installer reads them from the
// one decode of its payload: the fields before the data, then the fields
// after it from the bytes at hand when the whole record is there, else after
// stepping over the data. Shared by the unit tests and the fuzz target.
#pragma once
#include <vector>

#include "archive/file_records.h"
#include "archive/payload_stream.h"

namespace crw::testing {

// Returns the first corrupt code (0 when every record is whole); `read`
// receives the records, `beyond_window` counts the records whose fields ran
// past the bytes at hand.
inline int read_records_in_halves(archive::PayloadStream& stream, archive::StreamRecordReader& records,
                                  std::vector<archive::FileRecordView>* read = nullptr,
                                  int* beyond_window = nullptr) {
    using archive::PayloadStream;
    using archive::StreamRecordReader;
    while (!records.done()) {
        archive::FileRecordView r;
        if (const int code = records.read_head(r)) return code;
        if (!stream.fill(PayloadStream::kMaxWant)) return archive::kPayloadDecode;
        int code = StreamRecordReader::kBeyondWindow;
        if (r.length <= stream.available()) {
            archive::ChecksumAccumulator sum;
            sum.add(stream.data(), r.length);
            code = records.read_tail(r, r.length, sum.value());
            if (code == StreamRecordReader::kBeyondWindow && beyond_window) ++*beyond_window;
        }
        if (code == StreamRecordReader::kBeyondWindow) {
            archive::ChecksumAccumulator sum;
            for (int64_t left = r.length; left > 0;) {
                if (!stream.fill(left < PayloadStream::kMaxWant ? left : PayloadStream::kMaxWant))
                    return archive::kPayloadDecode;
                const int64_t piece = left < stream.available() ? left : stream.available();
                if (piece == 0) return archive::kPayloadDecode;
                sum.add(stream.data(), piece);
                stream.consume(piece);
                left -= piece;
            }
            code = records.read_tail(r, 0, sum.value());
        }
        if (code) return code;
        if (read) read->push_back(r);
    }
    return 0;
}

}  // namespace crw::testing
