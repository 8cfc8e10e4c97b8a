// The build: turns the selected product into an archive file and its
// continuation files, step by step, against a BuildUi. Nothing is written to
// disk before the writing step; every way out releases the working state.
#pragma once
#include <cstdint>
#include <functional>

#include "builder/build_ui.h"
#include "core/date_time.h"
#include "core/string.h"
#include "product/store_session.h"
#include "strings/catalogue.h"

namespace crw::builder {

// What the build needs from its surroundings besides the interface.
struct BuildEnvironment {
    // Folder of CRX-P.EXE, CRX-U.EXE and the string sets, ending with a separator.
    String builder_dir;
    // Step 1: stores the product's current option values (result unused).
    std::function<void()> store_product;
    // Millisecond tick counter for the summary times (default: a steady clock).
    std::function<uint32_t()> tick_count;
    // The build date and time of the tags (default: the local clock).
    std::function<DateTime()> build_time;
    // The catalogue the string set is loaded into (default: the builder's).
    StringCatalogue* catalogue = nullptr;
    // The main window's repeat-build flag: media size without a dialog, a
    // random stretch cut from the payload, no summary. Cleared when the
    // packing is cancelled.
    bool repeat_build = false;
    uint32_t random_seed = 1;
};

enum class BuildOutcome {
    Built,               // every file written
    BuiltWithSkips,      // a write was skipped: the summary says so
    Refused,             // a check refused the product (its message was shown)
    Cancelled,           // the user cancelled a progress window or the media size
    OutputFailed,        // an output file could not be created, or a write was aborted
};

struct BuildResult {
    BuildOutcome outcome = BuildOutcome::Refused;
    String archive_path;       // output file 1
    int32_t files_written = 0;
    int64_t archive_bytes = 0; // bytes written, padding included
    String summary;            // empty when none was made
    bool run_requested = false;
    // Phase times in milliseconds, for the console builder and benchmarks.
    int64_t gathering_ms = 0;
    int64_t packing_ms = 0;
    int64_t writing_ms = 0;
};

// Runs the whole build of the session's selected product. The product's
// MediaSize and NumDisks in session.record change as the steps say; the
// application preferences in session.app through the media-size dialog.
BuildResult build_archive(StoreSession& session, BuildUi& ui, BuildEnvironment& environment);

}  // namespace crw::builder
