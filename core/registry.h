// Registry access (Windows only).
//
// Key paths are texts with a root prefix: "HKEY_CLASSES_ROOT\",
// "HKEY_CURRENT_USER\", "HKEY_LOCAL_MACHINE\", "HKEY_USERS\" or
// "HKEY_CURRENT_CONFIG\" followed by the subkey path. A path without a prefix
// is taken relative to the current key.
//
// One current key per process: open_key pushes the current key and makes the
// new one current; close_key closes it and pops the previous one back. All
// value operations work on the current key. The current key and its stack are
// process-wide and unguarded: use them from the main thread, and pair every
// successful open_key with a close_key.
//
// Reads return the default when the value is missing or does not fit the
// asked type; with kRegRequired that ends the program with the "required
// registry key" fatal error instead.
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "core/registry_values.h"
#include "core/string.h"

namespace crw {

// Option bits.
inline constexpr uint32_t kRegRequired = 2;        // missing value (or failed export/import) is fatal
inline constexpr uint32_t kRegDeleteEmptyOnly = 32;  // delete_key only when it has no subkeys or values
inline constexpr uint32_t kRegOpenExisting = 64;     // open_key never creates

// Longest subkey name enumerate_subkeys reports.
inline constexpr int32_t kMaxSubkeyName = 199;

// Name of the temporary hive that load_key uses under HKEY_USERS.
inline constexpr const char kTemporaryHive[] = "KRAT_TEMP";

// The application's title, named by the "required registry key" message.
void set_registry_title(const char* title);

bool open_key(const String& path, uint32_t options = 0);
void close_key();
bool has_current_key();
// The current key's path text with a trailing backslash (empty when none is
// open), as the required-value message shows it.
const String& current_key_path();
// True when "Software\" + name can be opened under HKEY_CURRENT_USER (user)
// or HKEY_LOCAL_MACHINE.
bool key_exists(const String& name, bool user);
// True when the current key holds a value of that name (any type).
bool value_exists(const char* name);

String read_text(const char* name, const String& default_value, uint32_t options = 0);
// read_text with an empty default, which it builds itself rather than every
// call site building and destroying one.
String read_text(const char* name);
int32_t read_number(const char* name, int32_t default_value = 0, uint32_t options = 0);
bool read_bool(const char* name, bool default_value = false, uint32_t options = 0);
double read_double(const char* name, double default_value = 0, uint32_t options = 0);
RegPoint read_point(const char* name, const RegPoint& default_value = RegPoint(), uint32_t options = 0);
// A missing rectangle reads as empty_rect().
RegRect read_rect(const char* name, uint32_t options = 0);
// The type (a kRegType* constant) and the stored bytes of a value of the
// current key, for a caller that accepts only some types; false when the
// value is missing or of a type that the layer does not read.
bool read_typed_value(const char* name, uint32_t& type, String& data);
// The value's bytes (a REG_MULTI_SZ without its final zero).
String read_bytes(const char* name, const String& default_value = String(), uint32_t options = 0);

bool write_text(const char* name, const String& value);
bool write_number(const char* name, uint32_t value);
bool write_bytes(const char* name, const String& bytes);
bool write_double(const char* name, double value);  // 8 binary bytes
bool write_point(const char* name, const RegPoint& point);  // text "%d,%d"
bool write_rect(const char* name, const RegRect& rect);     // text "%d,%d,%d,%d"

bool delete_value(const char* name);
// Deletes all subkeys first, then the key; with kRegDeleteEmptyOnly only a
// key that has neither subkeys nor values.
bool delete_key(const String& path, uint32_t options = 0);
// The names of the current key's subkeys, in the system's order.
bool enumerate_subkeys(Array<String>& names);

// Exports the key at `key_path` with its whole tree to `file` (any existing
// file is deleted first; the new file's read-only, hidden and system
// attributes are cleared).
bool save_key(const String& key_path, const String& file, uint32_t options = 0);
// Replaces the subkeys of the key at `target_path` by the tree stored in
// `file`, and sets the values stored at the file's top level; values of the
// target that the file does not hold stay. Uses the temporary hive
// HKEY_USERS\KRAT_TEMP, which is unloaded in any case.
bool load_key(const String& target_path, const String& file, uint32_t options = 0);

// Why the last export, import or key operation failed (the system's text).
const String& registry_error();

}  // namespace crw
