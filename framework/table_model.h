// The framework table's columns and the model behind its rows (portable,
// so the models of the builder are tested natively).
#pragma once
#include <cstdint>

#include "core/string.h"

namespace crw::framework {

enum class ColumnKind { Text, Choice, Check };

struct TableColumn {
    const char* title;
    ColumnKind kind;
    int width;                 // pixels
    const char* const* choices = nullptr;  // choice columns: the texts in list order
    int32_t choice_count = 0;
    const char* tip = nullptr;
};

class TableModel {
public:
    virtual ~TableModel() = default;
    virtual int32_t row_count() const = 0;
    virtual String text(int32_t row, int32_t column) const = 0;
    virtual int32_t choice(int32_t row, int32_t column) const = 0;  // list index, -1 for none
    virtual bool checked(int32_t row, int32_t column) const = 0;
    virtual void set_text(int32_t row, int32_t column, const String& text) = 0;
    virtual void set_choice(int32_t row, int32_t column, int32_t index) = 0;
    virtual void set_checked(int32_t row, int32_t column, bool on) = 0;
    // Whether the user may edit the cell now (recomputed after each edit).
    virtual bool available(int32_t row, int32_t column) = 0;
};

}  // namespace crw::framework
