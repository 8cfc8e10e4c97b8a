// POSIX side of the free file functions. Drives, short names, version
// resources and documents do not exist here and give their "not available"
// answers.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/file.h"
#include "core/file_backend.h"
#include "core/file_posix_support.h"

namespace crw {

namespace {
// Scans back for the last slash. The root keeps its slash, so "/app" gives "/" while
// "/usr/bin/app" gives "/usr/bin". Without a slash the result is empty.
String slash_folder_of(const String& path) {
    for (int32_t i = path.length() - 1; i >= 0; --i)
        if (path[i] == '/') return path.substr(0, i == 0 ? 1 : i);
    return String();
}

// Follows symbolic links, so a link whose target is gone counts as missing. The info is valid only
// when this returns true.
bool stat_path(const String& path, struct stat& info) {
    if (path.empty()) return false;
    return ::stat(posix::native_path(path).c_str(), &info) == 0;
}
}  // namespace

String program_path() {
    char buffer[PATH_MAX + 1];
    // readlink writes no terminating zero, so the length it returns must go into the String.
    ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX);
    if (length <= 0) return String();
    return String(buffer, static_cast<int32_t>(length));
}

String program_folder() { return slash_folder_of(program_path()); }

String current_folder() {
    std::vector<char> buffer(256);
    // ERANGE means the buffer is too small, and it doubles: 256, 512, 1024 and so on. Another
    // error, such as a current folder that was removed, gives an empty string.
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return String();
        buffer.resize(buffer.size() * 2);
    }
    return String(buffer.data());
}

String windows_folder() { return String(); }
String system_folder() { return String(); }

String temp_folder() {
    const char* folder = std::getenv("TMPDIR");
    // An unset and an empty TMPDIR both lead to /tmp.
    return String(folder && *folder ? folder : "/tmp");
}

String short_path(const String& path) { return path; }

// The folder must also be one the process may enter: without search permission it counts as
// missing, in line with the Win32 side, which tries to enter it.
bool folder_exists(const String& path) {
    struct stat info {};
    if (!stat_path(path, info) || !S_ISDIR(info.st_mode)) return false;
    return access(posix::native_path(path).c_str(), X_OK) == 0;
}

// Whatever is not a folder counts as a file here, devices and pipes included.
bool file_exists(const String& path) {
    struct stat info {};
    return stat_path(path, info) && !S_ISDIR(info.st_mode);
}

String temp_name(const String& folder) {
    if (folder.empty()) return String();
    String pattern = join(folder, "XXXXXXXXX.tmp");  // "XXX" prefix, six to fill
    std::string native = posix::native_path(pattern);
    // mkstemps fills in the last six X in place and creates the file, so the name is already taken
    // when the caller gets it. The 4 is the length of ".tmp", which must stay untouched.
    int fd = mkstemps(native.data(), 4);
    if (fd < 0) return String();
    ::close(fd);
    // Only the last component comes from the native path; the folder keeps the caller's spelling.
    // If there were no slash, npos + 1 would wrap to 0 and the whole string would be used.
    return join(folder, name_of(String(native.c_str() + native.rfind('/') + 1)));
}

uint32_t file_attributes(const String& path) {
    struct stat info {};
    if (!stat_path(path, info)) return kInvalidAttributes;
    uint32_t attributes = 0;
    if (S_ISDIR(info.st_mode)) attributes |= kAttributeDirectory;
    // Looks at the owner's write bit only, not at whether this process may write.
    if (!(info.st_mode & S_IWUSR)) attributes |= kAttributeReadOnly;
    // The normal attribute stands alone: a writable file gets it, while a write-protected folder
    // gets the directory and read-only bits instead.
    return attributes ? attributes : kAttributeNormal;
}

// Only the read-only bit has a meaning here (the owner's write permission).
bool set_attributes(const String& path, uint32_t bits) {
    struct stat info {};
    if (!stat_path(path, info)) return false;
    // Other bits are accepted without effect, but a missing path has already failed above.
    if (!(bits & kAttributeReadOnly)) return true;
    // Takes the write permission from everyone, so mode 0664 becomes 0444.
    return chmod(posix::native_path(path).c_str(), info.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool clear_attributes(const String& path, uint32_t bits) {
    struct stat info {};
    if (!stat_path(path, info)) return false;
    if (!(bits & kAttributeReadOnly)) return true;
    // Gives write permission back to the owner only: 0664 set to read-only and cleared again ends
    // as 0644.
    return chmod(posix::native_path(path).c_str(), info.st_mode | S_IWUSR) == 0;
}

bool copy_file(const String& source, const String& target, bool fail_if_exists) {
    if (source.empty() || target.empty()) return false;
    // A folder with the target's name blocks the copy as well, because file_exists alone would not
    // see it.
    if (fail_if_exists && (file_exists(target) || folder_exists(target))) return false;
    String content;
    // The content passes through memory in one piece. A failed read returns before the target is
    // touched.
    if (!read_whole_file(source, content)) return false;
    return write_whole_file(target, content);
}

namespace {
// Splits a command line the way the Windows C runtime does for the common
// cases: blanks separate arguments, double quotes group them. No shell is
// involved, so nothing in the text is interpreted beyond that.
std::vector<std::string> split_command_line(const String& command_line) {
    // The flag any tells an empty quoted argument from no argument at all: a "" b gives three
    // arguments, while a run of blanks adds none.
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false, any = false;
    for (int32_t i = 0; i < command_line.length(); ++i) {
        char c = command_line[i];
        if (c == '"') {
            // Quotes may open and close inside a word and are dropped: a" b"c becomes the single
            // argument "a bc". A backslash does not escape a quote.
            quoted = !quoted;
            any = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (any) arguments.push_back(current);
            current.clear();
            any = false;
        } else {
            current.push_back(c);
            any = true;
        }
    }
    // The last argument has no blank after it to end it. An unclosed quote makes the rest of the
    // line part of it.
    if (any) arguments.push_back(current);
    return arguments;
}
}  // namespace

bool start_program(const String& command_line, uint32_t options) {
    return run_program(command_line, options & ~kRunWait);
}

// Only the wait, idle priority and report options have an effect here. The exit code is written
// only with kRunWait and after a successful start.
bool run_program(const String& command_line, uint32_t options, uint32_t* exit_code) {
    std::vector<std::string> arguments = split_command_line(command_line);
    if (arguments.empty()) return false;
    // Only the program name is turned into a native path; the other arguments are passed on as
    // written.
    arguments[0] = posix::native_path(String(arguments[0].c_str()));
    std::vector<char*> argv;
    // The pointers refer to the strings in arguments, so that vector must not change before the
    // exec.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // A pipe closed on exec tells the parent whether exec worked.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    pid_t child = fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::close(report[0]);
        // Without the wait option the program runs as a grandchild, so that
        // no zombie is left behind: the child ends at once and is reaped.
        if (!(options & kRunWait)) {
            pid_t grandchild = fork();
            if (grandchild < 0) {
                int error = errno;
                (void)!::write(report[1], &error, sizeof error);
                // _exit skips the exit handlers and stdio buffers copied from the parent, which
                // would otherwise run or be written twice.
                _exit(127);
            }
            if (grandchild > 0) _exit(0);
        }
        // The priority must be lowered before the exec, in the process that becomes the program;
        // it carries over.
        if (options & kRunIdlePriority) (void)!nice(19);
        // Searches PATH when the name has no slash, and returns only on failure.
        execvp(argv[0], argv.data());
        int error = errno;
        (void)!::write(report[1], &error, sizeof error);
        _exit(127);
    }
    ::close(report[1]);
    if (!(options & kRunWait)) {
        // This reaps the short-lived middle process, not the program. A signal can interrupt the
        // wait, hence the retry.
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    int error = 0;
    ssize_t got;
    // Blocks until the exec closes the last write end (0 bytes) or an error number arrives. The
    // parent had to close its own write end first, or the end would never come.
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got > 0) {
        // Without kRunWait the child was reaped above; here the failed one still has to be.
        if (options & kRunWait) waitpid(child, nullptr, 0);
        if (options & kRunReportFailure)
            std::fprintf(stderr, "Error: Unable to create process:\r\n%s\n", command_line.c_str());
        return false;
    }
    if (options & kRunWait) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        // A program that exits with 3 gives 3; one ended by a signal has no exit status and gives
        // 1.
        if (exit_code) *exit_code = WIFEXITED(status) ? static_cast<uint32_t>(WEXITSTATUS(status)) : 1;
    }
    return true;
}

bool open_document(const String& path) { return false; }

bool file_write_time(const String& path, DateTime& time) {
    struct stat info {};
    if (!stat_path(path, info)) return false;
    time = posix::local_date_time(info.st_mtime);
    return true;
}

String file_version(const String& path) { return String(); }

namespace file_backend {

DriveKind drive_kind(char letter) { return DriveKind::None; }

int64_t free_bytes(const String& root) {
    // Drive letters mean nothing here; a folder path gives its file system's
    // free space.
    if (root.length() >= 2 && root[1] == ':') return -1;
    struct statvfs info {};
    if (statvfs(posix::native_path(root).c_str(), &info) != 0) return -1;
    // f_bavail leaves out blocks reserved for the superuser and counts in units of f_frsize: 1000
    // blocks of 4096 give 4096000. Both factors are widened before multiplying.
    return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}

// The umask narrows the mode: 022 turns 0777 into 0755. A folder that already exists is a failure.
bool make_folder(const String& path) { return mkdir(posix::native_path(path).c_str(), 0777) == 0; }

bool remove_empty_folder(const String& path) { return rmdir(posix::native_path(path).c_str()) == 0; }

bool remove_file(const String& path) { return unlink(posix::native_path(path).c_str()) == 0; }

}  // namespace file_backend

}  // namespace crw
