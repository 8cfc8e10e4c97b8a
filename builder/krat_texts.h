// The builder's own texts: its title and version, window class names, the
// welcome window and the About box, and the messages of its commands.
#pragma once
#include "core/string.h"

namespace crw::krat {

inline constexpr const char kTitle[] = "Cratewright";
inline constexpr double kVersion = 5.5;
inline constexpr const char kMainWindowClass[] = "KRAT Window Class";
inline constexpr const char kBuildWindowClass[] = "KRAT Build Archive Class";

// Welcome window (first start).
inline constexpr const char kWelcomeTitleFormat[] = "Welcome to %s %.1f";
inline constexpr const char kWelcomeTextFormat[] =
    "%s %.1f\nKRAT is a snap to learn.  When you hover the mouse over a control, a window will appear that gives a "
    "brief description of what the control does.  You can right click on any control and get a menu of options "
    "that apply to that control.  The first option on the menu is \"Help\"; it will take you to the part of the "
    "help file that describes the control in detail.";
// Buttons as the framework takes them: caption, "~!~", tip.
inline constexpr const char kWelcomeHelpButton[] = "View Help File~!~Click here to open the help document";
inline constexpr const char kWelcomeDiveButton[] = "Dive Right In~!~Click here to begin using KRAT";

String welcome_title();
String welcome_text();

// About box: its first line (shown in bold) and the maker's notice.
inline constexpr const char kAboutTitle[] = "About";
String about_first_line();
inline constexpr const char kAboutNotice[] =
    "A builder of self-extracting installers for Windows programs.\n"
    "Made by the Cratewright team for Keldane.";

// Lock library.
inline constexpr const char kLockLibraryTitle[] = "Lock Library";
inline constexpr const char kLockLibraryFilter[] = "Library files (*.DLL)";
inline constexpr const char kLockLibraryExtension[] = "DLL";
inline constexpr const char kLockedSuffix[] = "  has been locked.  It will remain locked until KRAT is terminated.";
inline constexpr const char kLockFailedPrefix[] = "Failed to lock library:\n";

// The preview's string set when StringSet is empty.
inline constexpr const char kPreviewDefaultStringSet[] = "default.str";

// Commands whose work belongs to parts not built yet.
inline constexpr const char kNotAvailableTitle[] = "Not Available";
// "<what> is not available yet in this version of KRAT."
String not_available_text(const char* what);

}  // namespace crw::krat
