// The enabling rules of the main window's controls and menu items: pure
// functions of the selection and the product shown.
#pragma once
#include "builder/commands.h"
#include "builder/folders.h"
#include "product/product_record.h"

namespace crw::krat {

// What the rules look at.
struct EnablingFacts {
    bool company_selected = false;       // CS
    bool product_selected = false;       // a product is selected (PS also needs CS)
    bool table_cell_focused = false;     // a cell of the file specification table holds the input focus
    const ProductRecord* record = nullptr;  // the product shown; null reads as a reset record
};

// The derived conditions of the tables: CS, PS, US and the option tests.
struct EnablingState {
    bool cs = false;
    bool ps = false;
    bool us = false;
    bool cell_focused = false;
    bool default_dir_set = false;
    bool use_registry = false;
    bool must_exist = false;
    bool start_menu_row = false;   // some row has Start Menu checked
    bool background_set = false;
    bool gradient = false;
    bool uninstaller_bitmap = false;
    bool font_row = false;         // some row has the type Font
    bool shared_row = false;       // some row has the type Shared
    bool has_rows = false;
};

EnablingState enabling_state(const EnablingFacts& facts);

// Whether a control (and its label and browse button) is enabled.
bool control_enabled(ControlId id, const EnablingState& state);
// Whether a menu item or shortcut's command may run now.
bool command_enabled(Command command, const EnablingState& state);

}  // namespace crw::krat
