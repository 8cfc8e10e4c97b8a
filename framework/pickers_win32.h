// The platform's pickers: open and save file dialogues (one or several
// files), the folder browser and the colour picker.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/containers.h"
#include "core/string.h"

namespace crw::framework {

struct FilePickRequest {
    String title;
    String filter;             // "Bitmap files (*.BMP)": the pattern is the part in parentheses
    String default_extension;  // without the period
    String initial_file;       // a path; its folder is where the dialogue starts
    bool save = false;
};

// One file; false when cancelled.
bool pick_file(HWND owner, const FilePickRequest& request, String& path);
// Several files to open; false when cancelled.
bool pick_files(HWND owner, const FilePickRequest& request, Array<String>& paths);
// A folder; false when cancelled.
bool pick_folder(HWND owner, const String& title, String& folder);
// A colour (0x00BBGGRR); false when cancelled.
bool pick_colour(HWND owner, uint32_t& colour);

// The filter text the dialogues want: "<label>\0<pattern>\0All files\0*.*\0\0".
String dialog_filter(const String& label);

}  // namespace crw::framework
