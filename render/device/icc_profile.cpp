// ICC profile reader and colour transforms. Profiles are reduced once per job
// to input curves and a matrix or a grid, so that each pixel costs three table
// lookups, one matrix or one tetrahedral interpolation, and three lookups.
#include "render/device/icc_profile.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "core/byte_access.h"
#include "core/icc_header.h"

namespace {

struct Mat3 {
  double m[3][3];
};

Mat3 Mul(const Mat3& a, const Mat3& b) {
  Mat3 r = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
  return r;
}

bool Invert(const Mat3& a, Mat3* out) {
  const double(*m)[3] = a.m;
  const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
  const double c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
  const double c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
  const double det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
  if (!std::isfinite(det) || det == 0.0) return false;
  const double inv = 1.0 / det;
  out->m[0][0] = c00 * inv;
  out->m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
  out->m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
  out->m[1][0] = c01 * inv;
  out->m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
  out->m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
  out->m[2][0] = c02 * inv;
  out->m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
  out->m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
  return true;
}

constexpr Mat3 kXyzToSrgb = {{{3.241, -1.5374, -0.4986}, {-0.9692, 1.876, 0.0416}, {0.0556, -0.204, 1.057}}};
// Chromaticities of the three axes of the space in which white is adapted.
constexpr double kAdaptAxes[3][2] = {{0.7465, 0.2535}, {-5.9428, 6.914}, {0.1748, 0.0044}};
constexpr double kD65x = 0.3127035830618893, kD65y = 0.32902313032606195;
// White of the profile connection space as the transforms take it.
constexpr double kPcsWhite[3] = {0.9642, 1.0, 0.8294};

// RGB to XYZ of the monitor simulation per colour temperature (rows X, Y, Z).
constexpr Mat3 kTemperature[3] = {
    {{{0.4333, 0.3961, 0.1349}, {0.2178, 0.7125, 0.0697}, {0.0147, 0.0911, 0.7236}}},  // 5000 K
    {{{0.4124, 0.3576, 0.1805}, {0.2126, 0.7152, 0.0722}, {0.0193, 0.1192, 0.9505}}},  // 6500 K
    {{{0.3918, 0.3208, 0.2368}, {0.2074, 0.7177, 0.0749}, {0.0249, 0.1534, 1.2275}}},  // 9300 K
};

// 12-bit linear light to 8-bit sRGB.
const uint8_t* EncodingTable() {
  static const std::array<uint8_t, 4096> table = [] {
    std::array<uint8_t, 4096> t{};
    for (int i = 0; i < 4096; ++i) {
      const double x = i / 4095.0;
      const double e = x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1.0 / 2.4) - 0.055;
      t[i] = static_cast<uint8_t>(std::lround(255.0 * e));
    }
    return t;
  }();
  return table.data();
}

// XYZ relative to white w to linear sRGB relative to D65. False for a white
// that has no chromaticity (a zero or negative sum) or that the adaptation
// axes cannot scale, so that no division by zero takes place.
bool Adaptation(const double w[3], Mat3* out) {
  const double sum = w[0] + w[1] + w[2];
  if (!std::isfinite(sum) || !(sum > 0.0)) return false;
  const double x = w[0] / sum, y = w[1] / sum;
  Mat3 p = {};
  for (int c = 0; c < 3; ++c) {
    p.m[0][c] = kAdaptAxes[c][0];
    p.m[1][c] = kAdaptAxes[c][1];
    p.m[2][c] = 1.0 - kAdaptAxes[c][0] - kAdaptAxes[c][1];
  }
  Mat3 q;
  if (!Invert(p, &q)) return false;
  const double d65[3] = {kD65x, kD65y, 1.0 - kD65x - kD65y};
  const double white[3] = {x, y, 1.0 - x - y};
  for (int k = 0; k < 3; ++k) {
    double num = 0, den = 0;
    for (int j = 0; j < 3; ++j) {
      num += q.m[k][j] * d65[j];
      den += q.m[k][j] * white[j];
    }
    if (!(std::fabs(den) > 1e-12)) return false;
    const double s = num / den * y / kD65y;
    for (int j = 0; j < 3; ++j) q.m[k][j] *= s;
  }
  *out = Mul(kXyzToSrgb, Mul(p, q));
  for (const auto& row : out->m)
    for (double v : row)
      if (!std::isfinite(v)) return false;
  return true;
}

// 16.16 fixed point, truncated; false when the value does not fit 32 bits.
bool ToFixed(const Mat3& a, int32_t out[9]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double v = a.m[i][j] * 65536.0;
      if (!(std::fabs(v) < 2147483647.0)) return false;
      out[i * 3 + j] = static_cast<int32_t>(v);
    }
  return true;
}

// A table of `count` entries resampled to `n` entries (256 or 4096) of 16 bits.
void Resample(const std::vector<uint16_t>& e, uint16_t* out, uint32_t n) {
  const uint64_t c = e.size();
  const uint64_t last = n - 1;
  if (c == 0) {
    for (uint32_t i = 0; i < n; ++i) out[i] = static_cast<uint16_t>(i * 65535u / last);
  } else if (c == 1) {
    const double gamma = e[0] / 256.0;
    for (uint32_t i = 0; i < n; ++i) {
      double v = std::pow(static_cast<double>(i) / last, gamma);
      v = v < 0 ? 0 : (v > 1 ? 1 : v);
      out[i] = static_cast<uint16_t>(65535.0 * v);
    }
  } else if (c == n) {
    std::memcpy(out, e.data(), n * sizeof(uint16_t));
  } else {
    out[0] = e[0];
    out[last] = e[c - 1];
    for (uint64_t i = 1; i < last; ++i) {
      const uint64_t pos = i * (c - 1);
      const uint64_t at = pos / last, frac = pos % last;
      out[i] = static_cast<uint16_t>((e[at] * (last - frac) + e[at + 1] * frac) / last);
    }
  }
}

// Tetrahedral interpolation in a unit cube: corner(c) gives the value of the
// corner whose index has bit 4 for red, 2 for green, 1 for blue; fractions
// run from 0 to `one` (4096 in integer arithmetic, 1.0 in floating point).
template <class T, class Corner>
T Tetrahedral(Corner corner, T fr, T fg, T fb, T one) {
  const T c000 = corner(0), c111 = corner(7);
  if (fr >= fg) {
    if (fg >= fb) return c000 * (one - fr) + corner(4) * (fr - fg) + corner(6) * (fg - fb) + c111 * fb;
    if (fr >= fb) return c000 * (one - fr) + corner(4) * (fr - fb) + corner(5) * (fb - fg) + c111 * fg;
    return c000 * (one - fb) + corner(1) * (fb - fr) + corner(5) * (fr - fg) + c111 * fg;
  }
  if (fb >= fg) return c000 * (one - fb) + corner(1) * (fb - fg) + corner(3) * (fg - fr) + c111 * fr;
  if (fb >= fr) return c000 * (one - fg) + corner(2) * (fg - fb) + corner(3) * (fb - fr) + c111 * fr;
  return c000 * (one - fg) + corner(2) * (fg - fr) + corner(6) * (fr - fb) + c111 * fb;
}

// ---- where the profile's bytes come from ----

class Source {
 public:
  virtual ~Source() = default;
  virtual bool Read(uint64_t offset, void* buffer, size_t length) = 0;
  uint64_t size = 0;
};

class MemorySource : public Source {
 public:
  MemorySource(const uint8_t* bytes, size_t n) : span_(bytes, n) { size = n; }
  bool Read(uint64_t offset, void* buffer, size_t length) override {
    return offset <= SIZE_MAX && span_.Copy(static_cast<size_t>(offset), buffer, length);
  }

 private:
  ByteSpan span_;
};

class FileSource : public Source {
 public:
  explicit FileSource(int fd) : fd_(fd) {
    const long long end = _lseeki64(fd, 0, SEEK_END);
    size = end > 0 ? static_cast<uint64_t>(end) : 0;
  }
  bool Read(uint64_t offset, void* buffer, size_t length) override {
    if (offset > size || length > size - offset) return false;
    if (_lseeki64(fd_, static_cast<long long>(offset), SEEK_SET) != static_cast<long long>(offset)) return false;
    uint8_t* at = static_cast<uint8_t*>(buffer);
    while (length) {
      const unsigned int piece = length > 0x10000000u ? 0x10000000u : static_cast<unsigned int>(length);
      const int got = _read(fd_, at, piece);
      if (got <= 0) return false;
      at += got;
      length -= static_cast<size_t>(got);
    }
    return true;
  }

 private:
  int fd_;
};

// ---- tags ----

bool Tag(const uint8_t* sig, const char* name) { return std::memcmp(sig, name, 4) == 0; }

// A `curv` tag: its entries (none: identity; one: a gamma), every one inside the tag.
bool ReadCurve(const ByteSpan& tag, std::vector<uint16_t>* entries) {
  uint32_t count = 0;
  if (!tag.U32BE(8, count) || !tag.Has(12, static_cast<size_t>(count) * 2)) return false;
  entries->resize(count);
  for (uint32_t i = 0; i < count; ++i) tag.U16BE(12 + 2 * static_cast<size_t>(i), (*entries)[i]);
  return true;
}

bool ReadXyz(const ByteSpan& tag, double out[3]) {
  for (int i = 0; i < 3; ++i) {
    uint32_t v = 0;
    if (!tag.U32BE(8 + 4 * i, v)) return false;
    out[i] = static_cast<int32_t>(v) / 65536.0;
  }
  return true;
}

// The parts of an A2B0 lut as the grid build reads them.
struct Lut {
  bool usable = false;
  bool wide = false;  // lut16
  uint32_t points = 0;
  std::vector<uint16_t> input[3], output[3];
  ByteSpan table;  // points^3 entries of three values
  std::vector<uint8_t> bytes;

  double Entry(size_t index, int channel) const {
    uint16_t v = 0;
    if (wide) {
      table.U16BE((index * 3 + channel) * 2, v);
      return v;
    }
    uint8_t b = 0;
    table.U8(index * 3 + channel, b);
    return b * 256.0;
  }
};

// Reads `count` tables of `entries` values of one or two bytes from `at`;
// false when they do not lie inside the tag.
bool ReadTables(const ByteSpan& tag, size_t at, uint32_t entries, bool wide, std::vector<uint16_t>* tables) {
  const size_t unit = wide ? 2 : 1;
  if (!tag.Has(at, 3 * static_cast<size_t>(entries) * unit)) return false;
  for (int t = 0; t < 3; ++t) {
    tables[t].resize(entries);
    for (uint32_t i = 0; i < entries; ++i) {
      const size_t pos = at + (static_cast<size_t>(t) * entries + i) * unit;
      if (wide) {
        tag.U16BE(pos, tables[t][i]);
      } else {
        uint8_t b = 0;
        tag.U8(pos, b);
        tables[t][i] = static_cast<uint16_t>(b * 256);
      }
    }
  }
  return true;
}

// An A2B0 tag. A lut of another type, with other than three input and three
// output channels, or with fewer than two grid points or table entries, does
// not count; one whose tables do not fit the tag is an error (false).
bool ReadLut(std::vector<uint8_t>&& bytes, Lut* lut) {
  lut->bytes = std::move(bytes);
  const ByteSpan tag(lut->bytes.data(), lut->bytes.size());
  if (tag.size < 12) return false;
  const bool lut8 = Tag(tag.data, "mft1"), lut16 = Tag(tag.data, "mft2");
  if (!lut8 && !lut16) return true;
  uint8_t in = 0, out = 0, points = 0;
  tag.U8(8, in);
  tag.U8(9, out);
  tag.U8(10, points);
  if (in != 3 || out != 3 || points < 2) return true;
  uint16_t n = 256, m = 256;
  size_t at = 48;
  if (lut16) {
    if (!tag.U16BE(48, n) || !tag.U16BE(50, m)) return false;
    if (n < 2 || m < 2) return true;
    at = 52;
  }
  const size_t unit = lut16 ? 2 : 1;
  const size_t gridBytes = static_cast<size_t>(points) * points * points * 3 * unit;
  if (!ReadTables(tag, at, n, lut16, lut->input)) return false;
  at += 3 * static_cast<size_t>(n) * unit;
  if (!tag.Has(at, gridBytes)) return false;
  lut->table = tag.Sub(at, gridBytes);
  at += gridBytes;
  if (!ReadTables(tag, at, m, lut16, lut->output)) return false;
  lut->wide = lut16;
  lut->points = points;
  lut->usable = true;
  return true;
}

// ---- transforms ----

void LabToXyz(double l, double a, double b, double out[3]) {
  const double t = (l + 16) / 116;
  const double g = l >= 8 ? t : (l / 903.29) * 7.787 + 16.0 / 116;
  out[1] = (l >= 8 ? t * t * t : l / 903.29) * kPcsWhite[1];
  const double h = g + a / 500, k = g - b / 200;
  out[0] = (h > 0.206893 ? h * h * h : (h - 16.0 / 116) / 7.787) * kPcsWhite[0];
  out[2] = (k > 0.206893 ? k * k * k : (k - 16.0 / 116) / 7.787) * kPcsWhite[2];
}

uint16_t ToChannel(double v) {
  if (!(v >= 1.0)) return 0;  // also NaN
  if (v >= 65535.0) return 65535;
  return static_cast<uint16_t>(v);
}

int BuildGrid(ColorTransform* t, const Lut& lut, const double white[3], bool lab) {
  Mat3 adapt;
  if (!Adaptation(white, &adapt)) return ICC_READ_NO_MEMORY;
  std::vector<uint16_t> output[3];
  for (int c = 0; c < 3; ++c) {
    Resample(lut.input[c], t->curve[c], 256);
    output[c].resize(4096);
    Resample(lut.output[c], output[c].data(), 4096);
  }
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, kIccGridBytes);
  uint16_t* grid = memory ? static_cast<uint16_t*>(GlobalLock(memory)) : nullptr;
  if (!grid) {
    if (memory) GlobalFree(memory);
    return ICC_READ_NO_MEMORY;
  }
  const uint32_t g = lut.points;
  const double scale[3] = {white[0] / kPcsWhite[0], white[1], white[2] / kPcsWhite[2]};
  for (int r = 0; r < kIccGridPoints; ++r)
    for (int gr = 0; gr < kIccGridPoints; ++gr)
      for (int b = 0; b < kIccGridPoints; ++b) {
        uint32_t cell[3];
        double frac[3];
        const int at[3] = {r, gr, b};
        for (int d = 0; d < 3; ++d) {
          const double pos = at[d] / 16.0 * (g - 1);
          uint32_t i = static_cast<uint32_t>(pos);
          if (i >= g - 1) i = g - 2;
          cell[d] = i;
          frac[d] = pos - i;
        }
        double pcs[3];
        for (int ch = 0; ch < 3; ++ch) {
          auto corner = [&](int c) {
            const size_t i0 = cell[0] + ((c >> 2) & 1), i1 = cell[1] + ((c >> 1) & 1), i2 = cell[2] + (c & 1);
            return lut.Entry((i0 * g + i1) * g + i2, ch);
          };
          double v = std::round(Tetrahedral<double>(corner, frac[0], frac[1], frac[2], 1.0));
          v = v < 0 ? 0 : (v > 65535 ? 65535 : v);
          pcs[ch] = output[ch][static_cast<uint32_t>(v) / 16];
        }
        double xyz[3];
        if (lab) {
          LabToXyz(pcs[0] / 652.8, pcs[1] / 256 - 128, pcs[2] / 256 - 128, xyz);
        } else {
          for (int ch = 0; ch < 3; ++ch) xyz[ch] = pcs[ch] / 32768;
        }
        for (int ch = 0; ch < 3; ++ch) xyz[ch] *= scale[ch];
        uint16_t* entry = grid + 3 * (static_cast<size_t>(r) * 289 + gr * 17 + b);
        for (int k = 0; k < 3; ++k)
          entry[k] = ToChannel((adapt.m[k][0] * xyz[0] + adapt.m[k][1] * xyz[1] + adapt.m[k][2] * xyz[2]) * 65535);
      }
  t->gridMemory = memory;
  t->grid = grid;
  t->kind = ICC_KIND_GRID;
  return ICC_READ_OK;
}

int BuildMatrix(ColorTransform* t, const std::vector<uint16_t>* curves, const double primaries[3][3],
                const double white[3]) {
  Mat3 m;
  for (int row = 0; row < 3; ++row) {
    const double sum = primaries[0][row] + primaries[1][row] + primaries[2][row];
    if (!(std::fabs(sum) > 1e-12)) return ICC_READ_NO_TRANSFORM;  // no scale to the white point
    const double factor = white[row] / sum;
    for (int col = 0; col < 3; ++col) m.m[row][col] = primaries[col][row] * factor;
  }
  Mat3 adapt;
  if (!Adaptation(white, &adapt) || !ToFixed(Mul(adapt, m), t->matrix)) return ICC_READ_NO_TRANSFORM;
  for (int c = 0; c < 3; ++c) Resample(curves[c], t->curve[c], 256);
  t->kind = ICC_KIND_MATRIX;
  return ICC_READ_OK;
}

int Parse(ColorTransform* t, Source& source) {
  uint8_t header[ICC_HEADER_CHECK_SIZE];
  if (source.size < sizeof header || !source.Read(0, header, sizeof header)) return ICC_READ_SHORT;
  const int check = icc_CheckHeaderBytes(header, sizeof header);
  if (check != ICC_HEADER_OK) return check;  // -5, -6 and -7 as the header check names them
  const bool lab = Tag(header + 20, "Lab ");
  if (Tag(header + 12, "mntr") && lab) return ICC_READ_WRONG_DEVICE;
  const bool scanner = Tag(header + 12, "scnr");

  uint32_t count = 0;
  ByteSpan(header, sizeof header).U32BE(128, count);
  const uint64_t tableBytes = static_cast<uint64_t>(count) * 12;
  if (tableBytes > source.size - sizeof header) return ICC_READ_SHORT;
  std::vector<uint8_t> table(static_cast<size_t>(tableBytes));
  if (!source.Read(sizeof header, table.data(), table.size())) return ICC_READ_SHORT;

  std::vector<uint16_t> curves[3];
  bool haveCurve[3] = {}, havePrimary[3] = {}, haveWhite = false;
  double primaries[3][3] = {}, white[3] = {};
  Lut lut;
  const ByteSpan entries(table.data(), table.size());
  static const char* const kCurves[3] = {"rTRC", "gTRC", "bTRC"};
  static const char* const kPrimaries[3] = {"rXYZ", "gXYZ", "bXYZ"};
  for (uint32_t n = 0; n < count; ++n) {
    uint8_t sig[4];
    uint32_t offset = 0, size = 0;
    entries.Copy(12 * static_cast<size_t>(n), sig, 4);
    entries.U32BE(12 * static_cast<size_t>(n) + 4, offset);
    entries.U32BE(12 * static_cast<size_t>(n) + 8, size);
    // Every tag lies wholly inside the file, whether or not it is used.
    if (offset > source.size || size > source.size - offset) return ICC_READ_SHORT;
    int curve = -1, primary = -1;
    for (int c = 0; c < 3; ++c) {
      if (Tag(sig, kCurves[c])) curve = c;
      if (Tag(sig, kPrimaries[c])) primary = c;
    }
    const bool isWhite = Tag(sig, "wtpt"), isLut = Tag(sig, "A2B0");
    if (curve < 0 && primary < 0 && !isWhite && !isLut) continue;
    std::vector<uint8_t> data(size);
    if (!source.Read(offset, data.data(), size)) return ICC_READ_SHORT;
    const ByteSpan tag(data.data(), data.size());
    if (curve >= 0) {
      if (!ReadCurve(tag, &curves[curve])) return ICC_READ_SHORT;
      haveCurve[curve] = true;
    } else if (primary >= 0) {
      if (!ReadXyz(tag, primaries[primary])) return ICC_READ_SHORT;
      havePrimary[primary] = true;
    } else if (isWhite) {
      if (!ReadXyz(tag, white)) return ICC_READ_SHORT;
      haveWhite = true;
    } else {
      lut = Lut();
      if (!ReadLut(std::move(data), &lut)) return ICC_READ_SHORT;
    }
  }

  if (lut.usable && haveWhite && scanner) return BuildGrid(t, lut, white, lab);
  for (int c = 0; c < 3; ++c)
    if (!haveCurve[c] || !havePrimary[c]) return ICC_READ_NO_TRANSFORM;
  if (!haveWhite) return ICC_READ_NO_TRANSFORM;
  return BuildMatrix(t, curves, primaries, white);
}

int ReadFrom(ColorTransform* t, Source& source) {
  int rc;
  try {
    rc = Parse(t, source);
  } catch (const std::bad_alloc&) {
    rc = ICC_READ_NO_MEMORY;
  } catch (const std::length_error&) {
    rc = ICC_READ_NO_MEMORY;
  }
  if (rc != ICC_READ_OK) icc_Release(t);
  return rc;
}

}  // namespace

int icc_ReadProfileBytes(ColorTransform* transform, const uint8_t* bytes, size_t size) {
  if (!transform) return ICC_READ_NULL;
  icc_Release(transform);
  MemorySource source(bytes, bytes ? size : 0);
  return ReadFrom(transform, source);
}

int icc_ReadProfile(ColorTransform* transform, const char* path) {
  if (!transform) return ICC_READ_NULL;
  icc_Release(transform);
  if (!path) return ICC_READ_NULL;
  const int fd = _open(path, _O_RDONLY | _O_BINARY);
  if (fd < 0) return ICC_READ_CANNOT_OPEN;
  int rc;
  {
    FileSource source(fd);
    rc = ReadFrom(transform, source);
  }
  if (_close(fd) != 0 && rc == ICC_READ_OK) {
    icc_Release(transform);
    rc = ICC_READ_CLOSE_FAILED;
  }
  return rc;
}

int icc_BuildMonitor(ColorTransform* transform, int temperature, int gammaCode) {
  if (!transform) return -1;
  icc_Release(transform);
  const int index = temperature == 5000 ? 0 : temperature == 6500 ? 1 : temperature == 9300 ? 2 : -1;
  if (index < 0 || (gammaCode != 10 && gammaCode != 14 && gammaCode != 18 && gammaCode != 22 && gammaCode != 26))
    return -1;
  for (int i = 0; i < 256; ++i) {
    const uint16_t v = static_cast<uint16_t>(std::lround(65535.0 * std::pow(i / 255.0, gammaCode / 10.0)));
    for (auto& curve : transform->curve) curve[i] = v;
  }
  if (!ToFixed(Mul(kXyzToSrgb, kTemperature[index]), transform->matrix)) return -1;
  transform->kind = ICC_KIND_MATRIX;
  if (index != 1) {
    // Near white the matrix would push a channel past its range; inputs there
    // are interpolated from the outputs at the corners of the top cube, whose
    // top corner is white.
    transform->nearWhite = 1;
    for (int c = 0; c < 8; ++c) {
      const int64_t in[3] = {c & 4 ? 0xFFFF : 0xEFFF, c & 2 ? 0xFFFF : 0xEFFF, c & 1 ? 0xFFFF : 0xEFFF};
      for (int k = 0; k < 3; ++k) {
        int64_t sum = 0;
        for (int j = 0; j < 3; ++j) sum += (in[j] * (transform->matrix[k * 3 + j] >> 2)) >> 14;
        transform->corner[c * 3 + k] = c == 7 ? 0xFFFF : static_cast<int32_t>(sum);
      }
    }
  }
  return 0;
}

void icc_Apply(const ColorTransform* t, const uint8_t* source, uint8_t* destination, size_t count) {
  if (!source || !destination || count == 0) return;
  if (!t || (t->kind != ICC_KIND_MATRIX && t->kind != ICC_KIND_GRID) || (t->kind == ICC_KIND_GRID && !t->grid)) {
    if (source != destination) std::memmove(destination, source, count * 3);
    return;
  }
  const uint8_t* encode = EncodingTable();
  for (size_t p = 0; p < count; ++p) {
    const uint8_t* s = source + 3 * p;
    const int64_t in[3] = {t->curve[0][s[2]], t->curve[1][s[1]], t->curve[2][s[0]]};
    int64_t out[3];
    if (t->kind == ICC_KIND_MATRIX && !(t->nearWhite && in[0] > 0xEFFF && in[1] > 0xEFFF && in[2] > 0xEFFF)) {
      for (int k = 0; k < 3; ++k) {
        const int32_t* row = t->matrix + 3 * k;
        out[k] = (in[0] * (row[0] >> 2) + in[1] * (row[1] >> 2) + in[2] * (row[2] >> 2)) >> 18;
      }
    } else if (t->kind == ICC_KIND_MATRIX) {
      for (int k = 0; k < 3; ++k)
        out[k] = Tetrahedral<int64_t>([&](int c) -> int64_t { return t->corner[c * 3 + k]; }, in[0] & 0xFFF,
                                      in[1] & 0xFFF, in[2] & 0xFFF, 4096) >>
                 16;
    } else {
      const size_t base = static_cast<size_t>(in[0] >> 12) * 289 + static_cast<size_t>(in[1] >> 12) * 17 +
                          static_cast<size_t>(in[2] >> 12);
      for (int k = 0; k < 3; ++k) {
        auto corner = [&](int c) -> int64_t {
          return t->grid[3 * (base + ((c >> 2) & 1) * 289 + ((c >> 1) & 1) * 17 + (c & 1)) + k];
        };
        out[k] = Tetrahedral<int64_t>(corner, in[0] & 0xFFF, in[1] & 0xFFF, in[2] & 0xFFF, 4096) >> 16;
      }
    }
    uint8_t* d = destination + 3 * p;
    for (int k = 0; k < 3; ++k) {
      const int64_t v = out[k] < 0 ? 0 : (out[k] > 4095 ? 4095 : out[k]);
      d[2 - k] = encode[v];
    }
  }
}

int icc_Release(ColorTransform* transform) {
  if (!transform) return -1;
  if (transform->gridMemory) {
    GlobalUnlock(transform->gridMemory);
    GlobalFree(transform->gridMemory);
  }
  transform->gridMemory = nullptr;
  transform->grid = nullptr;
  transform->kind = ICC_KIND_NONE;
  transform->nearWhite = 0;
  return 0;
}
