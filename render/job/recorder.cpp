// The recorder's emitters (see recorder.h).
#include "render/job/recorder.h"

#include <cstring>

#include "core/byte_access.h"

namespace {

int16_t Mode(const DrawChannel* ch) { return ch->mode ? *ch->mode : kDrawModeClosed; }
bool Direct(const DrawChannel* ch) {
  const int16_t m = Mode(ch);
  return m == kDrawModePrinter || m == kDrawModePrinterAndFile;
}
bool Records(const DrawChannel* ch) {
  const int16_t m = Mode(ch);
  return m == kDrawModeRecord || m == kDrawModeFile || m == kDrawModePrinterAndFile;
}

// A library answer: a non-zero low 32 bits is a failure.
bool Failed(ZkResult r) { return static_cast<uint32_t>(r) != 0; }
OutputChannel* Link(DrawChannel* ch) { return ch->channel; }
ZkContext* Context(DrawChannel* ch) { return ch->channel ? ch->channel->zk : nullptr; }
bool ValidSpace(uint32_t space) { return space == kDrawSpaceGrey || space == kDrawSpaceRgb; }

int Write(DrawChannel* ch, const void* bytes, uint32_t n) {
  if (n == 0) return 0;
  return ch->write && ch->write(ch->owner, n, bytes) >= 0 ? 0 : -1;
}

// One record gathered in a small buffer and handed to the channel in as few
// writes as its size allows. After the first failed write nothing more is
// written and Finish answers -1.
class Record {
 public:
  Record(DrawChannel* ch, uint16_t op) : ch_(ch) { U16(op); }
  // Bytes that belong to the record before them (the image tail).
  explicit Record(DrawChannel* ch) : ch_(ch) {}
  void U8(uint8_t v) {
    Room(1);
    buf_[n_++] = v;
  }
  void U16(uint16_t v) {
    Room(2);
    buf_[n_++] = static_cast<uint8_t>(v >> 8);
    buf_[n_++] = static_cast<uint8_t>(v);
  }
  void U32(uint32_t v) {
    Room(4);
    for (int shift = 24; shift >= 0; shift -= 8) buf_[n_++] = static_cast<uint8_t>(v >> shift);
  }
  void I16(int32_t v) { U16(static_cast<uint16_t>(v)); }
  void F32(float v) { U32(DrawFloatBits(v)); }
  void Bytes(const void* p, uint32_t n) {
    if (n <= sizeof(buf_) - n_) {
      if (n) std::memcpy(buf_ + n_, p, n);
      n_ += n;
      return;
    }
    Flush();
    if (!failed_ && Write(ch_, p, n) != 0) failed_ = true;
  }
  // The colour in its space; false (nothing added) for a space that is neither grey nor RGB.
  bool Color(uint8_t space, uint32_t color) {
    uint8_t bytes[3];
    const int n = DrawColorBytes(space, color, bytes);
    Bytes(bytes, static_cast<uint32_t>(n));
    return n != 0;
  }
  int Finish() {
    Flush();
    return failed_ ? -1 : 0;
  }
  // Writes what was gathered and answers -1 (a colour space that is neither grey nor RGB).
  int Fail() {
    Flush();
    return -1;
  }

 private:
  void Room(uint32_t n) {
    if (n > sizeof(buf_) - n_) Flush();
  }
  void Flush() {
    if (n_ && !failed_ && Write(ch_, buf_, n_) != 0) failed_ = true;
    n_ = 0;
  }
  DrawChannel* ch_;
  uint8_t buf_[240];
  uint32_t n_ = 0;
  bool failed_ = false;
};

// An emitter without arguments: the direct call, then the bare opcode.
int Bare(DrawChannel* ch, ZkResult (*call)(OutputChannel*), uint16_t op) {
  if (Direct(ch) && Failed(call(Link(ch)))) return -1;
  if (!Records(ch)) return 0;
  return Record(ch, op).Finish();
}

// An emitter of one byte ("AE", "AF", "AI", "AJ", "AK", "AG").
template <typename Call>
int OneByte(DrawChannel* ch, uint16_t op, uint32_t value, Call call) {
  const uint8_t v = static_cast<uint8_t>(value);
  if (Direct(ch) && Failed(call(v))) return -1;
  if (!Records(ch)) return 0;
  Record r(ch, op);
  r.U8(v);
  return r.Finish();
}

// An emitter of n floats after the opcode.
template <typename Call>
int Floats(DrawChannel* ch, uint16_t op, const float* v, int n, Call call) {
  if (Direct(ch) && Failed(call())) return -1;
  if (!Records(ch)) return 0;
  Record r(ch, op);
  for (int i = 0; i < n; ++i) r.F32(v[i]);
  return r.Finish();
}

float I16Float(int32_t v) { return static_cast<float>(static_cast<int16_t>(v)); }
float U16Float(uint32_t v) { return static_cast<float>(static_cast<uint16_t>(v)); }

// A temporary float array of the channel's pool, freed at the end of the scope.
class FloatArray {
 public:
  FloatArray(DrawChannel* ch, uint32_t count)
      : ch_(ch), p_(static_cast<float*>(zkb_PoolAlloc(ch->channel, count * sizeof(float)))) {}
  ~FloatArray() { zkb_PoolFree(ch_->channel, p_); }
  FloatArray(const FloatArray&) = delete;
  FloatArray& operator=(const FloatArray&) = delete;
  float* get() const { return p_; }

 private:
  DrawChannel* ch_;
  float* p_;
};

// A line path of n points through 16 bits, or of 28.4 points times 0.0625.
int LinePath(DrawChannel* ch, uint32_t count, const int32_t* points, bool fixed) {
  const uint16_t n = static_cast<uint16_t>(count);
  if (n && !points) return -1;
  if (Direct(ch)) {
    FloatArray xy(ch, 2u * n);
    if (n && !xy.get()) return -1;
    for (uint32_t i = 0; i < 2u * n; ++i)
      xy.get()[i] = fixed ? static_cast<float>(points[i]) * 0.0625f : I16Float(points[i]);
    if (Failed(zkw_AddLinePath(Link(ch), n, xy.get()))) return -1;
  }
  if (!Records(ch)) return 0;
  Record r(ch, fixed ? DrawOp('B', 'p') : DrawOp('B', 'P'));
  r.U16(n);
  for (uint32_t i = 0; i < 2u * n; ++i) {
    if (fixed)
      r.F32(static_cast<float>(points[i]) * 0.0625f);
    else
      r.I16(points[i]);
  }
  return r.Finish();
}

// Line types: the dash lengths as floats for the call, in the record as
// u16 ("AH") or f32 ("Ah"); only style 6 has them.
template <typename Dash>
int LineType(DrawChannel* ch, uint16_t op, uint32_t style, float offset, uint32_t count, const Dash* dashes,
             bool floats) {
  const uint8_t s = static_cast<uint8_t>(style);
  const bool dashed = s == kDrawDashedStyle;
  const uint8_t n = dashed ? static_cast<uint8_t>(count) : 0;
  if (n && !dashes) return -1;
  if (Direct(ch)) {
    float lengths[255];
    for (uint32_t i = 0; i < n; ++i) lengths[i] = static_cast<float>(dashes[i]);
    if (Failed(zkw_SetLineType(Link(ch), s, dashed ? offset : 0.0f, n, n ? lengths : nullptr))) return -1;
  }
  if (!Records(ch)) return 0;
  Record r(ch, op);
  r.U8(s);
  if (dashed) {
    if (floats)
      r.F32(offset);
    else
      r.U16(static_cast<uint16_t>(offset));
    r.U8(n);
    for (uint32_t i = 0; i < n; ++i) {
      if (floats)
        r.F32(static_cast<float>(dashes[i]));
      else
        r.U16(static_cast<uint16_t>(dashes[i]));
    }
  }
  return r.Finish();
}

// The pattern background registers of the context.
struct Background {
  uint8_t space = 0, mode = 0;
  uint32_t color = 0;
};
Background Registers(DrawChannel* ch) {
  const ZkContext* c = Context(ch);
  return c ? Background{c->backgroundSpace, c->backgroundMode, c->backgroundColor} : Background{};
}

// The background registers as the hatch and mask records carry them.
bool PutBackground(Record& r, const Background& bg) {
  r.U8(bg.mode);
  r.U8(bg.space);
  return r.Color(bg.space, bg.color);
}

// The origin of a pattern record: two i16, or two f32.
struct Origin {
  bool floats;
  int32_t ix, iy;
  float fx, fy;
  int32_t X() const { return floats ? DrawTruncate(fx) : static_cast<int16_t>(ix); }
  int32_t Y() const { return floats ? DrawTruncate(fy) : static_cast<int16_t>(iy); }
  void Put(Record& r) const {
    if (floats) {
      r.F32(fx);
      r.F32(fy);
    } else {
      r.I16(ix);
      r.I16(iy);
    }
  }
};

int HatchPattern(DrawChannel* ch, const Origin& o, uint32_t style, uint32_t fgSpace, uint32_t styleByte, uint32_t fg) {
  const uint8_t s = static_cast<uint8_t>(style), space = static_cast<uint8_t>(fgSpace);
  const uint8_t sb = static_cast<uint8_t>(styleByte);
  const Background bg = Registers(ch);
  if (Direct(ch) && (!ValidSpace(space) || !ValidSpace(bg.space) ||
                     Failed(zkw_SetHatchPattern(Link(ch), o.X(), o.Y(), s, space, fg, bg.space, bg.color, bg.mode, sb))))
    return -1;
  if (!Records(ch)) return 0;
  Record r(ch, o.floats ? DrawOp('A', 'n') : DrawOp('A', 'N'));
  o.Put(r);
  r.U8(s);
  r.U8(space);
  if (!r.Color(space, fg)) return r.Fail();
  r.U8(sb);
  if (!PutBackground(r, bg)) return r.Fail();
  return r.Finish();
}

uint32_t MaskBitsSize(uint16_t width, uint16_t height) { return (width + 7u) / 8u * height; }

int MaskPattern(DrawChannel* ch, const Origin& o, uint32_t kind, uint32_t fgSpace, uint32_t fg, uint32_t width,
                uint32_t height, const uint8_t* bits) {
  const uint8_t k = static_cast<uint8_t>(kind), space = static_cast<uint8_t>(fgSpace);
  const uint16_t w = static_cast<uint16_t>(width), h = static_cast<uint16_t>(height);
  const uint32_t size = MaskBitsSize(w, h);
  if (size && !bits) return -1;
  const Background bg = Registers(ch);
  if (Direct(ch) && (!ValidSpace(space) || !ValidSpace(bg.space) ||
                     Failed(zkw_SetMaskPattern(Link(ch), o.X(), o.Y(), k, space, fg, bg.space, bg.color, bg.mode, w,
                                               h, bits))))
    return -1;
  if (!Records(ch)) return 0;
  Record r(ch, o.floats ? DrawOp('A', 'o') : DrawOp('A', 'O'));
  o.Put(r);
  r.U8(k);
  r.U8(space);
  if (!r.Color(space, fg)) return r.Fail();
  r.U8(1);
  r.U16(w);
  r.U16(h);
  r.Bytes(bits, size);
  if (!PutBackground(r, bg)) return r.Fail();
  return r.Finish();
}

// What a direct image call receives is what the record carries: no mask
// count without the mask flag, no palette for kinds without one.
ZkImageArgs AsRecorded(const ZkImageArgs& image) {
  ZkImageArgs i = image;
  if (i.maskFlag != kDrawImageHasMask) {
    i.maskKind = 0;
    i.maskBytes = 0;
  }
  i.imageKind = static_cast<uint8_t>(i.imageKind);
  i.bitsPerComponent = static_cast<uint8_t>(i.bitsPerComponent);
  i.compression = static_cast<uint8_t>(i.compression);
  if (!DrawImageKindHasPalette(static_cast<uint8_t>(i.imageKind))) {
    i.paletteKind = 0;
    i.paletteEntries = 0;
    i.paletteBytes = 0;
    i.palette = nullptr;
  }
  return i;
}

void PutImageTail(Record& r, const ZkImageArgs& i) {
  r.U8(static_cast<uint8_t>(i.imageKind));
  if (DrawImageKindHasPalette(static_cast<uint8_t>(i.imageKind))) {
    r.U8(static_cast<uint8_t>(i.paletteKind));
    r.U16(i.paletteEntries);
    r.U16(i.paletteBytes);
    r.Bytes(i.palette, i.paletteBytes);
  }
  r.U8(1);
  r.U8(static_cast<uint8_t>(i.bitsPerComponent));
  r.U8(static_cast<uint8_t>(i.compression));
  r.U32(i.dataBytes);
}

// The glyph block's total length, or 0 when it is shorter than its own head.
uint32_t GlyphBlockLength(const uint8_t* glyphs) {
  uint32_t length = 0;
  if (!glyphs || !ByteSpan(glyphs, kDrawGlyphHeaderSize).U32(4, length) || length < kDrawGlyphHeaderSize) return 0;
  return length;
}

}  // namespace

// ---- raw writers ------------------------------------------------------------------

int rec_PutBytes(DrawChannel* ch, const void* data, uint32_t length) {
  if (length && !data) return -1;
  return Write(ch, data, length);
}
int rec_PutU8(DrawChannel* ch, uint8_t v) { return Write(ch, &v, 1); }
int rec_PutU16(DrawChannel* ch, uint16_t v) {
  const uint8_t b[2] = {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  return Write(ch, b, 2);
}
int rec_PutU32(DrawChannel* ch, uint32_t v) {
  const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                        static_cast<uint8_t>(v)};
  return Write(ch, b, 4);
}
int rec_PutFloat(DrawChannel* ch, float v) { return rec_PutU32(ch, DrawFloatBits(v)); }

// ---- state -------------------------------------------------------------------------

int rec_SetAxis(DrawChannel* ch, const float m[6]) {
  return Floats(ch, DrawOp('A', 'a'), m, 6, [&] { return zkw_SetAxis(Link(ch), m); });
}
int rec_InitClip(DrawChannel* ch) { return Bare(ch, zkw_InitClip, DrawOp('A', 'R')); }
int rec_ClipPath(DrawChannel* ch) { return Bare(ch, zkw_ClipPath, DrawOp('A', 'C')); }

int rec_SetRectangleClip(DrawChannel* ch, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (Direct(ch) && Failed(zkw_SetRectangleClip(Link(ch), static_cast<int16_t>(left), static_cast<int16_t>(top),
                                                 static_cast<int16_t>(right), static_cast<int16_t>(bottom))))
    return -1;
  if (!Records(ch)) return 0;
  Record r(ch, DrawOp('A', 'B'));
  r.I16(left);
  r.I16(top);
  r.I16(right);
  r.I16(bottom);
  return r.Finish();
}

int rec_SetRectangleClipF(DrawChannel* ch, float left, float bottom, float right, float top) {
  const float v[4] = {left, top, right, bottom};
  return Floats(ch, DrawOp('A', 'b'), v, 4, [&] {
    return zkw_SetRectangleClip(Link(ch), DrawTruncate(left), DrawTruncate(top), DrawTruncate(right),
                                DrawTruncate(bottom));
  });
}

int rec_SetLineWidth(DrawChannel* ch, uint32_t width) {
  const uint16_t w = static_cast<uint16_t>(width);
  if (Direct(ch) && Failed(zkw_SetLineWidth(Link(ch), w))) return -1;
  if (!Records(ch)) return 0;
  Record r(ch, DrawOp('A', 'D'));
  r.U16(w);
  return r.Finish();
}
int rec_SetLineWidthF(DrawChannel* ch, float width) {
  return Floats(ch, DrawOp('A', 'd'), &width, 1, [&] { return zkw_SetLineWidth(Link(ch), width); });
}
int rec_SetLineCap(DrawChannel* ch, uint32_t value) {
  return OneByte(ch, DrawOp('A', 'E'), value, [&](uint8_t v) { return zkw_SetLineCap(Link(ch), v); });
}
int rec_SetLineJoin(DrawChannel* ch, uint32_t value) {
  return OneByte(ch, DrawOp('A', 'F'), value, [&](uint8_t v) { return zkw_SetLineJoin(Link(ch), v); });
}
int rec_SetMiterLimit(DrawChannel* ch, uint32_t value) {
  return OneByte(ch, DrawOp('A', 'G'), value, [&](uint8_t v) { return zkw_SetMiterLimit(Link(ch), v); });
}
int rec_SetMiterLimitF(DrawChannel* ch, float limit) {
  return Floats(ch, DrawOp('A', 'g'), &limit, 1, [&] { return zkw_SetMiterLimit(Link(ch), limit); });
}
int rec_AdjustStroke(DrawChannel* ch, uint32_t value) {
  return OneByte(ch, DrawOp('A', 'I'), value, [&](uint8_t v) { return zkw_AdjustStroke(Link(ch), v); });
}
int rec_SetFillMode(DrawChannel* ch, uint32_t value) {
  return OneByte(ch, DrawOp('A', 'J'), value, [&](uint8_t v) { return zkw_SetFillMode(Link(ch), v); });
}
int rec_SetDrawMode(DrawChannel* ch, uint32_t value) {
  return OneByte(ch, DrawOp('A', 'K'), value, [&](uint8_t v) { return zkw_SetDrawMode(Link(ch), v); });
}

int rec_SetLineType(DrawChannel* ch, uint32_t style, uint32_t offset, uint32_t count, const uint16_t* dashes) {
  return LineType(ch, DrawOp('A', 'H'), style, U16Float(offset), count, dashes, false);
}
int rec_SetLineTypeF(DrawChannel* ch, uint32_t style, float offset, uint32_t count, const float* dashes) {
  return LineType(ch, DrawOp('A', 'h'), style, offset, count, dashes, true);
}

int rec_SetRopMode(DrawChannel* ch, uint32_t rop, uint32_t value) {
  const uint8_t op = static_cast<uint8_t>(rop);
  if (Direct(ch) && Failed(zkw_SetRopMode(Link(ch), op, value))) return -1;
  if (!Records(ch)) return 0;
  Record r(ch, DrawOp('A', 'L'));
  r.U8(op);
  r.U32(value);
  return r.Finish();
}

int rec_SetSolidColor(DrawChannel* ch, uint32_t kind, uint32_t space, uint32_t color) {
  const uint8_t k = static_cast<uint8_t>(kind), s = static_cast<uint8_t>(space);
  if (Direct(ch) && (!ValidSpace(s) || Failed(zkw_SetSolidColor(Link(ch), k, s, color)))) return -1;
  if (!Records(ch)) return 0;
  Record r(ch, DrawOp('A', 'M'));
  r.U8(k);
  r.U8(s);
  if (!r.Color(s, color)) return r.Fail();
  return r.Finish();
}

int rec_SetBackgroundColor(DrawChannel* ch, uint32_t kind, uint32_t space, uint32_t modeFlag, uint32_t color) {
  zkw_SetBackgroundColor(Link(ch), static_cast<uint8_t>(space), modeFlag == 1 ? 2 : 1, color);
  return 0;
}

int rec_SetHatchPattern(DrawChannel* ch, int32_t x, int32_t y, uint32_t style, uint32_t fgSpace, uint32_t styleByte,
                        uint32_t fg) {
  return HatchPattern(ch, Origin{false, x, y, 0, 0}, style, fgSpace, styleByte, fg);
}
int rec_SetHatchPatternF(DrawChannel* ch, float x, float y, uint32_t style, uint32_t fgSpace, uint32_t styleByte,
                         uint32_t fg) {
  return HatchPattern(ch, Origin{true, 0, 0, x, y}, style, fgSpace, styleByte, fg);
}
int rec_SetMaskPattern(DrawChannel* ch, int32_t x, int32_t y, uint32_t kind, uint32_t fgSpace, uint32_t fg,
                       uint32_t width, uint32_t height, const uint8_t* bits) {
  return MaskPattern(ch, Origin{false, x, y, 0, 0}, kind, fgSpace, fg, width, height, bits);
}
int rec_SetMaskPatternF(DrawChannel* ch, float x, float y, uint32_t kind, uint32_t fgSpace, uint32_t fg,
                        uint32_t width, uint32_t height, const uint8_t* bits) {
  return MaskPattern(ch, Origin{true, 0, 0, x, y}, kind, fgSpace, fg, width, height, bits);
}

int rec_SetRasterPattern(DrawChannel* ch, int32_t x, int32_t y, uint32_t kind, uint32_t space, uint32_t bits,
                         uint32_t width, uint32_t height, uint32_t value, uint32_t length, const uint8_t* bytes) {
  if (length && !bytes) return -1;
  const uint16_t format[6] = {static_cast<uint8_t>(kind),  static_cast<uint8_t>(space),
                              static_cast<uint8_t>(bits),  static_cast<uint16_t>(width),
                              static_cast<uint16_t>(height), static_cast<uint8_t>(value)};
  if (Direct(ch) &&
      Failed(zkw_SetRasterPattern(Link(ch), static_cast<int16_t>(x), static_cast<int16_t>(y), format, length, bytes)))
    return -1;
  if (!Records(ch)) return 0;
  Record r(ch, DrawOp('A', 'P'));
  r.I16(x);
  r.I16(y);
  r.U8(static_cast<uint8_t>(format[0]));
  r.U8(static_cast<uint8_t>(format[1]));
  r.U8(static_cast<uint8_t>(format[2]));
  r.U16(format[3]);
  r.U16(format[4]);
  r.U8(static_cast<uint8_t>(format[5]));
  r.U32(length);
  r.Bytes(bytes, length);
  return r.Finish();
}

int rec_SetGraphicsMode(DrawChannel* ch, uint32_t first, uint32_t second) {
  const uint16_t a = first != 0, b = second != 0;
  if (Direct(ch) && Failed(zkw_SetGraphicsMode(Link(ch), a, b))) return -1;
  if (!Records(ch)) return 0;
  Record r(ch, DrawOp('F', 'F'));
  r.U8(static_cast<uint8_t>(a | (b << 2)));
  return r.Finish();
}

int rec_SetPatternResolution(DrawChannel* ch, uint32_t byte, uint32_t resolution) {
  const uint16_t res = static_cast<uint16_t>(resolution);
  if (Direct(ch) && Failed(zkw_SetPatternResolution(Link(ch), res))) return -1;
  if (!Records(ch)) return 0;
  Record r(ch, DrawOp('F', 'A'));
  r.U8(static_cast<uint8_t>(byte));
  r.U16(res);
  return r.Finish();
}

// ---- paths and shapes ---------------------------------------------------------------

int rec_InitPath(DrawChannel* ch) { return Bare(ch, zkw_InitPath, DrawOp('B', 'A')); }
int rec_ClosePath(DrawChannel* ch) { return Bare(ch, zkw_ClosePath, DrawOp('B', 'C')); }
int rec_DrawPath(DrawChannel* ch) { return Bare(ch, zkw_DrawPath, DrawOp('B', 'D')); }

int rec_MovePoint(DrawChannel* ch, int32_t x, int32_t y) {
  if (Direct(ch) && Failed(zkw_MovePoint(Link(ch), I16Float(x), I16Float(y)))) return -1;
  if (!Records(ch)) return 0;
  Record r(ch, DrawOp('B', 'B'));
  r.I16(x);
  r.I16(y);
  return r.Finish();
}
int rec_MovePointF(DrawChannel* ch, float x, float y) {
  const float v[2] = {x, y};
  return Floats(ch, DrawOp('B', 'b'), v, 2, [&] { return zkw_MovePoint(Link(ch), x, y); });
}

int rec_AddLinePath(DrawChannel* ch, uint32_t count, const int32_t* points) {
  return LinePath(ch, count, points, false);
}
int rec_AddLinePathFrom(DrawChannel* ch, uint32_t count, const int32_t* points, int32_t, int32_t) {
  return LinePath(ch, count, points, false);
}
int rec_AddLinePathF(DrawChannel* ch, uint32_t count, const int32_t* points) {
  return LinePath(ch, count, points, true);
}

int rec_AddBezierPath(DrawChannel* ch, uint32_t segments, const int32_t* points) {
  const uint16_t s = static_cast<uint16_t>(segments);
  const uint32_t n = 6u * s;
  if (n && !points) return -1;
  if (Direct(ch)) {
    FloatArray v(ch, n);
    if (n && !v.get()) return -1;
    for (uint32_t i = 0; i < n; ++i) v.get()[i] = static_cast<float>(points[i]) * 0.0625f;
    if (Failed(zkw_AddBezierPath(Link(ch), s, v.get()))) return -1;
  }
  if (!Records(ch)) return 0;
  Record r(ch, DrawOp('B', 'u'));
  r.U16(s);
  for (uint32_t i = 0; i < n; ++i) r.F32(static_cast<float>(points[i]) * 0.0625f);
  return r.Finish();
}

int rec_DrawEllipseArc(DrawChannel* ch, const float v[6]) {
  return Floats(ch, DrawOp('C', 'c'), v, 6, [&] { return zkw_Shape6(Link(ch), 47, v); });
}

int rec_DrawRectangle(DrawChannel* ch, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (Direct(ch) && Failed(zkw_DrawRectangle(Link(ch), I16Float(x1), I16Float(y1), I16Float(x2), I16Float(y2))))
    return -1;
  if (!Records(ch)) return 0;
  Record r(ch, DrawOp('C', 'G'));
  r.I16(x1);
  r.I16(y1);
  r.I16(x2);
  r.I16(y2);
  return r.Finish();
}
int rec_DrawRectangleF(DrawChannel* ch, const float v[4]) {
  return Floats(ch, DrawOp('C', 'g'), v, 4, [&] { return zkw_DrawRectangle(Link(ch), v[0], v[1], v[2], v[3]); });
}

// ---- images ----------------------------------------------------------------------------

int rec_DrawImageMask(DrawChannel* ch, const ZkImageMaskArgs& mask) {
  ZkImageMaskArgs m = mask;
  m.polarity = mask.polarity ? 1 : 0;
  if (Direct(ch) && Failed(zkw_DrawImageMask(Link(ch), m))) return -1;
  if (!Records(ch)) return 0;
  Record r(ch, DrawOp('C', 'p'));
  r.F32(m.x);
  r.F32(m.y);
  r.U16(m.width);
  r.U16(m.height);
  r.U8(static_cast<uint8_t>(m.polarity));
  for (float t : m.transform) r.F32(t);
  r.U32(m.length);
  return r.Finish();
}

int rec_DrawImage(DrawChannel* ch, const ZkImageArgs& image) {
  const ZkImageArgs i = AsRecorded(image);
  if (i.paletteBytes && !i.palette) return -1;
  if (Direct(ch) && Failed(zkw_DrawImage(Link(ch), i))) return -1;
  if (!Records(ch)) return 0;
  Record r(ch, DrawOp('C', 'q'));
  r.F32(i.left);
  r.F32(i.top);
  for (float m : i.matrix) r.F32(m);
  r.U16(i.width);
  r.U16(i.height);
  r.U8(i.maskFlag);
  if (i.maskFlag == kDrawImageHasMask) {
    r.U8(i.maskKind);
    r.U32(i.maskBytes);
  }
  r.U8(i.sourceFlag);
  if (i.sourceFlag == kDrawImageHasSource && i.compression == kDrawImageUncompressed) PutImageTail(r, i);
  return r.Finish();
}

int rec_PutImageCompression(DrawChannel* ch, const ZkImageArgs& image) {
  if (!Records(ch)) return 0;
  const ZkImageArgs i = AsRecorded(image);
  if (i.paletteBytes && !i.palette) return -1;
  Record r(ch);
  PutImageTail(r, i);
  return r.Finish();
}

int rec_ImageData(DrawChannel* ch, const uint8_t* bytes, uint32_t length) {
  if (length && !bytes) return -1;
  if (Direct(ch) && Failed(zkw_ImageData(Link(ch), bytes, length))) return -1;
  if (!Records(ch)) return 0;
  return Write(ch, bytes, length);
}

// ---- text --------------------------------------------------------------------------------

int rec_DrawDataFont(DrawChannel* ch, float x, float y, uint32_t value, const uint8_t* glyphs) {
  const uint32_t length = GlyphBlockLength(glyphs);
  if (length == 0) return -1;
  if (Direct(ch) && Failed(zkw_DrawDataFont(Link(ch), x, y, value, glyphs))) return -1;
  if (!Records(ch)) return 0;
  Record r(ch, DrawOp('D', 'E'));
  r.F32(x);
  r.F32(y);
  r.U32(value);
  r.Bytes(glyphs, length);
  return r.Finish();
}
int rec_DrawDataFontAt(DrawChannel* ch, uint16_t x, uint16_t y, const uint8_t* glyphs) {
  return rec_DrawDataFont(ch, x, y, 0, glyphs);
}
int rec_DrawDataFontAtF(DrawChannel* ch, float x, float y, const uint8_t* glyphs) {
  return rec_DrawDataFont(ch, x, y, 0, glyphs);
}

// ---- job and page ---------------------------------------------------------------------

int rec_StartJob(DrawChannel* ch, uint32_t flags, uint32_t smoothA, uint32_t smoothB) {
  const uint8_t f = static_cast<uint8_t>(flags);
  const uint16_t a = static_cast<uint16_t>(smoothA), b = static_cast<uint16_t>(smoothB);
  if (Direct(ch) && Failed(zkw_StartJob(Link(ch), f >> 6, a, b))) return -1;
  if (!Records(ch)) return 0;
  Record r(ch, DrawOp('E', 'A'));
  r.U8(f);
  r.U16(a);
  r.U16(b);
  return r.Finish();
}
int rec_EndJob(DrawChannel* ch) { return Bare(ch, zkw_EndJob, DrawOp('E', 'B')); }

int rec_StartPage(DrawChannel* ch) {
  const ZkContext* c = Context(ch);
  if (!c || !c->printer) return -1;
  if (Direct(ch) && Failed(zkw_StartPage(Link(ch), &c->page20, c->printer, &c->page48))) return -1;
  if (!Records(ch)) return 0;
  Record r(ch, DrawOp('E', 'c'));
  r.Bytes(&c->page48, sizeof(ZkPageBlock48));
  r.Bytes(c->printer, sizeof(ZkPrinterBlock));
  r.Bytes(&c->page20, sizeof(ZkPageBlock20));
  return r.Finish();
}
int rec_EndPage(DrawChannel* ch) { return Bare(ch, zkw_EndPage, DrawOp('E', 'D')); }
int rec_ShowPage(DrawChannel* ch) { return Bare(ch, zkw_ShowPage, DrawOp('F', 'B')); }

int rec_SendJobHeader(DrawChannel* ch, const uint8_t* blob, uint32_t totalLength, bool header) {
  if (!blob || totalLength < kZkBlobHeadSize) return -1;
  if (Direct(ch) && zkb_SendJobBlob(Link(ch), blob, header) != 0) return -1;
  if (!Records(ch)) return 0;
  return Write(ch, blob + kZkBlobHeadSize, totalLength - static_cast<uint32_t>(kZkBlobHeadSize));
}
