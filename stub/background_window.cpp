#include "stub/background_window.h"

#include "core/fatal.h"
#include "core/system_function_win32.h"
#include "stub/dib_bitmap_draw.h"
#include "stub/gradient_bands.h"
#include "stub/stub_state.h"

namespace crw::stub {
namespace {

constexpr char kClassName[] = "CRX Window Classs";
constexpr int kTitlePoints = 26;
constexpr int kSmallestTitlePoints = 6;

HFONT create_title_font(HDC dc, int points) {
    // A negative height asks for the character height without the internal leading. At 96 dots per
    // inch, 26 points give -35 (96 * 26 / 72, rounded).
    const int height = -MulDiv(GetDeviceCaps(dc, LOGPIXELSY), points, 72);
    return CreateFontA(height, 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, "Times New Roman");
}

void fill(HDC dc, const RECT& area, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

using GradientFillFunction = BOOL(WINAPI*)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);

// The platform's gradient routine, looked up once; the library stays loaded.
GradientFillFunction platform_gradient_fill() {
    static bool looked_up = false;
    static GradientFillFunction function = nullptr;
    if (!looked_up) {
        looked_up = true;
        function = system_function_as<GradientFillFunction>("msimg32.dll", "GradientFill");
    }
    return function;
}

TRIVERTEX vertex(LONG x, LONG y, COLORREF colour) {
    TRIVERTEX v{};
    v.x = x;
    v.y = y;
    // TRIVERTEX takes 16-bit channels, so the 8-bit value goes into the high byte: 0x80 becomes
    // 0x8000.
    v.Red = static_cast<COLOR16>(GetRValue(colour) << 8);
    v.Green = static_cast<COLOR16>(GetGValue(colour) << 8);
    v.Blue = static_cast<COLOR16>(GetBValue(colour) << 8);
    return v;
}

void paint_gradient(HDC dc, RECT area, COLORREF top, COLORREF bottom) {
    if (GradientFillFunction gradient_fill = platform_gradient_fill()) {
        TRIVERTEX vertices[2] = {vertex(area.left, area.top, top),
                                 vertex(area.right, area.bottom, bottom)};
        // Indexes into vertices: the upper left corner, then the lower right one.
        GRADIENT_RECT rectangle = {0, 1};
        gradient_fill(dc, vertices, 2, &rectangle, 1, GRADIENT_FILL_RECT_V);
        return;
    }
    area.right += 1;
    for (const GradientBand& band : gradient_bands(area.top, area.bottom, top, bottom))
        fill(dc, RECT{area.left, band.top, area.right, band.bottom}, band.colour);
}

void on_erase_background(HWND window, HDC dc) {
    const StubState& state = stub_state();
    RECT client;
    GetClientRect(window, &client);
    // An empty bitmap, or one for which draw_bitmap returns false, leaves the background to the
    // colours.
    if (!state.background_bitmap.empty() && draw_bitmap(state.background_bitmap, dc, client)) {
        return;
    } else if (state.one_colour) {
        fill(dc, client, state.top_colour);
    } else {
        paint_gradient(dc, client, state.top_colour, state.bottom_colour);
    }
}

// The title in the top-left corner, at the largest size from 26 points down
// that fits the width (6 points at the least).
void on_paint(HWND window) {
    PAINTSTRUCT paint;
    // Needed even without a title: BeginPaint validates the window, and without it WM_PAINT would
    // keep coming.
    HDC dc = BeginPaint(window, &paint);
    const StubState& state = stub_state();
    if (!state.title_text.is_blank()) {
        RECT client;
        GetClientRect(window, &client);
        int points = kTitlePoints;
        HFONT font = create_title_font(dc, points);
        // The loop leaves exactly one font to delete later: a size that is too wide is deleted
        // before the next is made. 6 points is taken without measuring.
        while (points > kSmallestTitlePoints) {
            HGDIOBJ old = SelectObject(dc, font);
            SIZE extent{};
            GetTextExtentPoint32A(dc, state.title_text.c_str(), state.title_text.length(), &extent);
            SelectObject(dc, old);
            if (extent.cx < client.right - client.left) break;
            DeleteObject(font);
            font = create_title_font(dc, --points);
        }
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, state.title_colour);
        TextOutA(dc, 0, 0, state.title_text.c_str(), state.title_text.length());
        SelectObject(dc, old);
        DeleteObject(font);
    }
    EndPaint(window, &paint);
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_ERASEBKGND:
            on_erase_background(window, reinterpret_cast<HDC>(wparam));
            // Nonzero says that the background is erased, so BeginPaint does not report it as
            // still to do.
            return TRUE;
        case WM_PAINT:
            on_paint(window);
            return 0;
        default:
            return DefWindowProcA(window, message, wparam, lparam);
    }
}

}  // namespace

HWND create_background_window(HINSTANCE instance) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA window_class{};
        // A change of width or height redraws the whole client area, since the gradient and the
        // title size depend on it.
        window_class.style = CS_HREDRAW | CS_VREDRAW;
        window_class.lpfnWndProc = window_procedure;
        window_class.hInstance = instance;
        window_class.lpszClassName = kClassName;
        if (!RegisterClassA(&window_class)) CRW_INTERNAL_ERROR("crx");
        registered = true;
    }
    // Created at the screen's size, then maximised: the same on Windows, and
    // it also covers the screen where nothing maximises a popup (Wine on a
    // bare X server keeps a zero-sized one as a 1x1 window).
    HWND window = CreateWindowExA(0, kClassName, "", WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                  GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance, nullptr);
    if (!window) CRW_INTERNAL_ERROR("crx");
    ShowWindow(window, SW_SHOWMAXIMIZED);
    // Sends WM_PAINT at once instead of waiting for a message loop.
    UpdateWindow(window);
    return window;
}

void repaint_background(HWND window) {
    // The test matters because InvalidateRect with a null window redraws all windows on the
    // screen. TRUE has the background erased as well, which is the step that draws bitmap and
    // colours.
    if (window) InvalidateRect(window, nullptr, TRUE);
}

}  // namespace crw::stub
