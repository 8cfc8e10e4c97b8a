/*
 * Restores the builder's session from the registry at start-up and stores it at exit.
 * load_settings keeps the application key open while it reads values, creates the standard
 * companies and fills the lists; the helpers open subkeys relative to that key and close them
 * again before it goes on. The product itself is loaded after the application key is closed and
 * saved before it is opened, because those steps open their own key by full path.
 */
#include "product/store_settings.h"

#include "core/file_system.h"
#include "core/paths.h"
#include "core/registry.h"
#include "product/product_options.h"
#include "product/store_registry.h"
#include "product/store_sample.h"

namespace crw {
namespace {

constexpr const char kSampleTargetName[] = "TestArchive";

// A pure test: kRegOpenExisting keeps the open from creating the key. The close_key matters, as
// load_settings continues with values of the application key afterwards.
bool subkey_exists(const char* name) {
    if (!open_key(name, kRegOpenExisting)) return false;
    close_key();
    return true;
}

bool ensure_subkey(const char* name) {
    if (subkey_exists(name)) return true;
    if (!open_key(name)) return false;
    close_key();
    return true;
}

// An empty folder stays empty and does not turn into a lone backslash, which would mean the root
// of the current drive.
String with_trailing_backslash(String folder) {
    if (!folder.empty() && folder[folder.length() - 1] != '\\') folder += '\\';
    return folder;
}

void write_option_text(Option id, const String& value) { write_text(option_spec(id).name, value); }
void write_option_number(Option id, uint32_t value) { write_number(option_spec(id).name, value); }

}  // namespace

bool write_sample_product() {
    // The path is relative, so the application key must be open when this is called.
    if (!open_key(String(kSampleCompany) + "\\" + kSampleProduct)) return false;
    write_option_text(Option::TargetFile, join(temp_folder(), kSampleTargetName));
    write_option_text(Option::InstallDir, kSampleProduct);
    write_option_text(Option::StartMenu, String(kSampleCompany) + "\\" + kSampleProduct);
    write_option_text(Option::DefaultDir, program_folder());
    write_option_text(Option::Version, "1.0");
    // Check options missing from this list get no value here, so read_options falls back to their
    // start_number.
    for (Option check : {Option::KeepFonts, Option::Uninstallable, Option::UseRegistry, Option::GenerateLog,
                         Option::AskPath, Option::UseChecksums, Option::GradientFill, Option::VerifyFiles})
        write_option_number(check, 1);
    write_option_text(Option::AppRegistry, String(kSampleCompany) + "\\" + kSampleProduct);
    write_number(kValueMediaSize, kMediaSizeOneFile);
    write_option_number(Option::TitleColor, kColourWhite);
    write_option_number(Option::TopColor, kColourBlue);
    write_option_number(Option::BottomColor, 0x200000);
    write_option_number(Option::CompressionStyle, 3);
    write_option_text(Option::UninstallDir, "Uninstall");
    write_option_text(Option::StringSet, kDefaultStringSet);
    write_option_text(Option::ControlPanelName, String(kSampleProduct) + " 1.0");
    // The numbers must run from 0 without a gap, because read_rows stops at the first missing one.
    write_text(String::format(kFileRowValueFormat, 0).c_str(), kSampleRowHelp);
    write_text(String::format(kFileRowValueFormat, 1).c_str(), kSampleRowProgram);
    // The batches are binary values: the characters without a terminating zero.
    for (int32_t i = 0; i < kSampleBatchCount; ++i) write_bytes(sample_batch_value(i), sample_batch_text(i));
    close_key();
    return true;
}

void load_settings(StoreSession& session, MessageSink& sink) {
    AppSettings& app = session.app;
    if (open_key(application_key_full_path())) {
        // The presence of the value decides, not its number. It is written at once, so the
        // greeting is offered on one start even if the program never reaches save_settings.
        app.show_greeting = !value_exists(kValueGreetingWasShown);
        if (app.show_greeting) write_number(kValueGreetingWasShown, 1);

        app.library_path = read_text(kValueLibraryPath);
        // The default goes into the session; the registry receives it when save_settings runs.
        if (app.library_path.empty()) app.library_path = with_trailing_backslash(system_folder());
        app.custom_media_size = static_cast<uint32_t>(read_number(kValueCustomMediaSize, 0));
        app.span_prefix = read_text(kValueSpanPrefix);

        ensure_subkey(kNoneCompany);
        // The test protects an existing sample company, including changes made to it, from being
        // overwritten. A deleted one is created again at the next start.
        if (!subkey_exists(kSampleCompany)) write_sample_product();

        app.export_dir = read_text(kValueExportDir);

        // Has to follow the creation of "None" and the sample company, or a first start would show
        // a list without them.
        fill_company_list(session);
        // The remembered name is looked up in the list and not taken over directly, so a company
        // deleted since the last run leaves nothing selected. The product is then left empty as
        // well.
        session.company = find_list_item(session.companies, read_text(kValueCompanyName));
        session.product.clear();
        session.products.clear();
        if (!session.company.empty()) {
            fill_product_lists(session);
            session.product = find_list_item(session.products, read_text(kValueProductName));
        }

        app.file_spec_view.grid = read_text(kValueFileSpecGrid);
        app.file_spec_view.sort = read_text(kValueFileSpecSort);
        app.file_spec_view.widths = read_text(kValueFileSpecWidths);
        close_key();
    }
    // Does nothing when no company or product ended up selected.
    load_product(session, sink);
}

void save_settings(StoreSession& session, MessageSink& sink) {
    // The result is ignored on purpose of the flow: with no product selected nothing is saved
    // there, yet the application values below are still written.
    save_product(session, sink);
    if (!open_key(application_key_full_path())) return;
    const AppSettings& app = session.app;
    write_number(kValueCustomMediaSize, app.custom_media_size);
    // An empty selection is stored too, so the next start opens with nothing selected.
    write_text(kValueCompanyName, session.company);
    write_text(kValueProductName, session.product);
    write_text(kValueExportDir, app.export_dir);
    write_text(kValueLibraryPath, app.library_path);
    write_text(kValueSpanPrefix, app.span_prefix);
    write_text(kValueFileSpecGrid, app.file_spec_view.grid);
    write_text(kValueFileSpecSort, app.file_spec_view.sort);
    write_text(kValueFileSpecWidths, app.file_spec_view.widths);
    close_key();
}

}  // namespace crw
