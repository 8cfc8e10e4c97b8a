/*
 * Wraps one common-controls tool-tip window. create() must succeed before add() has an effect;
 * after that the tip window follows the mouse over the registered controls by itself.
 */
#include "framework/tool_tips_win32.h"

#include <commctrl.h>

namespace crw::framework {
namespace {

constexpr int kTipWidth = 400;
constexpr int kShowDelayMs = 30000;  // long texts stay up long enough to read

}  // namespace

ToolTips::~ToolTips() {
    // Windows destroys the tip window together with its owner, so the handle may already be dead
    // here.
    if (tips_ && IsWindow(tips_)) DestroyWindow(tips_);
}

void ToolTips::create(HWND owner) {
    owner_ = owner;
    tips_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                            reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE)), nullptr);
    if (!tips_) return;
    // Setting a maximum width also turns on line wrapping, which tool tips lack by default.
    SendMessageA(tips_, TTM_SETMAXTIPWIDTH, 0, kTipWidth);
    SendMessageA(tips_, TTM_SETDELAYTIME, TTDT_AUTOPOP, kShowDelayMs);
}

void ToolTips::add(HWND control, const String& text) {
    if (!tips_ || !control || text.empty()) return;
    TTTOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    // TTF_IDISHWND says that uId is a window handle; TTF_SUBCLASS lets the tip window watch that
    // control's mouse messages without help from the owner.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = owner_;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = const_cast<char*>(text.c_str());  // the control copies the text
    SendMessageA(tips_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

void ToolTips::set_enabled(bool enabled) {
    enabled_ = enabled;
    if (tips_) SendMessageA(tips_, TTM_ACTIVATE, enabled ? TRUE : FALSE, 0);
}

}  // namespace crw::framework
