// The media-size dialog window ("Build Archive") over the builder's window.
#pragma once
#include <windows.h>

#include <cstdint>

#include "product/store_session.h"

namespace crw::krat {

// Shows the dialog for a product's media size; updates the custom size and
// prefix preferences in `app` when it closes. The chosen size, or -1 when
// cancelled. `open_help` runs for the Help button.
int32_t media_size_dialog(HWND owner, uint32_t media_size, AppSettings& app, void (*open_help)(void*), void* context);

// Control identifiers (for tests that drive the dialog).
inline constexpr int kMediaChoiceIds[4] = {200, 201, 202, 203};
inline constexpr int kMediaNumberId = 210;
inline constexpr int kMediaPrefixId = 211;
inline constexpr int kMediaBeginId = IDOK;
inline constexpr int kMediaHelpId = 212;

}  // namespace crw::krat
