/*
 * Carries out the user's commands on companies and products, keeping the registry, the session's
 * lists and selection, and the working copy in step. A command first gets its names and
 * confirmations through the message sink, then changes the registry, and only after that moves the
 * selection and resets, loads or keeps the record. The working copy is saved under the names
 * currently selected, so any save of the product being left has to come before the selection
 * changes. Failures are mostly reported through the sink, with false as the result.
 */
#include "product/store_commands.h"

#include "core/registry.h"
#include "product/store_names.h"
#include "product/store_registry.h"
#include "product/store_sample.h"

namespace crw {
namespace {

constexpr const char kCreateKeyFailed[] = "Internal error:  unable to create registry key.";
constexpr const char kOpenRegistryFailed[] = "Unable to open registry.";
constexpr const char kExportTitle[] = "Export Product Data";
constexpr const char kImportTitle[] = "Import Product Data";

// The key is opened only so that it exists, and is closed at once. A failed open has nothing to
// close.
bool create_key(const String& path, MessageSink& sink) {
    if (!open_key(path)) {
        sink.error(kCreateKeyFailed);
        return false;
    }
    close_key();
    return true;
}

void clear_selection(StoreSession& session) {
    session.company.clear();
    session.product.clear();
    reset_options(session.record, false);
}

// Asks for a product name that the selected company does not hold yet and
// creates its key. Empty when cancelled or refused.
String create_product_key(StoreSession& session, const char* description, bool copying, MessageSink& sink) {
    String name = prompt_for_name(kKindProduct, description, copying, sink);
    if (name.empty()) return name;
    // Lists the products afresh, so the check for duplicates covers what the company holds now.
    fill_product_lists(session);
    if (contains_name(session.products, name)) {
        sink.error("That product already exists.");
        return String();
    }
    if (!create_key(product_key_full_path(session.company, name), sink)) return String();
    return name;
}

bool choose_product_data_file(StoreSession& session, const char* title, bool save, MessageSink& sink) {
    FileDialogRequest request;
    request.title = title;
    request.filter = kProductDataFilter;
    request.default_extension = kProductDataExtension;
    request.initial_file = session.app.export_dir;
    request.save = save;
    String path;
    if (!sink.choose_file(request, path)) return false;
    // The full path is kept as soon as it is chosen. It becomes the initial file of the next
    // export or import, even when the command is then declined or fails.
    session.app.export_dir = path;
    return true;
}

}  // namespace

void select_company(StoreSession& session, const String& company, MessageSink& sink) {
    // Has to come before the new names are set, or the old product's options would be stored under
    // the new company.
    save_product(session, sink);
    session.company = company;
    session.product.clear();
    fill_product_lists(session);
    reset_options(session.record, false);
}

void select_product(StoreSession& session, const String& product, MessageSink& sink) {
    save_product(session, sink);
    session.product = product;
    // An empty name means that no product is selected, so there is no key to load from.
    if (session.product.empty())
        reset_options(session.record, false);
    else
        load_product(session, sink);
}

bool new_company(StoreSession& session, MessageSink& sink) {
    String name = prompt_for_name(kKindCompany, kNewCompanyDescription, false, sink);
    if (name.empty()) return false;
    fill_company_list(session);
    if (contains_name(session.companies, name)) {
        sink.error("That company already exists.");
        return false;
    }
    if (!create_key(company_key_full_path(name), sink)) return false;
    // Lists the companies again, now with the new one among them.
    fill_company_list(session);
    session.company = name;
    session.product.clear();
    // A company just created has no products, so the list is emptied rather than read.
    session.products.clear();
    reset_options(session.record, false);
    return true;
}

bool new_product(StoreSession& session, MessageSink& sink) {
    // Products live under a company; the window offers the command only
    // while one is selected.
    if (session.company.empty()) return false;
    String name = create_product_key(session, kNewProductDescription, false, sink);
    if (name.empty()) return false;
    // session.product still names the product being left here, so its edits go to its own key.
    // Cancelling the name dialogue returns earlier and leaves the record untouched.
    save_product(session, sink);
    fill_product_lists(session);
    session.product = name;
    reset_options(session.record, true);
    session.record.set_number(Option::Uninstallable, 1);
    // reset_options leaves the media size alone, so the previous product's value would otherwise
    // carry over.
    session.record.media_size = kMediaSizeOneFile;
    return true;
}

bool copy_product(StoreSession& session, MessageSink& sink) {
    // Stores pending edits under the original name first; a false result is taken to mean that no
    // product is selected.
    if (!save_product(session, sink)) {
        sink.error("You must first select the product you wish to copy.");
        return false;
    }
    String name = create_product_key(session, kCopyProductDescription, true, sink);
    if (name.empty()) return false;
    fill_product_lists(session);
    // The record is neither reset nor loaded, so changing the name is enough to make it the copy's
    // content.
    session.product = name;
    save_product(session, sink);  // the working copy, rows and media values included, under the new name
    return true;
}

bool delete_company(StoreSession& session, MessageSink& sink) {
    if (session.company.empty()) {
        sink.error("You must select a company before you can delete it.");
        sink.focus(FocusTarget::ProductList);
        return false;
    }
    if (session.company == kNoneCompany) {
        sink.error(String::format("The company \"%s\" is used when you want to create an archive of files that "
                                  "does not belong to a business.  You cannot delete this.",
                                  kNoneCompany));
        return false;
    }
    if (!sink.ask_yes_no(String::format("Are you sure you want to delete the company '%s'?  This will delete all "
                                        "of the products you have specified for the company as well.",
                                        session.company.c_str()),
                         "Delete Company?"))
        return false;
    // A key is deleted by name from its parent, so the application key is opened here and the
    // company is removed beneath it.
    if (!open_key(application_key_full_path())) {
        sink.error(kOpenRegistryFailed);
        return false;
    }
    // The result is held back so that the parent key is closed on success and on failure alike.
    bool deleted = delete_key(session.company);
    close_key();
    if (!deleted) {
        sink.error("Unable to delete company from registry.");
        return false;
    }
    // Reached only once the key is gone. The record is dropped without a save, which would write
    // to the deleted company.
    clear_selection(session);
    sink.focus(FocusTarget::CompanyList);
    return true;
}

bool delete_product(StoreSession& session, MessageSink& sink) {
    if (session.product.empty()) {
        sink.error("You must select a product before you can delete it.");
        sink.focus(FocusTarget::ProductList);
        return false;
    }
    if (!sink.ask_yes_no(String::format("Are you sure you want to delete the product '%s'?", session.product.c_str()),
                         "Delete Product?"))
        return false;
    if (!open_key(company_key_full_path(session.company))) {
        sink.error(kOpenRegistryFailed);
        return false;
    }
    delete_key(session.product);  // a failure here goes unreported
    close_key();
    // The company stays selected; only the product and its options are cleared.
    session.product.clear();
    reset_options(session.record, false);
    sink.focus(FocusTarget::ProductList);
    return true;
}

bool export_product_data(StoreSession& session, MessageSink& sink) {
    if (!choose_product_data_file(session, kExportTitle, true, sink)) return false;
    const String& path = session.app.export_dir;
    // Edits live only in the working copy until saved, and the export is taken from the registry,
    // so they must be written first.
    save_product(session, sink);
    if (!save_key(application_key_full_path(), path)) {
        sink.error(String::format("Unable to export product data to:\n\n%s", path.c_str()));
        return false;
    }
    sink.information(String("The product data was successfully exported to:\n\n") + path, kExportTitle);
    return true;
}

bool import_product_data(StoreSession& session, MessageSink& sink) {
    if (!choose_product_data_file(session, kImportTitle, false, sink)) return false;
    const String path = session.app.export_dir;
    if (!sink.ask_yes_no("Are you sure you want to import product data?  This will erase all existing product data.",
                         kImportTitle))
        return false;
    if (!load_key(application_key_full_path(), path)) {
        sink.error(String::format("Failed to import product data:\n\n%s", path.c_str()));
        return false;
    }
    reset_options(session.record, !session.product.empty());  // reset while the product is still selected
    // The old names may not exist in the imported data, so the selection is dropped and the
    // company list is read anew.
    session.company.clear();
    session.product.clear();
    session.products.clear();
    fill_company_list(session);
    sink.information(String("The product data was successfully imported from:\n\n") + path, kImportTitle);
    sink.focus(FocusTarget::CompanyList);
    return true;
}

}  // namespace crw
