/*
 * Checks a product's directory and registry options in a fixed order and supplies defaults for
 * some that are left blank. check_directory_options drives the work: it trims a value, stores it
 * in the result and then tests it, either by a rule of its own or through check_path_field. The
 * first failure shows one message, moves the focus and ends the run, so later options stay
 * unexamined. Nothing is kept between calls; the results leave through the caller's
 * CheckedOptions.
 */
#include "builder/option_checks.h"

#include "builder/build_messages.h"
#include "product/store_sample.h"
#include "product/text_tags.h"

namespace crw::builder {
namespace {

constexpr const char kPathForbidden[] = "/\"<>|;";
constexpr const char kPathWildcards[] = "*?";

bool contains_any(const String& text, const char* characters) {
    for (int32_t i = 0; i < text.length(); ++i)
        for (const char* c = characters; *c; ++c)
            if (text[i] == *c) return true;
    return false;
}

int32_t count_of(const String& text, char c) {
    int32_t count = 0;
    for (int32_t i = 0; i < text.length(); ++i)
        if (text[i] == c) ++count;
    return count;
}

// The result is false in every case, so that a caller can report, focus and fail in one return
// statement.
bool refuse(BuildUi& ui, const String& message, Option focus) {
    ui.messages().error(message);
    ui.focus_option(focus);
    return false;
}

}  // namespace

String trimmed(const String& value) {
    String v = value;
    v.trim();
    return v;
}

String trimmed_unquoted(const String& value) {
    String v = trimmed(value);
    if (v.length() >= 2 && v[0] == '"' && v[v.length() - 1] == '"') v = v.substr(1, v.length() - 2);
    v.trim();
    return v;
}

bool check_path_field(MessageSink& messages, const String& value, const String& label, uint32_t flags) {
    const String v = trimmed_unquoted(value);
    const String prefix = String::format("%s \"%s\" is invalid.\n\n", label.c_str(), value.c_str());
    String reason;
    // Without kPathNoDrive one colon is allowed: "C:\App" passes, "C:\a:b" has two and fails. With
    // it a single colon is already refused.
    if (flags & kPathNoDrive) {
        if (count_of(v, ':') > 0) reason = "It cannot contain drive information.";
    } else if (count_of(v, ':') > 1) {
        reason = "It cannot contain more than one colon.";
    }
    // An earlier reason wins, and the test for an empty value must come before v[0] is read.
    if (reason.empty() && (flags & (kPathNoDrive | kPathNoLeadingBackslash)) && !v.empty() && v[0] == '\\')
        reason = "The path cannot begin with a backslash.";
    if (reason.empty()) {
        // The double quote is in this list, so only an enclosing pair, already removed from v, is
        // tolerated; one left inside the value is refused.
        String forbidden = kPathForbidden;
        if (flags & kPathNoWildcards) forbidden += kPathWildcards;
        if (contains_any(v, forbidden.c_str())) {
            messages.error(String::format(kMessagePathCharacters, prefix.c_str(), forbidden.c_str()));
            return false;
        }
        return true;
    }
    messages.error(prefix + reason);
    return false;
}

// Fields of out are written as the steps proceed, so after a false result the earlier ones are set
// and the later ones may hold old values.
bool check_directory_options(const ProductRecord& product, const String& company, const String& product_name,
                             BuildUi& ui, CheckedOptions& out) {
    // Installation directory.
    out.install_dir = trimmed(product.text(Option::InstallDir));
    if (out.install_dir.empty()) {
        out.install_dir = product_name;
    } else {
        if (out.install_dir.find("Program Files", 0, false) >= 0)
            return refuse(ui, kMessageProgramFiles, Option::InstallDir);
        if (has_os_tag(out.install_dir) && product.checked(Option::Expunge))
            return refuse(ui, kMessageExpungeWithOs, Option::Expunge);
        if (!is_master_tag(out.install_dir)) {
            // The OS tag is taken out of a copy only; out.install_dir keeps it.
            String copy = out.install_dir;
            copy.remove_all(kTagOs);
            if (!check_path_field(ui.messages(), copy, kLabelInstallDir, 0)) {
                ui.focus_option(Option::InstallDir);
                return false;
            }
        }
    }

    // Start-menu folder.
    out.start_menu = trimmed(product.text(Option::StartMenu));
    if (!out.start_menu.empty()) {
        if (out.start_menu.starts_with("Programs")) return refuse(ui, kMessageStartMenuPrograms, Option::StartMenu);
        if (!check_path_field(ui.messages(), out.start_menu, kLabelStartMenu, kPathNoDrive | kPathNoLeadingBackslash)) {
            ui.focus_option(Option::StartMenu);
            return false;
        }
    }

    // Registry path.
    out.registry_path.clear();
    if (product.checked(Option::UseRegistry)) {
        out.registry_path = trimmed(product.text(Option::AppRegistry));
        if (out.registry_path.empty()) {
            // With company "Maker" and product "Tool" the default is "Maker\Tool"; with
            // kNoneCompany it is just "Tool".
            out.registry_path = company == kNoneCompany ? product_name : company + "\\" + product_name;
        } else if (!check_path_field(ui.messages(), out.registry_path, kLabelRegistryPath,
                                     kPathNoDrive | kPathNoLeadingBackslash)) {
            ui.focus_option(Option::AppRegistry);
            return false;
        }
    }

    // Uninstall subdirectory: relative to the installation directory, so no
    // drive and none of the characters a file name cannot hold.
    out.uninstall_subdir = trimmed_unquoted(product.text(Option::UninstallDir));
    // The backslash is not in the list, so a nested "Tools\Remove" passes. An empty value is
    // accepted and stays empty.
    if (!out.uninstall_subdir.empty() && contains_any(out.uninstall_subdir, ":/\"<>|*?;"))
        return refuse(ui, String::format(kMessageUninstallDir, out.uninstall_subdir.c_str()), Option::UninstallDir);
    return true;
}

}  // namespace crw::builder
