// The installation benchmark's baseline: copies a directory tree with the
// platform's own file copy (CopyFileW per file, CreateDirectoryW per folder),
// the least an installer that writes the same files could cost.
//   tree_copy SOURCE-DIR TARGET-DIR
// Prints the bytes, files and milliseconds spent copying (process start-up
// not included) on one line; exits 0 when every file was copied.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

struct CopyTotals {
    uint64_t bytes = 0;
    uint32_t files = 0;
    uint32_t failures = 0;
};

void copy_tree(const std::wstring& source, const std::wstring& target, CopyTotals& totals) {
    if (!CreateDirectoryW(target.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        fwprintf(stderr, L"cannot create %ls\n", target.c_str());
        ++totals.failures;
        return;
    }
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((source + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring from = source + L"\\" + name;
        const std::wstring to = target + L"\\" + name;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            copy_tree(from, to, totals);
        } else if (CopyFileW(from.c_str(), to.c_str(), FALSE)) {
            totals.bytes += (uint64_t{entry.nFileSizeHigh} << 32) | entry.nFileSizeLow;
            ++totals.files;
        } else {
            fwprintf(stderr, L"cannot copy %ls\n", from.c_str());
            ++totals.failures;
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        fputs("usage: tree_copy SOURCE-DIR TARGET-DIR\n", stderr);
        return 2;
    }
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    CopyTotals totals;
    copy_tree(argv[1], argv[2], totals);
    QueryPerformanceCounter(&end);
    const double ms = 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                      static_cast<double>(frequency.QuadPart);
    printf("copied %llu bytes in %u files in %.1f ms\n",
           static_cast<unsigned long long>(totals.bytes), totals.files, ms);
    return totals.failures == 0 ? 0 : 1;
}
