// The texts the build shows: one definition of each, used by the pipeline
// and by the tests that compare them.
#pragma once

namespace crw::builder {

// Labels of the path checks.
inline constexpr const char kLabelInstallDir[] = "The default installation directory";
inline constexpr const char kLabelStartMenu[] = "The start menu directory";
inline constexpr const char kLabelRegistryPath[] = "The product registry subpath";

// The first %s runs straight into "It", so the text that fills it must bring its own closing space
// or line break.
inline constexpr const char kMessagePathCharacters[] = "%sIt cannot contain any of the following characters:\n%s";
inline constexpr const char kMessageNoTarget[] =
    "You must enter the name of the target file where the archive will be built.";
inline constexpr const char kMessageBitmap[] = "Unable to load the background bitmap:\n%s";
inline constexpr const char kMessageProgramFiles[] =
    "The suggested installation directory should not contain the string \"Program Files\".  You only need to "
    "specify the name of the subdirectory under Program Files.  Remember that this same directory may be called "
    "something else for non-English users.";
inline constexpr const char kMessageExpungeWithOs[] =
    "You cannot use the Expunge uninstallation method if the default installation directory uses the <os> tag.  "
    "The expunge option is not recommended anyway.";
inline constexpr const char kMessageStartMenuPrograms[] =
    "The start menu path is relative to Programs.  You should not specify it explicitly.";
inline constexpr const char kMessageUninstallDir[] =
    "The uninstallation information subdirectory \"%s\" is invalid.  Because this directory is relative to the "
    "main installation directory, you must not specify an absolute drive and path.";
// Takes the entry name, the parameter and the language, in that order. The pipeline holds both
// numbers from zero and adds one to each for display.
inline constexpr const char kMessageParameterOrder[] =
    "The interface string for '%s' contains an invalid parameter #%d for language #%d.  Please note that you "
    "cannot change the order of parameters.  You must fix this problem before the archive can be built.";
// Shown when the stub was loaded but its signature is not that of a PE file; the argument is the
// stub's path.
inline constexpr const char kMessageStubUnexaminable[] = "Unable to examine the installer:\n%s";
inline constexpr const char kMessageIconMissing[] = "The icon file does not exist:\n%s";
// Both sizes arrive as text already formatted by format_size, hence %s and not a number
// conversion.
inline constexpr const char kMessageTooLarge[] =
    "The total size of all files in the archive is %s.  The maximum size allowed is %s.";
// Ends with a line break because it is appended to the gathering warnings, which are then shown as
// one list.
inline constexpr const char kWarningArchiveName[] =
    "The archive filename '%s' also appears in your file specification. This can cause problems if the user "
    "installs the product in the same directory where the archive is located.\n";
// The pipeline joins head, warnings and tail by concatenation and does not format them, so a
// percent sign in a file name stays as it is.
inline constexpr const char kQuestionProblemsHead[] = "The following problems occurred with your file specification:\n\n";
inline constexpr const char kQuestionProblemsTail[] = "\nDo you want to proceed anyway?";
// Comes after the problems question: a user who answers yes there still gets this refusal if no
// file was gathered.
inline constexpr const char kMessageNothingFound[] = "No source files could be found.";
inline constexpr const char kGatheringCaption[] = "Build Archive";
inline constexpr const char kGatheringText[] = "Gathering source files...";
// The size shown is the one requested for the payload: the gathered total plus the room for each
// file's record, not the total alone.
inline constexpr const char kMessageNoMemory[] =
    "Failed to allocate enough memory to hold the entire archive (%s).  The archive cannot be built.";
inline constexpr const char kCompressingCaption[] = "Compressing";
inline constexpr const char kCompressingText[] = "Compressing data...";
// Shown only when packing fails without a cancel; a confirmed cancel ends the build with no
// message.
inline constexpr const char kMessagePackingMemory[] =
    "Not enough memory could be allocated for compression.  Close all other programs and try again.  If there is "
    "still not enough memory, use the \"Preview Files\" option to make sure you have not specified too many files.";
// Covers two cases in the pipeline: a stub whose section count is out of range, and an archive
// that cannot be assembled from it.
inline constexpr const char kMessageStubCorrupt[] = "The file \"%s\" is corrupt.";
inline constexpr const char kMessageCannotCreate[] = "Unable to create output file: %s";
// The arguments must match in type as well as order: a 32-bit size, a single drive letter and a
// 64-bit count of free bytes.
inline constexpr const char kMessageWriteFailed[] = "Error - failed to write block (size = %d).  Free space on drive %c: is %lld.";

// File loop.
inline constexpr const char kMessageSharedNotUninstallable[] =
    "You cannot have a shared file if the product is not uninstallable.";
inline constexpr const char kMessageSecondEula[] = "You can only have one file marked as EULA.";
inline constexpr const char kMessageSecondReadme[] = "You can only have one file marked as a Readme file.";
inline constexpr const char kMessageRequiredFile[] = "Unable to open required file '%s'.  Make sure this file exists.";
// Has no placeholder; the closing line break leaves room for whatever the caller appends.
inline constexpr const char kMessageTypeNotSet[] = "File type must be specified for:\n";
inline constexpr const char kMessageUnreadableSource[] = "Unable to read source file: %s";
inline constexpr const char kMessageNoFileDate[] = "Unable to get file date: %s";
inline constexpr const char kMessageFontDescription[] = "You must enter a description for the font:\n%s";
// The trailing space separates the prefix from the name joined to it.
inline constexpr const char kShortcutTextPrefix[] = "Shortcut to ";

// The caption of the problems question: the builder's title.
inline constexpr const char kApplicationTitle[] = "KRAT";

}  // namespace crw::builder
