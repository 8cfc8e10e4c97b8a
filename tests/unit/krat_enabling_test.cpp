// The enabling tables of the main window, checked over a set of states: the
// selection, Uninstallable, the background bitmap, the gradient and the
// table's Start Menu, Font and Shared rows.
#include <gtest/gtest.h>

#include <set>

#include "builder/enabling.h"

using namespace crw;
using namespace crw::krat;
using I = ControlId;
using C = Command;

namespace {

// Every control of the folders that needs only PS.
const std::set<I> kProductControls = {
    I::DefaultDir,  I::AddFile,     I::InstallDir,     I::UseRegistry,      I::AskPath,      I::UninstallDir,
    I::AutoInstall, I::AddToPath,   I::GenerateLog,    I::Reboot,           I::BatchI1,      I::BatchI2,
    I::BatchI3,     I::TargetFile,  I::Uninstallable,  I::UseChecksums,     I::HideBatches,  I::BuildArchive,
    I::ReadOnly,    I::VerifyFiles, I::OverwriteRO,    I::MustExist,        I::PreviewFiles, I::CompressionStyle,
    I::ArchiveIcon, I::ExpirationDate, I::Version,     I::FileSpec,         I::PreviewGreeting, I::BackgroundImage,
};
// The controls expected in every state these tests build. With nothing selected the enabled set
// must equal this one exactly, and the other control expectations are unions that start from it,
// so an id added here is demanded everywhere.
const std::set<I> kAlways = {I::CompanyList, I::StringSet, I::EditStrings};
// These switch on as a group when Uninstallable is 1. KeepFonts and KeepShared are left out on
// purpose of the table, not the group: they also need a Font or Shared row, so the cases below
// name them one by one.
const std::set<I> kUninstallControls = {I::MustUninstall, I::BatchU1,          I::BatchU2,
                                        I::AutoUninstall, I::ControlPanelName, I::Expunge};

// Asks control_enabled about each id from 0 up to kControlCount and collects those that say yes.
// Comparing the result with a whole expected set catches controls that are wrongly on as well as
// those that are wrongly off. The casts rely on the ControlId values running from 0 without gaps.
std::set<I> enabled_controls(const EnablingState& state) {
    std::set<I> enabled;
    for (int32_t i = 0; i < kControlCount; ++i)
        if (control_enabled(static_cast<I>(i), state)) enabled.insert(static_cast<I>(i));
    return enabled;
}

// Builds the union of whole sets and a few single ids. An id given twice counts once, so the
// expectations may overlap without harm.
std::set<I> join(std::initializer_list<std::set<I>> sets, std::initializer_list<I> extra = {}) {
    std::set<I> all(extra);
    for (const auto& s : sets) all.insert(s.begin(), s.end());
    return all;
}

// A product record with every condition the tables look at switched off.
ProductRecord plain_record() {
    // The five checks are written as 0 outright, so a case does not depend on what a new record
    // holds for them. The texts are left as constructed; a case that needs a source directory or a
    // bitmap sets that text itself.
    ProductRecord record;
    for (Option check : {Option::Uninstallable, Option::GradientFill, Option::UninstallUseBitmap,
                         Option::UseRegistry, Option::MustExist})
        record.set_number(check, 0);
    return record;
}

// The file name is an ordinary one without a wildcard, so the type and the Start Menu flag are
// what tell the rows of the cases apart.
FileSpecRow row(int32_t type, bool start_menu = false) {
    FileSpecRow r;
    r.filename = "A.EXE";
    r.type = type;
    r.start_menu = start_menu;
    return r;
}

// The first two flags stand for a selected company and a selected product, the third for a focused
// table cell. The record is handed over by address, so callers keep it in a named variable instead
// of passing a temporary.
EnablingState product_state(const ProductRecord& record, bool cell_focused = false) {
    return enabling_state({true, true, cell_focused, &record});
}

}  // namespace

// Goes through the selection flags with the same filled record each time. Uninstallable is 1 and
// DefaultDir has text, yet neither the uninstall controls nor UseSourceDir may appear, because the
// record counts only when both a company and a product are selected.
TEST(KratEnabling, NothingOrOnlyACompanySelected) {
    ProductRecord record;  // a product's values still in the controls must not count
    record.set_number(Option::Uninstallable, 1);
    record.set_text(Option::DefaultDir, "C:\\SRC");
    EXPECT_EQ(enabled_controls(enabling_state({false, false, false, &record})), kAlways);
    // A product name without a company is no product.
    EXPECT_EQ(enabled_controls(enabling_state({false, true, true, &record})), kAlways);
    // A company alone adds exactly one control, the product list.
    EXPECT_EQ(enabled_controls(enabling_state({true, false, false, &record})), join({kAlways}, {I::ProductList}));
}

// Each case starts from a record with everything off, or from a copy of an earlier one, and lists
// what it adds to a common base. The comparison is on whole sets, so a side effect on an unrelated
// control fails the case too.
TEST(KratEnabling, ControlsFollowTheOptionsOfTheProduct) {
    struct Case {
        const char* name;
        ProductRecord record;
        bool cell_focused;
        std::set<I> extra;  // enabled beyond the company list, product list and PS controls
    };
    std::vector<Case> cases;
    // GradientFill is not part of the base although nearly every case lists it, because the case
    // where the uninstaller uses the bitmap must show it disabled.
    const std::set<I> base = join({kAlways, kProductControls}, {I::ProductList});

    // Even with everything off the gradient can be switched on, while its colors stay disabled
    // until it is.
    cases.push_back({"all conditions off", plain_record(), false, {I::GradientFill}});

    ProductRecord uninstallable = plain_record();
    uninstallable.set_number(Option::Uninstallable, 1);
    cases.push_back({"Uninstallable", uninstallable, false,
                     join({kUninstallControls}, {I::GradientFill})});

    // Copied from the uninstallable record, so the Font row is the one difference and KeepFonts
    // the one control gained.
    ProductRecord fonts = uninstallable;
    fonts.files.rows.add(row(kFileTypeFont));
    cases.push_back({"Uninstallable with a Font row", fonts, false,
                     join({kUninstallControls}, {I::GradientFill, I::KeepFonts})});

    // Two rows with separate effects: the Shared type brings KeepShared, and the flag on the
    // Normal row brings StartMenu. KeepFonts stays off since no row is a Font.
    ProductRecord shared = uninstallable;
    shared.files.rows.add(row(kFileTypeShared));
    shared.files.rows.add(row(kFileTypeNormal, true));
    cases.push_back({"Uninstallable with Shared and Start Menu rows", shared, false,
                     join({kUninstallControls}, {I::GradientFill, I::KeepShared, I::StartMenu})});

    // The counterpart of the two cases above: the rows are there but Uninstallable is 0, so
    // neither KeepFonts nor KeepShared may come on.
    ProductRecord font_not_uninstallable = plain_record();
    font_not_uninstallable.files.rows.add(row(kFileTypeFont));
    font_not_uninstallable.files.rows.add(row(kFileTypeShared));
    cases.push_back({"Font and Shared rows without Uninstallable", font_not_uninstallable, false,
                     {I::GradientFill}});

    ProductRecord gradient = plain_record();
    gradient.set_number(Option::GradientFill, 1);
    cases.push_back({"gradient on", gradient, false,
                     {I::GradientFill, I::TopColor, I::BottomColor, I::TitleColor}});

    // Together with the gradient case this shows that TitleColor needs either a bitmap or a
    // gradient, whereas TopColor and BottomColor need the gradient. UninstallUseBitmap needs the
    // bitmap.
    ProductRecord bitmap = plain_record();
    bitmap.set_text(Option::BackgroundImage, "C:\\BACK.BMP");
    cases.push_back({"bitmap, gradient off", bitmap, false,
                     {I::GradientFill, I::TitleColor, I::UninstallUseBitmap}});

    ProductRecord bitmap_gradient = bitmap;
    bitmap_gradient.set_number(Option::GradientFill, 1);
    cases.push_back({"bitmap and gradient", bitmap_gradient, false,
                     {I::GradientFill, I::TopColor, I::BottomColor, I::TitleColor, I::UninstallUseBitmap}});

    // Here GradientFill is still 1 in the record, but the uninstaller's use of the bitmap
    // overrides it and disables the gradient check and both of its colors. UninstallUseBitmap
    // itself stays enabled, which leaves a way to uncheck it again.
    ProductRecord uninstaller_bitmap = bitmap_gradient;
    uninstaller_bitmap.set_number(Option::UninstallUseBitmap, 1);
    cases.push_back({"bitmap used by the uninstaller", uninstaller_bitmap, false,
                     {I::TitleColor, I::UninstallUseBitmap}});

    ProductRecord stale_uninstaller_bitmap = gradient;  // the check without a bitmap blocks nothing
    stale_uninstaller_bitmap.set_number(Option::UninstallUseBitmap, 1);
    // The expected set is the same as for the plain gradient, and UninstallUseBitmap is disabled
    // even though its value is 1.
    cases.push_back({"uninstaller bitmap checked without a bitmap", stale_uninstaller_bitmap, false,
                     {I::GradientFill, I::TopColor, I::BottomColor, I::TitleColor}});

    // Sets several independent conditions at once, including the focused cell, and expects their
    // controls together. A failure here tells that the set is wrong, not which condition caused
    // it.
    ProductRecord options = plain_record();
    options.set_text(Option::DefaultDir, "C:\\SRC");
    options.set_number(Option::UseRegistry, 1);
    options.set_number(Option::MustExist, 1);
    cases.push_back({"source directory, registry, patch", options, true,
                     {I::GradientFill, I::UseSourceDir, I::AppRegistry, I::MasterProduct, I::RemoveFile}});

    for (const Case& c : cases)
        EXPECT_EQ(enabled_controls(product_state(c.record, c.cell_focused)), join({base, c.extra})) << c.name;
}

// The same method for menu commands: each state is paired with the commands it should enable, and
// both answers are tested.
TEST(KratEnabling, MenuItemsFollowTheMenuTable) {
    ProductRecord plain = plain_record();
    ProductRecord uninstallable = plain_record();
    uninstallable.set_number(Option::Uninstallable, 1);
    ProductRecord with_rows = plain_record();
    with_rows.files.rows.add(row(kFileTypeNormal));

    struct Case {
        const char* name;
        EnablingState state;
        std::set<C> enabled;  // of the commands below
    };
    // The commands whose state depends on the selection or the record. The loop below walks this
    // set, so a command named in a case but missing here would never be tested.
    const std::set<C> checked = {C::NewProduct,      C::DeleteCompany,      C::BuildArchive,
                                 C::DeleteProduct,   C::CopyProduct,        C::AddSourceFile,
                                 C::TestArchive,     C::TestArchiveAutomatic, C::CopyArchiveToMedia,
                                 C::CopyArchiveToA,  C::PreviewGreeting,    C::PreviewFileSpec,
                                 C::RemoveSourceFile, C::RemoveAllSourceFiles, C::UninstallProduct,
                                 C::UninstallProductAutomatic};
    // What any selected product enables. NewProduct and DeleteCompany already come with the
    // company, and are repeated here because a product state includes one.
    const std::set<C> ps = {C::BuildArchive,         C::DeleteProduct,      C::CopyProduct,
                            C::AddSourceFile,        C::TestArchive,        C::TestArchiveAutomatic,
                            C::CopyArchiveToMedia,   C::CopyArchiveToA,     C::PreviewGreeting,
                            C::PreviewFileSpec,      C::NewProduct,         C::DeleteCompany};
    // Takes the set by value, so adding to it leaves ps unchanged for the next case.
    auto with = [](std::set<C> s, std::initializer_list<C> more) {
        s.insert(more);
        return s;
    };
    const Case cases[] = {
        {"nothing selected", enabling_state({false, false, false, &plain}), {}},
        {"company", enabling_state({true, false, false, &plain}), {C::NewProduct, C::DeleteCompany}},
        {"product", product_state(plain), ps},
        {"product, cell focused", product_state(plain, true), with(ps, {C::RemoveSourceFile})},
        {"product with rows", product_state(with_rows), with(ps, {C::RemoveAllSourceFiles})},
        {"uninstallable product", product_state(uninstallable),
         with(ps, {C::UninstallProduct, C::UninstallProductAutomatic})},
    };
    for (const Case& c : cases) {
        // Membership in the case's set is turned into the expected true or false, so a command
        // left out of the set must be disabled.
        for (C command : checked)
            EXPECT_EQ(command_enabled(command, c.state), c.enabled.count(command) == 1)
                << c.name << ": command " << static_cast<int>(command);
        // Everything else is always available.
        for (C command : {C::NewCompany, C::ExportProductData, C::ImportProductData, C::Exit, C::Help, C::About,
                          C::EditInterfaceStrings, C::LockLibrary, C::RepeatedBuild})
            EXPECT_TRUE(command_enabled(command, c.state)) << c.name;
    }
}
