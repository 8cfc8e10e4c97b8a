// The file loop of the build: every gathered file becomes a file record of
// the payload, or the licence or read-me text.
#include "archive/archive_format.h"
#include "archive/archive_writer.h"
#include "builder/build_messages.h"
#include "builder/build_state.h"
#include "builder/file_version.h"
#include "builder/option_checks.h"
#include "core/file.h"
#include "core/paths.h"
#include "product/file_spec_row.h"

namespace crw::builder {
namespace {

// Window messages are dispatched after every 32nd record written, not after every 32nd file:
// licence and read-me texts do not count.
constexpr int32_t kDispatchEvery = 32;
constexpr const char kFontExtension[] = ".TTF";

archive::DateTimeRecord date_record(const DateTime& t) {
    archive::DateTimeRecord r;
    // Without a date the record keeps the values it was constructed with.
    if (!t.has_date) return r;
    r.year = t.year;
    r.month = t.month;
    r.day = t.day;
    r.hour = t.hour;
    r.minute = t.minute;
    r.second = t.second;
    return r;
}

bool has_extension(const String& name) { return name_of(name).find(".") >= 0; }

// Removes the trailing blanks, tabs, CR and LF.
void trim_right(String& text) { text.trim(TrimSide::Right); }

// Walks the gathered files once and turns them into payload records or texts. The arrays files and
// rows run in parallel: rows[i] is the table row that files[i] came from, or negative when it has
// none. Whatever removes an entry from one must remove it from the other.
class FileLoop {
public:
    explicit FileLoop(BuildState& state) : s_(state) {}

    bool run() {
        Array<String>& files = s_.gathered.files;
        Array<int32_t>& rows = s_.gathered.rows;
        // The size is read anew on each pass because remove_later_duplicates can shorten the
        // arrays during the loop.
        for (int32_t i = 0; i < files.size(); ++i) {
            if (s_.ui.update_progress(static_cast<double>(i) / files.size())) {
                if (s_.ui.confirm_abort_build()) {
                    s_.ui.close_progress();
                    s_.aborted = true;
                    return false;
                }
                // The user chose to go on, so the cancel request is withdrawn before the next
                // progress update.
                s_.ui.clear_cancel();
            }
            const int32_t row = rows[i];
            const FileSpecRow* spec = row >= 0 ? &s_.product().files.displayed(row) : nullptr;
            const int32_t type = spec ? spec->type : kFileTypeNormal;
            // A licence or read-me file removes no duplicates, so the same path can serve as that
            // text and also be installed as a file.
            if (type != kFileTypeEula && type != kFileTypeReadme) remove_later_duplicates(i);
            bool recorded = false;
            if (!process(files[i], row, spec, type, recorded)) return false;
            if (recorded && s_.record_count % kDispatchEvery == 0) s_.ui.dispatch_messages();
        }
        return true;
    }

private:
    // Later entries with the same path (letter case ignored) go, unless they
    // come from a row typed EULA or Readme.
    void remove_later_duplicates(int32_t i) {
        Array<String>& files = s_.gathered.files;
        Array<int32_t>& rows = s_.gathered.rows;
        // Going from the end down, a removal shifts only entries that were already examined, and
        // index i stays valid.
        for (int32_t j = files.size() - 1; j > i; --j) {
            if (!files[j].equals(files[i], false)) continue;
            if (rows[j] >= 0) {
                const int32_t t = s_.product().files.displayed(rows[j]).type;
                if (t == kFileTypeEula || t == kFileTypeReadme) continue;
            }
            files.remove(j);
            rows.remove(j);
        }
    }

    // Reports the error, points to the table cell at fault when the file has a row, and returns
    // false so that process can end the loop in one statement.
    bool stop_at(int32_t row, FileSpecColumn column, const String& message) {
        s_.ui.messages().error(message);
        if (row >= 0) s_.ui.messages().focus(FocusTarget::FileSpecCell, row, column);
        return false;
    }

    bool read_text_file(const String& path, int32_t row, String& text, const char* second_message) {
        // Text that is already there means an earlier file supplied it, so this one is a second
        // licence or read-me and is refused.
        if (!text.empty()) return stop_at(row, FileSpecColumn::Type, second_message);
        if (!read_whole_file(path, text)) {
            text.clear();
            return stop_at(row, FileSpecColumn::Filename, String::format(kMessageRequiredFile, path.c_str()));
        }
        trim_right(text);
        return true;
    }

    // Picks the stored name by type, reads the data and date, then adds flags, icon and text, and
    // writes the record last. Returning false stops the whole build loop. The two text types
    // return early with recorded still false, since they add nothing to the payload.
    bool process(const String& path, int32_t row, const FileSpecRow* spec, int32_t type, bool& recorded) {
        archive::FileRecord record;
        record.name = path;
        switch (type) {
            case kFileTypeNormal:
            case kFileTypeStartup:
                // A file below the source directory keeps its relative path: with source_dir
                // "C:\src\", the path "C:\src\bin\a.dll" is stored as "bin\a.dll". Another
                // absolute path is cut to its file name, and a relative one is kept whole.
                if (!s_.source_dir.empty() && path.length() >= s_.source_dir.length() &&
                    path.equals(s_.source_dir, false, s_.source_dir.length()))
                    record.name = path.substr(s_.source_dir.length());
                else if (is_absolute(path))
                    record.name = name_of(path);
                break;
            case kFileTypeShared:
                if (!s_.product().checked(Option::Uninstallable))
                    return stop_at(row, FileSpecColumn::Type, kMessageSharedNotUninstallable);
                record.name = name_of(path);
                break;
            case kFileTypeEula:
                return read_text_file(path, row, s_.eula, kMessageSecondEula);
            case kFileTypeReadme:
                return read_text_file(path, row, s_.readme, kMessageSecondReadme);
            case kFileTypeFont:
                record.name = name_of(path);
                // A font named "Body" is stored as "Body.TTF", while a name that already has a dot
                // is left alone.
                if (!has_extension(record.name)) record.name += kFontExtension;
                break;
            case kFileTypeSystem:
                record.name = name_of(path);
                break;
            default:
                return stop_at(row, FileSpecColumn::Type, String(kMessageTypeNotSet) + path);
        }

        if (!read_whole_file(path, record.data))
            return stop_at(row, FileSpecColumn::Filename, String::format(kMessageUnreadableSource, path.c_str()));
        DateTime modified;
        if (!file_write_time(path, modified)) {
            s_.ui.messages().error(String::format(kMessageNoFileDate, path.c_str()));
            return false;
        }
        record.date = date_record(modified);
        record.type = static_cast<uint32_t>(type);

        if (spec) {
            // The mask keeps other bits of the row's install mode from being taken for the flags
            // added below.
            int32_t flags = spec->install_mode & kRowInstallModeMask;
            if (spec->desktop) flags |= kRowFlagDesktop;
            if (spec->start_menu) flags |= kRowFlagStartMenu;
            if (spec->leave) flags |= kRowFlagLeave;
            // Only normal and startup files may have shortcuts, so choices left in a row of
            // another type are dropped here.
            if (type != kFileTypeNormal && type != kFileTypeStartup) flags &= ~(kRowFlagDesktop | kRowFlagStartMenu);
            record.flags = static_cast<uint32_t>(flags);
        }
        if (row == kRowShortcutIcon) record.flags |= archive::kFileShortcutIcon;
        // The bits were set through the kRowFlag constants and are tested through the archive's
        // own, so both sets must agree in value for a row's shortcut to be noticed.
        const bool shortcut = (record.flags & (archive::kFileDesktopShortcut | archive::kFileStartMenuShortcut)) != 0;
        // Only the icon's file name is stored: "C:\art\a.ico" becomes "a.ico".
        if (shortcut && spec) record.icon = name_of(trimmed(spec->icon));

        if (spec) {
            // The meaning of record.text depends on the type: the shortcut's description, the
            // font's description, or the version text of a system file. In other cases it stays as
            // constructed.
            if (shortcut && (type == kFileTypeNormal || type == kFileTypeStartup)) {
                record.text = spec->description;
                if (record.text.empty()) record.text = String(kShortcutTextPrefix) + name_of(record.name);
            } else if (type == kFileTypeFont) {
                // A font has no fallback text, unlike a shortcut, so an empty description stops
                // the build.
                if (spec->description.empty())
                    return stop_at(row, FileSpecColumn::Description,
                                   String::format(kMessageFontDescription, path.c_str()));
                record.text = spec->description;
            } else if (type == kFileTypeSystem) {
                record.text = file_version_text(path);
            }
        }

        // From here on nothing returns false, so a refused file leaves no trace in the state. The
        // length list, the payload and the count must advance together, one step for each record.
        s_.data_lengths.add(record.data.length());
        archive::write_file_record(s_.payload, record);
        ++s_.record_count;
        recorded = true;
        return true;
    }

    BuildState& s_;
};

}  // namespace

bool read_source_files(BuildState& state) { return FileLoop(state).run(); }

}  // namespace crw::builder
