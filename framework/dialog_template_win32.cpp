/*
 * Builds a Win32 dialogue template as a run of 16-bit words in the order the system reads it:
 * header, caption and font, then the items. The constructor writes the header with an item count
 * of zero, the add methods append items and count them, and get fills in the count. Call get after
 * the last add, since a growing vector can move the data its pointer refers to.
 */
#include "framework/dialog_template_win32.h"

namespace crw::framework {
namespace {

constexpr WORD kFontPoints = 8;
constexpr const char kFontName[] = "MS Shell Dlg";

}  // namespace

DialogTemplate::DialogTemplate(const String& caption, DWORD style) {
    style |= DS_SETFONT;
    // DLGTEMPLATE: style, extended style, item count, x, y, cx, cy.
    words_.push_back(LOWORD(style));
    words_.push_back(HIWORD(style));
    words_.push_back(0);
    words_.push_back(0);
    // Remembers the place of the item count, which is not known until get.
    count_index_ = words_.size();
    words_.push_back(0);
    for (int i = 0; i < 4; ++i) words_.push_back(0);
    words_.push_back(0);  // no menu
    words_.push_back(0);  // the standard dialogue class
    add_text(caption);
    words_.push_back(kFontPoints);
    add_text(kFontName);
}

void DialogTemplate::align() {
    // A word has two bytes, so an odd number of words ends off the boundary: 23 words are padded
    // to 24.
    if (words_.size() % 2) words_.push_back(0);  // items start on DWORD boundaries
}

void DialogTemplate::add_text(const String& text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), text.length(), nullptr, 0);
    std::vector<wchar_t> wide(static_cast<size_t>(length) + 1, 0);
    if (length > 0) MultiByteToWideChar(CP_ACP, 0, text.c_str(), text.length(), wide.data(), length);
    for (int i = 0; i < length; ++i) words_.push_back(static_cast<WORD>(wide[static_cast<size_t>(i)]));
    // The converted length leaves out the terminator, so it is added here; an empty text becomes
    // just this zero.
    words_.push_back(0);
}

void DialogTemplate::begin_item(WORD id, DWORD style) {
    align();
    style |= WS_CHILD | WS_VISIBLE;
    // DLGITEMTEMPLATE: style, extended style, x, y, cx, cy, id.
    words_.push_back(LOWORD(style));
    words_.push_back(HIWORD(style));
    words_.push_back(0);
    words_.push_back(0);
    for (int i = 0; i < 4; ++i) words_.push_back(0);
    words_.push_back(id);
    ++count_;
}

void DialogTemplate::add(WORD class_atom, const String& text, WORD id, DWORD style) {
    begin_item(id, style);
    // 0xFFFF announces a class atom where a class name would otherwise stand.
    words_.push_back(0xFFFF);
    words_.push_back(class_atom);
    add_text(text);
    words_.push_back(0);  // no creation data
}

void DialogTemplate::add_named(const char* class_name, const String& text, WORD id, DWORD style) {
    begin_item(id, style);
    add_text(class_name);
    add_text(text);
    words_.push_back(0);
}

const DLGTEMPLATE* DialogTemplate::get() {
    words_[count_index_] = count_;
    return reinterpret_cast<const DLGTEMPLATE*>(words_.data());
}

}  // namespace crw::framework
