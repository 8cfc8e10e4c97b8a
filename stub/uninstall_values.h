// The texts of the product's uninstall key that list several things: the
// installed fonts ("ProductFonts") and the shared files ("SharedFiles"), and
// the order in which recorded directories are removed.
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "core/string.h"

namespace crw::stub {

struct FontPair {
    String name;  // the font's name, shown in the question
    String file;  // its file name in the Fonts folder
};

}  // namespace crw::stub

// Two Strings: its bytes may move (core/relocatable_store.h).
template <>
struct crw::IsRelocatable<crw::stub::FontPair> : std::true_type {};

namespace crw::stub {

// "ProductFonts": quoted name, quoted file name, pair after pair; blanks
// before each quoted part are skipped. An empty or unquoted part ends the
// list.
Array<FontPair> parse_font_pairs(const String& text);
// The stored form of the fonts that stayed: "name" "file" followed by a blank,
// for each pair.
String format_font_pairs(const Array<FontPair>& pairs);

struct SharedFileRef {
    String path;             // where the file is and the name of its count
    bool permanent = false;  // Leave marker: never deleted
};
// A name taken from "SharedFiles" (take_shared_name): one trailing blank
// marks a Leave file; the path is shared_file_path's.
SharedFileRef shared_file_ref(const String& name, const String& shared_dir);

// What becomes of a shared file's reference count when one product lets go.
struct SharedCountChange {
    uint32_t count = 0;          // the count after this product
    bool write = false;          // store `count`
    bool delete_value = false;   // the count reached 0: delete the value
};
SharedCountChange release_shared_count(uint32_t stored_count);

// Sorts directory paths longest first; paths of equal length keep their
// order.
void order_longest_first(Array<String>& directories);

// A path without one trailing backslash (paths of 3 characters or less, such
// as "C:\", are left whole).
String without_trailing_backslash(const String& path);

// True when `path` lies strictly below `folder`: it begins with the folder
// and a backslash, and what follows is made of non-empty components, none of
// them "." or "..". Letters compare without case.
bool lies_below(const String& path, const String& folder);

// True for a relative path of components separated by single backslashes,
// none of them empty, blank, "." or "..".
bool plain_relative_path(const String& relative);

// A registry key path below "Software\" that may be deleted: not blank, and
// no empty component (no leading, trailing or doubled backslash), so that it
// can never name "Software" itself or a root.
bool usable_key_path(const String& path);
// The path up to its last backslash; empty when it has none.
String parent_key(const String& path);

// The drive root of a path ("C:\") or an empty text when it has no drive
// letter.
String drive_root(const String& path);

}  // namespace crw::stub
