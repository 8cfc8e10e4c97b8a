// What follows the file loop, in its fixed order: shared counts, shortcuts,
// the uninstaller's bitmap, product keys, PATH, the registration and
// Uninstall.DAT, with the progress positions and minimum display times.
#include "stub/system_integration.h"

#include "archive/archive_format.h"
#include "core/paths.h"
#include "strings/string_numbers.h"
#include "stub/autoexec_path.h"
#include "stub/product_keys.h"
#include "stub/progress.h"
#include "stub/registration.h"
#include "stub/shared_counts.h"
#include "stub/shortcuts.h"
#include "stub/stub_messages.h"
#include "stub/stub_state.h"
#include "stub/uninstall_data.h"
#include "stub/uninstall_data_format.h"

namespace crw::stub {

void complete_installation() {
    StubState& state = stub_state();
    const bool uninstallable = (state.flags & archive::kFlagUninstallable) != 0;
    if (uninstallable) update_shared_counts();
    hold_status(400);
    set_status_string(text::kCompletingInstallation);
    set_progress(90);
    create_shortcuts();
    set_progress(95);
    hold_status(700);
    save_uninstaller_bitmap();
    create_product_keys();
    if (state.flags & archive::kFlagAddToPath) state.problems += modify_autoexec_path(state.install_dir, true);
    if (uninstallable) register_uninstaller();
    hold_status(700);
    set_status_string(text::kFinished);
    set_progress(100);
    if (uninstallable && !write_uninstall_data(state.install_dir))
        add_install_error(state.problems, join(uninstall_directory(state.install_dir), kUninstallDataName));
}

}  // namespace crw::stub
