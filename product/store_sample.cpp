/*
 * Supplies the demonstration batches by index: the registry value name from sample_batch_value and
 * the script from sample_batch_text. Both work on tables of kSampleBatchCount entries in the same
 * order, so a batch added or moved in one table must be added or moved in the other.
 */
#include "product/store_sample.h"

#include "product/product_options.h"

namespace crw {
namespace {

constexpr Option kBatchOptions[kSampleBatchCount] = {
    Option::BatchI1, Option::BatchI2, Option::BatchI3, Option::BatchU1, Option::BatchU2,
};

constexpr const char* kBatchTitles[kSampleBatchCount] = {
    "echo Pre-Installation Batch",   "echo Post-Installation Batch",   "echo Installation-Exit Batch",
    "echo Pre-Uninstallation Batch", "echo Post-Uninstallation Batch",
};

// The variables the batch runner provides, in the order the demonstration
// shows them.
constexpr const char* kBatchVariables[] = {
    "BootDrive",     "DeviceDir",         "DesktopDir",        "DocumentDir", "FavoritesDir",
    "FontDir",       "InstallDir",        "InstallDrive",      "InstallerDir", "InstallerDrive",
    "InstallerFilename", "InstallerFilepath", "MediaDir",      "ProgramsDir", "SharedDir",
    "SMProgramsDir", "StartMenuDir",      "StartupDir",        "SystemDir",
};

}  // namespace

const char* sample_batch_value(int32_t index) {
    // An index outside 0 to 4 gives an empty name.
    return index >= 0 && index < kSampleBatchCount ? option_spec(kBatchOptions[index]).name : "";
}

String sample_batch_text(int32_t index) {
    if (index < 0 || index >= kSampleBatchCount) return String();
    String text = kBatchTitles[index];
    text += "\n";
    // In the format "%%" yields one percent sign, so FontDir becomes the line "echo FontDir:
    // %FontDir%", and the value is filled in when the batch runs.
    for (const char* variable : kBatchVariables) text += String::format("echo %s: %%%s%%\n", variable, variable);
    text += "pause";
    return text;
}

}  // namespace crw
