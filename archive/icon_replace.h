// Setting the archive's icon on the builder's copy of the stub, and the
// builder's start-up checks of its two stub files.
//
// Method A overwrites the 2216-byte icon image of the primary stub in place.
// Method B (Windows, when the resource-update functions work) copies the
// alternate stub to a temporary file, rewrites its icon through
// BeginUpdateResourceA / UpdateResourceA / EndUpdateResourceA and makes the
// rewritten copy the stub of the build.
//
// Nothing here shows a window: messages go to the caller's BuildMessages.
#pragma once
#include <cstdint>

#include "archive/archive_settings.h"
#include "archive/pe_map.h"
#include "core/string.h"

namespace crw::archive {

constexpr char kPrimaryStubName[] = "CRX-P.EXE";
constexpr char kAlternateStubName[] = "CRX-U.EXE";
constexpr char kIconTemporaryName[] = "H7E4L1Q9.8X2";

// An .ICO file: 6-byte directory header and one 16-byte entry, then the image.
constexpr int32_t kIconFileHeaderSize = 22;
// One 32x32 256-colour image: 40-byte bitmap header, 1024-byte colour table,
// 1024 bytes of pixels, 128 bytes of mask.
constexpr int32_t kStandardIconImageSize = 2216;
constexpr uint16_t kResourceTypeIcon = 3;
constexpr uint16_t kIconResourceName = 1;
constexpr uint16_t kIconResourceLanguage = 0;

constexpr char kIconWrongSizeMessage[] =
    "Sorry, but the icon must be an .ICO file that is 32x32 with 256 colors.";
constexpr char kIconFailedMessage[] = "Failed to set the installer's icon.";
constexpr char kStubUnreadableMessage[] =
    "Unable to open required file '%s'.  Make sure this file exists.";
constexpr char kStubMissingFatalMessage[] =
    "The file \"%s\" could not be opened.\r\n%s cannot run without this file.";

// Where the build's messages go (the builder shows error boxes).
class BuildMessages {
public:
    virtual ~BuildMessages() = default;
    virtual void error_box(const String& text) = 0;
};

// The stub a build works on.
struct StubImage {
    String path;
    String image;
    PEMap map;
    DateTimeRecord date;  // last modification, local time; month 0 when unknown
};

// Reads and parses the stub at `path` with its date. When the file cannot be
// read, reports "Unable to open required file ..." and returns false (the
// parse itself cannot fail).
bool load_stub_image(const String& path, StubImage& stub, BuildMessages& messages);

enum class IconOutcome {
    Set,             // the archive gets the new icon
    WrongSize,       // the 32x32 256-colour message was shown; stub unchanged
    Failed,          // "Failed to set the installer's icon."; stub keeps its icon
    StubLoadFailed,  // method B could not reload the stub: the build stops
};

// The icon image of an .ICO file: its bytes after the first 22.
String icon_image_of(const String& icon_file);

// Method A: overwrites the icon image that the stub's first resource type
// holds (one name, one language, 2216 bytes). False, with the image
// untouched, when the stub does not have that shape.
bool replace_icon_in_place(String& image, const PEMap& map, const String& icon_image);

// Chooses the method and carries it out (messages included). `builder_dir`
// ends with a separator; method B reads the alternate stub from it and puts
// the temporary copy there. After method B `stub` holds the rewritten
// alternate stub, padded with zeros to a multiple of 4096 (or the unchanged
// one when the icon could not be set).
IconOutcome replace_archive_icon(StubImage& stub, const String& icon_file,
                                 const String& builder_dir, BuildMessages& messages);

// --- Start-up and the resource-update service (platform backends) ---

// Opens CRX-P.EXE and then CRX-U.EXE in `builder_dir` for reading; the first
// that cannot be opened is a fatal error naming it and `application`.
void check_stub_files(const String& builder_dir, const char* application);

// Looks up the three resource-update functions and tries them on the
// builder's own file (`own_path`), discarding the update; on success
// resource update counts as available for the rest of the run.
void probe_resource_update(const String& own_path);
bool resource_update_available();
// Test hook: forgets the probe result (the library stays loaded).
void reset_resource_update();

// Method B's platform step: copies `alternate` over `temporary` and rewrites
// icon image 1, language 0, of the copy. `copied` tells whether the copy was
// made (the caller deletes it). True when the icon counts as set.
bool update_icon_resource(const String& alternate, const String& temporary,
                          const String& icon_image, bool& copied);
// Deletes a file, clearing its read-only attribute first.
void delete_temporary_file(const String& path);

}  // namespace crw::archive
