// What the product store and the file specification need from a user
// interface: message boxes, the name dialogue, file dialogues, a text window
// and focus moves. The builder's main window implements it over its
// controls; a command-line mode and the tests implement it over their own
// means, so that all of them run the same store code.
#pragma once
#include <cstdint>

#include "core/string.h"

namespace crw {

inline constexpr const char kErrorTitle[] = "Error";

// Controls that a failed command moves the focus to.
enum class FocusTarget {
    CompanyList,
    ProductList,
    DefaultDir,
    FileSpecCell,  // a cell of the file specification table (row and column given)
};

// Columns of the file specification table.
enum class FileSpecColumn : int32_t {
    Filename,
    Type,
    InstallMode,
    Leave,
    Desktop,
    StartMenu,
    Description,
    ShortcutIcon,
};

struct FileDialogRequest {
    String title;
    String filter;             // e.g. "KRAT Product Data Files (*.KPD)"
    String default_extension;  // without the period
    String initial_file;
    bool save = false;         // a save dialogue (else an open dialogue)
};

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // An error box titled "Error".
    virtual void error(const String& text) = 0;
    // An information box with a title.
    virtual void information(const String& text, const String& title) = 0;
    // A Yes/No question; true for Yes.
    virtual bool ask_yes_no(const String& text, const String& title) = 0;
    // The name dialogue: a prompt, one field of at most `max_length`
    // characters, OK and Cancel. Returns false for Cancel.
    virtual bool ask_name(const String& title, const String& prompt, int32_t max_length, String& name) = 0;
    // A file dialogue; false when cancelled.
    virtual bool choose_file(const FileDialogRequest& request, String& path) = 0;
    // A read-only text window.
    virtual void show_text(const String& title, const String& text) = 0;
    // Moves the input focus (row and column only for FileSpecCell; the row
    // is its displayed position from 0).
    virtual void focus(FocusTarget target, int32_t row = -1, FileSpecColumn column = FileSpecColumn::Filename) = 0;
};

}  // namespace crw
