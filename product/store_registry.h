// The product store in the current user's registry (Windows only): key
// paths, the company and product lists, and loading and saving the selected
// product.
//
//   HKEY_CURRENT_USER\Software\Keldane\Cratewright                  application values
//   HKEY_CURRENT_USER\Software\Keldane\Cratewright\<company>        one subkey per product
//   HKEY_CURRENT_USER\Software\Keldane\Cratewright\<company>\<product>  options, File%d rows, media values
#pragma once
#include "core/string.h"
#include "product/store_messages.h"
#include "product/store_session.h"

namespace crw {

// The application key below HKEY_CURRENT_USER\Software.
inline constexpr const char kApplicationKey[] = "Keldane\\Cratewright";

// The application key as a full registry path.
String application_key_full_path();
// "Keldane\Cratewright\<company>\<product>" (relative to
// HKEY_CURRENT_USER\Software), as the store's messages show it.
String product_key_path(const String& company, const String& product);
String company_key_full_path(const String& company);
String product_key_full_path(const String& company, const String& product);

// The company list becomes the application key's subkeys.
bool fill_company_list(StoreSession& session);
// The product list becomes the selected company's subkeys; emptied when no
// company is selected or its key is missing.
void fill_product_lists(StoreSession& session);

// Reads the selected product into the working copy; nothing when no product
// is selected. A corrupt row is reported and the following rows still load.
void load_product(StoreSession& session, MessageSink& sink);
// Writes the working copy into the selected product's key. False (nothing
// written) when no product is selected or the key cannot be opened.
bool save_product(StoreSession& session, MessageSink& sink);

// The list item equal to `name` without regard to letter case, or "".
String find_list_item(const Array<String>& items, const String& name);

}  // namespace crw
