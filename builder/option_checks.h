// The build's checks of the directory and registry options (the steps before
// anything is loaded): the path rules shared by several options and the
// completed values that the settings block carries.
#pragma once
#include <cstdint>

#include "builder/build_ui.h"
#include "core/string.h"
#include "product/product_record.h"

namespace crw::builder {

// Flag bits of check_path_field.
inline constexpr uint32_t kPathNoWildcards = 1;   // also forbids '*' and '?'
inline constexpr uint32_t kPathNoDrive = 2;       // no colon at all, no leading backslash
inline constexpr uint32_t kPathNoLeadingBackslash = 4;

// Validates a directory or registry path option. On the first failing rule
// it shows "<label> \"<value>\" is invalid.\n\n" and the reason in an error
// box and returns false. The value is never used as a format.
bool check_path_field(MessageSink& messages, const String& value, const String& label, uint32_t flags);

// The value with blanks, tabs, CR and LF removed at both ends.
String trimmed(const String& value);
// Trimmed, one pair of enclosing double quotes removed, trimmed again.
String trimmed_unquoted(const String& value);

// The option values the settings block takes after the checks.
struct CheckedOptions {
    String install_dir;
    String start_menu;
    String registry_path;
    String uninstall_subdir;
};

// Steps "installation directory" to "uninstall subdirectory" in order. On a
// refusal the message is shown, the field at fault is focused and the result
// is false.
bool check_directory_options(const ProductRecord& product, const String& company, const String& product_name,
                             BuildUi& ui, CheckedOptions& out);

}  // namespace crw::builder
