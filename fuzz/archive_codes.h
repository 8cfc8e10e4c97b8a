// The corrupt codes a reader stage may give, for the archive fuzz targets'
// checks that a damaged archive ends with a known code.
#pragma once
#include <initializer_list>

#include "archive/archive_format.h"

namespace crw::archive {

inline bool code_in(int code, std::initializer_list<int> allowed) {
    for (int a : allowed)
        if (code == a) return true;
    return false;
}

// The settings block's codes.
inline bool is_settings_code(int code) {
    return code_in(code, {kBlankSpanPrefix, kSettingsChecksum, kBadFileCount, kBadDataLength,
                          kBadPayloadLength, kNoLanguages, kBadStringCount, kBadEndMarker});
}

// The file records' codes.
inline bool is_record_code(int code) {
    return code_in(code, {kNegativeFileLength, kPayloadDecode, kEmptyFileName, kFileChecksum,
                          kBadFileType, kExcludedInstallMode});
}

}  // namespace crw::archive
