// The registry layer against Wine's real registry. Every test works below its
// own key under HKEY_CURRENT_USER\Software\CratewrightTests and removes it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

#include "core/fatal.h"
#include "core/file.h"
#include "core/registry.h"

namespace crw {
namespace {

// Gives each test an empty key of its own, already open as the current key, so names without a
// root resolve below base_. The stack of open keys belongs to the registry layer and not to the
// fixture, so it must be emptied after each test.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Makes a fatal error arrive as FatalErrorException; otherwise a missing required value
        // would end the whole test program.
        set_fatal_mode(FatalMode::Throw);
        // This title appears word for word in the fatal message that a later test compares.
        set_registry_title("Core Tests");
        // The test name separates the tests of one run, and the process id separates runs that go
        // on at the same time.
        base_ = String::format("HKEY_CURRENT_USER\\Software\\CratewrightTests\\%s_%lu",
                               ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                               static_cast<unsigned long>(GetCurrentProcessId()));
        // Clears what an interrupted run with the same process id may have left. The result is
        // ignored because normally there is nothing to delete.
        delete_key(base_);
        // Creates the key and leaves it current for the test body.
        ASSERT_TRUE(open_key(base_));
    }
    // A failed ASSERT leaves the body early, possibly with several keys still open, so the number
    // to close is not known here. Closing them all first also keeps the next test from starting
    // below a stale key.
    void TearDown() override {
        while (has_current_key()) close_key();
        delete_key(base_);
    }
    // Gives a full path from the root, which names the same key whatever key is current.
    String key(const char* below) const { return base_ + "\\" + below; }
    String base_;
};

TEST_F(RegistryTest, CurrentKeyStack) {
    EXPECT_STREQ(current_key_path().c_str(), (base_ + "\\").c_str());
    ASSERT_TRUE(open_key("Child"));  // relative to the current key
    EXPECT_STREQ(current_key_path().c_str(), (base_ + "\\Child\\").c_str());
    ASSERT_TRUE(write_text("Where", "child"));
    close_key();
    EXPECT_STREQ(current_key_path().c_str(), (base_ + "\\").c_str());
    // The value was written while Child was current, so it must not be visible from the parent.
    EXPECT_FALSE(value_exists("Where"));
    EXPECT_FALSE(open_key(key("Absent"), kRegOpenExisting));
    EXPECT_STREQ(current_key_path().c_str(), (base_ + "\\").c_str());  // a failed open pushes nothing
    ASSERT_TRUE(open_key(key("child"), kRegOpenExisting));          // letter case of names is free
    EXPECT_STREQ(read_text("Where").c_str(), "child");
    close_key();
    // An unknown root is refused and not taken as a name below the current key. This open may
    // create keys, so such a reading would have succeeded.
    EXPECT_FALSE(open_key("HKEY_NOWHERE\\X"));
}

// A path starts with one of the five root names in any letter case: alone, or
// with a backslash and the subkey path, whose trailing backslashes go.
TEST_F(RegistryTest, RootNamesAloneAndWithSubkeys) {
    ASSERT_TRUE(open_key("hkey_current_user", kRegOpenExisting));
    // The path is reported with the root name in capitals and one closing backslash, however it
    // was typed.
    EXPECT_STREQ(current_key_path().c_str(), "HKEY_CURRENT_USER\\");
    close_key();
    ASSERT_TRUE(open_key("HKEY_CURRENT_USER\\", kRegOpenExisting));
    EXPECT_STREQ(current_key_path().c_str(), "HKEY_CURRENT_USER\\");
    close_key();
    // Cuts off the root name and its backslash, 18 characters, so that the root can be put back in
    // another letter case.
    const String below = base_.substr(static_cast<int32_t>(std::strlen("HKEY_CURRENT_USER\\")));
    ASSERT_TRUE(open_key("Hkey_Current_User\\" + below + "\\\\", kRegOpenExisting));
    EXPECT_STREQ(current_key_path().c_str(), ("HKEY_CURRENT_USER\\" + below + "\\").c_str());
    close_key();
    EXPECT_FALSE(open_key("HKEY_CURRENT_USE", kRegOpenExisting));   // a cut name is no root
    EXPECT_FALSE(open_key("HKEY_CURRENT_USERX", kRegOpenExisting));  // nor a longer one
    // Neither failed open has changed the stack.
    EXPECT_STREQ(current_key_path().c_str(), (base_ + "\\").c_str());
}

// Each type is written and read back through the layer, with values chosen for their edges: a
// negative coordinate, bytes that include zero, and a text longer than the first query.
TEST_F(RegistryTest, TypedValuesRoundTrip) {
    ASSERT_TRUE(write_text("Text", "hello"));
    ASSERT_TRUE(write_number("Number", 0xFFFFFFFEu));
    ASSERT_TRUE(write_number("Flag", 1));
    // 0.625 is 5/8 and has an exact binary form, so the comparison below needs no tolerance.
    ASSERT_TRUE(write_double("Ratio", 0.625));
    ASSERT_TRUE(write_point("Where", {-3, 40}));
    ASSERT_TRUE(write_rect("Box", {1, 2, 300, 400}));
    // The length is given because the first byte is zero and would end a C string at once.
    String raw("\x00\x01\x02\xFF", 4);
    ASSERT_TRUE(write_bytes("Raw", raw));
    String long_text;
    for (int i = 0; i < 100; ++i) long_text += "0123456789";  // beyond the first 32-byte query
    ASSERT_TRUE(write_text("Long", long_text));

    EXPECT_STREQ(read_text("Text").c_str(), "hello");
    // Numbers are stored as 32 bits and read as signed, so 0xFFFFFFFE comes back as -2.
    EXPECT_EQ(read_number("Number"), -2);
    EXPECT_TRUE(read_bool("Flag"));
    EXPECT_EQ(read_double("Ratio"), 0.625);
    EXPECT_EQ(read_point("Where"), (RegPoint{-3, 40}));
    EXPECT_EQ(read_rect("Box"), (RegRect{1, 2, 300, 400}));
    EXPECT_TRUE(read_bytes("Raw") == raw);
    EXPECT_TRUE(read_text("Long") == long_text);
}

// A value that is missing, has the wrong size or cannot be parsed gives the caller's default; it
// is not an error unless the read is marked as required.
TEST_F(RegistryTest, DefaultsForMissingAndMisfittingValues) {
    String two_bytes("\x05\x00", 2);
    ASSERT_TRUE(write_bytes("TwoBytes", two_bytes));
    ASSERT_TRUE(write_text("NotAPoint", "12;13"));
    // A REG_QWORD is a type this layer does not read.
    uint64_t wide = 5;
    HKEY raw = nullptr;
    // The layer has no writer for these types, so they are stored through the Windows API. That
    // call takes the root separately, hence the 18 characters of "HKEY_CURRENT_USER\\" are dropped
    // from the path.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, base_.substr(18).c_str(), 0, KEY_ALL_ACCESS, &raw), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(raw, "Wide", 0, REG_QWORD, reinterpret_cast<BYTE*>(&wide), 8), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(raw, "Multi", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>("a\0b\0\0"), 5), ERROR_SUCCESS);
    RegCloseKey(raw);

    // A number needs four bytes; two are not widened to 5 but give the default.
    EXPECT_EQ(read_number("TwoBytes", 99), 99);
    EXPECT_EQ(read_number("Missing", 42), 42);
    EXPECT_STREQ(read_text("Missing", "fallback").c_str(), "fallback");
    EXPECT_EQ(read_point("NotAPoint", {7, 8}), (RegPoint{7, 8}));
    EXPECT_EQ(read_rect("Missing"), empty_rect());
    EXPECT_STREQ(read_text("Wide", "other type").c_str(), "other type");
    // Five bytes were stored and four come back: only one closing zero is removed, and the zeros
    // between and after the entries stay.
    EXPECT_TRUE(read_bytes("Multi") == String("a\0b\0", 4));
    EXPECT_EQ(read_text("Multi").length(), 4);
}

// The type comes with the stored bytes, as they are (a text with its zero);
// a missing value and a type the layer does not read give false.
TEST_F(RegistryTest, TypedValueGivesTheStoredTypeAndBytes) {
    ASSERT_TRUE(write_text("Text", "hello"));
    ASSERT_TRUE(write_number("Number", 7));
    uint64_t wide = 5;
    HKEY raw = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, base_.substr(18).c_str(), 0, KEY_ALL_ACCESS, &raw), ERROR_SUCCESS);
    // The length of 7 covers the six characters and the closing zero.
    ASSERT_EQ(RegSetValueExA(raw, "Expand", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>("%TEMP%"), 7),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(raw, "Wide", 0, REG_QWORD, reinterpret_cast<BYTE*>(&wide), 8), ERROR_SUCCESS);
    RegCloseKey(raw);

    uint32_t type = 0;
    String data;
    ASSERT_TRUE(read_typed_value("Text", type, data));
    EXPECT_EQ(type, kRegTypeText);
    // Here the closing zero is kept, unlike in read_text, so "hello" is six bytes long.
    EXPECT_TRUE(data == String("hello\0", 6));
    ASSERT_TRUE(read_typed_value("Expand", type, data));
    EXPECT_EQ(type, kRegTypeExpandText);
    // The variable name is returned as stored, without being expanded.
    EXPECT_TRUE(data == String("%TEMP%\0", 7));
    ASSERT_TRUE(read_typed_value("Number", type, data));
    EXPECT_EQ(type, kRegTypeNumber);
    // The bytes are in little-endian order, so 7 comes first.
    EXPECT_TRUE(data == String("\x07\0\0\0", 4));
    EXPECT_FALSE(read_typed_value("Missing", type, data));
    EXPECT_FALSE(read_typed_value("Wide", type, data));
}

// The text is compared as a whole, since it has to name the program's title and the full path of
// the value. That is why the exception is caught here and not just expected.
TEST_F(RegistryTest, MissingRequiredValueIsFatalWithTheExactMessage) {
    try {
        read_text("InstallDir", String(), kRegRequired);
        FAIL() << "a missing required value must end the program";
    } catch (const FatalErrorException& e) {
        String expected = String::format(
            "The following registry key is required by Core Tests, but is invalid or does not exist:\n\n"
            "%s\\InstallDir\n\nIf you have tried moving this program to a different computer by copying "
            "files, this will not work.  This program must be reinstalled.",
            base_.c_str());
        EXPECT_STREQ(e.what(), expected.c_str());
    }
    // A value that exists but does not fit is fatal as well: two bytes cannot make a number, and
    // the default of 0 is not used when the value is required.
    ASSERT_TRUE(write_bytes("Short", String("ab", 2)));
    EXPECT_THROW(read_number("Short", 0, kRegRequired), FatalErrorException);
}

TEST_F(RegistryTest, DeletingKeys) {
    // One call creates all three levels but pushes a single entry, so one close_key returns to
    // base_.
    ASSERT_TRUE(open_key("Full\\Deep\\Deeper"));
    close_key();
    ASSERT_TRUE(open_key("Valued"));
    ASSERT_TRUE(write_number("Count", 1));
    close_key();

    EXPECT_FALSE(delete_key(key("Valued"), kRegDeleteEmptyOnly));
    // The open does two jobs: it proves that the refused delete left the key in place, and it
    // makes the key current so that delete_value can reach Count.
    EXPECT_TRUE(open_key(key("Valued"), kRegOpenExisting));
    ASSERT_TRUE(delete_value("Count"));
    close_key();
    EXPECT_FALSE(delete_key(key("Full"), kRegDeleteEmptyOnly));  // has a subkey
    EXPECT_TRUE(delete_key(key("Valued"), kRegDeleteEmptyOnly));
    EXPECT_FALSE(open_key(key("Valued"), kRegOpenExisting));

    // Without kRegDeleteEmptyOnly the subkeys go too, here Deep and Deeper.
    EXPECT_TRUE(delete_key(key("Full")));  // the whole tree
    EXPECT_FALSE(open_key(key("Full"), kRegOpenExisting));
    EXPECT_FALSE(delete_key("HKEY_CURRENT_USER"));  // never a root key
}

TEST_F(RegistryTest, EnumerateSubkeysAndKeyExists) {
    const char* names[] = {"Gamma", "Alpha", "Beta"};
    // Each key is closed before the next is opened; otherwise Alpha would be created below Gamma
    // and the three would not be siblings.
    for (const char* name : names) {
        ASSERT_TRUE(open_key(name));
        close_key();
    }
    Array<String> found;
    ASSERT_TRUE(enumerate_subkeys(found));
    ASSERT_EQ(found.size(), 3);
    // Counts matches and not positions, because the order of enumeration is not part of the
    // contract. With three keys found, three matches mean that every expected name was seen.
    int seen = 0;
    for (const String& name : found)
        for (const char* expected : names) seen += name.equals(expected) ? 1 : 0;
    EXPECT_EQ(seen, 3);
    // key_exists takes a path below Software, and with true it looks under HKEY_CURRENT_USER, so
    // that whole prefix is cut off.
    String below_software = base_.substr(static_cast<int32_t>(strlen("HKEY_CURRENT_USER\\Software\\")));
    EXPECT_TRUE(key_exists(below_software, true));
    EXPECT_FALSE(key_exists(below_software + "\\Nope", true));
}

// An import replaces the target's subkeys as a set but merges its values: Old Company disappears,
// TopValue is overwritten, and KeptValue survives because the file has no value of that name.
TEST_F(RegistryTest, ExportAndImportReplaceSubkeys) {
    // Source tree: values at the top, two subkeys, one nested.
    ASSERT_TRUE(open_key("Source"));
    ASSERT_TRUE(write_text("TopValue", "top"));
    ASSERT_TRUE(open_key("Company A\\Product 1"));
    ASSERT_TRUE(write_text("DefaultDir", "C:\\SRC"));
    ASSERT_TRUE(write_number("NumDisks", 2));
    // Returns to Source in one step, although the path opened was two levels deep, so Company B
    // becomes a sibling of Company A.
    close_key();
    ASSERT_TRUE(open_key("Company B"));
    ASSERT_TRUE(write_bytes("Blob", String("\x01\x00\x02", 3)));
    close_key();
    close_key();

    String file = join(temp_folder(), String::format("crw_export_%lu.KPD", static_cast<unsigned long>(GetCurrentProcessId())));
    ASSERT_TRUE(write_whole_file(file, "old content"));  // an existing file is replaced
    // Read-only makes the replacement harder: the export has to get past the attribute, and the
    // new file must not inherit it.
    ASSERT_TRUE(set_read_only(file, true));
    ASSERT_TRUE(save_key(key("Source"), file)) << registry_error().c_str();
    EXPECT_FALSE(file_attributes(file) & (kAttributeReadOnly | kAttributeHidden | kAttributeSystem));
    // The export must leave the caller's current key as it was.
    EXPECT_STREQ(current_key_path().c_str(), (base_ + "\\").c_str());

    // Target already holds other subkeys and a value of its own.
    ASSERT_TRUE(open_key("Target\\Old Company\\Old Product"));
    close_key();
    ASSERT_TRUE(open_key("Target"));
    ASSERT_TRUE(write_text("KeptValue", "kept"));
    ASSERT_TRUE(write_text("TopValue", "replaced"));
    close_key();

    ASSERT_TRUE(load_key(key("Target"), file)) << registry_error().c_str();
    ASSERT_TRUE(open_key(key("Target"), kRegOpenExisting));
    Array<String> subkeys;
    ASSERT_TRUE(enumerate_subkeys(subkeys));
    // Exactly two subkeys show that the old one has been removed and not just joined by the new
    // ones.
    ASSERT_EQ(subkeys.size(), 2);
    for (const String& name : subkeys) EXPECT_TRUE(name.equals("Company A") || name.equals("Company B")) << name.c_str();
    EXPECT_STREQ(read_text("TopValue").c_str(), "top");
    EXPECT_STREQ(read_text("KeptValue").c_str(), "kept");
    close_key();
    ASSERT_TRUE(open_key(key("Target\\Company A\\Product 1"), kRegOpenExisting));
    EXPECT_STREQ(read_text("DefaultDir").c_str(), "C:\\SRC");
    EXPECT_EQ(read_number("NumDisks"), 2);
    close_key();
    ASSERT_TRUE(open_key(key("Target\\Company B"), kRegOpenExisting));
    EXPECT_TRUE(read_bytes("Blob") == String("\x01\x00\x02", 3));
    close_key();

    // The temporary hive is gone again: a second import works the same way.
    HKEY hive = nullptr;
    // A hive that stayed loaded under HKEY_USERS would keep the file in use and occupy the name
    // that the next import needs.
    EXPECT_NE(RegOpenKeyExA(HKEY_USERS, kTemporaryHive, 0, KEY_READ, &hive), ERROR_SUCCESS);
    // This target does not exist yet, so the import also has to create it.
    ASSERT_TRUE(load_key(key("Second"), file)) << registry_error().c_str();
    EXPECT_TRUE(open_key(key("Second\\Company B"), kRegOpenExisting));
    close_key();
    delete_file(file);
}

// An ordinary failure returns false and leaves a text in registry_error; with kRegRequired the
// same failure is fatal.
TEST_F(RegistryTest, ImportFailuresAreReported) {
    String missing = join(temp_folder(), "crw_no_such_file.KPD");
    EXPECT_FALSE(load_key(key("T"), missing));
    String garbage = join(temp_folder(), String::format("crw_garbage_%lu.KPD", static_cast<unsigned long>(GetCurrentProcessId())));
    ASSERT_TRUE(write_whole_file(garbage, "this is not a hive"));
    EXPECT_FALSE(load_key(key("T"), garbage));
    EXPECT_FALSE(registry_error().empty());
    EXPECT_THROW(load_key(key("T"), garbage, kRegRequired), FatalErrorException);
    HKEY hive = nullptr;
    // The check follows the throwing call too, so the temporary hive must be absent on that path
    // as well.
    EXPECT_NE(RegOpenKeyExA(HKEY_USERS, kTemporaryHive, 0, KEY_READ, &hive), ERROR_SUCCESS);
    // A failed export leaves the previous file as it was, and nothing beside it.
    EXPECT_FALSE(save_key(key("Absent"), garbage));
    String kept;
    EXPECT_TRUE(read_whole_file(garbage, kept));
    EXPECT_STREQ(kept.c_str(), "this is not a hive");
    EXPECT_FALSE(file_exists(garbage + ".new"));
    delete_file(garbage);
}

}  // namespace
}  // namespace crw
