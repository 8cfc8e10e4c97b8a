// Text tags: markers in angle brackets inside interface strings (and the
// suggested installation directory) that are replaced by product facts.
//
// Replacement is literal and ignores letter case. Tags are replaced one after
// the other in a fixed order; an inserted value is not scanned again for the
// same tag, but a tag that comes later in the order is also replaced inside
// values inserted earlier.
//
// Build time: <bdt>, <bdate>, <btime>, <version>, <master>.
// Preview:    <bdt>, <bdate>, <btime>, <version>, <product>, <master>, <os>.
// Stub:       <product>, <os> (each time a string is shown).
#pragma once
#include "core/date_time.h"
#include "core/string.h"

namespace crw {

inline constexpr const char kTagProduct[] = "<product>";
inline constexpr const char kTagVersion[] = "<version>";
inline constexpr const char kTagMaster[] = "<master>";
inline constexpr const char kTagOs[] = "<os>";
inline constexpr const char kTagBuildDateTime[] = "<bdt>";
inline constexpr const char kTagBuildDate[] = "<bdate>";
inline constexpr const char kTagBuildTime[] = "<btime>";

// What the build knows when it writes the interface strings. `build_time`
// is taken from the local clock once per build.
struct BuildTagValues {
    String version;   // the Version option
    String master;    // the MasterProduct option as typed (may be empty)
    DateTime build_time;
};

// The build's replacement of its five tags.
String replace_build_tags(const String& text, const BuildTagValues& values);

// Everything the greeting preview replaces.
struct PreviewTagValues {
    String version;
    String product;
    String master;
    String windows_folder;  // the builder machine's Windows directory
    DateTime now;           // the local clock
};

// The preview's replacement of all seven tags.
String substitute_tags(const String& text, const PreviewTagValues& values);

// The stub's replacement in interface strings: <product> by the product name,
// then <os> by the Windows directory.
String replace_stub_tags(const String& text, const String& product, const String& windows_folder);

// True when the text holds <os> in any letter case.
bool has_os_tag(const String& text);
// True when the whole text is <master> in any letter case.
bool is_master_tag(const String& text);

}  // namespace crw
