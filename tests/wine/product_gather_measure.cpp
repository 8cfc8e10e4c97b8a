// Measures gather_files with "archive everything" over a tree of 500
// directories holding 40 small files each (20,000 files). Prints the time of
// one gathering beside a bare FindFirstFileA walk. The tree is made when
// missing and removed afterwards unless --keep is given.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "core/file_system.h"
#include "core/find_files.h"
#include "core/paths.h"
#include "product/file_spec.h"

namespace {

// At 10 bytes per file a full tree holds 200,000 bytes. Changing either count also means changing
// the folder name tested in the build loop, which is written out for 500 directories.
constexpr int kDirectories = 500;
constexpr int kFilesPerDirectory = 40;

// Answers No to the yes/no question and reports the name and file dialogues as cancelled, so no
// user input can hold up the timed call. Only errors reach the console.
class SilentSink : public crw::MessageSink {
public:
    void error(const crw::String& text) override { std::printf("error: %s\n", text.c_str()); }
    void information(const crw::String&, const crw::String&) override {}
    bool ask_yes_no(const crw::String&, const crw::String&) override { return false; }
    bool ask_name(const crw::String&, const crw::String&, int32_t, crw::String&) override { return false; }
    bool choose_file(const crw::FileDialogRequest&, crw::String&) override { return false; }
    void show_text(const crw::String&, const crw::String&) override {}
    void focus(crw::FocusTarget, int32_t, crw::FileSpecColumn) override {}
};

int raw_walk(const crw::String& folder) {
    WIN32_FIND_DATAA data;
    HANDLE handle = FindFirstFileA(crw::join(folder, "*.*").c_str(), &data);
    if (handle == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    do {
        // Leaves out "." and "..", which would make the recursion run without end, along with any
        // other name that starts with a dot. In a do-while loop, continue still evaluates the
        // condition, so FindNextFileA moves on.
        if (data.cFileName[0] == '.') continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            count += raw_walk(crw::join(folder, data.cFileName));
        else
            ++count;
    } while (FindNextFileA(handle, &data));
    FindClose(handle);
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    const bool keep = argc > 1 && std::strcmp(argv[1], "--keep") == 0;
    using namespace crw;
    String root = join(temp_folder(), "crw_gather_tree");
    // Directory 499 is the last one made (499 % 10 gives TOP09), so its presence marks a tree kept
    // from an earlier run and ends the loop at once. Without it the loop starts again from
    // directory 0.
    for (int d = 0; d < kDirectories && !folder_exists(root + "\\TOP09\\DIR499"); ++d) {
        // Ten top directories, each holding its share as nested subdirectories.
        String folder = join(root, String::format("TOP%02d\\DIR%03d", d % 10, d));
        create_folder(folder);
        for (int f = 0; f < kFilesPerDirectory; ++f)
            write_whole_file(join(folder, String::format("FILE%02d.DAT", f)), "0123456789");
    }

    // The bare system walk over the same tree, for comparison.
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    // Captures by reference, so each call uses the latest start and end; call it only after the
    // second counter reading.
    auto elapsed_ms = [&] {
        return 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    };
    QueryPerformanceCounter(&start);
    int raw_files = raw_walk(root);
    QueryPerformanceCounter(&end);
    std::printf("FindFirstFileA walk: %d files, %.1f ms\n", raw_files, elapsed_ms());

    ProductRecord product;
    // No file rows are added to the record, so this folder is the source of what is gathered.
    product.set_text(Option::DefaultDir, root);
    product.set_number(Option::UseSourceDir, 1);
    SilentSink sink;
    GatheredFiles out;
    QueryPerformanceCounter(&start);
    bool ok = gather_files(product, out, sink);
    QueryPerformanceCounter(&end);
    double ms = elapsed_ms();
    std::printf("gather_files: %s, %d files, %lld bytes, %.1f ms\n", ok ? "ok" : "failed", out.files.size(),
                static_cast<long long>(out.total), ms);

    if (keep) return ok ? 0 : 1;
    // Files go first, then the DIR folders, the TOP folders and the root, working outwards so that
    // a folder's contents are dealt with before the folder itself.
    for (const String& file : out.files) delete_file(file);
    for (int d = 0; d < kDirectories; ++d)
        remove_folder(join(root, String::format("TOP%02d\\DIR%03d", d % 10, d)));
    for (int t = 0; t < 10; ++t) remove_folder(join(root, String::format("TOP%02d", t)));
    remove_folder(root);
    return ok ? 0 : 1;
}
