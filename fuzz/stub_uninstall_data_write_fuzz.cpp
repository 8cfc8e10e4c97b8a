// Uninstall.DAT from any paths and texts: read back by the uninstaller's
// rules (the list up to "[Strings]", then one string per '~' line), it must
// list exactly the entries that were accepted and exactly the twelve strings.
#include <cstdint>
#include <cstdlib>

#include "core/fatal.h"
#include "stub/uninstall_data_format.h"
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
    int entries = 0;
    while (at < input.length()) {
        const String path = piece(input, at);
        if (!crw::stub::uninstall_entry_is_storable(path)) continue;
        list += path;
        list += "\r\n";
        ++entries;
    }
    const String file = crw::stub::uninstall_data_text(list, texts);
    const int32_t marker = file.find(crw::stub::kStringsMarker, 0, false);
    if (marker != list.length() + 4) std::abort();  // the list, "\r\n\r\n", then the marker
    int lines = 0;
    for (int32_t i = 0; i < list.length(); ++i)
        if (list[i] == '\n') ++lines;
    if (lines != entries || count_lines_starting_with_tilde(list) != 0) std::abort();
    if (count_lines_starting_with_tilde(file.substr(marker)) != crw::stub::kUninstallerStringCount) std::abort();
    return 0;
}
