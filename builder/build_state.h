// The working state of one build, shared by the pipeline's steps. It lives on
// the stack of build_archive, so every way out releases it.
#pragma once
#include <cstdint>

#include "archive/archive_settings.h"
#include "builder/build_pipeline.h"
#include "core/containers.h"
#include "core/string.h"
#include "product/file_spec.h"

namespace crw::builder {

struct BuildState {
    BuildState(StoreSession& s, BuildUi& u, BuildEnvironment& e) : session(s), ui(u), env(e) {}

    StoreSession& session;
    BuildUi& ui;
    BuildEnvironment& env;

    uint32_t start = 0, gathering_end = 0, packing_start = 0, end = 0;
    GatheredFiles gathered;
    String source_dir;          // DefaultDir with a trailing backslash (when not empty)
    String payload;
    Array<int32_t> data_lengths;
    int32_t record_count = 0;
    String eula;
    String readme;
    bool aborted = false;       // the user answered Yes to "Abort build?"

    const ProductRecord& product() const { return session.record; }
};

// Step 19: the file loop. False when the build stops (the message was shown,
// or the user aborted: then `aborted` is set).
bool read_source_files(BuildState& state);

// The texts of the string set for the settings block: per number and
// language, resolved, with the build tags replaced.
void fill_interface_texts(const StringCatalogue& catalogue, const ProductRecord& product, const DateTime& build_time,
                          archive::ArchiveSettings& settings);

// Step 29: writes `self_extractor_and_payload`'s pieces. `stub_and_first` is
// output file 1 without its padding, `padding` the zero bytes behind it,
// `continuation` the later files.
enum class WriteOutcome { Written, WrittenWithSkips, CreateFailed, Aborted };
struct OutputPieces {
    String first;                 // stub + first part
    int64_t padding = 0;
    Array<String> continuation;   // files 2, 3, ...
};
WriteOutcome write_output_files(const String& target, const String& prefix, const OutputPieces& pieces,
                                bool read_only, BuildUi& ui, int32_t& files_written, int64_t& bytes_written);

}  // namespace crw::builder
