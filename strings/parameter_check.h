// The check that translations keep the printf parameters of their English
// default, so the stub never hands a translation arguments it does not expect.
#pragma once
#include <cstdint>

#include "core/string.h"
#include "strings/catalogue.h"

namespace crw {

// The first rejected translation found by check_parameters.
struct ParameterMismatch {
    int32_t language = -1;     // language index
    int32_t entry_index = -1;  // index in catalogue order
    int32_t parameter = -1;    // 0-based index of the first wrong parameter
    const InterfaceString* entry = nullptr;
};

// The character behind every '%' that is not part of "%%", in order: the
// signature of "Drive %c: only has %s" is "cs". Flags and widths are not
// parsed, so "%5d" contributes '5'.
String parameter_signature(const String& text);

// True when every non-blank translation has a signature that is a prefix of
// its default's signature (letters compared without case): a translation may
// drop trailing parameters but not reorder, change or add any. Otherwise
// false, with the first rejection (entries in catalogue order, then
// languages) in `mismatch`.
bool check_parameters(const StringCatalogue& catalogue, ParameterMismatch& mismatch);

}  // namespace crw
