// Expansion of a product's file specification into the list of source files
// that the build consumes, and the file specification preview.
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "core/string.h"
#include "product/product_record.h"
#include "product/store_messages.h"

namespace crw {

// `rows` entries that are not table lines.
inline constexpr int32_t kRowArchiveEverything = -1;
inline constexpr int32_t kRowShortcutIcon = -2;

// Source and line of the internal check that files and rows stay paired.
inline constexpr const char kFileListCheckSource[] = "krat";
inline constexpr int kFileListCheckLine = 2068;

struct GatheredFiles {
    String default_dir;      // the DefaultDir text
    Array<String> files;     // full source paths
    Array<int32_t> rows;     // displayed line (from 0) of the producing row, or kRow*
    String warnings;         // lines, each ending in a line feed
    int64_t total = 0;       // bytes of the table's and archive-everything files (icons not counted)
};

// Expands specifications, one per line (line numbers count from 1). Relative
// specifications are made absolute against `default_dir`; each is looked up
// in its one directory (wildcards in the last component, no descent),
// leaving out directories. `warnings`, `rows` and `total` may be null.
void expand_file_specs(const String& text, Array<String>& files, const String& default_dir, String* warnings,
                       Array<int32_t>* rows, int64_t* total);

// Gathers the files of a product: the table's specifications without
// Exclude rows, everything below DefaultDir when UseSourceDir is checked,
// and the shortcut icons. False when an error was shown (the focus is then
// on the control at fault and `out` is undefined).
bool gather_files(const ProductRecord& product, GatheredFiles& out, MessageSink& sink);

// The preview's text of gathered files; false when there is nothing to show
// (no warnings and no files).
bool file_spec_preview_text(const GatheredFiles& gathered, String& text);

// The Preview file specification command.
void preview_file_spec(const ProductRecord& product, MessageSink& sink);

inline constexpr const char kPreviewTitle[] = "File Specification Preview";

}  // namespace crw
