/*
 * Turns a product's file table into a list of source files, with a parallel list of the rows they
 * came from, warnings and a total size. gather_files() joins the displayed rows into one text, one
 * specification per line, and expand_file_specs() looks each up, so its line numbers are table
 * lines. Matches of Exclude rows are then dropped, the tree below the default directory is added
 * on request, and shortcut icons come last. Each stage must change `files` and `rows` together,
 * which a final check enforces.
 */
#include "product/file_spec.h"

#include <cstdint>
#include <utility>

#include "core/fatal.h"
#include "core/file_system.h"
#include "core/find_files.h"
#include "core/paths.h"

namespace crw {
namespace {

constexpr const char kEverythingPattern[] = "*.*";

bool is_dot_entry(const String& name) { return name == "." || name == ".."; }

// A size enters the total only when it makes the total grow.
void add_size(int64_t& total, int64_t size) {
    // Testing for a positive size first keeps INT64_MAX - size from overflowing; a size that would
    // push the total past the limit is left out.
    if (size > 0 && total <= INT64_MAX - size) total += size;
}

// Looks the size up again, because the gathered list holds paths without sizes. A path that is
// missing or names a directory counts as 0.
int64_t current_size(const String& path) {
    FileInfo info;
    bool found = begin_find_file(path, info);
    end_find_file();
    return found && !info.is_directory() ? info.size : 0;
}

// Every file below `folder`, depth first: a subdirectory is entered as soon
// as the listing meets it. Names are relative to the starting folder.
class TreeWalker {
public:
    explicit TreeWalker(const String& root) : root_(root) {}

    // Lists one folder and calls itself for each subdirectory; an empty `relative` stands for the
    // root. A failure below ends the listing at each level above, leaving names() and total()
    // partly filled.
    bool walk(const String& relative) {
        const String folder = relative.empty() ? root_ : join(root_, relative);
        FileInfo info;
        // The find calls take no handle, so each begin is paired with one end, even when nothing
        // was found. A nested walk() has ended its own search before this level asks for its next
        // entry.
        bool found = begin_find_file(join(folder, kEverythingPattern), info);
        // A readable folder always lists something but a drive's empty root;
        // nothing at all from a folder that cannot be entered is a failure.
        if (!found && !folder_exists(folder)) {
            end_find_file();
            return false;
        }
        bool ok = true;
        for (; found && ok; found = next_find_file(info)) {
            // Entering "." or ".." would list the same folder or its parent again without end.
            if (is_dot_entry(info.name)) continue;
            String name = relative.empty() ? info.name : join(relative, info.name);
            if (info.is_directory()) {
                ok = walk(name);
            } else {
                add_size(total_, info.size);
                names_.add(std::move(name));
            }
        }
        end_find_file();
        return ok;
    }

    Array<String>& names() { return names_; }
    int64_t total() const { return total_; }

private:
    String root_;
    Array<String> names_;
    int64_t total_ = 0;
};

// The file name of an icon path, upper-cased: the part after the last
// backslash, or after the first colon when there is no backslash.
String icon_key(const String& path) {
    int32_t start = 0;
    int32_t backslash = -1;
    for (int32_t i = 0; i < path.length(); ++i)
        if (path[i] == '\\') backslash = i;
    // "C:\Icons\app.ico" and "C:app.ico" both give "APP.ICO"; the colon matters only in the
    // second, which has no backslash.
    if (backslash >= 0) {
        start = backslash + 1;
    } else {
        int32_t colon = path.find(":");
        if (colon >= 0) start = colon + 1;
    }
    String key = path.substr(start);
    for (int32_t i = 0; i < key.length(); ++i) key.data()[i] = fold_case(key[i]);
    return key;
}

// Stops at the first row that is not absolute, so one message is shown and the focus lands on that
// cell. The install mode is not looked at, so Exclude rows must be absolute too.
bool check_rows_absolute(const FileSpecTable& table, MessageSink& sink) {
    for (int32_t entry = 0; entry < table.size(); ++entry) {
        const String& filename = table.rows[entry].filename;
        if (is_absolute(filename)) continue;
        sink.error(String::format("The source file \"%s\" must be absolute because no default directory has been "
                                  "specified. This means that a complete drive and path is necessary.",
                                  filename.c_str()));
        // `entry` indexes the stored rows, while the focus needs the displayed line, hence
        // line_of().
        sink.focus(FocusTarget::FileSpecCell, table.line_of(entry), FileSpecColumn::Filename);
        return false;
    }
    return true;
}

// Drops the files of Exclude rows and their sizes from the total.
void remove_excluded(const FileSpecTable& table, GatheredFiles& out) {
    int32_t kept = 0;
    for (int32_t i = 0; i < out.files.size(); ++i) {
        int32_t line = out.rows[i];
        if (line >= 0 && table.displayed(line).install_mode == kInstallExclude) {
            out.total -= current_size(out.files[i]);
            continue;
        }
        // Until something has been dropped both indexes are equal, and moving an element onto
        // itself is avoided.
        if (kept != i) {
            out.files[kept] = std::move(out.files[i]);
            out.rows[kept] = line;
        }
        ++kept;
    }
    out.files.resize(kept);
    out.rows.resize(kept);
}

void add_shortcut_icons(const FileSpecTable& table, GatheredFiles& out) {
    Array<String> keys;
    for (int32_t entry = 0; entry < table.size(); ++entry) {
        String icon = table.rows[entry].icon;
        icon.trim();
        if (icon.empty()) continue;
        String key = icon_key(icon);
        bool seen = false;
        for (const String& known : keys) seen = seen || known == key;
        if (seen) continue;
        // The key is recorded before the icon is checked, so the first row with a given file name
        // decides: later rows with that name add neither a file nor a warning, even if their
        // folder differs.
        keys.add(key);

        if (!is_absolute(icon)) icon = join(out.default_dir, icon);
        const int32_t line = table.line_of(entry) + 1;
        if (!valid_path(icon)) {
            out.warnings += String::format("The shortcut icon \"%s\" on line %d is not legal.\n", icon.c_str(), line);
        } else if (!file_exists(icon)) {
            out.warnings += String::format("The shortcut icon \"%s\" on line %d does not exist.\n", icon.c_str(), line);
        } else {
            out.files.add(icon);
            out.rows.add(kRowShortcutIcon);
        }
    }
}

}  // namespace

void expand_file_specs(const String& text, Array<String>& files, const String& default_dir, String* warnings,
                       Array<int32_t>* rows, int64_t* total) {
    // A missing default directory is just a warning here and expansion goes on; gather_files()
    // treats it as an error before it gets this far.
    if (warnings) {
        warnings->clear();
        if (!default_dir.empty() && !folder_exists(default_dir))
            *warnings += String::format("The default directory '%s' does not exist.\n", default_dir.c_str());
    }
    files.clear();
    if (rows) rows->clear();
    int64_t sum = 0;

    int32_t line_number = 0;
    // The `<=` lets the last line end without a line feed: for "a\nb" the starts are 0 and 2, and
    // 4 ends the loop. Empty text gives one blank line, which is skipped.
    for (int32_t start = 0; start <= text.length();) {
        int32_t end = text.find("\n", start);
        if (end < 0) end = text.length();
        String spec = text.substr(start, end - start);
        start = end + 1;
        // Counted before blank lines are skipped, so that an empty row does not shift the numbers
        // of the rows after it.
        ++line_number;

        spec.trim();
        if (spec.empty()) continue;
        if (!default_dir.empty()) {
            make_absolute(spec, default_dir);
        } else if (!is_absolute(spec)) {
            if (warnings)
                *warnings += String::format("The file specification '%s' on line %d is not an absolute path.\n",
                                            spec.c_str(), line_number);
            continue;
        }

        String folder, pattern_name;
        // The search yields bare names, so the folder is kept to build full paths from them.
        split(spec, folder, pattern_name);
        int32_t matched = 0;
        FileInfo info;
        for (bool found = begin_find_file(spec, info); found; found = next_find_file(info)) {
            // Directories are passed over without raising `matched`, so a specification that meets
            // nothing else gets the "did not match" warning.
            if (info.is_directory() || is_dot_entry(info.name)) continue;
            add_size(sum, info.size);
            files.add(join(folder, info.name));
            if (rows) rows->add(line_number - 1);
            ++matched;
        }
        end_find_file();
        if (matched == 0 && warnings)
            *warnings += String::format("The file specification '%s' on line %d did not match any files.\n",
                                        spec.c_str(), line_number);
    }
    if (total) *total = sum;
}

bool gather_files(const ProductRecord& product, GatheredFiles& out, MessageSink& sink) {
    const FileSpecTable& table = product.files;
    out = GatheredFiles();
    out.default_dir = product.text(Option::DefaultDir);

    if (!out.default_dir.empty() && !folder_exists(out.default_dir)) {
        sink.error(String::format("The source files directory '%s' does not exist.", out.default_dir.c_str()));
        sink.focus(FocusTarget::DefaultDir);
        return false;
    }
    if (out.default_dir.empty() && !check_rows_absolute(table, sink)) return false;

    String specs;
    for (int32_t line = 0; line < table.size(); ++line) {
        // The separator goes between rows, so line n of `specs` is displayed line n - 1 even where
        // a filename is empty. This relies on filenames holding no line feed.
        if (line > 0) specs += '\n';
        specs += table.displayed(line).filename;
    }
    expand_file_specs(specs, out.files, out.default_dir, &out.warnings, &out.rows, &out.total);
    // Runs before the tree is added, so Exclude rows act on the table's own matches and not on the
    // archive-everything files.
    remove_excluded(table, out);

    if (product.checked(Option::UseSourceDir) && !out.default_dir.empty()) {
        TreeWalker walker(out.default_dir);
        if (!walker.walk(String())) {
            sink.error(String::format("Unable to get all files from the directory tree:\n%s", out.default_dir.c_str()));
            sink.focus(FocusTarget::DefaultDir);
            return false;
        }
        add_size(out.total, walker.total());
        out.files.reserve(out.files.size() + walker.names().size());
        // Names already found through the table are not filtered out here, so such a file is
        // listed and counted a second time.
        for (const String& name : walker.names()) {
            out.files.add(join(out.default_dir, name));
            out.rows.add(kRowArchiveEverything);
        }
    }

    add_shortcut_icons(table, out);

    if (out.files.size() != out.rows.size()) internal_error(kFileListCheckSource, kFileListCheckLine);
    return true;
}

}  // namespace crw
