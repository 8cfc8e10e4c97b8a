// The product store against Wine's real registry, under the builder's own
// application key HKEY_CURRENT_USER\Software\Keldane\Cratewright. Each test
// works in a company of its own (named after the test and the process) and
// deletes it; the start-up, export and import tests touch the shared values
// and run serially.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "../unit/product_test_sink.h"
#include "core/fatal.h"
#include "core/file_system.h"
#include "core/paths.h"
#include "core/registry.h"
#include "product/store_commands.h"
#include "product/store_names.h"
#include "product/store_registry.h"
#include "product/store_sample.h"
#include "product/store_settings.h"

namespace crw {
namespace {

using test::RecordingSink;

// Gives each test a company key that is absent at the start and deleted at the end. Tests script
// the user through RecordingSink: names, answers and files hold the replies to coming dialogues,
// while errors, questions, informations and focuses record what the commands did. An empty list of
// replies acts as Cancel or No.
class ProductStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Makes a fatal error surface as an exception, which GoogleTest reports as a failure of
        // this one test.
        set_fatal_mode(FatalMode::Throw);
        set_registry_title("Product Tests");
        // Test names are C++ identifiers, so with the spaces and the process number the result
        // keeps to the letters, digits, spaces and underscores that a store name allows. The next
        // line checks this before any key is touched.
        company_ = String::format("Co %s %lu", ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                                  static_cast<unsigned long>(GetCurrentProcessId()));
        ASSERT_TRUE(valid_store_name(company_)) << company_.c_str();
        // Process numbers are reused, so a run that ended early may have left a company of the
        // same name behind.
        delete_key(company_key_full_path(company_));
    }
    // A failed ASSERT leaves the test at once and can skip its close_key, so keys still open are
    // closed here before the company is deleted.
    void TearDown() override {
        while (has_current_key()) close_key();
        delete_key(company_key_full_path(company_));
        for (const String& file : files_) delete_file(file);
    }

    // A session with this test's company and one new product selected.
    StoreSession session_with_product(const char* product) {
        // The two commands take their names from the sink one after the other. The checks are
        // EXPECT because GoogleTest's ASSERT macros need a function that returns void, and this
        // one returns the session.
        StoreSession session;
        RecordingSink sink;
        sink.names = {company_.c_str()};
        EXPECT_TRUE(new_company(session, sink));
        sink.names = {product};
        EXPECT_TRUE(new_product(session, sink));
        EXPECT_TRUE(sink.errors.empty());
        return session;
    }

    // Loads into a new session that takes over just the two names, so the result shows what the
    // registry holds and not what the caller has in memory. Unsaved edits in the given session do
    // not appear, and that session is left as it was.
    StoreSession reload(const StoreSession& from, RecordingSink& sink) {
        StoreSession session;
        session.company = from.company;
        session.product = from.product;
        load_product(session, sink);
        return session;
    }

    // The process number follows the whole name, as in "export.KPD_1234", so the file does not end
    // in the extension. The name is noted for TearDown before the file exists, so a test that
    // stops early is still cleaned up.
    String temp_file(const char* name) {
        String file = join(temp_folder(), String::format("%s_%lu", name, static_cast<unsigned long>(GetCurrentProcessId())));
        files_.add(file);
        return file;
    }

    // Writes a raw value into a product key.
    void write_raw_rows(const String& product, std::initializer_list<const char*> rows) {
        // Rows are stored as File0, File1 and so on, in the order given and without the checks or
        // quoting of save_product, which lets a test store text that is malformed. A failed ASSERT
        // here returns from this helper only, not from the test that called it.
        ASSERT_TRUE(open_key(product_key_full_path(company_, product)));
        int n = 0;
        for (const char* row : rows) write_text(String::format("File%d", n++).c_str(), row);
        close_key();
    }

    // Opens with kRegOpenExisting because a plain open_key creates a key that is absent, and a
    // query must not change the store. The result is false both when the product is absent and
    // when only the value is.
    bool product_value_exists(const String& product, const char* name) {
        if (!open_key(product_key_full_path(company_, product), kRegOpenExisting)) return false;
        bool exists = value_exists(name);
        close_key();
        return exists;
    }

    String company_;
    Array<String> files_;
};

TEST_F(ProductStoreTest, NewCompanyAndProductNamesAndDuplicates) {
    StoreSession session;
    RecordingSink sink;
    // The first two names are refused with an error each, and the dialogue comes back until the
    // third is accepted. The empty name gets the same message about allowed characters.
    sink.names = {"Sales.Dept", "", company_.c_str()};
    ASSERT_TRUE(new_company(session, sink));
    ASSERT_EQ(sink.errors.size(), 2u);
    EXPECT_EQ(sink.errors[1], "The Company Name can only contain letters, digits, spaces, and underscores.");
    EXPECT_TRUE(session.company == company_);
    EXPECT_TRUE(contains_name(session.companies, company_));
    EXPECT_TRUE(key_exists(String("Keldane\\Cratewright\\") + company_, true));

    // The same name in other letters is a duplicate.
    String lower = company_;
    // Adding 32 turns an ASCII capital into its small letter, so "Co New" becomes "co new".
    // Registry key names ignore case, so both spellings would reach the same key.
    for (int32_t i = 0; i < lower.length(); ++i)
        if (lower[i] >= 'A' && lower[i] <= 'Z') lower.data()[i] = static_cast<char>(lower[i] + 32);
    sink.errors.clear();
    sink.names = {lower.c_str()};
    EXPECT_FALSE(new_company(session, sink));
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_EQ(sink.errors[0], "That company already exists.");

    sink.errors.clear();
    sink.names = {"Sample Product"};
    ASSERT_TRUE(new_product(session, sink));
    EXPECT_TRUE(session.product == "Sample Product");
    EXPECT_EQ(session.record.number(Option::Uninstallable), 1u);
    EXPECT_EQ(session.record.number(Option::AskPath), 1u);  // reset with a product selected
    sink.names = {"sample product"};
    EXPECT_FALSE(new_product(session, sink));
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_EQ(sink.errors[0], "That product already exists.");
    EXPECT_TRUE(session.product == "Sample Product");
    // The sink records a dialogue as title, bar and prompt; the first 19 characters are the title
    // with its bar, which leaves the prompt text unchecked.
    EXPECT_EQ(sink.name_dialogues.back().substr(0, 19), "Create New Product|");

    // Cancel ends silently.
    sink.errors.clear();
    EXPECT_FALSE(new_product(session, sink));
    EXPECT_TRUE(sink.errors.empty());
}

TEST_F(ProductStoreTest, EveryOptionRowAndMediaValueSurvivesSaveAndLoad) {
    StoreSession session = session_with_product("Everything");
    ProductRecord& record = session.record;
    // Gives each option a value of its own, so that two options sharing one registry value would
    // show up. Texts carry quotes and a line break to test the quoting. Numbers start at 0x10000:
    // option 5 would get 65541, which storage cut to 16 bits would bring back as 5.
    for (int32_t i = 0; i < kOptionCount; ++i) {
        const OptionSpec& spec = option_spec(static_cast<Option>(i));
        if (is_text_kind(spec.kind))
            record.set_text(spec.id, String::format("%s text \"%d\"\r\nline", spec.name, i));
        else
            record.set_number(spec.id, spec.kind == OptionKind::Check ? (i % 2) : 0x10000u + i);
    }
    // The middle row has no filename and must be skipped on saving. The last name contains a
    // backslash directly before a quote, the pair that escaping can most easily mix up.
    const char* names[] = {"A.TXT", "", "B\\\"Q\".EXE"};
    for (const char* name : names) {
        FileSpecRow row;
        row.filename = name;
        row.type = kFileTypeStartup;
        row.install_mode = kInstallOverwriteOnly;
        row.desktop = true;
        row.description = "He said \"hello\"";
        row.icon = *name == 'B' ? "ICONS\\B.ICO" : "";
        record.files.rows.add(row);
    }
    record.num_disks = 3;
    record.media_size = 1457664;

    RecordingSink sink;
    ASSERT_TRUE(save_product(session, sink));
    EXPECT_TRUE(product_value_exists(session.product, "File1"));
    EXPECT_FALSE(product_value_exists(session.product, "File2"));  // the empty row used up no number

    StoreSession loaded = reload(session, sink);
    EXPECT_TRUE(sink.errors.empty());
    ASSERT_EQ(loaded.record.files.size(), 2);
    EXPECT_STREQ(loaded.record.files.rows[0].filename.c_str(), "A.TXT");
    EXPECT_STREQ(loaded.record.files.rows[1].filename.c_str(), "B\\\"Q\".EXE");
    EXPECT_STREQ(loaded.record.files.rows[1].description.c_str(), "He said \"hello\"");
    // Saving skipped the empty row but left it in memory. It is taken out here, at index 1, so
    // that the whole records can be compared, including the options and media values not checked
    // one by one.
    record.files.remove(1);
    EXPECT_TRUE(loaded.record == record);
}

TEST_F(ProductStoreTest, CorruptRowIsReportedAndLaterRowsStillLoad) {
    StoreSession session = session_with_product("Corrupt");
    // A row is a quoted filename, the type, a tilde, the flags and a quoted description. The first
    // row breaks off after its type 6, the second has an unknown type, and the third is well
    // formed: type 3 is a readme and flag 32 sets leave.
    write_raw_rows(session.product, {"\"X.DLL\"6", "\"Y.DLL\"9~0\"\"", "\"Z.TXT\"3~32\"\""});
    RecordingSink sink;
    StoreSession loaded = reload(session, sink);
    // One error is expected for the whole load, and all three rows are kept with whatever could be
    // read from them.
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_EQ(sink.errors[0], "Registry error - corrupt product data");
    const FileSpecTable& table = loaded.record.files;
    ASSERT_EQ(table.size(), 3);
    EXPECT_STREQ(table.rows[0].filename.c_str(), "X.DLL");
    EXPECT_EQ(table.rows[0].type, kFileTypeSystem);
    EXPECT_STREQ(table.rows[1].filename.c_str(), "Y.DLL");
    EXPECT_EQ(table.rows[1].type, kFileTypeNormal);  // type 9 does not exist
    EXPECT_EQ(table.rows[2].type, kFileTypeReadme);
    EXPECT_TRUE(table.rows[2].leave);
}

TEST_F(ProductStoreTest, ShrinkingTableDeletesTheNextRowValue) {
    StoreSession session = session_with_product("Shrink");
    for (const char* name : {"1", "2", "3", "4", "5"}) {
        FileSpecRow row;
        row.filename = name;
        session.record.files.rows.add(row);
    }
    RecordingSink sink;
    ASSERT_TRUE(save_product(session, sink));
    // Removes the higher index first, so that the second index still means the row it meant
    // before.
    session.record.files.remove(4);
    session.record.files.remove(3);
    ASSERT_TRUE(save_product(session, sink));
    // Three rows remain as File0 to File2, and saving deletes just the next number, File3. That is
    // enough, because loading stops at the first missing number; with File3 still there, rows "4"
    // and "5" would come back.
    EXPECT_FALSE(product_value_exists(session.product, "File3"));
    EXPECT_TRUE(product_value_exists(session.product, "File4"));  // left behind, unread
    StoreSession loaded = reload(session, sink);
    ASSERT_EQ(loaded.record.files.size(), 3);
    EXPECT_STREQ(loaded.record.files.rows[2].filename.c_str(), "3");
}

TEST_F(ProductStoreTest, MissingValuesLoadAsStartValues) {
    StoreSession session = session_with_product("Sparse");
    ASSERT_TRUE(open_key(product_key_full_path(company_, session.product)));
    write_text("Version", "2.5");
    close_key();
    RecordingSink sink;
    StoreSession loaded;
    loaded.company = session.company;
    loaded.product = session.product;
    // Sets both media values before loading, which reload cannot do since it starts with a new
    // session. The checks then tell a value that loading resets (100 becomes kMediaSizeOneFile)
    // from one it leaves alone (7 disks).
    loaded.record.num_disks = 7;
    loaded.record.media_size = 100;
    load_product(loaded, sink);
    EXPECT_STREQ(loaded.record.text(Option::Version).c_str(), "2.5");
    EXPECT_EQ(loaded.record.media_size, kMediaSizeOneFile);
    EXPECT_EQ(loaded.record.num_disks, 7u);  // kept
    EXPECT_EQ(loaded.record.number(Option::TitleColor), 0xFFFFFFu);
    EXPECT_EQ(loaded.record.number(Option::TopColor), 0xFF0000u);
    EXPECT_EQ(loaded.record.number(Option::CompressionStyle), 3u);
    // A missing AskPath loads as 0, although a newly created product starts with 1. The start
    // values for loading and for a new product are therefore not the same set.
    EXPECT_EQ(loaded.record.number(Option::AskPath), 0u);
    EXPECT_STREQ(loaded.record.text(Option::StringSet).c_str(), "");
    EXPECT_EQ(loaded.record.files.size(), 0);
}

TEST_F(ProductStoreTest, NoneCannotBeDeleted) {
    // Opening and closing a key is enough to create it. "None" also gets a product, so the refusal
    // is tested on a company that has contents.
    ASSERT_TRUE(open_key(company_key_full_path(kNoneCompany)));
    close_key();
    ASSERT_TRUE(open_key(product_key_full_path(kNoneCompany, String("Held ") + company_)));
    close_key();
    StoreSession session;
    session.company = kNoneCompany;
    RecordingSink sink;
    // Two Yes answers are ready, so a command that did ask would go ahead and delete. That no
    // question was recorded shows the refusal comes before the confirmation.
    sink.answers = {true, true};
    EXPECT_FALSE(delete_company(session, sink));
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_EQ(sink.errors[0], "The company \"None\" is used when you want to create an archive of files that does "
                              "not belong to a business.  You cannot delete this.");
    EXPECT_TRUE(sink.questions.empty());
    EXPECT_TRUE(key_exists("Keldane\\Cratewright\\None", true));
    // TearDown removes only this test's own company, so the product placed under the shared "None"
    // has to be deleted here.
    delete_key(product_key_full_path(kNoneCompany, String("Held ") + company_));
}

TEST_F(ProductStoreTest, DeleteAsksAndClearsTheSelection) {
    StoreSession session = session_with_product("Doomed");
    RecordingSink sink;
    EXPECT_FALSE(delete_product(session, sink));  // answered No
    EXPECT_EQ(sink.questions.back(), "Delete Product?|Are you sure you want to delete the product 'Doomed'?");
    ASSERT_TRUE(key_exists(product_key_path(company_, "Doomed"), true));

    sink.answers = {true};
    EXPECT_TRUE(delete_product(session, sink));
    EXPECT_FALSE(key_exists(product_key_path(company_, "Doomed"), true));
    EXPECT_TRUE(session.product.empty());
    EXPECT_EQ(sink.focuses.back().target, FocusTarget::ProductList);

    // The deletion cleared the selection, so a second call has nothing to work on. It reports an
    // error instead of asking again.
    EXPECT_FALSE(delete_product(session, sink));
    EXPECT_EQ(sink.errors.back(), "You must select a product before you can delete it.");

    sink.answers = {true};
    EXPECT_TRUE(delete_company(session, sink));
    EXPECT_EQ(sink.questions.back(), std::string("Delete Company?|Are you sure you want to delete the company '") +
                                         company_.c_str() +
                                         "'?  This will delete all of the products you have specified for the "
                                         "company as well.");
    EXPECT_FALSE(key_exists(String("Keldane\\Cratewright\\") + company_, true));
    EXPECT_TRUE(session.company.empty());
    EXPECT_FALSE(delete_company(session, sink));
    EXPECT_EQ(sink.errors.back(), "You must select a company before you can delete it.");
}

TEST_F(ProductStoreTest, CopyProductCarriesOptionsRowsAndMedia) {
    StoreSession session = session_with_product("Original");
    // These edits exist only in memory: the test does not call save_product before copying.
    session.record.set_text(Option::Version, "3.1");
    FileSpecRow row;
    row.filename = "APP.EXE";
    row.start_menu = true;
    session.record.files.rows.add(row);
    session.record.num_disks = 2;
    session.record.media_size = 1213952;
    RecordingSink sink;
    sink.names = {"Original Copy"};
    ASSERT_TRUE(copy_product(session, sink));
    EXPECT_EQ(sink.name_dialogues.back().substr(0, 20), "Copy to New Product|");
    EXPECT_TRUE(session.product == "Original Copy");
    StoreSession copy = reload(session, sink);
    EXPECT_TRUE(copy.record == session.record);
    // Sets the name directly instead of calling select_product, which would first save the current
    // record. The reload then shows what copy_product itself wrote: the original holds the edits
    // too, so the source was saved as well as the copy.
    session.product = "Original";
    StoreSession original = reload(session, sink);
    EXPECT_TRUE(original.record == copy.record);

    StoreSession nothing;
    EXPECT_FALSE(copy_product(nothing, sink));
    EXPECT_EQ(sink.errors.back(), "You must first select the product you wish to copy.");
}

TEST_F(ProductStoreTest, SelectionChangesSaveTheProductBeingLeft) {
    StoreSession session = session_with_product("First");
    RecordingSink sink;
    sink.names = {"Second"};
    ASSERT_TRUE(new_product(session, sink));  // saves "First" (empty so far) and selects "Second"
    session.record.set_text(Option::Version, "2nd");
    // Saves "2nd" under "Second" before loading "First", whose version is still empty. Without the
    // save, the later return to "Second" would find no version.
    select_product(session, "First", sink);
    EXPECT_STREQ(session.record.text(Option::Version).c_str(), "");
    session.record.set_text(Option::Version, "1st");
    // Choosing the company that is already selected still counts as leaving the product: "First"
    // is saved with "1st" and the product selection is cleared.
    select_company(session, company_, sink);
    EXPECT_TRUE(session.product.empty());
    EXPECT_EQ(session.record.number(Option::AskPath), 0u);  // reset without a product
    select_product(session, "Second", sink);
    EXPECT_STREQ(session.record.text(Option::Version).c_str(), "2nd");
    select_product(session, "First", sink);
    EXPECT_STREQ(session.record.text(Option::Version).c_str(), "1st");
    EXPECT_TRUE(sink.errors.empty());
}

TEST_F(ProductStoreTest, ImportOfAFileThatIsNoHiveChangesNothing) {
    StoreSession session = session_with_product("Kept");
    session.record.set_text(Option::Version, "9.9");
    RecordingSink sink;
    // Saves first so that the registry holds a known version, which the reload after the failed
    // import can look for.
    ASSERT_TRUE(save_product(session, sink));
    String bogus = temp_file("not_a_hive.KPD");
    ASSERT_TRUE(write_whole_file(bogus, "this is not a registry hive"));

    sink.files = {bogus.c_str()};
    sink.answers = {true};
    EXPECT_FALSE(import_product_data(session, sink));
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_EQ(sink.errors[0], std::string("Failed to import product data:\n\n") + bogus.c_str());
    EXPECT_EQ(sink.questions[0], "Import Product Data|Are you sure you want to import product data?  This will erase "
                                 "all existing product data.");
    EXPECT_STREQ(sink.file_dialogues[0].filter.c_str(), "KRAT Product Data Files (*.KPD)");
    EXPECT_STREQ(sink.file_dialogues[0].default_extension.c_str(), "KPD");
    // The chosen path is remembered even though the import failed, and it is the full path of the
    // file, not just its folder.
    EXPECT_TRUE(session.app.export_dir == bogus);
    StoreSession after = reload(session, sink);
    EXPECT_STREQ(after.record.text(Option::Version).c_str(), "9.9");

    // Answering No stops before anything is read.
    sink.files = {bogus.c_str()};
    EXPECT_FALSE(import_product_data(session, sink));
    // The errors were not cleared, so the count of 1 is still the earlier failure and the refused
    // import added none.
    EXPECT_EQ(sink.errors.size(), 1u);
}

// Start-up on a store without the sample company, "None" and the greeting
// flag: all three appear, with exactly the sample values.
TEST_F(ProductStoreTest, FirstStartCreatesTheSampleCompany) {
    ASSERT_TRUE(open_key(application_key_full_path()));
    // With the application key open, these short names refer to its own subkeys and values.
    // Deleting them puts the store in the state of a first start, while the two names written
    // afterwards make load_settings select the sample product.
    delete_key(kSampleCompany);
    delete_key(kNoneCompany);
    delete_value("GreetingWasShown");
    delete_value("LibraryPath");
    write_text("CompanyName", kSampleCompany);
    write_text("ProductName", kSampleProduct);
    close_key();

    StoreSession session;
    RecordingSink sink;
    load_settings(session, sink);
    EXPECT_TRUE(sink.errors.empty());
    EXPECT_TRUE(session.app.show_greeting);
    // LibraryPath was deleted above, so this is the default: the system folder with a closing
    // backslash.
    EXPECT_TRUE(session.app.library_path == system_folder() + "\\");
    EXPECT_TRUE(key_exists("Keldane\\Cratewright\\None", true));
    EXPECT_TRUE(session.company == kSampleCompany);
    EXPECT_TRUE(session.product == kSampleProduct);

    // Reads through the Windows functions directly, because the number of values and their
    // registry types are to be checked apart from the store's own reading code.
    HKEY raw = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Keldane\\Cratewright\\Sample Company\\Sample Product", 0,
                            KEY_READ, &raw),
              ERROR_SUCCESS);
    DWORD value_count = 0;
    RegQueryInfoKeyA(raw, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &value_count, nullptr, nullptr,
                     nullptr, nullptr);
    // The total is 11 texts, 13 numbers and 5 batches, each checked by name below. A value added
    // to the sample needs a new count here and an entry in one of the lists.
    EXPECT_EQ(value_count, 29u);  // the sample values and nothing else
    for (const char* batch : {"BatchI1", "BatchI2", "BatchI3", "BatchU1", "BatchU2"}) {
        DWORD type = 0;
        DWORD size = 0;
        // With no data buffer the call returns just the type and size, which is enough to show
        // that the value exists and is binary.
        EXPECT_EQ(RegQueryValueExA(raw, batch, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY)) << batch;
    }
    RegCloseKey(raw);

    ASSERT_TRUE(open_key(product_key_full_path(kSampleCompany, kSampleProduct), kRegOpenExisting));
    struct TextValue {
        const char* name;
        String value;
    } texts[] = {
        {"TargetFile", join(temp_folder(), "TestArchive")},
        {"InstallDir", "Sample Product"},
        {"StartMenu", "Sample Company\\Sample Product"},
        {"DefaultDir", program_folder()},
        {"Version", "1.0"},
        {"AppRegistry", "Sample Company\\Sample Product"},
        {"UninstallDir", "Uninstall"},
        {"StringSet", "default.str"},
        {"ControlPanelName", "Sample Product 1.0"},
        {"File0", "\"KRAT.HLP\"0~0\"\""},
        {"File1", "\"KRAT-M.EXE\"0~3\"Shortcut to KRAT.EXE\""},
    };
    // The default text differs from every expected value, so an absent value fails the comparison
    // and shows as "<missing>" in the message.
    for (const TextValue& t : texts) EXPECT_STREQ(read_text(t.name, "<missing>").c_str(), t.value.c_str()) << t.name;
    struct NumberValue {
        const char* name;
        uint32_t value;
    } numbers[] = {
        {"KeepFonts", 1},       {"Uninstallable", 1},   {"UseRegistry", 1},       {"GenerateLog", 1},
        {"AskPath", 1},         {"UseChecksums", 1},    {"GradientFill", 1},      {"VerifyFiles", 1},
        {"MediaSize", 0x7FFFFFFF}, {"TitleColor", 0xFFFFFF}, {"TopColor", 0xFF0000}, {"BottomColor", 0x200000},
        {"CompressionStyle", 3},
    };
    // The default of -5 becomes 0xFFFFFFFB as an unsigned number, which matches no entry, so an
    // absent value cannot pass.
    for (const NumberValue& n : numbers)
        EXPECT_EQ(static_cast<uint32_t>(read_number(n.name, -5)), n.value) << n.name;
    String pre_install = read_bytes("BatchI1");
    EXPECT_TRUE(pre_install == sample_batch_text(0));
    // The length of 1 is given because a plain "\0" literal would be taken as an empty string. The
    // batch index follows the order I1, I2, I3, U1, U2, so BatchU2 is text 4.
    EXPECT_EQ(pre_install.find(String("\0", 1)), -1);  // no terminating zero stored
    EXPECT_TRUE(read_bytes("BatchU2") == sample_batch_text(4));
    close_key();

    // The selected sample product was loaded, batches included.
    EXPECT_STREQ(session.record.text(Option::BatchI3).c_str(), sample_batch_text(2).c_str());
    ASSERT_EQ(session.record.files.size(), 2);
    EXPECT_STREQ(session.record.files.rows[1].description.c_str(), "Shortcut to KRAT.EXE");
    // Row File1 was stored with the flags 3, which set both the desktop and the start menu mark.
    EXPECT_TRUE(session.record.files.rows[1].desktop && session.record.files.rows[1].start_menu);

    // The next start shows no greeting and keeps what the author changed.
    ASSERT_TRUE(open_key(product_key_full_path(kSampleCompany, kSampleProduct)));
    write_text("Version", "1.1");
    close_key();
    StoreSession second;
    // The sample product exists by now, so loading must not write the sample values again; that
    // would turn 1.1 back into 1.0. The greeting flag deleted above has also been set by the first
    // load.
    load_settings(second, sink);
    EXPECT_FALSE(second.app.show_greeting);
    EXPECT_STREQ(second.record.text(Option::Version).c_str(), "1.1");
}

TEST_F(ProductStoreTest, ExitAndStartKeepSelectionAndApplicationValues) {
    StoreSession session = session_with_product("Chosen");
    session.record.set_text(Option::Version, "4.0");
    session.app.export_dir = "C:\\exports\\data.KPD";
    session.app.library_path = "C:\\libs\\x.dll";
    session.app.custom_media_size = 123456;
    session.app.span_prefix = "Part";
    session.app.file_spec_view.widths = "10,20,30";
    RecordingSink sink;
    // No save_product is called here, so version 4.0 can come back only if save_settings stores
    // the selected product along with the application values and the selection.
    save_settings(session, sink);

    StoreSession next;
    load_settings(next, sink);
    EXPECT_TRUE(sink.errors.empty());
    EXPECT_TRUE(next.company == company_);
    EXPECT_TRUE(next.product == "Chosen");
    EXPECT_STREQ(next.record.text(Option::Version).c_str(), "4.0");
    EXPECT_STREQ(next.app.export_dir.c_str(), "C:\\exports\\data.KPD");
    EXPECT_STREQ(next.app.library_path.c_str(), "C:\\libs\\x.dll");
    EXPECT_EQ(next.app.custom_media_size, 123456u);
    EXPECT_STREQ(next.app.span_prefix.c_str(), "Part");
    EXPECT_STREQ(next.app.file_spec_view.widths.c_str(), "10,20,30");
    EXPECT_FALSE(next.app.show_greeting);
}

// Export of the application key, then changes, then import: every company,
// product, option value and row is back, and nothing added since remains.
TEST_F(ProductStoreTest, ExportThenImportRestoresTheWholeStore) {
    StoreSession session = session_with_product("Alpha");
    session.record.set_text(Option::InstallDir, "<os>\\Alpha");
    session.record.set_number(Option::Expunge, 1);
    session.record.set_number(Option::BottomColor, 0x123456);
    FileSpecRow row;
    row.filename = "ALPHA.EXE";
    row.description = "Quote \" inside";
    row.icon = "A.ICO";
    row.desktop = true;
    session.record.files.rows.add(row);
    session.record.media_size = 1457664;
    RecordingSink sink;
    sink.names = {"Beta"};
    ASSERT_TRUE(new_product(session, sink));  // saves Alpha
    session.record.set_text(Option::Version, "beta");
    ASSERT_TRUE(save_product(session, sink));
    ASSERT_TRUE(open_key(application_key_full_path()));
    // A value of the application key itself, outside any company, shows later that the import
    // covers this level too.
    write_text("SpanPrefix", "Vol");
    close_key();

    // A copy of the session with another product name reads Alpha while Beta stays selected. Both
    // snapshots come from the registry, so the later comparisons set stored data against stored
    // data.
    StoreSession alpha_view = session;
    alpha_view.product = "Alpha";
    const ProductRecord alpha = reload(alpha_view, sink).record;
    const ProductRecord beta = reload(session, sink).record;

    String file = temp_file("export.KPD");
    sink.files = {file.c_str()};
    ASSERT_TRUE(export_product_data(session, sink)) << registry_error().c_str();
    EXPECT_EQ(sink.informations.back(),
              std::string("Export Product Data|The product data was successfully exported to:\n\n") + file.c_str());
    EXPECT_TRUE(sink.file_dialogues.back().save);
    EXPECT_TRUE(file_exists(file));

    // Damage the store: another value, a deleted product, a new company.
    session.record.set_text(Option::Version, "changed");
    ASSERT_TRUE(save_product(session, sink));
    ASSERT_TRUE(open_key(company_key_full_path(company_)));
    delete_key("Alpha");
    close_key();
    // This company is created after the export, so the file knows nothing of it. It must be gone
    // after the import, which shows that the import replaces the store and does not merge into it.
    String intruder = String("Intruder ") + company_;
    ASSERT_TRUE(open_key(company_key_full_path(intruder)));
    close_key();
    ASSERT_TRUE(open_key(application_key_full_path()));
    write_text("SpanPrefix", "Other");
    close_key();

    sink.files = {file.c_str()};
    sink.answers = {true};
    ASSERT_TRUE(import_product_data(session, sink)) << sink.errors.back();
    EXPECT_EQ(sink.informations.back(),
              std::string("Import Product Data|The product data was successfully imported from:\n\n") + file.c_str());
    // The import clears the selection and refills the company list, so a product chosen before it
    // is no longer selected.
    EXPECT_TRUE(session.company.empty());
    EXPECT_TRUE(session.product.empty());
    EXPECT_TRUE(contains_name(session.companies, company_));
    EXPECT_FALSE(contains_name(session.companies, intruder));
    EXPECT_EQ(sink.focuses.back().target, FocusTarget::CompanyList);

    // Selects by hand, without select_company, so that nothing is saved over the imported data.
    // fill_product_lists then reads the products of the company named in the session.
    session.company = company_;
    fill_product_lists(session);
    EXPECT_TRUE(contains_name(session.products, "Alpha"));
    EXPECT_TRUE(contains_name(session.products, "Beta"));
    session.product = "Alpha";
    EXPECT_TRUE(reload(session, sink).record == alpha);
    session.product = "Beta";
    EXPECT_TRUE(reload(session, sink).record == beta);
    ASSERT_TRUE(open_key(application_key_full_path()));
    EXPECT_STREQ(read_text("SpanPrefix").c_str(), "Vol");
    close_key();
    // Has work to do only when the import left the key behind; TearDown does not know this second
    // company.
    delete_key(company_key_full_path(intruder));
}

}  // namespace
}  // namespace crw
