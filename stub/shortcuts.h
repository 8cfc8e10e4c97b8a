// Shortcut files through the shell's link object: the product's desktop,
// start-menu and Startup links and the uninstall shortcuts.
#pragma once
#include "core/string.h"

namespace crw::stub {

// Saves a shell link at `link_path` (".LNK" appended unless the path already
// holds it; the path is updated in place) with the target, arguments, working
// directory and icon (the target's own when empty). The link's folder is
// created with its parents. False when COM, the link object or the save fails.
bool create_shortcut(String& link_path, const String& target, const String& arguments,
                     const String& working_dir, const String& icon);
// Every shortcut request in order (desktop, start menu, Startup), then with
// Uninstallable the uninstall shortcuts; each link made is recorded for the
// uninstaller, each failure is a line in problems.
void create_shortcuts();

}  // namespace crw::stub
