// The values between the main window's controls and the product record,
// the company and product lists with the store's selection protocol, and
// the enabling of the controls.
#include <windows.h>

#include <commctrl.h>

#include "builder/main_window_win32.h"
#include "core/file_system.h"
#include "framework/window_win32.h"
#include "product/store_commands.h"
#include "product/store_registry.h"
#include "product/store_string_sets.h"

namespace crw::krat {
namespace {

void set_list_items(HWND list, const Array<String>& items) {
    // Emptying the list also drops its selection and the text in its edit field, so callers read
    // what they want to keep first and select again afterwards.
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    for (const String& item : items) SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

// Selects the item equal to `text`; with no such item the selection is
// cleared (pick-only lists) or the text is typed in (editable lists).
void select_list_text(HWND list, const String& text, bool editable) {
    // Starting at -1 searches the whole list, without regard to letter case. An empty text is not
    // searched for and counts as no match.
    const LRESULT index =
        text.empty() ? CB_ERR : SendMessageA(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageA(list, CB_SETCURSEL, index == CB_ERR ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(index), 0);
    // Must follow CB_SETCURSEL, because selecting -1 clears the edit field as well.
    if (editable && index == CB_ERR) SetWindowTextA(list, text.c_str());
}

String list_text(HWND list) {
    const LRESULT index = SendMessageA(list, CB_GETCURSEL, 0, 0);
    // With no item selected, what remains is the text of the control itself, which may have been
    // typed in.
    if (index == CB_ERR) return framework::window_text(list);
    const LRESULT length = SendMessageA(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length <= 0) return String();
    String text;
    text.set_length(static_cast<int32_t>(length));
    SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    // CB_GETLBTEXTLEN may report more than the real length, so the string is cut to what was
    // copied.
    text.set_length(static_cast<int32_t>(strlen(text.c_str())));
    return text;
}

}  // namespace

void MainWindow::show_lists() {
    filling_ = true;
    HWND companies = controls_[static_cast<int>(ControlId::CompanyList)].control;
    HWND products = controls_[static_cast<int>(ControlId::ProductList)].control;
    HWND masters = controls_[static_cast<int>(ControlId::MasterProduct)].control;
    set_list_items(companies, session_.companies);
    select_list_text(companies, session_.company, false);
    set_list_items(products, session_.products);
    select_list_text(products, session_.product, false);
    // The master product list offers the same products but gets no selection here.
    set_list_items(masters, session_.products);
    filling_ = false;
}

void MainWindow::show_record() {
    filling_ = true;
    const ProductRecord& record = session_.record;
    int32_t count = 0;
    const ControlSpec* table = control_table(count);
    for (int32_t i = 0; i < count; ++i) {
        const ControlSpec& spec = table[i];
        // The control table ties a control to its record option; controls that are not bound to
        // one are passed over here and in collect_control.
        if (!spec.bound) continue;
        HWND control = controls_[static_cast<int>(spec.id)].control;
        switch (spec.kind) {
            case ControlKind::CheckBox:
                SendMessageA(control, BM_SETCHECK, record.checked(spec.option) ? BST_CHECKED : BST_UNCHECKED, 0);
                break;
            case ControlKind::ColourField:
                InvalidateRect(control, nullptr, TRUE);
                break;
            case ControlKind::PickList:
                if (spec.id == ControlId::CompressionStyle) {
                    // The record stores the position in the list, so the order of the items
                    // carries the meaning of the stored number. collect_control reads the same
                    // index back.
                    SendMessageA(control, CB_SETCURSEL, record.number(spec.option), 0);
                } else {
                    // The string set: the stored name is offered even when
                    // the list has not been filled yet.
                    refill_list(spec.id);
                    // refill_list has put back the text the control showed before, which may be
                    // another product's; the record's own value replaces it here.
                    select_list_text(control, record.text(spec.option), false);
                }
                break;
            case ControlKind::EditableList:
                select_list_text(control, record.text(spec.option), true);
                break;
            default:
                // Edit controls need CR LF line ends; collect_control takes the CR out again
                // before the text goes into the record.
                SetWindowTextA(control, framework::with_crlf(record.text(spec.option)).c_str());
                break;
        }
    }
    // The model is given this record's file rows before the table redraws, and the focused row is
    // dropped because it was chosen among the rows shown before.
    table_model_.attach(session_.record.files);
    table_.clear_focused_row();
    table_.refresh();
    filling_ = false;
}

void MainWindow::collect_control(ControlId id) {
    // The reverse of show_record for one control. Both switch on the same kinds, so a new kind of
    // control needs a case in each or falls to the plain text handling.
    const ControlSpec& spec = control_spec(id);
    if (!spec.bound) return;
    ProductRecord& record = session_.record;
    HWND control = controls_[static_cast<int>(id)].control;
    switch (spec.kind) {
        case ControlKind::CheckBox:
            record.set_number(spec.option, SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0);
            break;
        case ControlKind::ColourField:
            break;  // the colour picker writes the record itself
        case ControlKind::PickList:
            if (id == ControlId::CompressionStyle) {
                const LRESULT index = SendMessageA(control, CB_GETCURSEL, 0, 0);
                // With no selection the stored number stays; CB_ERR is -1 and would turn into a
                // huge unsigned value.
                if (index != CB_ERR) record.set_number(spec.option, static_cast<uint32_t>(index));
            } else {
                record.set_text(spec.option, list_text(control));
            }
            break;
        case ControlKind::EditableList:
            // Reads the edit field and not list_text, which would prefer a selected item over what
            // was typed.
            record.set_text(spec.option, framework::window_text(control));
            break;
        default:
            record.set_text(spec.option, framework::without_cr(framework::window_text(control)));
            break;
    }
}

void MainWindow::collect_record() {
    // Without a selected product the controls have no record to go to, and their contents are
    // ignored.
    if (!product_selected()) return;
    for (int32_t i = 0; i < kControlCount; ++i) collect_control(static_cast<ControlId>(i));
}

void MainWindow::refill_list(ControlId id) {
    HWND list = controls_[static_cast<int>(id)].control;
    // Read before the list is emptied. The company and product come from the session, which holds
    // the choice in force; for the others it is the text shown.
    const String previous = id == ControlId::CompanyList   ? session_.company
                            : id == ControlId::ProductList ? session_.product
                                                           : list_text(list);
    filling_ = true;
    switch (id) {
        case ControlId::CompanyList:
            fill_company_list(session_);
            set_list_items(list, session_.companies);
            break;
        case ControlId::ProductList:
        case ControlId::MasterProduct: {
            // The product and master product lists show the same names, so both are refilled
            // whichever was asked for. The master's text may be typed, so it is saved as window
            // text before its list is emptied and put back as editable.
            fill_product_lists(session_);
            set_list_items(controls_[static_cast<int>(ControlId::ProductList)].control, session_.products);
            HWND masters = controls_[static_cast<int>(ControlId::MasterProduct)].control;
            const String master = framework::window_text(masters);
            set_list_items(masters, session_.products);
            select_list_text(masters, master, true);
            select_list_text(controls_[static_cast<int>(ControlId::ProductList)].control, session_.product, false);
            break;
        }
        case ControlId::StringSet: {
            Array<String> sets = list_string_sets(program_folder());
            const String& stored = session_.record.text(Option::StringSet);
            // A stored name that is not among the sets found in the program folder is added to the
            // list, so it can still be selected and is not lost at the next collect. An empty name
            // needs no item.
            bool present = stored.empty();
            for (const String& name : sets) present = present || name.equals(stored, false);
            if (!present) sets.add(stored);
            set_list_items(list, sets);
            break;
        }
        default:
            break;
    }
    // The product and master lists were selected in their own case above; `previous` would be
    // selected again for the other lists.
    if (id != ControlId::MasterProduct && id != ControlId::ProductList) select_list_text(list, previous, false);
    filling_ = false;
}

void MainWindow::on_company_chosen() {
    const String chosen = list_text(controls_[static_cast<int>(ControlId::CompanyList)].control);
    // Choosing the current company again changes nothing, so the record is neither collected nor
    // loaded anew.
    if (chosen == session_.company) return;
    // The controls still show the old product, so their contents must reach its record before
    // select_company changes the session. Afterwards the lists, the record's controls and the
    // enabling follow from the new session, in that order.
    collect_record();
    select_company(session_, chosen, *this);
    show_lists();
    show_record();
    refresh_enabling();
}

void MainWindow::on_product_chosen() {
    const String chosen = list_text(controls_[static_cast<int>(ControlId::ProductList)].control);
    if (chosen == session_.product) return;
    // The same order as for a company. The lists are not shown again, since choosing a product
    // leaves the company and its products as they were.
    collect_record();
    select_product(session_, chosen, *this);
    show_record();
    refresh_enabling();
}

EnablingState MainWindow::current_state() {
    // The facts come from the session and the table, not from the controls, so an edit counts here
    // once it has been collected into the record.
    EnablingFacts facts;
    facts.company_selected = !session_.company.empty();
    facts.product_selected = !session_.product.empty();
    facts.table_cell_focused = table_.focused_row() >= 0;
    facts.record = &session_.record;
    return enabling_state(facts);
}

void MainWindow::refresh_enabling() {
    const EnablingState state = current_state();
    for (int32_t i = 0; i < kControlCount; ++i) {
        const ControlId id = static_cast<ControlId>(i);
        const bool enabled = control_enabled(id, state);
        const ControlWindows& c = controls_[i];
        // The file table is a set of its own and is switched through table_. Other controls are
        // switched when their state differs, which leaves the rest untouched; a label or browse
        // button may be absent.
        if (id == ControlId::FileSpec) {
            table_.enable(enabled);
        } else if (c.control && (IsWindowEnabled(c.control) != FALSE) != enabled) {
            EnableWindow(c.control, enabled);
        }
        if (c.label) EnableWindow(c.label, enabled);
        if (c.browse) EnableWindow(c.browse, enabled);
    }
    if (state.ps) table_.refresh_availability();
}

void MainWindow::show_folder(Folder folder) {
    // Controls of Folder::Top do not belong to a folder that can be switched to, and the current
    // folder needs no new layout.
    if (folder == Folder::Top || folder == folder_) return;
    folder_ = folder;
    lay_out();
}

void MainWindow::focus_control(ControlId id) {
    // The control's folder is laid out before the focus moves, because a control in a folder not
    // on show could not usefully take it.
    show_folder(control_spec(id).folder);
    SetFocus(controls_[static_cast<int>(id)].control);
}

}  // namespace crw::krat
