// Uninstall.DAT from any paths and texts, read back by the uninstaller's own
// reader: it must list exactly the entries that were accepted, and give each
// of the twelve numbers its text (as stored: lines that began with '~' keep
// the blank put in front of them; trailing blanks are not kept).
#include <cstdint>
#include <cstdlib>

#include "core/fatal.h"
#include "stub/uninstall_data_format.h"
#include "stub/uninstall_data_reader.h"
#include "stub/uninstall_data_text.h"

using crw::String;

namespace {

// Splits the input at zero bytes into pieces.
String piece(const String& input, int32_t& at) {
    int32_t end = at;
    while (end < input.length() && input[end] != 0) ++end;
    String result = input.substr(at, end - at);
    at = end + 1;
    return result;
}

int count_lines_starting_with_tilde(const String& text) {
    int count = 0;
    for (int32_t i = 0; i < text.length(); ++i)
        if (text[i] == '~' && (i == 0 || text[i - 1] == '\n')) ++count;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    crw::set_fatal_mode(crw::FatalMode::Throw);
    if (size > 1 << 14) return 0;
    const String input(reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
    int32_t at = 0;
    String texts[crw::stub::kUninstallerStringCount];
    for (String& text : texts) text = at < input.length() ? piece(input, at) : String();
    String list;
    crw::Array<String> accepted;
    while (at < input.length()) {
        const String path = piece(input, at);
        if (!crw::stub::uninstall_entry_is_storable(path)) continue;
        list += path;
        list += "\r\n";
        accepted.add(path);
    }
    const int entries = accepted.size();
    const String file = crw::stub::uninstall_data_text(list, texts);
    const int32_t marker = file.find(crw::stub::kStringsMarker, 0, false);
    if (marker != list.length() + 4) std::abort();  // the list, "\r\n\r\n", then the marker
    int lines = 0;
    for (int32_t i = 0; i < list.length(); ++i)
        if (list[i] == '\n') ++lines;
    if (lines != entries || count_lines_starting_with_tilde(list) != 0) std::abort();
    if (count_lines_starting_with_tilde(file.substr(marker)) != crw::stub::kUninstallerStringCount) std::abort();

    const crw::stub::UninstallData read = crw::stub::parse_uninstall_data(file.bytes(), file.length());
    if (read.entries.size() != entries) std::abort();
    for (int i = 0; i < entries; ++i)
        if (read.entries[i].directory || read.entries[i].path != accepted[i]) std::abort();
    for (int i = 0; i < crw::stub::kUninstallerStringCount; ++i) {
        String expected = crw::stub::stored_uninstaller_string(texts[i]);
        expected.trim(crw::TrimSide::Right);
        if (read.texts[crw::stub::kUninstallerStringNumbers[i]] != expected) std::abort();
    }
    return 0;
}
