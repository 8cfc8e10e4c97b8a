/*
 * Provokes index, empty-stack and duplicate-key errors in the containers and compares the exact
 * fatal text, which fatal_text obtains by turning fatal errors into exceptions.
 */
#include <gtest/gtest.h>

#include "core/containers.h"

namespace {
// The throwing mode stays set after the call. An action that raises nothing yields a text no
// expectation here uses, so a missing error shows up as a mismatch.
std::string fatal_text(const std::function<void()>& action) {
    crw::set_fatal_mode(crw::FatalMode::Throw);
    try {
        action();
    } catch (const crw::FatalErrorException& e) {
        return e.what();
    }
    return "(no fatal error)";
}
}  // namespace

TEST(Containers, RangeErrorsNameTheTypeAndIndex) {
    crw::Array<int> numbers;
    numbers.add(1);
    numbers.add(2);
    EXPECT_EQ(fatal_text([&] { numbers[2]; }), "Vector<int>[2]\nmax_index = 1");
    EXPECT_EQ(fatal_text([&] { numbers[-1]; }), "Vector<int>[-1]\nmax_index = 1");

    crw::Stack<crw::String> stack;
    EXPECT_EQ(fatal_text([&] { stack.pop(); }), "Stack<String>::pop");
    EXPECT_EQ(fatal_text([&] { stack.discard_top(); }), "Stack<String>::discard_top");

    crw::HashTable<crw::String, int> table;
    table.add_bucket("key", 1);
    EXPECT_EQ(fatal_text([&] { table.add_bucket("key", 2); }), "HashTable<int>::add_bucket(duplicate)");
    ASSERT_NE(table.find("key"), nullptr);
    EXPECT_EQ(*table.find("key"), 1);
    EXPECT_EQ(table.find("other"), nullptr);
}
