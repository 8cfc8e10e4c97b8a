// The product options: every value name of a product key with its type, its
// reset value and its start value. This table is the one definition of the
// option keys; loading, saving, resetting and the sample product all walk it.
#pragma once
#include <cstdint>

#include "core/string.h"

namespace crw {

// How an option is shown and stored.
enum class OptionKind {
    Text,       // string value
    Lines,      // string value holding several lines (batches)
    Check,      // DWORD 0 or 1
    Colour,     // DWORD colour reference 0x00BBGGRR
    Choice,     // DWORD index of a pick list (CompressionStyle)
};

// Identifiers in table order.
enum class Option : int32_t {
    DefaultDir,
    UseSourceDir,
    StringSet,
    TitleColor,
    HideBatches,
    GradientFill,
    TopColor,
    BottomColor,
    BackgroundImage,
    UninstallUseBitmap,
    InstallDir,
    StartMenu,
    UseRegistry,
    AppRegistry,
    UninstallDir,
    AskPath,
    AutoInstall,
    GenerateLog,
    AddToPath,
    Reboot,
    VerifyFiles,
    OverwriteRO,
    MustExist,
    MasterProduct,
    BatchI1,
    BatchI2,
    BatchI3,
    Uninstallable,
    MustUninstall,
    KeepFonts,
    KeepShared,
    AutoUninstall,
    Expunge,
    ControlPanelName,
    BatchU1,
    BatchU2,
    Version,
    UseChecksums,
    ReadOnly,
    ExpirationDate,
    CompressionStyle,
    TargetFile,
    ArchiveIcon,
    Count
};

inline constexpr int32_t kOptionCount = static_cast<int32_t>(Option::Count);

struct OptionSpec {
    Option id;
    const char* name;        // registry value name
    OptionKind kind;
    const char* reset_text;  // reset value of text options
    uint32_t reset_number;   // reset value of number options (with a product selected)
    uint32_t start_number;   // value of a number option whose registry value is missing
};

// The option's row of the table.
const OptionSpec& option_spec(Option id);
// The option of that value name (compared exactly), or nullptr.
const OptionSpec* find_option(const char* name);
bool is_text_kind(OptionKind kind);

// Longest ControlPanelName the Uninstall folder accepts.
inline constexpr int32_t kControlPanelNameMax = 200;

// CompressionStyle choices, index = stored value; their names are the
// encoder's (compression_style_name in codec/encoder.h).
inline constexpr int32_t kCompressionStyleCount = 6;

// Colours as stored (0x00BBGGRR).
inline constexpr uint32_t kColourWhite = 0xFFFFFF;
inline constexpr uint32_t kColourBlue = 0xFF0000;
inline constexpr uint32_t kColourBlack = 0x000000;

// Other values of the product key.
inline constexpr const char kValueNumDisks[] = "NumDisks";
inline constexpr const char kValueMediaSize[] = "MediaSize";
inline constexpr const char kFileRowValueFormat[] = "File%d";
// MediaSize meaning "one file, no spanning"; also its value when missing.
inline constexpr uint32_t kMediaSizeOneFile = 0x7FFFFFFF;

inline constexpr const char kDefaultStringSet[] = "default.str";

}  // namespace crw
