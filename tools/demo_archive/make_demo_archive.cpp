// make_demo_archive: writes a small demonstration archive from a stub, so the
// stub can be seen at work before the builder exists.
//
//   make_demo_archive STUB OUTPUT [--style 0-5]
//
// The product carries three files, packed at the given compression style
// (default 3: "Normal"; 0 stores them unpacked). The settings block is packed
// in every case.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "archive/archive_writer.h"
#include "codec/encoder.h"
#include "core/fatal.h"

using namespace crw;
using namespace crw::archive;

namespace {

// Reads in chunks of up to 64 KB and appends them, so bytes should be empty on entry and may hold
// part of the file after a failure.
bool read_whole_file(const char* path, String& bytes) {
    std::FILE* in = std::fopen(path, "rb");
    if (!in) return false;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        bytes.append(buffer, static_cast<int32_t>(got));
    // fread returns 0 both at the end of the file and on an error; ferror tells the two apart.
    const bool ok = !std::ferror(in);
    std::fclose(in);
    return ok;
}

bool write_whole_file(const char* path, const String& bytes) {
    std::FILE* out = std::fopen(path, "wb");
    if (!out) return false;
    const bool ok = std::fwrite(bytes.c_str(), 1, static_cast<size_t>(bytes.length()), out) ==
                    static_cast<size_t>(bytes.length());
    // fclose stands first in the condition so that the file is closed even after a short write.
    return std::fclose(out) == 0 && ok;
}

// Handed to prepare_settings_block as its packing function, apart from the payload's own
// compression in main.
bool pack(String& block) { return compress_string(block); }

// Fills in only the fixed part of the settings. The file lengths come from demo_payload, and the
// packed flag, payload length and checksum from main.
ArchiveSettings demo_product() {
    ArchiveSettings s;
    s.flags = kFlagUninstallable | kFlagUseChecksums | kFlagGradientFill | kFlagGenerateLog;
    s.stub_date = {2026, 12, 14, 12, 0, 0};
    s.company = "Keldane";
    s.product = "Cratewright Demo";
    s.install_dir = "Keldane\\Cratewright Demo";
    s.version = "1.0";
    s.readme = "This is a demonstration archive made by Cratewright.";
    s.uninstall_subdir = "Uninstall";
    s.display_name = "Cratewright Demo 1.0";
    s.span_prefix = kDefaultSpanPrefix;
    s.title_colour = 0x00FFFFFF;
    s.top_colour = 0x00A04010;
    s.bottom_colour = 0x00200800;
    s.languages.add("English");
    s.string_count = 22;
    // The entries must exist before they can be assigned by index, so 22 blank texts are added
    // first and then the first (0) and the last (21) are replaced.
    for (int i = 0; i < s.string_count; ++i) s.texts.add("");
    s.texts[0] = "Cratewright Demo 1.0";
    s.texts[21] = "Error";
    return s;
}

// Appends one record per file to the payload and, in the same order, one entry to
// settings.data_lengths. The inspector's record reader is given these lengths from the settings,
// so the two orders must stay in step.
String demo_payload(ArchiveSettings& settings) {
    struct DemoFile {
        const char* name;
        String data;
    } files[] = {
        {"Readme.txt", "Cratewright demonstration product.\r\nNothing here needs installing.\r\n"},
        {"Data\\table.csv", ""},
        {"Data\\notes.txt", "Packed with the archive's own dictionary coder.\r\n"},
    };
    // Each row holds i, its square and its remainder by 7, so row 10 reads 10;100;3. The largest
    // square, 1999 * 1999 = 3996001, fits an int.
    for (int i = 0; i < 2000; ++i) files[1].data.append(String::format("%d;%d;%d\r\n", i, i * i, i % 7));
    String payload;
    for (const DemoFile& f : files) {
        FileRecord record;
        record.name = f.name;
        record.data = f.data;
        record.date = {2026, 12, 1, 8, 0, 0};
        write_file_record(payload, record);
        settings.data_lengths.add(record.data.length());
    }
    return payload;
}

}  // namespace

int main(int argc, char** argv) {
    set_fatal_mode(FatalMode::Show);
    int style = 3;
    if (argc == 5 && std::strcmp(argv[3], "--style") == 0) {
        style = std::atoi(argv[4]);
    } else if (argc != 3) {
        std::fprintf(stderr, "usage: make_demo_archive STUB OUTPUT [--style 0-5]\n");
        return 2;
    }
    String stub;
    if (!read_whole_file(argv[1], stub)) {
        std::fprintf(stderr, "make_demo_archive: cannot read the stub \"%s\"\n", argv[1]);
        return 1;
    }
    ArchiveSettings settings = demo_product();
    String payload = demo_payload(settings);
    const double level = compression_level_for_style(style);
    if (level >= 0) {
        set_compression_level(level);
        // The flag is set only when compression succeeded, so it describes the bytes that are
        // really stored; otherwise the payload goes in unpacked and unflagged.
        if (compress_string(payload)) settings.flags |= kFlagPacked;
    }
    // Both values describe the stored bytes, so they are taken after packing. They must also be
    // set before the settings block is written, as that block carries them.
    settings.payload_length = payload.length();
    settings.payload_checksum = payload.checksum();

    PreparedSettings prepared = prepare_settings_block(write_settings_block(settings), pack);
    ArchiveParts parts;
    // The media size passed here asks for no spanning, and only parts.first_file is written below.
    // A failure is reported against the stub.
    if (assemble_archive(stub, prepared, payload, kNoSpanningMediaSize, parts) != AppendStatus::Ok) {
        std::fprintf(stderr, "make_demo_archive: the file \"%s\" is corrupt.\n", argv[1]);
        return 1;
    }
    if (!write_whole_file(argv[2], parts.first_file)) {
        std::fprintf(stderr, "make_demo_archive: cannot write \"%s\"\n", argv[2]);
        return 1;
    }
    std::printf("%s: %d bytes (stub %d, settings %d, payload %d)\n", argv[2],
                parts.first_file.length(), stub.length(), prepared.stored.length(),
                payload.length());
    return 0;
}
