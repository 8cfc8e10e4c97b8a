// Native backend of the fatal-error display: the same text on standard error.
#include <cstdio>
#include <cstdlib>

#include "core/fatal.h"

namespace crw {

void show_fatal_and_exit(const char* caption, const char* text, void*) {
    std::fprintf(stderr, "%s\n%s\n", caption, text);
    std::fflush(stderr);
    std::exit(1);
}

void exit_at_once(int code) { std::_Exit(code); }

}  // namespace crw
