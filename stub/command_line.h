// The stub's command line: [/a] [/d:<dir>] [/n:<name>] [/u:<name>] [/e].
#pragma once
#include "core/string.h"

namespace crw::stub {

enum class CommandLineError {
    None,
    UnexpectedParameter,  // an atom without '/' or '-' in front
    IllegalAtom,          // a switch the stub does not know
};

struct CommandLine {
    bool automatic = false;
    bool uninstall = false;
    bool report_outcome = false;  // /e: the exit code tells the outcome
    String directory_override;
    String product_name;
    CommandLineError error = CommandLineError::None;
    String bad_atom;  // the atom at fault, as it was written
};

constexpr int kMaxAtoms = 19;

// How an installation ended, for scripts that start the stub with /e.
// Without /e the exit code is 1 on every path, as callers have always seen.
enum class Outcome {
    Completed = 0,
    CompletedWithProblems = 2,  // some files or steps failed; see Install.LOG
    Cancelled = 3,              // the user refused or aborted
    NotInstallable = 4,         // damaged archive, fatal error, refused by a check
};
inline constexpr int kPlainExitCode = 1;

inline int exit_code_for(Outcome outcome, bool report_outcome) {
    return report_outcome ? static_cast<int>(outcome) : kPlainExitCode;
}

// Splits the tail into atoms (blanks, CR, LF and tab separate them; a double
// quote starts a quoted run up to the next single quote, in which two quotes
// stand for one) and reads at most 19 of them. Parsing stops at the first bad
// atom.
CommandLine parse_command_line(const String& tail);

// The executable path from the full process command line: the first token,
// quoted or up to the first blank; "EXE" is added when its file name has no
// extension.
String own_path_from_command_line(const String& full_command_line);

}  // namespace crw::stub
