// OS version answers: GetVersionExW, VerifyVersionInfoW, VerSetConditionMask.
#include <cstring>
#include <mutex>

#include "../internal.h"
#include "winsys/sim.h"

namespace {

struct VersionState {
  std::mutex lock;
  winsys::sim::OsVersion version;
};
winsys::sim::FaultPoints g_faultsVersion({"GetVersionExW"});

VersionState& Version() {
  static VersionState* state = new VersionState;
  return *state;
}

winsys::internal::ResetHook g_resetVersion([] {
  VersionState& s = Version();
  std::lock_guard<std::mutex> g(s.lock);
  s.version = winsys::sim::OsVersion();
});

winsys::sim::OsVersion Current() {
  VersionState& s = Version();
  std::lock_guard<std::mutex> g(s.lock);
  return s.version;
}

// The 3-bit condition of one type bit in a condition mask.
int ConditionOf(DWORDLONG mask, DWORD typeBit) {
  int index = 0;
  while (typeBit > 1) {
    typeBit >>= 1;
    ++index;
  }
  return static_cast<int>((mask >> (index * VER_NUM_BITS_PER_CONDITION_MASK)) & VER_CONDITION_MASK);
}

bool Compare(DWORD current, DWORD wanted, int condition) {
  switch (condition) {
    case VER_EQUAL: return current == wanted;
    case VER_GREATER: return current > wanted;
    case VER_GREATER_EQUAL: return current >= wanted;
    case VER_LESS: return current < wanted;
    case VER_LESS_EQUAL: return current <= wanted;
    default: return false;
  }
}

}  // namespace

namespace winsys::sim {

void SetOsVersion(const OsVersion& version) {
  VersionState& s = Version();
  std::lock_guard<std::mutex> g(s.lock);
  s.version = version;
}

}  // namespace winsys::sim

extern "C" {

BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD size = info->dwOSVersionInfoSize;
  if (size != sizeof(OSVERSIONINFOW) && size != sizeof(OSVERSIONINFOEXW)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  if (winsys::internal::InjectFault("GetVersionExW")) return FALSE;
  winsys::sim::OsVersion v = Current();
  info->dwMajorVersion = v.major;
  info->dwMinorVersion = v.minor;
  info->dwBuildNumber = v.build;
  info->dwPlatformId = v.platform;
  std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  size_t n = std::min<size_t>(v.servicePack.size(), 127);
  std::memcpy(info->szCSDVersion, v.servicePack.data(), n * sizeof(WCHAR));
  if (size == sizeof(OSVERSIONINFOEXW)) {
    auto* ex = reinterpret_cast<LPOSVERSIONINFOEXW>(info);
    ex->wServicePackMajor = v.servicePackMajor;
    ex->wServicePackMinor = v.servicePackMinor;
    ex->wSuiteMask = v.suiteMask;
    ex->wProductType = v.productType;
    ex->wReserved = 0;
  }
  return TRUE;
}

ULONGLONG WINAPI VerSetConditionMask(ULONGLONG mask, DWORD typeMask, BYTE condition) {
  if (!typeMask) return mask;
  condition &= VER_CONDITION_MASK;
  for (int index = 0; index < 8; ++index) {
    if (typeMask & (1u << index)) mask |= static_cast<ULONGLONG>(condition) << (index * VER_NUM_BITS_PER_CONDITION_MASK);
  }
  return mask;
}

BOOL WINAPI VerifyVersionInfoW(LPOSVERSIONINFOEXW wanted, DWORD typeMask, DWORDLONG conditionMask) {
  if (!wanted || !typeMask || !conditionMask) {
    SetLastError(ERROR_BAD_ARGUMENTS);
    return FALSE;
  }
  const DWORD known = VER_MINORVERSION | VER_MAJORVERSION | VER_BUILDNUMBER | VER_PLATFORMID | VER_SERVICEPACKMINOR |
                      VER_SERVICEPACKMAJOR | VER_SUITENAME | VER_PRODUCT_TYPE;
  if (typeMask & ~known) {
    SetLastError(ERROR_BAD_ARGUMENTS);
    return FALSE;
  }
  winsys::sim::OsVersion v = Current();
  bool ok = true;

  // Major, minor and service-pack numbers form one version number: the first
  // part that differs decides, under that part's condition.
  struct Part {
    DWORD bit, current, wanted;
  } parts[] = {
      {VER_MAJORVERSION, v.major, wanted->dwMajorVersion},
      {VER_MINORVERSION, v.minor, wanted->dwMinorVersion},
      {VER_SERVICEPACKMAJOR, v.servicePackMajor, wanted->wServicePackMajor},
      {VER_SERVICEPACKMINOR, v.servicePackMinor, wanted->wServicePackMinor},
  };
  for (const Part& p : parts) {
    if (!(typeMask & p.bit)) continue;
    int condition = ConditionOf(conditionMask, p.bit);
    if (condition < VER_EQUAL || condition > VER_LESS_EQUAL) {
      SetLastError(ERROR_BAD_ARGUMENTS);
      return FALSE;
    }
    if (p.current != p.wanted) {
      ok = Compare(p.current, p.wanted, condition);
      break;
    }
    if (condition == VER_GREATER || condition == VER_LESS) {
      // Equal so far: a strict condition can still be met by a later part.
      bool later = false;
      for (const Part& q : parts)
        if (q.bit != p.bit && (typeMask & q.bit) && &q > &p) later = true;
      if (!later) {
        ok = false;
        break;
      }
    }
  }

  if (ok && (typeMask & VER_BUILDNUMBER))
    ok = Compare(v.build, wanted->dwBuildNumber, ConditionOf(conditionMask, VER_BUILDNUMBER));
  if (ok && (typeMask & VER_PLATFORMID))
    ok = Compare(v.platform, wanted->dwPlatformId, ConditionOf(conditionMask, VER_PLATFORMID));
  if (ok && (typeMask & VER_PRODUCT_TYPE))
    ok = Compare(v.productType, wanted->wProductType, ConditionOf(conditionMask, VER_PRODUCT_TYPE));
  if (ok && (typeMask & VER_SUITENAME)) {
    int condition = ConditionOf(conditionMask, VER_SUITENAME);
    WORD want = wanted->wSuiteMask;
    if (condition == VER_AND)
      ok = (v.suiteMask & want) == want;
    else if (condition == VER_OR)
      ok = (v.suiteMask & want) != 0;
    else
      ok = false;
  }
  if (!ok) {
    SetLastError(ERROR_OLD_WIN_VERSION);
    return FALSE;
  }
  return TRUE;
}

}  // extern "C"
