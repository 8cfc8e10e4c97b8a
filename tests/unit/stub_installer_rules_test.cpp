// The installer's portable decisions, as tables of cases.
#include <gtest/gtest.h>

#include "archive/archive_format.h"
#include "stub/file_loop_rules.h"
#include "stub/installation_rules.h"
#include "stub/safe_format.h"
#include "strings/string_numbers.h"

using namespace crw;
using namespace crw::stub;
using namespace crw::archive;

// The expiration date is itself the last allowed day. Dates that do not exist mean no expiration
// and must not roll over: 31 November taken as 1 December would lie before today and wrongly
// expire.
TEST(StubInstallerRules, Expiration) {
    // A fixed day keeps the table independent of the clock. The arguments here run year, month,
    // day, while the cases and archive_expired take day, month, year.
    const DateTime today = DateTime::date(2026, 12, 14);
    struct Case {
        int day, month, year;
        bool expired;
    } cases[] = {
        {13, 12, 2026, true},   // yesterday
        {14, 12, 2026, false},  // today is still allowed
        {15, 12, 2026, false},
        {31, 1, 2027, false},
        {1, 1, 2026, true},
        {30, 11, 2026, true},
        {0, 12, 2026, false},   // day 0: no expiration
        {31, 11, 2026, false},  // beyond the month: no expiration
        {29, 2, 2025, false},   // not a leap year
        {29, 2, 2024, true},
        {1, 0, 2020, false},    // month 0
        {1, 13, 2020, false},
    };
    // Year, then month, then day has to decide: 30.11.2026 is expired although 30 is more than 14,
    // and 31.1.2027 is not although month 1 is less than 12.
    for (const Case& c : cases)
        EXPECT_EQ(archive_expired(today, c.day, c.month, c.year), c.expired)
            << c.day << "." << c.month << "." << c.year;
    // The ordinal cannot follow the last digit alone, since 13 takes "th" and not "rd". Days carry
    // no leading zero.
    EXPECT_STREQ(expiration_text(13, 12, 2026).c_str(), "December 13th, 2026");
    EXPECT_STREQ(expiration_text(4, 7, 1999).c_str(), "July 4th, 1999");
}

// An empty or blank version on either side leaves nothing to compare, so the general text is
// chosen. Otherwise the versions are compared as numbers: 1.10 is newer than 1.2 because 10 is
// more than 2.
TEST(StubInstallerRules, PreviousInstallationText) {
    struct Case {
        const char* previous;
        const char* product;
        int number;
    } cases[] = {
        {"", "1.0", text::kPreviousCopyInstalled},
        {"1.0", " ", text::kPreviousCopyInstalled},
        {"1.0", "1.0", text::kSameVersionInstalled},
        {"0.9", "1.0", text::kOlderVersionInstalled},
        {"1.10", "1.2", text::kNewerVersionInstalled},
    };
    for (const Case& c : cases)
        EXPECT_EQ(previous_installation_text_number(c.previous, c.product), c.number)
            << c.previous << " / " << c.product;
}

namespace {
// Stands in for the drive check, so the results do not depend on the drives of the machine that
// runs the test. Both letter cases are listed because the directory is passed as typed, as in
// "d:\\Tools".
bool only_c_and_d(char letter) { return letter == 'C' || letter == 'c' || letter == 'D' || letter == 'd'; }
}  // namespace

// The shape of the path is judged apart from the drive: a path without a letter, colon and
// backslash at its start is Illegal, while a well-formed one on a refused drive is InvalidDrive. A
// colon is accepted only as the second character.
TEST(StubInstallerRules, DirectoryChecks) {
    // Only this folder itself is refused, in any letter case and with or without a trailing
    // backslash; folders below it are allowed.
    const char* program_files = "C:\\Program Files";
    struct Case {
        const char* dir;
        DirectoryProblem problem;
    } cases[] = {
        {"C:\\Program Files\\Acme", DirectoryProblem::None},
        {"d:\\Tools", DirectoryProblem::None},
        {"C:\\Acme*", DirectoryProblem::Illegal},
        {"C:\\Acme;x", DirectoryProblem::Illegal},
        {"C:\\A?", DirectoryProblem::Illegal},
        {"C:\\A|B", DirectoryProblem::Illegal},
        {"C:\\A<B", DirectoryProblem::Illegal},
        {"C:\\A/B", DirectoryProblem::Illegal},
        {"C:\\A:B", DirectoryProblem::Illegal},
        {"C:Acme", DirectoryProblem::Illegal},         // no backslash after the colon
        {"C:", DirectoryProblem::Illegal},             // a bare drive
        {"\\\\server\\share", DirectoryProblem::Illegal},  // no drive letter
        {"Acme", DirectoryProblem::Illegal},
        {"E:\\Acme", DirectoryProblem::InvalidDrive},
        {"1:\\Acme", DirectoryProblem::InvalidDrive},
        {"C:\\", DirectoryProblem::Root},
        {"C:\\Program Files", DirectoryProblem::ProgramFilesRoot},
        {"c:\\program files\\", DirectoryProblem::ProgramFilesRoot},
        {"C:\\Program Files\\x", DirectoryProblem::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(check_directory(c.dir, program_files, only_c_and_d), c.problem) << c.dir;
}

// Each length is rounded up on its own before the sum is taken, so many small files need far more
// room than their total length.
TEST(StubInstallerRules, SpaceNeededRoundsEachFileToClusters) {
    Array<int32_t> lengths;
    for (int32_t n : {0, 1, 4096, 4097, 100}) lengths.add(n);
    // An empty file takes no cluster, an exact fit takes one, and a single byte more takes a
    // second: 4097 becomes 8192. The sum is 20480.
    EXPECT_EQ(space_needed(lengths, 4096), 0 + 4096 + 4096 + 8192 + 4096);
    EXPECT_EQ(space_needed(lengths, 1), 0 + 1 + 4096 + 4097 + 100);
    // A cluster size that is not positive counts as 1, so the plain sum of 8294 bytes comes out.
    EXPECT_EQ(space_needed(lengths, -1), 0 + 1 + 4096 + 4097 + 100);
    Array<int32_t> big;
    for (int i = 0; i < 4; ++i) big.add(0x7FFFFFFF);
    // Rounding 0x7FFFFFFF up to a 32 KB cluster gives 0x80000000, already too large for int32_t,
    // so both the rounding and the sum need 64 bits.
    EXPECT_EQ(space_needed(big, 32768), 4 * int64_t{0x80000000});  // no 32-bit overflow
}

// The type picks the folder unless kFileShortcutIcon is set, which wins over the type. The desktop
// shortcut flag has no influence on the folder.
TEST(StubFileLoopRules, TargetFolderByTypeAndFlags) {
    struct Case {
        uint32_t type, flags;
        TargetFolder folder;
    } cases[] = {
        {kTypeNormal, 0, TargetFolder::InstallDir},
        {kTypeStartup, kFileDesktopShortcut, TargetFolder::InstallDir},
        {kTypeShared, 0, TargetFolder::SharedDir},
        {kTypeFont, 0, TargetFolder::Fonts},
        {kTypeSystem, 0, TargetFolder::System},
        {kTypeNormal, kFileShortcutIcon, TargetFolder::UninstallDir},
        {kTypeShared, kFileShortcutIcon, TargetFolder::UninstallDir},
    };
    for (const Case& c : cases)
        EXPECT_EQ(target_folder(c.type, c.flags), c.folder) << c.type << "/" << c.flags;
}

// Overwrite-only skips a file of either tested type when there is nothing to overwrite.
// Never-overwrite skips an existing Normal or Startup file but still has it recorded, unless
// kFileLeaveOnUninstall is set too. Shared and System files go on to the comparison with the
// existing target.
TEST(StubFileLoopRules, InstallModes) {
    struct Case {
        // The mode and the file flags share one word, as the case that combines
        // kModeNeverOverwrite with kFileLeaveOnUninstall shows, so the mode has to be separated
        // from the other bits.
        uint32_t type, flags;
        bool exists;
        ModeDecision decision;
    } cases[] = {
        {kTypeNormal, kModeAlways, true, ModeDecision::Continue},
        {kTypeNormal, kModeAlways, false, ModeDecision::Continue},
        {kTypeNormal, kModeOverwriteOnly, false, ModeDecision::Skip},
        {kTypeNormal, kModeOverwriteOnly, true, ModeDecision::Continue},
        {kTypeShared, kModeOverwriteOnly, false, ModeDecision::Skip},
        {kTypeNormal, kModeNeverOverwrite, true, ModeDecision::SkipButRecord},
        {kTypeStartup, kModeNeverOverwrite, true, ModeDecision::SkipButRecord},
        {kTypeNormal, kModeNeverOverwrite, false, ModeDecision::Continue},
        {kTypeNormal, kModeNeverOverwrite | int{kFileLeaveOnUninstall}, true, ModeDecision::Continue},
        {kTypeShared, kModeNeverOverwrite, true, ModeDecision::Continue},  // date rule applies
        {kTypeSystem, kModeNeverOverwrite, true, ModeDecision::Continue},
    };
    for (const Case& c : cases)
        EXPECT_EQ(apply_install_mode(c.type, c.flags, c.exists), c.decision)
            << c.type << "/" << c.flags << "/" << c.exists;
}

// Shared files and fonts are judged by date alone. For System files the version is compared first
// when both sides have one, and a newer version still loses to a target whose date is the same or
// later.
TEST(StubFileLoopRules, ExistingTargets) {
    const DateTimeRecord record = {2026, 6, 15, 12, 0, 0};
    // All zeros mean that the record carries no date; a shared file is then replaced whatever the
    // target's time.
    const DateTimeRecord no_date = {0, 0, 0, 0, 0, 0};
    // Builds a target whose time is known. Without a version argument the text stays empty, which
    // sends a System file to the date rule.
    auto target = [](int year, int month, int day, int hour, int minute, int second,
                     const char* version = "") {
        ExistingTarget t;
        t.time_known = true;
        t.time = DateTime::date_time(year, month, day, hour, minute, second);
        t.version = version;
        return t;
    };
    // Left at its defaults to act as a target whose time could not be read. A font is then
    // replaced, but a System file is skipped.
    ExistingTarget unknown_time;
    // These are versions in sortable form, each number padded to ten digits. The longer list ranks
    // higher, so 4.0 is not newer than 4.0.950.
    const char* v4 = "0000000004.0000000000";
    const char* v4950 = "0000000004.0000000000.0000000950";
    const char* v5 = "0000000005.0000000000";
    struct Case {
        const char* what;
        uint32_t type;
        DateTimeRecord date;
        const char* record_version;
        ExistingTarget target;
        ExistingDecision decision;
    } cases[] = {
        {"shared, same date", kTypeShared, record, "", target(2026, 6, 15, 12, 0, 0), ExistingDecision::UpToDate},
        {"shared, newer target", kTypeShared, record, "", target(2027, 1, 1, 0, 0, 0), ExistingDecision::UpToDate},
        {"shared, older target", kTypeShared, record, "", target(2026, 6, 15, 11, 59, 59), ExistingDecision::Replace},
        {"shared, record without date", kTypeShared, no_date, "", target(2026, 6, 15, 12, 0, 0), ExistingDecision::Replace},
        {"font, time unknown", kTypeFont, record, "", unknown_time, ExistingDecision::Replace},
        {"font, same date", kTypeFont, record, "", target(2026, 6, 15, 12, 0, 0), ExistingDecision::UpToDate},
        {"system, 4.0 over 4.00.950", kTypeSystem, record, v4, target(2020, 1, 1, 0, 0, 0, v4950), ExistingDecision::VersionNotNewer},
        {"system, same version", kTypeSystem, record, v4, target(2020, 1, 1, 0, 0, 0, v4), ExistingDecision::VersionNotNewer},
        {"system, newer version, older target", kTypeSystem, record, v5, target(2020, 1, 1, 0, 0, 0, v4), ExistingDecision::Replace},
        {"system, newer version, newer target date", kTypeSystem, record, v5, target(2027, 1, 1, 0, 0, 0, v4), ExistingDecision::DateNotNewer},
        {"system, no record version: date rule", kTypeSystem, record, "", target(2020, 1, 1, 0, 0, 0, v5), ExistingDecision::Replace},
        {"system, target without version", kTypeSystem, record, v4, target(2026, 6, 15, 12, 0, 0), ExistingDecision::DateNotNewer},
        {"system, time unknown", kTypeSystem, record, v5, unknown_time, ExistingDecision::SkipSilently},
    };
    // The comparison is exact to the second: a target of 11:59:59 is older than the record's
    // 12:00:00 and is replaced, while an equal time leaves it alone.
    for (const Case& c : cases)
        EXPECT_EQ(judge_existing(c.type, c.date, c.record_version, c.target), c.decision) << c.what;

    EXPECT_STREQ(existing_note(ExistingDecision::UpToDate, "C:\\x.dll").c_str(), "C:\\x.dll is up to date.\r\n");
    EXPECT_STREQ(existing_note(ExistingDecision::Replace, "C:\\x.dll").c_str(),
                 "C:\\x.dll is out of date and will be replaced.\r\n");
    EXPECT_STREQ(existing_note(ExistingDecision::VersionNotNewer, "C:\\x.dll").c_str(),
                 "C:\\x.dll was not installed because its version is not newer.\r\n");
    EXPECT_STREQ(existing_note(ExistingDecision::DateNotNewer, "C:\\x.dll").c_str(),
                 "C:\\x.dll was not installed because its date is not newer.\r\n");
    // A silent skip yields no line at all, so a caller must accept an empty note.
    EXPECT_TRUE(existing_note(ExistingDecision::SkipSilently, "C:\\x.dll").empty());
}

// The signature "css" names the parameter kinds in order, and a text is formatted only if its
// placeholders match the start of that list. Otherwise it comes back unchanged, because a mismatch
// such as %s for the character 'E' would make a printf-style call read a character as a pointer.
TEST(StubSafeFormat, CheckedSignatures) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Drive %c: only has %s (%s)", "Drive E: only has 1 KB (x)"},
        {"Drive %c:", "Drive E:"},               // trailing parameters may be dropped
        {"100%% sure, %c", "100% sure, E"},
        {"%s first", "%s first"},                // reordered: left unformatted
        {"%n", "%n"},
        {"%5s", "%5s"},                           // widths are not accepted
        {"%c %s %s %s", "%c %s %s %s"},           // one more than given
        {"no parameters", "no parameters"},
    };
    for (const Case& c : cases) {
        // "%%" uses up no parameter, so "100%% sure, %c" still matches the first letter of the
        // signature.
        String got = format_checked(c.text, "css", 'E', "1 KB", "x");
        EXPECT_STREQ(got.c_str(), c.expected) << c.text;
    }
}
