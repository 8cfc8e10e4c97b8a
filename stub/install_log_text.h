// The text of Install.LOG, and the one-path formatting of the partial-success
// message. Portable, so both are tested natively.
#pragma once
#include "core/string.h"

namespace crw::stub {

struct InstallLogFacts {
    String product;
    String date;      // short date-time form
    bool reinstall = false;
    String location;
    String version;
    String notes;
    String problems;  // already holds the success caption when nothing failed
};

String install_log_text(const InstallLogFacts& facts);

// Formats an interface text with one path when its conversions are exactly
// one "%s" (and any number of "%%"); otherwise the text is shown with the path
// on a line of its own after it, so a damaged or hostile translation can
// never read arguments that are not there.
String format_with_path(const String& text, const String& path);

}  // namespace crw::stub
