/*
 * Works out which controls and commands are usable from a snapshot of the selection and the
 * product shown. enabling_state folds the facts and the record into a set of booleans, and
 * control_enabled and command_enabled answer from those booleans alone, without going back to the
 * record. The conditions nest: a product counts as selected only under a selected company, and the
 * uninstall rules need a selected product marked uninstallable. Nothing is cached here, so a
 * change to the selection, the options or the table rows needs a new state before either question
 * is asked again.
 */
#include "builder/enabling.h"

#include "product/file_spec_row.h"

namespace crw::krat {

EnablingState enabling_state(const EnablingFacts& facts) {
    EnablingState state;
    state.cs = facts.company_selected;
    state.ps = state.cs && facts.product_selected;
    state.cell_focused = facts.table_cell_focused;
    // With no record the remaining fields keep their false defaults, so rules that need only ps
    // can still pass, while those that need an option, a row or us fail.
    if (!facts.record) return state;
    const ProductRecord& record = *facts.record;
    state.us = state.ps && record.checked(Option::Uninstallable);
    state.default_dir_set = !record.text(Option::DefaultDir).empty();
    state.use_registry = record.checked(Option::UseRegistry);
    state.must_exist = record.checked(Option::MustExist);
    state.background_set = !record.text(Option::BackgroundImage).empty();
    state.gradient = record.checked(Option::GradientFill);
    state.uninstaller_bitmap = record.checked(Option::UninstallUseBitmap);
    state.has_rows = record.files.size() > 0;
    // Each flag is OR-ed with its old value, so one matching row is enough and later rows cannot
    // clear it. With no rows all three stay false.
    for (const FileSpecRow& row : record.files.rows) {
        state.start_menu_row = state.start_menu_row || row.start_menu;
        state.font_row = state.font_row || row.type == kFileTypeFont;
        state.shared_row = state.shared_row || row.type == kFileTypeShared;
    }
    return state;
}

bool control_enabled(ControlId id, const EnablingState& s) {
    using I = ControlId;
    // The gradient is ruled out only when a background image is set and the uninstaller uses it
    // too; either one alone leaves it available.
    const bool gradient_available = s.ps && !(s.background_set && s.uninstaller_bitmap);
    switch (id) {
        case I::ProductList:
            return s.cs;
        case I::RemoveFile:
            return s.ps && s.cell_focused;
        case I::UseSourceDir:
            return s.ps && s.default_dir_set;
        case I::AppRegistry:
            return s.ps && s.use_registry;
        case I::MasterProduct:
            return s.ps && s.must_exist;
        case I::StartMenu:
            return s.ps && s.start_menu_row;
        case I::TitleColor:
            return s.ps && (s.background_set || s.gradient);
        case I::UninstallUseBitmap:
            return s.ps && s.background_set;
        case I::GradientFill:
            return gradient_available;
        // Both colours need the gradient checked as well as available, so a box left checked does
        // not keep them enabled once the gradient is ruled out.
        case I::TopColor:
        case I::BottomColor:
            return gradient_available && s.gradient;
        case I::MustUninstall:
        case I::BatchU1:
        case I::BatchU2:
        case I::AutoUninstall:
        case I::ControlPanelName:
        case I::Expunge:
            return s.us;
        case I::KeepFonts:
            return s.us && s.font_row;
        case I::KeepShared:
            return s.us && s.shared_row;
        case I::DefaultDir:
        case I::AddFile:
        case I::InstallDir:
        case I::UseRegistry:
        case I::AskPath:
        case I::UninstallDir:
        case I::AutoInstall:
        case I::AddToPath:
        case I::GenerateLog:
        case I::Reboot:
        case I::BatchI1:
        case I::BatchI2:
        case I::BatchI3:
        case I::TargetFile:
        case I::Uninstallable:
        case I::UseChecksums:
        case I::HideBatches:
        case I::BuildArchive:
        case I::ReadOnly:
        case I::VerifyFiles:
        case I::OverwriteRO:
        case I::MustExist:
        case I::PreviewFiles:
        case I::CompressionStyle:
        case I::ArchiveIcon:
        case I::ExpirationDate:
        case I::Version:
        case I::FileSpec:
        case I::PreviewGreeting:
        case I::BackgroundImage:
            return s.ps;
        default:
            // The company list, the string set and its Edit button.
            return true;
    }
}

bool command_enabled(Command command, const EnablingState& s) {
    using C = Command;
    switch (command) {
        case C::NewProduct:
        case C::DeleteCompany:
            return s.cs;
        case C::BuildArchive:
        case C::DeleteProduct:
        case C::CopyProduct:
        case C::AddSourceFile:
        case C::TestArchive:
        case C::TestArchiveAutomatic:
        case C::CopyArchiveToMedia:
        case C::CopyArchiveToA:
        case C::PreviewGreeting:
        case C::PreviewFileSpec:
        case C::BrowseForFiles:
            return s.ps;
        case C::RemoveSourceFile:
            return s.ps && s.cell_focused;
        // Removing all rows needs rows but no focused cell, unlike removing a single one.
        case C::RemoveAllSourceFiles:
            return s.ps && s.has_rows;
        case C::UninstallProduct:
        case C::UninstallProductAutomatic:
            return s.us;
        default:
            return true;
    }
}

}  // namespace crw::krat
