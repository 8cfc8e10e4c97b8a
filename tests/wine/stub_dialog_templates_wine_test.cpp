// Each compact dialogue template of the stub expands to the bytes of the full
// template that the resource compiler made, and writes nothing beyond the
// room the stub gives it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "stub/dialog_template_expansion.h"
#include "stub/dialog_templates.h"
#include "stub/dialog_templates_reference.h"

namespace {

namespace templates = crw::stub::dialog_templates;

struct TemplatePair {
    const char* name;
    const unsigned char* compact;
    int compact_length;
    const unsigned char* full;
    int full_length;
};

#define CRX_TEMPLATE_PAIR(name) \
    TemplatePair { #name, templates::name, sizeof templates::name, templates::reference::name, sizeof templates::reference::name }

class DialogTemplates : public ::testing::TestWithParam<TemplatePair> {};

constexpr uint16_t kUntouched = 0xA5A5;

TEST_P(DialogTemplates, ExpandToTheResourceCompilersTemplate) {
    const TemplatePair& pair = GetParam();
    ASSERT_LE(pair.full_length, templates::kLargestTemplateBytes);
    // Room for the largest template and a guard after it, aligned as the
    // dialogue functions need.
    const int room = (templates::kLargestTemplateBytes + 1) / 2;
    std::vector<uint16_t> words(room + 8, kUntouched);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(words.data()) % 4, 0u);
    const void* expanded = crw::stub::expand_dialog_template(pair.compact, pair.compact_length, words.data());
    EXPECT_EQ(expanded, words.data());
    EXPECT_EQ(std::memcmp(words.data(), pair.full, pair.full_length), 0) << pair.name;
    // Nothing written past the template's own length.
    for (size_t i = (pair.full_length + 1) / 2; i < words.size(); ++i)
        EXPECT_EQ(words[i], kUntouched) << pair.name << " wrote word " << i;
    // And the compact form is the smaller one.
    EXPECT_LT(pair.compact_length, pair.full_length) << pair.name;
}

INSTANTIATE_TEST_SUITE_P(Stub, DialogTemplates,
                         ::testing::Values(CRX_TEMPLATE_PAIR(LanguageDlg), CRX_TEMPLATE_PAIR(LicenseDlg),
                                           CRX_TEMPLATE_PAIR(ReadmeDlg), CRX_TEMPLATE_PAIR(ChooseDirDlg),
                                           CRX_TEMPLATE_PAIR(ProgressDlg)),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
