/*
 * Holds one constant row per option and answers lookups by identifier, by value name and by kind.
 * An identifier is used directly as an index into the table, so the rows must stand in the order
 * of the Option enumerators. Two compile-time checks enforce this, one on the row count and one on
 * the order. Lookups return references or pointers into the table, which stay valid for the whole
 * run.
 */
#include "product/product_options.h"

#include <cstring>

namespace crw {
namespace {

using K = OptionKind;

// Reset values are those of the Reset column; start values those a product
// gets for a value missing from its key (0 for check boxes and colours, with
// the three exceptions below).
constexpr OptionSpec kOptions[] = {
    {Option::DefaultDir, "DefaultDir", K::Text, "", 0, 0},
    {Option::UseSourceDir, "UseSourceDir", K::Check, nullptr, 0, 0},
    {Option::StringSet, "StringSet", K::Text, kDefaultStringSet, 0, 0},
    {Option::TitleColor, "TitleColor", K::Colour, nullptr, kColourWhite, kColourWhite},
    {Option::HideBatches, "HideBatches", K::Check, nullptr, 0, 0},
    {Option::GradientFill, "GradientFill", K::Check, nullptr, 1, 0},
    {Option::TopColor, "TopColor", K::Colour, nullptr, kColourBlue, kColourBlue},
    {Option::BottomColor, "BottomColor", K::Colour, nullptr, kColourBlack, 0},
    {Option::BackgroundImage, "BackgroundImage", K::Text, "", 0, 0},
    {Option::UninstallUseBitmap, "UninstallUseBitmap", K::Check, nullptr, 0, 0},
    {Option::InstallDir, "InstallDir", K::Text, "", 0, 0},
    {Option::StartMenu, "StartMenu", K::Text, "", 0, 0},
    {Option::UseRegistry, "UseRegistry", K::Check, nullptr, 0, 0},
    {Option::AppRegistry, "AppRegistry", K::Text, "", 0, 0},
    {Option::UninstallDir, "UninstallDir", K::Text, "", 0, 0},
    {Option::AskPath, "AskPath", K::Check, nullptr, 1, 0},
    {Option::AutoInstall, "AutoInstall", K::Check, nullptr, 0, 0},
    {Option::GenerateLog, "GenerateLog", K::Check, nullptr, 1, 0},
    {Option::AddToPath, "AddToPath", K::Check, nullptr, 0, 0},
    {Option::Reboot, "Reboot", K::Check, nullptr, 0, 0},
    {Option::VerifyFiles, "VerifyFiles", K::Check, nullptr, 1, 0},
    {Option::OverwriteRO, "OverwriteRO", K::Check, nullptr, 0, 0},
    {Option::MustExist, "MustExist", K::Check, nullptr, 0, 0},
    {Option::MasterProduct, "MasterProduct", K::Text, "", 0, 0},
    {Option::BatchI1, "BatchI1", K::Lines, "", 0, 0},
    {Option::BatchI2, "BatchI2", K::Lines, "", 0, 0},
    {Option::BatchI3, "BatchI3", K::Lines, "", 0, 0},
    {Option::Uninstallable, "Uninstallable", K::Check, nullptr, 1, 0},
    {Option::MustUninstall, "MustUninstall", K::Check, nullptr, 0, 0},
    {Option::KeepFonts, "KeepFonts", K::Check, nullptr, 1, 0},
    {Option::KeepShared, "KeepShared", K::Check, nullptr, 1, 0},
    {Option::AutoUninstall, "AutoUninstall", K::Check, nullptr, 0, 0},
    {Option::Expunge, "Expunge", K::Check, nullptr, 0, 0},
    {Option::ControlPanelName, "ControlPanelName", K::Text, "", 0, 0},
    {Option::BatchU1, "BatchU1", K::Lines, "", 0, 0},
    {Option::BatchU2, "BatchU2", K::Lines, "", 0, 0},
    {Option::Version, "Version", K::Text, "", 0, 0},
    {Option::UseChecksums, "UseChecksums", K::Check, nullptr, 1, 0},
    {Option::ReadOnly, "ReadOnly", K::Check, nullptr, 0, 0},
    {Option::ExpirationDate, "ExpirationDate", K::Text, "", 0, 0},
    {Option::CompressionStyle, "CompressionStyle", K::Choice, nullptr, 3, 3},
    {Option::TargetFile, "TargetFile", K::Text, "", 0, 0},
    {Option::ArchiveIcon, "ArchiveIcon", K::Text, "", 0, 0},
};

// An enumerator added without a row, or a row without an enumerator, stops the build here.
static_assert(sizeof kOptions / sizeof kOptions[0] == kOptionCount, "one row per option");

// Compares each row's id with its position. If the rows of TitleColor (3) and HideBatches (4) were
// swapped, position 3 would hold id 4 and the result would be false.
constexpr bool table_in_enum_order() {
    for (int32_t i = 0; i < kOptionCount; ++i)
        if (static_cast<int32_t>(kOptions[i].id) != i) return false;
    return true;
}
static_assert(table_in_enum_order(), "option rows must follow the Option order");

}  // namespace

// Needs no search because of the order checked above. Option::Count is no valid argument, as it
// lies one past the last row.
const OptionSpec& option_spec(Option id) { return kOptions[static_cast<int32_t>(id)]; }

// Searches from the first row and tells upper from lower case, so "defaultdir" finds nothing. The
// name must not be null, and callers have to test the result for nullptr.
const OptionSpec* find_option(const char* name) {
    for (const OptionSpec& spec : kOptions)
        if (std::strcmp(spec.name, name) == 0) return &spec;
    return nullptr;
}

// Tells which reset member of a row applies: text kinds use reset_text, the others reset_number.
// Test it first, since reset_text is null in the rows of number options.
bool is_text_kind(OptionKind kind) { return kind == OptionKind::Text || kind == OptionKind::Lines; }

}  // namespace crw
