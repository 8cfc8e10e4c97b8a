// The StringSet choices: ".STR" files of a folder, whatever the letter case.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "product/store_string_sets.h"

namespace crw {
namespace {

// Builds a per-process temporary folder with matching and non-matching names, then compares what
// list_string_sets returns with the expected names.
TEST(StoreStringSets, ListsStrFilesOnly) {
    namespace fs = std::filesystem;
    fs::path folder = fs::temp_directory_path() / ("crw_string_sets_" + std::to_string(getpid()));
    fs::remove_all(folder);
    // A folder whose name matches must still be left out of the list.
    fs::create_directories(folder / "DIR.STR");
    for (const char* name : {"default.str", "German.STR", "notes.txt", "str"}) std::ofstream(folder / name) << "x";

    Array<String> names = list_string_sets(folder.string().c_str());
    std::vector<std::string> got;
    for (const String& name : names) got.emplace_back(name.c_str());
    // Sorted because directory order is unspecified; in byte order "German.STR" comes before
    // "default.str", as capitals precede small letters.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"German.STR", "default.str"}));
    EXPECT_EQ(list_string_sets("").size(), 0);
    EXPECT_EQ(list_string_sets((folder / "missing").string().c_str()).size(), 0);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace crw
