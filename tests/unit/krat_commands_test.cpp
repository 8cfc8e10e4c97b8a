// The builder's commands: the menu bar and shortcuts, the decisions of Test
// archive, Uninstall product and Preview installer greeting, the build guard
// with the repeated build, and the media-size dialog's rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/commands.h"
#include "builder/commands_build.h"
#include "builder/commands_launch.h"
#include "builder/krat_media_size.h"
#include "builder/krat_texts.h"

using namespace crw;
using namespace crw::krat;
using C = Command;

namespace {

// The menu bar as lines "Title: item|item|-|item".
std::vector<std::string> menu_lines() {
    // Flattens the entry list into one string for each top-level menu. Items and separators are
    // added after a space and a submenu is put in square brackets, so the expected text shows
    // order and nesting together.
    int32_t count = 0;
    const MenuEntry* entries = menu_bar(count);
    std::vector<std::string> lines;
    std::string line;
    int depth = 0;
    for (int32_t i = 0; i < count; ++i) {
        const MenuEntry& e = entries[i];
        switch (e.kind) {
            // Assigning starts a fresh line, and the line is stored only at MenuEnd. The entries
            // must therefore come as properly closed menus.
            case MenuEntryKind::MenuBegin: line = std::string(e.text) + ":"; break;
            case MenuEntryKind::SubmenuBegin: line += std::string(" [") + e.text + ":"; ++depth; break;
            case MenuEntryKind::SubmenuEnd: line += "]"; --depth; break;
            case MenuEntryKind::Item: line += std::string(" ") + e.text; break;
            case MenuEntryKind::Separator: line += " -"; break;
            case MenuEntryKind::MenuEnd: lines.push_back(line); break;
        }
    }
    // A depth other than zero means that a submenu was opened and not closed, or closed twice.
    EXPECT_EQ(depth, 0);
    return lines;
}

}  // namespace

// The shortcut shown after the tab is only part of the item's text. What the keys really do is
// checked in ShortcutsGiveTheirCommands, so a changed shortcut has to be changed in both places.
TEST(KratMenus, MenuBarInOrder) {
    const std::vector<std::string> expected = {
        "&File: New company New product Copy product Delete company Delete product - Export product data "
        "Import product data - E&xit",
        "&Archive: Build archive\tF7 - Test archive\tF5 Test archive in automatic mode\tCtrl+F5 - "
        "Uninstall product\tF6 Uninstall product in automatic mode\tCtrl+F6 - Copy archive to media\tF9 "
        "Copy archive to A:\tCtrl+F9",
        "&Preview: Preview file specification Preview installer greeting",
        "&Tools: Edit interface strings\tF8 Lock library",
        "&Options: Edit colors... Edit control font... &Increase control font size\tF11 "
        "&Decrease control font size\tF12 [Toggles: Sound enabled Tool tips enabled Select on paste "
        "Use small tool tips Hide tool tips when mouse moves Double buffering Use printer fonts] "
        "[Tools: Calculator Calendar Character map] &Help",
        "&Help: &Help Send &feedback Check for update Keldane Home Page &About",
    };
    EXPECT_EQ(menu_lines(), expected);
}

TEST(KratMenus, EveryItemHasItsOwnCommandAndIdentifier) {
    int32_t count = 0;
    const MenuEntry* entries = menu_bar(count);
    // Indexed by the command's value. Slot 0 belongs to Command::None, which is why the count
    // check below starts at 1.
    std::vector<int> seen(kCommandCount, 0);
    for (int32_t i = 0; i < count; ++i) {
        if (entries[i].kind != MenuEntryKind::Item) continue;
        ASSERT_NE(entries[i].command, C::None) << entries[i].text;
        ++seen[static_cast<size_t>(entries[i].command)];
        // The identifier has to lead back to the same command, since a chosen menu item is known
        // only by its number.
        EXPECT_EQ(command_from_id(command_id(entries[i].command)), entries[i].command);
    }
    // Zero is allowed, because a command needn't have a menu item; two items for one command are
    // not.
    for (int32_t c = 1; c < kCommandCount; ++c) EXPECT_LE(seen[static_cast<size_t>(c)], 1) << c;
    // Valid identifiers lie strictly between the base and base + kCommandCount. Both ends and an
    // unrelated 0 must give None.
    EXPECT_EQ(command_from_id(kCommandIdBase), C::None);
    EXPECT_EQ(command_from_id(kCommandIdBase + kCommandCount), C::None);
    EXPECT_EQ(command_from_id(0), C::None);
}

// Modifiers have to match exactly: F7 builds, but Shift+F7 does nothing, and F10 needs Shift, Ctrl
// and Alt together. Several keys may share one command, as F5 and Ctrl+T do.
TEST(KratMenus, ShortcutsGiveTheirCommands) {
    struct Case {
        uint16_t key;
        uint8_t modifiers;
        C command;
    };
    const Case cases[] = {
        {kKeyF2, 0, C::AddSourceFile},
        {kKeyF2, kModCtrl, C::RemoveSourceFile},
        {kKeyF5, 0, C::TestArchive},
        {kKeyT, kModCtrl, C::TestArchive},
        {kKeyF5, kModCtrl, C::TestArchiveAutomatic},
        {kKeyF6, 0, C::UninstallProduct},
        {kKeyU, kModCtrl, C::UninstallProduct},
        {kKeyF6, kModCtrl, C::UninstallProductAutomatic},
        {kKeyF7, 0, C::BuildArchive},
        {kKeyB, kModCtrl, C::BuildArchive},
        {kKeyF8, 0, C::EditInterfaceStrings},
        {kKeyF9, 0, C::CopyArchiveToMedia},
        {kKeyF9, kModCtrl, C::CopyArchiveToA},
        {kKeyF, kModCtrl, C::AddSourceFile},
        {kKeyF10, kModShift | kModCtrl | kModAlt, C::RepeatedBuild},
        {kKeyF11, 0, C::IncreaseControlFont},
        {kKeyF12, 0, C::DecreaseControlFont},
        // Not shortcuts: the plain key, or other modifiers.
        {kKeyF10, 0, C::None},
        {kKeyF10, kModShift | kModCtrl, C::None},
        {kKeyF7, kModShift, C::None},
        {kKeyB, 0, C::None},
    };
    for (const Case& c : cases) EXPECT_EQ(command_for_key(c.key, c.modifiers), c.command) << c.key;
}

// .EXE is added only when the last part of the path has no period. "C:\OUT.D\SETUP" becomes
// "C:\OUT.D\SETUP.EXE", while SETUP.BIN keeps its own extension. The automatic form appends " /a"
// after that.
TEST(KratLaunch, TestCommandLine) {
    struct Case {
        const char* target;
        bool automatic;
        const char* line;
    };
    const Case cases[] = {
        {"C:\\OUT\\SETUP", false, "C:\\OUT\\SETUP.EXE"},
        {"C:\\OUT\\SETUP.BIN", false, "C:\\OUT\\SETUP.BIN"},
        {"C:\\OUT\\SETUP", true, "C:\\OUT\\SETUP.EXE /a"},
        {"C:\\OUT.D\\SETUP", false, "C:\\OUT.D\\SETUP.EXE"},  // a period in the folder is no extension
        {"SETUP.EXE", true, "SETUP.EXE /a"},
    };
    for (const Case& c : cases) EXPECT_EQ(test_command_line(c.target, c.automatic), String(c.line)) << c.target;
}

TEST(KratLaunch, TestArchiveRefusals) {
    ProductRecord record;
    // The record has no target file either, so this also shows that the missing product is
    // reported first.
    LaunchPlan none = plan_test_archive(false, record, false);
    ASSERT_TRUE(none.refused);
    EXPECT_EQ(none.refusal.message, String("You must select a product before you can test it."));
    EXPECT_TRUE(none.refusal.focus_set);
    EXPECT_EQ(none.refusal.focus, ControlId::ProductList);

    // A product is selected now, and the empty target file is the next thing to be refused. The
    // refusal names the folder and the control to show, so that the user lands on the field to
    // fill in.
    LaunchPlan empty = plan_test_archive(true, record, true);
    ASSERT_TRUE(empty.refused);
    EXPECT_EQ(empty.refusal.message,
              String("You must first enter a target filename and create the archive before you can test it."));
    EXPECT_EQ(empty.refusal.folder, Folder::Build);
    EXPECT_EQ(empty.refusal.focus, ControlId::TargetFile);

    // The target name alone is enough for the plan to go ahead. Nothing has been built at that
    // path in this test.
    record.set_text(Option::TargetFile, "C:\\OUT\\SETUP");
    LaunchPlan go = plan_test_archive(true, record, true);
    EXPECT_FALSE(go.refused);
    EXPECT_EQ(go.command_line, String("C:\\OUT\\SETUP.EXE /a"));
}

// The checks run in a fixed order: a product is selected, it is marked uninstallable, it is
// installed, and the command for the wanted mode exists. The first one that fails decides the
// message. Neither mode falls back on the other's command: with only "loud" present the automatic
// uninstall is refused, and with only "quiet" the normal one is.
TEST(KratLaunch, UninstallDecisions) {
    ProductRecord record;
    record.set_number(Option::Uninstallable, 1);
    record.set_text(Option::ControlPanelName, "Shown Elsewhere");
    // Holds whether the product is installed, then the normal and the automatic uninstall command.
    UninstallFacts installed{true, "C:\\P\\Uninstall.EXE /u:\"P\"", "C:\\P\\Uninstall.EXE /a /u:\"P\""};

    struct Case {
        const char* name;
        bool selected;
        bool uninstallable;
        UninstallFacts facts;
        bool automatic;
        const char* message;  // null: started
        const char* line;
        Folder folder;
    };
    const Case cases[] = {
        {"no product", false, true, installed, false, "You must select a product before you can test it.", "",
         Folder::Top},
        {"not uninstallable", true, false, installed, false, "You have marked this product as being uninstallable.",
         "", Folder::Uninstall},
        {"not installed", true, true, UninstallFacts{}, false, "The application is not installed.", "", Folder::Top},
        {"no uninstall string", true, true, UninstallFacts{true, "", "quiet"}, false,
         "The registry contains uninstall information, but does not specify how to uninstall the application.", "",
         Folder::Top},
        {"no quiet string", true, true, UninstallFacts{true, "loud", ""}, true,
         "The registry contains uninstall information, but does not specify how to uninstall the application.", "",
         Folder::Top},
        {"normal", true, true, installed, false, nullptr, "C:\\P\\Uninstall.EXE /u:\"P\"", Folder::Top},
        {"automatic", true, true, installed, true, nullptr, "C:\\P\\Uninstall.EXE /a /u:\"P\"", Folder::Top},
    };
    for (const Case& c : cases) {
        // The record is shared by all cases, so the flag has to be set again in each round.
        record.set_number(Option::Uninstallable, c.uninstallable ? 1 : 0);
        LaunchPlan plan = plan_uninstall(c.selected, record, c.facts, c.automatic);
        EXPECT_EQ(plan.refused, c.message != nullptr) << c.name;
        if (c.message) {
            EXPECT_EQ(plan.refusal.message, String(c.message)) << c.name;
            // The folder is compared only for refusals; the Top in the rows that start is just a
            // filler.
            EXPECT_EQ(plan.refusal.folder, c.folder) << c.name;
        } else {
            EXPECT_EQ(plan.command_line, String(c.line)) << c.name;
        }
    }
    EXPECT_EQ(cases[1].folder, Folder::Uninstall);
    // A new record counts as not uninstallable, so the refusal points at that option's control.
    LaunchPlan refused = plan_uninstall(true, ProductRecord(), installed, false);
    EXPECT_EQ(refused.refusal.focus, ControlId::Uninstallable);
    // The key names the product, never the Control Panel name.
    EXPECT_EQ(uninstall_key_path("My Product"),
              String("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\My Product"));
}

// The record's title colour is used only with a gradient or a bitmap; a plain window takes the
// system's text and window colours. A bitmap without a gradient still keeps the window colour for
// top and bottom. one_colour is expected whenever the two ends are equal, also for a gradient from
// 0x123456 to 0x123456.
TEST(KratPreview, ColoursOfTheInstallerWindow) {
    constexpr uint32_t kText = 0x111111, kWindow = 0xEEEEEE;
    struct Case {
        const char* name;
        bool gradient;
        const char* bitmap;
        uint32_t top, bottom;
        PreviewColours expected;
    };
    const Case cases[] = {
        {"plain: system colours, title ignores TitleColor", false, "", 0xFF0000, 0, {kText, kWindow, kWindow, true}},
        {"gradient", true, "", 0xFF0000, 0x000000, {0x00AAFF, 0xFF0000, 0x000000, false}},
        {"gradient of one colour", true, "", 0x123456, 0x123456, {0x00AAFF, 0x123456, 0x123456, true}},
        {"bitmap without gradient", false, "C:\\B.BMP", 0xFF0000, 0, {0x00AAFF, kWindow, kWindow, true}},
    };
    for (const Case& c : cases) {
        // A new record for each case keeps one case's options from leaking into the next.
        ProductRecord record;
        record.set_number(Option::TitleColor, 0x00AAFF);
        record.set_number(Option::GradientFill, c.gradient ? 1 : 0);
        record.set_text(Option::BackgroundImage, c.bitmap);
        record.set_number(Option::TopColor, c.top);
        record.set_number(Option::BottomColor, c.bottom);
        PreviewColours got = preview_colours(record, kText, kWindow);
        EXPECT_EQ(got.title, c.expected.title) << c.name;
        EXPECT_EQ(got.top, c.expected.top) << c.name;
        EXPECT_EQ(got.bottom, c.expected.bottom) << c.name;
        EXPECT_EQ(got.one_colour, c.expected.one_colour) << c.name;
    }
}

TEST(KratPreview, GreetingAndTitleFromTheStringSet) {
    PreviewTagValues tags;
    tags.product = "Acme Tools";
    tags.version = "2.1";

    // With no strings at all, the preview uses built-in texts: the greeting with the product
    // filled in, and the product name alone as title.
    StringCatalogue empty;
    EXPECT_EQ(preview_greeting(empty, tags), String("This will install Acme Tools.\n\nDo you wish to proceed?"));
    EXPECT_EQ(preview_title(empty, tags), String("Acme Tools"));

    StringCatalogue catalogue;
    catalogue.add_string(0, "Background title", "", "<product> <version> Setup", 0);
    catalogue.add_string(1, "Installer greeting", "", "Install <PRODUCT>?", 0);
    catalogue.add_language("English");
    catalogue.add_language("Deutsch");
    // Only the second language gets a translation. The first one is still empty, so the greeting
    // must come from the string's default text and not from this one. The default also spells its
    // tag <PRODUCT>, which shows that the case of a tag doesn't matter.
    catalogue.find_string(1)->translations[1] = "Installieren?";
    EXPECT_EQ(preview_title(catalogue, tags), String("Acme Tools 2.1 Setup"));
    EXPECT_EQ(preview_greeting(catalogue, tags), String("Install Acme Tools?"));  // the first language
    // Once the first language has a text, it takes the place of the default.
    catalogue.find_string(1)->translations[0] = "Welcome to <product>";
    EXPECT_EQ(preview_greeting(catalogue, tags), String("Welcome to Acme Tools"));

    Refusal refusal = string_set_refusal();
    EXPECT_EQ(refusal.message, String("You must first choose a valid string set."));
    EXPECT_EQ(refusal.folder, Folder::Display);
    EXPECT_EQ(refusal.focus, ControlId::StringSet);
}

namespace {

// Records what the controller asks of the window.
class FakeHost : public BuildHost {
public:
    // Set by the test after construction, because the controller needs its host first and the host
    // then needs the controller to call back into it.
    BuildController* controller = nullptr;
    bool selected = true;
    int builds = 0;
    int refusals = 0;
    int pumps = 0;
    // Pumps are counted from 1, so -1 is never reached and switches the event off.
    // close_after_pumps works the same way.
    int choose_build_after_pumps = -1;  // the user chooses Build archive while messages are processed
    int close_after_pumps = -1;
    bool open = true;
    bool try_nested = false;
    bool nested_build_ran = false;

    bool product_selected() override { return selected; }
    void report_no_product() override {
        ++refusals;
        // Testing for exactly 3 matters: the command called here reports the missing product
        // again, as number 4, and must not start itself once more.
        if (refusals == 3) controller->build_command();  // the user presses F7 in the error box's stead
    }
    void run_build() override {
        ++builds;
        if (!try_nested) return;
        // A build started from inside a running build does nothing.
        const int before = builds;
        // Calls back into the controller while its own build is still running. Without the
        // controller's guard this would recurse without end.
        controller->build_command();
        // Keeps a true result from an earlier build, so a later clean one can't hide it.
        nested_build_ran = nested_build_ran || builds != before;
    }
    void pump_messages() override {
        // Counts first and compares afterwards, so a setting of 4 acts during the fourth call.
        ++pumps;
        if (pumps == choose_build_after_pumps) controller->build_command();
        if (pumps == close_after_pumps) open = false;
    }
    bool window_open() override { return open; }
};

}  // namespace

TEST(KratBuild, GuardAndRepeatedBuild) {
    FakeHost host;
    BuildController controller(host);
    host.controller = &controller;

    host.try_nested = true;
    controller.build_command();
    EXPECT_EQ(host.builds, 1);
    EXPECT_FALSE(host.nested_build_ran);
    // The guard has to be released after the build, or no later build could start.
    EXPECT_FALSE(controller.building());
    host.try_nested = false;

    // The repeated build runs until Build archive is chosen; that choice
    // builds once more and ends the loop after it.
    host.builds = 0;
    host.choose_build_after_pumps = 4;
    controller.repeated_build();
    // Each round builds once and then pumps messages. In the fourth pump the command is chosen,
    // which builds a fifth time and stops the loop before another round.
    EXPECT_EQ(host.builds, 5);  // four from the loop, one from the chosen command
    EXPECT_EQ(host.pumps, 4);
    EXPECT_FALSE(controller.repeating());

    // Closing the window ends it too.
    FakeHost closing;
    BuildController second(closing);
    closing.controller = &second;
    closing.close_after_pumps = 2;
    second.repeated_build();
    // The window closes during the second pump, and the loop sees this before it would build a
    // third time.
    EXPECT_EQ(closing.builds, 2);

    // Without a product the loop repeats the error until Build is chosen.
    FakeHost none;
    BuildController third(none);
    none.controller = &third;
    none.selected = false;
    third.repeated_build();
    EXPECT_EQ(none.builds, 0);
    // The third report triggers the command, which finds no product either and makes the fourth
    // report. The loop then still pumps once for that round, which gives 3 pumps, and ends.
    EXPECT_EQ(none.refusals, 4);  // three from the loop, one from the chosen command
    EXPECT_EQ(none.pumps, 3);
}

// A custom size is read from the leading digits, so "700000 bytes" gives 700000. Zero or no number
// disables Begin, and a value too large is held at 2147483647. That is also the result for Single,
// so such a size comes back as Single when the dialog is next opened. The fixed choices ignore the
// custom text, as the CdRom case with "12" shows.
TEST(KratMediaSize, InitialChoiceEnablingAndResult) {
    EXPECT_EQ(initial_media_choice(0), MediaChoice::Single);
    EXPECT_EQ(initial_media_choice(2147483647), MediaChoice::Single);
    EXPECT_EQ(initial_media_choice(1457000), MediaChoice::Floppy);
    EXPECT_EQ(initial_media_choice(516947500), MediaChoice::CdRom);
    EXPECT_EQ(initial_media_choice(1000000), MediaChoice::Custom);

    // A stored 0 means that no size is set, and the field starts empty instead of showing "0".
    EXPECT_EQ(initial_custom_text(0), String(""));
    EXPECT_EQ(initial_custom_text(650000), String("650000"));

    struct Case {
        MediaChoice choice;
        const char* custom;
        bool number, begin, prefix;
        int32_t result;
    };
    const Case cases[] = {
        {MediaChoice::Single, "", false, true, false, 2147483647},
        {MediaChoice::Floppy, "", false, true, true, 1457000},
        {MediaChoice::CdRom, "12", false, true, true, 516947500},
        {MediaChoice::Custom, "", true, false, true, 0},
        {MediaChoice::Custom, "0", true, false, true, 0},
        {MediaChoice::Custom, "abc", true, false, true, 0},
        {MediaChoice::Custom, "1", true, true, true, 1},
        {MediaChoice::Custom, "700000 bytes", true, true, true, 700000},
        {MediaChoice::Custom, "99999999999", true, true, true, 2147483647},
        {MediaChoice::None, "", false, true, true, -1},
    };
    for (const Case& c : cases) {
        // The same choice and text go to both functions, so a row shows together what the dialog
        // allows and what it would return. When Begin is disabled for a custom size, the result is
        // 0.
        MediaEnabling e = media_enabling(c.choice, c.custom);
        EXPECT_EQ(e.number_field, c.number) << c.custom;
        EXPECT_EQ(e.begin, c.begin) << c.custom;
        EXPECT_EQ(e.prefix_field, c.prefix) << c.custom;
        EXPECT_EQ(media_result(c.choice, c.custom), c.result) << c.custom;
    }
}

TEST(KratTexts, WelcomeAndAbout) {
    EXPECT_EQ(welcome_title(), String("Welcome to Cratewright 5.5"));
    // Only the beginning of the welcome text is compared, so the later wording can change freely.
    // The version number appears in all three texts and has to be changed here together with them.
    EXPECT_TRUE(welcome_text().starts_with("Cratewright 5.5\nKRAT is a snap to learn.  When you hover"));
    EXPECT_EQ(about_first_line(), String("Cratewright v5.5"));
}
