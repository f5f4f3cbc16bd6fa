// The row coder of image compression type 8 (format in row_coder.h).
//
// Every pixel is held as one 32-bit slot, so candidates compare whole pixels
// in one step; the slots left of the row start and right of its end are
// never written and keep the fill value, which is what the format says lies
// there. Matches stop at the row end by their bound, so no run leaves its row
// except as the pending run that the next row extends.
#include "render/device/row_coder.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kLeadSlots = 8;   // column x - 8 of the same row (8-bit mode)
constexpr int32_t kTrailSlots = 4;  // columns x + 1 and x + 2 of the row above
constexpr int kCandidates = 5;
constexpr int kEscapeToken = 6;

// One code of at most 32 bits, most significant bit first.
struct Code {
  uint32_t bits;
  uint8_t length;
};

// A byte difference d in -255..255, taken into -128..128, then coded: 0, +1
// and -1 on three bits, else a class prefix, a sign bit (1 negative) and the
// magnitude less the class base.
constexpr Code DifferenceCode(int d) {
  if (d > 128) d -= 256;
  if (d < -128) d += 256;
  if (d == 0) return {0b000, 3};
  if (d == 1) return {0b001, 3};
  if (d == -1) return {0b010, 3};
  const uint32_t sign = d < 0 ? 1 : 0;
  const int m = d < 0 ? -d : d;
  struct Class {
    int top;
    uint32_t prefix;
    uint8_t prefixLength, extra;
    int base;
  };
  constexpr Class classes[] = {{3, 0b011, 3, 1, 2},   {7, 0b100, 3, 2, 4},    {15, 0b101, 3, 3, 8},
                               {47, 0b110, 3, 5, 16}, {79, 0b1110, 4, 5, 48}, {128, 0b1111, 4, 6, 80}};
  for (const Class& c : classes)
    if (m <= c.top)
      return {(((c.prefix << 1) | sign) << c.extra) | static_cast<uint32_t>(m - c.base),
              static_cast<uint8_t>(c.prefixLength + 1 + c.extra)};
  return {0, 0};
}

constexpr std::array<Code, 511> MakeDifferenceCodes() {
  std::array<Code, 511> codes{};
  for (int d = -255; d <= 255; ++d) codes[static_cast<size_t>(d + 255)] = DifferenceCode(d);
  return codes;
}
constexpr std::array<Code, 511> kDifferenceCodes = MakeDifferenceCodes();

// Run length n (1..kRowMaxRun): a length class code and n less its base.
Code LengthCode(int32_t n) {
  struct Class {
    int32_t top;
    uint32_t code;
    uint8_t codeLength, extra;
    int32_t base;
  };
  static constexpr Class classes[] = {
      {1, 0b00, 2, 0, 1},          {2, 0b010, 3, 0, 2},         {3, 0b011, 3, 0, 3},
      {5, 0b100, 3, 1, 4},         {9, 0b101, 3, 2, 6},         {25, 0b110, 3, 4, 10},
      {33, 0b111000, 6, 3, 26},    {41, 0b111001, 6, 3, 34},    {49, 0b111010, 6, 3, 42},
      {65, 0b111011, 6, 4, 50},    {97, 0b111100, 6, 5, 66},    {161, 0b111101, 6, 6, 98},
      {673, 0b111110, 6, 9, 162},  {kRowMaxRun, 0b111111, 6, 14, 674}};
  for (const Class& c : classes)
    if (n <= c.top)
      return {(c.code << c.extra) | static_cast<uint32_t>(n - c.base), static_cast<uint8_t>(c.codeLength + c.extra)};
  return {0, 0};
}

// Token codes of the two tables (index 0 literal, 1..5 runs, 6 escape).
constexpr Code kTokens[2][7] = {
    {{0b10, 2}, {0b0, 1}, {0b110, 3}, {0b11100, 5}, {0b11101, 5}, {0b11110, 5}, {0b11111, 5}},
    {{0b0, 1}, {0b10, 2}, {0b110, 3}, {0b11100, 5}, {0b11101, 5}, {0b11110, 5}, {0b11111, 5}},
};

}  // namespace

struct RowCoder {
  int32_t status;  // 1 usable, -4 after a coding error, 0 after a row past the limit
  int32_t rowLimit;
  int32_t rowsCoded;
  int32_t width;
  int32_t bytesPerPixel;
  uint32_t fill;
  uint32_t* block;  // both row buffers
  uint32_t* prev;   // row starts, kLeadSlots into their buffers
  uint32_t* cur;
  // Bit writer: pending bits right-aligned in `acc` (fewer than 8 between calls).
  uint64_t acc;
  int32_t accBits;
  int32_t tableFlag;
  uint8_t* out;
  int32_t capacity;
  int32_t written;
  bool overflow;
  // Pending run (the image may hold more pixels than an i32 counts).
  int64_t pendingLength;
  int32_t pendingCandidate;
  int32_t continuation;
  uint8_t candidates[kCandidates];
  int32_t flipCounter;  // index-1 runs less literals of the current row
};

namespace {

void Put(RowCoder* c, Code code) {
  c->acc = (c->acc << code.length) | code.bits;
  c->accBits += code.length;
  while (c->accBits >= 8) {
    c->accBits -= 8;
    const auto byte = static_cast<uint8_t>(c->acc >> c->accBits);
    if (c->written < c->capacity)
      c->out[c->written++] = byte;
    else
      c->overflow = true;
  }
  c->acc &= (uint64_t{1} << c->accBits) - 1;
}

void PutToken(RowCoder* c, int index) { Put(c, kTokens[c->tableFlag][index]); }

void MoveToFront(RowCoder* c, int32_t k) {
  const uint8_t code = c->candidates[k - 1];
  for (int32_t i = k - 1; i > 0; --i) c->candidates[i] = c->candidates[i - 1];
  c->candidates[0] = code;
}

// A run of candidate k, in maximal pieces while it is longer than one token carries.
void WriteRun(RowCoder* c, int32_t k, int64_t length) {
  while (length > 0) {
    const auto piece = static_cast<int32_t>(length < kRowMaxRun ? length : kRowMaxRun);
    const int32_t index = k - c->continuation;
    PutToken(c, index);
    Put(c, LengthCode(piece));
    if (index == 1) ++c->flipCounter;
    MoveToFront(c, k);
    k = 1;
    c->continuation = piece == kRowMaxRun ? 0 : 1;
    length -= piece;
  }
}

void WriteLiteral(RowCoder* c, int32_t x) {
  PutToken(c, 0);
  const uint32_t pixel = c->cur[x];
  const uint32_t left = c->cur[x - 1];
  for (int32_t k = 0; k < c->bytesPerPixel; ++k) {
    const int d = static_cast<int>((pixel >> (8 * k)) & 0xFF) - static_cast<int>((left >> (8 * k)) & 0xFF);
    Put(c, kDifferenceCodes[static_cast<size_t>(d + 255)]);
  }
  c->continuation = 0;
  --c->flipCounter;
}

// The slots whose column x holds the reference pixel of column x.
const uint32_t* References(const RowCoder* c, uint8_t code) {
  switch (code) {
    case kRefLeft: return c->cur - 1;
    case kRefUpLeft: return c->prev - 1;
    case kRefUp: return c->prev;
    case kRefUpRight: return c->prev + 1;
    default: return c->bytesPerPixel == 1 ? c->cur - 8 : c->prev + 2;
  }
}

int32_t MatchFrom(const RowCoder* c, const uint32_t* ref, int32_t x) {
  int32_t n = x;
  while (n < c->width && c->cur[n] == ref[n]) ++n;
  return n - x;
}

void LoadRow(RowCoder* c, const uint8_t* row) {
  uint32_t* slot = c->cur;
  switch (c->bytesPerPixel) {
    case 1:
      for (int32_t x = 0; x < c->width; ++x) slot[x] = row[x];
      break;
    case 3:
      for (int32_t x = 0; x < c->width; ++x, row += 3)
        slot[x] = row[0] | uint32_t{row[1]} << 8 | uint32_t{row[2]} << 16 | 0xFF000000u;
      break;
    default:
      for (int32_t x = 0; x < c->width; ++x, row += 4)
        slot[x] = row[0] | uint32_t{row[1]} << 8 | uint32_t{row[2]} << 16 | uint32_t{row[3]} << 24;
      break;
  }
}

void BeginOutput(RowCoder* c, uint8_t* output, int32_t capacity) {
  c->out = output;
  c->capacity = capacity;
  c->written = 0;
  c->overflow = false;
}

}  // namespace

RowCoder* img_RowCoderCreate(int32_t width, int32_t rowLimit, int bits) {
  if (width <= 0 || rowLimit < 0 || (bits != 8 && bits != 24 && bits != 32)) return nullptr;
  const int64_t rowBytes = bits == 8 ? int64_t{width} : int64_t{width} * 4;
  if (rowBytes + 20 > 0xFFFF) return nullptr;
  auto* c = static_cast<RowCoder*>(std::calloc(1, sizeof(RowCoder)));
  if (!c) return nullptr;
  const size_t slotsPerRow = static_cast<size_t>(width) + kLeadSlots + kTrailSlots;
  c->block = static_cast<uint32_t*>(std::malloc(2 * slotsPerRow * sizeof(uint32_t)));
  if (!c->block) {
    std::free(c);
    return nullptr;
  }
  c->status = 1;
  c->rowLimit = rowLimit;
  c->width = width;
  c->bytesPerPixel = bits / 8;
  c->fill = bits == 8 ? 0u : 0xFFFFFFFFu;
  for (size_t i = 0; i < 2 * slotsPerRow; ++i) c->block[i] = c->fill;
  c->prev = c->block + kLeadSlots;
  c->cur = c->block + slotsPerRow + kLeadSlots;
  c->pendingCandidate = 1;
  const uint8_t initial[kCandidates] = {kRefLeft, kRefUp, kRefUpLeft, kRefUpRight, kRefFar};
  std::memcpy(c->candidates, initial, sizeof initial);
  return c;
}

int32_t img_RowCoderRow(RowCoder* c, const uint8_t* row, uint8_t* output, int32_t capacity) {
  if (!c || c->status != 1) return -1;
  if (c->rowLimit > 0 && c->rowsCoded >= c->rowLimit) {
    c->status = 0;
    return -1;
  }
  if (!row || !output || capacity < 0) return -1;
  LoadRow(c, row);
  BeginOutput(c, output, capacity);
  c->flipCounter = 0;
  int32_t x = 0;
  if (c->pendingLength > 0) {
    const int32_t n = MatchFrom(c, References(c, c->candidates[c->pendingCandidate - 1]), 0);
    c->pendingLength += n;
    x = n;
    if (n < c->width) {
      WriteRun(c, c->pendingCandidate, c->pendingLength);
      c->pendingLength = 0;
    }
  }
  while (x < c->width) {
    int32_t best = 0;
    int32_t bestCandidate = 0;
    for (int32_t k = 1; k <= kCandidates; ++k) {
      const uint32_t* ref = References(c, c->candidates[k - 1]);
      // Only a candidate that also matches at x + best can beat the best so far.
      if (best > 0 && (x + best >= c->width || c->cur[x + best] != ref[x + best])) continue;
      const int32_t n = MatchFrom(c, ref, x);
      if (n > best) {
        best = n;
        bestCandidate = k;
      }
    }
    if (best == 0) {
      WriteLiteral(c, x);
      ++x;
    } else if (x + best == c->width) {
      c->pendingLength = best;
      c->pendingCandidate = bestCandidate;
      x = c->width;
    } else {
      WriteRun(c, bestCandidate, best);
      x += best;
    }
  }
  // The more frequent of literal and index-1 run gets the one-bit code.
  if ((c->flipCounter >= 8 && c->tableFlag == 1) || (c->flipCounter <= -8 && c->tableFlag == 0)) {
    PutToken(c, kEscapeToken);
    Put(c, Code{0b0, 1});
    c->tableFlag ^= 1;
  }
  uint32_t* swap = c->prev;
  c->prev = c->cur;
  c->cur = swap;
  ++c->rowsCoded;
  if (c->overflow) {
    c->status = -4;
    return -1;
  }
  return c->written;
}

int32_t img_RowCoderFinish(RowCoder* c, uint8_t* output, int32_t capacity) {
  if (!c) return -1;
  int32_t result = -1;
  if (c->status == 1 && output && capacity >= 0) {
    BeginOutput(c, output, capacity);
    if (c->pendingLength > 0) WriteRun(c, c->pendingCandidate, c->pendingLength);
    c->pendingLength = 0;
    PutToken(c, kEscapeToken);
    Put(c, Code{0b111, 3});
    if (c->accBits > 0) {
      const auto pad = static_cast<uint8_t>(8 - c->accBits);
      Put(c, Code{(1u << pad) - 1, pad});
    }
    result = c->overflow ? -1 : c->written;
  }
  std::free(c->block);
  std::free(c);
  return result;
}
