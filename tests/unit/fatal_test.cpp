/*
 * Checks how fatal errors are shown, thrown and worded. The mode, the caption and the hooks are
 * process-wide, so the tests that end the process use EXPECT_EXIT, whose statement runs in a child
 * process and leaves the parent's settings alone. The other tests switch to Throw mode and read
 * the message from the exception.
 */
#include <gtest/gtest.h>

#include "core/fatal.h"
#include "core/memory.h"

namespace {
int hook_calls = 0;
void counting_hook() { ++hook_calls; }
}  // namespace

TEST(FatalError, NativeHandlerPrintsTheMessageAndExitsWithOne) {
    EXPECT_EXIT(
        {
            crw::set_fatal_mode(crw::FatalMode::Show);
            crw::set_fatal_caption("FATAL ERROR - Test");
            crw::fatal_error("Vector<%s>[%d]", "int", 7);
        },
        ::testing::ExitedWithCode(1), "FATAL ERROR - Test\nVector<int>\\[7\\]");
}

TEST(FatalError, HooksRunBeforeTheMessageAndNestedErrorsThrow) {
    EXPECT_EXIT(
        {
            crw::set_fatal_mode(crw::FatalMode::Show);
            crw::add_fatal_hook(counting_hook);
            crw::add_fatal_hook([] {
                // A fatal error while handling one is not shown: it throws.
                try {
                    crw::fatal_error("inner");
                } catch (const crw::FatalErrorException& e) {
                    // A count of 1 shows that the earlier hook ran first and that the nested error
                    // didn't run the hooks again.
                    if (hook_calls == 1 && std::string(e.what()) == "inner") std::fputs("nested ok\n", stderr);
                }
            });
            crw::fatal_error("outer");
        },
        ::testing::ExitedWithCode(1), "nested ok\nFATAL ERROR.*\nouter");
}

TEST(FatalError, OutOfMemoryMessageNamesTheSize) {
    crw::set_fatal_mode(crw::FatalMode::Throw);
    try {
        // 1536 / 1024 gives the 1.50 KB in the message.
        crw::out_of_memory(1536);
        FAIL();
    } catch (const crw::FatalErrorException& e) {
        EXPECT_STREQ(e.what(),
                     "Out Of Memory.  Make sure your hard drive is not full.\nRequested size = 1.50 KB");
    }
    {
        crw::OutOfMemoryRecovery recover;
        EXPECT_EQ(crw::checked_malloc(static_cast<size_t>(1) << 62), nullptr)
            << "inside the guard a failed allocation returns null";
    }
    // The guard's scope has ended, so the same failed allocation is fatal again.
    EXPECT_THROW(crw::checked_malloc(static_cast<size_t>(1) << 62), crw::FatalErrorException);
}

TEST(FatalError, InternalErrorNamesSourceAndLine) {
    crw::set_fatal_mode(crw::FatalMode::Throw);
    try {
        crw::internal_error("Core32", 123);
        FAIL();
    } catch (const crw::FatalErrorException& e) {
        EXPECT_STREQ(e.what(), "Core32 123");
    }
}
