// Registry access over the Win32 API (ANSI functions).
#include <windows.h>

#include <cstring>

#include "core/fatal.h"
#include "core/file_system.h"
#include "core/registry.h"
#include "core/registry_win32_support.h"

namespace crw {

namespace {

using registry_win32::delete_tree;
using registry_win32::fail_with;

constexpr const char kSource[] = "Registry";
// Values up to this size are fetched with a single query and without growing a String first.
constexpr DWORD kQueryBufferSize = 32;

// Does not own the handle: copies share it and nothing closes it on destruction. close_key does
// that for the current key.
struct OpenKey {
    HKEY handle = nullptr;
    String path;  // with a trailing backslash
};

}  // namespace

// A handle and a String: its bytes may move (core/relocatable_store.h).
template <>
struct IsRelocatable<OpenKey> : std::true_type {};

namespace {

struct RegistryState {
    OpenKey current;
    Stack<OpenKey> previous;
    String title = "this program";
    // The last error: a text, or the number of a failed system call whose
    // text registry_error() makes when it is asked for (0: the text stands).
    String error;
    LONG error_code = 0;
};

// Built with the program's other namespace-scope objects rather than on
// first use, so that every use is a fixed address without a first-use check.
RegistryState registry;

RegistryState& state() { return registry; }

void set_error_text(const char* text) {
    state().error = text;
    state().error_code = 0;
}

struct Root {
    const char* prefix;
    HKEY key;
};

const Root kRoots[] = {
    {"HKEY_CLASSES_ROOT\\", HKEY_CLASSES_ROOT},   {"HKEY_CURRENT_USER\\", HKEY_CURRENT_USER},
    {"HKEY_LOCAL_MACHINE\\", HKEY_LOCAL_MACHINE}, {"HKEY_USERS\\", HKEY_USERS},
    {"HKEY_CURRENT_CONFIG\\", HKEY_CURRENT_CONFIG},
};

String with_backslash(const String& path) {
    // An empty path stays empty; a lone backslash would not name a key.
    if (path.empty() || path[path.length() - 1] == '\\') return path;
    return path + "\\";
}

// Splits a path text into the key it starts from and the subkey path below
// it; `full` receives the complete path text with a trailing backslash.
bool resolve(const String& path, HKEY& parent, String& subkey, String& full) {
    for (const Root& root : kRoots) {
        // The root's name alone, or with its backslash and what follows.
        const int32_t length = static_cast<int32_t>(std::strlen(root.prefix));
        const bool bare = path.length() == length - 1;
        if (!(bare || path.length() >= length) || !path.equals(root.prefix, false, bare ? length - 1 : length))
            continue;
        parent = root.key;
        subkey.clear();
        if (!bare) subkey = path.substr(length);
        while (!subkey.empty() && subkey[subkey.length() - 1] == '\\') subkey.set_length(subkey.length() - 1);
        full = with_backslash(root.prefix + subkey);
        return true;
    }
    // A root name that is not one of the five is an error, not a subkey.
    if (path.equals("HKEY_", false, 5)) return false;
    // No prefix: relative to the current key.
    if (!state().current.handle || path.empty()) return false;
    parent = state().current.handle;
    subkey = path;
    full = with_backslash(state().current.path + path);
    return true;
}

// Type and bytes of a value of the current key; false when it is missing.
bool query_value(const char* name, DWORD& type, String& data) {
    data.clear();
    HKEY key = state().current.handle;
    if (!key) return false;
    char small[kQueryBufferSize];
    DWORD size = sizeof small;
    // On ERROR_MORE_DATA the call stores the needed size in `size`, which the loop below uses for
    // its buffer.
    LONG result = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(small), &size);
    // The value may grow between the two queries; a few rounds settle it.
    for (int round = 0; result == ERROR_MORE_DATA && round < 4; ++round) {
        // Has to come before the cast: a larger size would not fit the String's signed length.
        if (size > static_cast<DWORD>(String::kMaxLength)) CRW_INTERNAL_ERROR(kSource);
        data.set_length(static_cast<int32_t>(size));
        result = RegQueryValueExA(key, name, nullptr, &type, data.bytes(), &size);
        if (result == ERROR_SUCCESS) {
            // The value may also have shrunk since the size was asked, so the length is cut to
            // what was really delivered.
            data.set_length(static_cast<int32_t>(size));
            return is_known_value_type(type);
        }
    }
    // A value that was deleted between two queries is treated as missing as well.
    if (result == ERROR_FILE_NOT_FOUND) return false;
    // Also ends the program when the value is still too large after the fourth round.
    if (result != ERROR_SUCCESS) CRW_INTERNAL_ERROR(kSource);
    // Only a first query that succeeded gets here, since success in the loop returns there; the
    // data is therefore in the small buffer.
    data.assign(small, static_cast<int32_t>(size));
    return is_known_value_type(type);
}

[[noreturn]] void required_value_missing(const char* name) {
    fatal_error("The following registry key is required by %s, but is invalid or does not exist:\n\n%s%s\n\n"
                "If you have tried moving this program to a different computer by copying files, this will "
                "not work.  This program must be reinstalled.",
                state().title.c_str(), state().current.path.c_str(), name ? name : "");
}

// Reads a value and decodes it; on a missing or unfitting value gives false,
// or ends the program when the value is required.
template <class Decode>
bool read_value(const char* name, uint32_t options, Decode decode) {
    DWORD type = 0;
    String data;
    // The decoder runs only on a value that was found. Having no current key counts as a missing
    // value, so with kRegRequired it is fatal too.
    if (query_value(name, type, data) && decode(static_cast<uint32_t>(type), data)) return true;
    if (options & kRegRequired) required_value_missing(name);
    return false;
}

bool set_value(const char* name, DWORD type, const void* bytes, DWORD size) {
    // Without a current key nothing is recorded, so registry_error keeps its earlier text.
    if (!state().current.handle) return false;
    LONG result = RegSetValueExA(state().current.handle, name, 0, type, static_cast<const BYTE*>(bytes), size);
    return result == ERROR_SUCCESS || fail_with(result);
}

}  // namespace

namespace registry_win32 {

HKEY current_handle() { return state().current.handle; }

void set_error(const String& text) { set_error_text(text.c_str()); }

bool fail_with(LONG code) {
    state().error_code = code;
    return false;
}

// Works depth first, because RegDeleteKeyA refuses a key that still has subkeys.
LONG delete_tree(HKEY parent, const char* name) {
    HKEY key = nullptr;
    LONG result = RegOpenKeyExA(parent, name, 0, KEY_ALL_ACCESS, &key);
    if (result != ERROR_SUCCESS) return result;
    char child[MAX_PATH + 1];
    while (true) {
        DWORD length = sizeof child;
        // The index stays 0: each round deletes the first subkey and the others move up. Counting
        // upwards would skip every second one.
        result = RegEnumKeyExA(key, 0, child, &length, nullptr, nullptr, nullptr, nullptr);
        // Leaves the loop at the end of the list and on an enumeration error alike. In the second
        // case the subkeys still present make RegDeleteKeyA below fail, and its code is what the
        // caller gets.
        if (result != ERROR_SUCCESS) break;
        result = delete_tree(key, child);
        // A subkey that cannot be deleted ends the whole operation, since index 0 would return the
        // same one again and again. Subkeys deleted before it are not restored.
        if (result != ERROR_SUCCESS) {
            RegCloseKey(key);
            return result;
        }
    }
    RegCloseKey(key);
    return RegDeleteKeyA(parent, name);
}

}  // namespace registry_win32

// A null title becomes an empty text.
void set_registry_title(const char* title) { state().title = title ? title : ""; }

bool open_key(const String& path, uint32_t options) {
    HKEY parent = nullptr;
    String subkey, full;
    if (!resolve(path, parent, subkey, full)) {
        set_error_text("Invalid registry key path");
        return false;
    }
    HKEY key = nullptr;
    LONG result;
    if (options & kRegOpenExisting) {
        result = RegOpenKeyExA(parent, subkey.c_str(), 0, KEY_ALL_ACCESS, &key);
        // A key that may be read but not written can still be read from.
        if (result == ERROR_ACCESS_DENIED) result = RegOpenKeyExA(parent, subkey.c_str(), 0, KEY_READ, &key);
    } else {
        result = RegCreateKeyExA(parent, subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                 nullptr, &key, nullptr);
    }
    if (result != ERROR_SUCCESS) return fail_with(result);
    state().previous.push(state().current);
    state().current.handle = key;
    state().current.path = full;
    return true;
}

void close_key() {
    if (state().current.handle) RegCloseKey(state().current.handle);
    // The entry popped still has its handle open, so the outer key can be used at once without
    // being opened again.
    state().current = state().previous.pop();
}

bool has_current_key() { return state().current.handle != nullptr; }

const String& current_key_path() { return state().current.path; }

bool key_exists(const String& name, bool user) {
    if (name.empty()) return false;
    HKEY key = nullptr;
    String path = String("Software\\") + name;
    // Opens the key by itself, leaving the current key and its stack alone. A key that exists but
    // may not be read gives false as well.
    if (RegOpenKeyExA(user ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool value_exists(const char* name) {
    if (!state().current.handle) return false;
    // With no buffers passed, the call only tests for the value and fetches no data.
    return RegQueryValueExA(state().current.handle, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool read_typed_value(const char* name, uint32_t& type, String& data) {
    DWORD stored_type = 0;
    const bool found = query_value(name, stored_type, data);
    type = static_cast<uint32_t>(stored_type);
    return found;
}

String read_text(const char* name, const String& default_value, uint32_t options) {
    String text;
    if (read_value(name, options, [&](uint32_t type, const String& data) { return decode_text(type, data, text); }))
        return text;
    return default_value;
}

String read_text(const char* name) { return read_text(name, String()); }

String read_bytes(const char* name, const String& default_value, uint32_t options) {
    String bytes;
    // The decoder accepts all data, so the default is used only when the value is missing or of an
    // unknown type.
    bool found = read_value(name, options, [&](uint32_t type, const String& data) {
        bytes = data;
        // A REG_MULTI_SZ ends in two zeros; its bytes are given without the last.
        if (type == kRegTypeMultiText && bytes.length() > 0 && bytes[bytes.length() - 1] == 0)
            bytes.set_length(bytes.length() - 1);
        return true;
    });
    return found ? bytes : default_value;
}

int32_t read_number(const char* name, int32_t default_value, uint32_t options) {
    int32_t value = 0;
    if (read_value(name, options, [&](uint32_t type, const String& data) { return decode_number(type, data, value); }))
        return value;
    return default_value;
}

bool read_bool(const char* name, bool default_value, uint32_t options) {
    // The default travels through read_number as 1 or 0, and any stored number other than 0 reads
    // as true.
    return read_number(name, default_value ? 1 : 0, options) != 0;
}

double read_double(const char* name, double default_value, uint32_t options) {
    double value = 0;
    if (read_value(name, options, [&](uint32_t type, const String& data) { return decode_double(type, data, value); }))
        return value;
    return default_value;
}

RegPoint read_point(const char* name, const RegPoint& default_value, uint32_t options) {
    RegPoint point;
    if (read_value(name, options, [&](uint32_t type, const String& data) { return decode_point(type, data, point); }))
        return point;
    return default_value;
}

RegRect read_rect(const char* name, uint32_t options) {
    RegRect rect;
    if (read_value(name, options, [&](uint32_t type, const String& data) { return decode_rect(type, data, rect); }))
        return rect;
    // Also the result for a value that exists but does not hold four numbers.
    return empty_rect();
}

bool write_text(const char* name, const String& value) {
    // The stored size includes the terminating zero, which decode_text takes off again when the
    // value is read.
    return set_value(name, REG_SZ, value.c_str(), static_cast<DWORD>(value.length() + 1));
}

bool write_number(const char* name, uint32_t value) {
    DWORD number = value;
    return set_value(name, REG_DWORD, &number, sizeof number);
}

bool write_bytes(const char* name, const String& bytes) {
    return set_value(name, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.length()));
}

// Comes back through the branch of decode_double for binary data of 8 bytes.
bool write_double(const char* name, double value) { return set_value(name, REG_BINARY, &value, sizeof value); }

bool write_point(const char* name, const RegPoint& point) { return write_text(name, encode_point(point)); }

bool write_rect(const char* name, const RegRect& rect) { return write_text(name, encode_rect(rect)); }

bool delete_value(const char* name) {
    if (!state().current.handle) return false;
    LONG result = RegDeleteValueA(state().current.handle, name);
    return result == ERROR_SUCCESS || fail_with(result);
}

bool delete_key(const String& path, uint32_t options) {
    HKEY parent = nullptr;
    String subkey, full;
    // A root key itself is never deleted.
    if (!resolve(path, parent, subkey, full) || subkey.empty()) {
        set_error_text("Invalid registry key path");
        return false;
    }
    if (options & kRegDeleteEmptyOnly) {
        HKEY key = nullptr;
        LONG result = RegOpenKeyExA(parent, subkey.c_str(), 0, KEY_READ, &key);
        if (result != ERROR_SUCCESS) return fail_with(result);
        DWORD subkeys = 0, values = 0;
        result = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                                  nullptr, nullptr, nullptr);
        RegCloseKey(key);
        if (result != ERROR_SUCCESS) return fail_with(result);
        if (subkeys != 0 || values != 0) {
            set_error_text("The key is not empty");
            return false;
        }
        result = RegDeleteKeyA(parent, subkey.c_str());
        return result == ERROR_SUCCESS || fail_with(result);
    }
    LONG result = delete_tree(parent, subkey.c_str());
    return result == ERROR_SUCCESS || fail_with(result);
}

bool enumerate_subkeys(Array<String>& names) {
    names.clear();
    if (!state().current.handle) return false;
    // Room for the longest reported name and its terminating zero.
    char name[kMaxSubkeyName + 1];
    for (DWORD index = 0;; ++index) {
        DWORD length = sizeof name;
        LONG result = RegEnumKeyExA(state().current.handle, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS) return true;
        if (result == ERROR_MORE_DATA) continue;  // longer than 199 characters: not listed
        if (result != ERROR_SUCCESS) return fail_with(result);
        names.add(String(name, static_cast<int32_t>(length)));
    }
}

const String& registry_error() {
    if (state().error_code) {
        state().error = system_error_text(static_cast<uint32_t>(state().error_code));
        state().error_code = 0;
    }
    return state().error;
}

}  // namespace crw
