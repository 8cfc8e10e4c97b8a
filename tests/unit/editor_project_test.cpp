// The string editor's project commands: new, open, save, save as and close
// with the change test and its question, AutoSaveProject, AutoBackup,
// LockProject, the check after saving, the start command and the messages.
#include "editor_test_support.h"
#include "strings/string_editor_texts.h"
#include "strings/string_set.h"

using namespace crw;
using namespace crw::editor;
using crw::test::EditorTest;

namespace {

// Adds a ready-made project to the base fixture. make_project leaves the editor with set.STR saved
// and open, entry 21 selected and Français, index 1, as the current language, so a later set_text
// changes the French text of that entry. It uses up the one scripted file name it queues.
class EditorProjectTest : public EditorTest {
protected:
    // A saved project with two languages and a few texts, opened.
    String make_project(StringEditor& ed, const char* name = "set.STR") {
        // EXPECT is used in this helper because ASSERT needs a function that returns void.
        EXPECT_TRUE(ed.new_project());
        ed.add_language("Deutsch");
        ed.select_entry(entry_index(21));
        ed.set_text("Fehler");
        ed.add_language("Français");
        // The entry selection survives add_language, so this goes to entry 21 again, now in the
        // new language.
        ed.set_text("Erreur");
        const String file = path(name);
        // The project has no name yet, so save_project asks for one and takes this answer. Later
        // saves go to the same file without a dialogue.
        ui.files.push_back(file.c_str());
        EXPECT_TRUE(ed.save_project());
        EXPECT_EQ(ed.project_path(), file);
        return file;
    }
};

}  // namespace

TEST_F(EditorProjectTest, NewProjectIsUnnamedEmptyAndCountsAsChanged) {
    StringEditor ed(catalogue, ui, folder());
    EXPECT_FALSE(ed.project_open());
    EXPECT_FALSE(ed.can_add_language());
    ASSERT_TRUE(ed.new_project());
    EXPECT_TRUE(ed.project_open());
    EXPECT_TRUE(ed.project_path().empty());
    EXPECT_EQ(catalogue.language_count(), 0);
    // There is no file to compare with, so even an untouched new project counts as changed.
    EXPECT_TRUE(ed.has_changes());
    // Closing an unnamed project asks without a file name; No closes it.
    ui.yes_no_cancel = {Answer::No};
    EXPECT_TRUE(ed.close_project());
    EXPECT_EQ(ui.questions, (std::vector<std::string>{"Close|Do you want to save your changes?"}));
    EXPECT_FALSE(ed.project_open());
}

TEST_F(EditorProjectTest, SaveAsWritesAStringSetThatReloadsWithTheSameTexts) {
    StringEditor ed(catalogue, ui, folder());
    ASSERT_TRUE(ed.new_project());
    ed.add_language("Nederlands");
    ed.select_entry(entry_index(1));
    ASSERT_TRUE(ed.multi_line());
    ed.set_text("Dit installeert <product>.\r\n\r\nDoorgaan?");
    ed.select_entry(entry_index(20));
    ed.set_text("Waarschuwing");
    ui.files = {path("nl.STR").c_str()};
    ASSERT_TRUE(ed.save_project());
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_STREQ(ui.dialogs[0].title, "Save Project");
    EXPECT_STREQ(ui.dialogs[0].filter, "String Files (*.STR)");
    EXPECT_STREQ(ui.dialogs[0].pattern, "*.STR");
    EXPECT_TRUE(ui.dialogs[0].save);
    EXPECT_EQ(ed.preferences().last_open_project, path("nl.STR"));
    EXPECT_FALSE(ed.has_changes());
    // The change test leaves no temporary file behind.
    EXPECT_FALSE(exists(kChangeTestFile));

    StringCatalogue other;
    // The fixed entries go in before the load, as the loop below looks at every one of them and
    // not just at the two with a text.
    add_default_strings(other);
    ASSERT_TRUE(load_string_set(other, path("nl.STR")));
    ASSERT_EQ(other.language_count(), 1);
    EXPECT_EQ(other.language_name(0), String("Nederlands"));
    // Entries 1 and 20 must come back exactly, line breaks included, and all others must be empty,
    // so a text that landed on the wrong entry is noticed too.
    for (int32_t e = 0; e < other.entry_count(); ++e) {
        const InterfaceString& entry = other.entry(e);
        const char* expected = entry.number == 1    ? "Dit installeert <product>.\r\n\r\nDoorgaan?"
                               : entry.number == 20 ? "Waarschuwing"
                                                    : "";
        EXPECT_EQ(resolve_text(entry, 0, true), String(expected)) << entry.number;
    }
}

TEST_F(EditorProjectTest, ClosingAnUnchangedProjectAsksNothing) {
    StringEditor ed(catalogue, ui, folder());
    const String file = make_project(ed);
    ASSERT_TRUE(ed.open_project_file(file));  // closes the saved project first
    EXPECT_TRUE(ui.questions.empty());
    // Two languages and not four: the ones of the project closed first are gone from the shared
    // catalogue before the file is read.
    EXPECT_EQ(catalogue.language_count(), 2);
    EXPECT_FALSE(ed.has_changes());
    EXPECT_TRUE(ed.close_project());
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_FALSE(ed.project_open());
    EXPECT_EQ(catalogue.language_count(), 0);
}

TEST_F(EditorProjectTest, ChangedProjectAsksAndEachAnswerDoesWhatItSays) {
    // The closed flag is also the expected result of new_project, which goes on only if the old
    // project could be closed.
    struct Case {
        Answer answer;
        bool closed;
        const char* saved_text;  // the file's text of "Error title" afterwards, Deutsch
    } cases[] = {
        {Answer::Yes, true, "Fehlermeldung"},
        {Answer::No, true, "Fehler"},
        {Answer::Cancel, false, "Fehler"},
    };
    for (const Case& c : cases) {
        StringCatalogue fresh;
        add_default_strings(fresh);
        // Each round has its own interface and catalogue, so the question list and the restore
        // count start from nothing.
        test::ScriptedEditorUi answers;
        StringEditor ed(fresh, answers, folder());
        ui.files.clear();
        // make_project uses the fixture's ui; build the project by hand here.
        ASSERT_TRUE(ed.new_project());
        ed.add_language("Deutsch");
        ed.select_entry(entry_index(21));
        ed.set_text("Fehler");
        const String file = path("changed.STR");
        answers.files = {file.c_str()};
        // All rounds use the same file, so this save also puts back "Fehler" after the Yes round
        // has left "Fehlermeldung" in it.
        ASSERT_TRUE(ed.save_project());
        // Changes the text in memory alone. The file keeps "Fehler" unless the answer is Yes.
        ed.set_text("Fehlermeldung");
        ASSERT_TRUE(ed.has_changes());
        answers.yes_no_cancel = {c.answer};
        // "New project" wants to close the changed one first.
        EXPECT_EQ(ed.new_project(), c.closed);
        EXPECT_EQ(answers.questions, (std::vector<std::string>{
                                         std::string("Close|Do you want to save your changes to ") +
                                         file.c_str() + "?"}));
        EXPECT_EQ(answers.restores, 1);
        // Cancel: the command did not go on, the project is still there.
        EXPECT_EQ(ed.project_path(), c.closed ? String() : file);
        // After closing, the new project has no languages; after Cancel the one language, Deutsch,
        // is still there.
        EXPECT_EQ(fresh.language_count(), c.closed ? 0 : 1);
        StringCatalogue check;
        add_default_strings(check);
        ASSERT_TRUE(load_string_set(check, file));
        EXPECT_EQ(resolve_text(*check.find_string(21), 0, true), String(c.saved_text));
    }
}

TEST_F(EditorProjectTest, AutoSaveSavesANamedProjectWithoutAsking) {
    StringEditor ed(catalogue, ui, folder());
    const String file = make_project(ed);
    ed.toggle_auto_save();
    EXPECT_TRUE(ed.preferences().auto_save_project);
    // Français is still selected, hence index 1 in the check of the reloaded file.
    ed.set_text("Erreur grave");
    ASSERT_TRUE(ed.close_project());
    EXPECT_TRUE(ui.questions.empty());
    StringCatalogue check;
    add_default_strings(check);
    ASSERT_TRUE(load_string_set(check, file));
    EXPECT_EQ(resolve_text(*check.find_string(21), 1, true), String("Erreur grave"));
    // An unnamed project still asks.
    ASSERT_TRUE(ed.new_project());
    ui.yes_no_cancel = {Answer::Cancel};
    EXPECT_FALSE(ed.close_project());
    // The count covers the whole test, so 1 also confirms that the auto-saved close before asked
    // nothing.
    EXPECT_EQ(ui.questions.size(), 1u);
}

TEST_F(EditorProjectTest, YesWithAFailedSaveLeavesTheProjectOpen) {
    StringEditor ed(catalogue, ui, folder());
    ASSERT_TRUE(ed.new_project());
    ed.add_language("X");
    // Yes, then the save dialogue is cancelled: nothing saved, still open.
    ui.yes_no_cancel = {Answer::Yes};
    // No file name is scripted, so choose_file returns false. The failed save has to stop the
    // close, or the language just added would be lost.
    EXPECT_FALSE(ed.close_project());
    EXPECT_TRUE(ed.project_open());
    EXPECT_EQ(catalogue.language_count(), 1);
    // Yes, then a file that cannot be created.
    ui.yes_no_cancel = {Answer::Yes};
    // The folder in this path does not exist, so the name is accepted by the dialogue but the file
    // cannot be created.
    const String bad = path("no such folder/x.STR");
    ui.files = {bad.c_str()};
    EXPECT_FALSE(ed.close_project());
    EXPECT_TRUE(ed.project_open());
    // A single message for both attempts: cancelling the dialogue is not reported as an error.
    EXPECT_EQ(ui.errors, (std::vector<std::string>{std::string("Failed to create project file:\n") + bad.c_str()}));
}

TEST_F(EditorProjectTest, AutoBackupKeepsThePreviousFileAsBak) {
    StringEditor ed(catalogue, ui, folder());
    const String file = make_project(ed);
    // No backup of a file that did not exist, nor with the option off.
    EXPECT_FALSE(exists("set.BAK"));
    // The bytes of the file as first saved, which the backup must match after the next save.
    const std::string first = read(file);
    ed.preferences().auto_backup = true;
    ed.set_text("Erreur 2");
    ASSERT_TRUE(ed.save_project());
    EXPECT_EQ(read(path("set.BAK")), first);
    const std::string second = read(file);
    EXPECT_NE(second, first);
    // An older backup is overwritten; the change test makes none.
    ed.set_text("Erreur 3");
    // Called between the edit and the save on purpose, with auto_backup still on: the test save
    // behind it must not touch the project's backup or leave one of its own.
    EXPECT_TRUE(ed.has_changes());
    ASSERT_TRUE(ed.save_project());
    // The backup holds the state just before the latest save, so it is now the second version and
    // no longer the first.
    EXPECT_EQ(read(path("set.BAK")), second);
    EXPECT_FALSE(exists("4E2K9R2N.BAK"));
}

TEST_F(EditorProjectTest, BackupNames) {
    // The part after the last dot is replaced, but a dot counts only in the file name itself.
    // "set.old.STR" therefore keeps ".old", "set." loses its bare dot, and "dir.v2\\set" gets .BAK
    // appended because its dot belongs to the folder. Both kinds of slash end the folder part.
    struct Case {
        const char* path;
        const char* backup;
    } cases[] = {
        {"C:\\dir\\set.STR", "C:\\dir\\set.BAK"},
        {"C:\\dir\\set.old.STR", "C:\\dir\\set.old.BAK"},
        {"C:\\dir.v2\\set", "C:\\dir.v2\\set.BAK"},
        {"C:\\dir\\set.", "C:\\dir\\set.BAK"},
        {"set", "set.BAK"},
        {"/tmp/a.b/set", "/tmp/a.b/set.BAK"},
    };
    for (const Case& c : cases) EXPECT_EQ(backup_name(c.path), String(c.backup)) << c.path;
}

TEST_F(EditorProjectTest, OpenFailuresGiveTheirMessages) {
    // A GlobFile that is not a string set: the editor's own preference file.
    EditorPreferences prefs;
    ASSERT_TRUE(save_preferences(path("KRAT-SE.DAT"), prefs));
    ASSERT_TRUE(write_whole_file(path("text.STR"), "just some text"));
    struct Case {
        String file;
        const char* message;
    } cases[] = {
        {path("missing.STR"), "Unable to open project file:\n"},
        {path("text.STR"), "This is not a valid project file:\n"},
        {path("KRAT-SE.DAT"), "This is not a valid project file:\n"},
    };
    StringEditor ed(catalogue, ui, folder());
    for (const Case& c : cases) {
        // The messages pile up in the interface, so they are cleared to compare each case with
        // exactly one.
        ui.errors.clear();
        EXPECT_FALSE(ed.open_project_file(c.file));
        EXPECT_EQ(ui.errors, (std::vector<std::string>{std::string(c.message) + c.file.c_str()}));
        EXPECT_FALSE(ed.project_open());
    }
    // A changed project stays open and unasked when the file is refused.
    ASSERT_TRUE(ed.new_project());
    ed.add_language("Kept");
    for (const Case& c : cases) {
        EXPECT_FALSE(ed.open_project_file(c.file));
        EXPECT_TRUE(ed.project_open());
        EXPECT_EQ(catalogue.language_count(), 1);
    }
    // The file is checked before the open project is closed. In the other order the unnamed
    // project would have brought up the question, and it would be recorded here.
    EXPECT_TRUE(ui.questions.empty());
}

TEST_F(EditorProjectTest, OpeningReplacesTheTranslationsOfTheProjectBefore) {
    StringEditor ed(catalogue, ui, folder());
    const String file = make_project(ed);
    // A second set whose file has no translation of "Error title" for index 0.
    ASSERT_TRUE(ed.new_project());
    ed.add_language("Solo");
    ui.files = {path("solo.STR").c_str()};
    ASSERT_TRUE(ed.save_project());
    ASSERT_TRUE(ed.open_project_file(file));
    EXPECT_EQ(resolve_text(*catalogue.find_string(21), 0, true), String("Fehler"));
    ASSERT_TRUE(ed.open_project_file(path("solo.STR")));
    // Index 0 held "Fehler" a moment ago. It must be empty now, or a text of the earlier project
    // would show up under Solo.
    EXPECT_EQ(resolve_text(*catalogue.find_string(21), 0, true), String(""));
    EXPECT_EQ(ed.selected_language(), 0);
}

TEST_F(EditorProjectTest, OpenProjectAsksForTheFileAndCancelKeepsTheProject) {
    StringEditor ed(catalogue, ui, folder());
    const String file = make_project(ed);
    ed.set_text("changed");
    EXPECT_FALSE(ed.open_project());  // the dialogue is cancelled
    // The first dialogue is the save in make_project, so the one for opening is at index 1.
    ASSERT_EQ(ui.dialogs.size(), 2u);
    EXPECT_STREQ(ui.dialogs[1].title, "Open Project");
    EXPECT_FALSE(ui.dialogs[1].save);
    EXPECT_EQ(ui.dialogs[1].folder, folder_of(file));
    // The file is chosen before the change test, so a cancelled dialogue leads to no question
    // although the text was changed.
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_EQ(ed.project_path(), file);
}

TEST_F(EditorProjectTest, SaveCheckRetriesOnceAfterAPause) {
    // The check saves into the temporary file in the editor's folder; while
    // that folder is missing every comparison fails.
    const String missing = path("gone");
    {
        // The editor's folder is missing while the project file below goes to one that exists.
        // Writing the project thus succeeds and just the comparison fails.
        StringEditor ed(catalogue, ui, missing);
        ASSERT_TRUE(ed.new_project());
        ed.add_language("A");
        ui.files = {path("check.STR").c_str()};
        EXPECT_FALSE(ed.save_project());
        // One pause means two comparisons: the first fails, the editor waits 50 milliseconds, and
        // the second failure is reported.
        EXPECT_EQ(ui.pauses, std::vector<int>{50});
        EXPECT_EQ(ui.errors, (std::vector<std::string>{std::string("The project did not save properly to file:\n") +
                                                       path("check.STR").c_str()}));
        // A save that did not pass the check does not give the project its name.
        EXPECT_TRUE(ed.project_path().empty());
        // Still unnamed, the project asks on closing. No lets it go, so the next editor starts on
        // the shared catalogue without a leftover language.
        ui.yes_no_cancel = {Answer::No};
        ed.close_project();
    }
    // The folder appears during the pause: the repeated save passes.
    ui.errors.clear();
    ui.pauses.clear();
    // Runs inside the pause, between the first comparison and the second, so the folder is there
    // just in time for the retry.
    ui.on_pause = [&](int) { create_folder(missing); };
    StringEditor ed(catalogue, ui, missing);
    ASSERT_TRUE(ed.new_project());
    ed.add_language("A");
    ui.files = {path("check.STR").c_str()};
    EXPECT_TRUE(ed.save_project());
    EXPECT_EQ(ui.pauses, std::vector<int>{50});
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_EQ(ed.project_path(), path("check.STR"));
}

TEST_F(EditorProjectTest, ChangeTestCountsAnUnreadableProjectFileAsChanged) {
    StringEditor ed(catalogue, ui, folder());
    const String file = make_project(ed);
    EXPECT_FALSE(ed.has_changes());
    // With its file gone the project cannot be compared, and the editor reports a change rather
    // than risk closing without a question.
    delete_file(file);
    EXPECT_TRUE(ed.has_changes());
}

TEST_F(EditorProjectTest, LockedProjectStillPassesTheChangeTest) {
    StringEditor ed(catalogue, ui, folder());
    // Set before the first save, so the file is written locked from the start and the comparison
    // must cope with that form.
    ed.preferences().lock_project = true;
    const String file = make_project(ed);
    EXPECT_FALSE(ed.has_changes());
    ed.set_text("anders");
    EXPECT_TRUE(ed.has_changes());
    ASSERT_TRUE(ed.save_project());
    EXPECT_FALSE(ed.has_changes());
    // Reopening closes the locked project and reads its file back. Neither step may make it look
    // changed.
    ASSERT_TRUE(ed.open_project_file(file));
    EXPECT_FALSE(ed.has_changes());
    EXPECT_TRUE(ed.close_project());
    EXPECT_TRUE(ui.questions.empty());
}

TEST_F(EditorProjectTest, StartBeginsANewProjectUnlessAutoOpenNamesOne) {
    {
        // Leaves set.STR on disk for the blocks below. Each block has its own editor but shares
        // the catalogue, so the project is closed before the next one begins.
        StringEditor ed(catalogue, ui, folder());
        const String file = make_project(ed);
        ASSERT_TRUE(ed.close_project());
    }
    // Preferences that ask for auto-open come back with it switched off.
    EditorPreferences written;
    written.auto_open_project = true;
    written.last_open_project = path("set.STR");
    ASSERT_TRUE(save_preferences(path("prefs.DAT"), written));
    // save_preferences clears the flag in the caller's structure as well, not just in the file.
    EXPECT_FALSE(written.auto_open_project);
    {
        StringEditor ed(catalogue, ui, folder());
        ASSERT_TRUE(load_preferences(path("prefs.DAT"), ed.preferences()));
        EXPECT_FALSE(ed.preferences().auto_open_project);
        EXPECT_EQ(ed.preferences().last_open_project, path("set.STR"));
        // The last project is named and its file exists, but with the flag off start begins an
        // unnamed one.
        ed.start();
        EXPECT_TRUE(ed.project_open());
        EXPECT_TRUE(ed.project_path().empty());
    }
    {
        // Switched on by hand (as a framework without the editor's rule
        // would), start opens the last project.
        StringEditor ed(catalogue, ui, folder());
        ed.preferences().auto_open_project = true;
        ed.preferences().last_open_project = path("set.STR");
        ed.start();
        EXPECT_EQ(ed.project_path(), path("set.STR"));
        EXPECT_EQ(catalogue.language_count(), 2);
        // A project already open: start does nothing.
        ed.preferences().last_open_project.clear();
        // The last project's name was cleared first, so a start that did act could not end up on
        // set.STR again by reopening it.
        ed.start();
        EXPECT_EQ(ed.project_path(), path("set.STR"));
    }
}

TEST_F(EditorProjectTest, PreferencesRoundTrip) {
    EditorPreferences prefs;
    prefs.main_window_position = "10 20 640 480 1";
    prefs.splitter = 222;
    prefs.auto_save_project = true;
    prefs.auto_backup = true;
    prefs.lock_project = true;
    prefs.project_dir = "C:\\sets";
    prefs.last_open_project = "C:\\sets\\x.STR";
    ASSERT_TRUE(save_preferences(path("StringEditor.DAT"), prefs));
    EditorPreferences back;
    ASSERT_TRUE(load_preferences(path("StringEditor.DAT"), back));
    EXPECT_EQ(back.main_window_position, prefs.main_window_position);
    EXPECT_EQ(back.splitter, 222);
    EXPECT_TRUE(back.auto_save_project);
    EXPECT_TRUE(back.auto_backup);
    EXPECT_TRUE(back.lock_project);
    // Off is the only value that can come back here, because saving drops this flag.
    EXPECT_FALSE(back.auto_open_project);
    EXPECT_EQ(back.project_dir, prefs.project_dir);
    EXPECT_EQ(back.last_open_project, prefs.last_open_project);
    // A missing file leaves everything off.
    EditorPreferences none;
    // The load returns false, and the options checked next must be off although nothing was read
    // into them.
    EXPECT_FALSE(load_preferences(path("missing.DAT"), none));
    EXPECT_FALSE(none.auto_save_project || none.auto_backup || none.lock_project);
}
