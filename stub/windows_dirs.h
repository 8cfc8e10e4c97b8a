// The Windows folders the stub's start-up needs.
#pragma once
#include "core/string.h"

namespace crw::stub {

String windows_directory();
// The Program Files folder: the registry's ProgramFilesDir, else
// "C:\Program Files".
String program_files_directory();

}  // namespace crw::stub
