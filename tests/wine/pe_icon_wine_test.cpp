// The archive icon on the real stubs under Wine: in place (method A) and
// through the real resource-update functions (method B). Each archive is
// checked by reading its icon back through the system, run under Wine, and
// left in <bin>/pe-artifacts/ for the independent PE reader check.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "archive/archive_reader.h"
#include "archive/file_source.h"
#include "archive/icon_replace.h"
#include "core/byte_cursor.h"
#include "core/file.h"
#include "tests/support/test_archives.h"
#include "tools/uidriver/ui_driver.h"

using namespace crw;
using namespace crw::archive;
using crw::testing::ArchiveRecipe;
using crw::testing::build_archive;
using crw::testing::make_temp_directory;
using crw::testing::program_directory;

namespace crw {
inline void PrintTo(const String& text, std::ostream* out) { *out << '"' << text.c_str() << '"'; }
}  // namespace crw

namespace {

constexpr int kTimeoutMs = 30000;

struct RecordedMessages : BuildMessages {
    Array<String> shown;
    void error_box(const String& text) override { shown.add(text); }
};

// An .ICO file with one `size`x`size` 256-colour image whose pixels and
// palette carry `seed`: a 2238-byte file for 32x32.
String icon_file(int size, uint8_t seed) {
    const int palette = 256 * 4;
    const int pixels = size * size;
    const int mask_row = ((size + 31) / 32) * 4;
    const int image_size = 40 + palette + pixels + mask_row * size;
    String file;
    put_u16(file, 0);
    put_u16(file, 1);  // icon
    put_u16(file, 1);  // one image
    put_u8(file, static_cast<uint8_t>(size));
    put_u8(file, static_cast<uint8_t>(size));
    put_u8(file, 0);
    put_u8(file, 0);
    put_u16(file, 1);
    put_u16(file, 8);
    put_u32(file, static_cast<uint32_t>(image_size));
    put_u32(file, kIconFileHeaderSize);
    // BITMAPINFOHEADER: the height counts the image and its mask.
    put_u32(file, 40);
    put_u32(file, static_cast<uint32_t>(size));
    put_u32(file, static_cast<uint32_t>(2 * size));
    put_u16(file, 1);
    put_u16(file, 8);
    put_u32(file, 0);
    put_u32(file, static_cast<uint32_t>(pixels + mask_row * size));
    for (int i = 0; i < 4; ++i) put_u32(file, 0);
    for (int c = 0; c < 256; ++c) put_u32(file, static_cast<uint32_t>(c * 0x010203 + seed) & 0xFFFFFF);
    for (int p = 0; p < pixels; ++p) put_u8(file, static_cast<uint8_t>(p / size + seed));
    for (int m = 0; m < mask_row * size; ++m) put_u8(file, 0);
    return file;
}

// The icon image 1 of the executable at `path` as the system finds it.
String system_icon(const std::string& path) {
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return "(not loadable)";
    String bytes = "(no icon)";
    if (HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(3))) {
        HGLOBAL loaded = LoadResource(module, found);
        const void* data = loaded ? LockResource(loaded) : nullptr;
        if (data) bytes = String(static_cast<const char*>(data),
                                 static_cast<int32_t>(SizeofResource(module, found)));
    }
    FreeLibrary(module);
    return bytes;
}

// Runs an archive under Wine: a sound archive opens itself and reaches the
// installer's greeting; No there ends it with exit code 1, nothing installed.
void expect_runs_to_greeting(const std::string& path) {
    uidriver::Process process;
    ASSERT_TRUE(process.start(path, "\"" + path + "\""));
    uidriver::Dialog dialog;
    ASSERT_TRUE(process.wait_for_dialog(dialog, kTimeoutMs));
    EXPECT_EQ(dialog.caption, "Cratewright v5.5") << dialog.to_json();
    EXPECT_TRUE(uidriver::press_button_id(dialog, IDNO));
    DWORD exit_code = 0;
    ASSERT_TRUE(process.wait_for_exit(kTimeoutMs, exit_code));
    EXPECT_EQ(exit_code, 1u);
}

void save(const std::string& path, const String& bytes) {
    ASSERT_TRUE(crw::testing::write_file(path, bytes)) << path;
}

class IconOnRealStub : public ::testing::Test {
protected:
    void SetUp() override {
        // The builder's directory: both stubs, and room for the temporary copy.
        builder_ = make_temp_directory(
            std::string("pe-icon-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        artifacts_ = program_directory() + "pe-artifacts\\";
        CreateDirectoryA(artifacts_.c_str(), nullptr);
        for (const char* name : {kPrimaryStubName, kAlternateStubName})
            ASSERT_TRUE(CopyFileA((program_directory() + name).c_str(), (builder_ + name).c_str(),
                                  FALSE))
                << name;
        original_ = crw::testing::read_file(builder_ + kPrimaryStubName);
        ASSERT_GT(original_.length(), 0);
        reset_resource_update();
    }

    bool load(const char* name, StubImage& stub) {
        RecordedMessages messages;
        return load_stub_image((builder_ + name).c_str(), stub, messages);
    }

    // Wine opens the file of BeginUpdateResourceA for writing without
    // sharing, so the probe on the running program is refused there (the
    // builder then uses the in-place method only). The probe runs on a copy
    // of this program standing for the builder, and must leave it unchanged.
    void probe_on_builder_copy() {
        const std::string builder = builder_ + "KRAT.EXE";
        ASSERT_TRUE(CopyFileA((program_directory() + "pe_icon_wine.exe").c_str(), builder.c_str(),
                              FALSE));
        const String before = crw::testing::read_file(builder);
        probe_resource_update(builder.c_str());
        ASSERT_TRUE(resource_update_available());
        EXPECT_TRUE(crw::testing::read_file(builder) == before);
    }

    // Builds the archive on `stub`, leaves it in the artifacts, runs it.
    std::string archive_from(const String& stub, const char* name) {
        const std::string path = artifacts_ + name;
        save(path, build_archive(stub, ArchiveRecipe{}));
        return path;
    }

    std::string builder_, artifacts_;
    String original_;
};

}  // namespace

TEST_F(IconOnRealStub, InPlaceChangesOnlyTheIconImage) {
    StubImage stub;
    ASSERT_TRUE(load(kPrimaryStubName, stub));
    const String icon = icon_file(32, 0x40);
    ASSERT_EQ(icon.length(), 2238);
    RecordedMessages messages;
    ASSERT_EQ(replace_archive_icon(stub, icon, builder_.c_str(), messages), IconOutcome::Set);
    EXPECT_EQ(messages.shown.size(), 0);

    // Every byte outside the one icon image is the stub's own.
    const String image = icon_image_of(icon);
    ASSERT_EQ(stub.image.length(), original_.length());
    int32_t first = -1, last = -1;
    for (int32_t i = 0; i < original_.length(); ++i) {
        if (stub.image[i] == original_[i]) continue;
        if (first < 0) first = i;
        last = i;
    }
    ASSERT_GE(first, 0);
    EXPECT_LE(last - first, kStandardIconImageSize - 1);
    const int32_t at = original_.find(system_icon(builder_ + kPrimaryStubName));
    ASSERT_GE(at, 0);
    EXPECT_GE(first, at);
    EXPECT_LT(last, at + kStandardIconImageSize);
    EXPECT_TRUE(stub.image.substr(at, kStandardIconImageSize) == image);

    const std::string path = archive_from(stub.image, "icon_a.exe");
    save(artifacts_ + "icon_a.stub", original_);
    save(artifacts_ + "icon_a.image", image);
    EXPECT_TRUE(system_icon(path) == image);
    expect_runs_to_greeting(path);
}

TEST_F(IconOnRealStub, ResourceUpdateRewritesTheAlternateStub) {
    probe_on_builder_copy();

    StubImage stub;
    ASSERT_TRUE(load(kPrimaryStubName, stub));
    const String icon = icon_file(16, 0x21);  // 16x16: not the in-place size
    const String image = icon_image_of(icon);
    RecordedMessages messages;
    ASSERT_EQ(replace_archive_icon(stub, icon, builder_.c_str(), messages), IconOutcome::Set);
    EXPECT_EQ(messages.shown.size(), 0);
    EXPECT_EQ(stub.path, String((builder_ + kIconTemporaryName).c_str()));
    EXPECT_EQ(GetFileAttributesA((builder_ + kIconTemporaryName).c_str()), INVALID_FILE_ATTRIBUTES)
        << "the temporary copy is deleted";
    EXPECT_NE(stub.date.month, 0);
    EXPECT_GE(stub.map.file_header.number_of_sections, kMinSections);
    // The update writes the sections out on the stub's file alignment (512);
    // the loaded copy is padded to a page, where the archive section starts.
    EXPECT_EQ(stub.image.length() % 4096, 0) << stub.image.length();

    const std::string path = archive_from(stub.image, "icon_b.exe");
    save(artifacts_ + "icon_b.image", image);
    EXPECT_TRUE(system_icon(path) == image) << "the system reads the new icon back";
    // The alternate stub itself is unchanged.
    EXPECT_TRUE(crw::testing::read_file(builder_ + kAlternateStubName) ==
                crw::testing::read_file(program_directory() + kAlternateStubName));
    expect_runs_to_greeting(path);
}

TEST_F(IconOnRealStub, StandardSizeGoesInPlaceEvenWithResourceUpdate) {
    probe_on_builder_copy();
    StubImage stub;
    ASSERT_TRUE(load(kPrimaryStubName, stub));
    const String icon = icon_file(32, 0x77);
    RecordedMessages messages;
    ASSERT_EQ(replace_archive_icon(stub, icon, builder_.c_str(), messages), IconOutcome::Set);
    EXPECT_EQ(stub.path, String((builder_ + kPrimaryStubName).c_str()));
    ASSERT_EQ(stub.image.length(), original_.length());
    const int32_t at = original_.find(system_icon(builder_ + kPrimaryStubName));
    ASSERT_GE(at, 0);
    EXPECT_TRUE(stub.image.substr(at, kStandardIconImageSize) == icon_image_of(icon));
    EXPECT_TRUE(stub.image.substr(0, at) == original_.substr(0, at));
    EXPECT_TRUE(stub.image.substr(at + kStandardIconImageSize) ==
                original_.substr(at + kStandardIconImageSize));
}

TEST_F(IconOnRealStub, ProbeOnTheRunningProgram) {
    // Whatever the system answers, the probe must not change the program.
    const std::string self = program_directory() + "pe_icon_wine.exe";
    const String before = crw::testing::read_file(self);
    probe_resource_update(self.c_str());
    EXPECT_TRUE(crw::testing::read_file(self) == before);
    reset_resource_update();
}

TEST_F(IconOnRealStub, IconsAndStubsThatDoNotFitKeepTheStubsIcon) {
    const String own_icon = system_icon(builder_ + kPrimaryStubName);
    ASSERT_EQ(own_icon.length(), kStandardIconImageSize);

    // Without resource update a 16x16 icon cannot go in place.
    StubImage stub;
    ASSERT_TRUE(load(kPrimaryStubName, stub));
    RecordedMessages wrong_size;
    EXPECT_EQ(replace_archive_icon(stub, icon_file(16, 1), builder_.c_str(), wrong_size),
              IconOutcome::WrongSize);
    ASSERT_EQ(wrong_size.shown.size(), 1);
    EXPECT_EQ(wrong_size.shown[0], String(kIconWrongSizeMessage));
    EXPECT_TRUE(stub.image == original_);

    // A stub whose first resource type has two names (a second icon image
    // added with the real resource-update functions).
    const std::string two_names = builder_ + "two-names.exe";
    ASSERT_TRUE(CopyFileA((builder_ + kPrimaryStubName).c_str(), two_names.c_str(), FALSE));
    HANDLE update = BeginUpdateResourceA(two_names.c_str(), FALSE);
    ASSERT_TRUE(update);
    const String second = icon_image_of(icon_file(32, 9));
    ASSERT_TRUE(UpdateResourceA(update, MAKEINTRESOURCEA(3), MAKEINTRESOURCEA(2), 0,
                                const_cast<char*>(second.data()), second.length()));
    ASSERT_TRUE(EndUpdateResourceA(update, FALSE));
    StubImage two;
    RecordedMessages load_messages;
    ASSERT_TRUE(load_stub_image(two_names.c_str(), two, load_messages));
    ASSERT_EQ(two.map.resource_root.entries[0].subdirectory->number_of_id_entries, 2);
    const String before = two.image;
    RecordedMessages failed;
    EXPECT_EQ(replace_archive_icon(two, icon_file(32, 0x55), builder_.c_str(), failed),
              IconOutcome::Failed);
    ASSERT_EQ(failed.shown.size(), 1);
    EXPECT_EQ(failed.shown[0], String(kIconFailedMessage));
    EXPECT_TRUE(two.image == before);
    const std::string path = archive_from(two.image, "icon_two_names.exe");
    EXPECT_TRUE(system_icon(path) == own_icon);
}

TEST_F(IconOnRealStub, ResourceUpdateWithoutTheAlternateStubStopsTheBuild) {
    probe_on_builder_copy();
    ASSERT_TRUE(DeleteFileA((builder_ + kAlternateStubName).c_str()));
    StubImage stub;
    ASSERT_TRUE(load(kPrimaryStubName, stub));
    RecordedMessages messages;
    EXPECT_EQ(replace_archive_icon(stub, icon_file(16, 3), builder_.c_str(), messages),
              IconOutcome::StubLoadFailed);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0],
              String::format("Unable to open required file '%s'.  Make sure this file exists.",
                             (builder_ + kAlternateStubName).c_str()));
    EXPECT_EQ(GetFileAttributesA((builder_ + kIconTemporaryName).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(IconOnRealStub, StubFilesAtStartUp) {
    set_fatal_mode(FatalMode::Throw);
    EXPECT_NO_THROW(check_stub_files(builder_.c_str(), "Cratewright"));
    ASSERT_TRUE(DeleteFileA((builder_ + kAlternateStubName).c_str()));
    try {
        check_stub_files(builder_.c_str(), "Cratewright");
        FAIL() << "a missing alternate stub was accepted";
    } catch (const FatalErrorException& e) {
        EXPECT_EQ(String(e.what()),
                  String::format("The file \"%s\" could not be opened.\r\nCratewright cannot run "
                                 "without this file.",
                                 (builder_ + kAlternateStubName).c_str()));
    }
}
