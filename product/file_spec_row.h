// One row of a product's file specification table, its stored text form
// ("File%d" values) and the availability of its cells.
//
// Row text: the file name in double quotes, the type number, '~', the flags
// number, the description in double quotes and, only when there is one, a
// blank and the shortcut icon in double quotes. A double quote inside a
// quoted field is doubled. Example: "KRAT-M.EXE"0~3"Shortcut to KRAT.EXE".
#pragma once
#include <cstdint>

#include "archive/archive_format.h"
#include "core/string.h"

namespace crw {

// File types, install modes and flag bits are the archive format's (one
// definition, archive/archive_format.h), named here as the table's columns
// use them.
inline constexpr int32_t kFileTypeNormal = archive::kTypeNormal;
inline constexpr int32_t kFileTypeShared = archive::kTypeShared;
inline constexpr int32_t kFileTypeEula = archive::kTypeEula;
inline constexpr int32_t kFileTypeReadme = archive::kTypeReadme;
inline constexpr int32_t kFileTypeFont = archive::kTypeFont;
inline constexpr int32_t kFileTypeStartup = archive::kTypeStartup;
inline constexpr int32_t kFileTypeSystem = archive::kTypeSystem;
inline constexpr int32_t kFileTypeCount = kFileTypeSystem + 1;

// Install modes: bits 2-3 of the row flags.
inline constexpr int32_t kInstallAlways = archive::kModeAlways;
inline constexpr int32_t kInstallExclude = archive::kModeExclude;
inline constexpr int32_t kInstallOverwriteOnly = archive::kModeOverwriteOnly;
inline constexpr int32_t kInstallNeverOverwrite = archive::kModeNeverOverwrite;

// Row flag bits.
inline constexpr int32_t kRowFlagDesktop = archive::kFileDesktopShortcut;
inline constexpr int32_t kRowFlagStartMenu = archive::kFileStartMenuShortcut;
inline constexpr int32_t kRowInstallModeMask = archive::kFileInstallModeMask;
inline constexpr int32_t kRowFlagLeave = archive::kFileLeaveOnUninstall;

// A Type or Install... cell that has not been set yet.
inline constexpr int32_t kCellUnset = -1;

// "Normal" ... "System"; "" for a number that is no type.
const char* file_type_name(int32_t type);
bool is_file_type(int32_t type);
// "Always", "Overwrite only", "Never overwrite", "Exclude"; "" otherwise.
const char* install_mode_name(int32_t mode);
// The Install... choices in the order the pick list shows them.
inline constexpr int32_t kInstallModeChoices[] = {kInstallAlways, kInstallOverwriteOnly,
                                                  kInstallNeverOverwrite, kInstallExclude};

struct FileSpecRow {
    String filename;
    int32_t type = kFileTypeNormal;
    int32_t install_mode = kInstallAlways;
    bool leave = false;
    bool desktop = false;
    bool start_menu = false;
    String description;
    String icon;

    int32_t flags() const;
    bool operator==(const FileSpecRow&) const = default;
};

// The stored text of a row.
String format_row_text(const FileSpecRow& row);

// Parses a stored row text. False when the '~' behind the type is missing:
// the row then holds the file name and type read so far and nothing else.
// A type number that names no type gives Normal.
bool parse_row_text(const String& text, FileSpecRow& row);

// Which cells of a row the user may edit.
struct CellAvailability {
    bool filename = false;
    bool type = false;
    bool install_mode = true;
    bool leave = false;
    bool desktop = false;
    bool start_menu = false;
    bool description = false;
    bool icon = false;
};

// Gives an unset Type "Normal" and an unset Install... "Always", then works
// out the cells' availability.
CellAvailability refresh_cells(FileSpecRow& row);

}  // namespace crw
