// The main window's commands: what each menu item, shortcut and button
// does, carried out with the store's commands, the file specification's
// commands and the launch decisions.
#include <windows.h>

#include <shellapi.h>
#include <windowsx.h>

#include "builder/krat_texts.h"
#include "builder/main_window_win32.h"
#include "core/date_time.h"
#include "core/file_system.h"
#include "core/paths.h"
#include "core/registry.h"
#include "framework/calendar_win32.h"
#include "framework/dialogs_win32.h"
#include "framework/menus_win32.h"
#include "framework/pickers_win32.h"
#include "product/file_spec.h"
#include "product/file_spec_table.h"
#include "product/store_commands.h"

namespace crw::krat {
namespace {

// Starts a command line as a new process of normal priority without waiting.
bool start_process(const String& command_line) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    String line = command_line;  // CreateProcess may write into the text
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                        &startup, &process))
        return false;
    // On success the caller owns both handles. Closing them does not end the new process; keeping
    // them would leak two handles per launch.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

// Both kinds are combo boxes, whose entries on_command refills each time the list drops down.
bool is_list_kind(ControlKind kind) { return kind == ControlKind::PickList || kind == ControlKind::EditableList; }

// Controls whose change alters the enabling.
bool affects_enabling(ControlId id) {
    switch (id) {
        case ControlId::DefaultDir:
        case ControlId::BackgroundImage:
        case ControlId::UseRegistry:
        case ControlId::MustExist:
        case ControlId::GradientFill:
        case ControlId::UninstallUseBitmap:
        case ControlId::Uninstallable:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Sorts a WM_COMMAND by its id: commands first, then the file table, the browse buttons and
// finally the other controls. Each stage returns once it has recognised the id, so later stages
// may assume the earlier ones did not apply.
void MainWindow::on_command(int id, int code, HWND control) {
    const Command command = command_from_id(id);
    if (command != Command::None) {
        run_command(command);
        return;
    }
    if (id == control_window_id(ControlId::FileSpec)) {
        // The table reports with its own codes, not those of the standard controls. Edits and
        // focus moves can change what is enabled; its other codes are ignored.
        if (code == framework::kTableEdited || code == framework::kTableFocus) refresh_enabling();
        return;
    }
    // A browse button's id is kBrowseIdBase plus the number of its field, so control 5 has its
    // button at kBrowseIdBase + 5. The upper bound is exclusive.
    if (id >= kBrowseIdBase && id < kBrowseIdBase + kControlCount) {
        const ControlId field = static_cast<ControlId>(id - kBrowseIdBase);
        if (control_spec(field).kind == ControlKind::DateField)
            pick_date_for(field);
        else
            browse_for(field);
        return;
    }
    // While filling_ is set, notifications from the controls are dropped, so text the program
    // itself writes is not collected as if the user had typed it. Commands and browse buttons are
    // handled above and are not held back.
    if (id < kControlIdBase || id >= kControlIdBase + kControlCount || filling_) return;
    const ControlId which = static_cast<ControlId>(id - kControlIdBase);
    const ControlSpec& spec = control_spec(which);

    // Focus leaving the table for another control ends "a cell holds the focus".
    if ((code == EN_SETFOCUS || code == CBN_SETFOCUS || code == BN_SETFOCUS) && which != ControlId::RemoveFile &&
        table_.focused_row() >= 0) {
        // RemoveFile is left out of the condition because its command reads focused_row() after
        // the click; clearing the row when that button takes the focus would lose the file to
        // remove.
        table_.clear_focused_row();
        refresh_enabling();
    }
    if (spec.kind == ControlKind::Button) {
        if (code == BN_CLICKED) run_command(spec.command);
        return;
    }
    if (spec.kind == ControlKind::ColourField) {
        if (code == BN_CLICKED) pick_colour_for(which);
        return;
    }
    // Choosing a company switches the selection rather than editing an option, so it has its own
    // handler and never reaches collect_control below. The product list works the same way.
    if (which == ControlId::CompanyList) {
        if (code == CBN_DROPDOWN) refill_list(which);
        if (code == CBN_SELCHANGE) on_company_chosen();
        return;
    }
    if (which == ControlId::ProductList) {
        if (code == CBN_DROPDOWN) refill_list(which);
        if (code == CBN_SELCHANGE) on_product_chosen();
        return;
    }
    // Dropping the list down refills it but changes no value, hence the return before the change
    // test.
    if (is_list_kind(spec.kind) && code == CBN_DROPDOWN) {
        refill_list(which);
        return;
    }
    // One test serves all remaining kinds: EN_CHANGE for edit fields, BN_CLICKED for check boxes,
    // and the two CBN codes for a list entry picked or text typed into a combo box.
    const bool changed = code == EN_CHANGE || code == BN_CLICKED || code == CBN_SELCHANGE || code == CBN_EDITCHANGE;
    if (!changed || !product_selected()) return;
    // The record takes the new value before the enabling is worked out, which would otherwise be
    // judged on the old one.
    collect_control(which);
    if (affects_enabling(which)) refresh_enabling();
}

// Greys or enables the entries of a menu that is about to open. The controls are collected first,
// so the state reflects text the user has just typed.
void MainWindow::on_init_menu(HMENU menu) {
    collect_record();
    const EnablingState state = current_state();
    const int items = GetMenuItemCount(menu);
    for (int i = 0; i < items; ++i) {
        const UINT id = GetMenuItemID(menu, i);
        const Command command = command_from_id(static_cast<int32_t>(id));
        // Entries whose id stands for no command keep their present state.
        if (command == Command::None) continue;
        EnableMenuItem(menu, id, MF_BYCOMMAND | (command_enabled(command, state) ? MF_ENABLED : MF_GRAYED));
    }
}

void MainWindow::on_context_menu(HWND control, POINT where) {
    // The control (or the table that holds the cell) under the click.
    ControlId which = ControlId::Count;
    for (int32_t i = 0; i < kControlCount; ++i) {
        const ControlWindows& c = controls_[i];
        // The click may land on the control, on its label, or on a window inside it, such as the
        // edit part of a combo box or a cell of the table; all three lead to the same control. A
        // null window matches nothing.
        if (control && (control == c.control || control == c.label || IsChild(c.control, control))) {
            which = static_cast<ControlId>(i);
            break;
        }
    }
    const char* keyword = nullptr;
    Array<framework::ContextItem> items;
    const EnablingState state = current_state();
    // Each entry is greyed by the same test as the menu bar, so a command cannot be offered here
    // while it is disabled there.
    auto add = [&](const char* text, Command command) {
        items.add({text, command_id(command), command_enabled(command, state)});
    };
    if (which == ControlId::Count) {
        // Outside the controls, only the drawer has a context menu: help on the folder now shown.
        // Clicks elsewhere on the window open none.
        if (control != drawer_) return;
        keyword = folder_help_keyword(folder_);
    } else {
        keyword = control_spec(which).help_keyword;
        if (which == ControlId::CompanyList) {
            add("New company", Command::NewCompany);
            add("Delete company", Command::DeleteCompany);
        } else if (which == ControlId::ProductList) {
            add("New product", Command::NewProduct);
            add("Delete product", Command::DeleteProduct);
            add("Copy product", Command::CopyProduct);
        } else if (which == ControlId::FileSpec) {
            int32_t count = 0;
            const MenuEntry* entries = file_table_menu(count);
            for (int32_t i = 0; i < count; ++i) add(entries[i].text, entries[i].command);
        }
    }
    // Every menu carries the help entry with its own id, which is no command and so is tested
    // first. Zero means nothing was chosen.
    const int chosen = framework::context_menu(handle(), control, where, kContextHelpId, items);
    if (chosen == kContextHelpId)
        open_help(keyword);
    else if (chosen != 0)
        run_command(command_from_id(chosen));
}

// Paints a colour field as a raised or pressed button filled with its colour. The colour is read
// from the record at paint time, so whoever changes it must invalidate the control, as
// pick_colour_for does.
void MainWindow::on_draw_item(const DRAWITEMSTRUCT& item) {
    const int id = static_cast<int>(item.CtlID);
    if (id < kControlIdBase || id >= kControlIdBase + kControlCount) return;
    const ControlSpec& spec = control_spec(static_cast<ControlId>(id - kControlIdBase));
    if (spec.kind != ControlKind::ColourField) return;
    RECT area = item.rcItem;
    const bool enabled = !(item.itemState & ODS_DISABLED);
    // BF_ADJUST shrinks area to the inside of the edge, so the fill and the focus rectangle below
    // do not paint over the border.
    DrawEdge(item.hDC, &area, (item.itemState & ODS_SELECTED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
    HBRUSH brush = CreateSolidBrush(enabled ? session_.record.number(spec.option) : GetSysColor(COLOR_BTNFACE));
    FillRect(item.hDC, &area, brush);
    // A new brush is made for each paint and must be deleted, or every repaint would use up a GDI
    // object.
    DeleteObject(brush);
    if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &area);
}

// Brings the window in line with the session after a store command. Without a change it returns at
// once, leaving lists and fields as the user had them.
void MainWindow::after_store_command(bool changed) {
    if (!changed) return;
    show_lists();
    show_record();
    refresh_enabling();
    InvalidateRect(handle(), nullptr, TRUE);
}

// The single way in for menu entries, buttons, context menus and shortcuts. Commands work on
// session_.record rather than on the controls, and those that alter the store or the file list
// refresh the display themselves.
void MainWindow::run_command(Command command) {
    if (command == Command::None) return;
    // Commands read the record: take what the controls hold first.
    collect_record();
    switch (command) {
        // The store commands return whether they changed anything, and after_store_command redraws
        // only then. Export's result is not passed on, as it calls for no redraw.
        case Command::NewCompany: after_store_command(new_company(session_, *this)); break;
        case Command::NewProduct: after_store_command(new_product(session_, *this)); break;
        case Command::CopyProduct: after_store_command(copy_product(session_, *this)); break;
        case Command::DeleteCompany: after_store_command(delete_company(session_, *this)); break;
        case Command::DeleteProduct: after_store_command(delete_product(session_, *this)); break;
        case Command::ExportProductData: export_product_data(session_, *this); break;
        case Command::ImportProductData: after_store_command(import_product_data(session_, *this)); break;
        // Posted rather than sent, so this command handler has returned before the window starts
        // to close.
        case Command::Exit: PostMessageA(handle(), WM_CLOSE, 0, 0); break;

        case Command::BuildArchive: build_.build_command(); break;
        case Command::RepeatedBuild: build_.repeated_build(); break;
        case Command::TestArchive: test_archive(false); break;
        case Command::TestArchiveAutomatic: test_archive(true); break;
        case Command::UninstallProduct: uninstall_product(false); break;
        case Command::UninstallProductAutomatic: uninstall_product(true); break;
        case Command::CopyArchiveToMedia:
        case Command::CopyArchiveToA:
            if (!product_selected()) {
                error("You must select a product before you copy an archive to media.");
                focus_control(ControlId::ProductList);
            } else {
                not_available("Copying an archive to media");
            }
            break;

        case Command::PreviewFileSpec: {
            // The braces limit the wait cursor to this case: it goes when the block ends, after
            // the preview returns.
            framework::WaitCursor wait;
            preview_file_spec(session_.record, *this);
            break;
        }
        case Command::PreviewGreeting: preview_greeting(); break;
        case Command::EditInterfaceStrings: not_available("The interface string editor"); break;
        case Command::LockLibrary: lock_library(); break;

        case Command::AddSourceFile:
            if (!product_selected()) break;
            add_source_file(session_.record.files, *this);
            refresh_enabling();
            break;
        case Command::RemoveSourceFile: {
            if (!product_selected()) break;
            const int32_t row = table_.focused_row();
            // The focused row is a place in the table, while removal needs the entry in the
            // record, so entry_of translates it. With three files, rows 0 to 2 are translated; no
            // focused row, or row 3, gives -1.
            const int32_t entry = row >= 0 && row < session_.record.files.size() ? table_model_.entry_of(row) : -1;
            if (remove_source_file(session_.record.files, entry, *this)) {
                // The remembered row would stand for a different file, or none, once the entry has
                // gone, so it is dropped before the table is redrawn.
                table_.clear_focused_row();
                table_.refresh();
                refresh_enabling();
            }
            break;
        }
        case Command::RemoveAllSourceFiles:
            if (!product_selected()) break;
            // The command can be given from any folder, so the file table is brought into view
            // before its contents are removed.
            show_folder(Folder::Files);
            if (remove_all_source_files(session_.record.files, *this)) {
                table_.clear_focused_row();
                table_.refresh();
                refresh_enabling();
            }
            break;
        case Command::BrowseForFiles: {
            if (!product_selected()) break;
            framework::FilePickRequest request;
            request.title = "Browse for files";
            request.filter = "All files (*.*)";
            request.initial_file = join(session_.record.text(Option::DefaultDir), "*.*");
            Array<String> paths;
            // The chosen paths are added to the existing entries. When the picker is cancelled,
            // neither the list nor the table is touched.
            if (framework::pick_files(handle(), request, paths)) {
                append_source_files(session_.record.files, paths);
                table_.refresh();
                refresh_enabling();
            }
            break;
        }

        case Command::ToggleToolTips: {
            tips_.set_enabled(!tips_.enabled());
            // The tick is set from the state after the switch, so the menu and tips_ cannot
            // disagree.
            CheckMenuItem(GetMenu(handle()), command_id(command), tips_.enabled() ? MF_CHECKED : MF_UNCHECKED);
            break;
        }
        case Command::Help:
        case Command::FrameworkHelp: open_help(nullptr); break;
        case Command::About: about(); break;
        case Command::SendFeedback: not_available("Sending feedback"); break;
        case Command::CheckForUpdate: not_available("The update check"); break;
        case Command::HomePage: not_available("The Keldane home page link"); break;
        // A command without a case of its own gets a message rather than being silently ignored.
        default: not_available("This command"); break;
    }
}

void MainWindow::refuse(const Refusal& refusal) {
    error(refusal.message);
    // A refusal may concern no particular control; focus_set tells whether focus holds one to move
    // to.
    if (refusal.focus_set) focus_control(refusal.focus);
}

// Carries out what the planning functions decided: either the refusal is shown or the command line
// is started. The error quotes the whole command line, so the user can see what failed.
void MainWindow::launch(const LaunchPlan& plan) {
    if (plan.refused) {
        refuse(plan.refusal);
        return;
    }
    if (!start_process(plan.command_line)) error(String::format(kCannotExecute, plan.command_line.c_str()));
}

void MainWindow::test_archive(bool automatic) {
    // The plan function also receives whether a product is selected, so refusing a test without
    // one is left to it and not checked here.
    launch(plan_test_archive(product_selected(), session_.record, automatic));
}

// Gathers what the registry says about the installed product and leaves the decision to
// plan_uninstall. Without a selected product or an existing key, facts keeps its initial values
// and the plan is still made.
void MainWindow::uninstall_product(bool automatic) {
    UninstallFacts facts;
    if (product_selected() && open_key(uninstall_key_path(session_.product), kRegOpenExisting)) {
        facts.key_exists = true;
        facts.uninstall_string = read_text(kUninstallStringValue);
        facts.quiet_uninstall_string = read_text(kQuietUninstallStringValue);
        // Belongs to the successful open_key above; the values must be read before this point.
        close_key();
    }
    launch(plan_uninstall(product_selected(), session_.record, facts, automatic));
}

void MainWindow::lock_library() {
    framework::FilePickRequest request;
    request.title = kLockLibraryTitle;
    request.filter = kLockLibraryFilter;
    request.default_extension = kLockLibraryExtension;
    request.initial_file = session_.app.library_path;
    String path;
    if (!framework::pick_file(handle(), request, path)) return;
    // The path is remembered before loading is tried, so the next pick starts from it even if this
    // library fails to load.
    session_.app.library_path = path;
    HMODULE library = LoadLibraryA(path.c_str());
    if (!library) {
        error(String(kLockFailedPrefix) + path);
        return;
    }
    // A loaded library's file stays in use by this process until the handle is freed, so the
    // handle is kept. Each successful call adds one entry, also for a library already locked.
    locked_libraries_.push_back(library);
    information(path + kLockedSuffix, kLockLibraryTitle);
}

void MainWindow::open_help(const char* keyword) {
    const String help = program_file(kHelpFileName);
    if (!file_exists(help)) {
        error(String::format("Unable to open the help file:\n%s", help.c_str()));
        return;
    }
    // The help file is a page the system's browser opens; a topic is an
    // anchor named by the keyword.
    String target = help;
    if (keyword && keyword[0]) {
        String url = "file:///";
        for (int32_t i = 0; i < help.length(); ++i) url += help[i] == '\\' ? '/' : help[i];
        url += "#";
        for (const char* at = keyword; *at; ++at) url += *at == ' ' ? String("%20") : String(at, 1);
        target = url;
    }
    // ShellExecute returns a number dressed as a handle: values above 32 mean success, 32 and
    // below are error codes.
    if (reinterpret_cast<INT_PTR>(ShellExecuteA(handle(), "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) <= 32)
        error(String::format("Unable to open the help file:\n%s", help.c_str()));
}

void MainWindow::about() {
    framework::MessageBoxRequest request;
    request.caption = kAboutTitle;
    request.text = about_first_line() + "\n" + kAboutNotice;
    request.buttons.add("`OK");
    // Sets off about_first_line() as a heading; the newline in the text ends the bold part.
    request.bold_first_line = true;
    framework::message_box(handle(), request);
}

void MainWindow::not_available(const char* what) { information(not_available_text(what), kNotAvailableTitle); }

// Lets the user pick a folder or file for a field, starting from the text it holds now. Cancelling
// returns before the field is written, so the old value stays.
void MainWindow::browse_for(ControlId id) {
    const ControlSpec& spec = control_spec(id);
    HWND field = controls_[static_cast<int>(id)].control;
    String value = framework::window_text(field);
    if (spec.kind == ControlKind::DirectoryField) {
        // value goes in as the starting folder and comes back as the chosen one. The browse tip
        // serves as the title, or the label where the field has no tip.
        if (!framework::pick_folder(handle(), spec.browse_tip ? spec.browse_tip : spec.label, value)) return;
    } else {
        const BrowseFilter filter = browse_filter(id);
        framework::FilePickRequest request;
        request.title = filter.title;
        request.filter = filter.filter;
        request.default_extension = filter.extension;
        request.initial_file = value;
        request.save = filter.save;
        if (!framework::pick_file(handle(), request, value)) return;
    }
    SetWindowTextA(field, value.c_str());
    // Takes the new text into the record at once, so that refresh_enabling sees it.
    collect_control(id);
    refresh_enabling();
}

// The record alone holds the colour; the button has no value of its own. It therefore has to be
// invalidated, so that on_draw_item paints it again from the record.
void MainWindow::pick_colour_for(ControlId id) {
    const Option option = control_spec(id).option;
    uint32_t colour = session_.record.number(option);
    if (!framework::pick_colour(handle(), colour)) return;
    session_.record.set_number(option, colour);
    InvalidateRect(controls_[static_cast<int>(id)].control, nullptr, TRUE);
}

void MainWindow::pick_date_for(ControlId id) {
    // The calendar starts at the current date, whatever the field holds, and date is overwritten
    // with the day chosen.
    DateTime date = current_date_time();
    const framework::DateChoice choice = framework::pick_date(handle(), control_spec(id).label, date);
    if (choice == framework::DateChoice::Cancelled) return;
    // Clearing is a choice of its own, distinct from cancelling: it empties the field, while
    // cancelling leaves the old date in place.
    const String text = choice == framework::DateChoice::Cleared ? String() : short_date(date);
    SetWindowTextA(controls_[static_cast<int>(id)].control, text.c_str());
    collect_control(id);
}

}  // namespace crw::krat
