/*
 * Turns the product's checked options into the bits of one flags word by walking a table of
 * options and bits. Options about uninstalling count only while Uninstallable is checked, so a box
 * left checked adds nothing once the product cannot be uninstalled. The uninstaller's bitmap bit
 * is handled after the table because it has a further condition.
 */
#include "builder/flags_word.h"

#include "archive/archive_format.h"

namespace crw::builder {

using namespace crw::archive;

uint32_t archive_flags_word(const ProductRecord& p, bool has_background_bitmap) {
    uint32_t flags = kFlagPacked;
    const bool uninstallable = p.checked(Option::Uninstallable);
    struct Bit {
        Option option;
        bool needs_uninstallable;
        uint32_t bit;
    };
    // With Expunge checked but Uninstallable not, the true in its row keeps its bit out of the
    // word; UseChecksums, marked false, would still be written.
    static constexpr Bit kBits[] = {
        {Option::MustUninstall, true, kFlagMustUninstall},
        {Option::HideBatches, false, kFlagHideBatches},
        {Option::Uninstallable, false, kFlagUninstallable},
        {Option::KeepFonts, true, kFlagKeepFonts},
        {Option::GenerateLog, false, kFlagGenerateLog},
        {Option::AskPath, false, kFlagAskPath},
        {Option::AutoInstall, false, kFlagAutoInstall},
        {Option::AutoUninstall, true, kFlagAutoUninstall},
        {Option::Expunge, true, kFlagExpunge},
        {Option::UseChecksums, false, kFlagUseChecksums},
        {Option::AddToPath, false, kFlagAddToPath},
        {Option::GradientFill, false, kFlagGradientFill},
        {Option::Reboot, false, kFlagReboot},
        {Option::MustExist, false, kFlagMustExist},
        {Option::KeepShared, true, kFlagKeepShared},
        {Option::VerifyFiles, false, kFlagVerifyFiles},
        {Option::OverwriteRO, false, kFlagOverwriteReadOnly},
    };
    for (const Bit& b : kBits)
        if (p.checked(b.option) && (uninstallable || !b.needs_uninstallable)) flags |= b.bit;
    // The caller says whether there is a bitmap, so the checked option alone cannot set this bit.
    if (uninstallable && has_background_bitmap && p.checked(Option::UninstallUseBitmap))
        flags |= kFlagUninstallUseBitmap;
    return flags;
}

}  // namespace crw::builder
