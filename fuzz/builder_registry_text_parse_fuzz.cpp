// Product data files come from other machines: parsing any bytes as a
// registry text must stay in bounds, and every key and value it returns must
// be loadable as a product without a crash.
#include <cstdint>
#include <cstdlib>

#include "builder/kratc/product_data.h"
#include "builder/kratc/registry_text.h"
#include "core/fatal.h"

namespace {

class NullSink : public crw::MessageSink {
public:
    void error(const crw::String&) override {}
    void information(const crw::String&, const crw::String&) override {}
    bool ask_yes_no(const crw::String&, const crw::String&) override { return false; }
    bool ask_name(const crw::String&, const crw::String&, int32_t, crw::String&) override { return false; }
    bool choose_file(const crw::FileDialogRequest&, crw::String&) override { return false; }
    void show_text(const crw::String&, const crw::String&) override {}
    void focus(crw::FocusTarget, int32_t, crw::FileSpecColumn) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    crw::set_fatal_mode(crw::FatalMode::Throw);
    if (size > 1 << 16) return 0;
    crw::kratc::RegistryContents contents;
    if (crw::kratc::parse_registry_text(data, static_cast<int64_t>(size), contents).status !=
        crw::kratc::RegistryTextStatus::Ok)
        return 0;
    NullSink sink;
    for (const crw::kratc::ProductName& name : crw::kratc::list_products(contents)) {
        crw::StoreSession session;
        if (!crw::kratc::load_product_data(contents, name, session, sink)) std::abort();
    }
    return 0;
}
