// Files, folders, drives and processes: the free functions of the file layer.
//
// Every function tolerates an empty path by returning false, -1 or an empty
// text. Drives, short names, attributes beyond read-only/directory, version
// resources and documents are Windows matters; the POSIX backend gives the
// "not available" answer for them (no drives, the path itself as its short
// form, an empty version text).
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "core/date_time.h"
#include "core/string.h"

namespace crw {

class File;

// File attribute bits (the system's values).
inline constexpr uint32_t kAttributeReadOnly = 0x01;
inline constexpr uint32_t kAttributeHidden = 0x02;
inline constexpr uint32_t kAttributeSystem = 0x04;
inline constexpr uint32_t kAttributeDirectory = 0x10;
inline constexpr uint32_t kAttributeArchive = 0x20;
inline constexpr uint32_t kAttributeNormal = 0x80;
// file_attributes() of a path that does not exist.
inline constexpr uint32_t kInvalidAttributes = 0xFFFFFFFF;

// Options of run_program.
inline constexpr uint32_t kRunWait = 1;
inline constexpr uint32_t kRunNewConsole = 2;
inline constexpr uint32_t kRunIdlePriority = 4;
inline constexpr uint32_t kRunHighPriority = 8;
inline constexpr uint32_t kRunHidden = 16;
inline constexpr uint32_t kRunMaximized = 32;
inline constexpr uint32_t kRunMinimized = 64;
inline constexpr uint32_t kRunReportFailure = 128;

// Drive type bits.
inline constexpr uint32_t kDriveAny = 1;
inline constexpr uint32_t kDriveHardDisk = 2;
inline constexpr uint32_t kDriveRemovable = 4;
inline constexpr uint32_t kDriveCdRom = 8;
inline constexpr uint32_t kDriveRamDisk = 16;
inline constexpr uint32_t kDriveNetwork = 32;

// Piece size of same_content.
inline constexpr int32_t kCompareChunk = 16384;

// Folders.
String program_folder();                    // folder of the running executable
String program_file(const String& name);    // join(program_folder(), name)
String program_path();                      // the running executable itself
String current_folder();
String windows_folder();
String system_folder();
String temp_folder();
// The short (8.3) form, or the path itself when the system gives none.
String short_path(const String& path);
// True when the process can make it its current directory (the previous
// current directory is restored at once).
bool folder_exists(const String& path);
// True when the path names an existing file that is not a directory.
bool file_exists(const String& path);
// True when the folder exists afterwards; missing parents are created first.
bool create_folder(const String& path);
// Removes an empty folder (a path of more than three characters loses its
// trailing backslash first).
bool remove_folder(const String& path);
// A new unique file name in `folder`, made by the system with the prefix
// "XXX" (the file is created empty); "" on failure.
String temp_name(const String& folder);
bool read_whole_file(const String& path, String& content);
bool write_whole_file(const String& path, const String& content);

// Attributes.
uint32_t file_attributes(const String& path);
bool set_attributes(const String& path, uint32_t bits);    // adds the bits
bool clear_attributes(const String& path, uint32_t bits);  // removes the bits
bool set_read_only(const String& path, bool on);

// Clears the read-only attribute first, then deletes.
bool delete_file(const String& path);
bool copy_file(const String& source, const String& target, bool fail_if_exists);
// False unless both sizes are equal and every 16,384-byte piece compares
// equal; both files' positions are restored.
bool same_content(File& a, File& b);

// Starts a process from a command line (kRun* options). True when it started;
// with kRunWait it returns after the process has ended, and `exit_code` (when
// given) receives its exit code.
bool run_program(const String& command_line, uint32_t options, uint32_t* exit_code = nullptr);
// run_program without waiting (kRunWait is ignored). On Windows it lives apart
// from the waiting, so that a program that never waits (the stub) imports
// nothing for it.
bool start_program(const String& command_line, uint32_t options);
// Opens a file with its associated program, the program folder as working
// folder.
bool open_document(const String& path);
// "The file "%s" could not be opened.\r\n%s cannot run without this file."
String required_file_message(const String& file, const String& program);

// Drives: "Floppy", "Hard Drive", "Network Drive", "CD-ROM", "RAM Drive" or "".
String drive_type_name(char letter);
// 5 floppy, 3 hard drive, 33 network, 13 CD-ROM, 17 RAM drive, 0 otherwise.
uint32_t drive_type_bits(char letter);
// The letters whose type bits hold all bits of `mask`, as "%c: %s".
Array<String> list_drives(uint32_t mask);
// Free bytes of the drive of `root` ("C", "C:" or "C:\..."), -1 when not
// available.
int64_t free_space(const String& root);
int64_t free_space(char letter);

// "%d/%d/%02d %d:%02d:%02d%c": month, day, year, 12-hour hour (0 shown as 12),
// minutes, seconds, a before noon and p from noon on.
String file_time_text(const DateTime& time);
// Last-write time of a path in local time.
bool file_write_time(const String& path, DateTime& time);

// "\StringFileInfo\040904E4\FileVersion" of the file's version resource, ""
// when it has none.
String file_version(const String& path);
// Upper-cased; every part between dots left-padded with '0' to 10 characters.
String sortable_version(const String& version);

// The system's message text for an error number (trailing line breaks removed).
String system_error_text(uint32_t code);
// The system's text for the last failure of the calling thread.
String last_system_error_text();

}  // namespace crw
