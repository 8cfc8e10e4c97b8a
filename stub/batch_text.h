// The text of the two batch files: the launcher line of ORITBF1.BAT and the
// body of ORITBF2.BAT with its environment lines, PAUSE filtering and CR LF
// line ends. Portable, so it is tested natively.
#pragma once
#include "core/string.h"

namespace crw::stub {

inline constexpr char kBatchLauncherName[] = "ORITBF1.BAT";
inline constexpr char kBatchBodyName[] = "ORITBF2.BAT";
// A window that an old command interpreter leaves open after the batch.
inline constexpr char kFinishedBatchWindowTitle[] = "Finished - ORITBF1";

// The folders and paths the environment lines name, gathered by the caller.
// The folders, in the order of their lines (SystemDir ... StartupDir).
enum class BatchFolder {
    System, Device, Media, Favorites, Fonts, Desktop, Documents, ProgramFiles, StartMenu,
    Programs,  // the start menu's Programs folder
    Startup,
};
inline constexpr int kBatchFolderCount = static_cast<int>(BatchFolder::Startup) + 1;

struct BatchEnvironment {
    String install_dir;     // the working directory
    String shared_dir;
    String installer_path;  // the running stub executable
    // By BatchFolder: an array, so that the stub fills and writes them in
    // loops over tables of names and kinds alone.
    String folders[kBatchFolderCount];
    char boot_drive = 'C';

    String& folder(BatchFolder kind) { return folders[static_cast<int>(kind)]; }
};

// True when the text holds only blanks, tabs, carriage returns and line feeds.
bool batch_text_is_blank(const String& text);
// True for a line that only pauses: after blanks at both ends, one leading '@'
// and the blanks after it are removed, the rest is "PAUSE" in any case.
bool is_pause_line(const String& line);

// True when the command interpreter reads the path literally inside double
// quotes: none of % ! ^ & | < > ( ) @ " and no control character.
bool batch_path_is_plain(const String& path);
// "@<interpreter> /e:4096 /c "<body path>"". For a path that is not plain the
// body is named relative to the working directory (its own folder, where the
// launcher runs): "@<interpreter> /e:4096 /c ORITBF2.BAT".
String batch_launcher_line(const String& interpreter, const String& body_path);
// The command line that starts the launcher: its full path in double quotes;
// for a path that is not plain, ""<interpreter>" /c ORITBF1.BAT", run in the
// working directory, so no part of the path reaches the interpreter's
// command line, where '%' would be expanded and '&' could start a command.
String batch_command_line(const String& interpreter, const String& launcher_path);

// The body of ORITBF2.BAT with CR LF line ends: "@echo off", then (when the
// working directory is not empty) the 19 environment lines, then the batch
// text; with `drop_pause`, pause lines are left out.
//
// The environment lines are written as SET "Name=value" with every '%'
// doubled, so a path holding '&', '|', '<', '>', '^' or '%' stays a value and
// never becomes a command. A value that holds a double quote, a carriage
// return or a line feed cannot be written safely: the body is not made and
// the result is false.
bool batch_body(const BatchEnvironment& environment, const String& batch_text, bool drop_pause,
                String& body);

// The environment values as SET lines (without "@echo off"); false as above.
bool batch_environment_lines(const BatchEnvironment& environment, String& lines);

// Every CR removed, then every LF written as CR LF.
String with_crlf_line_ends(const String& text);

}  // namespace crw::stub
