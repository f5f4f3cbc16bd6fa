// Who runs the process: user and computer names, the process token and its
// groups, and security identifiers.
#include <cstring>
#include <mutex>
#include <vector>

#include "../internal.h"
#include "winsys/sim.h"

namespace {

struct IdentityState {
  std::mutex lock;
  std::u16string user = u"TestUser";
  std::u16string computer = u"TOLVPC";
  winsys::sim::Admin admin = winsys::sim::Admin::Yes;
};
winsys::sim::FaultPoints g_faultsIdentity({"GetUserNameW", "GetComputerNameW", "OpenProcessToken"});

IdentityState& Identity() {
  static IdentityState* state = new IdentityState;
  return *state;
}

winsys::internal::ResetHook g_resetIdentity([] {
  IdentityState& s = Identity();
  std::lock_guard<std::mutex> g(s.lock);
  s.user = u"TestUser";
  s.computer = u"TOLVPC";
  s.admin = winsys::sim::Admin::Yes;
});

struct Token : winsys::internal::KernelObject {
  DWORD access = 0;
};

// One SID in its binary form.
struct SidBytes {
  std::vector<BYTE> bytes;
  DWORD attributes = 0;
};

SidBytes MakeSid(BYTE authority, std::initializer_list<DWORD> rids, DWORD attributes) {
  SidBytes s;
  s.attributes = attributes;
  s.bytes.assign(8 + 4 * rids.size(), 0);
  s.bytes[0] = SID_REVISION;
  s.bytes[1] = static_cast<BYTE>(rids.size());
  s.bytes[7] = authority;
  size_t at = 8;
  for (DWORD rid : rids) {
    std::memcpy(&s.bytes[at], &rid, 4);
    at += 4;
  }
  return s;
}

const DWORD kEnabledGroup = SE_GROUP_MANDATORY | SE_GROUP_ENABLED_BY_DEFAULT | SE_GROUP_ENABLED;

// The groups of the process token: Everyone, BUILTIN\Users, Interactive,
// Authenticated Users and, as the test asks, BUILTIN\Administrators.
std::vector<SidBytes> Groups(winsys::sim::Admin admin) {
  std::vector<SidBytes> groups;
  groups.push_back(MakeSid(1, {SECURITY_WORLD_RID}, kEnabledGroup));
  if (admin == winsys::sim::Admin::Yes)
    groups.push_back(MakeSid(5, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS}, kEnabledGroup | SE_GROUP_OWNER));
  else if (admin == winsys::sim::Admin::DenyOnly)
    groups.push_back(MakeSid(5, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS}, SE_GROUP_USE_FOR_DENY_ONLY));
  groups.push_back(MakeSid(5, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS}, kEnabledGroup));
  groups.push_back(MakeSid(5, {SECURITY_INTERACTIVE_RID}, kEnabledGroup));
  groups.push_back(MakeSid(5, {SECURITY_AUTHENTICATED_USER_RID}, kEnabledGroup));
  return groups;
}

SidBytes UserSid() { return MakeSid(5, {SECURITY_NT_NON_UNIQUE, 1111, 2222, 3333, 1001}, 0); }

size_t SidLength(const void* sid) {
  const BYTE* p = static_cast<const BYTE*>(sid);
  return 8 + 4 * static_cast<size_t>(p[1]);
}

bool ValidSid(const void* sid) {
  if (!sid) return false;
  const BYTE* p = static_cast<const BYTE*>(sid);
  return p[0] == SID_REVISION && p[1] <= SID_MAX_SUB_AUTHORITIES;
}

// Copies a string answer with the size rules of GetUserNameW: the size counts
// the NUL both ways.
BOOL CopyName(const std::u16string& name, LPWSTR buffer, LPDWORD size) {
  DWORD need = static_cast<DWORD>(name.size() + 1);
  if (!buffer || *size < need) {
    *size = need;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, name.data(), name.size() * sizeof(WCHAR));
  buffer[name.size()] = 0;
  *size = need;
  return TRUE;
}

}  // namespace

namespace winsys::sim {

void SetLoggedOnUser(const std::u16string& name) {
  IdentityState& s = Identity();
  std::lock_guard<std::mutex> g(s.lock);
  s.user = name.substr(0, UNLEN);
}

void SetMachineName(const std::u16string& name) {
  IdentityState& s = Identity();
  std::lock_guard<std::mutex> g(s.lock);
  s.computer = name;
}

void SetAdministrator(Admin admin) {
  IdentityState& s = Identity();
  std::lock_guard<std::mutex> g(s.lock);
  s.admin = admin;
}

}  // namespace winsys::sim

extern "C" {

BOOL WINAPI GetUserNameW(LPWSTR buffer, LPDWORD size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string name;
  if (winsys::internal::InjectFault("GetUserNameW")) return FALSE;
  {
    IdentityState& s = Identity();
    std::lock_guard<std::mutex> g(s.lock);
    name = winsys::internal::ActingAsSpooler() ? u"SYSTEM" : s.user;
  }
  return CopyName(name, buffer, size);
}

BOOL WINAPI GetComputerNameW(LPWSTR buffer, LPDWORD size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string name;
  if (winsys::internal::InjectFault("GetComputerNameW")) return FALSE;
  {
    IdentityState& s = Identity();
    std::lock_guard<std::mutex> g(s.lock);
    name = s.computer;
  }
  // Success gives the length without the NUL; too small a buffer the size with it.
  if (!buffer || *size < name.size() + 1) {
    *size = static_cast<DWORD>(name.size() + 1);
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  std::memcpy(buffer, name.data(), name.size() * sizeof(WCHAR));
  buffer[name.size()] = 0;
  *size = static_cast<DWORD>(name.size());
  return TRUE;
}

BOOL WINAPI GetComputerNameA(LPSTR buffer, LPDWORD size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string name;
  if (winsys::internal::InjectFault("GetComputerNameW")) return FALSE;
  {
    IdentityState& s = Identity();
    std::lock_guard<std::mutex> g(s.lock);
    name = s.computer;
  }
  // Computer names are NetBIOS names: ASCII; anything else shows as '?'.
  if (!buffer || *size < name.size() + 1) {
    *size = static_cast<DWORD>(name.size() + 1);
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  for (size_t i = 0; i < name.size(); ++i) buffer[i] = name[i] < 0x80 ? static_cast<char>(name[i]) : '?';
  buffer[name.size()] = 0;
  *size = static_cast<DWORD>(name.size());
  return TRUE;
}

BOOL WINAPI OpenProcessToken(HANDLE process, DWORD access, PHANDLE token) {
  if (!token) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  *token = nullptr;
  if (process != GetCurrentProcess() && !winsys::internal::LookupHandle(process)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (winsys::internal::InjectFault("OpenProcessToken")) return FALSE;
  auto t = std::make_shared<Token>();
  t->access = (access & MAXIMUM_ALLOWED) ? static_cast<DWORD>(TOKEN_ALL_ACCESS) : access;
  *token = winsys::internal::AddHandle(t);
  return TRUE;
}

BOOL WINAPI GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS infoClass, LPVOID info, DWORD length,
                                PDWORD returnLength) {
  auto t = winsys::internal::LookupHandleAs<Token>(token);
  if (!t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!(t->access & TOKEN_QUERY)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!returnLength) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  std::vector<SidBytes> sids;
  size_t head = 0;
  if (infoClass == TokenGroups) {
    IdentityState& s = Identity();
    std::lock_guard<std::mutex> g(s.lock);
    sids = Groups(s.admin);
    head = offsetof(TOKEN_GROUPS, Groups) + sids.size() * sizeof(SID_AND_ATTRIBUTES);
  } else if (infoClass == TokenUser) {
    sids.push_back(UserSid());
    head = sizeof(TOKEN_USER);
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Layout: the fixed part, then the SIDs it points to, each 4-byte aligned.
  size_t need = (head + 3) & ~size_t(3);
  for (const SidBytes& sid : sids) need += sid.bytes.size();
  *returnLength = static_cast<DWORD>(need);
  if (!info || length < need) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  BYTE* base = static_cast<BYTE*>(info);
  std::memset(base, 0, need);
  size_t at = (head + 3) & ~size_t(3);
  std::vector<SID_AND_ATTRIBUTES> entries;
  for (const SidBytes& sid : sids) {
    std::memcpy(base + at, sid.bytes.data(), sid.bytes.size());
    entries.push_back(SID_AND_ATTRIBUTES{base + at, sid.attributes});
    at += sid.bytes.size();
  }
  if (infoClass == TokenGroups) {
    ULONG count = static_cast<ULONG>(entries.size());
    std::memcpy(base, &count, sizeof count);
    std::memcpy(base + offsetof(TOKEN_GROUPS, Groups), entries.data(), entries.size() * sizeof(SID_AND_ATTRIBUTES));
  } else {
    std::memcpy(base, entries.data(), sizeof(SID_AND_ATTRIBUTES));
  }
  return TRUE;
}

BOOL WINAPI AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY authority, BYTE count, DWORD r0, DWORD r1, DWORD r2,
                                     DWORD r3, DWORD r4, DWORD r5, DWORD r6, DWORD r7, PSID* sid) {
  if (!authority || !sid || count > 8) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD rids[8] = {r0, r1, r2, r3, r4, r5, r6, r7};
  size_t size = 8 + 4 * static_cast<size_t>(count);
  BYTE* p = new BYTE[size];
  p[0] = SID_REVISION;
  p[1] = count;
  std::memcpy(p + 2, authority->Value, 6);
  std::memcpy(p + 8, rids, 4 * static_cast<size_t>(count));
  *sid = p;
  return TRUE;
}

PVOID WINAPI FreeSid(PSID sid) {
  delete[] static_cast<BYTE*>(sid);
  return nullptr;
}

BOOL WINAPI IsValidSid(PSID sid) { return ValidSid(sid) ? TRUE : FALSE; }

DWORD WINAPI GetLengthSid(PSID sid) { return ValidSid(sid) ? static_cast<DWORD>(SidLength(sid)) : 0; }

BOOL WINAPI EqualSid(PSID a, PSID b) {
  SetLastError(ERROR_SUCCESS);
  if (!ValidSid(a) || !ValidSid(b)) return FALSE;
  size_t n = SidLength(a);
  return n == SidLength(b) && std::memcmp(a, b, n) == 0;
}

BOOL WINAPI CheckTokenMembership(HANDLE token, PSID sid, PBOOL isMember) {
  if (!isMember || !ValidSid(sid)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (token && !winsys::internal::LookupHandleAs<Token>(token)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::vector<SidBytes> groups;
  {
    IdentityState& s = Identity();
    std::lock_guard<std::mutex> g(s.lock);
    groups = Groups(s.admin);
  }
  groups.push_back(UserSid());
  groups.back().attributes = SE_GROUP_ENABLED;
  *isMember = FALSE;
  size_t n = SidLength(sid);
  for (const SidBytes& group : groups) {
    if (group.bytes.size() == n && std::memcmp(group.bytes.data(), sid, n) == 0 &&
        (group.attributes & SE_GROUP_ENABLED) && !(group.attributes & SE_GROUP_USE_FOR_DENY_ONLY))
      *isMember = TRUE;
  }
  return TRUE;
}

}  // extern "C"
