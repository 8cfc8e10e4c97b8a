/*
 * Turns registry text in three dialects into keys with typed values, stored as the registry would
 * return them. parse_registry_text brings the file to single-byte text, has split_lines join the
 * continued hex lines, and picks the dialect from the first line. It then goes through the lines
 * with a current key: a bracketed line starts a new one, and other lines go to parse_value, which
 * uses read_quoted and parse_hex_bytes. Parsing stops at the first line that cannot be read.
 * narrow_utf16 is shared with the hive reader.
 */
#include "builder/kratc/registry_text.h"

#include "core/byte_cursor.h"
#include "core/registry_values.h"

namespace crw::kratc {
namespace {

constexpr const char kWineHeader[] = "WINE REGISTRY Version 2";
constexpr const char kRegedit4Header[] = "REGEDIT4";
constexpr const char kRegedit5Header[] = "Windows Registry Editor Version 5.00";

// The dialect matters in two places: Wine doubles the backslashes in key paths, and REGEDIT4
// writes the text types in hex as single bytes instead of UTF-16.
enum class Dialect { Wine, Regedit4, Regedit5 };

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The lines of the text, with hex continuations ("\" at the end) joined.
Array<String> split_lines(const String& text) {
    Array<String> lines;
    String current;
    bool continued = false;
    ByteCursor c(text.bytes(), text.length());
    String line;
    auto finish = [&](String& l) {
        while (!l.empty() && (l[l.length() - 1] == '\r')) l.set_length(l.length() - 1);
        if (continued) {
            l.trim(TrimSide::Left);
            current += l;
        } else {
            current = l;
        }
        // The test looks at the joined text, because a third or later piece has no "=hex" of its
        // own. Other lines that end in a backslash are not continued.
        continued = !current.empty() && current[current.length() - 1] == '\\' &&
                    current.find("=hex") >= 0;
        if (continued) {
            current.set_length(current.length() - 1);
            lines.add(String());  // keeps the line numbers
        } else {
            lines.add(current);
            current.clear();
        }
        l.clear();
    };
    while (!c.at_end()) {
        const char ch = static_cast<char>(c.read_u8());
        if (ch == '\n') finish(line);
        else line += ch;
    }
    // Covers a last line without a line break, and a continuation whose next line never came; the
    // text collected so far would otherwise be lost.
    if (!line.empty() || continued) finish(line);
    return lines;
}

// Reads a quoted text starting at `at` (the opening quote); `at` ends behind
// the closing quote. Wine's escapes are understood; regedit only writes \\ and \".
bool read_quoted(const String& line, int32_t& at, String& out) {
    // Fails when there is no opening quote, when the line ends before the closing one, or when \x
    // has no digit after it. `out` may then hold part of the text, so callers must go by the
    // result.
    out.clear();
    if (at >= line.length() || line[at] != '"') return false;
    for (++at; at < line.length(); ++at) {
        char c = line[at];
        if (c == '"') {
            ++at;
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++at >= line.length()) return false;
        c = line[at];
        switch (c) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'v': out += '\v'; break;
            case 'e': out += '\x1B'; break;
            case 'x': {
                uint32_t value = 0;
                int digits = 0;
                // Takes as many hex digits as follow, up to four, and leaves `at` on the last one
                // for the loop to step past. \x41 gives "A"; \x20ac is above 255 and gives "?".
                while (digits < 4 && at + 1 < line.length() && hex_digit(line[at + 1]) >= 0) {
                    value = value * 16 + static_cast<uint32_t>(hex_digit(line[++at]));
                    ++digits;
                }
                if (digits == 0) return false;
                out += static_cast<char>(value < 256 ? value : '?');
                break;
            }
            default:
                // Up to three octal digits: \101 is (1 * 8 + 0) * 8 + 1 = 65, "A". Three digits
                // can reach 511, so the value is cut to one byte.
                if (c >= '0' && c <= '7') {
                    uint32_t value = static_cast<uint32_t>(c - '0');
                    for (int n = 0; n < 2 && at + 1 < line.length() && line[at + 1] >= '0' && line[at + 1] <= '7'; ++n)
                        value = value * 8 + static_cast<uint32_t>(line[++at] - '0');
                    out += static_cast<char>(value & 0xFF);
                } else {
                    out += c;  // \\ and \" and anything else stand for the character
                }
        }
    }
    return false;
}

bool parse_hex_bytes(const String& text, String& out) {
    // Bytes are pairs of digits with commas, blanks or tabs between them: "0a, 1F" gives two
    // bytes, while "1,2" fails because the comma is taken as the second digit. An empty text is
    // valid and gives no bytes.
    out.clear();
    int32_t i = 0;
    while (i < text.length()) {
        while (i < text.length() && (text[i] == ' ' || text[i] == ',' || text[i] == '\t')) ++i;
        if (i >= text.length()) break;
        if (i + 1 >= text.length()) return false;
        const int hi = hex_digit(text[i]);
        const int lo = hex_digit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

bool is_text_type(uint32_t type) {
    return type == kRegTypeText || type == kRegTypeExpandText || type == kRegTypeMultiText;
}

bool parse_value(const String& line, Dialect dialect, RegistryValue& value) {
    int32_t at = 0;
    // The caller skips empty lines, so there is a first character. "@" stands for the default
    // value, whose name is empty.
    if (line[0] == '@') {
        value.name.clear();
        at = 1;
    } else if (!read_quoted(line, at, value.name)) {
        return false;
    }
    while (at < line.length() && line[at] == ' ') ++at;
    if (at >= line.length() || line[at] != '=') return false;
    ++at;
    while (at < line.length() && line[at] == ' ') ++at;
    const String rest = line.substr(at);
    if (rest.starts_with("\"")) {
        int32_t q = 0;
        String text;
        if (!read_quoted(rest, q, text)) return false;
        value.type = kRegTypeText;
        value.data = text;
        value.data += '\0';
        return true;
    }
    if (rest.starts_with("str(")) {  // Wine: str(2):"..." and str(7):"..."
        // For str(2):"x", `close` is 5, the type is the text from 4 up to it, and the opening
        // quote is at close + 2 = 7.
        const int32_t close = rest.find("):");
        if (close < 0) return false;
        value.type = static_cast<uint32_t>(rest.substr(4, close - 4).to_int());
        int32_t q = close + 2;
        String text;
        if (!read_quoted(rest, q, text)) return false;
        value.data = text;
        value.data += '\0';
        return true;
    }
    if (rest.starts_with("dword:")) {
        const String digits = rest.substr(6);
        // Exactly eight digits are accepted. The number is stored low byte first, as the registry
        // keeps it: 00000102 becomes the bytes 02 01 00 00.
        if (digits.length() != 8) return false;
        uint32_t number = 0;
        for (int32_t i = 0; i < 8; ++i) {
            const int d = hex_digit(digits[i]);
            if (d < 0) return false;
            number = number * 16 + static_cast<uint32_t>(d);
        }
        value.type = kRegTypeNumber;
        value.data.clear();
        for (int i = 0; i < 4; ++i) value.data += static_cast<char>((number >> (8 * i)) & 0xFF);
        return true;
    }
    if (rest.starts_with("hex")) {
        int32_t colon = rest.find(":");
        if (colon < 0) return false;
        // Plain "hex:" is binary. In "hex(b):" the type itself is in hex, here 11, and the closing
        // bracket must come before the colon.
        value.type = kRegTypeBinary;
        if (rest.starts_with("hex(")) {
            const int32_t close = rest.find(")");
            if (close < 0 || close > colon) return false;
            uint32_t type = 0;
            for (int32_t i = 4; i < close; ++i) {
                const int d = hex_digit(rest[i]);
                if (d < 0) return false;
                type = type * 16 + static_cast<uint32_t>(d);
            }
            value.type = type;
        }
        if (!parse_hex_bytes(rest.substr(colon + 1), value.data)) return false;
        // Text types in hex are UTF-16 except in REGEDIT4 files.
        if (is_text_type(value.type) && dialect != Dialect::Regedit4) {
            String narrow = narrow_utf16(value.data.bytes(), value.data.length());
            value.data = narrow;
            value.data += '\0';
        }
        return true;
    }
    return false;
}

}  // namespace

String narrow_utf16(const uint8_t* bytes, int64_t size) {
    String out;
    ByteCursor c(bytes, size);
    // An odd last byte is ignored, and a text without a final zero ends with the data. The result
    // carries no zero of its own; callers that store it as a value add one.
    while (c.remaining() >= 2) {
        const uint16_t unit = c.read_u16();
        if (unit == 0) break;
        out += static_cast<char>(unit < 256 ? unit : '?');
    }
    return out;
}

RegistryTextResult parse_registry_text(const uint8_t* bytes, int64_t size, RegistryContents& contents) {
    // Starts from an empty list. When a line is Damaged, the keys and values read before it remain
    // in `contents`.
    contents.keys.clear();
    String text;
    // The bytes FF FE mark UTF-16. narrow_utf16 would not do here because it stops at the first
    // zero unit.
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        // UTF-16 file: read every unit (line breaks included) as ANSI.
        ByteCursor c(bytes + 2, size - 2);
        while (c.remaining() >= 2) {
            const uint16_t unit = c.read_u16();
            text += static_cast<char>(unit < 256 ? unit : '?');
        }
    } else {
        // The size is checked before it is narrowed to 32 bits. A UTF-8 mark is removed, or the
        // first line would not equal a header.
        if (size > String::kMaxLength) return {RegistryTextStatus::NotRegistryText, 0};
        text.assign(reinterpret_cast<const char*>(bytes), static_cast<int32_t>(size));
        if (text.starts_with("\xEF\xBB\xBF")) text = text.substr(3);
    }
    const Array<String> lines = split_lines(text);
    if (lines.empty()) return {RegistryTextStatus::NotRegistryText, 0};
    String header = lines[0];
    header.trim();
    Dialect dialect;
    if (header == kWineHeader) dialect = Dialect::Wine;
    else if (header == kRegedit4Header) dialect = Dialect::Regedit4;
    else if (header == kRegedit5Header) dialect = Dialect::Regedit5;
    else return {RegistryTextStatus::NotRegistryText, 0};

    // Points into contents.keys, whose elements may move when a key is added; it is therefore
    // fetched again after each add.
    RegistryKey* key = nullptr;
    for (int32_t n = 1; n < lines.size(); ++n) {
        String line = lines[n];
        line.trim();
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            // Searched from the end because a key name may itself contain "]", and Wine writes a
            // time behind the bracket: "[A\\B] 1700000000" gives the path between the brackets.
            const int32_t close = [&] {
                for (int32_t i = line.length() - 1; i > 0; --i)
                    if (line[i] == ']') return i;
                return -1;
            }();
            if (close < 0) return {RegistryTextStatus::Damaged, n + 1};
            String path = line.substr(1, close - 1);
            if (path.starts_with("-")) {  // a deletion in a .reg file
                key = nullptr;
                continue;
            }
            if (dialect == Dialect::Wine) path.replace("\\\\", "\\");
            contents.keys.add(RegistryKey{path, {}});
            key = &contents.keys[contents.keys.size() - 1];
            continue;
        }
        if (!key) return {RegistryTextStatus::Damaged, n + 1};
        RegistryValue value;
        // The marker must end the line, so a text such as "a=-" with its closing quote is still
        // read as a value.
        if (line.find("=-") >= 0 && line.substr(line.length() - 2) == "=-") continue;  // a deleted value
        if (!parse_value(line, dialect, value)) return {RegistryTextStatus::Damaged, n + 1};
        key->values.add(value);
    }
    return {};
}

}  // namespace crw::kratc
