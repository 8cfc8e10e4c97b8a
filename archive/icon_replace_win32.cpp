// The resource-update service of Windows, bound at run time so that the
// builder still starts on systems without it.
#include <windows.h>

#include "archive/icon_replace.h"
#include "core/system_function_win32.h"

namespace crw::archive {
namespace {

using BeginUpdateFunction = HANDLE(WINAPI*)(LPCSTR, BOOL);
using UpdateFunction = BOOL(WINAPI*)(HANDLE, LPCSTR, LPCSTR, WORD, LPVOID, DWORD);
using EndUpdateFunction = BOOL(WINAPI*)(HANDLE, BOOL);

// Process-wide, set once at start-up; the library stays loaded until exit.
struct ResourceUpdateService {
    bool available = false;
    BeginUpdateFunction begin = nullptr;
    UpdateFunction update = nullptr;
    EndUpdateFunction end = nullptr;
};
ResourceUpdateService g_service;

}  // namespace

void probe_resource_update(const String& own_path) {
    constexpr char kKernel[] = "kernel32.dll";
    g_service.begin = system_function_as<BeginUpdateFunction>(kKernel, "BeginUpdateResourceA");
    g_service.update = system_function_as<UpdateFunction>(kKernel, "UpdateResourceA");
    g_service.end = system_function_as<EndUpdateFunction>(kKernel, "EndUpdateResourceA");
    if (!g_service.begin || !g_service.update || !g_service.end) return;
    HANDLE probe = g_service.begin(own_path.c_str(), FALSE);
    if (!probe) return;
    g_service.end(probe, TRUE);  // discard: the builder's own file stays as it is
    g_service.available = true;
}

bool resource_update_available() { return g_service.available; }

void reset_resource_update() { g_service.available = false; }

bool update_icon_resource(const String& alternate, const String& temporary,
                          const String& icon_image, bool& copied) {
    copied = CopyFileA(alternate.c_str(), temporary.c_str(), FALSE) != 0;
    if (!copied || !g_service.available) return false;
    HANDLE update = g_service.begin(temporary.c_str(), FALSE);
    if (!update) return false;
    // Only a handle counts; the results of the update and the end are not
    // examined, the reloaded file shows what happened.
    g_service.update(update, MAKEINTRESOURCEA(kResourceTypeIcon),
                     MAKEINTRESOURCEA(kIconResourceName), kIconResourceLanguage,
                     const_cast<char*>(icon_image.data()), static_cast<DWORD>(icon_image.length()));
    g_service.end(update, FALSE);
    return true;
}

}  // namespace crw::archive
