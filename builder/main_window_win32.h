// KRAT's main window: the company and product lists, the drawer of six
// folders built from the control table, the menu bar and the shortcuts. The
// window procedure only dispatches; the store, the enabling rules and the
// command decisions are the portable code it calls. The window is the
// store's message sink and the build's host.
#pragma once
#include <windows.h>

#include <vector>

#include "builder/commands.h"
#include "builder/commands_build.h"
#include "builder/commands_launch.h"
#include "builder/enabling.h"
#include "builder/folders.h"
#include "builder/folders_file_table.h"
#include "framework/table_win32.h"
#include "framework/tool_tips_win32.h"
#include "framework/window_win32.h"
#include "product/store_messages.h"
#include "product/store_session.h"

namespace crw::krat {

class WindowBuildUi;

class MainWindow : public framework::Window, public MessageSink, public BuildHost {
    friend class WindowBuildUi;

public:
    MainWindow();
    ~MainWindow() override;

    // Registers the classes, creates the window with its controls, loads the
    // settings and shows it at its stored position.
    bool create(HINSTANCE instance, int show);
    // The first-start welcome, when the settings asked for it.
    void welcome_if_first_start();
    // Gives a message to the shortcuts; true when it was one.
    bool translate_shortcut(const MSG& message);

    // MessageSink
    void error(const String& text) override;
    void information(const String& text, const String& title) override;
    bool ask_yes_no(const String& text, const String& title) override;
    bool ask_name(const String& title, const String& prompt, int32_t max_length, String& name) override;
    bool choose_file(const FileDialogRequest& request, String& path) override;
    void show_text(const String& title, const String& text) override;
    void focus(FocusTarget target, int32_t row, FileSpecColumn column) override;

    // BuildHost
    bool product_selected() override;
    void report_no_product() override;
    void run_build() override;
    void pump_messages() override;
    bool window_open() override;

    // Runs a command as the menus and shortcuts give it.
    void run_command(Command command);

protected:
    LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override;
    void on_destroyed() override;

private:
    struct ControlWindows {
        HWND control = nullptr;
        HWND label = nullptr;
        HWND browse = nullptr;
    };

    // Creation and layout (main_window_layout_win32.cpp).
    void create_controls();
    void create_control(const ControlSpec& spec);
    void lay_out();
    void build_menu_bar();

    // Values between the controls and the product record
    // (main_window_binding_win32.cpp).
    void show_record();
    void collect_record();
    void collect_control(ControlId id);
    void show_lists();
    void refresh_enabling();
    EnablingState current_state();
    void show_folder(Folder folder);
    void focus_control(ControlId id);
    void refill_list(ControlId id);
    void on_company_chosen();
    void on_product_chosen();

    // Commands (main_window_commands_win32.cpp).
    void after_store_command(bool changed);
    void refuse(const Refusal& refusal);
    void launch(const LaunchPlan& plan);
    void test_archive(bool automatic);
    void uninstall_product(bool automatic);
    void preview_greeting();
    void lock_library();
    void open_help(const char* keyword);
    void about();
    void not_available(const char* what);
    void browse_for(ControlId id);
    void pick_colour_for(ControlId id);
    void pick_date_for(ControlId id);

    // Messages.
    void on_command(int id, int code, HWND control);
    void on_context_menu(HWND control, POINT where);
    void on_init_menu(HMENU menu);
    void on_draw_item(const DRAWITEMSTRUCT& item);
    bool on_close();

    HINSTANCE instance_ = nullptr;
    StoreSession session_;
    ControlWindows controls_[kControlCount];
    HWND drawer_ = nullptr;
    Folder folder_ = Folder::Files;
    framework::TableWindow table_;
    FileTableModel table_model_;
    framework::ToolTips tips_;
    BuildController build_;
    HWND preview_window_ = nullptr;
    std::vector<HMODULE> locked_libraries_;
    bool filling_ = false;   // set while the window writes its own controls
    bool closing_ = false;
};

// Control identifiers of the drawer and the help item of context menus.
inline constexpr int kDrawerId = 900;
inline constexpr int kContextHelpId = 901;

}  // namespace crw::krat
