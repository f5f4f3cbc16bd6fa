// The player (see player.h).
#include "render/job/player.h"

#include <cstring>

#include "core/byte_access.h"

namespace {

// The read side of one play: a window on the caller's buffer over the
// segment's bytes. A value never straddles a refill: the unread bytes move to
// the front of the buffer and the rest is read after them.
struct Reader {
  DrawChannel* ch;
  uint8_t* buf;
  uint32_t chunk;
  uint32_t size = 0;  // valid bytes in buf
  uint32_t pos = 0;   // next unread byte
  int status = 0;     // 0 reading, -2 the segment ended, -1 the store failed

  uint32_t Held() const { return size - pos; }

  // Makes at least w (at most the chunk size) bytes available at pos.
  bool Need(uint32_t w) {
    if (w <= Held()) return true;
    const uint32_t keep = Held();
    if (keep) std::memmove(buf, buf + pos, keep);
    size = keep;
    pos = 0;
    while (size < w) {
      const int n = ch->read ? ch->read(ch->owner, chunk - size, buf + size) : -1;
      if (n <= 0 || static_cast<uint32_t>(n) > chunk - size) return Ended(n);
      size += static_cast<uint32_t>(n);
    }
    return true;
  }
  bool Ended(int n) {
    status = n == 0 ? -2 : -1;
    return false;
  }

  // True when n more bytes can still come from the segment; otherwise the
  // record is cut short (its length runs past the segment).
  bool Fits(uint64_t n) {
    if (n <= Held()) return true;
    const uint64_t more = ch->remaining ? ch->remaining(ch->owner) : 0;
    if (n - Held() <= more) return true;
    status = -2;
    return false;
  }

  bool U8(uint8_t& v) {
    if (!Need(1)) return false;
    v = buf[pos++];
    return true;
  }
  bool U16(uint16_t& v) {
    if (!Need(2)) return false;
    v = static_cast<uint16_t>((buf[pos] << 8) | buf[pos + 1]);
    pos += 2;
    return true;
  }
  bool I16(int32_t& v) {
    uint16_t u;
    if (!U16(u)) return false;
    v = static_cast<int16_t>(u);
    return true;
  }
  bool U32(uint32_t& v) {
    if (!Need(4)) return false;
    v = (static_cast<uint32_t>(buf[pos]) << 24) | (static_cast<uint32_t>(buf[pos + 1]) << 16) |
        (static_cast<uint32_t>(buf[pos + 2]) << 8) | buf[pos + 3];
    pos += 4;
    return true;
  }
  bool F32(float& v) {
    uint32_t u;
    if (!U32(u)) return false;
    v = DrawBitsFloat(u);
    return true;
  }
  bool Floats(float* v, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i)
      if (!F32(v[i])) return false;
    return true;
  }
  // A colour in its space: grey one byte (widened to 0x00gggggg), RGB three.
  // A space that is neither fails with the status left at 0.
  bool Color(uint8_t space, uint32_t& color) {
    if (space == kDrawSpaceGrey) {
      uint8_t g;
      if (!U8(g)) return false;
      color = g * 0x010101u;
      return true;
    }
    if (space != kDrawSpaceRgb || !Need(3)) return false;
    color = (static_cast<uint32_t>(buf[pos]) << 16) | (static_cast<uint32_t>(buf[pos + 1]) << 8) | buf[pos + 2];
    pos += 3;
    return true;
  }
  // n bytes into dst: what the buffer holds, the rest read straight into dst.
  bool Block(void* dst, uint32_t n) {
    if (!Fits(n)) return false;
    uint8_t* out = static_cast<uint8_t*>(dst);
    const uint32_t take = n < Held() ? n : Held();
    if (take) std::memcpy(out, buf + pos, take);
    pos += take;
    for (uint32_t got = take; got < n;) {
      const uint32_t want = n - got < chunk ? n - got : chunk;
      const int k = ch->read ? ch->read(ch->owner, want, out + got) : -1;
      if (k <= 0 || static_cast<uint32_t>(k) > want) return Ended(k);
      got += static_cast<uint32_t>(k);
    }
    return true;
  }
  // n bytes handed to sink(bytes, count) piece by piece as they arrive.
  template <typename Sink>
  bool Feed(uint64_t n, Sink sink) {
    if (!Fits(n)) return false;
    while (n) {
      if (!Held() && !Need(1)) return false;
      const uint32_t take = n < Held() ? static_cast<uint32_t>(n) : Held();
      sink(buf + pos, take);
      pos += take;
      n -= take;
    }
    return true;
  }
  // n bytes read over and dropped.
  bool Skip(uint64_t n) {
    if (!Fits(n)) return false;
    while (n) {
      if (!Held() && !Need(1)) return false;
      const uint32_t take = n < Held() ? static_cast<uint32_t>(n) : Held();
      pos += take;
      n -= take;
    }
    return true;
  }
};

// A block of the channel's pool for one record, freed when the handler returns.
class Scratch {
 public:
  explicit Scratch(DrawChannel* ch) : ch_(ch) {}
  ~Scratch() { zkb_PoolFree(ch_->channel, p_); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  // n bytes (null for 0); false when the pool refuses.
  bool Take(uint64_t n) {
    if (n == 0) return true;
    if (n > UINT32_MAX) return false;
    p_ = static_cast<uint8_t*>(zkb_PoolAlloc(ch_->channel, static_cast<size_t>(n)));
    return p_ != nullptr;
  }
  uint8_t* bytes() const { return p_; }
  float* floats() const { return reinterpret_cast<float*>(p_); }

 private:
  DrawChannel* ch_;
  uint8_t* p_ = nullptr;
};

constexpr int kFail = -1;
constexpr int kBadOpcode = -2;  // no record has this opcode
// A library answer: a non-zero low 32 bits is a failure.
int Call(ZkResult result) { return static_cast<uint32_t>(result) == 0 ? 0 : kFail; }
OutputChannel* Link(DrawChannel* ch) { return ch->channel; }

// n floats of a record into a pool array, then the call.
template <typename F>
int WithFloats(DrawChannel* ch, Reader& r, uint64_t n, F call) {
  Scratch s(ch);
  if (!r.Fits(n * 4) || !s.Take(n * 4) || !r.Floats(s.floats(), static_cast<uint32_t>(n))) return kFail;
  return Call(call(s.floats()));
}

// n 16-bit signed values widened to floats, then the call.
template <typename F>
int WithI16Floats(DrawChannel* ch, Reader& r, uint64_t n, F call) {
  Scratch s(ch);
  if (!r.Fits(n * 2) || !s.Take(n * 4)) return kFail;
  for (uint64_t i = 0; i < n; ++i) {
    int32_t v;
    if (!r.I16(v)) return kFail;
    s.floats()[i] = static_cast<float>(v);
  }
  return Call(call(s.floats()));
}

// The five- and six-value shapes, by the entry point's slot.
int Shape(DrawChannel* ch, Reader& r, int slot, int n) {
  float v[6];
  if (!r.Floats(v, static_cast<uint32_t>(n))) return kFail;
  return Call(n == 5 ? zkw_Shape5(Link(ch), slot, v) : zkw_Shape6(Link(ch), slot, v));
}

// "AH" (u16 offset and dashes) and "Ah" (f32).
int LineType(DrawChannel* ch, Reader& r, bool floats) {
  uint8_t style, count = 0;
  if (!r.U8(style)) return kFail;
  float offset = 0, dashes[255];
  if (style == kDrawDashedStyle) {
    uint16_t u;
    if (floats ? !r.F32(offset) : !r.U16(u)) return kFail;
    if (!floats) offset = u;
    if (!r.U8(count)) return kFail;
    for (uint32_t i = 0; i < count; ++i) {
      if (floats ? !r.F32(dashes[i]) : !r.U16(u)) return kFail;
      if (!floats) dashes[i] = u;
    }
  }
  return Call(zkw_SetLineType(Link(ch), style, offset, count, count ? dashes : nullptr));
}

// The origin of the pattern records: two i16, or two f32 truncated.
bool Origin(Reader& r, bool floats, int32_t& x, int32_t& y) {
  if (!floats) return r.I16(x) && r.I16(y);
  float fx, fy;
  if (!r.F32(fx) || !r.F32(fy)) return false;
  x = DrawTruncate(fx);
  y = DrawTruncate(fy);
  return true;
}

// A pattern background as the hatch and mask records carry it.
struct Background {
  uint8_t mode = 0, space = 0;
  uint32_t color = 0;
};
bool ReadBackground(Reader& r, Background& bg) {
  return r.U8(bg.mode) && r.U8(bg.space) && r.Color(bg.space, bg.color);
}

int HatchPattern(DrawChannel* ch, Reader& r, bool floats) {
  int32_t x, y;
  uint8_t style, fgSpace, styleByte;
  uint32_t fg;
  Background bg;
  if (!Origin(r, floats, x, y) || !r.U8(style) || !r.U8(fgSpace) || !r.Color(fgSpace, fg) || !r.U8(styleByte) ||
      !ReadBackground(r, bg))
    return kFail;
  return Call(zkw_SetHatchPattern(Link(ch), x, y, style, fgSpace, fg, bg.space, bg.color, bg.mode, styleByte));
}

int MaskPattern(DrawChannel* ch, Reader& r, bool floats) {
  int32_t x, y;
  uint8_t kind, fgSpace, one;
  uint16_t w, h;
  uint32_t fg;
  if (!Origin(r, floats, x, y) || !r.U8(kind) || !r.U8(fgSpace) || !r.Color(fgSpace, fg) || !r.U8(one) ||
      !r.U16(w) || !r.U16(h))
    return kFail;
  const uint64_t size = (w + 7ull) / 8 * h;
  Scratch bits(ch);
  if (!r.Fits(size) || !bits.Take(size) || !r.Block(bits.bytes(), static_cast<uint32_t>(size))) return kFail;
  // The record's background becomes the context's and stays after the call.
  Background bg;
  if (!ReadBackground(r, bg)) return kFail;
  zkw_SetBackgroundColor(Link(ch), bg.space, bg.mode, bg.color);
  return Call(zkw_SetMaskPattern(Link(ch), x, y, kind, fgSpace, fg, bg.space, bg.color, bg.mode, w, h, bits.bytes()));
}

int RasterPattern(DrawChannel* ch, Reader& r) {
  int32_t x, y;
  uint8_t kind, space, bits, value;
  uint16_t w, h;
  uint32_t length;
  if (!r.I16(x) || !r.I16(y) || !r.U8(kind) || !r.U8(space) || !r.U8(bits) || !r.U16(w) || !r.U16(h) ||
      !r.U8(value) || !r.U32(length))
    return kFail;
  Scratch data(ch);
  if (!r.Fits(length) || !data.Take(length) || !r.Block(data.bytes(), length)) return kFail;
  const uint16_t format[6] = {kind, space, bits, w, h, value};
  return Call(zkw_SetRasterPattern(Link(ch), x, y, format, length, data.bytes()));
}

// An image's data handed to the pending image as it arrives; a read that
// fails drops the pending image (a block beyond its count is refused).
bool FeedImage(DrawChannel* ch, Reader& r, uint64_t n) {
  if (r.Feed(n, [&](const uint8_t* bytes, uint32_t k) { zkw_ImageData(Link(ch), bytes, k); })) return true;
  zkw_ImageData(Link(ch), nullptr, UINT32_MAX);
  return false;
}

int ImageMask(DrawChannel* ch, Reader& r) {
  ZkImageMaskArgs m{};
  uint8_t polarity;
  if (!r.F32(m.x) || !r.F32(m.y) || !r.U16(m.width) || !r.U16(m.height) || !r.U8(polarity) ||
      !r.Floats(m.transform, 6) || !r.U32(m.length))
    return kFail;
  m.polarity = polarity ? 1 : 0;
  if (m.length == 0) return Call(zkw_DrawImageMask(Link(ch), m));
  if (!r.Fits(m.length)) return kFail;
  zkw_DrawImageMask(Link(ch), m);  // drawn when its data is in: the answer is not looked at
  return FeedImage(ch, r, m.length) ? 0 : kFail;
}

int Image(DrawChannel* ch, Reader& r) {
  ZkImageArgs i{};
  uint8_t kind, paletteKind, one, bits, compression;
  if (!r.F32(i.left) || !r.F32(i.top) || !r.Floats(i.matrix, 6) || !r.U16(i.width) || !r.U16(i.height) ||
      !r.U8(i.maskFlag))
    return kFail;
  if (i.maskFlag == kDrawImageHasMask && (!r.U8(i.maskKind) || !r.U32(i.maskBytes))) return kFail;
  if (!r.U8(i.sourceFlag)) return kFail;
  if (i.sourceFlag != kDrawImageHasSource) return 0;  // nothing to draw
  if (!r.U8(kind)) return kFail;
  i.imageKind = kind;
  Scratch palette(ch);
  if (DrawImageKindHasPalette(kind)) {
    if (!r.U8(paletteKind) || !r.U16(i.paletteEntries) || !r.U16(i.paletteBytes)) return kFail;
    i.paletteKind = paletteKind;
    if (!r.Fits(i.paletteBytes) || !palette.Take(i.paletteBytes) || !r.Block(palette.bytes(), i.paletteBytes))
      return kFail;
    i.palette = palette.bytes();
  }
  if (!r.U8(one) || !r.U8(bits) || !r.U8(compression) || !r.U32(i.dataBytes)) return kFail;
  i.bitsPerComponent = bits;
  i.compression = compression;
  // Uncompressed data is a whole number of rows (without rows there can be
  // no data); a compressed block's count is its coded size and is taken whole.
  if (i.compression == kDrawImageUncompressed) {
    if (i.height == 0 && i.dataBytes != 0) return kFail;
    i.dataBytes = i.height ? i.dataBytes / i.height * i.height : 0;
  }
  const uint64_t total = static_cast<uint64_t>(i.maskBytes) + i.dataBytes;
  if (!r.Fits(total)) return kFail;
  zkw_DrawImage(Link(ch), i);  // drawn when its data is in: the answer is not looked at
  return FeedImage(ch, r, total) ? 0 : kFail;
}

// "DC" and "DD": read over; "DC" keeps its colour as the background colour.
int GlyphRun(DrawChannel* ch, Reader& r, bool keepColor) {
  float f;
  uint8_t b;
  uint16_t n, m, space;
  uint32_t color;
  if (!r.F32(f) || !r.F32(f) || !r.U8(b) || !r.U16(n) || !r.Skip(4ull * n) || !r.U16(m) || !r.Skip(m) ||
      !r.U8(b) || !r.U16(n) || !r.U16(n) || !r.U16(space))
    return kFail;
  if (!r.Color(space == kDrawSpaceGrey ? kDrawSpaceGrey : kDrawSpaceRgb, color)) return kFail;
  if (!r.U16(n) || !r.Skip(16)) return kFail;
  if (keepColor && ch->channel && ch->channel->zk) ch->channel->zk->backgroundColor = color;
  return 0;
}

int DataFont(DrawChannel* ch, Reader& r) {
  float x, y;
  uint32_t value;
  uint8_t head[kDrawGlyphHeaderSize];
  uint32_t length = 0;
  if (!r.F32(x) || !r.F32(y) || !r.U32(value) || !r.Block(head, sizeof(head))) return kFail;
  ByteSpan(head, sizeof(head)).U32(4, length);
  if (length < kDrawGlyphHeaderSize) return kFail;
  Scratch glyphs(ch);
  if (!r.Fits(length - kDrawGlyphHeaderSize) || !glyphs.Take(length)) return kFail;
  std::memcpy(glyphs.bytes(), head, sizeof(head));
  if (!r.Block(glyphs.bytes() + kDrawGlyphHeaderSize, length - kDrawGlyphHeaderSize)) return kFail;
  return Call(zkw_DrawDataFont(Link(ch), x, y, value, glyphs.bytes()));
}

int StartPage(DrawChannel* ch, Reader& r) {
  ZkPageBlock48 page48;
  ZkPrinterBlock printer;
  ZkPageBlock20 page20;
  if (!r.Block(&page48, sizeof(page48)) || !r.Block(&printer, sizeof(printer)) || !r.Block(&page20, sizeof(page20)))
    return kFail;
  return Call(zkw_StartPage(Link(ch), &page20, &printer, &page48));
}

// "C,": n runs of three varints, decoded and dropped.
int ScanlineRuns(Reader& r) {
  uint16_t n;
  if (!r.U16(n)) return kFail;
  for (uint32_t i = 0; i < 3u * n; ++i) {
    DrawVarint v;
    uint8_t b;
    do {
      if (!r.U8(b)) return kFail;
    } while (!v.Take(b));
  }
  return 0;
}

int Refused(DrawChannel* ch, const char* caption) {
  if (ch->debug) ch->debug(ch->owner, "Store Data Error", caption);
  return kFail;
}

// Plays the record with opcode op; 0 or -1.
int PlayRecord(DrawChannel* ch, Reader& r, uint16_t op) {
  uint8_t b;
  uint16_t u, v;
  uint32_t w;
  int32_t x, y;
  float f[6];
  switch (op) {
    case DrawOp('A', 'B'): {
      int32_t c[4];
      for (int32_t& e : c)
        if (!r.I16(e)) return kFail;
      return Call(zkw_SetRectangleClip(Link(ch), c[0], c[1], c[2], c[3]));
    }
    case DrawOp('A', 'b'):
      if (!r.Floats(f, 4)) return kFail;
      return Call(zkw_SetRectangleClip(Link(ch), DrawTruncate(f[0]), DrawTruncate(f[1]), DrawTruncate(f[2]),
                                       DrawTruncate(f[3])));
    case DrawOp('A', 'C'): return Call(zkw_ClipPath(Link(ch)));
    case DrawOp('A', 'D'): return r.U16(u) ? Call(zkw_SetLineWidth(Link(ch), u)) : kFail;
    case DrawOp('A', 'd'): return r.F32(f[0]) ? Call(zkw_SetLineWidth(Link(ch), f[0])) : kFail;
    case DrawOp('A', 'E'): return r.U8(b) ? Call(zkw_SetLineCap(Link(ch), b)) : kFail;
    case DrawOp('A', 'F'): return r.U8(b) ? Call(zkw_SetLineJoin(Link(ch), b)) : kFail;
    case DrawOp('A', 'G'): return r.U8(b) ? Call(zkw_SetMiterLimit(Link(ch), b)) : kFail;
    case DrawOp('A', 'g'): return r.F32(f[0]) ? Call(zkw_SetMiterLimit(Link(ch), f[0])) : kFail;
    case DrawOp('A', 'H'): return LineType(ch, r, false);
    case DrawOp('A', 'h'): return LineType(ch, r, true);
    case DrawOp('A', 'I'): return r.U8(b) ? Call(zkw_AdjustStroke(Link(ch), b)) : kFail;
    case DrawOp('A', 'J'): return r.U8(b) ? Call(zkw_SetFillMode(Link(ch), b)) : kFail;
    case DrawOp('A', 'K'): return r.U8(b) ? Call(zkw_SetDrawMode(Link(ch), b)) : kFail;
    case DrawOp('A', 'L'): return r.U8(b) && r.U32(w) ? Call(zkw_SetRopMode(Link(ch), b, w)) : kFail;
    case DrawOp('A', 'M'): {
      uint8_t kind, space;
      if (!r.U8(kind) || !r.U8(space) || !r.Color(space, w)) return kFail;
      return Call(zkw_SetSolidColor(Link(ch), kind, space, w));
    }
    case DrawOp('A', 'N'): return HatchPattern(ch, r, false);
    case DrawOp('A', 'n'): return HatchPattern(ch, r, true);
    case DrawOp('A', 'O'): return MaskPattern(ch, r, false);
    case DrawOp('A', 'o'): return MaskPattern(ch, r, true);
    case DrawOp('A', 'P'): return RasterPattern(ch, r);
    case DrawOp('A', 'Q'): return Refused(ch, "BC Command");
    case DrawOp('A', 'R'): return Call(zkw_InitClip(Link(ch)));
    case DrawOp('A', 'a'): return r.Floats(f, 6) ? Call(zkw_SetAxis(Link(ch), f)) : kFail;

    case DrawOp('B', '0'): return kFail;
    case DrawOp('B', 'A'): return Call(zkw_InitPath(Link(ch)));
    case DrawOp('B', 'B'): return r.I16(x) && r.I16(y) ? Call(zkw_MovePoint(Link(ch), x, y)) : kFail;
    case DrawOp('B', 'b'): return r.Floats(f, 2) ? Call(zkw_MovePoint(Link(ch), f[0], f[1])) : kFail;
    case DrawOp('B', 'C'): return Call(zkw_ClosePath(Link(ch)));
    case DrawOp('B', 'D'): return Call(zkw_DrawPath(Link(ch)));
    case DrawOp('B', 'P'):
      if (!r.U16(u)) return kFail;
      return WithI16Floats(ch, r, 2ull * u, [&](const float* p) { return zkw_AddLinePath(Link(ch), u, p); });
    case DrawOp('B', 'p'):
      if (!r.U16(u)) return kFail;
      return WithFloats(ch, r, 2ull * u, [&](const float* p) { return zkw_AddLinePath(Link(ch), u, p); });
    case DrawOp('B', 'V'): return r.I16(x) && r.I16(y) ? Call(zkw_AddRectanglePath(Link(ch), x, y)) : kFail;
    case DrawOp('B', 'v'): return r.Floats(f, 2) ? Call(zkw_AddRectanglePath(Link(ch), f[0], f[1])) : kFail;
    case DrawOp('B', 'r'): return Shape(ch, r, 41, 6);
    case DrawOp('B', 's'): return Shape(ch, r, 42, 6);
    case DrawOp('B', 'o'): return Shape(ch, r, 43, 6);
    case DrawOp('B', 'w'): return Shape(ch, r, 45, 6);
    case DrawOp('B', 'u'):
      if (!r.U16(u)) return kFail;
      return WithFloats(ch, r, 6ull * u, [&](const float* p) { return zkw_AddBezierPath(Link(ch), u, p); });

    case DrawOp('C', '!'): return Refused(ch, "LR Command");
    case DrawOp('C', ','): return ScanlineRuns(r);
    case DrawOp('C', 'A'):
      if (!r.U16(u)) return kFail;
      return WithI16Floats(ch, r, 2ull * u + 2, [&](const float* p) { return zkw_DrawLine(Link(ch), u, p); });
    case DrawOp('C', 'a'):
      if (!r.U16(u)) return kFail;
      return WithFloats(ch, r, 2ull * u + 2, [&](const float* p) { return zkw_DrawLine(Link(ch), u, p); });
    case DrawOp('C', 'G'): {
      for (int i = 0; i < 4; ++i) {
        if (!r.I16(x)) return kFail;
        f[i] = static_cast<float>(x);
      }
      return Call(zkw_DrawRectangle(Link(ch), f[0], f[1], f[2], f[3]));
    }
    case DrawOp('C', 'g'): return r.Floats(f, 4) ? Call(zkw_DrawRectangle(Link(ch), f[0], f[1], f[2], f[3])) : kFail;
    case DrawOp('C', 'b'): return Shape(ch, r, 46, 5);
    case DrawOp('C', 'e'): return Shape(ch, r, 49, 5);
    case DrawOp('C', 'c'): return Shape(ch, r, 47, 6);
    case DrawOp('C', 'd'): return Shape(ch, r, 48, 6);
    case DrawOp('C', 'h'): return Shape(ch, r, 52, 6);
    case DrawOp('C', 'j'): return Shape(ch, r, 50, 6);
    case DrawOp('C', 'f'):
      if (!r.U16(u) || !r.Floats(f, 2)) return kFail;
      return WithFloats(ch, r, 6ull * u, [&](const float* p) { return zkw_DrawBezier(Link(ch), u, f[0], f[1], p); });
    case DrawOp('C', 'p'): return ImageMask(ch, r);
    case DrawOp('C', 'q'): return Image(ch, r);

    case DrawOp('D', 'A'):  // five f32, eight bytes, a counted block, two bytes
      if (!r.Skip(28) || !r.U8(b) || !r.Skip(b + 2u)) return kFail;
      return 0;
    case DrawOp('D', 'C'): return GlyphRun(ch, r, true);
    case DrawOp('D', 'D'): return GlyphRun(ch, r, false);
    case DrawOp('D', 'E'): return DataFont(ch, r);
    case DrawOp('D', 'F'): return Refused(ch, "FE Command");
    case DrawOp('D', 'H'): {
      // A block holding its own length (with these four bytes) in the low 18 bits.
      if (!r.U32(w) || !r.U32(w)) return kFail;
      const uint32_t length = w & kDrawDhLengthMask;
      if (length < 4) return kFail;
      return r.Skip(length - 4) ? 0 : kFail;
    }
    case DrawOp('D', 'I'): return r.U16(u) && r.U16(v) && r.F32(f[0]) ? 0 : kFail;
    case DrawOp('D', 'L'): return Refused(ch, "HL Command");
    case DrawOp('D', 'M'): return Refused(ch, "HS Command");
    case DrawOp('D', 'b'): return Refused(ch, "EF Command");

    case DrawOp('E', 'A'):
      if (!r.U8(b) || !r.U16(u) || !r.U16(v)) return kFail;
      return Call(zkw_StartJob(Link(ch), b >> 6, u, v));
    case DrawOp('E', 'B'): return Call(zkw_EndJob(Link(ch)));
    case DrawOp('E', 'c'): return StartPage(ch, r);
    case DrawOp('E', 'D'): return Call(zkw_EndPage(Link(ch)));

    case DrawOp('F', 'A'): return r.U8(b) && r.U16(u) ? Call(zkw_SetPatternResolution(Link(ch), u)) : kFail;
    case DrawOp('F', 'B'): return Call(zkw_ShowPage(Link(ch)));
    case DrawOp('F', 'F'): return r.U8(b) ? Call(zkw_SetGraphicsMode(Link(ch), b & 1, (b >> 2) & 1)) : kFail;
    case DrawOp('F', 'a'): return Refused(ch, "PR Command");
    default: return kBadOpcode;
  }
}

}  // namespace

int ply_PlayPage(DrawChannel* ch, uint32_t chunkSize, uint8_t* buffer) {
  if (!ch || !buffer || chunkSize < 8) return kPlayStoreFailed;
  Reader r{ch, buffer, chunkSize};
  for (;;) {
    uint8_t first, second;
    if (!r.U8(first)) return r.status == -2 ? kPlayDone : r.status;
    if (first == 0) continue;  // filler
    if (first < 'A' || first > 'F') return kPlayBadStream;
    if (!r.U8(second)) return r.status == -2 ? kPlayDone : r.status;
    const int result = PlayRecord(ch, r, DrawOp(static_cast<char>(first), static_cast<char>(second)));
    if (result == kBadOpcode) return kPlayBadStream;
    if (result < 0) return r.status == 0 ? kPlayRefused : r.status == -2 ? kPlayBadStream : r.status;
  }
}
