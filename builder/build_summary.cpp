/*
 * Turns the sizes, times and counts of one build into the text shown to the user. The totals are
 * derived first, then the lines are appended in display order, with the compression figures only
 * for a packed build. Nothing is kept between calls.
 */
#include "builder/build_summary.h"

#include "archive/archive_format.h"
#include "core/format_size.h"
#include "core/number_format.h"

namespace crw::builder {

String byte_count_text(int64_t bytes) {
    return format_grouped(bytes) + " bytes (" + format_size(bytes) + ")";
}

namespace {

// Multiplies before dividing so that short times keep their precision: 500 bytes in 250 ms give
// 500000 / 250 = 2000 bytes per second.
int64_t rate(int64_t bytes, int64_t ms) { return bytes * 1000 / (ms > 0 ? ms : 1); }

}  // namespace

String build_summary_text(const SummaryFacts& f) {
    // The settings block counts as data in data_size but as part of self_extractor, so overhead +
    // data_size and self_extractor + payload_length both equal final_size.
    const int64_t overhead = f.stub_length + archive::kHeaderSize;
    const int64_t data_size = f.payload_length + f.settings_length;
    const int64_t self_extractor = f.stub_length + archive::kHeaderSize + f.settings_length;
    const int64_t final_size = self_extractor + f.payload_length;
    String text = f.success ? "Your self-extracting archive has been created successfully.\n\n"
                            : "Your self-extracting archive was not created successfully.\n\n";
    text += "Self-Extractor overhead:\t" + byte_count_text(overhead);
    text += f.packed ? "\nCompressed data" : "\nData";
    text += " size:\t" + byte_count_text(data_size);
    text += "\nFinal size:\t" + byte_count_text(final_size);
    text += "\nTotal build time:\t" + format_elapsed(f.build_ms) + " (" + format_size(rate(f.uncompressed, f.build_ms)) +
            "/s)";
    text += "\nNumber of files in archive:\t" + String::from_int(f.file_count) + " (" +
            format_size(f.file_count > 0 ? f.uncompressed / f.file_count : 0) + " average)";
    text += "\nMinimum media size:\t" + byte_count_text(self_extractor);
    if (f.media_size != archive::kNoSpanningMediaSize)
        text += String::format("\nNumber of disks required:\t%d", f.files_written);
    if (f.packed) {
        text += "\n";
        text += "\nCompression time:\t" + format_elapsed(f.packing_ms) +
                String::format(" (%s/s)", format_size(rate(f.uncompressed, f.packing_ms)).c_str());
        text += "\nUncompressed data size:\t" + byte_count_text(f.uncompressed);
        text += "\nMemory saved w/compression:\t" + byte_count_text(f.uncompressed - data_size);
        // With 4,000,000 bytes packed to 1,000,000 this gives 4.0:1 and 75.0%. Data that grew
        // gives a ratio below 1 and a negative percentage.
        const double ratio = data_size > 0 ? static_cast<double>(f.uncompressed) / static_cast<double>(data_size) : 0.0;
        const double saved = f.uncompressed > 0
                                 ? static_cast<double>(f.uncompressed - data_size) * 100.0 / static_cast<double>(f.uncompressed)
                                 : 0.0;
        text += String::format("\nCompression ratio:\t%.1f:1 (%.1f%%)", ratio, saved);
    }
    return text;
}

}  // namespace crw::builder
