/*
 * Builds archives in memory for tests and gives them files and folders to work with. A build
 * copies the recipe's settings, makes the payload, which writes the data lengths, payload length
 * and checksum into that copy, then serialises the settings and joins everything behind the stub.
 * The recipe's damage hooks run between these stages, so their order decides which recorded values
 * still match the bytes.
 */
#include "tests/support/test_archives.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/byte_cursor.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace crw::testing {

archive::FileRecord record(const char* name, uint32_t type, uint32_t flags, const String& data, const char* text,
                           const char* icon) {
    archive::FileRecord r;
    r.name = name;
    r.type = type;
    r.flags = flags;
    r.data = data;
    r.date = {2026, 11, 30, 12, 0, 0};
    r.text = text;
    r.icon = icon;
    return r;
}

std::string program_directory() {
#ifdef _WIN32
    char buffer[MAX_PATH + 1] = {0};
    // The call may write at most MAX_PATH bytes, so the last zero in the buffer stays and ends the
    // string even when the path is cut.
    GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    std::filesystem::path path = buffer;
#else
    std::error_code error;
    // Passing an error code makes a failure give an empty path instead of throwing; the function
    // then returns a separator alone.
    auto path = std::filesystem::canonical("/proc/self/exe", error);
#endif
    return path.parent_path().string() + static_cast<char>(std::filesystem::path::preferred_separator);
}

// A file that cannot be opened gives the same empty String as an empty file.
String read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return String(bytes.data(), static_cast<int32_t>(bytes.size()));
}

bool write_file(const std::string& path, const String& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.c_str(), bytes.length());
    return static_cast<bool>(out);
}

// The folder is emptied on each call, so two tests using the same name would delete each other's
// files.
std::string make_temp_directory(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("crw-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string() + static_cast<char>(std::filesystem::path::preferred_separator);
}

archive::ArchiveSettings demo_settings() {
    using namespace archive;
    ArchiveSettings s;
    s.flags = kFlagUseChecksums | kFlagGradientFill | kFlagUninstallable;
    s.stub_date = {2026, 12, 1, 9, 30, 0};
    s.company = "Keldane";
    s.product = "Demo Product";
    s.install_dir = "Keldane\\Demo";
    s.version = "1.0";
    s.uninstall_subdir = "Uninstall";
    s.display_name = "Demo Product 1.0";
    s.span_prefix = "Disk";
    s.title_colour = 0x00FFFFFF;
    s.top_colour = 0x00803000;
    s.bottom_colour = 0x00000000;
    s.batches[0] = "echo before";
    s.expiration_day = 0;
    s.languages.add("English");
    s.string_count = 3;
    s.texts.add("<product> <version>");
    s.texts.add("");
    s.texts.add("Installing <product>");
    return s;
}

String demo_payload(archive::ArchiveSettings& settings) {
    using namespace archive;
    String payload;
    // Records carry no data length of their own, so this list must follow their order. The demo
    // gives 30 and 23; entries left from an earlier call would shift them.
    settings.data_lengths.clear();
    const char* names[] = {"readme.txt", "bin\\tool.exe"};
    const char* contents[] = {"Hello from the demo product.\r\n", "MZ not really a program"};
    for (int i = 0; i < 2; ++i) {
        FileRecord r;
        r.name = names[i];
        r.data = contents[i];
        r.date = {2026, 11, 30, 12, 0, 0};
        write_file_record(payload, r);
        settings.data_lengths.add(r.data.length());
    }
    settings.payload_length = payload.length();
    settings.payload_checksum = payload.checksum();
    return payload;
}

String payload_of(const std::vector<archive::FileRecord>& files, archive::ArchiveSettings& settings) {
    String payload;
    settings.data_lengths.clear();
    for (const archive::FileRecord& r : files) {
        archive::write_file_record(payload, r);
        settings.data_lengths.add(r.data.length());
    }
    settings.payload_length = payload.length();
    settings.payload_checksum = payload.checksum();
    return payload;
}

String build_archive(const String& stub, const ArchiveRecipe& recipe) {
    return build_archive_parts(stub, recipe, archive::kNoSpanningMediaSize).first_file;
}

archive::ArchiveParts build_archive_parts(const String& stub, const ArchiveRecipe& recipe,
                                          int64_t media_size) {
    using namespace archive;
    ArchiveSettings settings = recipe.settings;
    // An empty file list means the demo records, so a payload without records needs
    // damage_payload.
    String payload = recipe.files.empty() ? demo_payload(settings) : payload_of(recipe.files, settings);
    if (recipe.damage_payload) recipe.damage_payload(payload);
    if (recipe.damage_settings) recipe.damage_settings(settings);
    // Has to come after the payload is made, because the block holds the payload's lengths and
    // checksum.
    String raw = write_settings_block(settings);
    if (recipe.damage_raw) recipe.damage_raw(raw);
    PreparedSettings prepared = prepare_settings_block(raw, recipe.packer);
    if (recipe.damage_stored) recipe.damage_stored(prepared.stored);
    ArchiveParts parts;
    // A failed assembly gives empty parts; it skips damage_file and does not itself fail the test.
    if (assemble_archive(stub, prepared, payload, media_size, parts) != AppendStatus::Ok)
        return ArchiveParts();
    if (recipe.damage_file) recipe.damage_file(parts.first_file, stub.length());
    return parts;
}

}  // namespace crw::testing
