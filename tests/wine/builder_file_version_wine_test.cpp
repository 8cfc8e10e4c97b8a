// The builder's own version-resource reader against Windows' version
// functions (GetFileVersionInfoA / VerQueryValueA under Wine): the native
// build must give the same text for the same file.
#include <gtest/gtest.h>

#include "builder/file_version.h"
#include "core/file_system.h"
#include "core/paths.h"

namespace crw {
namespace {

TEST(BuilderFileVersionWine, SameTextAsTheWindowsVersionFunctions) {
    const String files[] = {
        program_file("core_child_helper.exe"),  // FileVersion 1.2.3b.40
        program_file("CRX-P.EXE"),
        join(system_folder(), "kernel32.dll"),
        join(system_folder(), "user32.dll"),
        program_file("default.str"),            // no version resource
        program_file("missing.exe"),
    };
    int with_version = 0;
    for (const String& file : files) {
        SCOPED_TRACE(file.c_str());
        const String windows = sortable_version(file_version(file));
        EXPECT_STREQ(builder::file_version_text(file).c_str(), windows.c_str());
        if (!windows.empty()) ++with_version;
    }
    EXPECT_GE(with_version, 2);  // the comparison saw real version texts
    EXPECT_STREQ(builder::file_version_text(program_file("core_child_helper.exe")).c_str(),
                 "0000000001.0000000002.000000003B.0000000040");
}

}  // namespace
}  // namespace crw
