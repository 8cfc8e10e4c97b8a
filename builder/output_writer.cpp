// Writing the archive file and its continuation files, with the drive-error
// choice after a failed write.
#include <vector>

#include "archive/archive_format.h"
#include "archive/spanning.h"
#include "builder/build_messages.h"
#include "builder/build_state.h"
#include "core/file.h"


namespace crw::builder {
namespace {

// The drive letter of a path "X:...", or a blank when it names none.
char drive_letter(const String& path) { return path.length() >= 2 && path[1] == ':' ? path[0] : ' '; }

enum class ChunkResult { Written, Skipped, Aborted };

// Keeps offering the drive-error choice until the write succeeds or the user skips or aborts. Only
// the caller closes the file.
ChunkResult write_chunk(File& file, const String& name, const char* bytes, int32_t length, BuildUi& ui) {
    for (;;) {
        if (file.write(bytes, length)) return ChunkResult::Written;
        const char letter = drive_letter(name);
        // Without a drive letter there is no drive to ask about, and the message gets -1 as its
        // free space.
        const int64_t free = letter == ' ' ? -1 : free_space(letter);
        const String text = String::format(kMessageWriteFailed, length, letter, static_cast<long long>(free));
        switch (ui.drive_error(text)) {
            // Inside the switch, continue applies to the enclosing for loop and so starts the next
            // attempt.
            case DriveErrorChoice::Retry: continue;
            case DriveErrorChoice::Skip: return ChunkResult::Skipped;
            case DriveErrorChoice::Abort: return ChunkResult::Aborted;
        }
    }
}

}  // namespace

// On an early return files_written counts only the files completed before, and those files stay on
// disk.
WriteOutcome write_output_files(const String& target, const String& prefix, const OutputPieces& pieces,
                                bool read_only, BuildUi& ui, int32_t& files_written, int64_t& bytes_written) {
    files_written = 0;
    bytes_written = 0;
    bool skipped = false;
    const int32_t count = 1 + pieces.continuation.size();
    for (int32_t k = 1; k <= count; ++k) {
        const String name = archive::output_file_name(target, prefix, k);
        // An earlier build may have left this file read-only, which would make create fail.
        if (file_exists(name)) set_read_only(name, false);
        File file;
        if (!file.create(name)) {
            ui.messages().error(String::format(kMessageCannotCreate, name.c_str()));
            ui.focus_option(Option::TargetFile);
            return WriteOutcome::CreateFailed;
        }
        // Files are numbered from 1 and the first has its own piece, so file 2 takes
        // continuation[0] and file 3 continuation[1].
        const String& chunk = k == 1 ? pieces.first : pieces.continuation[k - 2];
        ChunkResult result = write_chunk(file, name, chunk.data(), chunk.length(), ui);
        if (result == ChunkResult::Aborted) {
            file.close();
            return WriteOutcome::Aborted;
        }
        if (result == ChunkResult::Written) bytes_written += chunk.length();
        skipped |= result == ChunkResult::Skipped;
        // Zero bytes follow the first piece in file 1 only; continuation files are never padded.
        if (k == 1 && pieces.padding > 0) {
            const std::vector<char> padding(static_cast<size_t>(pieces.padding), 0);
            result = write_chunk(file, name, padding.data(), static_cast<int32_t>(padding.size()), ui);
            if (result == ChunkResult::Aborted) {
                file.close();
                return WriteOutcome::Aborted;
            }
            if (result == ChunkResult::Written) bytes_written += pieces.padding;
            skipped |= result == ChunkResult::Skipped;
        }
        // A close that fails loses the data behind it: the build is then not
        // reported as a success.
        if (!file.close()) skipped = true;
        // The attribute is set after the close, when nothing more has to be written.
        if (read_only) set_read_only(name, true);
        ++files_written;
    }
    // The skipped flag is only ever raised, so one lost piece marks the whole result even if all
    // later writes succeed.
    return skipped ? WriteOutcome::WrittenWithSkips : WriteOutcome::Written;
}

}  // namespace crw::builder
