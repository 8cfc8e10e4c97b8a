// The parts of the free file functions that need no system call of their own.
#include <cstring>

#include "core/file.h"
#include "core/file_backend.h"

namespace crw {

namespace backend = file_backend;

namespace {
// Parent of a folder for create_folder: up to the last separator. Slashes are
// accepted too, since the system takes them as separators and native paths
// use them.
String parent_folder(const String& path) {
    // Searches backwards for the last separator: "C:\data\logs" gives "C:\data", and "C:\data"
    // gives "C:\". The scan stops before index 0, so a leading slash is handled after the loop.
    for (int32_t i = path.length() - 1; i > 0; --i) {
        if (path[i] == '\\' || path[i] == '/') {
            // Keep the root's separator: "C:\" and "/".
            if (i == 2 && path[1] == ':') return path.substr(0, 3);
            return path.substr(0, i == 0 ? 1 : i);
        }
    }
    // "/data" has its only separator at index 0, so its parent is "/"; "/" itself gets an empty
    // parent, as does a plain name without separators.
    if (path.length() > 1 && path[0] == '/') return String("/");
    return String();
}

String without_trailing_separator(const String& path) {
    String result = path;
    // Stopping at three characters keeps "C:\" whole, because "C:" would mean the drive's current
    // folder instead of its root.
    while (result.length() > 3 &&
           (result[result.length() - 1] == '\\' || result[result.length() - 1] == '/'))
        result.set_length(result.length() - 1);
    return result;
}
}  // namespace

String program_file(const String& name) { return join(program_folder(), name); }

bool create_folder(const String& path) {
    if (path.empty()) return false;
    String folder = without_trailing_separator(path);
    if (folder_exists(folder)) return true;
    String parent = parent_folder(folder);
    // Stop at the drive's root: a missing root cannot be created.
    if (!parent.empty() && parent.length() < folder.length() && !folder_exists(parent)) {
        // Each recursive call gets a shorter path, so the missing parents are made from the
        // outermost one inwards and the recursion ends.
        if (parent.length() <= 3 || !create_folder(parent)) return false;
    }
    // The result is ignored because the check below decides: a folder that something else created
    // in the meantime also counts as success.
    backend::make_folder(folder);
    return folder_exists(folder);
}

bool remove_folder(const String& path) {
    if (path.empty()) return false;
    String folder = path;
    if (folder.length() > 3 && folder[folder.length() - 1] == '\\') folder.set_length(folder.length() - 1);
    return backend::remove_empty_folder(folder);
}

bool set_read_only(const String& path, bool on) {
    return on ? set_attributes(path, kAttributeReadOnly) : clear_attributes(path, kAttributeReadOnly);
}

bool delete_file(const String& path) {
    if (path.empty()) return false;
    uint32_t attributes = file_attributes(path);
    // The value for a missing path has all bits set, so testing the read-only bit alone would
    // match it too.
    if (attributes != kInvalidAttributes && (attributes & kAttributeReadOnly))
        clear_attributes(path, kAttributeReadOnly);
    return backend::remove_file(path);
}

bool same_content(File& a, File& b) {
    int64_t size_a = a.size();
    int64_t size_b = b.size();
    if (size_a < 0 || size_b < 0 || size_a != size_b) return false;
    if (!a.save_position()) return false;
    if (!b.save_position()) {
        // Takes back the position already saved for `a`, so its stack of positions stays balanced
        // on this early exit.
        a.restore_position();
        return false;
    }
    String buffer_a, buffer_b;
    buffer_a.set_length(kCompareChunk);
    buffer_b.set_length(kCompareChunk);
    char* piece_a = buffer_a.data();
    char* piece_b = buffer_b.data();
    bool same = a.seek(0) && b.seek(0);
    // Files of 40,000 bytes are compared as 16,384, 16,384 and 7,232 bytes. Two empty files skip
    // the loop and count as equal; a failed read or a differing piece ends it early.
    for (int64_t left = size_a; same && left > 0;) {
        int32_t now = left < kCompareChunk ? static_cast<int32_t>(left) : kCompareChunk;
        // The same File on both sides: the second read must see the same bytes.
        if (&a == &b) {
            int64_t at = a.tell();
            same = a.read(piece_a, now) && a.seek(at) && b.read(piece_b, now);
        } else {
            same = a.read(piece_a, now) && b.read(piece_b, now);
        }
        same = same && std::memcmp(piece_a, piece_b, static_cast<size_t>(now)) == 0;
        left -= now;
    }
    // Restore in reverse order so one File given twice ends where it began.
    b.restore_position();
    a.restore_position();
    return same;
}

String required_file_message(const String& file, const String& program) {
    return String::format("The file \"%s\" could not be opened.\r\n%s cannot run without this file.",
                          file.c_str(), program.c_str());
}

namespace {
struct DriveType {
    backend::DriveKind kind;
    const char* name;
    uint32_t bits;
};
// Every row has kDriveAny, so mask 1 matches each known kind. CD-ROM also carries the removable
// bit (1 + 4 + 8 = 13), so a search for removable drives finds floppies and CD-ROMs.
constexpr DriveType kDriveTypes[] = {
    {backend::DriveKind::Removable, "Floppy", kDriveAny | kDriveRemovable},
    {backend::DriveKind::Fixed, "Hard Drive", kDriveAny | kDriveHardDisk},
    {backend::DriveKind::Remote, "Network Drive", kDriveAny | kDriveNetwork},
    {backend::DriveKind::CdRom, "CD-ROM", kDriveAny | kDriveRemovable | kDriveCdRom},
    {backend::DriveKind::RamDisk, "RAM Drive", kDriveAny | kDriveRamDisk},
};

// Returns null for a kind without a table row, such as None; the callers turn that into an empty
// name, 0 bits or a skipped letter.
const DriveType* drive_type(char letter) {
    backend::DriveKind kind = backend::drive_kind(letter);
    for (const DriveType& type : kDriveTypes)
        if (type.kind == kind) return &type;
    return nullptr;
}
}  // namespace

String drive_type_name(char letter) {
    const DriveType* type = drive_type(letter);
    return type ? String(type->name) : String();
}

uint32_t drive_type_bits(char letter) {
    const DriveType* type = drive_type(letter);
    return type ? type->bits : 0;
}

Array<String> list_drives(uint32_t mask) {
    Array<String> drives;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const DriveType* type = drive_type(letter);
        // All bits of the mask must be present: mask 12 (removable and CD-ROM) accepts a CD-ROM
        // drive, but not a floppy, where 5 & 12 is only 4.
        if (type && (type->bits & mask) == mask)
            drives.add(String::format("%c: %s", letter, type->name));
    }
    return drives;
}

int64_t free_space(const String& root) {
    if (root.empty()) return -1;
    return backend::free_bytes(root);
}

int64_t free_space(char letter) { return free_space(String::format("%c:\\", letter)); }

String file_time_text(const DateTime& time) {
    // Hour 0 becomes 12 with 'a', 12 stays 12 with 'p', and 13 becomes 1 with 'p'.
    int32_t hour = time.hour % 12;
    if (hour == 0) hour = 12;
    return String::format("%d/%d/%02d %d:%02d:%02d%c", time.month, time.day, time.year, hour,
                          time.minute, time.second, time.hour < 12 ? 'a' : 'p');
}

// Padding the parts to one width makes plain text comparison follow numeric order: "4.9" becomes
// "0000000004.0000000009" and sorts before "4.10", which becomes "0000000004.0000000010".
String sortable_version(const String& version) {
    constexpr int32_t kPartWidth = 10;
    String result;
    if (version.empty()) return result;
    int32_t start = 0;
    while (true) {
        int32_t dot = version.find(".", start);
        // Without a further dot, the part runs to the end of the text and is the last one.
        int32_t end = dot < 0 ? version.length() : dot;
        String part = version.substr(start, end - start);
        // A part already ten characters or longer gets no zeros and is not cut.
        for (int32_t pad = part.length(); pad < kPartWidth; ++pad) result.append_char('0');
        for (int32_t i = 0; i < part.length(); ++i) result.append_char(fold_case(part[i]));
        if (dot < 0) break;
        result.append_char('.');
        start = dot + 1;
    }
    return result;
}

}  // namespace crw
