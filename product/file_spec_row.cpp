/*
 * Converts a table row to and from its stored text and works out which of its cells can be used.
 * The text holds the quoted filename, the type, '~', the flags, the quoted description and, if
 * set, the quoted icon. parse_row_text() takes these through a RowTextReader, where each call
 * moves the position on, so its calls must keep the order in which format_row_text() writes.
 * refresh_cells() is separate from the text form and works on the row alone.
 */
#include "product/file_spec_row.h"

#include "core/byte_cursor.h"

namespace crw {
namespace {

constexpr char kQuote = '"';
constexpr char kTypeFlagsSeparator = '~';

// Indexed by the type number, so the order must follow the kFileType constants.
constexpr const char* kFileTypeNames[kFileTypeCount] = {
    "Normal", "Shared", "EULA", "Readme", "Font", "Startup", "System",
};

void append_quoted(String& out, const String& field) {
    out += kQuote;
    for (int32_t i = 0; i < field.length(); ++i) {
        // An inner quote is doubled so that the reader can tell it from the closing one.
        if (field[i] == kQuote) out += kQuote;
        out += field[i];
    }
    out += kQuote;
}

// Walks a stored row text (registry data, so read through a cursor). Each
// step consumes what it parses.
class RowTextReader {
public:
    explicit RowTextReader(const String& text) : cursor_(text.bytes(), text.length()) {}

    // A token starts only at a quote at the current position and ends at the
    // next quote that is not doubled; without a leading quote it is empty.
    String take_quoted() {
        // For "a""b"7 the token is a"b and the position is left on the 7. If the closing quote is
        // missing, the rest of the text becomes the token.
        String token;
        if (peek() != kQuote) return token;
        cursor_.read_u8();
        while (!cursor_.at_end()) {
            char c = static_cast<char>(cursor_.read_u8());
            if (c != kQuote) {
                token += c;
            } else if (peek() == kQuote) {
                token += kQuote;
                cursor_.read_u8();
            } else {
                break;
            }
        }
        return token;
    }

    // Skips to the first digit, sign or period, then an optional sign and
    // decimal digits. Large numbers wrap rather than overflow.
    int32_t take_integer() {
        while (!cursor_.at_end() && !starts_number(peek())) cursor_.read_u8();
        // A period stops the skipping but is not consumed: ".5" gives 0 and stays on the period,
        // so a '~' expected next is not found.
        bool negative = false;
        if (peek() == '-' || peek() == '+') negative = static_cast<char>(cursor_.read_u8()) == '-';
        // Unsigned arithmetic makes the wrap well defined: 4294967297 gives 1.
        uint32_t value = 0;
        while (peek() >= '0' && peek() <= '9') value = value * 10 + static_cast<uint32_t>(cursor_.read_u8() - '0');
        return static_cast<int32_t>(negative ? 0u - value : value);
    }

    // The next character, or 0 at the end.
    char take_char() { return static_cast<char>(cursor_.read_u8()); }

    void skip_blanks() {
        while (!cursor_.at_end() && is_blank_char(peek())) cursor_.read_u8();
    }

private:
    static bool starts_number(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.'; }
    // The 0 given at the end matches no quote, sign or digit, so the digit loop needs no end test
    // of its own.
    char peek() const { return cursor_.at_end() ? '\0' : static_cast<char>(*cursor_.current()); }

    ByteCursor cursor_;
};

}  // namespace

const char* file_type_name(int32_t type) { return is_file_type(type) ? kFileTypeNames[type] : ""; }

bool is_file_type(int32_t type) { return type >= 0 && type < kFileTypeCount; }

const char* install_mode_name(int32_t mode) {
    switch (mode) {
        case kInstallAlways: return "Always";
        case kInstallExclude: return "Exclude";
        case kInstallOverwriteOnly: return "Overwrite only";
        case kInstallNeverOverwrite: return "Never overwrite";
        default: return "";
    }
}

// Packs the checkboxes and the install mode into one number, with the same constants that
// parse_row_text() uses to take it apart.
int32_t FileSpecRow::flags() const {
    return (desktop ? kRowFlagDesktop : 0) | (start_menu ? kRowFlagStartMenu : 0) |
           (install_mode & kRowInstallModeMask) | (leave ? kRowFlagLeave : 0);
}

String format_row_text(const FileSpecRow& row) {
    String text;
    append_quoted(text, row.filename);
    text += String::from_int(is_file_type(row.type) ? row.type : kFileTypeNormal);
    text += kTypeFlagsSeparator;
    text += String::from_int(row.flags());
    append_quoted(text, row.description);
    // An empty icon is left out altogether; the reader then finds no quote and returns an empty
    // one.
    if (!row.icon.empty()) {
        text += ' ';
        append_quoted(text, row.icon);
    }
    return text;
}

// Reads "a.txt"2~0"Guide" "a.ico" as filename, type 2, flags 0, description and icon. A missing
// '~' is the one cause of failure, and by then the row already holds the filename and type. Other
// absent parts turn into 0 or empty text.
bool parse_row_text(const String& text, FileSpecRow& row) {
    row = FileSpecRow();
    RowTextReader reader(text);
    row.filename = reader.take_quoted();
    int32_t type = reader.take_integer();
    row.type = is_file_type(type) ? type : kFileTypeNormal;
    if (reader.take_char() != kTypeFlagsSeparator) return false;
    int32_t flags = reader.take_integer();
    row.desktop = (flags & kRowFlagDesktop) != 0;
    row.start_menu = (flags & kRowFlagStartMenu) != 0;
    row.leave = (flags & kRowFlagLeave) != 0;
    row.install_mode = flags & kRowInstallModeMask;
    row.description = reader.take_quoted();
    // take_quoted() needs the quote at the current position, so the blank written before the icon
    // has to go first.
    reader.skip_blanks();
    row.icon = reader.take_quoted();
    return true;
}

// Also changes the row: unset type and mode cells get their defaults before availability is
// judged.
CellAvailability refresh_cells(FileSpecRow& row) {
    if (row.type == kCellUnset) row.type = kFileTypeNormal;
    if (row.install_mode == kCellUnset) row.install_mode = kInstallAlways;

    const bool not_excluded = row.install_mode != kInstallExclude;
    // Wildcards may stand for several files, so they rule a shortcut out, as do types other than
    // Normal and Startup.
    const bool shortcut_capable = not_excluded && row.filename.find("*") < 0 && row.filename.find("?") < 0 &&
                                  (row.type == kFileTypeNormal || row.type == kFileTypeStartup);
    const bool has_shortcut = shortcut_capable && (row.desktop || row.start_menu);

    CellAvailability cells;
    cells.filename = not_excluded;
    cells.type = not_excluded;
    // Stays available on an excluded row, since otherwise the exclusion could not be undone in the
    // row.
    cells.install_mode = true;
    cells.desktop = shortcut_capable;
    cells.start_menu = shortcut_capable;
    cells.leave = not_excluded && row.type != kFileTypeReadme && row.type != kFileTypeEula;
    // A font takes a description without a shortcut: "*.ttf" of type Font has this cell but no
    // icon cell.
    cells.description = not_excluded && (row.type == kFileTypeFont || has_shortcut);
    cells.icon = has_shortcut;
    return cells;
}

}  // namespace crw
