// A product of a product data file (the builder's application key with its
// companies and products, in any of the formats registry_text.h and
// registry_hive.h read) as the store session the build works on.
#pragma once
#include "builder/kratc/registry_text.h"
#include "core/containers.h"
#include "core/string.h"
#include "product/store_messages.h"
#include "product/store_session.h"

namespace crw::kratc {

struct ProductName {
    String company;
    String product;
};

// The products of the file: keys two levels below the application key
// ("...\Keldane\Cratewright\<company>\<product>", or "<company>\<product>"
// in a file saved from the application key itself).
Array<ProductName> list_products(const RegistryContents& contents);

// Loads one product (names compared without letter case) into the session:
// its options (missing values take their start values), its file
// specification rows, its media values, and the application's spanned-file
// prefix and custom media size. False when there is no such product. A
// corrupt row is reported through `sink` and the following rows still load.
bool load_product_data(const RegistryContents& contents, const ProductName& name, StoreSession& session,
                       MessageSink& sink);

}  // namespace crw::kratc
