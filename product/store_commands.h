// The store's commands (Windows only): selection changes, new, copy and
// delete of companies and products, and export and import of product data.
// Each returns true when it changed the store or the selection, so that the
// window knows to refresh its lists and enabling.
#pragma once
#include "core/string.h"
#include "product/store_messages.h"
#include "product/store_session.h"

namespace crw {

inline constexpr const char kProductDataFilter[] = "KRAT Product Data Files (*.KPD)";
inline constexpr const char kProductDataExtension[] = "KPD";

// The company list's selection changes: the product being left is saved,
// the product selection is cleared and the options are reset.
void select_company(StoreSession& session, const String& company, MessageSink& sink);
// The product list's selection changes: the product being left is saved,
// then the new one is loaded (or the options reset when there is none).
void select_product(StoreSession& session, const String& product, MessageSink& sink);

bool new_company(StoreSession& session, MessageSink& sink);
bool new_product(StoreSession& session, MessageSink& sink);
bool copy_product(StoreSession& session, MessageSink& sink);
bool delete_company(StoreSession& session, MessageSink& sink);
bool delete_product(StoreSession& session, MessageSink& sink);
bool export_product_data(StoreSession& session, MessageSink& sink);
bool import_product_data(StoreSession& session, MessageSink& sink);

}  // namespace crw
