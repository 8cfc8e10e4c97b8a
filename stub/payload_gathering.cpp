#include "stub/payload_gathering.h"

#include <windows.h>

#include "archive/payload.h"
#include "archive/payload_stream.h"
#include "codec/stream_decoder.h"
#include "core/quotient.h"
#include "stub/payload_prefetch.h"
#include "stub/progress.h"
#include "stub/safe_format.h"
#include "stub/stub_messages.h"
#include "stub/stub_state.h"
#include "stub/win32_file_source.h"
#include "strings/string_numbers.h"

namespace crw::stub {
namespace {

constexpr uint32_t kStageHoldMs = 700;
constexpr int kPartsProgressStart = 5;
// Reading parts moves the bar from 5 to 35; decompression then sets it to 40.
constexpr int kPartsProgressSpan = 30;
constexpr int kDecompressingProgress = 40;
constexpr char kPartSizesFormat[] = "\r\nCurrent size: %d\r\nTotal size: %d\r\nFilename: %s";
constexpr char kEmptyPartFormat[] = "The file \"%s\" is empty.";

// The directory of the running program, with its trailing backslash.
String own_directory() {
    // One byte more than the call may fill, and zeroed, so the path is terminated even when it is
    // cut at MAX_PATH.
    char buffer[MAX_PATH + 1] = {0};
    const DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    // A failed call gives length 0, and the directory is then "".
    String path(buffer, static_cast<int32_t>(length <= MAX_PATH ? length : 0));
    int32_t cut = path.length();
    while (cut > 0 && path[cut - 1] != '\\' && path[cut - 1] != '/') --cut;
    // The cut lies just behind the last separator: "C:\dl\setup.exe" gives 6 and so "C:\dl\".
    return path.substr(0, cut);
}

// "Insert next disk" with the part number and drive, then the sizes. A
// translation whose parameters do not fit is left out rather than formatted.
String insert_disk_text(int number, const String& path, int64_t buffered, int64_t total) {
    const String request = interface_string(text::kInsertNextDisk);
    const char drive = path.length() > 0 ? path[0] : ' ';
    String message;
    // The letters stand for the arguments in order, a number and a character. The sizes are added
    // even if this sentence is left out.
    if (parameters_fit(request, "dc")) message = String::format(request.c_str(), number, drive);
    return message + String::format(kPartSizesFormat, static_cast<int>(buffered),
                                    static_cast<int>(total), path.c_str());
}

// Parts read from disk, asking for the disk that holds each one until it
// can be opened or the user aborts.
class DiskParts : public archive::PayloadParts {
public:
    archive::PartStatus read_part(int number, const String& path, String& payload) override {
        for (;;) {
            Win32FileSource part(path.c_str());
            if (part.is_open()) return append(part, payload);
            ask_for_disk(number, path, payload.length());
        }
    }
    void before_part(int, int64_t buffered, int64_t total) override {
        set_progress(
            static_cast<int>(kPartsProgressStart + quotient(kPartsProgressSpan * buffered, total)));
    }
    void checked() override { hold_status(kStageHoldMs); }
    void decoding() override {
        set_status_string(text::kDecompressing);
        set_progress(kDecompressingProgress);
    }
    void decoded() override { hold_status(kStageHoldMs); }

private:
    static archive::PartStatus append(Win32FileSource& part, String& payload) {
        if (part.size() < 1) return archive::PartStatus::Empty;
        // Written as a subtraction so that the sum cannot overflow. It also keeps the cast of the
        // new length within int32_t.
        if (part.size() > String::kMaxLength - payload.length())
            return archive::PartStatus::Unreadable;
        const int32_t at = payload.length();
        // The payload grows before data() is called, because growing may move its bytes. If the
        // read fails, the added tail stays and holds no valid data.
        payload.set_length(static_cast<int32_t>(at + part.size()));
        if (!part.read_at(0, payload.data() + at, part.size())) return archive::PartStatus::Unreadable;
        return archive::PartStatus::Ok;
    }

    void ask_for_disk(int number, const String& path, int64_t buffered) {
        StubState& state = stub_state();
        const HWND owner = state.progress_dialog ? state.progress_dialog : state.background_window;
        const String message = insert_disk_text(number, path, buffered, state.payload_length);
        const String caption = interface_string(text::kInsertNextDiskTitle);
        // After OK, or a cancel that is not confirmed, read_part tries the same path again.
        if (MessageBoxA(owner, message.c_str(), caption.c_str(), MB_OKCANCEL | MB_ICONQUESTION) ==
            IDCANCEL)
            confirm_abort();  // ends the process when the user aborts
    }
};

}  // namespace

void gather_payload(CheckedPayload& payload) {
    StubState& state = stub_state();
    DiskParts parts;
    const archive::PayloadResult result =
        archive::gather_stored_payload(state.archive, own_directory(), parts, payload.stored);
    switch (result.status) {
        case archive::PayloadStatus::Ok: break;
        case archive::PayloadStatus::Corrupt: report_corrupt(result.code);
        case archive::PayloadStatus::EmptyPart:
            stub_fatal_error(String::format(kEmptyPartFormat, result.part_path.c_str()));
        case archive::PayloadStatus::MissingPart:
            // Defensive: the disk is asked for until the part opens.
            report_corrupt(archive::kPartUnreadable);
    }
    const archive::StoredPayload& stored = payload.stored;
    if (!stored.packed) {
        payload.stream = new archive::PayloadStream(stored.bytes, stored.length, false);
        state.status_tick = GetTickCount();
        return;
    }
    // Every token is proved sound before any file is written; the one decode
    // then runs as the file loop reads the records, keeping only the history
    // the farthest copy needs, on the second thread when there is one.
    parts.decoding();
    PayloadPrefetch* prefetch = state.payload_prefetch;
    if (!prefetch || !prefetch->covers(stored.bytes, stored.length))
        prefetch = state.payload_prefetch = new PayloadPrefetch(stored.bytes, stored.length);
    const StreamValidation& tokens = prefetch->validation();
    if (!tokens.sound) report_corrupt(archive::kPayloadDecode);
    payload.history = tokens.farthest_distance;
    parts.decoded();
    prefetch->start_decoding();
    payload.stream = new archive::PayloadStream(*prefetch, tokens.declared);
    state.status_tick = GetTickCount();
}

}  // namespace crw::stub
