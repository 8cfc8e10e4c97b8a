// The layout of a built archive: constants shared by the writer (the builder)
// and the reader (the stub, the inspector).
//
// First file: the patched stub (P bytes), then the `.krat` section's raw data:
// a 24-byte header, the scrambled (normally packed) settings block, the first
// payload bytes, zero padding to a multiple of 4096. Further payload bytes go
// to continuation files named "%s%d.CRX".
#pragma once
#include <cstdint>

namespace crw::archive {

constexpr uint32_t kMagic = 12345678;
constexpr uint32_t kVersionTimes100 = 550;
constexpr double kVersion = 5.5;
constexpr int kHeaderSize = 24;
constexpr uint32_t kSettingsEndMarker = 0x4B524154;  // "TARK" in file order

constexpr char kSectionName[] = ".krat";
constexpr int kSectionNameSize = 8;
constexpr uint32_t kSectionCharacteristics = 0x40000040;  // initialised data, readable
constexpr int64_t kAlignment = 4096;
constexpr int64_t kNoSpanningMediaSize = 2147483647;
constexpr char kContinuationNameFormat[] = "%s%d.CRX";
constexpr char kDefaultSpanPrefix[] = "Disk";

// Stub sections the reader accepts; the writer refuses below 4 or above 99.
constexpr int kMinSections = 4;
constexpr int kMaxSections = 99;
constexpr int kMinPeOffset = 64;
constexpr int kMaxPeOffset = 4096;
constexpr int kMaxStrings = 10000;
constexpr int kBatchCount = 5;

// PE offsets the archive reads and patches; the same in PE32 and PE32+.
namespace pe {
constexpr int kPeOffsetField = 0x3C;
constexpr int kSectionCount = 6;           // from the PE header offset
constexpr int kOptionalHeaderSize = 20;
constexpr int kSizeOfInitializedData = 32;
constexpr int kSizeOfImage = 80;
constexpr int kSectionAlignment = 56;
constexpr int kFileAlignment = 60;
constexpr int kSectionTable = 24;          // + optional header size
constexpr int kSectionEntrySize = 40;
constexpr int kEntryVirtualSize = 8;
constexpr int kEntryVirtualAddress = 12;
constexpr int kEntryRawSize = 16;
constexpr int kEntryRawOffset = 20;
constexpr int kEntryCharacteristics = 36;
}  // namespace pe

// Archive flags word (the settings block's first field, registry value
// ProductFlags).
enum Flag : uint32_t {
    kFlagMustUninstall = 0x1,
    kFlagHideBatches = 0x2,
    kFlagUninstallable = 0x4,
    kFlagKeepFonts = 0x10,
    kFlagPacked = 0x20,
    kFlagGenerateLog = 0x40,
    kFlagAskPath = 0x80,
    kFlagAutoInstall = 0x100,
    kFlagAutoUninstall = 0x200,
    kFlagExpunge = 0x400,
    kFlagUseChecksums = 0x800,
    kFlagAddToPath = 0x1000,
    kFlagGradientFill = 0x2000,
    kFlagReboot = 0x4000,
    kFlagUninstallUseBitmap = 0x8000,
    kFlagMustExist = 0x10000,
    kFlagKeepShared = 0x20000,
    kFlagVerifyFiles = 0x40000,
    kFlagOverwriteReadOnly = 0x80000,
};

// File types (a file record's type field).
enum FileType : uint32_t {
    kTypeNormal = 0,
    kTypeShared = 1,
    kTypeEula = 2,
    kTypeReadme = 3,
    kTypeFont = 4,
    kTypeStartup = 5,
    kTypeSystem = 6,
};

// File flags (a file record's flags field).
enum FileFlag : uint32_t {
    kFileDesktopShortcut = 0x1,
    kFileStartMenuShortcut = 0x2,
    kFileInstallModeMask = 0xC,
    kFileLeaveOnUninstall = 0x20,
    kFileShortcutIcon = 0x40,
};
enum InstallMode : uint32_t {
    kModeAlways = 0,
    kModeExclude = 4,
    kModeOverwriteOnly = 8,
    kModeNeverOverwrite = 12,
};

// The stub's built-in corrupt message (used before the archive's own strings
// are read), with the error code as its one parameter.
inline constexpr char kBuiltInCorruptText[] =
    "This self-extracting archive is corrupt.  This is often caused by a virus on your computer.  "
    "The installation cannot proceed.\r\n\r\nCheck your system for viruses, then ask your vendor to "
    "send you a replacement.\r\n\r\nError code: %d";

// Error codes of a damaged archive, shown by the stub's corrupt message.
enum CorruptCode : int {
    kNegativeFileLength = 5,
    kSectionRawOffsetZero = 9,
    kSectionSeekFailed = 10,
    kBadMagic = 20,
    kBlankSpanPrefix = 21,
    kBadSettingsLength = 22,
    kSettingsChecksum = 25,
    kBadFileCount = 27,
    kBadDataLength = 28,
    kBadPayloadLength = 29,
    kNoLanguages = 30,
    kBadStringCount = 31,
    kBadEndMarker = 32,
    kStubUnreadable = 35,
    kStubChecksum = 40,
    kTailUnreadable = 42,
    kBadPeOffset = 43,
    kBadSectionCount = 44,
    kNegativeContentLength = 45,
    kPartUnreadable = 50,
    kJoinedLengthMismatch = 53,
    kPayloadChecksum = 55,
    kPayloadDecode = 60,
    kEmptyFileName = 70,
    kFileChecksum = 100,
    kBadFileType = 110,
    kExcludedInstallMode = 112,
};

}  // namespace crw::archive
