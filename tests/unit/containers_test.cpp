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

namespace {
// The array's texts joined by commas.
std::string joined(const crw::Array<crw::String>& array) {
    std::string text;
    for (const crw::String& item : array) text += (text.empty() ? "" : ",") + std::string(item.c_str());
    return text;
}
}  // namespace

// Strings live in the store that grows by moving their bytes: every operation
// keeps each text whole and in its place, across many growths.
TEST(Containers, ArraysOfStringsKeepTheirTextsThroughGrowthAndEdits) {
    crw::Array<crw::String> texts;
    for (int i = 0; i < 100; ++i) texts.add(crw::String::format("t%d", i));
    ASSERT_EQ(texts.size(), 100);
    EXPECT_STREQ(texts[0].c_str(), "t0");
    EXPECT_STREQ(texts[99].c_str(), "t99");

    texts.remove_front(97);
    EXPECT_EQ(joined(texts), "t97,t98,t99");
    texts.insert(0, "first");
    texts.insert(2, "middle");
    texts.insert(texts.size(), "last");
    EXPECT_EQ(joined(texts), "first,t97,middle,t98,t99,last");
    texts.remove(1);
    texts.remove(texts.size() - 1);
    EXPECT_EQ(joined(texts), "first,middle,t98,t99");

    // An element of the array itself, added while the array grows.
    crw::Array<crw::String> own;
    own.add("self");
    for (int i = 0; i < 6; ++i) own.add(own[0]);
    own.insert(0, own[own.size() - 1]);
    EXPECT_EQ(joined(own), "self,self,self,self,self,self,self,self");

    texts.resize(6);
    EXPECT_EQ(joined(texts), "first,middle,t98,t99,,");
    texts.resize(2);
    EXPECT_EQ(joined(texts), "first,middle");

    crw::Array<crw::String> copy = texts;
    copy[0] = "changed";
    EXPECT_EQ(joined(texts), "first,middle");
    crw::Array<crw::String> moved = std::move(copy);
    EXPECT_EQ(joined(moved), "changed,middle");
    moved = texts;
    EXPECT_EQ(joined(moved), "first,middle");
    texts.clear();
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(joined(moved), "first,middle");
}

TEST(Containers, StacksOfStringsPopLastFirst) {
    crw::Stack<crw::String> stack;
    for (int i = 0; i < 20; ++i) stack.push(crw::String::format("s%d", i));
    EXPECT_STREQ(stack.top().c_str(), "s19");
    EXPECT_STREQ(stack.pop().c_str(), "s19");
    stack.discard_top();
    EXPECT_EQ(stack.size(), 18);
    EXPECT_STREQ(stack.pop().c_str(), "s17");
}
