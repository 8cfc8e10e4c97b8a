// The working copy of one product: every option value, the file
// specification table and the media values, as the main window edits them
// and the store loads and saves them.
#pragma once
#include <cstdint>

#include "core/string.h"
#include "product/file_spec_table.h"
#include "product/product_options.h"

namespace crw {

class ProductRecord {
public:
    // Every option at its start value, an empty table, one medium.
    ProductRecord();

    const String& text(Option id) const { return texts_[index(id)]; }
    void set_text(Option id, const String& value) { texts_[index(id)] = value; }
    uint32_t number(Option id) const { return numbers_[index(id)]; }
    bool checked(Option id) const { return numbers_[index(id)] != 0; }
    void set_number(Option id, uint32_t value) { numbers_[index(id)] = value; }

    // The start value: what a product gets for a value missing from its key.
    void set_start_value(Option id);

    FileSpecTable files;
    uint32_t num_disks = 0;
    uint32_t media_size = kMediaSizeOneFile;

    bool operator==(const ProductRecord& other) const;

private:
    static int32_t index(Option id) { return static_cast<int32_t>(id); }

    String texts_[kOptionCount];
    uint32_t numbers_[kOptionCount] = {};
};

// Reset of the options: every option to its reset value (check boxes to 0
// when no product is selected) and an empty table; the media values stay.
void reset_options(ProductRecord& record, bool product_selected);

}  // namespace crw
