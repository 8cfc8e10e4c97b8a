/*
 * Lets a build run without waiting for anybody: messages and questions are printed, and the
 * answers are fixed or come from the parsed options. A progress phase goes from open_progress
 * through update_progress calls to close_progress, and draw uses the phase text and start time
 * stored at the opening. Ctrl+C only sets a flag, which update_progress reports as a cancel and
 * clear_cancel resets. ConsoleBuildUi keeps references to the options and the catalogue, so both
 * must outlive it.
 */
#include "builder/kratc/console_ui.h"

#include <unistd.h>

#include <csignal>

#include "archive/archive_format.h"
#include "core/number_format.h"
#include "product/product_options.h"

namespace crw::kratc {
namespace {

constexpr int kBarWidth = 30;
constexpr int32_t kMaxRetries = 3;  // "retry" answers before the build gives up

// A signal handler gets no object pointer and may interrupt any statement, so it does no more than
// write this file-wide flag; volatile makes each poll read it again.
volatile std::sig_atomic_t g_interrupted = 0;
extern "C" void on_interrupt(int) { g_interrupted = 1; }

const char* column_name(FileSpecColumn column) {
    static constexpr const char* kNames[] = {"Filename", "Type", "Install...", "Leave",
                                             "Desktop", "Start Menu", "Description", "Shortcut Icon"};
    // The enumerator's value is the index, so the table must keep the order of FileSpecColumn; a
    // value outside 0 to 7 gives an empty name.
    const int index = static_cast<int>(column);
    return index >= 0 && index < 8 ? kNames[index] : "";
}

// Texts are printed as they are: never as a format.
void put(FILE* stream, const String& text) { std::fwrite(text.data(), 1, static_cast<size_t>(text.length()), stream); }

}  // namespace

void ConsoleSink::error(const String& text) {
    ++errors;
    std::fputs("kratc: ", stderr);
    put(stderr, text);
    std::fputc('\n', stderr);
}

void ConsoleSink::information(const String& text, const String& title) {
    put(stdout, title);
    std::fputs(": ", stdout);
    put(stdout, text);
    std::fputc('\n', stdout);
}

bool ConsoleSink::ask_yes_no(const String& text, const String& title) {
    put(stderr, title);
    std::fputs(": ", stderr);
    put(stderr, text);
    // The answer taken from the options is printed beside its question, so a log shows why the
    // build went on or stopped.
    std::fputs(yes_ ? " Yes (--yes)\n" : " No (give --yes to proceed)\n", stderr);
    return yes_;
}

void ConsoleSink::show_text(const String& title, const String& text) {
    put(stdout, title);
    std::fputc('\n', stdout);
    put(stdout, text);
    std::fputc('\n', stdout);
}

void ConsoleSink::focus(FocusTarget target, int32_t row, FileSpecColumn column) {
    switch (target) {
        case FocusTarget::FileSpecCell:
            // The row is shown counted from 1 and again as its stored number from 0: row 0 prints
            // "row 1 (File0)".
            std::fprintf(stderr, "  at: file specification row %d (File%d), column %s\n", row + 1, row, column_name(column));
            break;
        case FocusTarget::DefaultDir: std::fputs("  option: DefaultDir\n", stderr); break;
        case FocusTarget::CompanyList: std::fputs("  at: company\n", stderr); break;
        case FocusTarget::ProductList: std::fputs("  at: product\n", stderr); break;
    }
}

ConsoleBuildUi::ConsoleBuildUi(const KratcOptions& options, const StringCatalogue& catalogue)
    : options_(options), catalogue_(catalogue), sink_(options.yes) {
    // The bar redraws itself with carriage returns, which would clutter a redirected log, so it
    // needs a terminal on stderr as well as no --quiet.
    terminal_ = !options.quiet && isatty(fileno(stderr));
    // Cleared before the handler goes in, so an interrupt left from an earlier object can't cancel
    // this build. From then on Ctrl+C doesn't end the process by itself; it waits for the next
    // poll of the flag.
    g_interrupted = 0;
    std::signal(SIGINT, on_interrupt);
}

// Restores the default action, not a handler that was set before the constructor ran.
ConsoleBuildUi::~ConsoleBuildUi() { std::signal(SIGINT, SIG_DFL); }

void ConsoleBuildUi::focus_option(Option option) {
    std::fprintf(stderr, "  option: %s\n", option_spec(option).name);
}

void ConsoleBuildUi::focus_file_table() { std::fputs("  at: file specification\n", stderr); }

void ConsoleBuildUi::open_string_editor(int32_t entry_index, int32_t language) {
    std::fputs("  at: interface string ", stderr);
    // An index outside the catalogue leaves the name blank instead of reading past the entries.
    if (entry_index >= 0 && entry_index < catalogue_.entry_count()) put(stderr, catalogue_.entry(entry_index).name);
    std::fprintf(stderr, ", language #%d\n", language + 1);
}

void ConsoleBuildUi::open_progress(const String& caption, const String& text) {
    (void)caption;
    open_ = true;
    phase_ = text;
    opened_ = std::chrono::steady_clock::now();
    draw(0);
}

void ConsoleBuildUi::draw(double fraction) {
    if (!terminal_) return;
    // Clamping keeps the filled count within 0 to kBarWidth. A fraction of 0.5 gives 15 marks and
    // 50%; 0.999 is cut down to 29 marks and 99%, so a full bar appears only at 1.
    if (fraction < 0) fraction = 0;
    if (fraction > 1) fraction = 1;
    const int filled = static_cast<int>(fraction * kBarWidth);
    char bar[kBarWidth + 1];
    for (int i = 0; i < kBarWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kBarWidth] = 0;
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - opened_).count();
    std::fputs("\r", stderr);
    put(stderr, phase_);
    std::fprintf(stderr, " [%s] %3d%%  Elapsed time: %s   ", bar, static_cast<int>(fraction * 100),
                 format_elapsed(elapsed).c_str());
    std::fflush(stderr);
}

bool ConsoleBuildUi::update_progress(double fraction) {
    draw(fraction);
    // Read whether or not a bar was drawn, so Ctrl+C also works with --quiet. The flag stays set
    // until clear_cancel.
    return g_interrupted != 0;
}

void ConsoleBuildUi::clear_cancel() { g_interrupted = 0; }

uint32_t ConsoleBuildUi::close_progress() {
    // A second close returns 0 and prints no extra line end.
    if (!open_) return 0;
    open_ = false;
    if (terminal_) std::fputs("\n", stderr);
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - opened_).count());
}

// Ctrl+C is the console's cancel button; the question is answered Yes.
bool ConsoleBuildUi::confirm_abort_build() {
    if (terminal_) std::fputs("\n", stderr);
    std::fprintf(stderr, "%s %s Yes (interrupted)\n", builder::kAbortBuildCaption, builder::kAbortBuildQuestion);
    return true;
}

int32_t ConsoleBuildUi::choose_media_size(uint32_t media_size, AppSettings& app) {
    // Tested by its own flag, so an empty prefix given on the command line still replaces the
    // stored one.
    if (options_.span_prefix_given) app.span_prefix = options_.span_prefix;
    // The command line wins over the product's size; 0 means the option was not given. A product
    // size of 0 in turn becomes one unsplit archive.
    if (options_.media_size > 0) return static_cast<int32_t>(options_.media_size);
    return media_size == 0 ? static_cast<int32_t>(archive::kNoSpanningMediaSize) : static_cast<int32_t>(media_size);
}

builder::DriveErrorChoice ConsoleBuildUi::drive_error(const String& text) {
    std::fputs(builder::kDriveErrorCaption, stderr);
    std::fputs(": ", stderr);
    put(stderr, text);
    builder::DriveErrorChoice choice = builder::DriveErrorChoice::Abort;
    switch (options_.on_write_error) {
        case WriteErrorAnswer::Retry:
            // The count is not reset between errors, so the limit holds for the whole life of this
            // object: the first three errors answer Retry, the fourth Abort.
            choice = ++retries_ <= kMaxRetries ? builder::DriveErrorChoice::Retry : builder::DriveErrorChoice::Abort;
            break;
        case WriteErrorAnswer::Skip: choice = builder::DriveErrorChoice::Skip; break;
        case WriteErrorAnswer::Abort: break;
    }
    // Indexed by the choice's value, so the order must match DriveErrorChoice.
    static constexpr const char* kAnswers[] = {builder::kDriveErrorRetryText, builder::kDriveErrorSkipText,
                                               builder::kDriveErrorAbortText};
    std::fprintf(stderr, " -> %s\n", kAnswers[static_cast<int>(choice)]);
    return choice;
}

bool ConsoleBuildUi::show_summary(const String& text, bool offer_run) {
    (void)offer_run;
    std::fputs(builder::kSummaryCaption, stdout);
    std::fputs("\n", stdout);
    put(stdout, text);
    std::fputs("\n", stdout);
    return false;
}

}  // namespace crw::kratc
