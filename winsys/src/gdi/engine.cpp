// The GDI engine: the services a graphics driver calls back (surfaces,
// palettes, glyph sets, engine memory) and the engine's record of each PDEV.
// Every service is logged and can be made to fail. What the driver makes
// while the client serves one PDEV is counted against it; whatever is left
// when the PDEV is deleted becomes its leak report.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "../gdi_client/gdi_objects.h"
#include "../internal.h"
#include "engine_state.h"
#include "winsys/sim.h"

namespace winsys::gdi {

namespace {

struct EnginePdev : GdiObject {
  std::u16string device;
  DHPDEV dhpdev = nullptr;
};

// The driver sees the SURFOBJ; the engine finds its record from it, so the
// SURFOBJ is the record's first member.
constexpr uint32_t kSurfaceMagic = 0x46525553;  // "SURF"
struct SurfaceBody {
  SURFOBJ so;
  uint32_t magic;
  FLONG hooks;
};
static_assert(offsetof(SurfaceBody, so) == 0, "the SURFOBJ leads its engine record");
struct Surface : GdiObject {
  SurfaceBody body{};
  ~Surface() override { body.magic = 0; }
};

struct Palette : GdiObject {
  ULONG mode = 0;
  std::vector<ULONG> colors;
};

struct MemoryBlock : GdiObject {
  std::vector<unsigned char> bytes;
};

std::mutex g_memoryLock;
std::map<const void*, uintptr_t>& MemoryHandles() {
  static auto* m = new std::map<const void*, uintptr_t>;
  return *m;
}

internal::ResetHook g_resetEngine([] {
  std::lock_guard<std::mutex> g(g_memoryLock);
  MemoryHandles().clear();
});

std::shared_ptr<Surface> SurfaceOf(HSURF hsurf) { return FindAs<Surface>(hsurf, ObjectType::Surface); }

// The surface record of a SURFOBJ the driver hands back, when it is live.
std::shared_ptr<Surface> SurfaceOf(SURFOBJ* so) {
  if (!so) return nullptr;
  auto s = SurfaceOf(so->hsurf);
  return s && &s->body.so == so && s->body.magic == kSurfaceMagic ? s : nullptr;
}

std::string Hex(const void* p) {
  char b[32];
  snprintf(b, sizeof b, "%#llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
  return b;
}

// The delete services: the handle must name a live object of their type.
BOOL DeleteObjectOf(const char* function, const void* handle, ObjectType type) {
  const std::string args = std::string(1, '(').append(Hex(handle)) + ')';
  if (EngineFault(function, args)) return FALSE;
  const bool ok = RemoveObject(reinterpret_cast<uintptr_t>(handle), type);
  LogEngineCall(function, args + (ok ? " -> ok" : std::string(" -> no such ") + TypeName(type)), !ok);
  if (!ok) SetLastError(ERROR_INVALID_HANDLE);
  return ok ? TRUE : FALSE;
}

HDEV CreatePdev(const std::u16string& device) {
  auto p = std::make_shared<EnginePdev>();
  p->device = device;
  return reinterpret_cast<HDEV>(AddObject(p, ObjectType::Pdev));
}

void BindPdev(HDEV hdev, DHPDEV dhpdev) {
  if (auto p = FindAs<EnginePdev>(hdev, ObjectType::Pdev)) p->dhpdev = dhpdev;
}

std::vector<std::string> DeletePdev(HDEV hdev) {
  std::vector<std::string> leaks = ObjectsOwnedBy(hdev);
  RemoveObject(reinterpret_cast<uintptr_t>(hdev), ObjectType::Pdev);
  return leaks;
}

SURFOBJ* AssociatedSurface(HSURF hsurf, HDEV hdev) {
  auto s = SurfaceOf(hsurf);
  return s && s->body.so.hdev == hdev ? &s->body.so : nullptr;
}

void EndCall() { EndCallObjects(); }

void RewindPath(PATHOBJ* path) { PATHOBJ_vEnumStart(path); }

FLONG SurfaceHooks(SURFOBJ* so) {
  auto s = SurfaceOf(so);
  return s ? s->body.hooks : 0;
}

bool PaletteOf(HPALETTE hpal, ULONG* mode, std::vector<ULONG>* colors) {
  auto p = FindAs<Palette>(hpal, ObjectType::Palette);
  if (!p) return false;
  *mode = p->mode;
  *colors = p->colors;
  return true;
}

const EngineLink kLink = {&CreatePdev,          &BindPdev,          &DeletePdev,           &AssociatedSurface,
                          &EndCall,             &sim::CreatePathObj, &sim::DeletePathObj,   &sim::CreateBrushObj,
                          &sim::DeleteBrushObj, &sim::CreateXformObj, &sim::DeleteXformObj, &RewindPath,
                          &sim::CreateClipObj,  &sim::DeleteClipObj, &sim::CreatePatternBrushObj,
                          &sim::CreateBitmapObj, &sim::DeleteBitmapObj, &sim::CreateXlateObj,
                          &sim::DeleteXlateObj, &SurfaceHooks,       &PaletteOf,
                          &EngBitBlt,           &EngStretchBltROP,
                          &sim::CreateFontObjFor, &sim::DeleteFontObj, &sim::CreateStrObj,
                          &sim::DeleteStrObj,   &ForgetEngineCalls};
struct Registration {
  Registration() { SetEngineLink(&kLink); }
} g_registration;

}  // namespace

bool IsDeviceSurface(SURFOBJ* so) { return SurfaceOf(so) != nullptr; }

}  // namespace winsys::gdi

using winsys::gdi::AddObject;
using winsys::gdi::CurrentPdev;
using winsys::gdi::EngineFault;
using winsys::gdi::LogEngineCall;
using winsys::gdi::ObjectType;

extern "C" {

HSURF APIENTRY EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat) {
  const std::string args = std::string(1, '(').append(std::to_string(sizl.cx)) + "x" + std::to_string(sizl.cy) +
                           ", format " + std::to_string(iFormatCompat) + ")";
  if (EngineFault("EngCreateDeviceSurface", args)) return nullptr;
  if (sizl.cx <= 0 || sizl.cy <= 0 || iFormatCompat < BMF_1BPP || iFormatCompat > BMF_32BPP) {
    LogEngineCall("EngCreateDeviceSurface", args + " -> refused", true);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto s = std::make_shared<winsys::gdi::Surface>();
  s->owner = CurrentPdev();
  const uintptr_t h = AddObject(s, ObjectType::Surface);
  SURFOBJ& so = s->body.so;
  so.dhsurf = dhsurf;
  so.hsurf = reinterpret_cast<HSURF>(h);
  so.sizlBitmap = sizl;
  so.iBitmapFormat = iFormatCompat;
  so.iType = STYPE_DEVICE;
  so.iUniq = 1;
  s->body.magic = winsys::gdi::kSurfaceMagic;
  LogEngineCall("EngCreateDeviceSurface", args + " -> " + winsys::gdi::Hex(so.hsurf), false);
  return so.hsurf;
}

BOOL APIENTRY EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks) {
  char args[64];
  snprintf(args, sizeof args, "(hooks %#x)", static_cast<unsigned>(flHooks));
  if (EngineFault("EngAssociateSurface", args)) return FALSE;
  auto s = winsys::gdi::SurfaceOf(hsurf);
  auto p = winsys::gdi::FindAs<winsys::gdi::EnginePdev>(hdev, ObjectType::Pdev);
  if (!s || !p || (flHooks & ~static_cast<FLONG>(HOOK_FLAGS))) {
    LogEngineCall("EngAssociateSurface", std::string(args) + " -> refused", true);
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  s->body.so.hdev = hdev;
  s->body.so.dhpdev = p->dhpdev;
  s->body.hooks = flHooks;
  LogEngineCall("EngAssociateSurface", std::string(args) + " -> ok", false);
  return TRUE;
}

BOOL APIENTRY EngDeleteSurface(HSURF hsurf) {
  return winsys::gdi::DeleteObjectOf("EngDeleteSurface", hsurf, ObjectType::Surface);
}

SURFOBJ* APIENTRY EngLockSurface(HSURF hsurf) {
  auto s = winsys::gdi::SurfaceOf(hsurf);
  return s ? &s->body.so : nullptr;
}

void APIENTRY EngUnlockSurface(SURFOBJ*) {}

BOOL APIENTRY EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor) {
  char args[64];
  snprintf(args, sizeof args, "(colour %#x)", static_cast<unsigned>(iColor));
  if (EngineFault("EngEraseSurface", args)) return FALSE;
  auto s = winsys::gdi::SurfaceOf(pso);
  if (!s || !prcl || prcl->left > prcl->right || prcl->top > prcl->bottom) {
    LogEngineCall("EngEraseSurface", std::string(args) + " -> refused", true);
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A device surface has no bits of the engine's: the driver draws it.
  LogEngineCall("EngEraseSurface", std::string(args) + " -> ok", false);
  return TRUE;
}

HPALETTE APIENTRY EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed, FLONG flGreen,
                                   FLONG flBlue) {
  const std::string args = "(mode " + std::to_string(iMode) + ", " + std::to_string(cColors) + " colours)";
  if (EngineFault("EngCreatePalette", args)) return nullptr;
  const bool known = iMode == PAL_INDEXED || iMode == PAL_BITFIELDS || iMode == PAL_RGB || iMode == PAL_BGR ||
                     iMode == PAL_CMYK;
  if (!known || (iMode == PAL_INDEXED && (cColors == 0 || !pulColors)) ||
      (iMode == PAL_BITFIELDS && !(flRed && flGreen && flBlue))) {
    LogEngineCall("EngCreatePalette", args + " -> refused", true);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto p = std::make_shared<winsys::gdi::Palette>();
  p->owner = CurrentPdev();
  p->mode = iMode;
  if (iMode == PAL_INDEXED) p->colors.assign(pulColors, pulColors + cColors);
  auto h = reinterpret_cast<HPALETTE>(AddObject(p, ObjectType::Palette));
  LogEngineCall("EngCreatePalette", args + " -> " + winsys::gdi::Hex(h), false);
  return h;
}

BOOL APIENTRY EngDeletePalette(HPALETTE hpal) {
  return winsys::gdi::DeleteObjectOf("EngDeletePalette", hpal, ObjectType::Palette);
}

PVOID APIENTRY EngAllocMem(ULONG fl, ULONG cjMemSize, ULONG) {
  if (cjMemSize == 0) return nullptr;
  auto m = std::make_shared<winsys::gdi::MemoryBlock>();
  m->owner = CurrentPdev();
  m->bytes.assign(cjMemSize, (fl & FL_ZERO_MEMORY) ? 0 : 0xCD);
  void* p = m->bytes.data();
  const uintptr_t h = AddObject(m, ObjectType::Memory);
  std::lock_guard<std::mutex> g(winsys::gdi::g_memoryLock);
  winsys::gdi::MemoryHandles()[p] = h;
  return p;
}

void APIENTRY EngFreeMem(PVOID pv) {
  if (!pv) return;
  uintptr_t h = 0;
  {
    std::lock_guard<std::mutex> g(winsys::gdi::g_memoryLock);
    auto& m = winsys::gdi::MemoryHandles();
    auto it = m.find(pv);
    if (it == m.end()) return;
    h = it->second;
    m.erase(it);
  }
  winsys::gdi::RemoveObject(h, ObjectType::Memory);
}

// Glyph handles are the character codes; the runs are the Unicode values the
// code page gives them, in ascending order.
FD_GLYPHSET* APIENTRY EngComputeGlyphSet(INT nCodePage, INT nFirstChar, INT cChars) {
  const std::string args = "(code page " + std::to_string(nCodePage) + ", first " + std::to_string(nFirstChar) +
                           ", " + std::to_string(cChars) + " characters)";
  if (EngineFault("EngComputeGlyphSet", args)) return nullptr;
  if (cChars <= 0 || nFirstChar < 0 || nFirstChar + cChars > 256) {
    LogEngineCall("EngComputeGlyphSet", args + " -> refused", true);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<std::pair<WCHAR, HGLYPH>> glyphs;
  for (int i = 0; i < cChars; ++i) {
    const CHAR c = static_cast<CHAR>(nFirstChar + i);
    WCHAR w = 0;
    if (MultiByteToWideChar(static_cast<UINT>(nCodePage), 0, &c, 1, &w, 1) != 1) w = static_cast<WCHAR>(nFirstChar + i);
    glyphs.emplace_back(w, static_cast<HGLYPH>(nFirstChar + i));
  }
  std::stable_sort(glyphs.begin(), glyphs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  glyphs.erase(std::unique(glyphs.begin(), glyphs.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
               glyphs.end());
  size_t runs = 0;
  for (size_t i = 0; i < glyphs.size(); ++i)
    if (i == 0 || glyphs[i].first != glyphs[i - 1].first + 1) ++runs;
  const size_t head = offsetof(FD_GLYPHSET, awcrun) + runs * sizeof(WCRUN);
  const size_t size = head + glyphs.size() * sizeof(HGLYPH);
  auto* set = static_cast<FD_GLYPHSET*>(EngAllocMem(FL_ZERO_MEMORY, static_cast<ULONG>(size), 0));
  if (!set) return nullptr;
  set->cjThis = static_cast<ULONG>(size);
  set->flAccel = 0;
  set->cGlyphsSupported = static_cast<ULONG>(glyphs.size());
  set->cRuns = static_cast<ULONG>(runs);
  auto* base = reinterpret_cast<unsigned char*>(set);
  auto* handles = reinterpret_cast<HGLYPH*>(base + head);
  auto* firstRun = reinterpret_cast<WCRUN*>(base + offsetof(FD_GLYPHSET, awcrun));
  WCRUN* run = nullptr;
  for (size_t i = 0, r = 0; i < glyphs.size(); ++i) {
    if (i == 0 || glyphs[i].first != glyphs[i - 1].first + 1) {
      run = firstRun + r++;
      run->wcLow = glyphs[i].first;
      run->phg = &handles[i];
    }
    ++run->cGlyphs;
    handles[i] = glyphs[i].second;
  }
  LogEngineCall("EngComputeGlyphSet", args + " -> " + std::to_string(runs) + " runs", false);
  return set;
}

}  // extern "C"
