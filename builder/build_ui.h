// What the build pipeline needs from a user interface. The builder's main
// window implements it with its framework windows, the console builder with
// the terminal, and the tests with a recording implementation, so that all
// of them run the same pipeline code.
//
// Every text the pipeline shows is made by the pipeline; an implementation
// only displays it with the caption given here (and never uses it as a
// printf format).
#pragma once
#include <cstdint>

#include "core/string.h"
#include "product/product_options.h"
#include "product/store_messages.h"
#include "product/store_session.h"

namespace crw::builder {

inline constexpr const char kAbortBuildQuestion[] = "Do you want to abort the building of the archive?";
inline constexpr const char kAbortBuildCaption[] = "Abort build?";
inline constexpr const char kDriveErrorCaption[] = "Drive Error";
inline constexpr const char kSummaryCaption[] = "Build Summary";
// Button texts of the summary: caption, "~!~", tooltip.
inline constexpr const char kSummaryReturnButton[] = "OK~!~Click here to return to KRAT.";
inline constexpr const char kSummaryRunButton[] =
    "OK, run the archive~!~Click here to test your newly created self-extracting archive by executing it.";
// The three choices offered after a failed write, in this order.
inline constexpr const char kDriveErrorRetryText[] = "Try to write the data again";
inline constexpr const char kDriveErrorSkipText[] = "Skip the write and continue";
inline constexpr const char kDriveErrorAbortText[] = "Abort the operation";

enum class DriveErrorChoice { Retry, Skip, Abort };

class BuildUi {
public:
    virtual ~BuildUi() = default;

    // Error boxes ("Error"), Yes/No questions and moves to a cell of the file
    // specification table (FocusTarget::FileSpecCell with row and column).
    virtual MessageSink& messages() = 0;

    // Brings an option field into view and gives it the focus.
    virtual void focus_option(Option option) = 0;
    // Gives the focus to the file specification table as a whole.
    virtual void focus_file_table() = 0;
    // Opens the interface string editor on one catalogue entry (its index in
    // catalogue order) for one language index.
    virtual void open_string_editor(int32_t entry_index, int32_t language) = 0;

    // Progress window: at most one is open. update_progress redraws with the
    // fraction done (0..1) and the elapsed time and returns true while the
    // user's cancel request stands; clear_cancel withdraws that request.
    // close_progress returns the milliseconds the window was open (0 when none
    // is open).
    virtual void open_progress(const String& caption, const String& text) = 0;
    virtual bool update_progress(double fraction) = 0;
    virtual void clear_cancel() = 0;
    virtual uint32_t close_progress() = 0;
    virtual bool progress_open() const = 0;

    // The Yes/No question kAbortBuildQuestion with kAbortBuildCaption, owned
    // by the open progress window. True for Yes.
    virtual bool confirm_abort_build() = 0;

    // Lets the window system handle waiting messages (the file loop calls it
    // after every 32 records).
    virtual void dispatch_messages() = 0;

    // The media-size dialog: starts from the product's media size and the
    // preferences in `app` (custom size, spanned-file prefix), which it
    // updates when it closes. Returns the chosen size, or a value <= 0 when
    // cancelled.
    virtual int32_t choose_media_size(uint32_t media_size, AppSettings& app) = 0;

    // A failed write: shows `text` with kDriveErrorCaption and the three
    // choices kDriveError*Text.
    virtual DriveErrorChoice drive_error(const String& text) = 0;

    // The summary window with kSummaryCaption and the return button, plus the
    // run button when `offer_run` is set. True when the run button was chosen.
    virtual bool show_summary(const String& text, bool offer_run) = 0;
};

}  // namespace crw::builder
