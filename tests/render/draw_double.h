// Doubles for the recorder and the player: a drawing-library entry table
// whose functions write one line per call (name and decoded arguments,
// including what their pointers point at) or only count, and a memory stream
// behind a DrawChannel (writes append, reads take from a position).
#pragma once
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <windows.h>

#include "render/job/draw_channel.h"

namespace drawdouble {

struct State {
  std::vector<std::string> log;
  bool logging = true;
  uint64_t calls = 0;
  std::string failName;  // calls of this name answer failResult
  ZkResult failResult = 1;
  int failAfter = 0;  // ... after this many successful calls of that name
};
inline State& Calls() {
  static State s;
  return s;
}

inline void Arg(std::string& s, float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.9g", static_cast<double>(v));
  s += b;
}
template <typename T>
inline void Arg(std::string& s, T v) {
  if constexpr (std::is_pointer_v<T>)
    s += v ? "*" : "null";
  else
    s += std::to_string(v);
}
inline void Bytes(std::string& s, const uint8_t* p, size_t n) {
  s += "[";
  char b[4];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", p ? p[i] : 0);
    s += b;
  }
  s += "]";
}
inline void FloatsArg(std::string& s, const float* p, size_t n) {
  s += "{";
  for (size_t i = 0; i < n && p; ++i) {
    if (i) s += " ";
    Arg(s, p[i]);
  }
  s += "}";
}

inline ZkResult Done(const char* name, std::string&& line) {
  State& st = Calls();
  ++st.calls;
  if (st.logging) st.log.push_back(std::move(line));
  if (!st.failName.empty() && st.failName == name) {
    if (st.failAfter == 0) return st.failResult;
    --st.failAfter;
  }
  return 0;
}

// Generic: every argument printed, pointers as * or null.
template <int Slot, typename Fn>
struct Generic;
template <int Slot, typename... A>
struct Generic<Slot, ZkResult (*)(ZkHandle, A...)> {
  static ZkResult Call(ZkHandle, A... a) {
    const char* name = kZkExportNames[Slot - 1];
    if (!Calls().logging) return Done(name, std::string());
    std::string s = name;
    s += "(";
    bool first = true;
    ((s += first ? "" : ",", first = false, Arg(s, a)), ...);
    s += ")";
    return Done(name, std::move(s));
  }
};

// The calls whose pointers carry arguments: the line shows what they point at.
inline std::string Head(const char* name) { return std::string(name) + "("; }
#define DD_LINE(name, body)                             \
  if (!Calls().logging) return Done(#name, std::string()); \
  std::string s = Head(#name);                          \
  body;                                                 \
  s += ")";                                             \
  return Done(#name, std::move(s))

inline ZkResult RectClip(ZkHandle, uint16_t one, const int32_t* lt, const int32_t* rb) {
  DD_LINE(ZK_SetRectangleClip, (Arg(s, one), s += ",", Arg(s, lt[0]), s += ",", Arg(s, lt[1]), s += ",",
                                Arg(s, rb[0]), s += ",", Arg(s, rb[1])));
}
inline ZkResult LineType(ZkHandle, uint16_t style, float offset, uint16_t count, const float* dashes) {
  DD_LINE(ZK_SetLineType, (Arg(s, style), s += ",", Arg(s, offset), s += ",", Arg(s, count), s += ",",
                           dashes ? FloatsArg(s, dashes, count) : void(s += "null")));
}
inline size_t ColorSize(uint16_t space) { return space == 4 ? 3 : 1; }
inline ZkResult SolidColor(ZkHandle, uint16_t kind, uint16_t space, const uint8_t* c) {
  DD_LINE(ZK_SetSolidColor, (Arg(s, kind), s += ",", Arg(s, space), s += ",", Bytes(s, c, ColorSize(space))));
}
inline ZkResult Hatch(ZkHandle, const int32_t* o, uint16_t style, uint16_t fgSpace, uint16_t bgSpace, uint32_t hi,
                      const uint8_t* fg, const uint8_t* bg, uint16_t bgMode, uint8_t lo) {
  DD_LINE(ZK_SetHatchPattern,
          (Arg(s, o[0]), s += ",", Arg(s, o[1]), s += ",", Arg(s, style), s += ",", Arg(s, fgSpace), s += ",",
           Arg(s, bgSpace), s += ",", Arg(s, hi), s += ",", Bytes(s, fg, ColorSize(fgSpace)), s += ",",
           Bytes(s, bg, ColorSize(bgSpace)), s += ",", Arg(s, bgMode), s += ",", Arg(s, lo)));
}
inline ZkResult Mask(ZkHandle, const int32_t* o, uint16_t kind, uint16_t fgSpace, uint16_t bgSpace, uint32_t one,
                     const uint8_t* fg, const uint8_t* bg, uint16_t bgMode, uint16_t w, uint16_t h,
                     const uint8_t* bits) {
  DD_LINE(ZK_SetMaskPattern,
          (Arg(s, o[0]), s += ",", Arg(s, o[1]), s += ",", Arg(s, kind), s += ",", Arg(s, fgSpace), s += ",",
           Arg(s, bgSpace), s += ",", Arg(s, one), s += ",", Bytes(s, fg, ColorSize(fgSpace)), s += ",",
           Bytes(s, bg, ColorSize(bgSpace)), s += ",", Arg(s, bgMode), s += ",", Arg(s, w), s += ",", Arg(s, h),
           s += ",", Bytes(s, bits, (w + 7u) / 8u * h)));
}
inline ZkResult Raster(ZkHandle, const int32_t* o, uint16_t a, uint16_t b, uint16_t c, uint16_t w, uint16_t h,
                       uint16_t d, uint32_t n, const uint8_t* bytes) {
  DD_LINE(ZK_SetRasterPattern,
          (Arg(s, o[0]), s += ",", Arg(s, o[1]), s += ",", Arg(s, a), s += ",", Arg(s, b), s += ",", Arg(s, c),
           s += ",", Arg(s, w), s += ",", Arg(s, h), s += ",", Arg(s, d), s += ",", Arg(s, n), s += ",",
           Bytes(s, bytes, n)));
}
inline ZkResult LinePath(ZkHandle, uint16_t n, const float* p) {
  DD_LINE(ZK_AddLinePath, (Arg(s, n), s += ",", FloatsArg(s, p, 2u * n)));
}
inline ZkResult DrawLine(ZkHandle, uint16_t n, const float* p) {
  DD_LINE(ZK_DrawLine, (Arg(s, n), s += ",", FloatsArg(s, p, 2u * n + 2)));
}
inline ZkResult BezierPath(ZkHandle, uint16_t n, const float* p) {
  DD_LINE(ZK_AddBezierPath, (Arg(s, n), s += ",", FloatsArg(s, p, 6u * n)));
}
inline ZkResult Bezier(ZkHandle, uint16_t n, float x, float y, const float* p) {
  DD_LINE(ZK_DrawBezier, (Arg(s, n), s += ",", Arg(s, x), s += ",", Arg(s, y), s += ",", FloatsArg(s, p, 6u * n)));
}
inline ZkResult ImageMask(ZkHandle, float x, float y, float t0, float t1, float t2, float t3, float t4, float t5,
                          uint16_t w, uint16_t h, uint32_t polarity, uint32_t n, const uint8_t* data) {
  const float t[6] = {t0, t1, t2, t3, t4, t5};
  DD_LINE(ZK_DrawImageMask, (Arg(s, x), s += ",", Arg(s, y), s += ",", FloatsArg(s, t, 6), s += ",", Arg(s, w),
                             s += ",", Arg(s, h), s += ",", Arg(s, polarity), s += ",", Arg(s, n), s += ",",
                             data ? Bytes(s, data, n) : void(s += "null")));
}
inline ZkResult Image(ZkHandle, float l, float t, float m0, float m1, float m2, float m3, float m4, float m5,
                      uint16_t w, uint16_t h, uint32_t hasMask, uint32_t maskKind, uint32_t maskBytes,
                      uint32_t hasSource, uint16_t kind, uint16_t palKind, uint16_t palEntries, uint16_t palBytes,
                      const uint8_t* palette, uint16_t one, uint16_t bits, uint16_t compression, uint32_t dataBytes,
                      const uint8_t* mask, const uint8_t* data, uint64_t zero) {
  const float m[6] = {m0, m1, m2, m3, m4, m5};
  DD_LINE(ZK_DrawImage,
          (Arg(s, l), s += ",", Arg(s, t), s += ",", FloatsArg(s, m, 6), s += ",", Arg(s, w), s += ",", Arg(s, h),
           s += ",", Arg(s, hasMask), s += ",", Arg(s, maskKind), s += ",", Arg(s, maskBytes), s += ",",
           Arg(s, hasSource), s += ",", Arg(s, kind), s += ",", Arg(s, palKind), s += ",", Arg(s, palEntries),
           s += ",", Arg(s, palBytes), s += ",", palette ? Bytes(s, palette, palBytes) : void(s += "null"), s += ",",
           Arg(s, one), s += ",", Arg(s, bits), s += ",", Arg(s, compression), s += ",", Arg(s, dataBytes), s += ",",
           mask ? Bytes(s, mask, maskBytes) : void(s += "null"), s += ",",
           data ? Bytes(s, data, dataBytes) : void(s += "null"), s += ",", Arg(s, zero)));
}
inline ZkResult StartPage(ZkHandle, const ZkPageBlock20* p20, const ZkPrinterBlock* printer, const ZkPageBlock48* p48) {
  DD_LINE(ZK_StartPage, (Bytes(s, reinterpret_cast<const uint8_t*>(p20), sizeof *p20), s += ",",
                         Bytes(s, reinterpret_cast<const uint8_t*>(printer), 24), s += ",",
                         Bytes(s, reinterpret_cast<const uint8_t*>(p48), sizeof *p48)));
}
inline ZkResult ColorParameter(ZkHandle, const ZkColorBlock* c) {
  DD_LINE(ZK_SetColorParameter, Arg(s, c ? c->colorModel : 0));
}
inline uint32_t GlyphLength(const uint8_t* g) {
  return g ? static_cast<uint32_t>(g[4] | g[5] << 8 | g[6] << 16 | static_cast<uint32_t>(g[7]) << 24) : 0;
}
inline ZkResult DataFont(ZkHandle, float x, float y, uint32_t value, const uint8_t* g) {
  DD_LINE(ZK_DrawDataFont,
          (Arg(s, x), s += ",", Arg(s, y), s += ",", Arg(s, value), s += ",", Bytes(s, g, GlyphLength(g))));
}
inline uint32_t BlobLength(const uint8_t* b) {
  return b ? static_cast<uint32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24) : 0;
}
inline ZkResult JobHeader(ZkHandle, const uint8_t* b) { DD_LINE(ZK_SendJobHeader, Bytes(s, b, BlobLength(b))); }
inline ZkResult JobTrailer(ZkHandle, const uint8_t* b) { DD_LINE(ZK_SendJobTrailer, Bytes(s, b, BlobLength(b))); }
#undef DD_LINE

// ZK_Initialize is the binding's business, not a drawing call.
template <int Slot, typename... A>
struct Generic<Slot, ZkHandle (*)(A...)> {
  static ZkHandle Call(A...) { return nullptr; }
};

// A table whose every entry logs (or counts) its call.
inline ZkEntryTable Table() {
  ZkEntryTable t{};
#define DD_GENERIC(slot, name) t.name = Generic<slot, PFN_##name>::Call;
  TOLV_ZK_EXPORTS(DD_GENERIC)
#undef DD_GENERIC
  t.ZK_SetRectangleClip = RectClip;
  t.ZK_SetLineType = LineType;
  t.ZK_SetSolidColor = SolidColor;
  t.ZK_SetHatchPattern = Hatch;
  t.ZK_SetMaskPattern = Mask;
  t.ZK_SetRasterPattern = Raster;
  t.ZK_AddLinePath = LinePath;
  t.ZK_DrawLine = DrawLine;
  t.ZK_AddBezierPath = BezierPath;
  t.ZK_DrawBezier = Bezier;
  t.ZK_DrawImageMask = ImageMask;
  t.ZK_DrawImage = Image;
  t.ZK_StartPage = StartPage;
  t.ZK_SetColorParameter = ColorParameter;
  t.ZK_DrawDataFont = DataFont;
  t.ZK_SendJobHeader = JobHeader;
  t.ZK_SendJobTrailer = JobTrailer;
  return t;
}

// A drawing stream in memory behind a DrawChannel, with a context bound to
// the logging table: writes append to bytes (or fail from failWriteAt on),
// reads take from pos in pieces of at most readPiece bytes (a store that
// answers short), and can be told to fail. out.pooled counts the live
// blocks of the pool.
struct MemoryStream {
  std::vector<uint8_t> bytes;
  size_t pos = 0;
  int16_t mode = 2;
  uint32_t readPiece = UINT32_MAX;
  size_t failWriteAt = SIZE_MAX;  // a write reaching past this many bytes fails
  bool failRead = false;
  ZkEntryTable table = Table();
  ZkColorBlock color{};
  ZkPrinterBlock printer{};
  ZkContext context{};
  OutputChannel out{};
  std::vector<std::string> debug;
  DrawChannel ch;

  MemoryStream() {
    ch.owner = this;
    ch.mode = &mode;
    ch.write = [](void* o, uint32_t n, const void* b) -> int64_t {
      auto* m = static_cast<MemoryStream*>(o);
      if (m->bytes.size() + n > m->failWriteAt) return -1;
      const uint8_t* p = static_cast<const uint8_t*>(b);
      m->bytes.insert(m->bytes.end(), p, p + n);
      return n;
    };
    ch.read = [](void* o, uint32_t n, void* b) {
      auto* m = static_cast<MemoryStream*>(o);
      if (m->failRead) return -1;
      size_t k = m->bytes.size() - m->pos;
      if (k > n) k = n;
      if (k > m->readPiece) k = m->readPiece;
      if (k) std::memcpy(b, m->bytes.data() + m->pos, k);
      m->pos += k;
      return static_cast<int>(k);
    };
    ch.remaining = [](void* o) {
      auto* m = static_cast<MemoryStream*>(o);
      return static_cast<uint32_t>(m->bytes.size() - m->pos);
    };
    ch.debug = [](void* o, const char* text, const char* caption) {
      static_cast<MemoryStream*>(o)->debug.push_back(std::string(text) + "|" + caption);
    };
    context.table = &table;
    context.handle = reinterpret_cast<ZkHandle>(this);
    context.color = &color;
    context.printer = &printer;
    context.page48.size = 48;
    context.page20.size = 20;
    printer.size = 552;
    out.zk = &context;
    ch.channel = &out;
  }
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;
};

}  // namespace drawdouble
