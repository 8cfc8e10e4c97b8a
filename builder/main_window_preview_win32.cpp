// Preview installer greeting: the installer's own window (the stub's code,
// shared) over the hidden builder, with the greeting question on it.
#include "builder/krat_texts.h"
#include "builder/main_window_win32.h"
#include "core/byte_cursor.h"
#include "core/file_system.h"
#include "core/paths.h"
#include "stub/background_window.h"
#include "stub/stub_state.h"
#include "strings/catalogue.h"
#include "strings/string_set.h"

namespace crw::krat {
namespace {

constexpr int32_t kBitmapFileHeader = 14;

// The bitmap without its 14-byte file header, as the installer window keeps
// it; empty when the file cannot be read or is no bitmap file.
String load_bitmap_data(const String& path) {
    String file;
    if (path.empty() || !read_whole_file(path, file)) return String();
    ByteCursor cursor(file.bytes(), file.length());
    if (cursor.read_u8() != 'B' || cursor.read_u8() != 'M') return String();
    cursor.skip(kBitmapFileHeader - 2);
    if (!cursor.ok()) return String();
    return cursor.read_bytes(cursor.remaining());
}

}  // namespace

void MainWindow::preview_greeting() {
    if (preview_window_ && IsWindow(preview_window_)) {
        ShowWindow(preview_window_, SW_SHOW);
        SetForegroundWindow(preview_window_);
        BringWindowToTop(preview_window_);
        return;
    }
    if (!product_selected()) return;
    const ProductRecord& record = session_.record;
    String set_name = record.text(Option::StringSet);
    if (set_name.is_blank()) set_name = kPreviewDefaultStringSet;
    String message;
    StringCatalogue& catalogue = interface_catalogue();
    if (!load_string_set(catalogue, program_file(set_name), &message)) {
        if (!message.empty()) error(message);
        refuse(string_set_refusal());
        return;
    }

    PreviewTagValues tags;
    tags.version = record.text(Option::Version);
    tags.product = session_.product;
    tags.master = record.text(Option::MasterProduct);
    tags.windows_folder = windows_folder();
    tags.now = current_date_time();

    const PreviewColours colours =
        preview_colours(record, GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW));
    stub::StubState& state = stub::stub_state();
    state.title_colour = colours.title;
    state.top_colour = colours.top;
    state.bottom_colour = colours.bottom;
    state.one_colour = colours.one_colour;
    state.background_bitmap = load_bitmap_data(record.text(Option::BackgroundImage));
    state.title_text = preview_title(catalogue, tags);
    const String greeting = ::crw::krat::preview_greeting(catalogue, tags);

    ShowWindow(handle(), SW_HIDE);
    preview_window_ = stub::create_background_window(instance_);
    state.background_window = preview_window_;
    stub::repaint_background(preview_window_);
    UpdateWindow(preview_window_);
    // The installer asks its greeting with its own caption; either answer
    // ends the preview.
    MessageBoxA(preview_window_, greeting.c_str(), about_first_line().c_str(), MB_YESNO | MB_ICONINFORMATION);
    DestroyWindow(preview_window_);
    preview_window_ = nullptr;
    state.background_window = nullptr;
    ShowWindow(handle(), SW_SHOW);
    SetForegroundWindow(handle());
    SetActiveWindow(handle());
}

}  // namespace crw::krat
