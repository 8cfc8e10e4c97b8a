#include "stub/dialog_template_expansion.h"

#include "stub/dialog_templates.h"

namespace crw::stub {

const void* expand_dialog_template(const unsigned char* compact, int length, uint16_t* out) {
    using namespace dialog_templates;
    uint16_t* at = out;
    for (const unsigned char* end = compact + length; compact != end;) {
        const unsigned code = *compact++;
        if (code >= kFirstZeroRun) {
            for (unsigned run = code - kFirstZeroRun + 2; run; --run) *at++ = 0;
        } else {
            *at++ = code >= kFirstWordCode ? kWords[code - kFirstWordCode] : code;
        }
    }
    return out;
}

}  // namespace crw::stub
