#include "stub/autoexec_path.h"

#include "core/file_system.h"
#include "stub/autoexec_text.h"
#include "stub/special_folders.h"
#include "stub/system_file.h"

namespace crw::stub {
namespace {

String unable_message(const String& file, const String& dir, bool add) {
    return String::format(
        "Unable to modify %s.  You will need to manually %s %s %s the PATH environment variable.\r\n\r\n",
        file.c_str(), add ? "add" : "remove", dir.c_str(), add ? "to" : "from");
}

bool read_all(SystemFile& file, String& text) {
    const int64_t size = file.size_from_start();
    if (size < 0 || size > String::kMaxLength) return false;
    text.set_length(static_cast<int32_t>(size));
    return file.read(text.data(), text.length());
}

}  // namespace

String modify_autoexec_path(const String& dir, bool add) {
    String path;
    path += boot_drive();
    path += ":\\autoexec.bat";
    // A directory that the command interpreter would read as more than a path
    // is never put on a line that runs at every start.
    if (add && !path_dir_is_safe(dir)) return unable_message(path, dir, add);

    SystemFile file;
    if (!file.open(path, true, false) && !(add && !file_exists(path) && file.open(path, true, true)))
        return unable_message(path, dir, add);
    const String line = path_line(short_path(dir));
    String text;
    bool ok = read_all(file, text);
    if (ok && add) {
        const String addition = path_line_addition(text, line);
        ok = addition.empty() || (file.seek(text.length()) && file.write(addition.data(), addition.length()));
    } else if (ok && remove_path_line(text, line)) {
        ok = file.seek(0) && file.write(text.data(), text.length()) && file.set_end();
    }
    file.close();
    return ok ? String() : unable_message(path, dir, add);
}

}  // namespace crw::stub
