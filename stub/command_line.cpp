#include "stub/command_line.h"

namespace crw::stub {
namespace {

// Takes the next atom from `tail` at `pos`. An atom that runs to the end of
// the text ends the split; otherwise the one separator after it is consumed.
String next_atom(const String& tail, int32_t& pos) {
    const int32_t n = tail.length();
    while (pos < n && is_blank_char(tail[pos])) ++pos;
    String atom;
    while (pos < n && !is_blank_char(tail[pos])) {
        if (tail[pos] != '"') {
            atom.append_char(tail[pos++]);
            continue;
        }
        // Quoted run: kept in the atom with one quote before and after it; a
        // run that is never closed keeps only its opening quote.
        atom.append_char('"');
        ++pos;
        bool closed = false;
        while (pos < n) {
            if (tail[pos] == '"') {
                if (pos + 1 < n && tail[pos + 1] == '"') {
                    atom.append_char('"');
                    pos += 2;
                    continue;
                }
                ++pos;
                closed = true;
                break;
            }
            atom.append_char(tail[pos++]);
        }
        if (closed) atom.append_char('"');
    }
    if (pos < n) ++pos;  // the blank that ended the atom
    return atom;
}

// A value in quotes at both ends loses them; a lone quote stays.
String unquote(String value) {
    if (value.length() >= 2 && value[0] == '"' && value[value.length() - 1] == '"')
        return value.substr(1, value.length() - 2);
    return value;
}

bool starts_with_nocase(const String& text, const char* prefix) {
    return text.equals(prefix, false, String(prefix).length());
}

}  // namespace

CommandLine parse_command_line(const String& tail) {
    CommandLine result;
    int32_t pos = 0;
    // Trailing blanks leave no atom: the split stops when only blanks remain.
    for (int atoms = 0; atoms < kMaxAtoms; ++atoms) {
        int32_t probe = pos;
        while (probe < tail.length() && is_blank_char(tail[probe])) ++probe;
        if (probe >= tail.length()) break;
        String atom = next_atom(tail, pos);
        if (atom.empty() || (atom[0] != '/' && atom[0] != '-')) {
            result.error = CommandLineError::UnexpectedParameter;
            result.bad_atom = atom;
            return result;
        }
        String rest = atom.substr(1);
        if (rest.empty()) continue;
        if (rest.equals("A", false)) {
            result.automatic = true;
        } else if (rest.equals("E", false)) {
            result.report_outcome = true;
        } else if (starts_with_nocase(rest, "D:")) {
            result.directory_override = unquote(rest.substr(2));
        } else if (starts_with_nocase(rest, "N:")) {
            result.product_name = unquote(rest.substr(2));
        } else if (starts_with_nocase(rest, "U")) {
            result.uninstall = true;
            if (rest.length() > 1 && rest[1] == ':') result.product_name = unquote(rest.substr(2));
        } else {
            result.error = CommandLineError::IllegalAtom;
            result.bad_atom = atom;
            return result;
        }
    }
    return result;
}

String own_path_from_command_line(const String& full) {
    int32_t pos = 0;
    while (pos < full.length() && full[pos] == ' ') ++pos;
    String path;
    if (pos < full.length() && full[pos] == '"') {
        ++pos;
        while (pos < full.length() && full[pos] != '"') path.append_char(full[pos++]);
    } else {
        while (pos < full.length() && full[pos] != ' ') path.append_char(full[pos++]);
    }
    int32_t name_start = 0;
    for (int32_t i = 0; i < path.length(); ++i)
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':') name_start = i + 1;
    if (path.find(".", name_start) == String::kNotFound) path.append(".EXE");
    return path;
}

}  // namespace crw::stub
