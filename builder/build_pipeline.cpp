/*
 * Turns a product record into finished archive files: it checks the options, loads the string set
 * and the stub, reads the sources into one payload, packs it, builds the settings block and writes
 * the output pieces. One Pipeline serves one build, and its BuildState carries the payload, the
 * time stamps and the abort flag between steps. A step that cannot go on returns the outcome that
 * ends the build. The order matters: the settings record the length and checksum of the payload as
 * stored, so they are filled after packing.
 */
#include "builder/build_pipeline.h"

#include <chrono>

#include "archive/archive_format.h"
#include "archive/archive_writer.h"
#include "archive/icon_replace.h"
#include "archive/spanning.h"
#include "builder/background_bitmap.h"
#include "builder/build_messages.h"
#include "builder/build_state.h"
#include "builder/build_summary.h"
#include "builder/flags_word.h"
#include "builder/option_checks.h"
#include "codec/encoder.h"
#include "core/file.h"
#include "core/format_size.h"
#include "core/memory.h"
#include "core/number_format.h"
#include "core/paths.h"
#include "product/store_sample.h"
#include "records/date_text.h"
#include "strings/parameter_check.h"
#include "strings/string_set.h"

namespace crw::builder {
namespace {

constexpr int64_t kMaxTotalSize = 1073741824;  // 2^30
// Three files of 1000 bytes in total therefore reserve 1000 + 3 * 100 = 1300 bytes.
constexpr int64_t kRecordRoom = 100;           // reserved per file for the record fields
constexpr uint32_t kPEMagic = 0x00004550;      // "PE\0\0"

// The cast keeps the low 32 bits, so the value wraps after about 49.7 days. Only differences are
// meaningful, and unsigned 32-bit subtraction stays right across one wrap.
uint32_t steady_ticks() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Error boxes of the stub loading and icon steps go to the build's interface.
class MessagesAdapter : public archive::BuildMessages {
public:
    explicit MessagesAdapter(MessageSink& sink) : sink_(sink) {}
    void error_box(const String& text) override { sink_.error(text); }

private:
    // Held by reference, so the sink must outlive the adapter.
    MessageSink& sink_;
};

// Matches the callback that prepare_settings_block takes. It passes no progress function, so
// packing the settings block cannot be cancelled.
bool packer(String& block) { return compress_string(block); }

// A small generator for the repeat-build damage (xorshift).
uint32_t next_random(uint32_t& state) {
    // A state of zero would stay zero through all three steps, so the caller must seed with
    // something else.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}
// Gives 0 to n - 1. For n below 2 it returns 0 without advancing the state, which also keeps zero
// and negative values out of the modulo.
int32_t random_below(uint32_t& state, int32_t n) { return n < 2 ? 0 : static_cast<int32_t>(next_random(state) % n); }

// Styles 1 to 5 map to rising levels. Any other number gives -1, which steps() takes to mean that
// the payload is stored unpacked.
double level_for_style(uint32_t style) {
    switch (style) {
        case 1: return 0.025;
        case 2: return 0.05;
        case 3: return 0.1;
        case 4: return 0.33;
        case 5: return 1.0;
        default: return -1.0;
    }
}

// Text that does not parse, or that holds a time without a date, leaves the expiration fields as
// they were. A time given beside the date is dropped.
void set_expiration(const String& text, archive::ArchiveSettings& settings) {
    DateTime date;
    if (!parse_date_time_text(trimmed(text), date) || !date.has_date) return;
    settings.expiration_day = static_cast<int8_t>(date.day);
    settings.expiration_month = static_cast<int8_t>(date.month);
    settings.expiration_year = static_cast<int16_t>(date.year);
}

class Pipeline {
public:
    // The environment belongs to the caller, so the defaults filled in here remain in it after the
    // build. steps() calls both functions without testing them.
    Pipeline(StoreSession& session, BuildUi& ui, BuildEnvironment& env) : s_(session, ui, env) {
        if (!env.tick_count) env.tick_count = steady_ticks;
        if (!env.build_time) env.build_time = current_date_time;
    }

    // steps() fills in the result as it goes, so a build that stops early still returns the
    // timings it had reached.
    BuildResult run() {
        BuildResult result;
        result.outcome = steps(result);
        return result;
    }

private:
    MessageSink& messages() { return s_.ui.messages(); }
    const ProductRecord& product() { return s_.session.record; }

    // Returns the outcome so that a failing check can report, move the focus and leave steps() in
    // one return statement.
    BuildOutcome refuse(const String& message, Option focus) {
        messages().error(message);
        s_.ui.focus_option(focus);
        return BuildOutcome::Refused;
    }
    BuildOutcome refuse(const String& message) {
        messages().error(message);
        return BuildOutcome::Refused;
    }

    BuildOutcome steps(BuildResult& result) {
        BuildEnvironment& env = s_.env;
        s_.start = env.tick_count();
        // Runs before the first option is read, so whatever it changes in the record is seen by
        // this build.
        if (env.store_product) env.store_product();

        const String target = product().text(Option::TargetFile);
        if (target.empty()) return refuse(kMessageNoTarget, Option::TargetFile);

        archive::ArchiveSettings settings;
        const String bitmap_path = product().text(Option::BackgroundImage);
        if (!bitmap_path.empty() && !load_background_bitmap(bitmap_path, settings.bitmap))
            return refuse(String::format(kMessageBitmap, bitmap_path.c_str()), Option::BackgroundImage);

        CheckedOptions checked;
        if (!check_directory_options(product(), s_.session.company, s_.session.product, s_.ui, checked))
            return BuildOutcome::Refused;

        // String set and its parameters.
        StringCatalogue& catalogue = env.catalogue ? *env.catalogue : interface_catalogue();
        String set_name = product().text(Option::StringSet);
        if (set_name.is_blank()) set_name = kStringSetDefaultName;
        String load_message;
        // The folder and the name are joined as they stand, so builder_dir must end with a
        // separator. The stub's path below relies on the same.
        if (!load_string_set(catalogue, env.builder_dir + set_name, &load_message)) return refuse(load_message);
        ParameterMismatch mismatch;
        if (!check_parameters(catalogue, mismatch)) {
            // The message counts from one and the editor from zero: parameter 0 of language 2 is
            // reported as #1 and #3, while the editor is opened at language 2.
            messages().error(String::format(kMessageParameterOrder, mismatch.entry->name.c_str(),
                                            mismatch.parameter + 1, mismatch.language + 1));
            s_.ui.open_string_editor(mismatch.entry_index, mismatch.language);
            return BuildOutcome::Refused;
        }

        // Stub.
        MessagesAdapter adapter(messages());
        archive::StubImage stub;
        // A failure here has already been reported through the adapter, so the build ends without
        // a second message.
        if (!archive::load_stub_image(env.builder_dir + archive::kPrimaryStubName, stub, adapter))
            return BuildOutcome::Refused;
        if (stub.map.signature != kPEMagic)
            return refuse(String::format(kMessageStubUnexaminable, stub.path.c_str()));

        // Archive icon.
        const String icon_path = product().text(Option::ArchiveIcon);
        if (!icon_path.empty()) {
            String icon;
            if (!read_whole_file(icon_path, icon))
                return refuse(String::format(kMessageIconMissing, icon_path.c_str()), Option::ArchiveIcon);
            // Only a failure to load the stub ends the build; with any other outcome of the icon
            // step it carries on.
            if (archive::replace_archive_icon(stub, icon, env.builder_dir, adapter) ==
                archive::IconOutcome::StubLoadFailed)
                return BuildOutcome::Refused;
        }

        // Gathering.
        if (!gather_files(product(), s_.gathered, messages())) return BuildOutcome::Refused;
        if (s_.gathered.total > kMaxTotalSize)
            return refuse(String::format(kMessageTooLarge, format_size(s_.gathered.total).c_str(),
                                         format_size(kMaxTotalSize).c_str()));
        String archive_name = name_of(target);
        // A target named "setup" is compared as "setup.EXE", while "setup.bin" is compared
        // unchanged. Only the name used for the warning gets the extension; target itself is not
        // altered.
        if (archive_name.find(".") < 0) archive_name += ".EXE";
        for (const String& file : s_.gathered.files) {
            if (name_of(file).equals(archive_name, false)) {
                s_.gathered.warnings += String::format(kWarningArchiveName, archive_name.c_str());
                break;
            }
        }
        if (!s_.gathered.warnings.empty() &&
            !messages().ask_yes_no(String(kQuestionProblemsHead) + s_.gathered.warnings + kQuestionProblemsTail,
                                   kApplicationTitle)) {
            s_.ui.focus_file_table();
            return BuildOutcome::Refused;
        }
        if (s_.gathered.files.empty()) {
            messages().error(kMessageNothingFound);
            s_.ui.focus_file_table();
            return BuildOutcome::Refused;
        }

        // A refusal or cancel from here until close_progress leaves the window open; build_archive
        // closes it.
        s_.ui.open_progress(kGatheringCaption, kGatheringText);
        s_.source_dir = s_.gathered.default_dir;
        if (!s_.source_dir.empty() && s_.source_dir[s_.source_dir.length() - 1] != '\\') s_.source_dir += '\\';

        const int64_t reserve = s_.gathered.total + kRecordRoom * s_.gathered.files.size();
        // Stays false both when the size is beyond what a String can hold and when the allocation
        // fails, so the two end in the same message. The length test comes first because the size
        // is narrowed to 32 bits for the call.
        bool reserved = false;
        if (reserve < String::kMaxLength) {
            OutOfMemoryRecovery recovery;
            reserved = s_.payload.reserve(static_cast<int32_t>(reserve));
        }
        if (!reserved) return refuse(String::format(kMessageNoMemory, format_size(reserve).c_str()));

        // The reader returns false for errors and for a cancel alike; the abort flag tells them
        // apart.
        if (!read_source_files(s_)) return s_.aborted ? BuildOutcome::Cancelled : BuildOutcome::Refused;
        s_.ui.close_progress();
        s_.gathering_end = env.tick_count();
        result.gathering_ms = s_.gathering_end - s_.start;

        // Media size.
        int64_t media_size = archive::kNoSpanningMediaSize;
        // A repeat build asks nothing and keeps the size that means no spanning. Otherwise the
        // choice is also written to the session's record, where it stays even if the build fails
        // later.
        if (!env.repeat_build) {
            const int32_t chosen = s_.ui.choose_media_size(s_.session.record.media_size, s_.session.app);
            if (chosen <= 0) return BuildOutcome::Cancelled;
            s_.session.record.media_size = static_cast<uint32_t>(chosen);
            media_size = chosen;
        }
        // Taken after the media question, so the time the user spends answering is not counted as
        // build time.
        s_.packing_start = env.tick_count();

        // Must precede packing, which may clear the packed flag, and fill_settings, which reads
        // the flags.
        settings.flags = archive_flags_word(product(), !settings.bitmap.empty());

        if (env.repeat_build) {
            uint32_t state = env.random_seed ? env.random_seed : 1;
            const int32_t half = s_.payload.length() / 2;
            // Both numbers stay below half the length, so the cut lies inside the payload: for
            // 1000 bytes each is at most 499, and the cut ends at 998 or earlier.
            const int32_t at = random_below(state, half);
            const int32_t count = random_below(state, half);
            s_.payload.erase(at, count);
        }
        // Measured before packing shrinks the payload; the raw settings block is added further
        // down.
        int64_t uncompressed = s_.payload.length();

        // Packing.
        int64_t packing_ms = 0;
        const double level = level_for_style(product().number(Option::CompressionStyle));
        if (level < 0) {
            settings.flags &= ~archive::kFlagPacked;
        } else {
            set_compression_level(level);
            s_.ui.open_progress(kCompressingCaption, kCompressingText);
            const bool packed = compress_string(s_.payload, [this](double fraction) { return packing_progress(fraction); });
            packing_ms = s_.ui.close_progress();
            // Tested before the packing result, so that a cancelled run is not reported as a lack
            // of memory.
            if (s_.aborted) {
                // Clears the flag in the caller's own environment, so the caller can see that
                // repeating was stopped.
                env.repeat_build = false;
                return BuildOutcome::Cancelled;
            }
            if (!packed) return refuse(kMessagePackingMemory);
        }
        result.packing_ms = packing_ms;

        // Settings block.
        fill_settings(settings, checked, stub);
        fill_interface_texts(catalogue, product(), env.build_time(), settings);
        const String raw = archive::write_settings_block(settings);
        uncompressed += raw.length();
        const archive::PreparedSettings prepared = archive::prepare_settings_block(raw, packer);

        // Stub patch and the self-extractor's size.
        const String stub_path = stub.path;
        const int sections = stub.map.file_header.number_of_sections;
        archive::ArchiveParts parts;
        // The section count is tested first, so a stub with a count out of range never reaches
        // assemble_archive.
        if (sections < archive::kMinSections || sections > archive::kMaxSections ||
            archive::assemble_archive(stub.image, prepared, s_.payload, media_size, parts) != archive::AppendStatus::Ok)
            return refuse(String::format(kMessageStubCorrupt, stub_path.c_str()));
        const int64_t stub_length = stub.image.length();
        const int64_t self_extractor = stub_length + archive::kHeaderSize + prepared.stored.length();
        // Stub, header and settings must all fit on the first medium; only the payload may run
        // over to later ones. An exact fit is accepted.
        if (self_extractor > media_size)
            return refuse(String::format(archive::kSelfExtractorTooLarge, format_grouped(self_extractor).c_str(),
                                         format_grouped(media_size).c_str()));

        // Writing.
        const uint32_t writing_start = env.tick_count();
        OutputPieces pieces;
        const int64_t first = archive::first_part_length(stub_length, archive::kHeaderSize + prepared.stored.length() +
                                                                          s_.payload.length(),
                                                         media_size);
        // The first file is split into real data and a count of filler: if it is 1000 bytes long
        // and stub_length + first is 900, then 900 bytes are kept and padding is 100.
        pieces.first = parts.first_file.substr(0, static_cast<int32_t>(stub_length + first));
        pieces.padding = parts.first_file.length() - pieces.first.length();
        if (parts.remainder.length() > 0) pieces.continuation = archive::cut_continuation_files(parts.remainder, media_size);
        // The same call supplies the prefix stored in the settings, so the names written here
        // agree with the one the archive records.
        const String prefix = archive::span_prefix_or_default(s_.session.app.span_prefix);
        const WriteOutcome written = write_output_files(target, prefix, pieces, product().checked(Option::ReadOnly),
                                                        s_.ui, result.files_written, result.archive_bytes);
        result.archive_path = archive::output_file_name(target, prefix, 1);
        // Any other result carries on to the summary, so output that is not fully written ends as
        // BuiltWithSkips and not as a failure.
        if (written == WriteOutcome::CreateFailed || written == WriteOutcome::Aborted) return BuildOutcome::OutputFailed;
        s_.session.record.num_disks = static_cast<uint32_t>(result.files_written);
        s_.end = env.tick_count();
        result.writing_ms = s_.end - writing_start;

        // Summary.
        SummaryFacts facts;
        facts.success = written == WriteOutcome::Written;
        facts.packed = (settings.flags & archive::kFlagPacked) != 0;
        facts.stub_length = stub_length;
        facts.payload_length = s_.payload.length();
        facts.settings_length = prepared.stored.length();
        facts.uncompressed = uncompressed;
        // Adds two spans and leaves out the wait for the media choice: start 0, gathering end 200,
        // packing start 5200 and end 6000 give 200 + 800 = 1000 ms.
        facts.build_ms = static_cast<int64_t>(s_.gathering_end - s_.start) + (s_.end - s_.packing_start);
        facts.packing_ms = packing_ms;
        facts.file_count = s_.record_count + (s_.eula.empty() ? 0 : 1) + (s_.readme.empty() ? 0 : 1);
        facts.media_size = media_size;
        facts.files_written = result.files_written;
        if (!env.repeat_build) {
            result.summary = build_summary_text(facts);
            result.run_requested = s_.ui.show_summary(result.summary, facts.success);
        }
        return facts.success ? BuildOutcome::Built : BuildOutcome::BuiltWithSkips;
    }

    // Returning true stops the compressor. A cancel request has to be confirmed first; if the user
    // declines, it is cleared, or the next call would ask again.
    bool packing_progress(double fraction) {
        if (!s_.ui.progress_open()) return false;
        if (!s_.ui.update_progress(fraction)) return false;
        if (s_.ui.confirm_abort_build()) {
            s_.aborted = true;
            return true;
        }
        s_.ui.clear_cancel();
        return false;
    }

    // Expects the flags to be set and the payload to be in its final form, since the length and
    // checksum are taken from it as it stands.
    void fill_settings(archive::ArchiveSettings& settings, const CheckedOptions& checked,
                       const archive::StubImage& stub) {
        const ProductRecord& p = product();
        const bool uninstallable = p.checked(Option::Uninstallable);
        settings.stub_date = stub.date;
        settings.data_lengths = s_.data_lengths;
        settings.payload_length = s_.payload.length();
        settings.payload_checksum = s_.payload.checksum();
        // The name that stands for "no company" is stored as empty text and does not reach the
        // archive.
        settings.company = s_.session.company == kNoneCompany ? String() : s_.session.company;
        settings.product = s_.session.product;
        settings.start_menu = checked.start_menu;
        settings.install_dir = checked.install_dir;
        settings.version = p.text(Option::Version);
        settings.registry_path = checked.registry_path;
        settings.licence = s_.eula;
        settings.readme = s_.readme;
        settings.uninstall_subdir = checked.uninstall_subdir;
        settings.display_name = p.text(Option::ControlPanelName);
        settings.span_prefix = archive::span_prefix_or_default(s_.session.app.span_prefix);
        settings.title_colour = p.number(Option::TitleColor);
        settings.top_colour = p.number(Option::TopColor);
        settings.bottom_colour = p.number(Option::BottomColor);
        if (settings.flags & archive::kFlagMustExist) settings.master_product = p.text(Option::MasterProduct);
        settings.batches[archive::kBatchPreInstall] = p.text(Option::BatchI1);
        settings.batches[archive::kBatchPostInstall] = p.text(Option::BatchI2);
        settings.batches[archive::kBatchInstallerExit] = p.text(Option::BatchI3);
        // Without uninstallation these two entries are left untouched, even if the record still
        // holds batch names for them.
        if (uninstallable) {
            settings.batches[archive::kBatchPreUninstall] = p.text(Option::BatchU1);
            settings.batches[archive::kBatchPostUninstall] = p.text(Option::BatchU2);
        }
        set_expiration(p.text(Option::ExpirationDate), settings);
    }

    BuildState s_;
};

}  // namespace

// The pipeline is a temporary, so its state, the payload included, is released before the progress
// window is checked.
BuildResult build_archive(StoreSession& session, BuildUi& ui, BuildEnvironment& environment) {
    BuildResult result = Pipeline(session, ui, environment).run();
    // A progress window that a stop left open is closed here.
    if (ui.progress_open()) ui.close_progress();
    return result;
}

}  // namespace crw::builder
