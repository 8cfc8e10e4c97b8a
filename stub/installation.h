// The installation: the dialogue flow from the language choice to the
// restart, with the file installation inside the progress dialogue.
#pragma once

namespace crw::stub {

// Runs the whole installation after the archive has been opened; every way
// out ends through exit_stub.
[[noreturn]] void run_installation();
// Gathers, checks and decodes the payload, then installs every file record.
void install_payload();

}  // namespace crw::stub
