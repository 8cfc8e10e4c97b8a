// The file loop: every record of the decoded payload is placed by its type,
// judged by its install mode and the date and version rules, written, and
// recorded for the uninstaller, the shortcuts and the shared-file counts.
#include <windows.h>

#include "archive/archive_format.h"
#include "archive/file_records.h"
#include "archive/payload_stream.h"
#include "core/file_system.h"
#include "core/paths.h"
#include "stub/file_loop_rules.h"
#include "stub/installation.h"
#include "stub/installed_file.h"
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
    explicit RereadStream(const archive::StoredPayload& stored) : stored_(stored) {}
    ~RereadStream() { delete stream_; }
    RereadStream(const RereadStream&) = delete;
    RereadStream& operator=(const RereadStream&) = delete;

    // The stream at `offset` of the decoded payload.
    PayloadStream& at(int64_t offset) {
        if (!stream_) stream_ = new PayloadStream(stored_.bytes, stored_.length, stored_.packed);
        if (stream_->position() > offset) stream_->restart();
        if (!stream_->skip_to(offset)) report_corrupt(kPayloadDecode);
        return *stream_;
    }

private:
    const archive::StoredPayload& stored_;
    PayloadStream* stream_ = nullptr;
};

// A record's data read from the decoded payload in pieces. Pieces come from
// the loop's stream; the last one is stepped over only when the next is
// asked for, so a file that fits in one piece is read again for free. A
// larger file read again (a retried or verified write) comes from the
// second stream.
class PayloadBytes : public FileBytes {
public:
    PayloadBytes(PayloadStream& stream, RereadStream& reread, const FileRecordView& record)
        : main_(stream), reread_(reread), offset_(record.data_offset), length_(record.length) {}

    int64_t length() const override { return length_; }

    void rewind() override {
        if (again_ || main_.position() > offset_) again_ = &reread_.at(offset_);
        given_ = 0;
        last_ = 0;
    }

    int64_t next(const uint8_t*& piece) override {
        PayloadStream& stream = again_ ? *again_ : main_;
        stream.consume(last_);
        last_ = 0;
        const int64_t left = length_ - given_;
        if (left <= 0) return 0;
        if (!stream.fill(left < PayloadStream::kMaxWant ? left : PayloadStream::kMaxWant)) return 0;
        last_ = left < stream.available() ? left : stream.available();
        piece = stream.data();
        given_ += last_;
        return last_;
    }

private:
    PayloadStream& main_;
    RereadStream& reread_;
    PayloadStream* again_ = nullptr;  // the second stream, once read again
    int64_t offset_;
    int64_t length_;
    int64_t given_ = 0;
    int64_t last_ = 0;  // the piece handed out and not yet stepped over
};

void install_record(LoopContext& loop, const FileRecordView& record, FileBytes& data) {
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
            return;
        case ModeDecision::SkipButRecord:
            add_uninstall_entry(target, false);
            return;
        case ModeDecision::Continue:
            break;
    }

    // Existing Shared, Font and System targets: the date and version rules.
    bool tested_existing = false;
    if (!normal_kind && target_exists) {
        tested_existing = true;
        const ExistingDecision decision =
            judge_existing(record.type, record.date, record.text, facts_about(target, record.type));
        state.notes += existing_note(decision, target);
        if (decision != ExistingDecision::Replace) return;
    }

    if (normal_kind && (record.flags & (kFileDesktopShortcut | kFileStartMenuShortcut))) {
        ShortcutRequest request;
        request.desktop = (record.flags & kFileDesktopShortcut) != 0;
        request.start_menu = (record.flags & kFileStartMenuShortcut) != 0;
        request.startup = record.type == kTypeStartup;
        request.target = target;
        request.name = record.text;
        if (!record.icon.empty()) request.icon = join(state.uninstall_dir, record.icon);
        state.shortcut_requests.add(request);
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

    if (!write_installed_file(target, data, record.date, state.problems))
        return;
    if (record.type == kTypeFont && !add_font(loop, record, target)) return;
    if (!replace_target.empty()) schedule_replacement(loop, target, replace_target);
    set_status(String::format("%s -> %s", record.name.c_str(), target.c_str()));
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

    // The payload is decoded a second time, now for writing; every record
    // was checked in the first pass.
    const archive::StoredPayload& stored = payload.stored;
    PayloadStream& stream = *payload.stream;
    RereadStream reread(stored);
    const int32_t count = payload.records.size();
    for (int32_t i = 0; i < count; ++i) {
        set_progress(static_cast<int>(45 + int64_t{40} * i / count));
        const FileRecordView& record = payload.records[i];
        if (!stream.skip_to(record.data_offset)) report_corrupt(kPayloadDecode);
        PayloadBytes data(stream, reread, record);
        install_record(loop, record, data);
    }
    if (loop.fonts_changed) {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG, 1000, &ignored);
    }
    set_progress(87);
}

}  // namespace crw::stub
