/*
 * Finds products in registry contents that are already split into keys and values, and copies one
 * into a StoreSession. Each key path is cut down to the part below the application key, and the
 * number of parts left tells its role: none for the application's own settings, two for a company
 * and product. list_products collects the two-part keys; load_product_data looks one up, then
 * fills the names, options, file rows and application settings.
 */
#include "builder/kratc/product_data.h"

#include "core/registry_values.h"
#include "product/file_spec_row.h"
#include "product/product_options.h"
#include "product/store_settings.h"

namespace crw::kratc {
namespace {

constexpr const char kApplicationPath[] = "Keldane\\Cratewright";
constexpr const char kCorruptRow[] = "Registry error - corrupt product data";

// The path below the application key, or the path itself when the file was
// saved from the application key. Null for keys outside the application key.
bool relative_path(const String& path, String& relative) {
    const int32_t at = path.find(kApplicationPath, 0, false);
    if (at < 0) {
        // Without the application path in it, the whole path counts as relative, so "Acme\Tool" is
        // read as company and product.
        relative = path;
        return true;
    }
    // sizeof counts the closing zero, hence the minus 1. "Software\Keldane\Cratewright\Acme\Tool"
    // leaves "\Acme\Tool" here and "Acme\Tool" in the end.
    relative = path.substr(at + static_cast<int32_t>(sizeof kApplicationPath) - 1);
    // The match must end at a whole key name: "Keldane\Cratewright2" leaves "2" and is refused.
    if (!relative.empty() && relative[0] != '\\') return false;
    if (!relative.empty()) relative = relative.substr(1);
    return true;
}

Array<String> parts_of(const String& path) {
    Array<String> parts;
    String part;
    for (int32_t i = 0; i < path.length(); ++i) {
        if (path[i] == '\\') {
            parts.add(part);
            part.clear();
        } else {
            part += path[i];
        }
    }
    // An empty path gives no parts, which is how the application key gets depth 0. A trailing
    // backslash gives an empty last part.
    if (!path.empty()) parts.add(part);
    return parts;
}

// The result points into the key's own values, so it holds only while they stay unchanged.
const RegistryValue* find_value(const RegistryKey& key, const char* name) {
    for (const RegistryValue& v : key.values)
        if (v.name.equals(name, false)) return &v;
    return nullptr;
}

String text_of(const RegistryKey& key, const char* name) {
    String text;
    const RegistryValue* v = find_value(key, name);
    if (v && decode_text(v->type, v->data, text)) return text;
    // A missing value and one that can't be decoded both come back as empty text, so callers can't
    // tell them apart.
    return String();
}

uint32_t number_of(const RegistryKey& key, const char* name, uint32_t fallback) {
    int32_t number = 0;
    const RegistryValue* v = find_value(key, name);
    // The cast keeps the 32 bits as they are: a decoded -1 becomes 4294967295.
    if (v && decode_number(v->type, v->data, number)) return static_cast<uint32_t>(number);
    return fallback;
}

// Returns the first key at the given depth, or with a name the first that also matches it. A name
// needs a depth of at least 2, since parts[0] and parts[1] are then read.
const RegistryKey* find_key(const RegistryContents& contents, int32_t depth, const ProductName* name) {
    for (const RegistryKey& key : contents.keys) {
        String relative;
        if (!relative_path(key.path, relative)) continue;
        const Array<String> parts = parts_of(relative);
        if (parts.size() != depth) continue;
        if (!name || (parts[0].equals(name->company, false) && parts[1].equals(name->product, false))) return &key;
    }
    return nullptr;
}

}  // namespace

Array<ProductName> list_products(const RegistryContents& contents) {
    Array<ProductName> names;
    for (const RegistryKey& key : contents.keys) {
        String relative;
        if (!relative_path(key.path, relative)) continue;
        const Array<String> parts = parts_of(relative);
        if (parts.size() == 2) names.add(ProductName{parts[0], parts[1]});
    }
    return names;
}

bool load_product_data(const RegistryContents& contents, const ProductName& name, StoreSession& session,
                       MessageSink& sink) {
    const RegistryKey* key = find_key(contents, 2, &name);
    // Nothing in the session has changed yet at this point.
    if (!key) return false;
    String relative;
    // The result needs no test, because find_key has already accepted this path.
    relative_path(key->path, relative);
    const Array<String> parts = parts_of(relative);
    // Taken from the key, so the session gets the names as they are stored, not as the caller
    // typed them.
    session.company = parts[0];
    session.product = parts[1];

    ProductRecord& record = session.record;
    for (int32_t i = 0; i < kOptionCount; ++i) {
        const OptionSpec& spec = option_spec(static_cast<Option>(i));
        if (is_text_kind(spec.kind)) {
            record.set_text(spec.id, text_of(*key, spec.name));
        } else {
            // A missing number falls back to the option's start number, so a record reused from
            // another product keeps no old options.
            uint32_t value = number_of(*key, spec.name, spec.start_number);
            // Checks are held as 0 or 1, so a stored 2 becomes 1.
            if (spec.kind == OptionKind::Check) value = value != 0 ? 1 : 0;
            record.set_number(spec.id, value);
        }
    }
    record.num_disks = number_of(*key, kValueNumDisks, 0);
    record.media_size = number_of(*key, kValueMediaSize, kMediaSizeOneFile);
    record.files.clear();
    for (int32_t number = 0;; ++number) {
        const String row_text = text_of(*key, String::format(kFileRowValueFormat, number).c_str());
        // Rows must be numbered from 0 without gaps: with rows 0, 1 and 3 stored, the loop ends at
        // 2 and row 3 is not loaded.
        if (row_text.empty()) break;
        FileSpecRow row;
        const bool intact = parse_row_text(row_text, row);
        // A damaged row is added too, so the rows after it keep the index they are stored under;
        // the error is reported and loading goes on.
        record.files.rows.add(row);
        if (!intact) sink.error(kCorruptRow);
    }

    // Without an application key the session keeps its settings. With one, a missing prefix
    // becomes empty and a missing custom size 0.
    if (const RegistryKey* app = find_key(contents, 0, nullptr)) {
        session.app.span_prefix = text_of(*app, kValueSpanPrefix);
        session.app.custom_media_size = number_of(*app, kValueCustomMediaSize, 0);
    }
    return true;
}

}  // namespace crw::kratc
