#include "stub/batch_text.h"

#include "core/paths.h"

namespace crw::stub {
namespace {

// A value the command interpreter cannot be given inside SET "...": a quote
// would end the quoted part, a line break would start a new command.
bool value_is_writable(const String& value) {
    for (int32_t i = 0; i < value.length(); ++i) {
        const char c = value[i];
        if (c == '"' || c == '\r' || c == '\n' || c == 0) return false;
    }
    return true;
}

// In a batch file "%%" stands for one percent sign, so C:\50%off is written as C:\50%%off and
// comes back unchanged.
String with_percent_doubled(const String& value) {
    String text = value;
    text.replace("%", "%%");
    return text;
}

// On false nothing is added for this value, but the lines added before it stay in `lines`.
bool add_line(String& lines, const char* name, const String& value) {
    if (!value_is_writable(value)) return false;
    lines += "SET \"";
    lines += name;
    lines += '=';
    lines += with_percent_doubled(value);
    lines += "\"\n";
    return true;
}

// A network path such as \\server\share has no colon in second place and gives an empty text, so
// its drive variable is set to nothing.
String drive_of(const String& path) {
    if (path.length() < 2 || path[1] != ':') return String();
    String drive;
    drive += fold_case(path[0]);
    drive += ':';
    return drive;
}

String drive_text(char letter) {
    String drive;
    drive += fold_case(letter);
    drive += ':';
    return drive;
}

}  // namespace

bool batch_text_is_blank(const String& text) { return text.is_blank(); }

// " @ pause" is reduced to "pause" and matches. "PAUSE >nul" does not, because the whole rest must
// be the one word, so such a line stays in the batch.
bool is_pause_line(const String& line) {
    String text = line;
    text.trim();
    if (!text.empty() && text[0] == '@') {
        text.erase(0, 1);
        text.trim(TrimSide::Left);
    }
    return text.equals("PAUSE", false);
}

bool batch_path_is_plain(const String& path) {
    for (int32_t i = 0; i < path.length(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (c < 32 || c == '%' || c == '!' || c == '^' || c == '&' || c == '|' || c == '<' || c == '>' ||
            c == '(' || c == ')' || c == '@' || c == '"')
            return false;
    }
    return true;
}

// The command texts are appended piece by piece: in the stub, a chain of +
// costs a temporary text per step.

String batch_launcher_line(const String& interpreter, const String& body_path) {
    String line = "@";
    line += interpreter;
    line += " /e:4096 /c ";
    if (batch_path_is_plain(body_path)) {
        line += "\"";
        line += body_path;
        line += "\"";
    } else {
        line += kBatchBodyName;
    }
    return line;
}

String batch_command_line(const String& interpreter, const String& launcher_path) {
    String line = "\"";
    if (batch_path_is_plain(launcher_path)) {
        line += launcher_path;
        line += "\"";
    } else {
        line += interpreter;
        line += "\" /c ";
        line += kBatchLauncherName;
    }
    return line;
}

bool batch_environment_lines(const BatchEnvironment& e, String& lines) {
    lines.clear();
    if (e.install_dir.empty()) return true;
    // The lines in their order, from a table: one loop costs less code in the
    // stub than nineteen calls with their temporaries.
    const String install_drive = drive_of(e.install_dir);
    const String installer_dir = folder_of(e.installer_path);
    const String installer_name = name_of(e.installer_path);
    const String installer_drive = drive_of(e.installer_path);
    const String* const values[] = {&e.install_dir,    &install_drive,  &e.shared_dir,  &e.installer_path,
                                    &installer_dir,    &installer_name, &installer_drive};
    static const char* const kValueNames[] = {"InstallDir",   "InstallDrive",      "SharedDir", "InstallerFilepath",
                                              "InstallerDir", "InstallerFilename", "InstallerDrive"};
    for (int i = 0; i < 7; ++i)
        if (!add_line(lines, kValueNames[i], *values[i])) return false;
    // By BatchFolder.
    static const char* const kFolderNames[kBatchFolderCount] = {
        "SystemDir",   "DeviceDir",    "MediaDir",      "FavoritesDir", "FontDir",   "DesktopDir",
        "DocumentDir", "ProgramsDir",  "StartMenuDir",  "SMProgramsDir", "StartupDir"};
    for (int i = 0; i < kBatchFolderCount; ++i)
        if (!add_line(lines, kFolderNames[i], e.folders[i])) return false;
    return add_line(lines, "BootDrive", drive_text(e.boot_drive));
}

bool batch_body(const BatchEnvironment& environment, const String& batch_text, bool drop_pause,
                String& body) {
    String lines;
    if (!batch_environment_lines(environment, lines)) return false;
    String text = "@echo off\n";
    text += lines;
    if (!drop_pause) {
        text += batch_text;
    } else {
        // Splits at each LF and puts one back after each kept line, so a last line without LF
        // gains one: "a\nPAUSE\nb" becomes "a\nb\n". A text that ends in LF gains no empty line,
        // as `start` then equals the length.
        int32_t start = 0;
        while (start < batch_text.length()) {
            int32_t end = batch_text.find("\n", start);
            if (end == String::kNotFound) end = batch_text.length();
            String line = batch_text.substr(start, end - start);
            if (!is_pause_line(line)) {
                text += line;
                text += '\n';
            }
            start = end + 1;
        }
    }
    body = with_crlf_line_ends(text);
    return true;
}

String with_crlf_line_ends(const String& text) {
    String result;
    result.reserve(text.length() + text.length() / 8 + 2);
    for (int32_t i = 0; i < text.length(); ++i) {
        const char c = text[i];
        // Dropping each CR first keeps an existing CR LF from becoming CR CR LF: "a\r\nb\n" gives
        // "a\r\nb\r\n". A CR standing alone is lost.
        if (c == '\r') continue;
        if (c == '\n') result += '\r';
        result += c;
    }
    return result;
}

}  // namespace crw::stub
