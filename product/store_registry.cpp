/*
 * Moves the selected product between session.record and its registry key, and fills the company
 * and product lists from the subkeys. The path functions build the key from the session's names;
 * the reading and writing helpers take a bare value name and so depend on the key being open. The
 * public operations that open a key therefore follow one pattern: check the selection if one is
 * needed, open, transfer, close.
 */
#include "product/store_registry.h"

#include "core/registry.h"
#include "product/file_spec_row.h"
#include "product/product_options.h"

namespace crw {
namespace {

constexpr const char kUserSoftware[] = "HKEY_CURRENT_USER\\Software\\";
constexpr const char kCorruptRow[] = "Registry error - corrupt product data";

String row_value_name(int32_t number) { return String::format(kFileRowValueFormat, number); }

void read_options(ProductRecord& record) {
    for (int32_t i = 0; i < kOptionCount; ++i) {
        const OptionSpec& spec = option_spec(static_cast<Option>(i));
        if (is_text_kind(spec.kind)) {
            record.set_text(spec.id, read_text(spec.name));
        } else {
            uint32_t value = static_cast<uint32_t>(read_number(spec.name, static_cast<int32_t>(spec.start_number)));
            // Any nonzero stored number counts as ticked: a stored 5 loads as 1, and the next save
            // writes 1.
            if (spec.kind == OptionKind::Check) value = value != 0 ? 1 : 0;
            record.set_number(spec.id, value);
        }
    }
}

void write_options(const ProductRecord& record) {
    for (int32_t i = 0; i < kOptionCount; ++i) {
        const OptionSpec& spec = option_spec(static_cast<Option>(i));
        if (is_text_kind(spec.kind))
            write_text(spec.name, record.text(spec.id));
        else
            write_number(spec.name, record.number(spec.id));
    }
}

// Rows are numbered from 0 without gaps, and the first empty value ends the table. With File0,
// File1 and File3 present, two rows load and File3 is not reached.
void read_rows(FileSpecTable& table, MessageSink& sink) {
    table.clear();
    for (int32_t number = 0;; ++number) {
        String text = read_text(row_value_name(number).c_str());
        if (text.empty()) break;
        FileSpecRow row;
        bool intact = parse_row_text(text, row);
        // The row is added even when parsing fails, so the rows after it keep their positions in
        // the table.
        table.rows.add(row);
        if (!intact) sink.error(kCorruptRow);
    }
}

// Rows without a file name are not stored and use up no number; the value
// behind the last row goes, so that a reader stops there after the table
// has shrunk.
void write_rows(const FileSpecTable& table) {
    // Counts stored rows, not table positions: of three rows whose second has no file name, the
    // first becomes File0 and the third File1.
    int32_t number = 0;
    for (const FileSpecRow& row : table.rows) {
        if (row.filename.empty()) continue;
        write_text(row_value_name(number++).c_str(), format_row_text(row));
    }
    // One deletion is enough. Shrinking from five rows to two deletes File2, and File3 and File4
    // stay behind out of the reader's reach; growing to three rows later writes File2 and deletes
    // File3.
    delete_value(row_value_name(number).c_str());
}

bool open_product_key(const StoreSession& session, MessageSink& sink) {
    if (open_key(product_key_full_path(session.company, session.product))) return true;
    sink.error(String::format("Unable to access registry path: %s",
                              product_key_path(session.company, session.product).c_str()));
    return false;
}

}  // namespace

String application_key_full_path() { return String(kUserSoftware) + kApplicationKey; }

String product_key_path(const String& company, const String& product) {
    return String::format("%s\\%s\\%s", kApplicationKey, company.c_str(), product.c_str());
}

String company_key_full_path(const String& company) { return application_key_full_path() + "\\" + company; }

String product_key_full_path(const String& company, const String& product) {
    return String(kUserSoftware) + product_key_path(company, product);
}

bool fill_company_list(StoreSession& session) {
    // Cleared before the key is opened, so a failure leaves an empty list and not the previous
    // one.
    session.companies.clear();
    if (!open_key(application_key_full_path())) return false;
    bool ok = enumerate_subkeys(session.companies);
    close_key();
    return ok;
}

void fill_product_lists(StoreSession& session) {
    // Clearing comes before the checks, so the products of a previously selected company do not
    // linger when none is selected.
    session.products.clear();
    // Listing must not bring back the key of a company that was deleted.
    if (session.company.empty() || !open_key(company_key_full_path(session.company), kRegOpenExisting)) return;
    enumerate_subkeys(session.products);
    close_key();
}

void load_product(StoreSession& session, MessageSink& sink) {
    // These early returns leave session.record as it was; a caller that needs an empty record has
    // to reset it.
    if (session.product.empty() || session.company.empty()) return;
    if (!open_product_key(session, sink)) return;
    ProductRecord& record = session.record;
    read_options(record);
    record.num_disks = static_cast<uint32_t>(read_number(kValueNumDisks, static_cast<int32_t>(record.num_disks)));
    record.media_size = static_cast<uint32_t>(read_number(kValueMediaSize, static_cast<int32_t>(kMediaSizeOneFile)));
    read_rows(record.files, sink);
    close_key();
}

bool save_product(StoreSession& session, MessageSink& sink) {
    // Both names are required: with an empty product the path would end at the company's key, and
    // the options would be written there.
    if (session.product.empty() || session.company.empty()) return false;
    if (!open_product_key(session, sink)) return false;
    const ProductRecord& record = session.record;
    write_options(record);
    write_number(kValueNumDisks, record.num_disks);
    write_number(kValueMediaSize, record.media_size);
    write_rows(record.files);
    close_key();
    return true;
}

// Returns the spelling held in the list, so looking up "acme" yields "Acme" and the selection
// matches the key's own name. An empty result means not found.
String find_list_item(const Array<String>& items, const String& name) {
    if (name.empty()) return String();
    for (const String& item : items)
        if (item.equals(name, false)) return item;
    return String();
}

}  // namespace crw
