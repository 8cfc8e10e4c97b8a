// The media-size dialog's rules: the preset sizes, the first choice from the
// product's media size, the enabling of its fields and its result. The
// dialog window applies them; the build takes a result above 0 as the
// product's new media size.
#pragma once
#include <cstdint>

#include "core/string.h"

namespace crw::krat {

enum class MediaChoice { None = -1, Single, Floppy, CdRom, Custom };

inline constexpr int32_t kMediaSingle = 2147483647;
inline constexpr int32_t kMediaFloppy = 1457000;
inline constexpr int32_t kMediaCdRom = 516947500;
inline constexpr int32_t kSpanPrefixMax = 6;

inline constexpr const char kMediaCaption[] = "Build Archive";
inline constexpr const char kMediaPrompt[] =
    "Choose the maximum size of the storage medium to allow multiple disk spanning:";
inline constexpr const char kMediaSingleLabel[] = "Single archive - no spanning";
inline constexpr const char kMediaFloppyLabel[] = "Floppy disk (1.44 MB)";
inline constexpr const char kMediaCdRomLabel[] = "CD-ROM (493 MB)";
inline constexpr const char kMediaCustomLabel[] = "Custom size:";
inline constexpr const char kMediaBytesLabel[] = "bytes";
inline constexpr const char kMediaPrefixLabel[] = "Spanned file prefix:";
inline constexpr const char kMediaPrefixName[] = "spanned file prefix";
inline constexpr const char kMediaBeginButton[] = "`Begin";
inline constexpr const char kMediaCancelButton[] = "`Cancel";
inline constexpr const char kMediaHelpButton[] = "`Help";
inline constexpr const char kMediaHelpKeyword[] = "build archive";
inline constexpr const char kMediaCustomTip[] = "Check this if you want to specify a custom media size.";
inline constexpr const char kMediaNumberTip[] =
    "Enter the maximum number of bytes the media can hold.  Note:  the first file may be slightly smaller than "
    "this size because executables must be a multiple of 4K.";
inline constexpr const char kMediaPrefixTip[] =
    "This is the prefix of the filename for spanned files. The disk number will be appended to this prefix, and "
    "the file extension will be .CRX.  For example, if you enter \"Foo\", then the spanned files will be named "
    "\"Foo2.CRX\", \"Foo3.CRX\", etc.  This will default to \"Disk\" if left empty.";

// The first choice for a product's media size.
MediaChoice initial_media_choice(int64_t media_size);
// The custom field's first text: the preference in decimal, empty for 0.
String initial_custom_text(uint32_t custom_media_size);
// The leading decimal number of the field (0 when there is none, clamped to
// the largest media size).
int32_t custom_field_value(const String& text);

struct MediaEnabling {
    bool number_field = false;
    bool begin = true;
    bool prefix_field = true;
};
MediaEnabling media_enabling(MediaChoice choice, const String& custom_text);

// "Begin": the chosen size, or -1 when no choice is set.
int32_t media_result(MediaChoice choice, const String& custom_text);

}  // namespace crw::krat
