// The decisions of the commands that start programs or show the installer's
// greeting: Test archive, Uninstall product and Preview installer greeting.
// Each takes the facts and returns what to do; the window carries it out.
#pragma once
#include <cstdint>

#include "builder/folders.h"
#include "core/string.h"
#include "product/product_record.h"
#include "product/text_tags.h"
#include "strings/catalogue.h"

namespace crw::krat {

inline constexpr const char kNoProductToBuild[] = "You must select a product before you can build an archive for it.";
inline constexpr const char kNoProductToTest[] = "You must select a product before you can test it.";
inline constexpr const char kNoTargetToTest[] =
    "You must first enter a target filename and create the archive before you can test it.";
inline constexpr const char kNotUninstallable[] = "You have marked this product as being uninstallable.";
inline constexpr const char kNotInstalled[] = "The application is not installed.";
inline constexpr const char kNoUninstallString[] =
    "The registry contains uninstall information, but does not specify how to uninstall the application.";
inline constexpr const char kCannotExecute[] = "Unable to execute program:\n%s";
inline constexpr const char kNoValidStringSet[] = "You must first choose a valid string set.";

inline constexpr const char kUninstallKeyPrefix[] =
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
inline constexpr const char kUninstallStringValue[] = "UninstallString";
inline constexpr const char kQuietUninstallStringValue[] = "QuietUninstallString";
inline constexpr const char kAutomaticSwitch[] = " /a";

// A command's refusal: the error text, and the folder to show and the
// control to focus (focus_set false: the focus stays).
struct Refusal {
    String message;
    Folder folder = Folder::Top;
    bool focus_set = false;
    ControlId focus = ControlId::CompanyList;
};

// What a starting command does: refuse, or start `command_line`.
struct LaunchPlan {
    bool refused = false;
    Refusal refusal;
    String command_line;
};

// The archive's command line: the TargetFile text, with "EXE" added after a
// period when its file name has no extension; " /a" for automatic mode.
String test_command_line(const String& target_file, bool automatic);

LaunchPlan plan_test_archive(bool product_selected, const ProductRecord& record, bool automatic);

// HKEY_LOCAL_MACHINE\...\Uninstall\<product name>.
String uninstall_key_path(const String& product);

// What the registry holds for an installed product.
struct UninstallFacts {
    bool key_exists = false;
    String uninstall_string;        // UninstallString
    String quiet_uninstall_string;  // QuietUninstallString
};

LaunchPlan plan_uninstall(bool product_selected, const ProductRecord& record, const UninstallFacts& facts,
                          bool automatic);

// Colours of the preview's installer window (0x00BBGGRR).
struct PreviewColours {
    uint32_t title = 0;
    uint32_t top = 0;
    uint32_t bottom = 0;
    bool one_colour = true;
};

// From the product's Display options and the system's window-text and
// window colours.
PreviewColours preview_colours(const ProductRecord& record, uint32_t system_window_text, uint32_t system_window);

// The interface string numbers the preview shows.
inline constexpr int32_t kBackgroundTitleString = 0;
inline constexpr int32_t kInstallerGreetingString = 1;
inline constexpr const char kFallbackGreeting[] = "This will install %s.\n\nDo you wish to proceed?";

// The greeting question: interface string 1 in the first language with its
// tags replaced, or the fallback text with the product name.
String preview_greeting(const StringCatalogue& catalogue, const PreviewTagValues& tags);
// The title drawn on the window: interface string 0 with its tags replaced,
// or the product name.
String preview_title(const StringCatalogue& catalogue, const PreviewTagValues& tags);

// The Refusal of the preview when the string set cannot be loaded.
Refusal string_set_refusal();

}  // namespace crw::krat
