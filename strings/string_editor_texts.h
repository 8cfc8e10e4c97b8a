// Every text the string editor shows: captions, menu items, prompts and
// messages. Formats take the values named in their comments.
#pragma once

namespace crw::editor {

inline constexpr char kDefaultTitle[] = "String Editor";
// Preference files in the builder's folder.
inline constexpr char kPrefsFileFromBuilder[] = "KRAT-SE.DAT";
// A separate name from the builder's file, so the two ways of starting do not overwrite each
// other's preferences.
inline constexpr char kPrefsFileStandAlone[] = "StringEditor.DAT";
// The change test's temporary file in the builder's folder.
inline constexpr char kChangeTestFile[] = "4E2K9R2N.8V3";
// Has no dot, because backup_name supplies it: "set.str" becomes "set.BAK", and a name without an
// extension, "set", becomes "set.BAK" too.
inline constexpr char kBackupExtension[] = "BAK";
// In milliseconds; save_to waits this long once, between a first save that fails its check and the
// second attempt.
inline constexpr int kSaveRetryPauseMs = 50;

// Project files.
inline constexpr char kProjectFilter[] = "String Files (*.STR)";
// Handed to the file dialogue apart from the filter, which is the label the user reads.
inline constexpr char kProjectPattern[] = "*.STR";
inline constexpr char kProjectExtension[] = "STR";
inline constexpr char kOpenProjectTitle[] = "Open Project";
inline constexpr char kSaveProjectTitle[] = "Save Project";

// Project messages; the path in place of %s.
inline constexpr char kCannotOpenProject[] = "Unable to open project file:\n%s";
// For a file that opens but has no readable slot 0 or no language count in it.
inline constexpr char kNotAProject[] = "This is not a valid project file:\n%s";
// Shown by write_project, so it can appear on the first attempt to save or on the second.
inline constexpr char kCannotCreateProject[] = "Failed to create project file:\n%s";
// Shown after the second attempt, when the written file still differs from the catalogue.
inline constexpr char kProjectNotSaved[] = "The project did not save properly to file:\n%s";
inline constexpr char kCloseCaption[] = "Close";
// save_changes_question joins this with the next two pieces. A project with a path gives "Do you
// want to save your changes to C:\\a.str?"; one without a path skips the middle piece and ends
// "your changes?".
inline constexpr char kSaveChangesQuestion[] = "Do you want to save your changes";
inline constexpr char kSaveChangesTo[] = " to ";
inline constexpr char kSaveChangesEnd[] = "?";
// Shared by two cases: a backup that could not be made before saving, and a language that could
// not be put on the clipboard.
inline constexpr char kOperationFailed[] = "The operation failed.";

// Languages.
inline constexpr char kClipboardFormatName[] = "Interface String Language";
// Shown by require_language for the commands that act on the selected language.
inline constexpr char kSelectLanguageFirst[] = "You must select a language first.";
inline constexpr char kDeleteLanguageCaption[] = "Delete Language";
// The language name.
inline constexpr char kDeleteLanguageQuestion[] =
    "Are you sure you want to delete the language \"%s\" and all of its strings?";
// Covers both an absent clipboard format and data that does not decode as a text list.
inline constexpr char kClipboardHasNoLanguage[] =
    "The clipboard does not contain an Interface String Language.  You must first use the "
    "\"Copy Language\" option.";

// Texts.
inline constexpr char kEditHint[] =
    "Enter the actual text of the string here.  If left blank, the English default will be used.";
// use_english_default tests for this before it looks for a default text.
inline constexpr char kNoStringSelected[] = "You have not selected a string.";
inline constexpr char kNoEnglishDefault[] = "There is no English default for this string.";
// The line break is part of the heading, so description_text appends the description directly.
inline constexpr char kDescriptionHeading[] = "Description:\n";
inline constexpr char kDefaultHeading[] = "English default:\n";

// Menus and controls.
inline constexpr char kMenuFile[] = "&File";
inline constexpr char kMenuNewProject[] = "&New project";
inline constexpr char kMenuOpenProject[] = "&Open project";
inline constexpr char kMenuSaveProject[] = "&Save project";
// In Win32 menus the ampersand marks the next letter as the access key, here A, since S already
// belongs to "&Save project".
inline constexpr char kMenuSaveProjectAs[] = "Save project &as";
inline constexpr char kMenuCloseProject[] = "&Close project";
inline constexpr char kMenuExit[] = "E&xit";
inline constexpr char kMenuLanguage[] = "&Language";
inline constexpr char kMenuAddLanguage[] = "Add language";
inline constexpr char kMenuDeleteLanguage[] = "Delete language";
inline constexpr char kMenuRenameLanguage[] = "Rename language";
inline constexpr char kMenuCopyLanguage[] = "Copy language";
inline constexpr char kMenuPasteLanguage[] = "Paste language";
inline constexpr char kMenuOptions[] = "&Options";
inline constexpr char kMenuAutoSave[] = "Auto-save project";
inline constexpr char kMenuHelp[] = "&Help";
// The tab sets "F1" apart in the shortcut column of a Win32 menu; the text alone does not bind the
// key.
inline constexpr char kMenuHelpItem[] = "&Help\tF1";
inline constexpr char kUseEnglishDefault[] = "Use English default";
inline constexpr char kLanguageListName[] = "language list";
inline constexpr char kStringListName[] = "string list";
inline constexpr char kEditBoxName[] = "interface string editbox";

}  // namespace crw::editor
