// Child program for the process tests: waits the given milliseconds, then
// writes a marker file and ends with the given exit code.
//   core_child_helper <milliseconds> <marker file> <exit code>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    Sleep(static_cast<DWORD>(std::atoi(argv[1])));
    if (FILE* marker = std::fopen(argv[2], "wb")) {
        std::fputs("done", marker);
        std::fclose(marker);
    }
    return std::atoi(argv[3]);
}
