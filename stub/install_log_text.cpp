#include "stub/install_log_text.h"

namespace crw::stub {

String install_log_text(const InstallLogFacts& facts) {
    String text = "\r\nInstallation log for: ";
    text += facts.product;
    text += "\r\nInstall date: ";
    text += facts.date;
    text += "\r\nInstall type: ";
    text += facts.reinstall ? "Reinstall" : "New";
    text += "\r\nInstall location: ";
    text += facts.location;
    text += "\r\n";
    text += String::format("Installer version: %.1f\r\n", 5.5);
    if (!facts.version.is_blank()) {
        text += "Product version: ";
        text += facts.version;
        text += "\r\n";
    }
    text += "\r\n";
    if (!facts.notes.empty()) {
        text += facts.notes;
        text += "\r\n";
    }
    text += facts.problems;
    return text;
}

String format_with_path(const String& text, const String& path) {
    int texts = 0;
    int32_t at = -1;
    for (int32_t i = 0; i < text.length(); ++i) {
        if (text[i] != '%') continue;
        if (i + 1 < text.length() && text[i + 1] == '%') {
            ++i;
            continue;
        }
        if (i + 1 < text.length() && text[i + 1] == 's') {
            ++texts;
            at = i;
            ++i;
            continue;
        }
        texts = 2;  // any other conversion: not formatted
        break;
    }
    if (texts != 1) {
        String lines = text;
        lines += "\r\n";
        lines += path;
        return lines;
    }
    // Built by hand rather than through printf, so the path is never cut.
    String before = text.substr(0, at);
    String after = text.substr(at + 2);
    before.replace("%%", "%");
    after.replace("%%", "%");
    before += path;
    before += after;
    return before;
}

}  // namespace crw::stub
