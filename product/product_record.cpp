/*
 * Fills, compares and resets a product's working copy by walking the option table. Each option has
 * both a text and a number slot, and its kind decides which one is written.
 */
#include "product/product_record.h"

namespace crw {

ProductRecord::ProductRecord() {
    for (int32_t i = 0; i < kOptionCount; ++i) set_start_value(static_cast<Option>(i));
}

void ProductRecord::set_start_value(Option id) {
    const OptionSpec& spec = option_spec(id);
    if (is_text_kind(spec.kind))
        set_text(id, String());
    else
        set_number(id, spec.start_number);
}

bool ProductRecord::operator==(const ProductRecord& other) const {
    for (int32_t i = 0; i < kOptionCount; ++i)
        if (texts_[i] != other.texts_[i] || numbers_[i] != other.numbers_[i]) return false;
    if (files.rows.size() != other.files.rows.size()) return false;
    // Only the rows count; display_order is left out, so sorting the table does not make two
    // records differ.
    for (int32_t i = 0; i < files.rows.size(); ++i)
        if (!(files.rows[i] == other.files.rows[i])) return false;
    return num_disks == other.num_disks && media_size == other.media_size;
}

void reset_options(ProductRecord& record, bool product_selected) {
    for (int32_t i = 0; i < kOptionCount; ++i) {
        const OptionSpec& spec = option_spec(static_cast<Option>(i));
        // The kind is tested first because reset_text is null for number options.
        if (is_text_kind(spec.kind))
            record.set_text(spec.id, spec.reset_text);
        else if (spec.kind == OptionKind::Check && !product_selected)
            record.set_number(spec.id, 0);
        else
            record.set_number(spec.id, spec.reset_number);
    }
    // Also drops the display order, leaving the table unsorted.
    record.files.clear();
}

}  // namespace crw
