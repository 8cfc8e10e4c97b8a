// Text tags: order of replacement, letter case, and what each user replaces.
#include <gtest/gtest.h>

#include "product/text_tags.h"

namespace crw {
namespace {

// Runs tagged texts through the preview, build and stub replacements and compares the results,
// starting from one shared set of preview values that single tests adjust.
PreviewTagValues preview() {
    PreviewTagValues values;
    values.product = "Gizmo";
    values.version = "1.0";
    values.master = "Base";
    values.windows_folder = "C:\\WIN";
    // Hour 0 on a leap day: the 12-hour clock must show it as 12:01:02a.
    values.now = DateTime::date_time(2024, 2, 29, 0, 1, 2);
    return values;
}

TEST(TextTags, PreviewReplacesAllSevenWithoutCase) {
    String text = substitute_tags("<BDT>|<bDate>|<btime>|<version>|<Product>|<MASTER>|<os>", preview());
    EXPECT_STREQ(text.c_str(), "2/29/2024 12:01:02a|2/29/2024|12:01:02a|1.0|Gizmo|Base|C:\\WIN");
}

TEST(TextTags, LaterTagsAreReplacedInsideEarlierValuesButNotTheSameTag) {
    PreviewTagValues values = preview();
    values.version = "<version> for <product>";
    values.product = "<version>";  // <version> came earlier, so it stays
    // The text becomes "<version> for <product>", then <product> turns into "<version>". That
    // tag's turn is over, so the text stays as it is.
    EXPECT_STREQ(substitute_tags("<version>", values).c_str(), "<version> for <version>");
}

TEST(TextTags, BuildLeavesStubTagsAlone) {
    BuildTagValues values;
    values.version = "3.2";
    values.master = "Suite";
    values.build_time = DateTime::date_time(2010, 10, 9, 8, 7, 6);
    String text = replace_build_tags("<product> <version> needs <Master> (<os>) built <bdt>", values);
    EXPECT_STREQ(text.c_str(), "<product> 3.2 needs Suite (<os>) built 10/9/2010 8:07:06a");
}

TEST(TextTags, StubReplacesProductThenOs) {
    // The product name itself brings in an <os> tag, which is replaced only because <os> is
    // handled after <product>.
    EXPECT_STREQ(replace_stub_tags("Install <PRODUCT> into <Os>\\x", "Tool <os>", "C:\\WINNT").c_str(),
                 "Install Tool C:\\WINNT into C:\\WINNT\\x");
}

TEST(TextTags, InstallDirChecks) {
    EXPECT_TRUE(has_os_tag("<OS>\\Tools"));
    EXPECT_FALSE(has_os_tag("C:\\Tools"));
    EXPECT_TRUE(is_master_tag("<Master>"));
    // The tag must be the whole text here, while has_os_tag accepts it with a path behind it.
    EXPECT_FALSE(is_master_tag("<master>\\x"));
}

}  // namespace
}  // namespace crw
