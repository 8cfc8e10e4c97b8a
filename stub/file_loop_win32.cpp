// The file loop: every record of the decoded payload is placed by its type,
// judged by its install mode and the date and version rules, written, and
// recorded for the uninstaller, the shortcuts and the shared-file counts.
#include <windows.h>

#include "archive/archive_format.h"
#include "archive/file_records.h"
#include "archive/payload_stream.h"
#include "core/checksum.h"
#include "core/file_system.h"
#include "core/paths.h"
#include "core/quotient.h"
#include "stub/file_loop_rules.h"
#include "stub/installation.h"
#include "stub/installed_file.h"
#include "stub/payload_prefetch.h"
#include "stub/payload_gathering.h"
#include "stub/progress.h"
#include "stub/special_folders.h"
#include "stub/stub_messages.h"
#include "stub/stub_state.h"
#include "stub/uninstall_list.h"
#include "strings/string_numbers.h"

namespace crw::stub {
namespace {

using namespace archive;

using MoveFileExFunction = BOOL(WINAPI*)(LPCSTR, LPCSTR, DWORD);

bool is_windows_nt() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    return GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

// "MoveFileExA" from kernel32, looked up once and only on Windows NT.
MoveFileExFunction move_file_ex() {
    static bool looked_up = false;
    static MoveFileExFunction function = nullptr;
    if (!looked_up) {
        looked_up = true;
        if (HMODULE kernel = GetModuleHandleA("kernel32.dll"))
            function = reinterpret_cast<MoveFileExFunction>(
                reinterpret_cast<void*>(GetProcAddress(kernel, "MoveFileExA")));
    }
    return function;
}

struct LoopContext {
    bool nt = false;
    bool fonts_changed = false;
    String fonts_folder;
    String system_folder;
};

String target_path(const LoopContext& loop, const FileRecordView& record, bool& in_install_dir) {
    const StubState& state = stub_state();
    const TargetFolder folder = target_folder(record.type, record.flags);
    in_install_dir = folder == TargetFolder::InstallDir;
    switch (folder) {
        case TargetFolder::InstallDir:
            return join(state.install_dir, record.name);
        case TargetFolder::SharedDir:
            return join(state.shared_dir, record.name);
        case TargetFolder::Fonts:
            return join(loop.fonts_folder, record.name);
        case TargetFolder::System:
            return join(loop.system_folder, record.name);
        case TargetFolder::UninstallDir:
            return join(state.uninstall_dir, record.name);
    }
    return String();
}

bool exists(const String& path) { return file_attributes(path) != kInvalidAttributes; }

ExistingTarget facts_about(const String& target, uint32_t type) {
    ExistingTarget facts;
    facts.time_known = file_write_time(target, facts.time);
    if (type == kTypeSystem) facts.version = file_version(target, true);
    return facts;
}

// Step 8: the file's own parent directory, when it is not install_dir.
void create_parent_directory(const String& target, const FileRecordView& record) {
    StubState& state = stub_state();
    const String parent = folder_of(target);
    if (parent.equals(state.install_dir, false)) return;
    if (!create_folder(parent)) {
        state.problems += interface_string(text::kDirectoryCreationFailed);
        state.problems += " ";
        state.problems += parent;
        state.problems += "\r\n";
    }
    if (!(state.flags & kFlagExpunge) && !(record.flags & kFileLeaveOnUninstall))
        add_uninstall_entry(parent, true);
}

// Step 12: the temporary file replaces the target at the next restart.
void schedule_replacement(const LoopContext& loop, const String& temporary, const String& target) {
    StubState& state = stub_state();
    state.flags |= kFlagReboot;
    if (!loop.nt) {
        WritePrivateProfileStringA("rename", target.c_str(), temporary.c_str(), "wininit.ini");
        return;
    }
    MoveFileExFunction move = move_file_ex();
    if (!move) {
        state.problems += String::format(
            "Failed to install %s because MoveFileEx could not be linked from KERNEL32.DLL\r\n",
            target.c_str());
    } else if (!move(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT)) {
        state.problems += String::format("Failed to update system file:\r\n%s\r\n\r\n", target.c_str());
    }
}

// Step 11: false when the font resource could not be added.
bool add_font(LoopContext& loop, const FileRecordView& record, const String& target) {
    StubState& state = stub_state();
    if (AddFontResourceA(record.name.c_str()) == 0) {
        state.problems += interface_string(text::kInstallError) + " " + target + "\r\n";
        return false;
    }
    if (!(record.flags & kFileLeaveOnUninstall))
        state.product_fonts += "\"" + record.text + "\" \"" + record.name + "\" ";
    loop.fonts_changed = true;
    return true;
}

// A second stream over the payload, for reading a file's data again; made
// when first needed and kept for the later files.
class RereadStream {
public:
    RereadStream(const archive::StoredPayload& stored, int64_t history) : stored_(stored), history_(history) {}
    ~RereadStream() { delete stream_; }
    RereadStream(const RereadStream&) = delete;
    RereadStream& operator=(const RereadStream&) = delete;

    // The stream at `offset` of the decoded payload.
    PayloadStream& at(int64_t offset) {
        if (!stream_) stream_ = new PayloadStream(stored_.bytes, stored_.length, stored_.packed, history_);
        if (stream_->position() > offset) stream_->restart();
        if (!stream_->skip_to(offset)) report_corrupt(kPayloadDecode);
        return *stream_;
    }

private:
    const archive::StoredPayload& stored_;
    const int64_t history_;
    PayloadStream* stream_ = nullptr;
};

// One record with its data, read from the one decode of the payload. When
// the whole record is at hand, its fields are all read first and the data
// is handed out from the decoder's buffer as one piece. Otherwise (a record
// larger than the bytes at hand) the data is handed out piece by piece as
// it is decoded, each piece passing the checksum once, and the fields after
// the data are read by finish(). Reading the data again (a retried or
// verified write, or a file written after its record was read to the end)
// takes the second stream.
class PayloadRecord : public FileBytes {
public:
    PayloadRecord(FileRecordView& record, PayloadStream& stream, RereadStream& reread,
                  StreamRecordReader& reader)
        : record_(record), main_(stream), reread_(reread), reader_(reader), current_(&stream) {}

    // The whole record has been read; its data is at `data`, which stays
    // valid until the stream is filled again.
    void read_whole(const uint8_t* data) {
        whole_ = data;
        finished_ = true;
    }

    int64_t length() const override { return record_.length; }

    void rewind() override {
        if (!whole_ && (given_ > 0 || current_ != &main_)) {
            keep_main_place();
            current_ = &reread_.at(record_.data_offset);
        }
        given_ = 0;
        last_ = 0;
    }

    int64_t next(const uint8_t*& piece) override {
        const int64_t left = record_.length - given_;
        if (whole_) {
            piece = whole_;
            given_ = record_.length;
            return left;
        }
        PayloadStream& stream = *current_;
        stream.consume(last_);
        last_ = 0;
        if (left <= 0 || !stream.fill(left < PayloadStream::kMaxWant ? left : PayloadStream::kMaxWant))
            return 0;
        last_ = left < stream.available() ? left : stream.available();
        piece = stream.data();
        if (current_ == &main_ && reader_.verifies_checksums()) sum_.add(piece, last_);
        given_ += last_;
        return last_;
    }

    DateTimeRecord date() override {
        finish();
        return record_.date;
    }

    // Reads what is left of the record after its data: 0, or its corrupt code.
    int finish() {
        if (finished_) return code_;
        finished_ = true;
        keep_main_place();
        current_ = &main_;
        given_ = main_given_;
        last_ = main_last_;
        const uint8_t* piece = nullptr;
        while (next(piece) > 0) {
        }
        main_.consume(last_);
        last_ = 0;
        code_ = given_ < record_.length ? kPayloadDecode : reader_.read_tail(record_, 0, sum_.value());
        if (code_ != 0) record_.date = DateTimeRecord();
        return code_;
    }

    // Whether a file may have been written from these bytes.
    bool handed_out() const { return !whole_ && (given_ > 0 || current_ != &main_); }

private:
    // The main stream's place, kept while the second stream reads.
    void keep_main_place() {
        if (current_ != &main_) return;
        main_given_ = given_;
        main_last_ = last_;
    }

    FileRecordView& record_;
    PayloadStream& main_;
    RereadStream& reread_;
    StreamRecordReader& reader_;
    PayloadStream* current_;
    const uint8_t* whole_ = nullptr;
    ChecksumAccumulator sum_;
    int64_t given_ = 0;
    int64_t last_ = 0;  // handed out from the current stream, not yet stepped over
    int64_t main_given_ = 0;
    int64_t main_last_ = 0;
    bool finished_ = false;
    int code_ = 0;
};

// Reads the rest of the record; a damaged one ends the process, and the file
// written from its data (`written`, when any) is removed first.
void finish_record(PayloadRecord& data, const String& written) {
    const int code = data.finish();
    if (code == 0) return;
    if (!written.empty() && data.handed_out()) DeleteFileA(written.c_str());
    report_corrupt(code);
}

void install_record(LoopContext& loop, const FileRecordView& record, PayloadRecord& data) {
    StubState& state = stub_state();
    bool in_install_dir = false;
    String target = target_path(loop, record, in_install_dir);
    const bool normal_kind = record.type == kTypeNormal || record.type == kTypeStartup;
    const bool leave = (record.flags & kFileLeaveOnUninstall) != 0;
    if (record.type == kTypeShared)
        state.shared_file_list.add(leave ? record.name + " " : record.name);

    const bool target_exists = exists(target);
    switch (apply_install_mode(record.type, record.flags, target_exists)) {
        case ModeDecision::Skip:
            finish_record(data, String());
            return;
        case ModeDecision::SkipButRecord:
            finish_record(data, String());
            add_uninstall_entry(target, false);
            return;
        case ModeDecision::Continue:
            break;
    }

    // Existing Shared, Font and System targets: the date and version rules
    // (such records are read whole before they get here).
    bool tested_existing = false;
    if (!normal_kind && target_exists) {
        tested_existing = true;
        const ExistingDecision decision =
            judge_existing(record.type, record.date, record.text, facts_about(target, record.type));
        state.notes += existing_note(decision, target);
        if (decision != ExistingDecision::Replace) return;
    }

    // A target in use is written to a temporary file, swapped in at restart.
    String replace_target;
    if (tested_existing && file_is_in_use(target)) {
        const String temporary = temp_name(state.install_dir);
        if (!temporary.empty()) {
            replace_target = target;
            target = short_path(temporary);
        }
    }

    if (in_install_dir) create_parent_directory(target, record);
    if (normal_kind && !leave && !(state.flags & kFlagExpunge))
        add_uninstall_entry(target, false);

    const bool written = write_installed_file(target, data, state.problems);
    finish_record(data, target);

    // The shortcut request is made whether or not the file could be written;
    // its name comes after the data, so it is made once the record is read.
    if (normal_kind && (record.flags & (kFileDesktopShortcut | kFileStartMenuShortcut))) {
        ShortcutRequest request;
        request.desktop = (record.flags & kFileDesktopShortcut) != 0;
        request.start_menu = (record.flags & kFileStartMenuShortcut) != 0;
        request.startup = record.type == kTypeStartup;
        request.target = replace_target.empty() ? target : replace_target;
        request.name = record.text;
        if (!record.icon.empty()) request.icon = join(state.uninstall_dir, record.icon);
        state.shortcut_requests.add(request);
    }
    if (!written) return;
    if (record.type == kTypeFont && !add_font(loop, record, target)) return;
    if (!replace_target.empty()) schedule_replacement(loop, target, replace_target);
    set_status(String::format("%s -> %s", record.name.c_str(), target.c_str()));
}

// Reads the next record from the one decode of the payload and installs it.
// A record that is at hand whole is checked whole before anything of it is
// installed. A larger Normal or Startup file is written as it is decoded;
// for the others, whose install decision needs the date and text after the
// data, the record is read to its end first and the file is then written
// from the second stream.
void install_next_record(LoopContext& loop, StreamRecordReader& reader, PayloadStream& stream,
                         RereadStream& reread) {
    FileRecordView record;
    if (const int code = reader.read_head(record)) report_corrupt(code);
    if (!stream.fill(PayloadStream::kMaxWant)) report_corrupt(kPayloadDecode);
    PayloadRecord data(record, stream, reread, reader);
    int code = StreamRecordReader::kBeyondWindow;
    if (record.length <= stream.available()) {
        // The data stays where it is in the buffer until the next fill.
        const uint8_t* at_hand = stream.data();
        const uint32_t sum = reader.verifies_checksums() ? archive_checksum(at_hand, record.length) : 0;
        code = reader.read_tail(record, record.length, sum);
        if (code == 0) data.read_whole(at_hand);
    }
    if (code != 0 && code != StreamRecordReader::kBeyondWindow) report_corrupt(code);
    if (!((record.type == kTypeNormal || record.type == kTypeStartup) &&
          record.install_mode() != kModeExclude))
        finish_record(data, String());
    install_record(loop, record, data);
}

}  // namespace

void install_payload() {
    StubState& state = stub_state();
    CheckedPayload payload;
    gather_payload(payload);

    LoopContext loop;
    loop.nt = is_windows_nt();
    if (loop.nt) move_file_ex();
    loop.fonts_folder = special_folder(SpecialFolder::Fonts);
    loop.system_folder = system_folder();
    state.uninstall_dir = join(state.install_dir, state.uninstall_subdir);
    if (!state.uninstall_subdir.empty()) create_folder(state.uninstall_dir);
    clear_uninstall_list();

    // The payload is decoded once, as the records are read.
    PayloadStream& stream = *payload.stream;
    RereadStream reread(payload.stored, payload.history);
    StreamRecordReader reader(stream, state.data_lengths, (state.flags & kFlagUseChecksums) != 0);
    const int32_t count = state.data_lengths.size();
    for (int32_t i = 0; i < count; ++i) {
        set_progress(static_cast<int>(45 + quotient(int64_t{40} * i, count)));
        install_next_record(loop, reader, stream, reread);
    }
    // The decoding thread reads the stored bytes, which go when this returns.
    if (state.payload_prefetch) state.payload_prefetch->stop();
    if (loop.fonts_changed) {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG, 1000, &ignored);
    }
    set_progress(87);
}

}  // namespace crw::stub
