#include "stub/installation_rules.h"

#include "core/number_format.h"
#include "core/paths.h"
#include "core/quotient.h"
#include "stub/version_compare.h"
#include "strings/string_numbers.h"

namespace crw::stub {
namespace {

String without_trailing_backslash(const String& path) {
    if (path.length() > 0 && path[path.length() - 1] == '\\') return path.substr(0, path.length() - 1);
    return path;
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

bool archive_expired(const DateTime& today, int day, int month, int year) {
    // An impossible date means no expiry. The month is checked first, so days_in_month is only
    // asked about a real one.
    if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month)) return false;
    if (today.year != year) return today.year > year;
    if (today.month != month) return today.month > month;
    // The expiry day itself still counts as valid; the archive expires the day after.
    return today.day > day;
}

// The date formatter's pattern "MM D, yy" (full month name, day with its
// ordinal suffix, four-digit year), put together from the same pieces without
// the formatter's whole pattern engine, which the stub would carry for this
// one text.
String expiration_text(int day, int month, int year) {
    String text = month_name(month);
    text += " ";
    text += ordinal_suffix(day);
    text += String::format(", %04d", year);
    return text;
}

int previous_installation_text_number(const String& previous_version,
                                      const String& product_version) {
    if (previous_version.is_blank() || product_version.is_blank())
        return text::kPreviousCopyInstalled;
    const int order = compare_versions(previous_version, product_version);
    if (order == 0) return text::kSameVersionInstalled;
    return order < 0 ? text::kOlderVersionInstalled : text::kNewerVersionInstalled;
}

DirectoryProblem check_directory(const String& dir, const String& program_files,
                                 bool (*drive_present)(char letter)) {
    if (!valid_path(dir) || !is_absolute(dir)) return DirectoryProblem::Illegal;
    // Validity is settled first, so dir[0] can be read here, and drive_present is only ever given
    // a letter.
    if (!is_letter(dir[0]) || !drive_present(dir[0])) return DirectoryProblem::InvalidDrive;
    // Three characters hold just a drive root such as \"C:\\\".
    if (dir.length() <= 3) return DirectoryProblem::Root;
    if (without_trailing_backslash(dir).equals(without_trailing_backslash(program_files), false))
        return DirectoryProblem::ProgramFilesRoot;
    return DirectoryProblem::None;
}

int64_t space_needed(const Array<int32_t>& lengths, int64_t cluster_size) {
    int64_t total = 0;
    for (int32_t length : lengths) {
        int64_t size = length < 0 ? 0 : length;
        if (cluster_size > 1) size = quotient(size + cluster_size - 1, cluster_size) * cluster_size;
        total += size;
    }
    return total;
}

}  // namespace crw::stub
