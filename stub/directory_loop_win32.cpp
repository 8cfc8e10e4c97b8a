// The installation directory: taken as given in automatic mode or without
// AskPath, otherwise asked for in ChooseDirDlg until it passes every check.
#include <windows.h>

#include "archive/archive_format.h"
#include "core/file_system.h"
#include "core/format_size.h"
#include "stub/dialogs.h"
#include "stub/installation_rules.h"
#include "stub/installation_steps.h"
#include "stub/safe_format.h"
#include "stub/special_folders.h"
#include "stub/stub_messages.h"
#include "stub/stub_state.h"
#include "strings/string_numbers.h"

namespace crw::stub {
namespace {

// Asks whether the drive letter exists, not whether a medium is inserted: an empty CD drive still
// reports its type and counts as present.
bool drive_present(char letter) {
    const char root[] = {letter, ':', '\\', '\0'};
    return GetDriveTypeA(root) != DRIVE_NO_ROOT_DIR;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Sectors per cluster x bytes per sector of the drive, -1 when unknown.
int64_t cluster_size(char letter) {
    // One factor is widened first so that the product is formed in 64 bits. With 8 sectors of 512
    // bytes the result is 4096.
    const char root[] = {letter, ':', '\\', '\0'};
    DWORD sectors = 0, bytes = 0, free_clusters = 0, clusters = 0;
    if (!GetDiskFreeSpaceA(root, &sectors, &bytes, &free_clusters, &clusters)) return -1;
    return int64_t{sectors} * bytes;
}

// The message for a failed check, "" when the directory passes.
String problem_text(DirectoryProblem problem, const String& dir, const String& program_files) {
    switch (problem) {
        case DirectoryProblem::None:
            return String();
        case DirectoryProblem::Illegal: {
            String message = interface_string(text::kIllegalInstallationDirectory);
            message += "\r\n";
            message += dir;
            return message;
        }
        case DirectoryProblem::InvalidDrive:
            return format_checked(interface_string(text::kInvalidDrive), "c", upper(dir[0]));
        case DirectoryProblem::Root:
            return interface_string(text::kRootDirectoryError1);
        case DirectoryProblem::ProgramFilesRoot:
            return format_checked(interface_string(text::kRootDirectoryError2), "s",
                                  program_files.c_str());
    }
    return String();
}

bool yes(const String& text, int caption) {
    return message_box(text, interface_string(caption), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// True when the user goes on despite too little space (or there is enough).
bool enough_space_or_accepted(const String& dir) {
    // The first character is taken as the drive letter, which is why this runs after
    // check_directory has passed the path.
    const char letter = upper(dir[0]);
    const int64_t needed = space_needed(stub_state().data_lengths, cluster_size(letter));
    const int64_t free = free_space(letter);
    // Space exactly equal to the need counts as too little and leads to the question. The "scs"
    // below gives the kinds of the arguments in order: needed size, drive letter, free size.
    if (needed < free) return true;
    const String text = format_checked(interface_string(text::kNotEnoughDiskSpace), "scs",
                                       format_size(needed).c_str(), letter,
                                       format_size(free).c_str());
    return yes(text, text::kWarningTitle);
}

// One pass of the loop's checks after the dialogue; true when `dir` is taken.
bool accept_directory(String& dir) {
    dir.trim();
    if (dir.empty()) return false;
    const String program_files = special_folder(SpecialFolder::ProgramFiles);
    const String problem = problem_text(check_directory(dir, program_files, drive_present), dir,
                                        program_files);
    if (!problem.empty()) {
        error_box(problem);
        return false;
    }
    if (!enough_space_or_accepted(dir)) return false;
    const bool exists = folder_exists(dir);
    const int question = exists ? text::kDirectoryAlreadyExists : text::kDirectoryDoesNotExist;
    if (!yes(format_checked(interface_string(question), "s", dir.c_str()),
             text::kChooseDirectoryTitle))
        return false;
    if (!exists && !create_folder(dir)) {
        String message = interface_string(text::kDirectoryCreationFailed);
        message += "\n";
        message += dir;
        error_box(message);
        return false;
    }
    return true;
}

}  // namespace

void choose_install_directory() {
    StubState& state = stub_state();
    // A directory from the command line takes the place of the archive's own, either as the final
    // choice or as the dialogue's first proposal.
    String dir = state.directory_override.empty() ? state.install_dir : state.directory_override;
    // Without the dialogue none of accept_directory's checks or questions apply, and a folder that
    // cannot be created ends the installation.
    if (state.automatic || !(state.flags & archive::kFlagAskPath)) {
        if (!create_folder(dir))
            stub_fatal_error(String::format("Unable to create directory:\r\n%s", dir.c_str()));
        state.install_dir = dir;
        return;
    }
    for (;;) {
        // `dir` keeps the user's last edit from one round to the next. Abort relies on
        // stop_installation not returning, and state.install_dir changes once a directory has been
        // accepted.
        if (!run_choose_directory_dialog(dir)) stop_installation(Outcome::Cancelled);
        if (accept_directory(dir)) break;
    }
    state.install_dir = dir;
}

}  // namespace crw::stub
