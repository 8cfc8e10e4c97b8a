// Windows: the product comes from the builder's registry store.
#include <cstdio>

#include "builder/kratc/product_source.h"
#include "core/file_system.h"
#include "core/paths.h"
#include "product/store_registry.h"

namespace crw::kratc {
namespace {
// The stored TargetFile, put back before the store is written when --output
// replaced it for this build.
String g_stored_target;
}  // namespace

bool native_product_source() { return false; }

int load_product_source(const KratcOptions& options, StoreSession& session, builder::BuildEnvironment& environment,
                        MessageSink& sink, bool& listed) {
    listed = false;
    if (!fill_company_list(session)) {
        std::fprintf(stderr, "kratc: the builder's registry store is missing\n");
        return kExitUsage;
    }
    if (options.list) {
        for (const String& company : session.companies) {
            // The company has to be set before fill_product_lists, which refills session.products
            // for the selected company; the previous company's products are printed by then.
            session.company = company;
            fill_product_lists(session);
            for (const String& product : session.products) std::printf("%s\\%s\n", company.c_str(), product.c_str());
        }
        listed = true;
        return kExitBuilt;
    }
    session.company = find_list_item(session.companies, options.company);
    // Products are looked up within a company, so this step is skipped when the company was not
    // found, and the check below then reports both names.
    if (!session.company.empty()) {
        fill_product_lists(session);
        session.product = find_list_item(session.products, options.product);
    }
    if (session.company.empty() || session.product.empty()) {
        std::fprintf(stderr, "kratc: the store has no product \"%s\\%s\"\n", options.company.c_str(),
                     options.product.c_str());
        return kExitUsage;
    }
    load_product(session, sink);
    // Saved after the load and before --output replaces it; taken any later, the one-time target
    // would be what store_build_result puts back.
    g_stored_target = session.record.text(Option::TargetFile);
    if (!options.output.empty()) session.record.set_text(Option::TargetFile, options.output);
    String folder = options.stub_dir.empty() ? program_folder() : options.stub_dir;
    if (folder.empty() || folder[folder.length() - 1] != '\\') folder += "\\";
    environment.builder_dir = folder;
    return kExitBuilt;
}

// Needs a successful load_product_source before it, since that is what fills g_stored_target. The
// stored target goes back into the record first because save_product writes the record, and the
// --output path would otherwise become the product's lasting setting.
void store_build_result(StoreSession& session, MessageSink& sink) {
    session.record.set_text(Option::TargetFile, g_stored_target);
    save_product(session, sink);
}

}  // namespace crw::kratc
