// Arbitrary bytes as a whole archive file, through the stub's own opening
// and payload routines on the section as the loader would map it, then the
// file loop's record reading: every stage must end with a result or one of
// its own corrupt codes, never a crash, a fatal error or a read outside the
// data; the records read in halves from the stored payload, as the installer
// reads them, give the same code as the whole reader.
#include <cstdint>
#include <cstdlib>

#include "archive/archive_opening.h"
#include "archive/file_records.h"
#include "archive/payload.h"
#include "archive/payload_stream.h"
#include "core/fatal.h"
#include "fuzz/archive_codes.h"
#include "tests/support/record_halves.h"

using namespace crw;
using namespace crw::archive;

namespace {

// No continuation part is there: the payload must fit in the file.
class NoParts : public PayloadParts {
public:
    PartStatus read_part(int, const String&, String&) override { return PartStatus::Missing; }
};

// The records read as the installer reads them from the one decode of the
// stored payload; returns the first code (0 when every record is whole).
int read_records_in_halves(const StoredPayload& stored, const ArchiveSettings& s) {
    PayloadStream stream(stored.bytes, stored.length, stored.packed);
    StreamRecordReader records(stream, s.data_lengths, (s.flags & kFlagUseChecksums) != 0);
    return testing::read_records_in_halves(stream, records);
}

// Returns the whole reader's first code (0 when every record is whole).
int read_records(const OpenedArchive& opened, const String& payload) {
    const ArchiveSettings& s = opened.read.settings;
    FileRecordReader reader(payload.bytes(), payload.length(), s.data_lengths,
                            (s.flags & kFlagUseChecksums) != 0);
    FileRecordView record;
    while (!reader.done()) {
        const int code = reader.next(record);
        if (code != 0) {
            if (!is_record_code(code)) std::abort();
            return code;
        }
        // The data view must lie inside the payload.
        if (record.length > 0 &&
            (record.data < payload.bytes() ||
             record.data + record.length > payload.bytes() + payload.length()))
            std::abort();
    }
    return 0;
}

// The loader's view of the section, unless it would reach far beyond the
// input: such views are zeros the loader would reserve, and copying a
// settings block out of them only costs time and memory here.
class BoundedSectionMapper : public FileSectionMapper {
public:
    using FileSectionMapper::FileSectionMapper;
    SectionView map(const SectionLocation& where) override {
        SectionView view = FileSectionMapper::map(where);
        if (view.size > kLargestView) {
            too_large = true;
            view = SectionView();
        }
        return view;
    }
    static constexpr int64_t kLargestView = 64 << 20;
    bool too_large = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_fatal_mode(FatalMode::Throw);
    try {
        MemorySource file(data, static_cast<int64_t>(size));
        BoundedSectionMapper mapper(file);
        OpenedArchive opened;
        const OpenResult result = open_archive(file, mapper, opened);
        if (mapper.too_large) return 0;
        if (result.status == OpenStatus::Corrupt) {
            if (!code_in(result.code, {kSectionRawOffsetZero, kSectionSeekFailed, kBadMagic,
                                       kBadSettingsLength, kNegativeContentLength, kBadPeOffset,
                                       kBadSectionCount}) &&
                !is_settings_code(result.code))
                std::abort();
            return 0;
        }
        if (result.status != OpenStatus::Ok) return 0;
        String image;
        const OpenResult stub = prepare_uninstaller_image(file, opened, image);
        if (stub.status == OpenStatus::Corrupt &&
            !code_in(stub.code, {kStubUnreadable, kStubChecksum, kTailUnreadable}))
            std::abort();
        NoParts parts;
        String payload;
        const PayloadResult gathered = gather_payload(opened, "", parts, payload);
        if (gathered.status == PayloadStatus::Corrupt &&
            !code_in(gathered.code, {kJoinedLengthMismatch, kPayloadChecksum, kPayloadDecode}))
            std::abort();
        if (gathered.status == PayloadStatus::Ok) {
            const int whole_code = read_records(opened, payload);
            // Read in halves from the stored payload, the same code.
            StoredPayload stored;
            if (gather_stored_payload(opened, "", parts, stored).status != PayloadStatus::Ok) std::abort();
            if (read_records_in_halves(stored, opened.read.settings) != whole_code) std::abort();
        }
    } catch (const FatalErrorException&) {
        std::abort();  // damage must give a code, not a fatal or internal error
    }
    return 0;
}
