// ICC profiles built in code (version 2.1, big-endian): a header, a tag table
// and tag data, with the tag types the renderer reads (`curv`, `XYZ `, lut8
// and lut16) and room to break any field a test wants broken.
#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace icc_test {

using Bytes = std::vector<uint8_t>;

inline void PutU16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}
inline void PutU32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
inline void Append32(Bytes& b, uint32_t v) {
  b.resize(b.size() + 4);
  PutU32(b, b.size() - 4, v);
}
inline void Append16(Bytes& b, uint16_t v) {
  b.resize(b.size() + 2);
  PutU16(b, b.size() - 2, v);
}
inline void AppendSig(Bytes& b, const char* sig) { b.insert(b.end(), sig, sig + 4); }
inline uint32_t S15(double v) { return static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * 65536))); }

// `curv` with the given entries (none: identity; one: a u8Fixed8 gamma).
inline Bytes Curve(const std::vector<uint16_t>& entries) {
  Bytes b;
  AppendSig(b, "curv");
  Append32(b, 0);
  Append32(b, static_cast<uint32_t>(entries.size()));
  for (uint16_t e : entries) Append16(b, e);
  return b;
}

inline Bytes Xyz(double x, double y, double z) {
  Bytes b;
  AppendSig(b, "XYZ ");
  Append32(b, 0);
  Append32(b, S15(x));
  Append32(b, S15(y));
  Append32(b, S15(z));
  return b;
}

// A lut of `points` grid points per input whose table entry at (r, g, b)
// (each 0..1) is f(r, g, b) as three values 0..1; input tables x^inputGamma
// and identity output tables, of `tableEntries` entries (lut16) or 256 (lut8).
using LutFunction = std::function<void(double r, double g, double b, double out[3])>;
inline Bytes Lut(bool wide, int points, const LutFunction& f, int tableEntries = 256, double inputGamma = 1.0) {
  Bytes b;
  AppendSig(b, wide ? "mft2" : "mft1");
  Append32(b, 0);
  b.insert(b.end(), {3, 3, static_cast<uint8_t>(points), 0});
  const double unit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (double v : unit) Append32(b, S15(v));
  const int n = wide ? tableEntries : 256;
  if (wide) {
    Append16(b, static_cast<uint16_t>(n));
    Append16(b, static_cast<uint16_t>(n));
  }
  auto tables = [&](double gamma) {
    for (int t = 0; t < 3; ++t)
      for (int i = 0; i < n; ++i) {
        const double v = std::pow(static_cast<double>(i) / (n - 1), gamma);
        if (wide) {
          Append16(b, static_cast<uint16_t>(std::lround(65535.0 * v)));
        } else {
          b.push_back(static_cast<uint8_t>(std::lround(255.0 * v)));
        }
      }
  };
  tables(inputGamma);
  for (int r = 0; r < points; ++r)
    for (int g = 0; g < points; ++g)
      for (int bl = 0; bl < points; ++bl) {
        double out[3];
        f(r / double(points - 1), g / double(points - 1), bl / double(points - 1), out);
        for (double v : out) {
          v = v < 0 ? 0 : (v > 1 ? 1 : v);
          if (wide) {
            Append16(b, static_cast<uint16_t>(std::lround(v * 65535)));
          } else {
            b.push_back(static_cast<uint8_t>(std::lround(v * 255)));
          }
        }
      }
  tables(1.0);
  return b;
}

struct Profile {
  std::string deviceClass = "mntr";
  std::string colourSpace = "RGB ";
  std::string connectionSpace = "XYZ ";
  std::vector<std::pair<std::string, Bytes>> tags;

  Profile& Add(const std::string& sig, Bytes data) {
    tags.emplace_back(sig, std::move(data));
    return *this;
  }
  Profile& Remove(const std::string& sig) {
    for (size_t i = 0; i < tags.size(); ++i)
      if (tags[i].first == sig) tags.erase(tags.begin() + static_cast<long>(i--));
    return *this;
  }

  Bytes Build() const {
    Bytes b(128, 0);
    PutU32(b, 8, 0x02100000);
    std::memcpy(&b[12], deviceClass.data(), 4);
    std::memcpy(&b[16], colourSpace.data(), 4);
    std::memcpy(&b[20], connectionSpace.data(), 4);
    std::memcpy(&b[36], "acsp", 4);
    PutU32(b, 68, S15(0.9642));  // illuminant D50
    PutU32(b, 72, S15(1.0));
    PutU32(b, 76, S15(0.8249));
    Append32(b, static_cast<uint32_t>(tags.size()));
    size_t at = b.size() + 12 * tags.size();
    for (const auto& tag : tags) {
      AppendSig(b, tag.first.c_str());
      Append32(b, static_cast<uint32_t>(at));
      Append32(b, static_cast<uint32_t>(tag.second.size()));
      at += (tag.second.size() + 3) & ~size_t{3};
    }
    for (const auto& tag : tags) {
      b.insert(b.end(), tag.second.begin(), tag.second.end());
      b.resize((b.size() + 3) & ~size_t{3});
    }
    PutU32(b, 0, static_cast<uint32_t>(b.size()));
    return b;
  }
};

// D50 white as profiles store it.
constexpr double kD50[3] = {0.9642, 1.0, 0.8249};

// A display profile of the given primaries (D50-adapted XYZ) and curves.
inline Profile MatrixProfile(const double primaries[3][3], const Bytes& curve, const double white[3] = kD50) {
  Profile p;
  p.Add("rXYZ", Xyz(primaries[0][0], primaries[0][1], primaries[0][2]))
      .Add("gXYZ", Xyz(primaries[1][0], primaries[1][1], primaries[1][2]))
      .Add("bXYZ", Xyz(primaries[2][0], primaries[2][1], primaries[2][2]))
      .Add("rTRC", curve)
      .Add("gTRC", curve)
      .Add("bTRC", curve)
      .Add("wtpt", Xyz(white[0], white[1], white[2]));
  return p;
}

// sRGB primaries adapted to D50, and a wide-gamut set.
constexpr double kSrgbPrimaries[3][3] = {{0.4361, 0.2225, 0.0139}, {0.3851, 0.7169, 0.0971}, {0.1431, 0.0606, 0.7141}};
constexpr double kWidePrimaries[3][3] = {{0.7977, 0.2880, 0.0000}, {0.1352, 0.7119, 0.0000}, {0.0313, 0.0001, 0.8249}};

// Linear RGB to XYZ: rows X, Y, Z; columns red, green, blue.
using Matrix3 = std::array<std::array<double, 3>, 3>;
inline Matrix3 SrgbD50Matrix() {
  Matrix3 m{};
  for (int k = 0; k < 3; ++k)
    for (int p = 0; p < 3; ++p) m[k][p] = kSrgbPrimaries[p][k];
  return m;
}

// Linear RGB through `m` to the PCS: Lab (legacy 16-bit encoding as
// fractions of 65535) or XYZ (fractions of 65535 with 1.0 at 32768).
inline void RgbToPcs(const Matrix3& m, double r, double g, double b, bool lab, double out[3]) {
  double xyz[3];
  for (int k = 0; k < 3; ++k) xyz[k] = m[k][0] * r + m[k][1] * g + m[k][2] * b;
  if (!lab) {
    for (int k = 0; k < 3; ++k) out[k] = xyz[k] * 32768.0 / 65535.0;
    return;
  }
  auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  const double fx = f(xyz[0] / kD50[0]), fy = f(xyz[1] / kD50[1]), fz = f(xyz[2] / kD50[2]);
  const double L = 116 * fy - 16, a = 500 * (fx - fy), bb = 200 * (fy - fz);
  out[0] = L * 652.8 / 65535;
  out[1] = (a + 128) * 256 / 65535;
  out[2] = (bb + 128) * 256 / 65535;
}

// A scanner profile with an A2B0 lut (linear RGB through `m` in its grid;
// the input tables carry any gamma) and a D50 white point.
inline Profile GridProfile(bool wide, bool lab, int points = 17, int tableEntries = 256, double inputGamma = 1.0,
                           const Matrix3& m = SrgbD50Matrix()) {
  Profile p;
  p.deviceClass = "scnr";
  p.connectionSpace = lab ? "Lab " : "XYZ ";
  p.Add("A2B0", Lut(wide, points,
                    [lab, m](double r, double g, double b, double out[3]) { RgbToPcs(m, r, g, b, lab, out); },
                    tableEntries, inputGamma))
      .Add("wtpt", Xyz(kD50[0], kD50[1], kD50[2]));
  return p;
}

}  // namespace icc_test
