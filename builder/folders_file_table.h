// The file specification table as the framework's table sees it: the eight
// columns with their titles, kinds and help texts, and a model over the
// product's FileSpecTable (rows in displayed order).
#pragma once
#include "framework/table_model.h"
#include "product/file_spec_table.h"

namespace crw::krat {

inline constexpr int32_t kFileTableColumnCount = 8;
const framework::TableColumn* file_table_columns();

class FileTableModel : public framework::TableModel {
public:
    explicit FileTableModel(FileSpecTable& table) : table_(&table) {}
    void attach(FileSpecTable& table) { table_ = &table; }

    int32_t row_count() const override { return table_->size(); }
    String text(int32_t row, int32_t column) const override;
    int32_t choice(int32_t row, int32_t column) const override;
    bool checked(int32_t row, int32_t column) const override;
    void set_text(int32_t row, int32_t column, const String& text) override;
    void set_choice(int32_t row, int32_t column, int32_t index) override;
    void set_checked(int32_t row, int32_t column, bool on) override;
    bool available(int32_t row, int32_t column) override;

    // The entry (storage order) of a displayed row.
    int32_t entry_of(int32_t row) const;

private:
    FileSpecRow& row_at(int32_t row) const;
    FileSpecTable* table_;
};

}  // namespace crw::krat
