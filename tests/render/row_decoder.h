// A decoder of image compression type 8, written from the format alone (as
// the drawing library reads it), so that the coder's output can be checked by
// decoding it back. It refuses anything the format does not allow: a token or
// length past the end of the bytes, a candidate beyond the fifth, pixels past
// the image, an escape that neither flips nor ends, an end before the last
// pixel, padding that is not all 1 bits.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct RowDecodeStats {
  size_t literals = 0;
  size_t runs = 0;
  size_t maximalRuns = 0;  // runs of exactly 17057 pixels
  size_t flips = 0;
  size_t bytesUsed = 0;    // up to and including the padded end byte
  std::vector<int> runCandidates;  // the candidate number of every run, in order
};

class RowDecoder {
 public:
  // bytesPerPixel: 1 (8-bit mode), 3 (24-bit mode, rows of 3-byte pixels) or 4.
  RowDecoder(int width, int height, int bytesPerPixel) : width_(width), height_(height), bpp_(bytesPerPixel) {}

  // The decoded rows (width * bytesPerPixel bytes each), or false with the reason.
  bool Decode(const uint8_t* data, size_t size, std::vector<uint8_t>* out, std::string* error) {
    data_ = data;
    size_ = size;
    bit_ = 0;
    stats_ = RowDecodeStats{};
    if (width_ <= 0 || height_ < 0 || (bpp_ != 1 && bpp_ != 3 && bpp_ != 4)) return Fail(error, "bad geometry");
    const uint32_t fill = bpp_ == 1 ? 0u : 0xFFFFFFFFu;
    const size_t row = static_cast<size_t>(width_) + kPad * 2;
    prev_.assign(row, fill);
    cur_.assign(row, fill);
    out->clear();
    out->reserve(static_cast<size_t>(width_) * static_cast<size_t>(height_) * static_cast<size_t>(bpp_));
    int table = 0, continuation = 0;
    int candidates[5] = {0, 2, 1, 3, 4};
    x_ = 0;
    y_ = 0;
    for (;;) {
      int token = ReadToken(table);
      if (token < 0) return Fail(error, "token past the end");
      if (token == 6) {
        int b = Bit();
        if (b < 0) return Fail(error, "escape past the end");
        if (b == 0) {
          table ^= 1;
          ++stats_.flips;
          continue;
        }
        int b2 = Bit(), b3 = Bit();
        if (b2 != 1 || b3 != 1) return Fail(error, "escape that neither flips nor ends");
        break;
      }
      if (token == 0) {
        if (y_ >= height_) return Fail(error, "literal past the image");
        uint32_t left = Cur(x_ - 1), pixel = bpp_ == 3 ? 0xFF000000u : 0u;
        for (int k = 0; k < bpp_; ++k) {
          int d;
          if (!ReadDifference(&d)) return Fail(error, "difference past the end");
          uint32_t byte = (((left >> (8 * k)) & 0xFF) + static_cast<uint32_t>(d)) & 0xFF;
          pixel |= byte << (8 * k);
        }
        Emit(pixel, out);
        continuation = 0;
        ++stats_.literals;
        continue;
      }
      const int k = token + continuation;
      if (k > 5) return Fail(error, "candidate beyond the fifth");
      int length;
      if (!ReadLength(&length)) return Fail(error, "run length past the end");
      const int code = candidates[k - 1];
      for (int i = 0; i < length; ++i) {
        if (y_ >= height_) return Fail(error, "run past the image");
        Emit(Reference(code), out);
      }
      for (int i = k - 1; i > 0; --i) candidates[i] = candidates[i - 1];
      candidates[0] = code;
      continuation = length == 17057 ? 0 : 1;
      ++stats_.runs;
      if (length == 17057) ++stats_.maximalRuns;
      stats_.runCandidates.push_back(k);
    }
    if (y_ != height_ || x_ != 0) return Fail(error, "end before the last pixel");
    while (bit_ % 8 != 0)
      if (Bit() != 1) return Fail(error, "padding that is not all 1 bits");
    stats_.bytesUsed = bit_ / 8;
    return true;
  }

  const RowDecodeStats& stats() const { return stats_; }

 private:
  static constexpr int kPad = 8;

  static bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
  }
  int Bit() {
    if (bit_ >= size_ * 8) return -1;
    int b = (data_[bit_ / 8] >> (7 - bit_ % 8)) & 1;
    ++bit_;
    return b;
  }
  // n bits as a number, most significant first; -1 past the end.
  long Bits(int n) {
    long v = 0;
    for (int i = 0; i < n; ++i) {
      int b = Bit();
      if (b < 0) return -1;
      v = v << 1 | b;
    }
    return v;
  }
  int ReadToken(int table) {
    int b = Bit();
    if (b < 0) return -1;
    if (b == 0) return table == 0 ? 1 : 0;
    b = Bit();
    if (b < 0) return -1;
    if (b == 0) return table == 0 ? 0 : 1;
    b = Bit();
    if (b < 0) return -1;
    if (b == 0) return 2;
    long two = Bits(2);
    return two < 0 ? -1 : 3 + static_cast<int>(two);  // 11100 3, 11101 4, 11110 5, 11111 escape
  }
  bool ReadDifference(int* d) {
    long p = Bits(3);
    if (p < 0) return false;
    if (p == 0) return *d = 0, true;
    if (p == 1) return *d = 1, true;
    if (p == 2) return *d = -1, true;
    int extra, base;
    switch (p) {
      case 3: extra = 1, base = 2; break;
      case 4: extra = 2, base = 4; break;
      case 5: extra = 3, base = 8; break;
      case 6: extra = 5, base = 16; break;
      default: {
        int b = Bit();
        if (b < 0) return false;
        extra = b == 0 ? 5 : 6;
        base = b == 0 ? 48 : 80;
      }
    }
    int sign = Bit();
    long m = Bits(extra);
    if (sign < 0 || m < 0) return false;
    *d = static_cast<int>(sign ? -(base + m) : base + m);
    return true;
  }
  bool ReadLength(int* n) {
    struct Class {
      long code;
      int codeBits, extra, base;
    };
    static const Class classes[] = {{0b00, 2, 0, 1},       {0b010, 3, 0, 2},      {0b011, 3, 0, 3},
                                    {0b100, 3, 1, 4},      {0b101, 3, 2, 6},      {0b110, 3, 4, 10},
                                    {0b111000, 6, 3, 26},  {0b111001, 6, 3, 34},  {0b111010, 6, 3, 42},
                                    {0b111011, 6, 4, 50},  {0b111100, 6, 5, 66},  {0b111101, 6, 6, 98},
                                    {0b111110, 6, 9, 162}, {0b111111, 6, 14, 674}};
    long code = 0;
    int have = 0;
    for (const Class& c : classes) {
      while (have < c.codeBits) {
        int b = Bit();
        if (b < 0) return false;
        code = code << 1 | b;
        ++have;
      }
      if (code == c.code) {
        long extra = Bits(c.extra);
        if (extra < 0) return false;
        *n = static_cast<int>(c.base + extra);
        return true;
      }
    }
    return false;
  }
  uint32_t Cur(int x) const { return cur_[static_cast<size_t>(x + kPad)]; }
  uint32_t Prev(int x) const { return prev_[static_cast<size_t>(x + kPad)]; }
  uint32_t Reference(int code) const {
    switch (code) {
      case 0: return Cur(x_ - 1);
      case 1: return Prev(x_ - 1);
      case 2: return Prev(x_);
      case 3: return Prev(x_ + 1);
      default: return bpp_ == 1 ? Cur(x_ - 8) : Prev(x_ + 2);
    }
  }
  void Emit(uint32_t pixel, std::vector<uint8_t>* out) {
    cur_[static_cast<size_t>(x_ + kPad)] = pixel;
    for (int k = 0; k < bpp_; ++k) out->push_back(static_cast<uint8_t>(pixel >> (8 * k)));
    if (++x_ == width_) {
      prev_.swap(cur_);
      const uint32_t fill = bpp_ == 1 ? 0u : 0xFFFFFFFFu;
      std::fill(cur_.begin(), cur_.end(), fill);
      x_ = 0;
      ++y_;
    }
  }

  int width_, height_, bpp_;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0, bit_ = 0;
  int x_ = 0, y_ = 0;
  std::vector<uint32_t> prev_, cur_;
  RowDecodeStats stats_;
};
