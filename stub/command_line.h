// The stub's command line: [/a] [/d:<dir>] [/n:<name>] [/u:<name>].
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
    String directory_override;
    String product_name;
    CommandLineError error = CommandLineError::None;
    String bad_atom;  // the atom at fault, as it was written
};

constexpr int kMaxAtoms = 19;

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
