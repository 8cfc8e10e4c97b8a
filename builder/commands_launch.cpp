/*
 * Decides what the test, uninstall and preview commands should do without doing it. The plan
 * functions return either a command line to start or a refusal, and the first check that fails
 * decides which refusal. The preview functions derive colours and texts from the product record
 * and the string catalogue, falling back when an entry is missing. No state is kept between calls.
 */
#include "builder/commands_launch.h"

#include "core/paths.h"

namespace crw::krat {
namespace {

Refusal refuse(const char* message, Folder folder, ControlId focus) {
    Refusal refusal;
    refusal.message = message;
    refusal.folder = folder;
    refusal.focus_set = true;
    refusal.focus = focus;
    return refusal;
}

LaunchPlan refused(Refusal refusal) {
    LaunchPlan plan;
    plan.refused = true;
    plan.refusal = std::move(refusal);
    return plan;
}

// Leaves the folder and focus of the refusal at their defaults, for failures that lie in the
// installed state and not in an option field.
LaunchPlan refused_without_focus(const char* message) {
    Refusal refusal;
    refusal.message = message;
    return refused(std::move(refusal));
}

LaunchPlan start(String command_line) {
    LaunchPlan plan;
    plan.command_line = std::move(command_line);
    return plan;
}

}  // namespace

String test_command_line(const String& target_file, bool automatic) {
    String line = target_file;
    // The dot is looked for only in what name_of returns, and before the switch is added, so the
    // extension lands on the file name: setup becomes setup.EXE, while setup.com stays.
    if (name_of(line).find(".") == String::kNotFound) line += ".EXE";
    if (automatic) line += kAutomaticSwitch;
    return line;
}

LaunchPlan plan_test_archive(bool product_selected, const ProductRecord& record, bool automatic) {
    if (!product_selected) return refused(refuse(kNoProductToTest, Folder::Top, ControlId::ProductList));
    const String& target = record.text(Option::TargetFile);
    if (target.empty()) return refused(refuse(kNoTargetToTest, Folder::Build, ControlId::TargetFile));
    return start(test_command_line(target, automatic));
}

String uninstall_key_path(const String& product) { return String(kUninstallKeyPrefix) + product; }

LaunchPlan plan_uninstall(bool product_selected, const ProductRecord& record, const UninstallFacts& facts,
                          bool automatic) {
    if (!product_selected) return refused(refuse(kNoProductToTest, Folder::Top, ControlId::ProductList));
    if (!record.checked(Option::Uninstallable))
        return refused(refuse(kNotUninstallable, Folder::Uninstall, ControlId::Uninstallable));
    if (!facts.key_exists) return refused_without_focus(kNotInstalled);
    // An automatic uninstall with an empty quiet string is refused below; it does not fall back to
    // the ordinary uninstall string.
    const String& command = automatic ? facts.quiet_uninstall_string : facts.uninstall_string;
    if (command.empty()) return refused_without_focus(kNoUninstallString);
    return start(command);
}

PreviewColours preview_colours(const ProductRecord& record, uint32_t system_window_text, uint32_t system_window) {
    PreviewColours colours;
    const bool gradient = record.checked(Option::GradientFill);
    const bool bitmap = !record.text(Option::BackgroundImage).empty();
    // The product's own title colour applies once a bitmap or a gradient is set. A bitmap alone
    // still leaves top and bottom at the system window colour.
    colours.title = !bitmap && !gradient ? system_window_text : record.number(Option::TitleColor);
    if (gradient) {
        colours.top = record.number(Option::TopColor);
        colours.bottom = record.number(Option::BottomColor);
        // A gradient with equal ends is reported as one colour, like the plain background below.
        colours.one_colour = colours.top == colours.bottom;
    } else {
        colours.top = system_window;
        colours.bottom = system_window;
        colours.one_colour = true;
    }
    return colours;
}

namespace {

// The entry's text in the first language with the preview's tags replaced;
// false when the catalogue has no such entry.
bool first_language_text(const StringCatalogue& catalogue, int32_t number, const PreviewTagValues& tags,
                         String& text) {
    const InterfaceString* entry = catalogue.find_string(number);
    // The output text stays untouched here, so callers can fall back. An entry that resolves to
    // empty text still counts as found and suppresses the fallback.
    if (!entry) return false;
    text = substitute_tags(resolve_text(*entry, 0, false), tags);
    return true;
}

}  // namespace

String preview_greeting(const StringCatalogue& catalogue, const PreviewTagValues& tags) {
    String text;
    if (first_language_text(catalogue, kInstallerGreetingString, tags, text)) return text;
    // The product name is passed as an argument and not joined to the format, so a percent sign in
    // it stays plain text.
    return String::format(kFallbackGreeting, tags.product.c_str());
}

String preview_title(const StringCatalogue& catalogue, const PreviewTagValues& tags) {
    String text;
    if (first_language_text(catalogue, kBackgroundTitleString, tags, text)) return text;
    return tags.product;
}

Refusal string_set_refusal() { return refuse(kNoValidStringSet, Folder::Display, ControlId::StringSet); }

}  // namespace crw::krat
