/*
 * Decides what happens to one record from values passed in, without touching the disk or shared
 * state. install_record first gets the folder, then asks apply_install_mode, and calls
 * judge_existing only for an existing target that is neither Normal nor Startup. existing_note
 * turns that verdict into text for the notes.
 */
#include "stub/file_loop_rules.h"

#include "archive/archive_format.h"
#include "stub/version_compare.h"

namespace crw::stub {

using namespace archive;

TargetFolder target_folder(uint32_t type, uint32_t flags) {
    // Tested before the type, so the flag wins even for a font or system record, and the caller
    // then creates no parent folder for it.
    if (flags & kFileShortcutIcon) return TargetFolder::UninstallDir;
    switch (type) {
        case kTypeShared:
            return TargetFolder::SharedDir;
        case kTypeFont:
            return TargetFolder::Fonts;
        case kTypeSystem:
            return TargetFolder::System;
        default:
            return TargetFolder::InstallDir;
    }
}

ModeDecision apply_install_mode(uint32_t type, uint32_t flags, bool target_exists) {
    const uint32_t mode = flags & kFileInstallModeMask;
    if (mode == kModeOverwriteOnly && !target_exists) return ModeDecision::Skip;
    // Existing Shared, Font and System targets fall through to Continue, because judge_existing
    // settles them later.
    if (mode == kModeNeverOverwrite && target_exists &&
        (type == kTypeNormal || type == kTypeStartup) && !(flags & kFileLeaveOnUninstall))
        return ModeDecision::SkipButRecord;
    return ModeDecision::Continue;
}

bool not_earlier_than(const DateTime& time, const DateTimeRecord& date) {
    const int32_t a[6] = {time.year, time.month, time.day, time.hour, time.minute, time.second};
    const int32_t b[6] = {date.year, date.month, date.day, date.hour, date.minute, date.second};
    // The first differing field decides: month 3 day 1 beats month 2 day 28 without looking at the
    // day. Equal times count as not earlier.
    for (int i = 0; i < 6; ++i)
        if (a[i] != b[i]) return a[i] > b[i];
    return true;
}

ExistingDecision judge_existing(uint32_t type, const DateTimeRecord& record_date,
                                const String& record_version, const ExistingTarget& target) {
    if (type == kTypeSystem) {
        // A blank version on either side leaves the decision to the date. A newer version does not
        // replace by itself; the date test below must pass too.
        if (!record_version.is_blank() && !target.version.is_blank() &&
            compare_versions(record_version, target.version) <= 0)
            return ExistingDecision::VersionNotNewer;
        if (!target.time_known) return ExistingDecision::SkipSilently;
        if (not_earlier_than(target.time, record_date)) return ExistingDecision::DateNotNewer;
        return ExistingDecision::Replace;
    }
    // Month 0 marks a record without a date, which replaces an existing Shared or Font target
    // whatever its time.
    const bool has_date = record_date.month != 0;
    if (has_date && target.time_known && not_earlier_than(target.time, record_date))
        return ExistingDecision::UpToDate;
    return ExistingDecision::Replace;
}

String existing_note(ExistingDecision decision, const String& target) {
    switch (decision) {
        case ExistingDecision::Replace:
            return target + " is out of date and will be replaced.\r\n";
        case ExistingDecision::UpToDate:
            return target + " is up to date.\r\n";
        case ExistingDecision::VersionNotNewer:
            return target + " was not installed because its version is not newer.\r\n";
        case ExistingDecision::DateNotNewer:
            return target + " was not installed because its date is not newer.\r\n";
        case ExistingDecision::SkipSilently:
            break;
    }
    return String();
}

}  // namespace crw::stub
