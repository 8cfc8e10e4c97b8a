#include "stub/shell_functions.h"

#include "core/system_function_win32.h"

namespace crw::stub::shell {
namespace {

constexpr char kOle[] = "ole32.dll";

}  // namespace

HRESULT co_initialize() {
    using Function = HRESULT(WINAPI*)(LPVOID);
    const auto function = system_function_as<Function>(kOle, "CoInitialize");
    return function ? function(nullptr) : E_FAIL;
}

void co_uninitialize() {
    using Function = void(WINAPI*)();
    if (const auto function = system_function_as<Function>(kOle, "CoUninitialize")) function();
}

HRESULT co_create_instance(REFCLSID class_id, DWORD context, REFIID interface_id, void** object) {
    using Function = HRESULT(WINAPI*)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);
    const auto function = system_function_as<Function>(kOle, "CoCreateInstance");
    *object = nullptr;
    return function ? function(class_id, nullptr, context, interface_id, object) : E_FAIL;
}

void co_task_mem_free(void* block) {
    using Function = void(WINAPI*)(LPVOID);
    if (const auto function = system_function_as<Function>(kOle, "CoTaskMemFree")) function(block);
}

HRESULT special_folder_location(HWND owner, int folder, LPITEMIDLIST* list) {
    using Function = HRESULT(WINAPI*)(HWND, int, LPITEMIDLIST*);
    const auto function = system_function_as<Function>(kShellLibrary, "SHGetSpecialFolderLocation");
    *list = nullptr;
    return function ? function(owner, folder, list) : E_FAIL;
}

LPITEMIDLIST browse_for_folder(BROWSEINFOA* info) {
    using Function = LPITEMIDLIST(WINAPI*)(LPBROWSEINFOA);
    const auto function = system_function_as<Function>(kShellLibrary, "SHBrowseForFolderA");
    return function ? function(info) : nullptr;
}

BOOL path_from_id_list(LPCITEMIDLIST list, char* path) {
    using Function = BOOL(WINAPI*)(LPCITEMIDLIST, LPSTR);
    const auto function = system_function_as<Function>(kShellLibrary, "SHGetPathFromIDListA");
    return function ? function(list, path) : FALSE;
}

HRESULT folder_path(int folder, char* path) {
    using Function = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPSTR);
    const auto function = system_function_as<Function>(kShellLibrary, "SHGetFolderPathA");
    return function ? function(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path) : E_FAIL;
}

}  // namespace crw::stub::shell
