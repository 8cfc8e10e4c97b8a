// crw_strset: writes the string set that ships with the builder: the full
// catalogue with one language, "English", and blank translations, so every
// text resolves to its English default.
//
//   crw_strset <output path>
#include <cstdio>

#include "core/fatal.h"
#include "strings/catalogue.h"
#include "strings/string_set.h"

namespace {
constexpr const char kDefaultLanguage[] = "English";
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: crw_strset <output path>\n");
        return 2;
    }
    crw::set_fatal_mode(crw::FatalMode::Throw);
    try {
        crw::StringCatalogue catalogue;
        crw::add_default_strings(catalogue);
        catalogue.add_language(kDefaultLanguage);
        crw::String message;
        if (!crw::save_string_set(catalogue, argv[1], &message)) {
            std::fprintf(stderr, "crw_strset: %s\n", message.c_str());
            return 1;
        }
    } catch (const crw::FatalErrorException& error) {
        std::fprintf(stderr, "crw_strset: %s\n", error.what());
        return 1;
    }
    return 0;
}
