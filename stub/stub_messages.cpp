#include "stub/stub_messages.h"

#include <windows.h>

#include <new>

#include "archive/archive_format.h"
#include "core/fatal.h"
#include "stub/safe_format.h"
#include "stub/special_folders.h"
#include "stub/stub_state.h"
#include "stub/uninstall_data_format.h"

namespace crw::stub {

const char kNoArchiveText[] =
    "This program performs installations and uninstallations.\r\nThere is no installation archive "
    "present.\r\nNo Uninstallation parameters were specified.\r\n\r\nYou should not delete this "
    "program or execute it directly.";
const char kVersionMismatchText[] =
    "The installer version does not match the version of KRAT.  Close all applications and "
    "reinstall KRAT.";
const char kOpenSelfFailedFormat[] =
    "Error code 1: The self-extracting archive could not open itself.  Filename:\n%s";

namespace {
const char kUsageFormat[] =
    "%s\n\nUsage:\n%s [/a] [/d:<dir>] [/n:<name>] [/u:<name>]\n\n/a\tAutomatic mode\n"
    "/d:\"dir\"\tOverride installation directory\n/n:\"name\"\tOverride product name\n"
    "/u:\"name\"\tUninstall product by name";

HWND message_owner() {
    StubState& state = stub_state();
    return state.progress_dialog ? state.progress_dialog : state.background_window;
}
}  // namespace

// Zero-filled memory for the state, in a section of its own that takes no
// room in the file (the stub's linker script, crx_sections.ld.in, makes it the
// stub's data section). The compiler would put memory in a named section with
// the file's data, so it is declared to the assembler directly.
#define CRX_STATE_MEMORY_SIZE 2048
#define CRX_STATE_TEXT(x) #x
#define CRX_STATE_EXPANDED_TEXT(x) CRX_STATE_TEXT(x)
#define CRX_STATE_SYMBOL CRX_STATE_EXPANDED_TEXT(__USER_LABEL_PREFIX__) "crx_state_memory"
__asm__(".section .bss$crx_state,\"bw\"\n\t.p2align 4\n\t.globl " CRX_STATE_SYMBOL "\n" CRX_STATE_SYMBOL
        ":\n\t.space " CRX_STATE_EXPANDED_TEXT(CRX_STATE_MEMORY_SIZE) "\n\t.text");
static_assert(CRX_STATE_MEMORY_SIZE == kStateMemorySize);
static_assert(sizeof(StubState) <= kStateMemorySize && alignof(StubState) <= 16);

namespace {
// Builds the state in its memory when the program starts: crx_start runs the
// constructors of namespace-scope objects before anything else, as the C
// runtime does in the tests that link the stub's code. (Built at run time: a
// state kept as a ready-made image would fill a page of initialised data in
// every archive.)
struct StateConstruction {
    StateConstruction() { new (crx_state_memory) StubState(); }
} const state_construction;
}  // namespace

void exit_stub() {
    StubState& state = stub_state();
    if (state.progress_dialog) DestroyWindow(state.progress_dialog);
    if (state.background_window) DestroyWindow(state.background_window);
    ExitProcess(static_cast<UINT>(exit_code_for(state.outcome, state.report_outcome)));
}

void stub_fatal_error(const String& text) {
    stub_state().outcome = Outcome::NotInstallable;
    MessageBoxA(message_owner(), text.c_str(), "FATAL ERROR", MB_OK | MB_ICONERROR | MB_TASKMODAL);
    exit_stub();
}

void report_corrupt(int code) {
    String text = format_with_number(interface_string(text::kArchiveIsCorrupt), code);
    if (text.empty()) text = String::format(archive::kBuiltInCorruptText, code);
    stub_fatal_error(text);
}

void usage_error(const String& message) {
    stub_fatal_error(String::format(kUsageFormat, message.c_str(), kUninstallerName));
}

void error_box(const String& text) {
    if (stub_state().automatic || text.is_blank()) return;
    String caption = interface_string(text::kErrorTitle);
    if (caption.empty()) caption = "Error";
    MessageBoxA(message_owner(), text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

String interface_string(int number) {
    const StubState& state = stub_state();
    const int32_t languages = state.languages.size();
    if (number < 0 || number >= state.string_count || state.language < 0 ||
        state.language >= languages)
        return String();
    String text = state.strings[number * languages + state.language];
    text.replace("<product>", state.product_name, false);
    text.replace("<os>", special_folder(SpecialFolder::Windows), false);
    return text;
}

void add_install_error(String& problems, const String& what) {
    problems += interface_string(text::kInstallError);
    problems += " ";
    problems += what;
    problems += "\r\n";
}

}  // namespace crw::stub
