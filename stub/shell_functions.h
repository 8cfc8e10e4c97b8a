// The shell and COM functions of the stub, from shell32 and ole32 loaded
// when first needed (a shortcut, the folder browser, expunge's profile
// folders), not at every process start. Each behaves as the system function
// of the same name and fails as it would (an error result, null, FALSE)
// when its library or the function cannot be found.
#pragma once
#include <windows.h>
#include <shlobj.h>

namespace crw::stub::shell {

HRESULT co_initialize();
void co_uninitialize();
HRESULT co_create_instance(REFCLSID class_id, DWORD context, REFIID interface_id, void** object);
void co_task_mem_free(void* block);
HRESULT special_folder_location(HWND owner, int folder, LPITEMIDLIST* list);
LPITEMIDLIST browse_for_folder(BROWSEINFOA* info);
BOOL path_from_id_list(LPCITEMIDLIST list, char* path);
HRESULT folder_path(int folder, char* path);

}  // namespace crw::stub::shell
