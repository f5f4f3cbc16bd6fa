// The modules service's part of the control API of the simulated Windows: executable path, absent system modules
// (winsys/src/modules).
// Included by winsys/sim.h; tests include that.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "../windows.h"

namespace winsys::sim {

// The Windows path GetModuleFileNameW(NULL) answers for the running program
// (default "C:\Program Files\tolv\<program name>.exe").
WINSYS_API void SetExecutablePath(const WCHAR* windowsPath);
// The Windows path of a module linked directly into the program, given by its
// handle or by any address inside it (a function or object of the module).
// GetModuleFileNameW answers it and GetModuleHandleW finds the module by its
// name. Without one, a directly linked libX.so answers "C:\Windows\System32\X.dll".
WINSYS_API bool SetModulePath(const void* moduleOrAddress, const WCHAR* windowsPath);
// Makes a built host shared library loadable from a Windows path: a symbolic
// link at the mapped path (folders created). Loading it through the link gives
// the same module as the library itself.
WINSYS_API bool PlaceModule(const WCHAR* windowsPath, const std::string& hostFile);
// Built-in system modules ("ieframe.dll" ...): an absent one cannot be loaded
// (ERROR_MOD_NOT_FOUND). Reset makes every one present again.
WINSYS_API void SetSystemModuleAbsent(const WCHAR* name, bool absent);
// What ieframe.dll's IEIsProtectedModeProcess answers (default S_OK, FALSE).
WINSYS_API void SetIeProtectedMode(HRESULT result, BOOL protectedMode);
// Reference count of a module loaded with LoadLibrary (0 when not loaded).
WINSYS_API int ModuleLoadCount(HMODULE module);

}  // namespace winsys::sim
