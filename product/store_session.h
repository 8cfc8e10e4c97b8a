// The builder's state around the product store: the selected company and
// product, the working copy of that product, the two lists and the
// application values kept between runs.
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "core/string.h"
#include "product/product_record.h"

namespace crw {

// The file specification table's view state (grid, sort and column widths),
// kept as the framework's texts.
struct TableViewState {
    String grid;
    String sort;
    String widths;
};

struct AppSettings {
    bool show_greeting = false;   // GreetingWasShown was missing at start-up
    String export_dir;            // ExportDir
    String library_path;          // LibraryPath
    uint32_t custom_media_size = 0;
    String span_prefix;
    TableViewState file_spec_view;
};

struct StoreSession {
    String company;            // selected company, empty for none
    String product;            // selected product, empty for none
    ProductRecord record;      // the product shown: written back only by save_product
    Array<String> companies;   // items of the company list
    Array<String> products;    // items of the product and MasterProduct lists
    AppSettings app;
};

}  // namespace crw
