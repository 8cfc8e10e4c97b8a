// Shared set-up of the system-integration tests under Wine: a fresh StubState
// with English texts, a folder of the test's own on C:, and readers for what
// the installer leaves (links through IShellLinkA, registry values, files).
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/string.h"

namespace crw::stub::testing {

// Resets stub_state() to an automatic, Uninstallable installation of
// `product` into `install_dir` (created), with every interface string set to
// "S<number>" except the ones the tests name.
void reset_state(const String& product, const String& install_dir);
// C:\crwtest\<pid>\<name>, removed first and created empty.
String fresh_folder(const char* name);
// A name unique to this process: "<base> <pid>".
String unique_name(const char* base);
// Removes a folder tree.
void remove_tree(const String& path);

struct LinkFacts {
    bool loaded = false;
    String target;
    String arguments;
    String working_dir;
    String icon;
    int icon_index = -1;
};
LinkFacts read_link(const String& link_path);

// A value of a key given with its root prefix; `found` false when missing.
String registry_text(const String& key, const char* name, bool* found = nullptr);
uint32_t registry_number(const String& key, const char* name, bool* found = nullptr);
bool registry_key_exists(const String& key);

String file_text(const String& path);

// Answers one message box of this process from a second thread, as a person
// would: waits for a dialogue window with the caption, keeps its text and
// presses the button with the given identifier (IDYES, IDNO, IDOK...).
class MessageBoxAnswer {
public:
    MessageBoxAnswer(const char* caption, int button);
    ~MessageBoxAnswer();
    // Waits for the answering thread; true when a box was found and answered.
    bool finish();
    const String& text() const { return text_; }

private:
    static DWORD WINAPI run(void* self);
    String caption_;
    int button_;
    String text_;
    bool answered_ = false;
    HANDLE thread_ = nullptr;
};

// Waits up to `ms` for a top-level window whose title holds `part`; closes
// it and answers true when one appeared.
bool close_window_titled(const char* part, DWORD ms);

}  // namespace crw::stub::testing
