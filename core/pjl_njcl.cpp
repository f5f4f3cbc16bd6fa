// Lines of the outside job-control string library at the placeholder entry
// of the PJL job header: pages per sheet, host address, job owner, host name.
// The library is loaded from the driver's folder on its first use in a build
// and freed at the end of the build.
#include <cstring>

#include "core/module_state.h"
#include "core/pjl_internal.h"
#include "core/text_convert.h"

namespace {

typedef BOOL(WINAPI* NjclNup)(WORD code, char* out, WORD* size, WORD* status);
typedef BOOL(WINAPI* NjclHostAddress)(char* out, WORD* size, WORD* status);
typedef BOOL(WINAPI* NjclOwnerFromInput)(WORD c1, const char* owner, WORD c2, WORD c3, char* out, WORD* size,
                                        WORD* status);
typedef BOOL(WINAPI* NjclOwnerFromUserHost)(WORD c1, WORD c2, WORD c3, char* out, WORD* size, WORD* status);
typedef BOOL(WINAPI* NjclHostNameEx)(WORD kind, char* out, WORD* size, void* reserved, WORD* status);

constexpr int kNupCapacity = 18;
constexpr int kHostAddressCapacity = 48;
constexpr int kLineCapacity = 47;

int32_t Num(const PjlHeaderRequest* r, uint16_t functionId, uint16_t type, int32_t fallback = -1) {
  int32_t v = 0;
  return pjl_ReadNumber(r, functionId, type, &v) == 1 ? v : fallback;
}

void* Bind(PjlBuild& b, const char* name) {
  if (!b.njcl) {
    WCHAR* file = nullptr;
    if (ddd_GetHeaderString(b.main, 3, &file) != DDD_OK || !file) return nullptr;
    WCHAR path[MAX_PATH * 2] = {};
    const int fileLength = txt_BoundedLength(file, MAX_PATH);
    bool fits = false;
    if (fileLength > 0 && mod_GetFolder(path, MAX_PATH * sizeof(WCHAR))) {
      const int folderLength = txt_BoundedLength(path, MAX_PATH);
      if (folderLength + fileLength < MAX_PATH) {
        std::memcpy(path + folderLength, file, (static_cast<size_t>(fileLength) + 1) * sizeof(WCHAR));
        fits = true;
      }
    }
    GlobalFree(file);
    if (!fits) return nullptr;
    b.njcl = mod_LoadLibraryInContext(path, 0);
    if (!b.njcl) return nullptr;
  }
  return reinterpret_cast<void*>(GetProcAddress(b.njcl, name));
}

// The library's text (at most `capacity` bytes, whatever it claims) as the
// whole line: behind the quoting prefix in quoted mode.
PjlWString LineFromLibrary(const PjlBuild& b, const char* text, int capacity) {
  const size_t n = strnlen(text, static_cast<size_t>(capacity));
  std::string bytes(text, n);
  PjlWString line;
  if (!bytes.empty()) {
    const int units = MultiByteToWideChar(CP_ACP, 0, bytes.c_str(), -1, nullptr, 0);
    if (units > 1) {
      line.resize(static_cast<size_t>(units));
      MultiByteToWideChar(CP_ACP, 0, bytes.c_str(), -1, &line[0], units);
      line.resize(static_cast<size_t>(units - 1));
    }
  }
  pjl_StripUnsafe(line);
  if (b.Quoted() && !line.empty()) line = pjl_Ascii("@PJL SET JOBPROP=\"") + line + pjl_Ascii("\"");
  return line;
}

// Writes a non-empty line and its LF: bytes written or an error.
int32_t WriteLine(PjlBuild& b, const PjlWString& line, bool alwaysLineFeed) {
  int32_t total = 0;
  if (!line.empty()) {
    const int32_t n = pjl_AppendText(line.c_str(), b.out);
    if (n < 0) return n;
    total += n;
  }
  if (!line.empty() || alwaysLineFeed) {
    const int32_t n = pjl_WriteLineFeed(b.out);
    if (n < 0) return n;
    total += n;
  }
  return total;
}

int32_t NupCode(const PjlBuild& b) {
  const PjlHeaderRequest* r = b.request;
  const int32_t binding = Num(r, 321, DDMTYPE_WORD);
  if (binding == 2 && !(b.Feature(42) && Num(r, 334, DDMTYPE_WORD) == 3)) return 1;
  if (binding == 1) {
    switch (Num(r, 296, DDMTYPE_WORD)) {
      case 0x0102: return 7;
      case 0x0103: return 13;
      case 0x0104: return 8;
      case 0x0202: return 8;
      case 0x0303: return 10;
      case 0x0404: return 11;
      default: break;
    }
  }
  switch (Num(r, 295, DDMTYPE_WORD)) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 4;
    case 16: return 6;
    case 32: return 12;
    default: return -1;  // no line
  }
}

int32_t TrayCode(const PjlBuild& b) {
  const PjlHeaderRequest* r = b.request;
  int32_t a;
  if (b.Bit(4))
    a = Num(r, 13, DDMTYPE_WORD) == 15 ? Num(r, 265, DDMTYPE_WORD) : Num(r, 13, DDMTYPE_WORD);
  else
    a = Num(r, 265, DDMTYPE_WORD) == 258 ? Num(r, 13, DDMTYPE_WORD) : Num(r, 265, DDMTYPE_WORD);
  if (a == 4 || a == 260) {
    switch (Num(r, 388, DDMTYPE_WORD)) {
      case 3: return 9;
      case 1:
      case 2:
      case 7:
      case 8: return 10;
      default: return 8;
    }
  }
  switch (a) {
    case 7: return 0;
    case 1: return 1;
    case 3: return 2;
    case 265: return 3;
    case 266: return 4;
    case 267: return 5;
    case 2: return 6;
    case 257: return 7;
    default: return 11;
  }
}

int32_t OwnerLine(PjlBuild& b) {
  const PjlHeaderRequest* r = b.request;
  const int32_t m = Num(r, 5163, DDMTYPE_BYTE, 0);
  const uint16_t kindId = m == 0 ? 5127 : 5178;
  const uint16_t switchId = m == 0 ? 5164 : 5165;
  bool haveOwner = false;
  PjlWString owner;
  if (b.Bit(25) && Num(r, switchId, DDMTYPE_BYTE) == 1) {
    haveOwner = true;
    if (Num(r, 5183, DDMTYPE_BYTE) == 1) {
      owner = pjl_Ascii("UnknownUser");
    } else {
      const int rc = pjl_ReadText(r, 5174, &owner);
      if (rc != 1) return rc;
    }
  }
  const int32_t k = Num(r, kindId, DDMTYPE_WORD);
  WORD c1 = 0, c2 = 0, c3 = 0;
  if (b.Bit(2) || b.Bit(3)) {
    c1 = b.Bit(21) ? 5 : 1;
  } else {
    int32_t perSheet = Num(r, 295, DDMTYPE_WORD, 0);
    const int32_t binding = Num(r, 321, DDMTYPE_WORD);
    if (perSheet == 1 && binding == 1)
      perSheet = 100;
    else if (perSheet == 1 && binding == 2 && !(b.Feature(42) && Num(r, 334, DDMTYPE_WORD) == 3))
      perSheet = 2;
    c2 = static_cast<WORD>(perSheet);
    c3 = static_cast<WORD>(TrayCode(b));
    if (k == 0 || k == 1 || k == 5 || k == 7)
      c1 = 3;
    else if (k == 3 || k == 4 || k == 6)
      c1 = 4;
    else
      return 0;  // no line
  }
  if (!haveOwner) {
    uint16_t textId = 0;
    if (k == 0 || k == 3) {
      auto fn = reinterpret_cast<NjclOwnerFromUserHost>(Bind(b, "DHGetNJCLStringOfJobOwnerStringFromUserHostName"));
      if (!fn) return PJL_E_NJCL;
      char out[kLineCapacity + 1] = {};
      WORD size = kLineCapacity, status = 0;
      if (!fn(c1, c2, c3, out, &size, &status)) return PJL_E_NJCL;
      return WriteLine(b, LineFromLibrary(b, out, kLineCapacity), false);
    }
    if (k == 1 || k == 4)
      textId = 5121;
    else if (k == 5 || k == 6)
      textId = 5150;
    else if (k == 7)
      textId = m == 0 ? 5121 : 5150;
    else
      return 0;
    const int rc = pjl_ReadText(r, textId, &owner);
    if (rc != 1) return rc;
  }
  // The owner goes to the library in the system code page, without anything
  // that could reshape the line it makes of it.
  pjl_StripUnsafe(owner);
  std::string ansi;
  if (!owner.empty()) {
    const int n = WideCharToMultiByte(CP_ACP, 0, owner.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return PJL_E_NO_MEMORY;
    ansi.resize(static_cast<size_t>(n));
    WideCharToMultiByte(CP_ACP, 0, owner.c_str(), -1, &ansi[0], n, nullptr, nullptr);
    ansi.resize(static_cast<size_t>(n - 1));
  }
  auto fn = reinterpret_cast<NjclOwnerFromInput>(Bind(b, "DHGetNJCLStringOfJobOwnerFromInputA"));
  if (!fn) return PJL_E_NJCL;
  char out[kLineCapacity + 1] = {};
  WORD size = kLineCapacity, status = 0;
  if (!fn(c1, ansi.c_str(), c2, c3, out, &size, &status)) return PJL_E_NJCL;
  return WriteLine(b, LineFromLibrary(b, out, kLineCapacity), false);
}

}  // namespace

int32_t pjl_WriteNjclLines(PjlBuild& b) {
  const PjlHeaderRequest* r = b.request;
  int32_t total = 0;
  const bool hostLines = Num(r, 5203, DDMTYPE_WORD) == 1 || Num(r, 1333, DDMTYPE_WORD) != 1;

  if (b.Bit(2)) {
    const int32_t code = NupCode(b);
    PjlWString line;
    if (code >= 0) {
      auto fn = reinterpret_cast<NjclNup>(Bind(b, "DHGetNJCLStringOfNup"));
      if (!fn) return PJL_E_NJCL;
      char out[kNupCapacity + 1] = {};
      WORD size = kNupCapacity, status = 0;
      if (!fn(static_cast<WORD>(code), out, &size, &status)) return PJL_E_NJCL;
      line = LineFromLibrary(b, out, kNupCapacity);
    }
    const int32_t n = WriteLine(b, line, true);
    if (n < 0) return n;
    total += n;
  }

  if (b.Bit(3) && hostLines) {
    // A host address that cannot be had is left out.
    auto fn = reinterpret_cast<NjclHostAddress>(Bind(b, "DHGetNJCLStringOfHostAddress"));
    char out[kHostAddressCapacity + 1] = {};
    WORD size = kHostAddressCapacity, status = 0;
    if (fn && fn(out, &size, &status)) {
      const int32_t n = WriteLine(b, LineFromLibrary(b, out, kHostAddressCapacity), false);
      if (n == PJL_E_NO_ROOM) return n;
      if (n > 0) total += n;
    }
  }

  if (Num(r, 5203, DDMTYPE_WORD) == 1) {
    const int32_t n = OwnerLine(b);
    if (n < 0) return n;
    total += n;
  }

  if (b.Bit(21) && hostLines) {
    auto fn = reinterpret_cast<NjclHostNameEx>(Bind(b, "DHGetNJCLStringOfHostNameEx"));
    if (!fn) return PJL_E_NJCL;
    char out[kLineCapacity + 1] = {};
    WORD size = kLineCapacity, status = 0;
    if (!fn(32, out, &size, nullptr, &status)) return PJL_E_NJCL;
    const int32_t n = WriteLine(b, LineFromLibrary(b, out, kLineCapacity), false);
    if (n < 0) return n;
    total += n;
  }
  return total;
}

void pjl_FreeNjcl(PjlBuild& b) {
  if (b.njcl) FreeLibrary(b.njcl);
  b.njcl = nullptr;
}
