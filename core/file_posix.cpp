// POSIX backend of File.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/file_backend.h"
#include "core/file_posix_support.h"

namespace crw::file_backend {

// Carries out File's requests with POSIX calls on a descriptor kept in an intptr_t handle. open()
// hands out the handle only on success, and the other functions work on it and on the position the
// kernel holds for it, so a transfer goes on where the last transfer or seek ended. Failures
// return false, with errno's text in `error` where the function takes one.
bool open(const String& path, bool read, bool write, bool exclusive, bool create,
          intptr_t& handle, String& error) {
    int flags = O_CLOEXEC;
    if (read && write)
        flags |= O_RDWR;
    else if (write)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    if (create) flags |= O_CREAT | O_TRUNC;
    std::string native = posix::native_path(path);
    int fd = ::open(native.c_str(), flags, 0666);
    if (fd < 0) {
        error = posix::errno_text(errno);
        return false;
    }
    // POSIX lets a directory be opened for reading, so the descriptor is checked here and refused
    // with EISDIR before a caller receives it.
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        error = posix::errno_text(EISDIR);
        return false;
    }
    // Exclusive access is advisory here; it keeps two File objects of this
    // system from sharing a file, as the Windows sharing mode does.
    if (exclusive && flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // The text is taken before close, which could overwrite errno.
        error = posix::errno_text(errno);
        ::close(fd);
        return false;
    }
    handle = fd;
    return true;
}

bool read(intptr_t handle, void* buffer, int32_t count, int32_t& done, String& error) {
    done = 0;
    char* target = static_cast<char*>(buffer);
    // One system call may move fewer bytes than asked, so the loop goes on from `done`; EINTR
    // means a signal interrupted the call, which is simply repeated.
    while (done < count) {
        ssize_t got = ::read(static_cast<int>(handle), target + done, static_cast<size_t>(count - done));
        if (got < 0) {
            if (errno == EINTR) continue;
            error = posix::errno_text(errno);
            return false;
        }
        // Zero means end of file and still returns true: asking for 100 bytes with 40 left gives
        // done = 40, so the caller must compare `done` with `count`.
        if (got == 0) break;
        done += static_cast<int32_t>(got);
    }
    return true;
}

bool write(intptr_t handle, const void* buffer, int32_t count, int32_t& done, String& error) {
    done = 0;
    const char* source = static_cast<const char*>(buffer);
    while (done < count) {
        ssize_t put = ::write(static_cast<int>(handle), source + done, static_cast<size_t>(count - done));
        if (put < 0) {
            if (errno == EINTR) continue;
            error = posix::errno_text(errno);
            return false;
        }
        if (put == 0) break;
        done += static_cast<int32_t>(put);
    }
    return true;
}

bool seek(intptr_t handle, int64_t offset, Origin origin, int64_t& position, String& error) {
    int whence = origin == Origin::Begin ? SEEK_SET : origin == Origin::Current ? SEEK_CUR : SEEK_END;
    off_t reached = lseek(static_cast<int>(handle), static_cast<off_t>(offset), whence);
    if (reached < 0) {
        error = posix::errno_text(errno);
        return false;
    }
    position = reached;
    return true;
}

bool truncate(intptr_t handle, String& error) {
    // ftruncate takes a length, so the current position is fetched first: at position 40 of a
    // 100-byte file, the first 40 bytes stay.
    off_t position = lseek(static_cast<int>(handle), 0, SEEK_CUR);
    if (position < 0 || ftruncate(static_cast<int>(handle), position) != 0) {
        error = posix::errno_text(errno);
        return false;
    }
    return true;
}

bool flush(intptr_t handle, String& error) {
    if (fsync(static_cast<int>(handle)) != 0) {
        error = posix::errno_text(errno);
        return false;
    }
    return true;
}

bool close(intptr_t handle) { return ::close(static_cast<int>(handle)) == 0; }

bool last_write_time(intptr_t handle, DateTime& time) {
    struct stat info {};
    if (fstat(static_cast<int>(handle), &info) != 0) return false;
    time = posix::local_date_time(info.st_mtime);
    return true;
}

}  // namespace crw::file_backend
