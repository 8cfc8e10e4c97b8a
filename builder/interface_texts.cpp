// The string set's texts as the settings block carries them.
#include "builder/build_state.h"
#include "product/text_tags.h"

namespace crw::builder {

// Fills settings.texts as one flat list, number by number, with all languages of a number
// together. With 3 languages, string 2 in language 1 is at 2 * 3 + 1 = 7.
void fill_interface_texts(const StringCatalogue& catalogue, const ProductRecord& product, const DateTime& build_time,
                          archive::ArchiveSettings& settings) {
    const BuildTagValues tags{product.text(Option::Version), product.text(Option::MasterProduct), build_time};
    const int32_t languages = catalogue.language_count();
    settings.languages = catalogue.languages();
    settings.string_count = catalogue.highest_number() + 1;
    settings.texts.clear();
    settings.texts.reserve(settings.string_count * languages);
    for (int32_t number = 0; number < settings.string_count; ++number) {
        // A number without an entry still gets one empty text per language, or the later texts
        // would shift out of position.
        const InterfaceString* entry = catalogue.find_string(number);
        for (int32_t language = 0; language < languages; ++language)
            settings.texts.add(entry ? replace_build_tags(resolve_text(*entry, language, false), tags) : String());
    }
}

}  // namespace crw::builder
