// The string editor's language commands, the clipboard data, selection,
// the description area and "Use English default".
#include "core/byte_cursor.h"
#include "editor_test_support.h"
#include "strings/string_editor_clip.h"
#include "strings/string_editor_texts.h"

using namespace crw;
using namespace crw::editor;
using crw::test::EditorTest;
using crw::test::MemoryClipboard;

namespace {

class EditorLanguagesTest : public EditorTest {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body, so no test runs without an open project.
        EditorTest::SetUp();
        ASSERT_TRUE(ed.new_project());
    }
    // Sets a translation of the selected language by entry number.
    void set(int32_t number, const char* text) {
        // set_text writes to the selected entry in the selected language, so the entry must be
        // selected first. It stays selected afterwards, and the tests choose the language by
        // adding or selecting it before they call this helper.
        ed.select_entry(entry_index(number));
        ed.set_text(text);
    }
    // Built while the fixture is constructed, before SetUp runs; the base class members it is
    // given already exist by then.
    StringEditor ed{catalogue, ui, folder()};
};

const char kNoLanguage[] = "You must select a language first.";

}  // namespace

TEST_F(EditorLanguagesTest, AddGivesEveryEntryAnEmptyTranslationAndSelectsIt) {
    ASSERT_TRUE(ed.add_language("Deutsch"));
    ASSERT_TRUE(ed.add_language("Svenska"));
    EXPECT_EQ(catalogue.language_count(), 2);
    EXPECT_EQ(ed.selected_language(), 1);
    for (int32_t e = 0; e < catalogue.entry_count(); ++e) {
        // Every entry holds one translation per language, at the same index as the language. A
        // language added without this slot would make later lookups by language index run past the
        // array.
        ASSERT_EQ(catalogue.entry(e).translations.size(), 2);
        EXPECT_TRUE(catalogue.entry(e).translations[1].empty());
    }
    // Empty and duplicate names are accepted (string sets store both).
    EXPECT_TRUE(ed.add_language(""));
    EXPECT_TRUE(ed.add_language("Deutsch"));
    EXPECT_EQ(catalogue.language_count(), 4);
}

TEST_F(EditorLanguagesTest, CopyThenPasteAddsTheSameNameAndTexts) {
    ed.add_language("English");
    // The language added last is the selected one, so both texts go to index 1. The first language
    // stays blank, and copying the wrong one would therefore show in the comparison below.
    ed.add_language("Español");
    set(21, "Error grave");
    set(1, "Esto instalará <product>.\r\n\r\n¿Desea continuar?");
    MemoryClipboard clipboard;
    ASSERT_TRUE(ed.copy_language(clipboard));
    // Paste adds a language even though the name exists already, and selects the new one.
    ASSERT_TRUE(ed.paste_language(clipboard));
    ASSERT_EQ(catalogue.language_count(), 3);
    EXPECT_EQ(catalogue.language_name(2), String("Español"));
    EXPECT_EQ(ed.selected_language(), 2);
    // Blank entries are compared too: paste must keep them blank and not fill in the English
    // default.
    for (int32_t e = 0; e < catalogue.entry_count(); ++e)
        EXPECT_EQ(catalogue.entry(e).translations[2], catalogue.entry(e).translations[1]) << e;
    EXPECT_EQ(resolve_text(*catalogue.find_string(1), 2, true),
              String("Esto instalará <product>.\r\n\r\n¿Desea continuar?"));
    // The data is the name and one text per entry, in catalogue order.
    Array<String> texts;
    ASSERT_TRUE(decode_text_list(clipboard.data.bytes(), clipboard.data.length(), texts));
    // The extra text is the name in slot 0, which shifts every entry by one.
    ASSERT_EQ(texts.size(), catalogue.entry_count() + 1);
    EXPECT_EQ(texts[0], String("Español"));
    EXPECT_EQ(texts[entry_index(21) + 1], String("Error grave"));
}

TEST_F(EditorLanguagesTest, PasteOfOtherDataGivesItsMessage) {
    const char kMessage[] =
        "The clipboard does not contain an Interface String Language.  You must first use the "
        "\"Copy Language\" option.";
    MemoryClipboard empty;
    MemoryClipboard damaged;
    damaged.holds_language = true;
    damaged.data = String("\x05\x00\x00\x00\x02\x00\x00\x00ab", 10);  // five texts promised, one there
    MemoryClipboard no_texts;
    no_texts.holds_language = true;
    // A count of zero is a complete list, but it lacks even the name, so it cannot be a language.
    no_texts.data = String("\x00\x00\x00\x00", 4);
    for (MemoryClipboard* clipboard : {&empty, &damaged, &no_texts}) {
        // Cleared in each round so that exactly one message is expected from each refused paste,
        // which must also add no language.
        ui.errors.clear();
        EXPECT_FALSE(ed.paste_language(*clipboard));
        EXPECT_EQ(ui.errors, std::vector<std::string>{kMessage});
        EXPECT_EQ(catalogue.language_count(), 0);
    }
}

TEST_F(EditorLanguagesTest, PasteOfAShorterOrLongerListFillsEntriesInOrder) {
    // The list is first three texts shorter than the catalogue, then two longer. Entries without a
    // text must end up empty, and surplus texts must be dropped without adding entries.
    for (int32_t extra : {-3, 2}) {
        Array<String> texts;
        texts.add("Kurz");
        const int32_t count = catalogue.entry_count() + extra;
        for (int32_t i = 0; i < count; ++i) texts.add(String::format("t%d", static_cast<int>(i)));
        MemoryClipboard clipboard;
        ASSERT_TRUE(clipboard.put(encode_text_list(texts)));
        ASSERT_TRUE(ed.paste_language(clipboard));
        // The second round adds another language with the same name, so the new one is found
        // through the selection and not by name.
        const int32_t language = ed.selected_language();
        for (int32_t e = 0; e < catalogue.entry_count(); ++e) {
            const String expected = e < count ? String::format("t%d", static_cast<int>(e)) : String();
            EXPECT_EQ(catalogue.entry(e).translations[language], expected);
        }
    }
}

TEST_F(EditorLanguagesTest, DeleteAsksAndRemovesTheLanguageFromEveryEntry) {
    ed.add_language("Eins");
    set(21, "erste");
    ed.add_language("Zwei");
    set(21, "zweite");
    // Adding "Zwei" moved the selection to index 1; the language to delete has to be selected
    // again.
    ed.select_language(0);
    // The scripted answer is No first: the question is asked, but nothing may be removed.
    ui.yes_no = {false};
    EXPECT_FALSE(ed.delete_language());
    EXPECT_EQ(catalogue.language_count(), 2);
    ui.yes_no = {true};
    EXPECT_TRUE(ed.delete_language());
    // Both attempts ask the same question, so the refused one is recorded as well.
    EXPECT_EQ(ui.questions,
              (std::vector<std::string>(2, "Delete Language|Are you sure you want to delete the language \"Eins\" "
                                           "and all of its strings?")));
    ASSERT_EQ(catalogue.language_count(), 1);
    EXPECT_EQ(catalogue.language_name(0), String("Zwei"));
    // "Zwei" moves from index 1 to 0, and its texts have to move along in every entry. If only the
    // name moved, this would read the text of the deleted language.
    EXPECT_EQ(resolve_text(*catalogue.find_string(21), 0, true), String("zweite"));
    for (int32_t e = 0; e < catalogue.entry_count(); ++e) EXPECT_EQ(catalogue.entry(e).translations.size(), 1);
    // Deleting the only language leaves none and no selection.
    ui.yes_no = {true};
    // No language is selected by hand here, so this also shows that the first deletion left the
    // remaining language selected.
    EXPECT_TRUE(ed.delete_language());
    EXPECT_EQ(catalogue.language_count(), 0);
    EXPECT_EQ(ed.selected_language(), -1);
    // Adding has to work again from the state with no language and a selection of -1.
    EXPECT_TRUE(ed.add_language("Neu"));
}

TEST_F(EditorLanguagesTest, RenameChangesOnlyTheName) {
    ed.add_language("Englsh");
    set(20, "Careful");
    EXPECT_TRUE(ed.rename_language("English"));
    EXPECT_EQ(catalogue.language_name(0), String("English"));
    // The translation is found at the same index, since renaming neither removes nor adds a
    // language.
    EXPECT_EQ(resolve_text(*catalogue.find_string(20), 0, true), String("Careful"));
}

TEST_F(EditorLanguagesTest, LanguageCommandsNeedASelectedLanguage) {
    ed.add_language("Only");
    // An index of -1 clears the selection while the language itself remains.
    ed.select_language(-1);
    MemoryClipboard clipboard;
    EXPECT_FALSE(ed.delete_language());
    EXPECT_FALSE(ed.rename_language("x"));
    EXPECT_FALSE(ed.copy_language(clipboard));
    EXPECT_EQ(ui.errors, std::vector<std::string>(3, kNoLanguage));
    // The selection is checked before the question is asked, so the user never confirms a deletion
    // that cannot happen.
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_FALSE(clipboard.holds_language);
    EXPECT_EQ(catalogue.language_name(0), String("Only"));
    // A failing clipboard is a failed operation.
    ed.select_language(0);
    // With a language selected, the copy gets as far as the clipboard, and its failure gives a
    // different message.
    clipboard.put_fails = true;
    ui.errors.clear();
    EXPECT_FALSE(ed.copy_language(clipboard));
    EXPECT_EQ(ui.errors, std::vector<std::string>{"The operation failed."});
    // Without a project nothing can be added or pasted.
    ui.yes_no_cancel = {Answer::No};
    // With No scripted as the answer, closing must still succeed.
    ASSERT_TRUE(ed.close_project());
    EXPECT_FALSE(ed.can_add_language());
    EXPECT_FALSE(ed.add_language("late"));
    EXPECT_FALSE(ed.language_selected());
}

TEST_F(EditorLanguagesTest, SelectionShowsRawTextDescriptionAndLineMode) {
    ed.add_language("Deutsch");
    ed.select_entry(entry_index(19));
    EXPECT_TRUE(ed.shown_text().empty());  // raw: blank, not the default
    EXPECT_TRUE(ed.multi_line());
    const InterfaceString& entry = *catalogue.find_string(19);
    // The description area also carries the English default, which the text box leaves out when
    // the translation is blank.
    EXPECT_EQ(ed.description_text(),
              String("Description:\n") + entry.description + "\n\nEnglish default:\n" + entry.default_text);
    ed.set_text("  %s benötigt  ");
    // Spaces at both ends are part of the translation and must not be trimmed.
    EXPECT_EQ(ed.shown_text(), String("  %s benötigt  "));
    ed.select_entry(entry_index(44));
    EXPECT_FALSE(ed.multi_line());
    // An index beyond the catalogue clears the selection and does not keep the previous entry.
    ed.select_entry(10000);
    EXPECT_EQ(ed.selected_entry(), -1);
    EXPECT_TRUE(ed.description_text().empty());
    ed.set_text("goes nowhere");
    // Entry 19 was translated earlier, so a text written without a selection would be noticed if
    // it landed there.
    EXPECT_EQ(resolve_text(entry, 0, true), String("  %s benötigt  "));
}

TEST_F(EditorLanguagesTest, UseEnglishDefault) {
    // This entry has an empty default, which is the second way the command can fail; the first is
    // having no entry selected.
    catalogue.add_string(99, "No default", "An entry without an English text.", "", 0);
    ed.add_language("Deutsch");
    String box = "typed";
    EXPECT_FALSE(ed.use_english_default(box));
    ed.select_entry(entry_index(99));
    EXPECT_FALSE(ed.use_english_default(box));
    EXPECT_EQ(ui.errors, (std::vector<std::string>{"You have not selected a string.",
                                                   "There is no English default for this string."}));
    // Neither failure may touch what was typed in the box.
    EXPECT_EQ(box, String("typed"));
    ed.select_entry(entry_index(21));
    ASSERT_TRUE(ed.use_english_default(box));
    EXPECT_EQ(box, String("Error"));
    // On success the default goes into the box and is also stored as the translation, so it is the
    // raw text shown afterwards.
    EXPECT_EQ(ed.shown_text(), String("Error"));
}

TEST(EditorClipboardData, RoundTripsAndRejectsDamagedLists) {
    Array<String> texts;
    texts.add("Name");
    texts.add("");
    // The explicit length of nine keeps the zero in the middle. The list stores lengths, so such a
    // text must survive the round trip.
    texts.add(String("with\0zero", 9));
    const String data = encode_text_list(texts);
    Array<String> back;
    ASSERT_TRUE(decode_text_list(data.bytes(), data.length(), back));
    ASSERT_EQ(back.size(), 3);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(back[i], texts[i]);
    // Clipboard memory longer than the data.
    String padded = data + String("\0\0\0\0\0\0\0", 7);
    ASSERT_TRUE(decode_text_list(padded.bytes(), padded.length(), back));
    // The count decides where the list ends, so the padding is not read as more texts. Three and
    // not six also shows that decoding replaces what the array held.
    EXPECT_EQ(back.size(), 3);

    // Each count and each length has to be checked against the bytes that are left: a length of 9
    // followed by three bytes fails, and so does a list that lacks only its last byte.
    struct Case {
        const char* name;
        String bytes;
    } cases[] = {
        {"empty", String()},
        {"short count", String("\x01\x00", 2)},
        {"no texts", String("\x00\x00\x00\x00", 4)},
        {"count beyond the data", String("\xFF\xFF\xFF\x7F\x00\x00\x00\x00", 8)},
        {"text beyond the data", String("\x01\x00\x00\x00\x09\x00\x00\x00" "abc", 11)},
        {"huge text length", String("\x01\x00\x00\x00\xFF\xFF\xFF\xFF" "abc", 11)},
        {"cut in a length", data.substr(0, 6)},
        {"cut in the last text", data.substr(0, data.length() - 1)},
    };
    for (const Case& c : cases) {
        Array<String> untouched;
        // The array starts with one text to show that a refused list leaves the output as it was,
        // even if some texts could be read before the damage.
        untouched.add("keep");
        EXPECT_FALSE(decode_text_list(c.bytes.bytes(), c.bytes.length(), untouched)) << c.name;
        ASSERT_EQ(untouched.size(), 1) << c.name;
        EXPECT_EQ(untouched[0], String("keep"));
    }
}
