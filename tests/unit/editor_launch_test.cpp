// Starting the string editor from the builder and stand-alone, leaving it,
// and which commands are available in which state.
#include "editor_test_support.h"
#include "strings/string_editor_launch.h"
#include "strings/string_set.h"

using namespace crw;
using namespace crw::editor;
using crw::test::EditorTest;

namespace {

// Gives the launch tests a string set on disk and a launch description that names one. The tests
// hand the description to begin_editing and leave_editor, so the editor, its preference file and
// the set meet in the base fixture's temporary folder. A test that needs the set on disk must call
// make_set before begin_editing.
class EditorLaunchTest : public EditorTest {
protected:
    // A string set "shop.str" with two languages in the test folder.
    void make_set() {
        // A catalogue apart from the fixture's, so a language or text the editor shows later must
        // have come from the file.
        StringCatalogue c;
        add_default_strings(c);
        c.add_language("English");
        c.add_language("Deutsch");
        // Index 1 is Deutsch, the second language added. The entry must already exist because the
        // result of find_string is dereferenced at once.
        c.find_string(21)->translations[1] = "Fehler";
        ASSERT_TRUE(save_string_set(c, path("shop.str")));
    }
    EditorLaunch from_builder(const char* set) {
        EditorLaunch launch;
        launch.folder = folder();
        launch.from_builder = true;
        launch.string_set = set;
        return launch;
    }
};

}  // namespace

TEST_F(EditorLaunchTest, FilesAndTitleFollowTheWayItWasOpened) {
    // Blanks around the name are dropped. A name of nothing but blanks, tried below, falls back to
    // default.str.
    EditorLaunch launch = from_builder("  shop.str ");
    EXPECT_EQ(preferences_file(launch), join(folder(), "KRAT-SE.DAT"));
    EXPECT_EQ(string_set_file(launch), join(folder(), "shop.str"));
    EXPECT_EQ(window_title(launch), String("String Editor"));
    launch.string_set = " ";
    EXPECT_EQ(string_set_file(launch), join(folder(), "default.str"));
    launch.from_builder = false;
    launch.title = "Translations";
    EXPECT_EQ(preferences_file(launch), join(folder(), "StringEditor.DAT"));
    EXPECT_EQ(window_title(launch), String("Translations"));
}

TEST_F(EditorLaunchTest, FromTheBuilderOpensTheSetOnTheRefusedString) {
    make_set();
    EditorPreferences prefs;
    prefs.auto_backup = true;
    // Has to be on disk before begin_editing, which reads it. The auto_backup flag is the mark
    // that shows this file was used.
    ASSERT_TRUE(save_preferences(path("KRAT-SE.DAT"), prefs));
    EditorLaunch launch = from_builder("shop.str");
    launch.language = 1;
    // The launch takes a position in catalogue order, not the string number 21.
    launch.entry = entry_index(21);
    StringEditor ed(catalogue, ui, folder());
    begin_editing(ed, launch);
    EXPECT_EQ(ed.project_path(), path("shop.str"));
    EXPECT_EQ(ed.selected_language(), 1);
    EXPECT_EQ(ed.selected_entry(), entry_index(21));
    EXPECT_EQ(ed.shown_text(), String("Fehler"));
    EXPECT_TRUE(ed.preferences().auto_backup);
    EXPECT_TRUE(ui.errors.empty());
}

TEST_F(EditorLaunchTest, AMissingSetIsReportedAndANewProjectBegun) {
    StringEditor ed(catalogue, ui, folder());
    begin_editing(ed, from_builder("gone.str"));
    EXPECT_EQ(ui.errors, std::vector<std::string>{std::string("Unable to open project file:\n") +
                                                  path("gone.str").c_str()});
    EXPECT_TRUE(ed.project_open());
    EXPECT_TRUE(ed.project_path().empty());
}

TEST_F(EditorLaunchTest, StandAloneBeginsANewProjectWithItsOwnPreferences) {
    make_set();
    EditorPreferences prefs;
    prefs.lock_project = true;
    // Names a set that exists, so the empty project path below shows that a remembered project is
    // not opened while auto_open_project is off.
    prefs.last_open_project = path("shop.str");
    ASSERT_TRUE(save_preferences(path("StringEditor.DAT"), prefs));
    EditorLaunch launch;
    launch.folder = folder();
    StringEditor ed(catalogue, ui, folder());
    begin_editing(ed, launch);
    EXPECT_TRUE(ed.project_open());
    EXPECT_TRUE(ed.project_path().empty());
    EXPECT_TRUE(ed.preferences().lock_project);
    EXPECT_FALSE(exists("KRAT-SE.DAT"));
}

TEST_F(EditorLaunchTest, LeavingClosesTheProjectThenSavesThePreferences) {
    make_set();
    EditorLaunch launch = from_builder("shop.str");
    StringEditor ed(catalogue, ui, folder());
    begin_editing(ed, launch);
    ed.toggle_auto_save();
    ed.select_entry(entry_index(20));
    // Auto-save is on and the project has a name: it is saved unasked.
    ed.set_text("Warnung");
    ASSERT_TRUE(leave_editor(ed, launch));
    EXPECT_TRUE(ui.questions.empty());
    EditorPreferences back;
    ASSERT_TRUE(load_preferences(path("KRAT-SE.DAT"), back));
    EXPECT_TRUE(back.auto_save_project);
    // Reads the file into a second catalogue, since the editor's own would not prove that the text
    // reached the disk.
    StringCatalogue check;
    add_default_strings(check);
    ASSERT_TRUE(load_string_set(check, path("shop.str")));
    EXPECT_EQ(resolve_text(*check.find_string(20), 0, true), String("Warnung"));

    // A changed unnamed project and Cancel: the window stays, nothing saved.
    std::filesystem::remove(folder_ / "KRAT-SE.DAT");
    ASSERT_TRUE(ed.new_project());
    // Auto-save is still on from above, but an unnamed project has no file to go to, so the
    // question comes. Cancel makes leave_editor return false before the preferences are written.
    ui.yes_no_cancel = {Answer::Cancel};
    EXPECT_FALSE(leave_editor(ed, launch));
    EXPECT_TRUE(ed.project_open());
    EXPECT_FALSE(exists("KRAT-SE.DAT"));
}

TEST_F(EditorLaunchTest, CommandStateFollowsProjectAndSelection) {
    StringEditor ed(catalogue, ui, folder());
    // The steps run on one editor and build on each other, so their order matters: each row gives
    // the state after its own action on top of those before. Adding a language also selects it,
    // which turns the language commands on until the selection is cleared. The last step scripts
    // No because an empty script answers Cancel and would keep the project open.
    struct Step {
        const char* name;
        std::function<void()> act;
        bool save, add, language, auto_save;
    } steps[] = {
        {"nothing open", [] {}, false, false, false, false},
        {"new project", [&] { ed.new_project(); }, true, true, false, false},
        {"language added", [&] { ed.add_language("A"); }, true, true, true, false},
        {"selection cleared", [&] { ed.select_language(-1); }, true, true, false, false},
        {"auto-save on", [&] { ed.toggle_auto_save(); }, true, true, false, true},
        {"closed", [&] { ui.yes_no_cancel = {Answer::No}; ed.close_project(); }, false, false, false, true},
    };
    for (const Step& s : steps) {
        s.act();
        const EditorCommandState state = command_state(ed);
        EXPECT_EQ(state.save, s.save) << s.name;
        EXPECT_EQ(state.add_language, s.add) << s.name;
        EXPECT_EQ(state.language_commands, s.language) << s.name;
        EXPECT_EQ(state.auto_save_checked, s.auto_save) << s.name;
    }
}
