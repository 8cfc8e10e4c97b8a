// Where the console builder takes the product from: the registry store on
// Windows, a product data file natively. Each backend fills the session and
// the build's surroundings.
#pragma once
#include "builder/build_pipeline.h"
#include "builder/kratc/kratc_options.h"
#include "product/store_messages.h"
#include "product/store_session.h"

namespace crw::kratc {

// Loads the product and prepares the environment (builder folder, the step
// that stores the options). Returns kExitBuilt on success, else the exit code
// (the reason was printed). With --list it prints the products and returns
// kExitBuilt with `listed` set.
int load_product_source(const KratcOptions& options, StoreSession& session, builder::BuildEnvironment& environment,
                        MessageSink& sink, bool& listed);

// After a completed build: keeps the product's new media size and number of
// disks where the product came from (the registry store; a data file is
// left as it is).
void store_build_result(StoreSession& session, MessageSink& sink);

// True in the native build (product data files), false on Windows.
bool native_product_source();

}  // namespace crw::kratc
