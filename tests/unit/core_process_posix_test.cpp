// run_program on the POSIX side: waiting, exit codes, and a command line that
// is split into arguments without a shell.
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/file.h"

namespace crw {
namespace {

String marker_path(const char* what) {
    // The process id keeps test runs at the same time from sharing a marker; the word keeps the
    // tests apart.
    return String::format("/tmp/crw_core_process_%s_%d", what, static_cast<int>(getpid()));
}

TEST(RunProgram, WaitGivesTheExitCodeAfterTheChildEnds) {
    String marker = marker_path("wait");
    delete_file(marker);
    uint32_t exit_code = 0;
    // The quotes must keep the script together as one argument. The sleep makes a call that
    // returns too early visible, because the marker would not exist yet.
    String command = String::format("/bin/sh -c \"sleep 1; echo > %s; exit 5\"", marker.c_str());
    ASSERT_TRUE(run_program(command, kRunWait, &exit_code));
    EXPECT_EQ(exit_code, 5u);
    EXPECT_TRUE(file_exists(marker));
    delete_file(marker);
}

TEST(RunProgram, WithoutWaitReturnsAtOnce) {
    String marker = marker_path("nowait");
    delete_file(marker);
    String command = String::format("/bin/sh -c \"sleep 1; echo > %s\"", marker.c_str());
    ASSERT_TRUE(run_program(command, 0));
    // The child is still in its one-second sleep here.
    EXPECT_FALSE(file_exists(marker));
    // Polls every 100 ms for at most five seconds.
    for (int i = 0; i < 50 && !file_exists(marker); ++i) usleep(100000);
    EXPECT_TRUE(file_exists(marker));
    delete_file(marker);
}

TEST(RunProgram, NoShellInterpretsTheCommandLine) {
    String marker = marker_path("inject");
    delete_file(marker);
    // Without a shell, echo just receives "hi;", "touch" and the path as arguments and prints
    // them.
    String command = String::format("/bin/echo hi; touch %s", marker.c_str());
    uint32_t exit_code = 1;
    ASSERT_TRUE(run_program(command, kRunWait, &exit_code));
    EXPECT_EQ(exit_code, 0u);
    EXPECT_FALSE(file_exists(marker));
}

TEST(RunProgram, MissingProgramFails) {
    EXPECT_FALSE(run_program("/nonexistent/program arg", kRunWait));
    // A failed start must be reported even when the caller does not wait.
    EXPECT_FALSE(run_program("/nonexistent/program", 0));
    EXPECT_FALSE(run_program("", kRunWait));
}

}  // namespace
}  // namespace crw
