/*
 * Tests putting a user's icon into a stub executable, which may overwrite the bytes of the
 * existing icon image and nothing else. Stubs are built in memory, wrapped in a StubImage whose
 * map is parsed from the same bytes, and passed to replace_archive_icon with a generated .ICO
 * file. Error texts are recorded instead of shown, so a test can compare the outcome, the message
 * and the image bytes. The last test works on disk with the start-up check for the two stub files
 * and the loading of a stub.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <unistd.h>

#include "archive/icon_replace.h"
#include "core/byte_cursor.h"
#include "core/file.h"
#include "pe_test_image.h"

using namespace crw;
using namespace crw::archive;
using crw::testing::icon_resources;
using crw::testing::make_test_pe;
using crw::testing::TestPe;
using crw::testing::TestPeOptions;

namespace {

// Keeps the error texts in the order they arrive, so a test can check the wording and also that
// exactly one message, or none, came up.
struct RecordedMessages : BuildMessages {
    Array<String> shown;
    void error_box(const String& text) override { shown.add(text); }
};

// An .ICO file: the 22-byte header (one entry) and an image of `image_size`
// bytes filled with 'N'.
String icon_file(int image_size) {
    String file;
    file.set_length(kIconFileHeaderSize + image_size);
    // The fill covers the whole buffer first and the header is cleared after it, so everything
    // from offset 22 on is 'N'. The in-place test relies on that to recognise the new image.
    std::memset(file.data(), 'N', static_cast<size_t>(file.length()));
    uint8_t* p = file.bytes();
    std::memset(p, 0, kIconFileHeaderSize);
    store_u16(p + 2, 1);  // type: icon
    store_u16(p + 4, 1);  // one image
    p[6] = image_size == kStandardIconImageSize ? 32 : 16;
    store_u32(p + 6 + 8, static_cast<uint32_t>(image_size));
    // The image starts right behind the header. With image_size 0 this offset equals the file
    // length, which gives the case of an icon file without an image.
    store_u32(p + 6 + 12, kIconFileHeaderSize);
    return file;
}

StubImage stub_from(const TestPe& pe) {
    StubImage stub;
    stub.path = "CRX-P.EXE";
    stub.image = pe.image;
    // Parsed from the stub's own copy of the bytes, so map and image agree until a test damages
    // one of them.
    stub.map.parse(stub.image.bytes(), stub.image.length());
    return stub;
}

// The defaults give a stub whose icon can be replaced. A second name or an image size other than
// the standard one gives a stub that must keep its icon.
TestPe stub_with_icons(int names = 1, int size = kStandardIconImageSize) {
    TestPeOptions options;
    options.resources = icon_resources(names, size);
    return make_test_pe(options);
}

// File offset of the first icon image of a stub built by stub_with_icons.
int32_t icon_offset(const StubImage& stub) {
    const PEResourceEntry& leaf =
        stub.map.resource_root.entries[0].subdirectory->entries[0].subdirectory->entries[0];
    // Leaf data is addressed by its virtual address, so the section's virtual address is taken off
    // and its raw file offset added. The entries are indexed without checks, so the stub must have
    // the type, name and language levels.
    return static_cast<int32_t>(stub.map.resource_raw_offset - stub.map.resource_virtual_address +
                                leaf.data.offset_to_data);
}

String temp_dir(const char* name) {
    // The process id keeps test runs that share a temp folder apart.
    String dir = String::format("%s/%s_%d/", ::testing::TempDir().c_str(), name,
                                static_cast<int>(getpid()));
    create_folder(dir);
    return dir;
}

}  // namespace

TEST(IconReplace, InPlaceChangesOnlyTheIconImage) {
    // Both header formats are tried, because the optional header's size differs between them and
    // moves everything that is found through it.
    for (bool plus : {false, true}) {
        TestPeOptions options;
        options.pe32_plus = plus;
        options.resources = icon_resources();
        StubImage stub = stub_from(make_test_pe(options));
        // A copy taken before the call is the reference for every byte outside the icon.
        const String before = stub.image;
        const int32_t at = icon_offset(stub);
        RecordedMessages messages;
        // A 2238-byte file (one 32x32 256-colour image) goes in place.
        const String icon = icon_file(kStandardIconImageSize);
        ASSERT_EQ(icon.length(), 2238);
        EXPECT_EQ(replace_archive_icon(stub, icon, "/unused/", messages), IconOutcome::Set);
        EXPECT_EQ(messages.shown.size(), 0);
        // The lengths must match before the loop below indexes both images with one counter.
        ASSERT_EQ(stub.image.length(), before.length());
        for (int32_t i = 0; i < before.length(); ++i) {
            const bool inside = i >= at && i < at + kStandardIconImageSize;
            if (inside) {
                ASSERT_EQ(stub.image[i], 'N') << i;
            } else {
                ASSERT_EQ(stub.image[i], before[i]) << i;
            }
        }
    }
}

TEST(IconReplace, StubsAndIconsThatDoNotFitKeepTheStubsIcon) {
    struct Case {
        const char* what;
        TestPe pe;
        int icon_size;
        std::function<void(StubImage&)> damage;
        IconOutcome outcome;
        const char* message;
    } cases[] = {
        {"16x16 icon", stub_with_icons(), 744, nullptr, IconOutcome::WrongSize,
         kIconWrongSizeMessage},
        {"icon file without an image", stub_with_icons(), 0, nullptr, IconOutcome::WrongSize,
         kIconWrongSizeMessage},
        {"first type has two names", stub_with_icons(2), kStandardIconImageSize, nullptr,
         IconOutcome::Failed, kIconFailedMessage},
        {"stub icon of another size", stub_with_icons(1, 2000), kStandardIconImageSize, nullptr,
         IconOutcome::Failed, kIconFailedMessage},
        {"no resources", make_test_pe(), kStandardIconImageSize, nullptr, IconOutcome::Failed,
         kIconFailedMessage},
        {"icon data past the end of the file", stub_with_icons(), kStandardIconImageSize,
         [](StubImage& s) {
             s.image.set_length(icon_offset(s) + kStandardIconImageSize - 1);
         },
         IconOutcome::Failed, kIconFailedMessage},
        {"language level is a data entry", stub_with_icons(), kStandardIconImageSize,
         [](StubImage& s) {
             // The name's entry loses its subdirectory bit.
             PEResourceEntry& name = s.map.resource_root.entries[0].subdirectory->entries[0];
             name.offset_to_data &= pe::kResourceOffsetMask;
         },
         IconOutcome::Failed, kIconFailedMessage},
    };
    for (Case& c : cases) {
        StubImage stub = stub_from(c.pe);
        // The damage comes after the map was parsed. Cutting the file therefore leaves a map that
        // still describes the full image, and the last case changes the map while the bytes stay
        // whole.
        if (c.damage) c.damage(stub);
        // Taken after the damage, so the final comparison shows that the refused replacement
        // itself wrote nothing.
        const String before = stub.image;
        RecordedMessages messages;
        EXPECT_EQ(replace_archive_icon(stub, icon_file(c.icon_size), "/unused/", messages),
                  c.outcome)
            << c.what;
        ASSERT_EQ(messages.shown.size(), 1) << c.what;
        EXPECT_EQ(messages.shown[0], String(c.message)) << c.what;
        EXPECT_TRUE(stub.image == before) << c.what;
    }
}

TEST(IconReplace, StubFilesAtStartUp) {
    // Fatal errors must arrive as exceptions here, since the catch blocks below read the message
    // from them.
    set_fatal_mode(FatalMode::Throw);
    const String dir = temp_dir("icon_stub_files");
    const String primary = dir + kPrimaryStubName;
    const String alternate = dir + kAlternateStubName;
    // Both files must be absent at first. With both missing, the message has to name the primary
    // stub, which shows that it is checked first.
    delete_file(primary);
    delete_file(alternate);
    try {
        check_stub_files(dir, "Cratewright");
        FAIL() << "missing stubs accepted";
    } catch (const FatalErrorException& e) {
        EXPECT_EQ(String(e.what()), String::format("The file \"%s\" could not be opened.\r\n"
                                                   "Cratewright cannot run without this file.",
                                                   primary.c_str()));
    }
    // With the primary stub in place the same call gets as far as the alternate one, so the
    // message must now contain that path.
    ASSERT_TRUE(write_whole_file(primary, stub_with_icons().image));
    try {
        check_stub_files(dir, "Cratewright");
        FAIL() << "missing alternate stub accepted";
    } catch (const FatalErrorException& e) {
        EXPECT_NE(String(e.what()).find(alternate), String::kNotFound);
    }
    ASSERT_TRUE(write_whole_file(alternate, stub_with_icons().image));
    EXPECT_NO_THROW(check_stub_files(dir, "Cratewright"));

    // Loading the stub keeps its date; a missing one gives the build's message.
    StubImage stub;
    RecordedMessages messages;
    ASSERT_TRUE(load_stub_image(primary, stub, messages));
    // A month is never 0 in a real date, so this shows that the file's date was filled in.
    EXPECT_NE(stub.date.month, 0);
    EXPECT_EQ(stub.map.file_header.number_of_sections, 4);
    EXPECT_TRUE(stub.image == stub_with_icons().image);
    const String missing = dir + "NONE.EXE";
    EXPECT_FALSE(load_stub_image(missing, stub, messages));
    // One message in total also proves that the successful load above added none.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0], String::format("Unable to open required file '%s'.  Make sure "
                                                "this file exists.",
                                                missing.c_str()));
    delete_file(primary);
    delete_file(alternate);
    remove_folder(dir);
}
