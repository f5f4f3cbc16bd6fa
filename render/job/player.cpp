// The player (see player.h).
#include "render/job/player.h"

#include <cstring>

#include "core/byte_access.h"

namespace {

// Big-endian numbers of the stream's arguments.
inline uint16_t BigEndian16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t BigEndian32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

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
  bool Need(uint32_t w) { return w <= Held() || Refill(w); }
  [[gnu::noinline]] bool Refill(uint32_t w) {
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
    v = BigEndian16(buf + pos);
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
    v = BigEndian32(buf + pos);
    pos += 4;
    return true;
  }
  bool F32(float& v) {
    uint32_t u;
    if (!U32(u)) return false;
    v = DrawBitsFloat(u);
    return true;
  }
  // n values of Size bytes each, converted by Convert; those the buffer
  // holds whole are taken in one pass.
  template <uint32_t Size, typename Convert>
  bool Values(float* v, uint64_t n, Convert convert) {
    while (n) {
      uint64_t k = Held() / Size;
      if (k == 0) {
        if (!Need(Size)) return false;
        continue;
      }
      if (k > n) k = n;
      const uint8_t* at = buf + pos;
      for (uint64_t i = 0; i < k; ++i) v[i] = convert(at + Size * i);
      pos += static_cast<uint32_t>(Size * k);
      v += k;
      n -= k;
    }
    return true;
  }
  bool Floats(float* v, uint64_t n) {
    return Values<4>(v, n, [](const uint8_t* p) { return DrawBitsFloat(BigEndian32(p)); });
  }
  // i16 values widened to floats.
  bool I16Floats(float* v, uint64_t n) {
    return Values<2>(v, n, [](const uint8_t* p) { return static_cast<float>(static_cast<int16_t>(BigEndian16(p))); });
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
// A library answer: a non-zero low 32 bits is a failure.
int Call(ZkResult result) { return static_cast<uint32_t>(result) == 0 ? 0 : kFail; }
OutputChannel* Link(DrawChannel* ch) { return ch->channel; }

// n floats of a record into a pool array, then the call.
template <typename F>
int WithFloats(DrawChannel* ch, Reader& r, uint64_t n, F call) {
  Scratch s(ch);
  if (!r.Fits(n * 4) || !s.Take(n * 4) || !r.Floats(s.floats(), n)) return kFail;
  return Call(call(s.floats()));
}

// n 16-bit signed values widened to floats, then the call.
template <typename F>
int WithI16Floats(DrawChannel* ch, Reader& r, uint64_t n, F call) {
  Scratch s(ch);
  if (!r.Fits(n * 2) || !s.Take(n * 4) || !r.I16Floats(s.floats(), n)) return kFail;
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

// An image's data: read straight into the room the pending image holds for
// it (one copy, as the direct calls make), or, when no image awaits exactly
// this much, handed over piece by piece as it arrives (and refused there). A
// read that fails drops the pending image (a block beyond its count is refused).
bool FeedImage(DrawChannel* ch, Reader& r, uint64_t n) {
  uint32_t room = 0;
  uint8_t* to = zkw_ImageDataRoom(Link(ch), &room);
  bool read;
  if (to && room == n) {
    read = r.Block(to, room);
    if (read) zkw_ImageDataWritten(Link(ch), room);
  } else {
    read = r.Feed(n, [&](const uint8_t* bytes, uint32_t k) { zkw_ImageData(Link(ch), bytes, k); });
  }
  if (!read) zkw_ImageData(Link(ch), nullptr, UINT32_MAX);
  return read;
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
  float place[8];  // left, top, the matrix
  if (!r.Floats(place, 8) || !r.U16(i.width) || !r.U16(i.height) || !r.U8(i.maskFlag)) return kFail;
  i.left = place[0];
  i.top = place[1];
  std::memcpy(i.matrix, place + 2, sizeof i.matrix);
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

// ---- the records ----

// Plays one record whose opcode has been read: 0 or -1.
using Handler = int (*)(DrawChannel* ch, Reader& r);
struct RecordPlay {
  uint16_t op;
  Handler play;
};

int SetRectangleClipI16(DrawChannel* ch, Reader& r) {
  int32_t c[4];
  for (int32_t& e : c)
    if (!r.I16(e)) return kFail;
  return Call(zkw_SetRectangleClip(Link(ch), c[0], c[1], c[2], c[3]));
}
int SetRectangleClipF32(DrawChannel* ch, Reader& r) {
  float f[4];
  if (!r.Floats(f, 4)) return kFail;
  return Call(zkw_SetRectangleClip(Link(ch), DrawTruncate(f[0]), DrawTruncate(f[1]), DrawTruncate(f[2]),
                                   DrawTruncate(f[3])));
}
int SetSolidColor(DrawChannel* ch, Reader& r) {
  uint8_t kind, space;
  uint32_t color;
  if (!r.U8(kind) || !r.U8(space) || !r.Color(space, color)) return kFail;
  return Call(zkw_SetSolidColor(Link(ch), kind, space, color));
}
int DrawRectangleI16(DrawChannel* ch, Reader& r) {
  float f[4];
  if (!r.I16Floats(f, 4)) return kFail;
  return Call(zkw_DrawRectangle(Link(ch), f[0], f[1], f[2], f[3]));
}
// "DA": five f32, eight bytes, a counted block, two bytes; read over.
int SkipDA(DrawChannel*, Reader& r) {
  uint8_t b;
  return r.Skip(28) && r.U8(b) && r.Skip(b + 2u) ? 0 : kFail;
}
// "DH": a block holding its own length (with these four bytes) in the low 18 bits; read over.
int SkipDH(DrawChannel*, Reader& r) {
  uint32_t w;
  if (!r.U32(w) || !r.U32(w)) return kFail;
  const uint32_t length = w & kDrawDhLengthMask;
  if (length < 4) return kFail;
  return r.Skip(length - 4) ? 0 : kFail;
}
int SkipDI(DrawChannel*, Reader& r) {
  uint16_t u, v;
  float f;
  return r.U16(u) && r.U16(v) && r.F32(f) ? 0 : kFail;
}
int StartJob(DrawChannel* ch, Reader& r) {
  uint8_t b;
  uint16_t u, v;
  if (!r.U8(b) || !r.U16(u) || !r.U16(v)) return kFail;
  return Call(zkw_StartJob(Link(ch), b >> 6, u, v));
}

// One u8, u16 or f32 argument handed to a call (converted as the call takes it).
template <auto Fn>
int OneByte(DrawChannel* ch, Reader& r) {
  uint8_t b;
  return r.U8(b) ? Call(Fn(Link(ch), b)) : kFail;
}
template <auto Fn>
int OneU16(DrawChannel* ch, Reader& r) {
  uint16_t u;
  return r.U16(u) ? Call(Fn(Link(ch), u)) : kFail;
}
template <auto Fn>
int OneF32(DrawChannel* ch, Reader& r) {
  float f;
  return r.F32(f) ? Call(Fn(Link(ch), f)) : kFail;
}
// A call without arguments.
template <auto Fn>
int NoArgs(DrawChannel* ch, Reader&) {
  return Call(Fn(Link(ch)));
}
// Two coordinates, as i16 or as f32.
template <auto Fn>
int TwoI16(DrawChannel* ch, Reader& r) {
  int32_t x, y;
  return r.I16(x) && r.I16(y) ? Call(Fn(Link(ch), x, y)) : kFail;
}
template <auto Fn>
int TwoF32(DrawChannel* ch, Reader& r) {
  float f[2];
  return r.Floats(f, 2) ? Call(Fn(Link(ch), f[0], f[1])) : kFail;
}
// The five- and six-value shapes, by the entry point's slot.
template <int Slot, int N>
int ShapeOf(DrawChannel* ch, Reader& r) {
  return Shape(ch, r, Slot, N);
}
// Arrays of points whose count a u16 gives: count x per + extra values, as
// i16 widened to floats or as f32.
template <auto Fn, uint64_t Per, uint64_t Extra, bool Floats>
int Points(DrawChannel* ch, Reader& r) {
  uint16_t u;
  if (!r.U16(u)) return kFail;
  auto call = [&](const float* p) { return Fn(Link(ch), u, p); };
  const uint64_t n = Per * u + Extra;
  return Floats ? WithFloats(ch, r, n, call) : WithI16Floats(ch, r, n, call);
}
int DrawBezier(DrawChannel* ch, Reader& r) {
  uint16_t u;
  float f[2];
  if (!r.U16(u) || !r.Floats(f, 2)) return kFail;
  return WithFloats(ch, r, 6ull * u, [&](const float* p) { return zkw_DrawBezier(Link(ch), u, f[0], f[1], p); });
}
// A record played by a function that takes one more flag (floats or 16-bit
// values, or whether a colour is kept).
template <int (*Play)(DrawChannel*, Reader&, bool), bool Flag>
int WithFlag(DrawChannel* ch, Reader& r) {
  return Play(ch, r, Flag);
}
int ScanlineRunsOf(DrawChannel*, Reader& r) { return ScanlineRuns(r); }
// Records the stream may not hold: reported as "Store Data Error" with their caption.
#define TOLV_REFUSED(caption) [](DrawChannel* ch, Reader&) { return Refused(ch, caption); }

constexpr RecordPlay kRecords[] = {
    {DrawOp('A', 'B'), SetRectangleClipI16},
    {DrawOp('A', 'b'), SetRectangleClipF32},
    {DrawOp('A', 'C'), NoArgs<zkw_ClipPath>},
    {DrawOp('A', 'D'), OneU16<zkw_SetLineWidth>},
    {DrawOp('A', 'd'), OneF32<zkw_SetLineWidth>},
    {DrawOp('A', 'E'), OneByte<zkw_SetLineCap>},
    {DrawOp('A', 'F'), OneByte<zkw_SetLineJoin>},
    {DrawOp('A', 'G'), OneByte<zkw_SetMiterLimit>},
    {DrawOp('A', 'g'), OneF32<zkw_SetMiterLimit>},
    {DrawOp('A', 'H'), WithFlag<LineType, false>},
    {DrawOp('A', 'h'), WithFlag<LineType, true>},
    {DrawOp('A', 'I'), OneByte<zkw_AdjustStroke>},
    {DrawOp('A', 'J'), OneByte<zkw_SetFillMode>},
    {DrawOp('A', 'K'), OneByte<zkw_SetDrawMode>},
    {DrawOp('A', 'L'),
     [](DrawChannel* ch, Reader& r) {
       uint8_t b;
       uint32_t w;
       return r.U8(b) && r.U32(w) ? Call(zkw_SetRopMode(Link(ch), b, w)) : kFail;
     }},
    {DrawOp('A', 'M'), SetSolidColor},
    {DrawOp('A', 'N'), WithFlag<HatchPattern, false>},
    {DrawOp('A', 'n'), WithFlag<HatchPattern, true>},
    {DrawOp('A', 'O'), WithFlag<MaskPattern, false>},
    {DrawOp('A', 'o'), WithFlag<MaskPattern, true>},
    {DrawOp('A', 'P'), RasterPattern},
    {DrawOp('A', 'Q'), TOLV_REFUSED("BC Command")},
    {DrawOp('A', 'R'), NoArgs<zkw_InitClip>},
    {DrawOp('A', 'a'),
     [](DrawChannel* ch, Reader& r) {
       float f[6];
       return r.Floats(f, 6) ? Call(zkw_SetAxis(Link(ch), f)) : kFail;
     }},

    {DrawOp('B', '0'), [](DrawChannel*, Reader&) { return kFail; }},
    {DrawOp('B', 'A'), NoArgs<zkw_InitPath>},
    {DrawOp('B', 'B'), TwoI16<zkw_MovePoint>},
    {DrawOp('B', 'b'), TwoF32<zkw_MovePoint>},
    {DrawOp('B', 'C'), NoArgs<zkw_ClosePath>},
    {DrawOp('B', 'D'), NoArgs<zkw_DrawPath>},
    {DrawOp('B', 'P'), Points<zkw_AddLinePath, 2, 0, false>},
    {DrawOp('B', 'p'), Points<zkw_AddLinePath, 2, 0, true>},
    {DrawOp('B', 'V'), TwoI16<zkw_AddRectanglePath>},
    {DrawOp('B', 'v'), TwoF32<zkw_AddRectanglePath>},
    {DrawOp('B', 'r'), ShapeOf<41, 6>},
    {DrawOp('B', 's'), ShapeOf<42, 6>},
    {DrawOp('B', 'o'), ShapeOf<43, 6>},
    {DrawOp('B', 'w'), ShapeOf<45, 6>},
    {DrawOp('B', 'u'), Points<zkw_AddBezierPath, 6, 0, true>},

    {DrawOp('C', '!'), TOLV_REFUSED("LR Command")},
    {DrawOp('C', ','), ScanlineRunsOf},
    {DrawOp('C', 'A'), Points<zkw_DrawLine, 2, 2, false>},
    {DrawOp('C', 'a'), Points<zkw_DrawLine, 2, 2, true>},
    {DrawOp('C', 'G'), DrawRectangleI16},
    {DrawOp('C', 'g'),
     [](DrawChannel* ch, Reader& r) {
       float f[4];
       return r.Floats(f, 4) ? Call(zkw_DrawRectangle(Link(ch), f[0], f[1], f[2], f[3])) : kFail;
     }},
    {DrawOp('C', 'b'), ShapeOf<46, 5>},
    {DrawOp('C', 'e'), ShapeOf<49, 5>},
    {DrawOp('C', 'c'), ShapeOf<47, 6>},
    {DrawOp('C', 'd'), ShapeOf<48, 6>},
    {DrawOp('C', 'h'), ShapeOf<52, 6>},
    {DrawOp('C', 'j'), ShapeOf<50, 6>},
    {DrawOp('C', 'f'), DrawBezier},
    {DrawOp('C', 'p'), ImageMask},
    {DrawOp('C', 'q'), Image},

    {DrawOp('D', 'A'), SkipDA},
    {DrawOp('D', 'C'), WithFlag<GlyphRun, true>},
    {DrawOp('D', 'D'), WithFlag<GlyphRun, false>},
    {DrawOp('D', 'E'), DataFont},
    {DrawOp('D', 'F'), TOLV_REFUSED("FE Command")},
    {DrawOp('D', 'H'), SkipDH},
    {DrawOp('D', 'I'), SkipDI},
    {DrawOp('D', 'L'), TOLV_REFUSED("HL Command")},
    {DrawOp('D', 'M'), TOLV_REFUSED("HS Command")},
    {DrawOp('D', 'b'), TOLV_REFUSED("EF Command")},

    {DrawOp('E', 'A'), StartJob},
    {DrawOp('E', 'B'), NoArgs<zkw_EndJob>},
    {DrawOp('E', 'c'), StartPage},
    {DrawOp('E', 'D'), NoArgs<zkw_EndPage>},

    {DrawOp('F', 'A'),
     [](DrawChannel* ch, Reader& r) {
       uint8_t b;
       uint16_t u;
       return r.U8(b) && r.U16(u) ? Call(zkw_SetPatternResolution(Link(ch), u)) : kFail;
     }},
    {DrawOp('F', 'B'), NoArgs<zkw_ShowPage>},
    {DrawOp('F', 'F'),
     [](DrawChannel* ch, Reader& r) {
       uint8_t b;
       return r.U8(b) ? Call(zkw_SetGraphicsMode(Link(ch), b & 1, (b >> 2) & 1)) : kFail;
     }},
    {DrawOp('F', 'a'), TOLV_REFUSED("PR Command")},
};
#undef TOLV_REFUSED
constexpr size_t kRecordCount = sizeof kRecords / sizeof kRecords[0];
static_assert(kRecordCount < 256, "a slot is one byte");

// The six record classes 'A' to 'F': for each second byte, the record's
// place in kRecords + 1, or 0 when no record has that opcode.
constexpr char kFirstClass = 'A', kLastClass = 'F';
struct DispatchTable {
  uint8_t slot[kLastClass - kFirstClass + 1][256];
};
constexpr DispatchTable BuildDispatch() {
  DispatchTable t{};
  for (size_t i = 0; i < kRecordCount; ++i) {
    const int cls = (kRecords[i].op >> 8) - kFirstClass;
    const int second = kRecords[i].op & 0xFF;
    if (cls < 0 || cls > kLastClass - kFirstClass || t.slot[cls][second]) throw "an opcode outside the classes, or twice";
    t.slot[cls][second] = static_cast<uint8_t>(i + 1);
  }
  return t;
}
constexpr DispatchTable kDispatch = BuildDispatch();

}  // namespace

int ply_PlayPage(DrawChannel* ch, uint32_t chunkSize, uint8_t* buffer) {
  if (!ch || !buffer || chunkSize < 8) return kPlayStoreFailed;
  Reader r{ch, buffer, chunkSize};
  for (;;) {
    uint8_t first, second;
    if (!r.U8(first)) return r.status == -2 ? kPlayDone : r.status;
    if (first == 0) continue;  // filler
    if (first < kFirstClass || first > kLastClass) return kPlayBadStream;
    // A lone class byte at the segment's end ends the play as between records.
    if (!r.U8(second)) return r.status == -2 ? kPlayDone : r.status;
    const uint8_t slot = kDispatch.slot[first - kFirstClass][second];
    if (!slot) return kPlayBadStream;
    const int result = kRecords[slot - 1].play(ch, r);
    if (result < 0) return r.status == 0 ? kPlayRefused : r.status == -2 ? kPlayBadStream : r.status;
  }
}
