// The string object a driver's DrvTextOut is handed and the services that
// read it, and EngFindResource. A pointer that is not a live string is
// refused rather than read.
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "../internal.h"
#include "engine_state.h"
#include "winsys/sim.h"
#include "winsys/sim_gdi_text.h"

using winsys::gdi::EngineFault;
using winsys::gdi::LogEngineCall;

namespace {

struct EngString {
  STROBJ so;  // first: the driver's STROBJ* is the record's address
  std::u16string text;
  std::vector<GLYPHPOS> glyphs;
  size_t next = 0;
};

winsys::gdi::LiveRecords<EngString>& Strings() {
  static winsys::gdi::LiveRecords<EngString> r;
  return r;
}
EngString* FindString(STROBJ* p) { return Strings().Find(p); }
std::vector<std::string> StringLines() { return Strings().Lines("string object not deleted"); }
winsys::sim::LeakReporterRegistration g_stringLeaks("string object", &StringLines);

}  // namespace

extern "C" {

WINSYS_API void APIENTRY STROBJ_vEnumStart(STROBJ* pstro) {
  if (EngString* s = FindString(pstro)) s->next = 0;
}

// Hands out the next chunk; answers TRUE while more glyphs follow it.
WINSYS_API BOOL APIENTRY STROBJ_bEnum(STROBJ* pstro, ULONG* pc, PGLYPHPOS* ppgpos) {
  EngString* s = FindString(pstro);
  if (!s || !pc || !ppgpos) {
    if (pc) *pc = 0;
    if (ppgpos) *ppgpos = nullptr;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const size_t left = s->glyphs.size() - s->next;
  const size_t n = left < winsys::sim::kStrObjChunk ? left : winsys::sim::kStrObjChunk;
  *pc = static_cast<ULONG>(n);
  *ppgpos = n ? s->glyphs.data() + s->next : nullptr;
  s->next += n;
  return s->next < s->glyphs.size() ? TRUE : FALSE;
}

// The resource's bytes inside the loaded module, with its size; integer
// name and type as a driver asks for them.
WINSYS_API PVOID APIENTRY EngFindResource(HANDLE h, int iName, int iType, PULONG pulSize) {
  const std::string args = "(name " + std::to_string(iName) + ", type " + std::to_string(iType) + ")";
  if (pulSize) *pulSize = 0;
  if (EngineFault("EngFindResource", args)) return nullptr;
  if (!h || !pulSize || iName <= 0 || iName > 0xFFFF || iType <= 0 || iType > 0xFFFF) {
    LogEngineCall("EngFindResource", args + " -> refused", true);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HMODULE module = static_cast<HMODULE>(h);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(iName), MAKEINTRESOURCEW(iType));
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) {
    LogEngineCall("EngFindResource", args + " -> not found", true);
    return nullptr;
  }
  *pulSize = SizeofResource(module, found);
  LogEngineCall("EngFindResource", args + " -> " + std::to_string(*pulSize) + " bytes", false);
  return bytes;
}

}  // extern "C"

namespace winsys::sim {

STROBJ* CreateStrObj(const std::u16string& text, const std::vector<GLYPHPOS>& glyphs, FLONG flAccel, ULONG ulCharInc,
                     const RECTL& background) {
  auto* s = new EngString{};
  s->text = text;
  s->glyphs = glyphs;
  s->so.cGlyphs = static_cast<ULONG>(glyphs.size());
  s->so.flAccel = flAccel;
  s->so.ulCharInc = ulCharInc;
  s->so.rclBkGround = background;
  s->so.pgp = glyphs.size() <= kStrObjChunk ? s->glyphs.data() : nullptr;
  s->so.pwszOrg = reinterpret_cast<LPWSTR>(s->text.data());
  Strings().Add(s);
  return &s->so;
}

void DeleteStrObj(STROBJ* str) {
  if (!Strings().Remove(str)) return;
  delete reinterpret_cast<EngString*>(str);
}

}  // namespace winsys::sim
