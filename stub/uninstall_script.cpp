/*
 * Builds the script as one text of CR LF lines in the order the interpreter runs them. Paths go
 * through batch_literal before they are placed between quotes.
 */
#include "stub/uninstall_script.h"

namespace crw::stub {
namespace {

String quoted_line(const char* command, const String& path) {
    String line = command;
    line += " \"";
    line += batch_literal(path);
    line += "\"\r\n";
    return line;
}

}  // namespace

String batch_literal(const String& path) {
    String literal;
    for (int32_t i = 0; i < path.length(); ++i) {
        // A lone '%' could start a variable reference, so C:\50%off becomes C:\50%%off.
        if (path[i] == '%') literal += '%';
        literal += path[i];
    }
    return literal;
}

String uninstaller_removal_script(const String& exe, const String& uninstall_dir, const String& location,
                                  const String& script_path) {
    String script = ":Repeat\r\n";
    script += quoted_line("del", exe);
    script += "if exist \"";
    script += batch_literal(exe);
    script += "\" goto Repeat\r\n";
    // The subdirectory goes before the location, since rd without /s removes only an empty
    // directory.
    if (!uninstall_dir.empty()) script += quoted_line("rd", uninstall_dir);
    script += quoted_line("rd", location);
    script += quoted_line("del", script_path);
    return script;
}

}  // namespace crw::stub
