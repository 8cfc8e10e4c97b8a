// The builder's start-up and exit around the product store (Windows only).
#pragma once
#include "product/store_messages.h"
#include "product/store_session.h"

namespace crw {

// Application value names.
inline constexpr const char kValueGreetingWasShown[] = "GreetingWasShown";
inline constexpr const char kValueCompanyName[] = "CompanyName";
inline constexpr const char kValueProductName[] = "ProductName";
inline constexpr const char kValueExportDir[] = "ExportDir";
inline constexpr const char kValueLibraryPath[] = "LibraryPath";
inline constexpr const char kValueCustomMediaSize[] = "CustomMediaSize";
inline constexpr const char kValueSpanPrefix[] = "SpanPrefix";
inline constexpr const char kValueFileSpecGrid[] = "FileSpecGrid";
inline constexpr const char kValueFileSpecSort[] = "FileSpecSort";
inline constexpr const char kValueFileSpecWidths[] = "FileSpecWidths";

// Start-up: reads the application values (noting a first start in
// session.app.show_greeting), creates "None" and the sample company when
// they are missing, selects the company and product of the last run and
// loads that product.
void load_settings(StoreSession& session, MessageSink& sink);

// Exit: saves the product shown and the application values.
void save_settings(StoreSession& session, MessageSink& sink);

// Creates "Sample Company\Sample Product" below the current (application)
// key with the sample values.
bool write_sample_product();

}  // namespace crw
