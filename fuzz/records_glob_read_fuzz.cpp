// GlobFile reader: opens arbitrary bytes as a GlobFile, reads its slots
// through the settings interface (every value type, sections, lists, the
// string set loader) and parses every used heap block as a field table.
// Fatal errors are caught (Throw mode); a crash or sanitizer report fails.
#include <cstdint>

#include "core/fatal.h"
#include "records/glob_file.h"
#include "records_fuzz_file.h"
#include "strings/catalogue.h"
#include "strings/parameter_check.h"
#include "strings/string_set.h"

namespace {

// Names that the writers of this project use, so that reading finds fields.
const char* const kNames[] = {"x", "t", "On", "LanguagesCount", "Languages0", "S0", "L0", "s"};

void read_everything(crw::SettingsIO& io, int depth) {
    for (const char* name : kNames) {
        bool b;
        char c;
        unsigned char uc;
        int16_t s;
        uint16_t us;
        int32_t i;
        uint32_t u;
        float f;
        double d;
        crw::String text;
        crw::DateTime when;
        io.value(name, when);
        io.value(name, b);
        io.value(name, c);
        io.value(name, uc);
        io.value(name, s);
        io.value(name, us);
        io.value(name, i);
        io.value(name, u);
        io.value(name, f);
        io.value(name, d);
        io.value(name, text);
        crw::Array<crw::String> list;
        io.value_list(name, list);
        if (depth < 4 && io.begin_section(name)) {
            read_everything(io, depth + 1);
            io.end_section();
        }
    }
}

void walk(const crw::GlobTable& table) {
    for (auto& [name, bucket] : const_cast<crw::GlobTable&>(table).fields)
        for (const crw::GlobTable& nested : bucket.tables) walk(nested);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    crw::set_fatal_mode(crw::FatalMode::Throw);
    if (!records_fuzz::write_scratch(data, size)) return 0;
    const crw::String path(records_fuzz::scratch_path().c_str());

    crw::GlobFile glob;
    if (glob.open(path) != crw::kGlobOpened) return 0;
    for (int32_t n = 0; n < glob.slot_count() && n < 8; ++n) {
        try {
            if (glob.read_slot(n)) read_everything(glob, 0);
        } catch (const crw::FatalErrorException&) {
        }
    }
    crw::HeapFile& heap = glob.heap();
    try {
        for (int32_t offset = heap.first_block(); offset > 0;) {
            const crw::BlockHeader block = heap.block_of(offset + crw::kBlockHeaderSize);
            if (block.state == crw::kBlockUsed) {
                const crw::String bytes = heap.load(offset + crw::kBlockHeaderSize);
                crw::ByteCursor cursor(bytes.bytes(), bytes.length());
                crw::GlobTable table;
                try {
                    crw::parse_field_table(cursor, path, table);
                    walk(table);
                } catch (const crw::FatalErrorException&) {
                }
            }
            offset = block.next;
        }
    } catch (const crw::FatalErrorException&) {
    }
    glob.close();

    try {
        crw::StringCatalogue catalogue;
        crw::add_default_strings(catalogue);
        crw::String message;
        crw::ParameterMismatch mismatch;
        if (crw::load_string_set(catalogue, path, &message))
            crw::check_parameters(catalogue, mismatch);
    } catch (const crw::FatalErrorException&) {
    }
    return 0;
}
