// The stub's side of reading the payload: the bytes held in the running image,
// the continuation parts asked for disk by disk, the checksum and decoding,
// with the progress dialogue's positions and texts.
#pragma once
#include "core/string.h"

namespace crw::stub {

// The decoded payload of the opened archive. Damage ends the process through
// report_corrupt (codes 50, 53, 55, 60); a missing part is asked for until it
// is there or the user aborts.
String gather_payload();

}  // namespace crw::stub
