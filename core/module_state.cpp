// Module state of this library's copy of the settings core, under LOCK_MODULE.
#include "core/module_state.h"

#include <prsht.h>
#include <shlobj.h>

#include "core/module_locks.h"
#include "core/sheet_state.h"
#include "core/text_convert.h"

namespace {

constexpr int kMaxName = 260;  // longest resource string or path taken

struct ModuleState {
  HMODULE module;
  WCHAR folder[MAX_PATH];  // empty until first use
  HMODULE resources;
  int resourceUses;
};
ModuleState g_state;

// The library's activation context, so that what it loads binds the same
// side-by-side components as the library itself.
HANDLE CreateOwnActivationContext(HMODULE module) {
  if (!module) return INVALID_HANDLE_VALUE;
  ACTCTXW context = {};
  context.cbSize = sizeof context;
  context.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
  context.hModule = module;
  context.lpResourceName = MAKEINTRESOURCEW(2);  // the manifest of an isolation-aware library
  return CreateActCtxW(&context);
}

}  // namespace

void mod_SetModuleHandle(HMODULE module) {
  ModuleLock lock(LOCK_MODULE);
  g_state.module = module;
}

HMODULE mod_GetModuleHandle() {
  ModuleLock lock(LOCK_MODULE);
  return g_state.module;
}

int mod_GetFolder(WCHAR* buffer, DWORD capacityBytes) {
  if (!buffer || capacityBytes < MAX_PATH * sizeof(WCHAR)) return 0;
  ModuleLock lock(LOCK_MODULE);
  if (!g_state.folder[0]) {
    WCHAR path[MAX_PATH];
    DWORD length = GetModuleFileNameW(g_state.module, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return 0;  // failed, or cut to fit
    int cut = -1;
    for (DWORD i = 0; i < length; ++i)
      if (path[i] == '\\') cut = static_cast<int>(i);
    for (int i = 0; i <= cut; ++i) g_state.folder[i] = path[i];
    g_state.folder[cut + 1] = 0;
    if (!g_state.folder[0]) return 0;
  }
  const DWORD room = capacityBytes / sizeof(WCHAR);
  DWORD i = 0;
  for (; i + 1 < room && g_state.folder[i]; ++i) buffer[i] = g_state.folder[i];
  buffer[i] = 0;
  return 1;
}

void mod_ForgetFolder() {
  ModuleLock lock(LOCK_MODULE);
  g_state.folder[0] = 0;
}

HANDLE mod_EnterOwnContext(ULONG_PTR* cookie) {
  *cookie = 0;
  HANDLE context = CreateOwnActivationContext(mod_GetModuleHandle());
  if (context != INVALID_HANDLE_VALUE && !ActivateActCtx(context, cookie)) *cookie = 0;
  return context;
}

void mod_LeaveOwnContext(HANDLE context, ULONG_PTR cookie) {
  if (cookie) DeactivateActCtx(0, cookie);
  if (context != INVALID_HANDLE_VALUE) ReleaseActCtx(context);
}

HMODULE mod_LoadLibraryInContext(const WCHAR* path, DWORD flags) {
  ULONG_PTR cookie = 0;
  HANDLE context = mod_EnterOwnContext(&cookie);
  HMODULE module = LoadLibraryExW(path, nullptr, flags);
  mod_LeaveOwnContext(context, cookie);
  return module;
}

int mod_LoadResDll() {
  ModuleLock lock(LOCK_MODULE);
  if (g_state.resourceUses == 0 && !g_state.resources) {
    WCHAR name[kMaxName + 1];
    int nameLength = LoadStringW(g_state.module, IDS_RESOURCE_FILE_NAME, name, kMaxName + 1);
    WCHAR path[MAX_PATH];
    if (nameLength > 0 && mod_GetFolder(path, sizeof path)) {
      const int folderLength = txt_BoundedLength(path, MAX_PATH);
      if (folderLength + nameLength < MAX_PATH) {
        for (int i = 0; i <= nameLength; ++i) path[folderLength + i] = name[i];
        g_state.resources = mod_LoadLibraryInContext(path, MOD_RESOURCE_LOAD_FLAGS);
      }
    }
  }
  if (!g_state.resources) return 0;
  ++g_state.resourceUses;
  return 1;
}

void mod_ReleaseResDll() {
  ModuleLock lock(LOCK_MODULE);
  if (g_state.resourceUses <= 0) return;
  if (--g_state.resourceUses == 0 && g_state.resources) {
    FreeLibrary(g_state.resources);
    g_state.resources = nullptr;
  }
}

HMODULE mod_GetResDll() {
  ModuleLock lock(LOCK_MODULE);
  if (!g_state.resources) mod_LoadResDll();
  return g_state.resources;
}

int mod_GetResLangId(DWORD* id) {
  if (!id) return 0;
  WCHAR text[5];
  if (LoadStringW(mod_GetResDll(), IDS_UI_LANGUAGE_ID, text, 5) <= 0) return 0;
  return txt_ParseNumber(text, id);
}

int mod_IsRtlUiLanguage() {
  DWORD id = 0;
  if (!mod_GetResLangId(&id)) return 0;
  return id == 1037 || id == 1025 ? 1 : 0;
}

int mod_MessageBox(HWND window, const WCHAR* text, const WCHAR* caption, UINT style) {
  if (mod_IsRtlUiLanguage()) style |= MB_RTLREADING | MB_RIGHT;
  return MessageBoxW(window, text, caption, style);
}

namespace {

// A property sheet's frame: the window holding the sheet's tab control.
bool IsSheetFrame(HWND window) {
  constexpr int kTabControlId = 0x3020;
  HWND tab = GetDlgItem(window, kTabControlId);
  WCHAR name[32] = {};
  return tab && GetClassNameW(tab, name, 32) > 0 && lstrcmpiW(name, TEXT("SysTabControl32")) == 0;
}

// The outermost property sheet the window belongs to (a child through its
// parents, a dialog through its owner), or null.
HWND OutermostSheet(HWND window) {
  HWND found = nullptr;
  for (HWND w = window; w;
       w = (GetWindowLongW(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : GetWindow(w, GW_OWNER))
    if (IsSheetFrame(w)) found = w;
  return found;
}

}  // namespace

int mod_LoadSheetCaption(HWND window, WCHAR* caption, int capacity) {
  constexpr UINT kIdsPreferencesCaption = 265;
  if (!caption || capacity < 1) return 0;
  caption[0] = 0;
  // The pages of a sheet are the sheet's own: their state says which sheet it is.
  HWND frame = window ? OutermostSheet(window) : nullptr;
  HWND page = frame ? reinterpret_cast<HWND>(SendMessageW(frame, PSM_GETCURRENTPAGEHWND, 0, 0)) : nullptr;
  const SheetState* state = page ? dlg_GetSheetState(page) : nullptr;
  if (state && (state->sheetFlags & SHEET_DEVICE) && GetWindowTextW(frame, caption, capacity) > 0) return 1;
  HMODULE resources = mod_GetResDll();
  return resources && LoadStringW(resources, kIdsPreferencesCaption, caption, capacity) > 0 ? 1 : 0;
}

int mod_AppendResString(WCHAR* path, UINT id, int* remaining) {
  if (!path || !remaining) return 0;
  WCHAR text[kMaxName + 1];
  const int length = LoadStringW(mod_GetResDll(), id, text, kMaxName + 1);
  if (length <= 0 || length + 1 >= *remaining) return 0;
  WCHAR* end = path;
  while (*end) ++end;
  *end++ = '\\';
  for (int i = 0; i <= length; ++i) end[i] = text[i];
  *remaining -= length + 1;
  return 1;
}

int mod_GetCommonDataFolder(int kind, WCHAR* buffer, int capacity) {
  static const UINT kSubfolders[] = {0, IDS_DATA_SUBFOLDER_1, IDS_DATA_SUBFOLDER_2, IDS_DATA_SUBFOLDER_3};
  if (!buffer || capacity <= 0 || kind < 0 || kind > 3) return 0;
  // Room for the documents folder and two strings of at most 260 characters each.
  WCHAR path[MAX_PATH + 2 * (kMaxName + 1) + 1] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_DOCUMENTS, nullptr, 0, path))) {
    path[0] = 'C';
    path[1] = ':';
    path[2] = 0;
  }
  int remaining = static_cast<int>(sizeof path / sizeof path[0]) - txt_BoundedLength(path, MAX_PATH);
  if (!mod_AppendResString(path, IDS_DATA_FOLDER, &remaining)) return 0;
  if (kind > 0 && !mod_AppendResString(path, kSubfolders[kind], &remaining)) return 0;
  const int length = txt_BoundedLength(path, static_cast<int>(sizeof path / sizeof path[0]));
  if (length >= capacity) return 0;
  for (int i = 0; i <= length; ++i) buffer[i] = path[i];
  return 1;
}
