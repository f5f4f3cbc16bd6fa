// The drawing-library stand-in (see zk_standin.h for the line format).
#include "standins/zk/zk_standin.h"

#include <winspool.h>
#include <winsys/sim.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "render/job/zk_library.h"
#include "standins/standin_log.h"

#define ZK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The printer block stays the driver's: its handle is read at every write,
// so output follows the channel onto another spooler job (a fax destination).
// A job must begin with its job header (the printer and the language monitor
// read the job's first bytes), so the lines of calls made while the current
// spooler job has had no header yet are held and written right after its
// header, or at the end of the instance when no header follows.
struct Instance {
  const ZkPrinterBlock* block;
  bool headed = false;       // a header went to the spooler job of `headedFor`
  uint64_t headedFor = 0;
  std::string held;
  HANDLE Printer() const { return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(block->printer)); }
};

struct State {
  std::mutex lock;
  uint32_t pdlKind = kZkPdlKindPclXl;
  std::set<Instance*> instances;
  std::string log;
  std::vector<std::vector<uint8_t>> images;  // each ZK_DrawImage's image bytes
  std::vector<std::vector<uint8_t>> palettes;  // and its palette (empty for none)
  std::vector<std::vector<uint8_t>> glyphs;  // each ZK_DrawDataFont's glyph record
  std::vector<std::vector<uint8_t>> pages;   // each ZK_StartPage's 48-byte page block
};

// Copies one kept block for a test control: its full length, -1 for none.
int CopyKept(const std::vector<std::vector<uint8_t>>& kept, int index, uint8_t* buffer, int capacity) {
  if (index < 0 || static_cast<size_t>(index) >= kept.size()) return -1;
  const std::vector<uint8_t>& bytes = kept[static_cast<size_t>(index)];
  if (buffer && capacity > 0 && !bytes.empty())
    std::memcpy(buffer, bytes.data(), std::min(bytes.size(), static_cast<size_t>(capacity)));
  return static_cast<int>(bytes.size());
}

// Every entry point is a fault point of its own name: a failed call answers
// the rule's error as a signed 32-bit result (ZK_Initialize: null).
#define ZK_POINT_NAME(slot, name) #name,
const winsys::sim::FaultPoints g_points({TOLV_ZK_EXPORTS(ZK_POINT_NAME)});
#undef ZK_POINT_NAME

bool Faulted(const char* name, ZkResult* result) {
  DWORD error = 0;
  if (!winsys::sim::Faulted(name, &error)) return false;
  *result = static_cast<int32_t>(error);
  return true;
}
State& TheState() {
  static State* state = new State;  // never destroyed: the library may be called until process end
  return *state;
}

constexpr const char* kHex = "0123456789ABCDEF";

uint32_t Fnv1a(const uint8_t* bytes, size_t n) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 16777619u;
  return h;
}

std::string FloatText(float v) {
  if (v == 0.0f) return "0";  // also -0
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", static_cast<double>(v));
  return text;
}

// One line under construction.
class Line {
 public:
  explicit Line(const char* name) : text_(name) {}

  Line& Int(const char* key, int64_t v) { return Put(key, std::to_string(v)); }
  Line& Float(const char* key, float v) { return Put(key, FloatText(v)); }
  Line& Floats(const char* key, const float* v, size_t n) {
    if (!Need(key, v, n)) return *this;
    std::string s;
    for (size_t i = 0; i < n; ++i) {
      if (i) s += ',';
      s += FloatText(v[i]);
    }
    return Put(key, n ? s : "-");
  }
  // n points (2n floats), "x,y;x,y".
  Line& Points(const char* key, const float* v, size_t n) {
    if (!Need(key, v, n)) return *this;
    std::string s;
    for (size_t i = 0; i < n; ++i) {
      if (i) s += ';';
      s += FloatText(v[2 * i]);
      s += ',';
      s += FloatText(v[2 * i + 1]);
    }
    return Put(key, n ? s : "-");
  }
  Line& Ints(const char* key, const int32_t* v, size_t n) {
    if (!Need(key, v, n)) return *this;
    std::string s;
    for (size_t i = 0; i < n; ++i) {
      if (i) s += ',';
      s += std::to_string(v[i]);
    }
    return Put(key, s);
  }
  Line& Color(const char* key, uint16_t space, const uint8_t* bytes) {
    if (!Need(key, bytes, 1)) return *this;
    std::string s = std::to_string(space) + ":";
    for (int i = 0; i < (space == 3 ? 1 : 3); ++i) {
      s += kHex[bytes[i] >> 4];
      s += kHex[bytes[i] & 15];
    }
    return Put(key, s);
  }
  Line& Bytes(const char* key, const uint8_t* bytes, size_t n) { return Put(key, Summary(bytes, n)); }
  Line& Text(const char* key, const std::string& value) { return Put(key, value); }

  // "<n>#<hash>", "0#-" for none; "-" (and a failed call) for missing bytes.
  std::string Summary(const uint8_t* bytes, size_t n) {
    if (n == 0) return "0#-";
    if (!bytes) {
      bad_ = true;
      return "-";
    }
    char text[40];
    std::snprintf(text, sizeof text, "%zu#%08x", n, Fnv1a(bytes, n));
    return text;
  }

  bool bad() const { return bad_; }
  const std::string& text() const { return text_; }

 private:
  Line& Put(const char* key, const std::string& value) {
    text_ += ' ';
    text_ += key;
    text_ += '=';
    text_ += value;
    return *this;
  }
  bool Need(const char* key, const void* p, size_t n) {
    if (p || n == 0) return true;
    bad_ = true;
    Put(key, "-");
    return false;
  }

  std::string text_;
  bool bad_ = false;
};

// Writes bytes into the job; true when WritePrinter took all of them.
bool WriteJob(HANDLE printer, const void* bytes, size_t n) {
  if (n == 0) return true;
  DWORD written = 0;
  return printer && n <= 0xFFFFFFFFu &&
         WritePrinter(printer, const_cast<void*>(bytes), static_cast<DWORD>(n), &written) &&
         written == n;
}

enum class Framing { kLine, kHeader, kTrailer };  // a trailer is written as it comes

// Logs and writes (or holds) what a call produced and answers for it.
ZkResult Answer(const char* name, Instance* instance, const std::string& bytes, bool bad,
                Framing framing = Framing::kLine) {
  State& s = TheState();
  bool known = false;
  std::string out;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    s.log += bytes;
    known = instance && s.instances.count(instance);
    if (known) {
      const bool headed = instance->headed && instance->headedFor == instance->block->printer;
      if (framing == Framing::kLine && !headed) {
        instance->held += bytes;
      } else {
        out = bytes;
        if (framing == Framing::kHeader) {
          out += instance->held;
          instance->held.clear();
          instance->headed = true;
          instance->headedFor = instance->block->printer;
        }
      }
    }
  }
  if (!known) return -1;
  const bool written = WriteJob(instance->Printer(), out.data(), out.size());
  ZkResult injected = 0;
  if (Faulted(name, &injected)) return injected;
  return written && !bad ? 0 : -1;
}

ZkResult Emit(ZkHandle handle, const Line& line) {
  const std::string& text = line.text();
  const size_t space = text.find(' ');
  const std::string name = text.substr(0, space);
  return Answer(name.c_str(), static_cast<Instance*>(handle), text + "\n", line.bad());
}

ZkResult Blob(const char* name, ZkHandle handle, const uint8_t* blob, Framing framing) {
  if (!blob) return Answer(name, static_cast<Instance*>(handle), std::string(name) + " blob=-\n", true);
  uint32_t total = 0, payload = 0;
  std::memcpy(&total, blob, 4);
  std::memcpy(&payload, blob + 4, 4);
  if (total != payload + kZkBlobHeadSize)
    return Answer(name, static_cast<Instance*>(handle), std::string(name) + " blob=inconsistent\n", true);
  return Answer(name, static_cast<Instance*>(handle),
                std::string(reinterpret_cast<const char*>(blob) + kZkBlobHeadSize, payload), false, framing);
}

std::string Hex(const uint8_t* bytes, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += kHex[bytes[i] >> 4];
    s += kHex[bytes[i] & 15];
  }
  return s;
}

// The colour block's decoded words (ZK_Initialize and ZK_SetColorParameter).
void ColorFields(Line& line, const ZkColorBlock* c) {
  if (!c) {
    line.Bytes("model", nullptr, 1);
    return;
  }
  line.Int("model", c->colorModel);
  line.Ints("render", reinterpret_cast<const int32_t*>(c->renderingCode), 3);
  char flags[48];
  std::snprintf(flags, sizeof flags, "%x,%x,%x", c->classFlags[0], c->classFlags[1], c->classFlags[2]);
  line.Text("flags", flags);
  line.Text("codes", Hex(c->colorCodes[0], 16));
}

}  // namespace

// ---- test controls ----

ZK_EXPORT void ZkTest_Reset() {
  State& s = TheState();
  std::lock_guard<std::mutex> guard(s.lock);
  s.pdlKind = kZkPdlKindPclXl;
  s.log.clear();
  s.images.clear();
  s.palettes.clear();
  s.glyphs.clear();
  s.pages.clear();
}
ZK_EXPORT void ZkTest_SetPdlKind(uint32_t kind) {
  State& s = TheState();
  std::lock_guard<std::mutex> guard(s.lock);
  s.pdlKind = kind;
}
ZK_EXPORT int ZkTest_Log(char* buffer, int capacity) {
  State& s = TheState();
  std::lock_guard<std::mutex> guard(s.lock);
  return standin_CopyLog(s.log, buffer, capacity);
}
ZK_EXPORT int ZkTest_ImageData(int index, uint8_t* buffer, int capacity) {
  State& s = TheState();
  std::lock_guard<std::mutex> guard(s.lock);
  return CopyKept(s.images, index, buffer, capacity);
}
ZK_EXPORT int ZkTest_ImagePalette(int index, uint8_t* buffer, int capacity) {
  State& s = TheState();
  std::lock_guard<std::mutex> guard(s.lock);
  return CopyKept(s.palettes, index, buffer, capacity);
}
ZK_EXPORT int ZkTest_GlyphData(int index, uint8_t* buffer, int capacity) {
  State& s = TheState();
  std::lock_guard<std::mutex> guard(s.lock);
  return CopyKept(s.glyphs, index, buffer, capacity);
}
ZK_EXPORT int ZkTest_PageBlock(int index, uint8_t* buffer, int capacity) {
  State& s = TheState();
  std::lock_guard<std::mutex> guard(s.lock);
  return CopyKept(s.pages, index, buffer, capacity);
}

// ---- the library ----

ZK_EXPORT ZkHandle ZK_Initialize(ZkWorkFileBlock* work, ZkPrinterBlock* printer, ZkOptionBlock* options,
                                 ZkColorBlock* color, ZkDebugBlock* debug, ZkDataFileBlock* data) {
  State& s = TheState();
  Line line("ZK_Initialize");
  uint32_t kind = 0;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    kind = s.pdlKind;
  }
  ZkResult ignored = 0;
  const bool refuse = Faulted("ZK_Initialize", &ignored);
  const bool complete = work && printer && options && color && debug && data && printer->size == sizeof *printer &&
                        options->slot[0] == sizeof *options && work->size == sizeof *work &&
                        debug->size == sizeof *debug && data->size == sizeof *data;
  if (!complete || refuse) {
    line.Text("refused", complete ? "injected" : "blocks");
    std::lock_guard<std::mutex> guard(s.lock);
    s.log += line.text() + "\n";
    return nullptr;
  }
  options->slot[kZkOptionPdlKind] = kind;
  line.Int("pdl", kind);
  line.Text("dpi", std::to_string(work->resolutionX) + "x" + std::to_string(work->resolutionY));
  line.Text("raster", std::to_string(work->raster24) + "x" + std::to_string(work->raster26));
  line.Text("band", std::to_string(work->band28) + "x" + std::to_string(work->band30));
  line.Int("depth", work->colorDepth);
  std::string pairs;
  for (int i = 0; i < kZkOptionPairCount && options->slot[kZkOptionPairIds + i]; ++i) {
    char pair[32];
    std::snprintf(pair, sizeof pair, "%s0x%x:%u", i ? "," : "", options->slot[kZkOptionPairIds + i],
                  options->slot[kZkOptionPairValues + i]);
    pairs += pair;
  }
  line.Text("pairs", pairs.empty() ? "-" : pairs);
  line.Int("media", options->slot[kZkOptionMediaValue]);
  ColorFields(line, color);
  auto* instance = new Instance{printer, false, 0, {}};
  {
    std::lock_guard<std::mutex> guard(s.lock);
    s.instances.insert(instance);
  }
  if (Emit(instance, line) != 0) {
    std::lock_guard<std::mutex> guard(s.lock);
    s.instances.erase(instance);
    delete instance;
    return nullptr;
  }
  return instance;
}

namespace {

ZkResult EndInstance(const char* name, ZkHandle handle) {
  ZkResult r = Emit(handle, Line(name));
  State& s = TheState();
  auto* instance = static_cast<Instance*>(handle);
  std::string held;
  HANDLE printer = nullptr;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.instances.erase(instance)) return r;
    held.swap(instance->held);
    printer = instance->Printer();
    delete instance;
  }
  // What no header came for still reaches the job, after everything else.
  if (!WriteJob(printer, held.data(), held.size()) && r == 0) r = -1;
  return r;
}

}  // namespace

ZK_EXPORT ZkResult ZK_Finalize(ZkHandle h) { return EndInstance("ZK_Finalize", h); }
ZK_EXPORT ZkResult ZK_ErrorFinalize(ZkHandle h) { return EndInstance("ZK_ErrorFinalize", h); }

ZK_EXPORT ZkResult ZK_SetAxis(ZkHandle h, float a, float b, float c, float d, float e, float f) {
  const float m[6] = {a, b, c, d, e, f};
  return Emit(h, Line("ZK_SetAxis").Floats("m", m, 6));
}
ZK_EXPORT ZkResult ZK_InitClip(ZkHandle h) { return Emit(h, Line("ZK_InitClip")); }
ZK_EXPORT ZkResult ZK_SetRectangleClip(ZkHandle h, uint16_t mode, const int32_t* leftTop, const int32_t* rightBottom) {
  Line line("ZK_SetRectangleClip");
  line.Int("mode", mode);
  if (!leftTop || !rightBottom) return Emit(h, line.Ints("rect", nullptr, 4));
  const int32_t rect[4] = {leftTop[0], leftTop[1], rightBottom[0], rightBottom[1]};
  return Emit(h, line.Ints("rect", rect, 4));
}
ZK_EXPORT ZkResult ZK_ClipPath(ZkHandle h, uint16_t mode) { return Emit(h, Line("ZK_ClipPath").Int("mode", mode)); }
ZK_EXPORT ZkResult ZK_SetLineWidth(ZkHandle h, float w) { return Emit(h, Line("ZK_SetLineWidth").Float("width", w)); }
ZK_EXPORT ZkResult ZK_SetLineCap(ZkHandle h, uint16_t v) { return Emit(h, Line("ZK_SetLineCap").Int("cap", v)); }
ZK_EXPORT ZkResult ZK_SetLineJoin(ZkHandle h, uint16_t v) { return Emit(h, Line("ZK_SetLineJoin").Int("join", v)); }
ZK_EXPORT ZkResult ZK_SetMiterLimit(ZkHandle h, float v) { return Emit(h, Line("ZK_SetMiterLimit").Float("limit", v)); }
ZK_EXPORT ZkResult ZK_SetLineType(ZkHandle h, uint16_t style, float offset, uint16_t count, const float* dashes) {
  return Emit(h, Line("ZK_SetLineType").Int("style", style).Float("offset", offset).Floats("dashes", dashes, count));
}
ZK_EXPORT ZkResult ZK_AdjustStroke(ZkHandle h, uint32_t v) { return Emit(h, Line("ZK_AdjustStroke").Int("value", v)); }
ZK_EXPORT ZkResult ZK_SetFillMode(ZkHandle h, uint16_t v) { return Emit(h, Line("ZK_SetFillMode").Int("mode", v)); }
ZK_EXPORT ZkResult ZK_SetDrawMode(ZkHandle h, uint16_t v) { return Emit(h, Line("ZK_SetDrawMode").Int("mode", v)); }
ZK_EXPORT ZkResult ZK_SetRopMode(ZkHandle h, uint16_t rop, uint32_t v) {
  return Emit(h, Line("ZK_SetRopMode").Int("rop", rop).Int("value", v));
}
ZK_EXPORT ZkResult ZK_SetSolidColor(ZkHandle h, uint16_t kind, uint16_t space, const uint8_t* color) {
  return Emit(h, Line("ZK_SetSolidColor").Int("kind", kind).Color("color", space, color));
}
ZK_EXPORT ZkResult ZK_SetHatchPattern(ZkHandle h, const int32_t* origin, uint16_t style, uint16_t fgSpace,
                                      uint16_t bgSpace, uint32_t high, const uint8_t* fg, const uint8_t* bg,
                                      uint16_t bgMode, uint8_t low) {
  return Emit(h, Line("ZK_SetHatchPattern")
                     .Ints("origin", origin, 2)
                     .Int("style", style)
                     .Color("fg", fgSpace, fg)
                     .Color("bg", bgSpace, bg)
                     .Int("high", high)
                     .Int("bgmode", bgMode)
                     .Int("low", low));
}
ZK_EXPORT ZkResult ZK_SetMaskPattern(ZkHandle h, const int32_t* origin, uint16_t kind, uint16_t fgSpace,
                                     uint16_t bgSpace, uint32_t one, const uint8_t* fg, const uint8_t* bg,
                                     uint16_t bgMode, uint16_t width, uint16_t height, const uint8_t* bits) {
  Line line("ZK_SetMaskPattern");
  line.Ints("origin", origin, 2).Int("kind", kind).Color("fg", fgSpace, fg).Color("bg", bgSpace, bg);
  line.Int("one", one).Int("bgmode", bgMode).Text("size", std::to_string(width) + "x" + std::to_string(height));
  return Emit(h, line.Bytes("bits", bits, static_cast<size_t>((width + 7) / 8) * height));
}
ZK_EXPORT ZkResult ZK_SetRasterPattern(ZkHandle h, const int32_t* origin, uint16_t f1, uint16_t f2, uint16_t f3,
                                       uint16_t width, uint16_t height, uint16_t f4, uint32_t byteCount,
                                       const uint8_t* bytes) {
  const int32_t format[6] = {f1, f2, f3, width, height, f4};
  return Emit(h, Line("ZK_SetRasterPattern").Ints("origin", origin, 2).Ints("format", format, 6).Bytes("bytes", bytes, byteCount));
}
ZK_EXPORT ZkResult ZK_SetGraphicsMode(ZkHandle h, uint16_t second, uint16_t first) {
  return Emit(h, Line("ZK_SetGraphicsMode").Int("second", second).Int("first", first));
}
ZK_EXPORT ZkResult ZK_InitPath(ZkHandle h) { return Emit(h, Line("ZK_InitPath")); }
ZK_EXPORT ZkResult ZK_ClosePath(ZkHandle h) { return Emit(h, Line("ZK_ClosePath")); }
ZK_EXPORT ZkResult ZK_DrawPath(ZkHandle h) { return Emit(h, Line("ZK_DrawPath")); }
ZK_EXPORT ZkResult ZK_AddLinePath(ZkHandle h, uint16_t n, const float* points) {
  return Emit(h, Line("ZK_AddLinePath").Int("n", n).Points("points", points, n));
}
ZK_EXPORT ZkResult ZK_AddRectanglePath(ZkHandle h, float a, float b) {
  const float v[2] = {a, b};
  return Emit(h, Line("ZK_AddRectanglePath").Floats("size", v, 2));
}
ZK_EXPORT ZkResult ZK_DrawLine(ZkHandle h, uint16_t n, const float* values) {
  return Emit(h, Line("ZK_DrawLine").Int("n", n).Points("points", values, n + 1u));
}
ZK_EXPORT ZkResult ZK_DrawScanline(ZkHandle h, uint16_t n, const int32_t* runs) {
  return Emit(h, Line("ZK_DrawScanline").Int("n", n).Ints("runs", runs, 3u * n));
}
ZK_EXPORT ZkResult ZK_DrawRectangle(ZkHandle h, float l, float t, float r, float b, uint16_t mode) {
  const float v[4] = {l, t, r, b};
  return Emit(h, Line("ZK_DrawRectangle").Floats("rect", v, 4).Int("mode", mode));
}
ZK_EXPORT ZkResult ZK_DrawImageMask(ZkHandle h, float x, float y, float t0, float t1, float t2, float t3, float t4,
                                    float t5, uint16_t width, uint16_t height, uint32_t polarity, uint32_t length,
                                    const uint8_t* data) {
  const float at[2] = {x, y};
  const float t[6] = {t0, t1, t2, t3, t4, t5};
  Line line("ZK_DrawImageMask");
  line.Points("at", at, 1).Floats("transform", t, 6);
  line.Text("size", std::to_string(width) + "x" + std::to_string(height)).Int("polarity", polarity);
  return Emit(h, line.Bytes("data", data, length));
}
ZK_EXPORT ZkResult ZK_DrawImage(ZkHandle h, float left, float top, float m0, float m1, float m2, float m3, float m4,
                                float m5, uint16_t width, uint16_t height, uint32_t hasMask, uint32_t maskKind,
                                uint32_t maskBytes, uint32_t hasSource, uint16_t imageKind, uint16_t paletteKind,
                                uint16_t paletteEntries, uint16_t paletteBytes, const uint8_t* palette, uint16_t one,
                                uint16_t bits, uint16_t compression, uint32_t dataBytes, const uint8_t* mask,
                                const uint8_t* data, uint64_t tail) {
  const float at[2] = {left, top};
  const float m[6] = {m0, m1, m2, m3, m4, m5};
  Line line("ZK_DrawImage");
  line.Points("at", at, 1).Floats("matrix", m, 6);
  line.Text("size", std::to_string(width) + "x" + std::to_string(height));
  line.Text("mask", std::to_string(hasMask) + "," + std::to_string(maskKind) + "," + std::to_string(maskBytes));
  line.Int("source", hasSource).Int("kind", imageKind);
  line.Text("palette", std::to_string(paletteKind) + "," + std::to_string(paletteEntries) + "," +
                           line.Summary(palette, paletteBytes));
  line.Text("format", std::to_string(one) + "," + std::to_string(bits) + "," + std::to_string(compression));
  line.Text("data", line.Summary(mask, maskBytes) + "/" + line.Summary(data, dataBytes));
  line.Int("rows", height).Int("tail", static_cast<int64_t>(tail));
  if (data) {
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    s.images.emplace_back(data, data + dataBytes);
    s.palettes.emplace_back(palette ? std::vector<uint8_t>(palette, palette + paletteBytes) : std::vector<uint8_t>());
  }
  return Emit(h, line);
}
ZK_EXPORT ZkResult ZK_DrawFont(ZkHandle h, float x, float y, const uint8_t* glyphs) {
  const float at[2] = {x, y};
  return Emit(h, Line("ZK_DrawFont").Points("at", at, 1).Text("glyphs", glyphs ? "given" : "-"));
}
ZK_EXPORT ZkResult ZK_StartJob(ZkHandle h, uint16_t kind) { return Emit(h, Line("ZK_StartJob").Int("kind", kind)); }
ZK_EXPORT ZkResult ZK_EndJob(ZkHandle h) { return Emit(h, Line("ZK_EndJob")); }
ZK_EXPORT ZkResult ZK_StartPage(ZkHandle h, const ZkPageBlock20* page20, const ZkPrinterBlock* printer,
                                const ZkPageBlock48* page48) {
  Line line("ZK_StartPage");
  line.Bytes("page20", reinterpret_cast<const uint8_t*>(page20), sizeof *page20);
  line.Bytes("printer", reinterpret_cast<const uint8_t*>(printer), printer ? sizeof *printer : 1);
  if (page48) {
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    const auto* bytes = reinterpret_cast<const uint8_t*>(page48);
    s.pages.emplace_back(bytes, bytes + sizeof *page48);
  }
  return Emit(h, line.Bytes("page48", reinterpret_cast<const uint8_t*>(page48), sizeof *page48));
}
ZK_EXPORT ZkResult ZK_EndPage(ZkHandle h, uint32_t v) { return Emit(h, Line("ZK_EndPage").Int("value", v)); }
ZK_EXPORT ZkResult ZK_ShowPage(ZkHandle h) { return Emit(h, Line("ZK_ShowPage")); }
ZK_EXPORT ZkResult ZK_SetPatternResolution(ZkHandle h, uint16_t dpi) {
  return Emit(h, Line("ZK_SetPatternResolution").Int("dpi", dpi));
}
ZK_EXPORT ZkResult ZK_SetColorParameter(ZkHandle h, const ZkColorBlock* color) {
  Line line("ZK_SetColorParameter");
  ColorFields(line, color);
  return Emit(h, line);
}
ZK_EXPORT ZkResult ZK_MovePoint(ZkHandle h, float x, float y) {
  const float at[2] = {x, y};
  return Emit(h, Line("ZK_MovePoint").Points("at", at, 1));
}
ZK_EXPORT ZkResult ZK_GetMemSize(ZkHandle h) { return Emit(h, Line("ZK_GetMemSize")); }

#define ZK_SIX(name)                                                                            \
  ZK_EXPORT ZkResult name(ZkHandle h, float a, float b, float c, float d, float e, float f) {   \
    const float v[6] = {a, b, c, d, e, f};                                                      \
    return Emit(h, Line(#name).Floats("v", v, 6));                                              \
  }
#define ZK_FIVE(name)                                                                           \
  ZK_EXPORT ZkResult name(ZkHandle h, float a, float b, float c, float d, float e) {            \
    const float v[5] = {a, b, c, d, e};                                                         \
    return Emit(h, Line(#name).Floats("v", v, 5));                                              \
  }
ZK_SIX(ZK_AddEllipseArcPath)
ZK_SIX(ZK_AddEllipseChordPath)
ZK_SIX(ZK_AddEllipsePiePath)
ZK_SIX(ZK_AddRoundRectanglePath)
ZK_SIX(ZK_DrawEllipseArc)
ZK_SIX(ZK_DrawEllipseChord)
ZK_SIX(ZK_DrawEllipsePie)
ZK_SIX(ZK_DrawRoundRectangle)
ZK_FIVE(ZK_DrawCircleArc)
ZK_FIVE(ZK_DrawCirclePie)

ZK_EXPORT ZkResult ZK_AddBezierPath(ZkHandle h, uint16_t segments, const float* points) {
  return Emit(h, Line("ZK_AddBezierPath").Int("n", segments).Points("points", points, 3u * segments));
}
ZK_EXPORT ZkResult ZK_DrawBezier(ZkHandle h, uint16_t segments, float x, float y, const float* points) {
  const float start[2] = {x, y};
  return Emit(h, Line("ZK_DrawBezier").Int("n", segments).Points("start", start, 1).Points("points", points, 3u * segments));
}
ZK_EXPORT ZkResult ZK_SetLogFont(ZkHandle h, const void* font) {
  return Emit(h, Line("ZK_SetLogFont").Text("font", font ? "given" : "-"));
}
ZK_EXPORT ZkResult ZK_DrawCodeFont(ZkHandle h, float x, float y, uint16_t count, const uint16_t* codes) {
  const float at[2] = {x, y};
  return Emit(h, Line("ZK_DrawCodeFont").Points("at", at, 1).Int("n", count).Bytes("codes", reinterpret_cast<const uint8_t*>(codes), 2u * count));
}
ZK_EXPORT ZkResult ZK_DrawDataFont(ZkHandle h, float x, float y, uint32_t value, const uint8_t* glyphBlock) {
  const float at[2] = {x, y};
  Line line("ZK_DrawDataFont");
  line.Points("at", at, 1).Int("value", value);
  uint32_t length = 0;
  if (glyphBlock) {
    std::memcpy(&length, glyphBlock + 4, 4);
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    s.glyphs.emplace_back(glyphBlock, glyphBlock + length);
  }
  return Emit(h, line.Bytes("glyphs", glyphBlock, glyphBlock ? length : 1));
}
ZK_EXPORT ZkResult ZK_SendJobHeader(ZkHandle h, const uint8_t* blob) {
  return Blob("ZK_SendJobHeader", h, blob, Framing::kHeader);
}
ZK_EXPORT ZkResult ZK_SendJobTrailer(ZkHandle h, const uint8_t* blob) {
  return Blob("ZK_SendJobTrailer", h, blob, Framing::kTrailer);
}
ZK_EXPORT ZkResult ZK_SetRasterSmoothingMode(ZkHandle h, uint16_t a, uint16_t b) {
  return Emit(h, Line("ZK_SetRasterSmoothingMode").Int("a", a).Int("b", b));
}

// Every export has exactly the shape the renderer binds.
#define ZK_SHAPE_CHECK(slot, name) static_assert(std::is_same_v<decltype(&name), PFN_##name>, #name " shape");
TOLV_ZK_EXPORTS(ZK_SHAPE_CHECK)
#undef ZK_SHAPE_CHECK
