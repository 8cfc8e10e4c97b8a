// The string editor's Windows side under Wine: copying a language through the
// system clipboard under the private format and pasting it, the message when
// the clipboard holds something else, and LockProject holding the project
// file against deletion until the project is closed.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

#include "builder/string_editor_clipboard_win32.h"
#include "strings/string_editor_texts.h"
#include "../unit/editor_test_support.h"

using namespace crw;
using namespace crw::editor;

namespace {

class EditorWin32Test : public test::EditorTest {};

// Puts plain text on the clipboard, as another program would.
bool put_text(const char* text) {
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    const size_t size = std::strlen(text) + 1;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(memory), text, size);
    GlobalUnlock(memory);
    const bool ok = SetClipboardData(CF_TEXT, memory) != nullptr;
    CloseClipboard();
    return ok;
}

}  // namespace

TEST_F(EditorWin32Test, CopyAndPasteThroughTheSystemClipboard) {
    ASSERT_NE(Win32LanguageClipboard::format(), 0u);
    StringEditor source(catalogue, ui, folder());
    ASSERT_TRUE(source.new_project());
    source.add_language("Italiano");
    source.select_entry(entry_index(21));
    source.set_text("Errore");
    source.select_entry(entry_index(1));
    source.set_text("Questo installerà <product>.\r\n\r\nContinuare?");
    Win32LanguageClipboard clipboard(nullptr);
    ASSERT_TRUE(source.copy_language(clipboard));
    ASSERT_TRUE(IsClipboardFormatAvailable(Win32LanguageClipboard::format()));

    // A second editor (its own catalogue) pastes it.
    StringCatalogue other;
    add_default_strings(other);
    test::ScriptedEditorUi other_ui;
    StringEditor target(other, other_ui, folder());
    ASSERT_TRUE(target.new_project());
    ASSERT_TRUE(target.paste_language(clipboard));
    ASSERT_EQ(other.language_count(), 1);
    EXPECT_EQ(other.language_name(0), String("Italiano"));
    EXPECT_EQ(resolve_text(*other.find_string(21), 0, true), String("Errore"));
    EXPECT_EQ(resolve_text(*other.find_string(1), 0, true),
              String("Questo installerà <product>.\r\n\r\nContinuare?"));
    EXPECT_TRUE(other_ui.errors.empty());
}

TEST_F(EditorWin32Test, PasteWhenTheClipboardHoldsSomethingElse) {
    ASSERT_TRUE(put_text("Italiano\tErrore"));
    StringEditor ed(catalogue, ui, folder());
    ASSERT_TRUE(ed.new_project());
    Win32LanguageClipboard clipboard(nullptr);
    EXPECT_FALSE(ed.paste_language(clipboard));
    EXPECT_EQ(ui.errors, std::vector<std::string>{kClipboardHasNoLanguage});
    EXPECT_EQ(catalogue.language_count(), 0);
}

TEST_F(EditorWin32Test, LockProjectHoldsTheFileUntilTheProjectCloses) {
    const String file = path("locked.STR");
    {
        StringEditor ed(catalogue, ui, folder());
        ed.preferences().lock_project = true;
        ASSERT_TRUE(ed.new_project());
        ed.add_language("Dansk");
        ui.files = {file.c_str()};
        ASSERT_TRUE(ed.save_project());
        // Held open from the first save: others cannot delete it.
        EXPECT_FALSE(DeleteFileA(file.c_str()));
        // Saving again replaces it all the same.
        ed.select_entry(entry_index(20));
        ed.set_text("Advarsel");
        ASSERT_TRUE(ed.save_project());
        EXPECT_FALSE(ed.has_changes());
        EXPECT_TRUE(ed.close_project());
        EXPECT_TRUE(ui.questions.empty());
        EXPECT_TRUE(DeleteFileA(file.c_str()));
    }
    {
        // Without the preference the file is free between commands.
        StringEditor ed(catalogue, ui, folder());
        ASSERT_TRUE(ed.new_project());
        ed.add_language("Norsk");
        ui.files = {file.c_str()};
        ASSERT_TRUE(ed.save_project());
        EXPECT_TRUE(DeleteFileA(file.c_str()));
        EXPECT_TRUE(ed.has_changes());  // the file is gone
    }
}
