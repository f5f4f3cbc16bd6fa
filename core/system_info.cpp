// Operating-system, user, administrator and locale checks.
#include "core/system_info.h"

#include "core/module_locks.h"
#include "core/module_state.h"

namespace {

void CopyBounded(WCHAR* buffer, DWORD capacity, const WCHAR* text) {
  if (!buffer || capacity == 0) return;
  DWORD i = 0;
  for (; i + 1 < capacity && text[i]; ++i) buffer[i] = text[i];
  buffer[i] = 0;
}

bool IsSystemAccount(const WCHAR* name) { return lstrcmpiW(name, TEXT("System")) == 0; }

bool IsBlankName(const WCHAR* name) {
  for (; *name; ++name)
    if (*name != 0x20 && *name != 0x81) return false;
  return true;
}

// The machine's default logon name, read bounded and terminated (the stored value
// need not carry a terminator).
bool ReadDefaultUserName(WCHAR* buffer, DWORD capacity) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon\\"), 0,
                    KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  DWORD type = 0;
  DWORD bytes = (capacity - 1) * sizeof(WCHAR);
  LONG status = RegQueryValueExW(key, TEXT("DefaultUserName"), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  buffer[bytes / sizeof(WCHAR)] = 0;
  return true;
}

struct CachedAnswer {
  bool known;
  int value;
};
CachedAnswer g_os51, g_os60, g_os62;
int g_paperRegion;  // 0 until known

int CachedOsTest(CachedAnswer& cache, DWORD major, DWORD minor) {
  ModuleLock lock(LOCK_OS_VERSION);
  if (!cache.known) {
    cache.value = sys_IsOsAtLeast(major, minor);
    cache.known = true;
  }
  return cache.value;
}

bool IsLetterCountry(int country) {
  return (country >= 1 && country <= 2) || (country >= 50 && country <= 59) || (country >= 500 && country <= 599);
}

}  // namespace

void sys_GetUserName(WCHAR* buffer, DWORD capacity) {
  if (!buffer || capacity == 0) return;
  DWORD size = capacity;
  const bool got = GetUserNameW(buffer, &size) != 0;
  buffer[got ? capacity - 1 : 0] = 0;
  if (!got || IsSystemAccount(buffer)) {
    if (!ReadDefaultUserName(buffer, capacity)) CopyBounded(buffer, capacity, TEXT("UnknownUser"));
  }
  if (IsBlankName(buffer)) CopyBounded(buffer, capacity, TEXT("UnknownUser"));
}

int sys_GetOsKind(DWORD* code) {
  if (!code) return -1;
  OSVERSIONINFOW info = {};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExW(&info)) return -1;
  DWORD kind = 0;
  if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
    if (info.dwMajorVersion == 4 && info.dwMinorVersion == 0) kind = OS_KIND_9X_40;
    else if (info.dwMajorVersion > 4 || (info.dwMajorVersion == 4 && info.dwMinorVersion > 0)) kind = OS_KIND_9X_LATER;
    else kind = OS_KIND_9X_OLD;
  } else if (info.dwPlatformId == VER_PLATFORM_WIN32_NT) {
    if (info.dwMajorVersion == 4) kind = OS_KIND_NT_4;
    else if (info.dwMajorVersion < 4) kind = OS_KIND_NT_OLD;
    else kind = OS_KIND_NT_5_UP;
  }
  *code = kind;
  return 1;
}

int sys_GetIcmVersion(DWORD* version) {
  DWORD kind = 0;
  if (sys_GetOsKind(&kind) != 1) return -1;
  if (kind == OS_KIND_9X_OLD || kind == OS_KIND_9X_40 || kind == OS_KIND_NT_OLD || kind == OS_KIND_NT_4) return 0;
  if (version) *version = 0x200;
  return 1;
}

int sys_IsOsAtLeast(DWORD major, DWORD minor) {
  OSVERSIONINFOEXW info = {};
  info.dwOSVersionInfoSize = sizeof info;
  info.dwMajorVersion = major;
  info.dwMinorVersion = minor;
  ULONGLONG mask = VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL);
  mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
  return VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION, mask) ? 1 : 0;
}

int sys_IsOsAtLeast51() { return CachedOsTest(g_os51, 5, 1); }
int sys_IsOsAtLeast60() { return CachedOsTest(g_os60, 6, 0); }
int sys_IsOsAtLeast62() { return CachedOsTest(g_os62, 6, 2); }

int sys_IsIeProtectedMode() {
  if (!sys_IsOsAtLeast60()) return 0;
  HMODULE ieframe = mod_LoadLibraryInContext(TEXT("ieframe.dll"), LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!ieframe) return 0;
  typedef HRESULT(WINAPI * IsProtectedModeProcess)(BOOL*);
  // Through void* so the cast between function types is explicit.
  auto query = reinterpret_cast<IsProtectedModeProcess>(
      reinterpret_cast<void*>(GetProcAddress(ieframe, "IEIsProtectedModeProcess")));
  BOOL protectedMode = FALSE;
  if (query && FAILED(query(&protectedMode))) protectedMode = FALSE;
  FreeLibrary(ieframe);
  return protectedMode ? 1 : 0;
}

int sys_IsUserAdmin() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return 0;
  alignas(8) BYTE local[1024];
  void* groups = local;
  HGLOBAL block = nullptr;
  DWORD needed = 0;
  BOOL got = GetTokenInformation(token, TokenGroups, local, sizeof local, &needed);
  if (!got && GetLastError() == ERROR_INSUFFICIENT_BUFFER && needed > 0) {
    block = GlobalAlloc(GPTR, needed);
    if (block) {
      groups = block;
      got = GetTokenInformation(token, TokenGroups, groups, needed, &needed);
    }
  }
  CloseHandle(token);

  int admin = 0;
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID admins = nullptr;
  if (got && AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                      &admins)) {
    const TOKEN_GROUPS* list = static_cast<const TOKEN_GROUPS*>(groups);
    for (ULONG i = 0; i < list->GroupCount && !admin; ++i)
      if (EqualSid(list->Groups[i].Sid, admins)) admin = 1;
    FreeSid(admins);
  }
  if (block) GlobalFree(block);
  return admin;
}

int sys_GetLocalePaperRegion(int flag) {
  if (flag == 0) return PAPER_REGION_OTHER;
  ModuleLock lock(LOCK_LOCALE);
  if (g_paperRegion == 0) {
    WCHAR text[8] = {};
    int region = PAPER_REGION_OTHER;
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, text, 8) > 0) {
      int country = 0;
      bool digits = text[0] != 0;
      for (const WCHAR* p = text; *p && digits; ++p) {
        if (*p < '0' || *p > '9') digits = false;
        else country = country * 10 + (*p - '0');
      }
      if (digits && IsLetterCountry(country)) region = PAPER_REGION_LETTER;
    }
    g_paperRegion = region;
  }
  return g_paperRegion;
}

void sys_ForgetCaches() {
  {
    ModuleLock lock(LOCK_OS_VERSION);
    g_os51 = g_os60 = g_os62 = CachedAnswer{};
  }
  ModuleLock lock(LOCK_LOCALE);
  g_paperRegion = 0;
}

void sys_SetLocalePaperRegion(int region) {
  ModuleLock lock(LOCK_LOCALE);
  g_paperRegion = region;
}
