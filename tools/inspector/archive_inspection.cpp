/*
 * Turns an archive into a text listing and, when something is wrong, an exit code and an error
 * message. The walk goes through section, header, settings, stub, payload and file records, later
 * stages using what earlier ones opened. Parts that could be read are generally listed before the
 * status is judged, so the listing of a damaged archive shows how far it got. The first failure
 * ends the walk, and all stages write to one shared Inspection.
 */
#include "tools/inspector/archive_inspection.h"

#include "archive/archive_opening.h"
#include "archive/payload.h"
#include "archive/archive_settings.h"
#include "archive/file_records.h"
#include "archive/file_source.h"
#include "archive/spanning.h"
#include "core/checksum.h"

namespace crw::inspector {
namespace {

using namespace crw::archive;

// Pairs a flag bit with its label. bit_names walks a table from the top, so labels appear in table
// order, not in order of bit value.
struct BitName {
    uint32_t bit;
    const char* name;
};

// Archive flags by their product option names.
constexpr BitName kFlagNames[] = {
    {kFlagMustUninstall, "MustUninstall"},
    {kFlagHideBatches, "HideBatches"},
    {kFlagUninstallable, "Uninstallable"},
    {kFlagKeepFonts, "KeepFonts"},
    {kFlagPacked, "Packed"},
    {kFlagGenerateLog, "GenerateLog"},
    {kFlagAskPath, "AskPath"},
    {kFlagAutoInstall, "AutoInstall"},
    {kFlagAutoUninstall, "AutoUninstall"},
    {kFlagExpunge, "Expunge"},
    {kFlagUseChecksums, "UseChecksums"},
    {kFlagAddToPath, "AddToPath"},
    {kFlagGradientFill, "GradientFill"},
    {kFlagReboot, "Reboot"},
    {kFlagUninstallUseBitmap, "UninstallUseBitmap"},
    {kFlagMustExist, "MustExist"},
    {kFlagKeepShared, "KeepShared"},
    {kFlagVerifyFiles, "VerifyFiles"},
    {kFlagOverwriteReadOnly, "OverwriteRO"},
};

// Holds single-bit flags only. The install mode sits in the same word and is printed separately,
// with kFileInstallModeMask keeping its bits out of the unnamed remainder.
constexpr BitName kFileFlagNames[] = {
    {kFileDesktopShortcut, "Desktop"},
    {kFileStartMenuShortcut, "StartMenu"},
    {kFileLeaveOnUninstall, "Leave"},
    {kFileShortcutIcon, "ShortcutIcon"},
};

// An unknown type yields a text instead of a failure; the caller prints the number beside it.
const char* type_name(uint32_t type) {
    switch (type) {
        case kTypeNormal: return "Normal";
        case kTypeShared: return "Shared";
        case kTypeEula: return "EULA";
        case kTypeReadme: return "Readme";
        case kTypeFont: return "Font";
        case kTypeStartup: return "Startup";
        case kTypeSystem: return "System";
        default: return "unknown";
    }
}

// Any value other than the three named ones reads as "Never overwrite", so this function never
// reports a mode as unknown.
const char* mode_name(uint32_t mode) {
    switch (mode) {
        case kModeAlways: return "Always";
        case kModeExclude: return "Exclude";
        case kModeOverwriteOnly: return "Overwrite only";
        default: return "Never overwrite";
    }
}

// The names of the set bits, then any bits without a name in hex.
String bit_names(uint32_t value, const BitName* names, int count, uint32_t named_mask_extra = 0) {
    String text;
    // Bits in named_mask_extra are left out of the remainder because the caller shows them in
    // another way. With names for 0x1 and 0x2 only, the value 0x13 gives both names and then 0x10;
    // with 0x10 as the extra mask it gives just the names.
    uint32_t unnamed = value & ~named_mask_extra;
    for (int i = 0; i < count; ++i) {
        if (!(value & names[i].bit)) continue;
        if (!text.empty()) text += " ";
        text += names[i].name;
        unnamed &= ~names[i].bit;
    }
    if (unnamed) {
        if (!text.empty()) text += " ";
        text += String::format("0x%X", unnamed);
    }
    // "none" covers a zero value and also one whose only set bits are in the extra mask.
    return text.empty() ? String("none") : text;
}

// A text from the archive, quoted, with control bytes shown as escapes.
String quoted(const String& text) {
    String out = "\"";
    for (int32_t i = 0; i < text.length(); ++i) {
        // The cast matters where char is signed: bytes from 0x80 up would otherwise compare as
        // negative, fall below 0x20 and be escaped. As it is, they pass through unchanged.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '"' || c == '\\') {
            // Escaping the backslash itself keeps the output unambiguous: a real line feed shows
            // as \n, while a backslash followed by the letter n shows as \\n.
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) out += String::format("\\x%02X", c);
        else out += static_cast<char>(c);
    }
    return out + "\"";
}

String date_text(const DateTimeRecord& d) {
    // Month 0 is no calendar month and marks a date that was not set.
    if (d.month == 0) return "none";
    return String::format("%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour,
                          d.minute, d.second);
}

String checksum_text(uint32_t stored, uint32_t actual) {
    // Equal sums print once. Differing sums print both, the recorded one first and the computed
    // one after it.
    return stored == actual ? String::format("0x%08X (matches)", stored)
                            : String::format("0x%08X (computed 0x%08X: MISMATCH)", stored, actual);
}

// Carries the output through the stages of one inspection. line and field extend the listing,
// while corrupt and fail record the outcome and return false, so that a stage can record an error
// and leave in one statement. The Inspection is held by reference and must outlive this object.
class Inspector {
public:
    explicit Inspector(Inspection& out) : out_(out) {}

    void line(const String& text) {
        out_.listing += text;
        out_.listing += "\n";
    }
    void field(const char* name, const String& value) {
        // The name is padded to 24 columns so that the values line up; a longer name would push
        // its value to the right.
        line(String::format("  %-24s ", name) + value);
    }
    bool corrupt(int code) {
        out_.exit_code = code;
        // The code is stored here as well as in exit_code, so a caller can tell corruption from
        // the failures recorded by fail, which leaves this field alone.
        out_.corrupt_code = code;
        out_.error = String::format(kBuiltInCorruptText, code);
        return false;
    }
    bool fail(int exit_code, const String& message) {
        out_.exit_code = exit_code;
        out_.error = message;
        return false;
    }
    // Translates the status of an archive routine into the recorded outcome. Only Ok gives true
    // and leaves the Inspection untouched.
    bool check(const OpenResult& r) {
        switch (r.status) {
            case OpenStatus::Ok: return true;
            case OpenStatus::Corrupt: return corrupt(r.code);
            case OpenStatus::NoSection:
                return fail(kExitNoSection, "There is no archive section (\".krat\") in this file.");
            case OpenStatus::VersionMismatch:
                return fail(kExitVersionMismatch, "The installer version is not 5.5.");
        }
        return false;
    }

    bool run(const String& path);

private:
    void list_settings(const ArchiveSettings& s, uint32_t key, uint32_t decoded_sum);
    bool read_payload(const String& path, const OpenedArchive& opened, String& payload);
    bool list_records(const ArchiveSettings& s, const String& payload);

    Inspection& out_;
};

// Runs the stages in order and returns false at the first failure, by which time the error is
// already recorded in out_.
bool Inspector::run(const String& path) {
    FileSource file;
    if (!file.open(path))
        return fail(kExitCannotOpen, String::format("Cannot open the archive \"%s\".", path.c_str()));
    line(String::format("Archive %s (%lld bytes)", path.c_str(),
                        static_cast<long long>(file.size())));

    // The section as the loader would map it, read by the stub's own
    // opening routine.
    FileSectionMapper mapper(file);
    OpenedArchive opened;
    // The status is kept rather than tested at once. section_found and header_valid tell how much
    // of opened can be listed, and check is called once that part has been printed.
    const OpenResult result = open_archive(file, mapper, opened);
    if (!opened.section_found) return check(result);
    const SectionLocation& where = opened.location;
    line("Section");
    field("PE header offset", String::format("0x%X", where.pe_offset));
    // entry_index counts from zero and is shown from one, so index 4 of 5 sections reads "entry
    // 5".
    field("section count", String::format("%d (.krat is entry %d)", where.section_count,
                                          where.entry_index + 1));
    field("virtual address", String::format("0x%X", where.virtual_address));
    field("virtual size", String::format("%u", where.virtual_size));
    field("raw offset", String::format("%u", where.raw_offset));
    field("raw size", String::format("%u", where.raw_size));
    // The two figures differ when part of the mapped section has no bytes behind it in the file.
    field("mapped size", String::format("%lld (%lld from the file)",
                                        static_cast<long long>(opened.section.size),
                                        static_cast<long long>(opened.section.loaded)));

    const ArchiveHeader& header = opened.header;
    line("Header");
    field("magic", String::format("%u", header.magic));
    field("version", String::format("%u", header.version));
    // The magic and version are printed above even for a rejected header, so the reader can see
    // what was found; the remaining header fields are shown only for a valid one.
    if (!opened.header_valid) return check(result);
    field("settings length", String::format("%d", header.settings_length));
    field("settings key", String::format("0x%08X", header.settings_key));
    field("first-part length", String::format("%d", header.content_length));

    // Listed before the status is checked so that settings that failed to decode still show their
    // recorded and computed checksums. The fields may then be incomplete.
    list_settings(opened.read.settings, header.settings_key, opened.read.decoded_checksum);
    if (!check(result)) return false;
    // Refers into opened, which therefore has to stay alive until list_records has finished.
    const ArchiveSettings& s = opened.read.settings;

    String image;
    // Only the status matters here; the prepared image is not used afterwards.
    const OpenResult stub = prepare_uninstaller_image(file, opened, image);
    if (stub.status == OpenStatus::Ok) {
        line("Stub");
        field("length", String::format("%u", where.raw_offset));
        String before;
        // The stub is taken to be everything in front of the section's raw data: with a raw offset
        // of 40960, the first 40960 bytes are read again and summed for comparison with the
        // header.
        before.set_length(static_cast<int32_t>(where.raw_offset));
        file.read_at(0, before.data(), where.raw_offset);
        field("checksum", checksum_text(header.stub_checksum, before.checksum()));
    }
    if (!check(stub)) return false;

    String payload;
    // A false return needs no further handling, since read_payload has recorded the error itself.
    if (!read_payload(path, opened, payload)) return false;
    return list_records(s, payload);
}

void Inspector::list_settings(const ArchiveSettings& s, uint32_t key, uint32_t decoded_sum) {
    line("Settings");
    // The settings key from the header doubles as the expected checksum of the decoded settings.
    field("checksum", checksum_text(key, decoded_sum));
    field("flags", String::format("0x%08X ", s.flags) +
                       bit_names(s.flags, kFlagNames, static_cast<int>(std::size(kFlagNames))));
    field("stub date", date_text(s.stub_date));
    // The number of files is the number of data lengths; no separate count is read.
    field("file count", String::format("%d", s.data_lengths.size()));
    field("payload length", String::format("%d", s.payload_length));
    field("payload checksum", String::format("0x%08X", s.payload_checksum));
    field("company", quoted(s.company));
    field("product", quoted(s.product));
    field("start menu", quoted(s.start_menu));
    field("install directory", quoted(s.install_dir));
    field("version", quoted(s.version));
    field("registry path", quoted(s.registry_path));
    field("licence", quoted(s.licence));
    field("read-me", quoted(s.readme));
    field("uninstall subdirectory", quoted(s.uninstall_subdir));
    field("display name", quoted(s.display_name));
    field("spanned-file prefix", quoted(s.span_prefix));
    field("title colour", String::format("0x%08X", s.title_colour));
    field("top colour", String::format("0x%08X", s.top_colour));
    field("bottom colour", String::format("0x%08X", s.bottom_colour));
    field("bitmap", String::format("%d bytes", s.bitmap.length()));
    // The master product is listed only when the MustExist flag is set.
    if (s.flags & kFlagMustExist) field("master product", quoted(s.master_product));
    const char* batch_names[kBatchCount] = {"pre-install batch", "post-install batch",
                                            "installer-exit batch", "pre-uninstall batch",
                                            "post-uninstall batch"};
    // Position i labels s.batches[i], so the names must keep the order of that array. Raising
    // kBatchCount without adding a name would leave a null pointer for field to format.
    for (int i = 0; i < kBatchCount; ++i) field(batch_names[i], quoted(s.batches[i]));
    // As with date_text, month 0 means that no date is set.
    field("expiration", s.expiration_month == 0
                            ? String("none")
                            : String::format("%04d-%02d-%02d", s.expiration_year,
                                             s.expiration_month, s.expiration_day));
    // The count comes first and the quoted names follow on the same line, as in 1 "English".
    String languages = String::format("%d", s.languages.size());
    for (const String& name : s.languages) languages += " " + quoted(name);
    field("languages", languages);
    field("string count", String::format("%d", s.string_count));
}

// Gathers the payload into the caller's String and lists what was found. Success falls out of the
// switch to the common lines at the end; each failure returns from inside it.
bool Inspector::read_payload(const String& path, const OpenedArchive& opened, String& payload) {
    const ArchiveSettings& s = opened.read.settings;
    FilePayloadParts parts;
    // The archive's own directory is passed along, so continuation files are sought beside the
    // archive rather than in the current directory.
    const PayloadResult result = gather_payload(opened, directory_part(path), parts, payload);
    line("Payload");
    field("held in this file", String::format("%lld", static_cast<long long>(result.held)));
    // Shown only when the payload is spread over more than one file.
    if (result.files > 1) field("files", String::format("%d", result.files));
    switch (result.status) {
        case PayloadStatus::Ok: break;
        case PayloadStatus::MissingPart:
            return fail(kExitMissingPart, String::format("The continuation file \"%s\" is missing.",
                                                         result.part_path.c_str()));
        case PayloadStatus::EmptyPart:
            return fail(kExitEmptyPart,
                        String::format("The file \"%s\" is empty.", result.part_path.c_str()));
        case PayloadStatus::Corrupt:
            // For these two codes the checksum line is added before failing. A decode failure gets
            // it too, so the listing shows whether the stored bytes matched.
            if (result.code == kPayloadChecksum || result.code == kPayloadDecode)
                field("checksum", checksum_text(s.payload_checksum, result.stored_checksum));
            return corrupt(result.code);
    }
    field("checksum", checksum_text(s.payload_checksum, result.stored_checksum));
    // payload.length() counts the bytes after unpacking, whereas the payload length listed with
    // the settings counts the bytes as stored.
    if (s.flags & kFlagPacked) field("unpacked length", String::format("%d", payload.length()));
    return true;
}

bool Inspector::list_records(const ArchiveSettings& s, const String& payload) {
    // The data lengths come from the settings block, so the reader depends on them matching the
    // records in number and order. The last argument turns on checksum checking when the archive
    // has the UseChecksums flag.
    FileRecordReader reader(payload.bytes(), payload.length(), s.data_lengths,
                            (s.flags & kFlagUseChecksums) != 0);
    while (!reader.done()) {
        FileRecordView r;
        // Taken before next, which moves the reader on, and raised by one so that files are
        // numbered from 1.
        const int number = reader.index() + 1;
        const int code = reader.next(r);
        // Printed before the code is judged, so a record that cannot be read still leaves its
        // number in the listing.
        line(String::format("File %d", number));
        // With these codes the record's leading fields are listed even though some of them are
        // failures. After any other code only the "File" heading appears.
        if (code == 0 || code == kFileChecksum || code == kBadFileType ||
            code == kExcludedInstallMode) {
            field("name", quoted(r.name));
            field("type", String::format("%u ", r.type) + type_name(r.type));
            field("flags", String::format("0x%X ", r.flags) +
                               bit_names(r.flags, kFileFlagNames,
                                         static_cast<int>(std::size(kFileFlagNames)),
                                         kFileInstallModeMask) +
                               ", mode " + mode_name(r.install_mode()));
            field("size", String::format("%d", r.length));
            // Computed here from the data whatever the UseChecksums flag says, so the line always
            // shows a comparison.
            field("checksum", checksum_text(r.checksum, archive_checksum(r.data, r.length)));
        }
        // The checksum failure is absent from this second list, so such a record ends after its
        // checksum line, without date, text or icon.
        if (code == 0 || code == kBadFileType || code == kExcludedInstallMode) {
            field("date", date_text(r.date));
            field("text", quoted(r.text));
            if (r.has_icon) field("icon", quoted(r.icon));
        }
        // The first bad record ends the listing; the records behind it are not tried.
        if (code) return corrupt(code);
    }
    return true;
}

}  // namespace

Inspection inspect_archive(const String& path) {
    Inspection out;
    // The returned bool can be dropped because run has already recorded the outcome in out.
    Inspector(out).run(path);
    return out;
}

}  // namespace crw::inspector
