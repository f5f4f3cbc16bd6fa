// The pictures of a printed job (see sheet_picture.h).
#include "tools/sheets/sheet_picture.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "core/byte_access.h"

namespace sheets {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr size_t kMaxValues = 3u * 65535u + 2u;    // the longest list a 16-bit count allows
constexpr double kMaxCoordinate = 1e7;              // far beyond any sheet at any resolution
constexpr uint64_t kMaxImagePixels = 64u << 20;     // larger images are shown as a box
constexpr double kLabelCharWidth = 0.62;             // a label character's width, in font sizes
constexpr int kArcSteps = 64;

struct Paper {
  const char* name;
  double width, height;  // mm
};
constexpr Paper kPapers[] = {
    {"A3", 297, 420},     {"A4", 210, 297},        {"A5", 148, 210},      {"A6", 105, 148},
    {"B4", 257, 364},     {"B5", 182, 257},        {"LETTER", 215.9, 279.4}, {"LEGAL", 215.9, 355.6},
    {"EXECUTIVE", 184.15, 266.7}, {"LEDGER", 279.4, 431.8}, {"TABLOID", 279.4, 431.8},
};

// ---- reading a line ----

struct Field {
  std::string key, value;
};

struct LineReader {
  size_t number = 0;
  std::string name;
  std::vector<Field> fields;
  std::string* error = nullptr;

  bool Fail(const std::string& what) {
    *error = "line " + std::to_string(number) + ": " + name + ": " + what;
    return false;
  }
  const std::string* Find(const char* key) {
    for (const Field& f : fields)
      if (f.key == key) return &f.value;
    return nullptr;
  }
  bool Text(const char* key, std::string* out) {
    const std::string* v = Find(key);
    if (!v) return Fail(std::string("no ") + key + "=");
    *out = *v;
    return true;
  }
  // A list of numbers separated by any of `separators`; exactly `count` of them.
  bool Numbers(const char* key, size_t count, const char* separators, std::vector<double>* out) {
    std::string text;
    if (!Text(key, &text)) return false;
    return ParseNumbers(key, text, count, separators, out);
  }
  bool ParseNumbers(const char* key, const std::string& text, size_t count, const char* separators,
                    std::vector<double>* out) {
    out->clear();
    if (count == 0) {
      if (text == "-" || text.empty()) return true;
      return Fail(std::string(key) + " holds values where none are due");
    }
    if (count > kMaxValues) return Fail(std::string(key) + " is too long");
    size_t at = 0;
    while (at <= text.size()) {
      size_t end = text.find_first_of(separators, at);
      if (end == std::string::npos) end = text.size();
      if (out->size() == count) return Fail(std::string(key) + " holds more than " + std::to_string(count) + " values");
      double v = 0;
      if (!Number(text.substr(at, end - at), &v)) return Fail(std::string(key) + " holds a bad number");
      out->push_back(v);
      at = end + 1;
    }
    if (out->size() != count)
      return Fail(std::string(key) + " holds " + std::to_string(out->size()) + " values, not " + std::to_string(count));
    return true;
  }
  bool One(const char* key, double* v) {
    std::vector<double> values;
    if (!Numbers(key, 1, ",", &values)) return false;
    *v = values[0];
    return true;
  }
  // A whole number from lo to hi.
  bool Whole(const char* key, int64_t lo, int64_t hi, int64_t* v) {
    double d = 0;
    if (!One(key, &d)) return false;
    if (d != std::floor(d) || d < static_cast<double>(lo) || d > static_cast<double>(hi))
      return Fail(std::string(key) + " is out of range");
    *v = static_cast<int64_t>(d);
    return true;
  }
  // "WxH", each 0..65535.
  bool Size(const char* key, uint32_t* w, uint32_t* h) {
    std::string text;
    if (!Text(key, &text)) return false;
    std::vector<double> v;
    if (!ParseNumbers(key, text, 2, "x", &v)) return false;
    for (double d : v)
      if (d != std::floor(d) || d < 0 || d > 65535) return Fail(std::string(key) + " is out of range");
    *w = static_cast<uint32_t>(v[0]);
    *h = static_cast<uint32_t>(v[1]);
    return true;
  }

  static bool Number(const std::string& text, double* v) {
    if (text.empty() || text.size() > 40) return false;
    for (char c : text)
      if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) return false;
    char* end = nullptr;
    errno = 0;
    const double d = std::strtod(text.c_str(), &end);
    if (errno || end != text.c_str() + text.size() || !std::isfinite(d) || std::fabs(d) > kMaxCoordinate) return false;
    *v = d;
    return true;
  }
};

bool SplitLine(const std::string& line, LineReader* r) {
  r->fields.clear();
  const size_t space = line.find(' ');
  r->name = line.substr(0, space);
  if (space == std::string::npos) return true;
  size_t at = space + 1;
  while (at < line.size()) {
    size_t end = line.find(' ', at);
    if (end == std::string::npos) end = line.size();
    const std::string token = line.substr(at, end - at);
    const size_t eq = token.find('=');
    if (eq == std::string::npos || eq == 0) return r->Fail("a field without key=value");
    r->fields.push_back({token.substr(0, eq), token.substr(eq + 1)});
    at = end + 1;
  }
  return true;
}

// ---- geometry ----

struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;  // (x, y) -> (a x + c y + e, b x + d y + f)
  void Apply(double x, double y, double* ox, double* oy) const {
    *ox = a * x + c * y + e;
    *oy = b * x + d * y + f;
  }
  bool Invert(Matrix* out) const {
    const double det = a * d - b * c;
    if (std::fabs(det) < 1e-12) return false;
    out->a = d / det;
    out->b = -b / det;
    out->c = -c / det;
    out->d = a / det;
    out->e = (c * f - d * e) / det;
    out->f = (b * e - a * f) / det;
    return true;
  }
};

// A number as the pictures write it, at most four decimals and no trailing
// zeros, appended to `out` (a path's data grows by many of them, so no
// string is made for each).
void AppendNum(std::string& out, double v) {
  if (std::fabs(v) < 5e-5) {
    out += '0';
    return;
  }
  char text[40];
  std::snprintf(text, sizeof text, "%.4f", v);
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == '0') --n;
  if (n > 0 && text[n - 1] == '.') --n;
  out.append(text, n);
}

std::string Num(double v) {
  std::string s;
  AppendNum(s, v);
  return s;
}

std::string MatrixText(const Matrix& m) {
  return "matrix(" + Num(m.a) + " " + Num(m.b) + " " + Num(m.c) + " " + Num(m.d) + " " + Num(m.e) + " " +
         Num(m.f) + ")";
}

// A path under construction: SVG path data and the points it went through.
struct PathData {
  std::string d;
  std::vector<std::pair<double, double>> points;
  bool hasCurrent = false;
  double cx = 0, cy = 0, sx = 0, sy = 0;

  // A command letter and its coordinates, spaced.
  void Append(char command, const double* v, int count) {
    d += command;
    for (int i = 0; i < count; ++i) {
      if (i > 0) d += ' ';
      AppendNum(d, v[i]);
    }
  }
  void Move(double x, double y) {
    const double v[2] = {x, y};
    Append('M', v, 2);
    points.emplace_back(x, y);
    hasCurrent = true;
    cx = sx = x;
    cy = sy = y;
  }
  void Line(double x, double y) {
    if (!hasCurrent) return Move(x, y);
    const double v[2] = {x, y};
    Append('L', v, 2);
    points.emplace_back(x, y);
    cx = x;
    cy = y;
  }
  void Curve(const double* p) {
    if (!hasCurrent) Move(p[0], p[1]);
    Append('C', p, 6);
    for (int i = 0; i < 3; ++i) points.emplace_back(p[2 * i], p[2 * i + 1]);
    cx = p[4];
    cy = p[5];
  }
  void Close() {
    if (!hasCurrent) return;
    d += "Z";
    cx = sx;
    cy = sy;
  }
  // An elliptic arc as a polyline: centre, radii, start angle and sweep in
  // degrees (counter-clockwise on the page as seen, y growing downwards).
  void Arc(double x, double y, double rx, double ry, double start, double sweep, bool join) {
    const int steps = std::max(4, static_cast<int>(std::ceil(std::fabs(sweep) / 360.0 * kArcSteps)));
    for (int i = 0; i <= steps; ++i) {
      const double t = (start + sweep * i / steps) * kPi / 180.0;
      const double px = x + rx * std::cos(t), py = y - ry * std::sin(t);
      if (i == 0 && !join)
        Move(px, py);
      else
        Line(px, py);
    }
  }
  void Clear() { *this = PathData(); }
};

std::string Hex2(unsigned v) {
  static const char* kHex = "0123456789abcdef";
  return std::string(1, kHex[(v >> 4) & 15]) + kHex[v & 15];
}

// "3:80" grey, "4:BBGGRR": the renderer hands the library its device bytes,
// blue first.
bool ColorText(const std::string& text, std::string* out) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  auto byteAt = [&](size_t i) { return hex(text[i]) * 16 + hex(text[i + 1]); };
  if (text.size() == 4 && text.compare(0, 2, "3:") == 0 && hex(text[2]) >= 0 && hex(text[3]) >= 0) {
    const int g = byteAt(2);
    *out = "#" + Hex2(g) + Hex2(g) + Hex2(g);
    return true;
  }
  if (text.size() == 8 && text.compare(0, 2, "4:") == 0) {
    for (size_t i = 2; i < 8; ++i)
      if (hex(text[i]) < 0) return false;
    *out = "#" + Hex2(byteAt(6)) + Hex2(byteAt(4)) + Hex2(byteAt(2));
    return true;
  }
  return false;
}

// ---- PNG for image pixels ----

void PutU32BE(std::string* s, uint32_t v) {
  for (int i = 3; i >= 0; --i) s->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void Chunk(std::string* png, const char* type, const std::string& data) {
  PutU32BE(png, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  png->append(body);
  PutU32BE(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                            static_cast<uInt>(body.size()))));
}

// An RGB picture (3 bytes a pixel, rows top first) as PNG; empty on failure.
std::string Png(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb) {
  std::string raw;
  raw.reserve(static_cast<size_t>(height) * (width * 3u + 1u));
  for (uint32_t y = 0; y < height; ++y) {
    raw.push_back('\0');
    raw.append(reinterpret_cast<const char*>(rgb.data()) + static_cast<size_t>(y) * width * 3u, width * 3u);
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), 6) != Z_OK)
    return std::string();
  packed.resize(packedSize);
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string head;
  PutU32BE(&head, width);
  PutU32BE(&head, height);
  head += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB
  Chunk(&png, "IHDR", head);
  Chunk(&png, "IDAT", packed);
  Chunk(&png, "IEND", std::string());
  return png;
}

std::string Base64(const std::string& bytes) {
  static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8) |
                       static_cast<uint8_t>(bytes[i + 2]);
    for (int k = 3; k >= 0; --k) out += kAlphabet[(v >> (6 * k)) & 63];
  }
  if (i < bytes.size()) {
    uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Uncompressed image rows (top first) to RGB: kind 4 is 24 bits a pixel in
// device order (blue first), kind 11 indexed by a palette of 3-byte device
// colours at 1, 2, 4 or 8 bits, kind 5... any other kind or a short block:
// false.
bool DecodePixels(uint32_t width, uint32_t height, int kind, int bits, const std::vector<uint8_t>& data,
                  const std::vector<uint8_t>& palette, std::vector<uint8_t>* rgb) {
  if (width == 0 || height == 0 || static_cast<uint64_t>(width) * height > kMaxImagePixels) return false;
  rgb->assign(static_cast<size_t>(width) * height * 3u, 0);
  if (kind == 4 && bits == 8) {
    const size_t row = static_cast<size_t>(width) * 3u;
    if (data.size() / height < row) return false;
    const size_t stride = data.size() / height;
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x)
        for (int k = 0; k < 3; ++k)
          (*rgb)[(static_cast<size_t>(y) * width + x) * 3u + k] = data[y * stride + x * 3u + (2 - k)];
    return true;
  }
  if (kind == 11 && (bits == 1 || bits == 2 || bits == 4 || bits == 8)) {
    const size_t row = (static_cast<size_t>(width) * bits + 7) / 8;
    if (data.size() / height < row) return false;
    const size_t stride = data.size() / height;
    const size_t entries = palette.size() / 3;
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) {
        const size_t bit = static_cast<size_t>(x) * bits;
        const unsigned index = (data[y * stride + bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        uint8_t* p = &(*rgb)[(static_cast<size_t>(y) * width + x) * 3u];
        if (index < entries) {
          p[0] = palette[index * 3 + 2];
          p[1] = palette[index * 3 + 1];
          p[2] = palette[index * 3];
        } else if (entries == 0) {  // no palette at hand: a grey ramp
          p[0] = p[1] = p[2] = static_cast<uint8_t>(index * 255u / ((1u << bits) - 1));
        }
      }
    return true;
  }
  return false;
}

// ---- blocks between the lines ----

// A text a fax cover's records place on the sheet: its top left corner and
// em in sheet pixels, each character's advance, the characters (ANSI bytes).
struct PlacedText {
  double x = 0, y = 0, em = 0;
  std::vector<double> advances;
  std::string bytes;
};

// Big-endian fields of a block of the recorded drawing stream, every read
// checked against the block's end.
struct StreamReader {
  const std::string& bytes;
  size_t at;
  bool ok = true;

  bool Has(size_t n) {
    ok = ok && n <= bytes.size() - std::min(at, bytes.size());
    return ok;
  }
  uint32_t Take(size_t n) {
    if (!Has(n)) return 0;
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    at += n;
    return v;
  }
  double F32() {
    const uint32_t u = Take(4);
    float f;
    std::memcpy(&f, &u, sizeof f);
    if (!std::isfinite(f) || std::fabs(f) > kMaxCoordinate) ok = false;
    return ok ? f : 0;
  }
  bool At(const char* text) const { return bytes.compare(at, std::strlen(text), text) == 0; }
};

// Reads the fax cover's records that begin at `at`: an optional file-name
// record, the fixed start (clip reset, draw mode, raster operation, solid
// colour) and the text records (font, size, placed characters), up to the
// next library line. The bytes read, or 0 when they are not such a block
// (or it breaks off).
size_t ReadCoverRecords(const std::string& bytes, size_t at, std::vector<PlacedText>* texts) {
  StreamReader r{bytes, at};
  if (!r.At("AR") && !r.At("Eg")) return 0;
  double em = 0;
  while (r.ok && r.at < bytes.size() && !r.At("ZK_")) {
    if (bytes[r.at] == '\0') {  // a filler byte
      ++r.at;
      continue;
    }
    if (!r.Has(2)) return 0;
    const std::string op = bytes.substr(r.at, 2);
    r.at += 2;
    if (op == "AR") {
    } else if (op == "AK") {
      r.Take(1);
    } else if (op == "AL") {
      r.Take(1);
      r.Take(4);
    } else if (op == "AM") {
      r.Take(1);
      const uint32_t space = r.Take(1);
      if (space != 3 && space != 4) return 0;
      r.Take(space == 3 ? 1 : 3);
    } else if (op == "DA") {
      r.Take(2);
    } else if (op == "Db") {
      double m[6];
      for (double& v : m) v = r.F32();
      em = std::fabs(m[0]);
    } else if (op == "Dd") {
      PlacedText t;
      t.x = r.F32();
      t.y = r.F32();
      t.em = em;
      r.Take(1);
      const uint32_t n = r.Take(2);
      if (!r.Has(4u * n)) return 0;
      for (uint32_t i = 0; i < n; ++i) t.advances.push_back(r.F32());
      const uint32_t length = r.Take(2);
      if (!r.Has(length)) return 0;
      t.bytes = bytes.substr(r.at, length);
      r.at += length;
      if (r.ok) texts->push_back(std::move(t));
    } else if (op == "Eg") {
      const uint32_t length = r.Take(2);
      if (!r.Has(length + 25u)) return 0;
      r.at += length + 25u;  // the name, its matrix and a closing byte
    } else {
      return 0;
    }
  }
  return r.ok ? r.at - at : 0;
}

// ---- the sides ----

struct Drawing {
  std::string pen = "#000000", fill = "#000000";
  double lineWidth = 1;
  std::string dashes;
  int drawMode = 3;  // 1 stroke, 2 fill, 3 both
  int fillMode = 1;  // 1 alternate, 2 winding
  Matrix axis;
  bool axisOpen = false;
  std::string clipId;
  PathData path;
};

class Painter {
 public:
  Painter(const Options& options, Job* job, std::string* error) : options_(options), job_(job), error_(error) {}

  bool Line(const std::string& text, size_t number) {
    LineReader r;
    r.number = number;
    r.error = error_;
    if (!SplitLine(text, &r)) return false;
    ++job_->lines;
    return Dispatch(r);
  }
  void Finish() {
    FlushText();
    EndSide();
  }
  // The spooler job the following lines belong to.
  void InJob(size_t job) { jobIndex_ = job; }
  // A fax cover's texts, each at its place in the side's current axis.
  void PlacedTexts(const std::vector<PlacedText>& texts) {
    FlushText();
    Side& side = Current();
    for (const PlacedText& t : texts) {
      const double em = t.em > 0 ? t.em : (job_->dpiY ? job_->dpiY : 600) * 10.0 / 72;
      std::string xs, chars, utf8;
      double x = t.x;
      for (size_t i = 0; i < t.bytes.size(); ++i) {
        // ANSI bytes: ASCII, and the Latin-1 letters above it.
        const uint32_t c = static_cast<unsigned char>(t.bytes[i]);
        if (!xs.empty()) xs += ' ';
        xs += Num(x);
        x += i < t.advances.size() ? t.advances[i] : 0.55 * em;
        chars += XmlCharacter(c < 0x20 || c == 0x7F ? 0xFFFD : c);
        if (c < 0x80) {
          utf8 += static_cast<char>(c);
        } else {
          utf8 += static_cast<char>(0xC0 | c >> 6);
          utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
      }
      if (chars.empty()) continue;
      // The layout places a text's top; its base line lies the ascent below.
      const double base = t.y + 0.86 * em;
      OpenGroup();
      body_ << "<text x=\"" << xs << "\" y=\"" << Num(base) << "\" font-family=\"sans-serif\" font-size=\""
            << Num(em) << "\" fill=\"" << state_.fill << "\"";
      Clip();
      body_ << ">" << chars << "</text>\n";
      AddMark("text", {{t.x, t.y}, {x, t.y + em}}, Matrix());
      side.texts.push_back(utf8);
    }
  }
  // Bytes between the lines the picture cannot read: a labelled box across
  // the top of the side, outside any axis.
  void UnreadBlock(size_t length) {
    FlushText();
    Side& side = Current();
    CloseGroup();
    const int dpiX = job_->dpiX ? job_->dpiX : 600, dpiY = job_->dpiY ? job_->dpiY : 600;
    const double w = job_->paperWidthMm * dpiX / 25.4, h = job_->paperHeightMm * dpiY / 25.4;
    const double top = h * 0.04 + h * 0.06 * static_cast<double>(side.unreadBlocks.size());
    body_ << "<g><rect x=\"" << Num(w * 0.05) << "\" y=\"" << Num(top) << "\" width=\"" << Num(w * 0.9)
          << "\" height=\"" << Num(h * 0.05) << "\" fill=\"#fff4e0\" stroke=\"#c06000\" stroke-width=\""
          << Num(dpiX / 72.0) << "\" stroke-dasharray=\"" << Num(dpiX / 12.0) << "\"/>"
          << "<text x=\"" << Num(w * 0.07) << "\" y=\"" << Num(top + h * 0.032) << "\" font-family=\"sans-serif\" "
          << "font-size=\"" << Num(dpiY * 14.0 / 72) << "\" fill=\"#c06000\">a block of " << length
          << " bytes this picture cannot read</text></g>\n";
    side.unreadBlocks.push_back(length);
  }

 private:
  bool Dispatch(LineReader& r) {
    const std::string& n = r.name;
    if (n != "ZK_DrawDataFont") FlushText();
    if (n == "ZK_Initialize") return Initialize(r);
    if (n == "ZK_StartPage") {
      EndSide();
      StartSide();
      SheetSide(job_->sides.back());
      return true;
    }
    if (n == "ZK_ShowPage" || n == "ZK_EndPage") {
      EndSide();
      return true;
    }
    if (n == "ZK_SetAxis") return SetAxis(r);
    if (n == "ZK_SetSolidColor") return SetColor(r);
    if (n == "ZK_SetLineWidth") return r.One("width", &state_.lineWidth);
    if (n == "ZK_SetLineType") return SetLineType(r);
    if (n == "ZK_SetDrawMode") return Mode(r, &state_.drawMode);
    if (n == "ZK_SetFillMode") return Mode(r, &state_.fillMode);
    if (n == "ZK_InitClip") {
      state_.clipId.clear();
      return true;
    }
    if (n == "ZK_SetRectangleClip") return RectangleClip(r);
    if (n == "ZK_ClipPath") return ClipPath();
    if (n == "ZK_InitPath") {
      state_.path.Clear();
      return true;
    }
    if (n == "ZK_MovePoint") return MovePoint(r);
    if (n == "ZK_AddLinePath") return AddLines(r, "points", false);
    if (n == "ZK_AddBezierPath") return AddBeziers(r);
    if (n == "ZK_AddRectanglePath") return AddRectangle(r);
    if (n == "ZK_ClosePath") {
      state_.path.Close();
      return true;
    }
    if (n == "ZK_DrawPath") return DrawPath(state_.path, "path", state_.drawMode);
    if (n == "ZK_DrawRectangle") return DrawRectangle(r);
    if (n == "ZK_DrawLine") return DrawLine(r);
    if (n == "ZK_DrawBezier") return DrawBezier(r);
    if (n == "ZK_DrawScanline") return DrawScanline(r);
    if (n == "ZK_DrawEllipseArc" || n == "ZK_DrawEllipseChord" || n == "ZK_DrawEllipsePie" ||
        n == "ZK_DrawCircleArc" || n == "ZK_DrawCirclePie" || n == "ZK_DrawRoundRectangle")
      return DrawShape(r, true);
    if (n == "ZK_AddEllipseArcPath" || n == "ZK_AddEllipseChordPath" || n == "ZK_AddEllipsePiePath" ||
        n == "ZK_AddRoundRectanglePath")
      return DrawShape(r, false);
    if (n == "ZK_DrawImage") return DrawImage(r);
    if (n == "ZK_DrawImageMask") return DrawImageMask(r);
    if (n == "ZK_DrawDataFont") return DrawGlyph(r);
    if (n.compare(0, 3, "ZK_") == 0) ++job_->ignored;
    return true;
  }

  bool Initialize(LineReader& r) {
    std::string dpi;
    if (!r.Find("dpi")) return true;  // a refused initialisation
    if (!r.Text("dpi", &dpi)) return false;
    std::vector<double> v;
    if (!r.ParseNumbers("dpi", dpi, 2, "x", &v)) return false;
    // A vertical resolution of 0 means the horizontal one.
    if (v[1] == 0) v[1] = v[0];
    if (v[0] < 1 || v[1] < 1 || v[0] > 10000 || v[1] > 10000 || v[0] != std::floor(v[0]) || v[1] != std::floor(v[1]))
      return r.Fail("dpi is out of range");
    job_->dpiX = static_cast<int>(v[0]);
    job_->dpiY = static_cast<int>(v[1]);
    return true;
  }

  bool Mode(LineReader& r, int* mode) {
    int64_t v = 0;
    if (!r.Whole("mode", 0, 65535, &v)) return false;
    *mode = static_cast<int>(v);
    return true;
  }

  bool SetAxis(LineReader& r) {
    std::vector<double> m;
    if (!r.Numbers("m", 6, ",", &m)) return false;
    Side& side = Current();
    CloseGroup();
    state_.axis = Matrix{m[0], m[1], m[2], m[3], m[4], m[5]};
    side.axisMatrices.push_back({m[0], m[1], m[2], m[3], m[4], m[5]});
    ++side.axes;
    return true;
  }

  bool SetColor(LineReader& r) {
    int64_t kind = 0;
    std::string text, color;
    if (!r.Whole("kind", 0, 65535, &kind) || !r.Text("color", &text)) return false;
    if (!ColorText(text, &color)) return r.Fail("a colour that is not 3:GG or 4:BBGGRR");
    if (kind == 1) state_.pen = color;
    if (kind == 2) state_.fill = color;
    return true;
  }

  bool SetLineType(LineReader& r) {
    int64_t style = 0;
    std::string dashes;
    if (!r.Whole("style", 0, 65535, &style) || !r.Text("dashes", &dashes)) return false;
    state_.dashes.clear();
    if (dashes == "-") return true;
    const size_t count = static_cast<size_t>(std::count(dashes.begin(), dashes.end(), ',')) + 1;
    std::vector<double> v;
    if (!r.ParseNumbers("dashes", dashes, count, ",", &v)) return false;
    for (double d : v) {
      if (d < 0) return r.Fail("a negative dash length");
      state_.dashes += (state_.dashes.empty() ? "" : " ") + Num(d);
    }
    return true;
  }

  // A "rect=left,top,right,bottom" field as a closed path.
  static bool RectanglePath(LineReader& r, PathData* p) {
    std::vector<double> v;
    if (!r.Numbers("rect", 4, ",", &v)) return false;
    p->Move(v[0], v[1]);
    p->Line(v[2], v[1]);
    p->Line(v[2], v[3]);
    p->Line(v[0], v[3]);
    p->Close();
    return true;
  }
  bool RectangleClip(LineReader& r) {
    PathData p;
    return RectanglePath(r, &p) && SetClip(p.d);
  }
  bool ClipPath() { return SetClip(state_.path.d); }
  bool SetClip(const std::string& d) {
    Current();
    OpenGroup();
    state_.clipId = "c" + std::to_string(++clips_);
    body_ << "<clipPath id=\"" << state_.clipId << "\"><path d=\"" << (d.empty() ? "M0 0" : d) << "\" clip-rule=\""
          << (state_.fillMode == 2 ? "nonzero" : "evenodd") << "\"/></clipPath>\n";
    return true;
  }

  bool MovePoint(LineReader& r) {
    std::vector<double> v;
    if (!r.Numbers("at", 2, ",", &v)) return false;
    state_.path.Move(v[0], v[1]);
    return true;
  }
  // A 16-bit count n and exactly n points.
  bool CountedPoints(LineReader& r, const char* key, int64_t per, int64_t extra, std::vector<double>* v,
                     int64_t* count) {
    if (!r.Whole("n", 0, 65535, count)) return false;
    return r.Numbers(key, static_cast<size_t>(2 * (*count * per + extra)), ",;", v);
  }
  bool AddLines(LineReader& r, const char* key, bool) {
    std::vector<double> v;
    int64_t n = 0;
    if (!CountedPoints(r, key, 1, 0, &v, &n)) return false;
    for (int64_t i = 0; i < n; ++i) state_.path.Line(v[2 * i], v[2 * i + 1]);
    return true;
  }
  bool AddBeziers(LineReader& r) {
    std::vector<double> v;
    int64_t n = 0;
    if (!CountedPoints(r, "points", 3, 0, &v, &n)) return false;
    for (int64_t i = 0; i < n; ++i) state_.path.Curve(&v[6 * i]);
    return true;
  }
  bool AddRectangle(LineReader& r) {
    std::vector<double> v;
    if (!r.Numbers("size", 2, ",", &v)) return false;
    const double x = state_.path.cx, y = state_.path.cy;
    state_.path.Move(x, y);
    state_.path.Line(x + v[0], y);
    state_.path.Line(x + v[0], y + v[1]);
    state_.path.Line(x, y + v[1]);
    state_.path.Close();
    return true;
  }

  bool DrawRectangle(LineReader& r) {
    PathData p;
    return RectanglePath(r, &p) && DrawPath(p, "rectangle", state_.drawMode);
  }
  bool DrawLine(LineReader& r) {
    std::vector<double> v;
    int64_t n = 0;
    if (!CountedPoints(r, "points", 1, 1, &v, &n)) return false;
    PathData p;
    for (int64_t i = 0; i <= n; ++i) p.Line(v[2 * i], v[2 * i + 1]);
    return DrawPath(p, "line", 1);
  }
  bool DrawBezier(LineReader& r) {
    std::vector<double> start, v;
    int64_t n = 0;
    if (!r.Numbers("start", 2, ",", &start) || !CountedPoints(r, "points", 3, 0, &v, &n)) return false;
    PathData p;
    p.Move(start[0], start[1]);
    for (int64_t i = 0; i < n; ++i) p.Curve(&v[6 * i]);
    return DrawPath(p, "line", 1);
  }
  // Runs of x, y, length: one pixel row each, in the fill colour.
  bool DrawScanline(LineReader& r) {
    int64_t n = 0;
    std::vector<double> v;
    if (!r.Whole("n", 0, 65535, &n) || !r.Numbers("runs", static_cast<size_t>(3 * n), ",", &v)) return false;
    PathData p;
    for (int64_t i = 0; i < n; ++i) {
      const double x = v[3 * i], y = v[3 * i + 1], len = v[3 * i + 2];
      if (len < 0) return r.Fail("a run of negative length");
      p.Move(x, y);
      p.Line(x + len, y);
      p.Line(x + len, y + 1);
      p.Line(x, y + 1);
      p.Close();
    }
    return DrawPath(p, "scanline", 2);
  }
  // The ellipse and round-rectangle calls: ellipses as (centre x, centre y,
  // radius x, radius y, start, sweep), circles as (centre x, centre y,
  // radius, start, sweep), round rectangles as (left, top, right, bottom,
  // corner width, corner height).
  bool DrawShape(LineReader& r, bool draw) {
    const std::string& n = r.name;
    const bool circle = n == "ZK_DrawCircleArc" || n == "ZK_DrawCirclePie";
    std::vector<double> v;
    if (!r.Numbers("v", circle ? 5 : 6, ",", &v)) return false;
    PathData local;
    PathData& p = draw ? local : state_.path;
    const bool pie = n.find("Pie") != std::string::npos, chord = n.find("Chord") != std::string::npos;
    const bool arcOnly = n == "ZK_DrawEllipseArc" || n == "ZK_DrawCircleArc" || n == "ZK_AddEllipseArcPath";
    if (n.find("RoundRectangle") != std::string::npos) {
      const double l = std::min(v[0], v[2]), t = std::min(v[1], v[3]), rr = std::max(v[0], v[2]),
                   b = std::max(v[1], v[3]);
      const double rx = std::min(std::fabs(v[4]) / 2, (rr - l) / 2), ry = std::min(std::fabs(v[5]) / 2, (b - t) / 2);
      p.Arc(rr - rx, t + ry, rx, ry, 0, 90, false);
      p.Arc(l + rx, t + ry, rx, ry, 90, 90, true);
      p.Arc(l + rx, b - ry, rx, ry, 180, 90, true);
      p.Arc(rr - rx, b - ry, rx, ry, 270, 90, true);
      p.Close();
    } else {
      const double cx = v[0], cy = v[1], rx = v[2], ry = circle ? v[2] : v[3];
      const double start = circle ? v[3] : v[4], sweep = circle ? v[4] : v[5];
      if (rx < 0 || ry < 0) return r.Fail("a negative radius");
      const bool full = std::fabs(sweep) >= 360;
      if (pie && !full) p.Move(cx, cy);
      p.Arc(cx, cy, rx, ry, start, std::max(-360.0, std::min(360.0, sweep)), pie && !full);
      if (pie || chord || full) p.Close();
    }
    if (!draw) return true;
    return DrawPath(p, "ellipse", arcOnly && !(std::fabs(v[circle ? 4 : 5]) >= 360) ? 1 : state_.drawMode);
  }

  bool DrawPath(const PathData& p, const char* kind, int mode) {
    if (p.d.empty()) return true;
    const bool stroke = mode & 1, fill = (mode & 2) != 0;
    if (!stroke && !fill) return true;
    OpenGroup();
    body_ << "<path d=\"" << p.d << "\"";
    body_ << " fill=\"" << (fill ? state_.fill : "none") << "\"";
    if (fill) body_ << " fill-rule=\"" << (state_.fillMode == 2 ? "nonzero" : "evenodd") << "\"";
    if (stroke) {
      body_ << " stroke=\"" << state_.pen << "\"";
      // Hair lines stay visible at any zoom.
      if (state_.lineWidth <= 1)
        body_ << " stroke-width=\"1\" vector-effect=\"non-scaling-stroke\"";
      else
        body_ << " stroke-width=\"" << Num(state_.lineWidth) << "\"";
      if (!state_.dashes.empty()) body_ << " stroke-dasharray=\"" << state_.dashes << "\"";
    }
    Clip();
    body_ << "/>\n";
    AddMark(kind, p.points, Matrix());
    return true;
  }

  bool DrawImage(LineReader& r) {
    std::vector<double> at, m;
    uint32_t w = 0, h = 0;
    std::string format, data, palette;
    int64_t kind = 0;
    if (!r.Numbers("at", 2, ",", &at) || !r.Numbers("matrix", 6, ",", &m) || !r.Size("size", &w, &h) ||
        !r.Whole("kind", 0, 65535, &kind) || !r.Text("format", &format) || !r.Text("data", &data) ||
        !r.Text("palette", &palette))
      return false;
    std::vector<double> f;
    if (!r.ParseNumbers("format", format, 3, ",", &f)) return false;
    const int bits = static_cast<int>(f[1]), compression = static_cast<int>(f[2]);
    const size_t slash = data.find('/');
    if (slash == std::string::npos) return r.Fail("data is not <mask>/<image>");
    const std::string imageSummary = data.substr(slash + 1);
    const bool hasData = imageSummary != "0#-" && imageSummary != "-";
    size_t dataBytes = 0;
    if (hasData) {
      // "<count>#<eight hex digits>": the summary is shown in the picture, so
      // nothing else may pass.
      const size_t hash = imageSummary.find('#');
      double count = 0;
      bool hex = hash != std::string::npos && imageSummary.size() == hash + 9;
      for (size_t i = hash + 1; hex && i < imageSummary.size(); ++i)
        hex = std::isxdigit(static_cast<unsigned char>(imageSummary[i])) != 0;
      if (!hex || !LineReader::Number(imageSummary.substr(0, hash), &count) || count < 1 ||
          count != std::floor(count))
        return r.Fail("the image bytes' summary is not <count>#<hash>");
      dataBytes = static_cast<size_t>(count);
    }
    const size_t index = hasData ? images_++ : 0;
    // The image maps sheet pixels to image pixels; its inverse places the
    // image's unit pixels on the page.
    Matrix toImage{m[0], m[1], m[2], m[3], m[4], m[5]}, place;
    if (!toImage.Invert(&place)) place = Matrix();
    place.e += at[0];
    place.f += at[1];
    std::string href;
    if (hasData && compression == 1 && options_.extras.imageData) {
      std::vector<uint8_t> bytes, colors, rgb;
      if (options_.extras.imageData(index, &bytes) && bytes.size() == dataBytes) {
        if (options_.extras.imagePalette) options_.extras.imagePalette(index, &colors);
        if (DecodePixels(w, h, static_cast<int>(kind), bits, bytes, colors, &rgb)) {
          const std::string png = Png(w, h, rgb);
          if (!png.empty()) href = "data:image/png;base64," + Base64(png);
        }
      }
    }
    OpenGroup();
    body_ << "<g transform=\"" << MatrixText(place) << "\"";
    Clip();
    body_ << ">";
    if (!href.empty()) {
      body_ << "<image x=\"0\" y=\"0\" width=\"" << w << "\" height=\"" << h
            << "\" preserveAspectRatio=\"none\" style=\"image-rendering:pixelated\" href=\"" << href << "\"/>";
    } else {
      // Coded (JPEG) or not at hand: a box with the hash of its bytes, its
      // label set small enough to fit across the box (a character of the
      // sans-serif face is taken as at most 0.62 of its size wide).
      const std::string label = (compression == 1 ? "image " : "coded image ") + imageSummary;
      const double size = std::min(static_cast<double>(h) / 6.0, 0.9 * w / (kLabelCharWidth * label.size()));
      body_ << "<rect x=\"0\" y=\"0\" width=\"" << w << "\" height=\"" << h
            << "\" fill=\"#dde4ee\" stroke=\"#556\" stroke-width=\"1\" vector-effect=\"non-scaling-stroke\"/>"
            << "<text x=\"" << Num(w / 2.0) << "\" y=\"" << Num(h / 2.0) << "\" font-size=\"" << Num(size)
            << "\" text-anchor=\"middle\" fill=\"#334\">" << label << "</text>";
    }
    body_ << "</g>\n";
    AddMark("image", {{0, 0}, {static_cast<double>(w), 0}, {0, static_cast<double>(h)},
                      {static_cast<double>(w), static_cast<double>(h)}},
            place);
    return true;
  }

  bool DrawImageMask(LineReader& r) {
    std::vector<double> at, t;
    uint32_t w = 0, h = 0;
    if (!r.Numbers("at", 2, ",", &at) || !r.Numbers("transform", 6, ",", &t) || !r.Size("size", &w, &h))
      return false;
    Matrix toImage{t[0], t[1], t[2], t[3], t[4], t[5]}, place;
    if (!toImage.Invert(&place)) place = Matrix();
    place.e += at[0];
    place.f += at[1];
    OpenGroup();
    body_ << "<g transform=\"" << MatrixText(place) << "\"";
    Clip();
    body_ << "><rect x=\"0\" y=\"0\" width=\"" << w << "\" height=\"" << h << "\" fill=\"" << state_.fill
          << "\" fill-opacity=\"0.5\"/></g>\n";
    AddMark("image", {{0, 0}, {static_cast<double>(w), static_cast<double>(h)}}, place);
    return true;
  }

  // A glyph: its outline record when the caller has it (an empty outline,
  // a space's, draws nothing); else the character its code names, in a
  // generic face (FlushText), or a small box where the code names none.
  bool DrawGlyph(LineReader& r) {
    std::vector<double> at;
    std::string glyphs;
    if (!r.Numbers("at", 2, ",", &at) || !r.Text("glyphs", &glyphs)) return false;
    if (glyphs == "-") return true;  // the call was refused: nothing drawn
    const size_t index = glyphs_++;
    std::vector<uint8_t> record;
    PathData p;
    std::string outlineError;
    if (options_.extras.glyphRecord && options_.extras.glyphRecord(index, &record)) {
      if (!GlyphPath(record, at[0], at[1], &p, &outlineError)) return r.Fail("glyph record: " + outlineError);
      return DrawPath(p, "glyph", 2);
    }
    // The value, a 32-bit number, carries the character's UTF-16 code in
    // its low half.
    uint32_t code = 0;
    if (const std::string* value = r.Find("value")) {
      uint64_t v = 0;
      if (value->empty() || value->size() > 10 || value->find_first_not_of("0123456789") != std::string::npos ||
          (v = std::strtoull(value->c_str(), nullptr, 10)) > 0xFFFFFFFFu)
        return r.Fail("value is not a 32-bit number");
      code = static_cast<uint32_t>(v & 0xFFFF);
    }
    if (code >= 0x20 && code != 0x7F) {
      if (!text_.empty() && (text_.back().y != at[1] || at[0] <= text_.back().x)) FlushText();
      text_.push_back({at[0], at[1], code});
      return true;
    }
    FlushText();
    p.Move(at[0], at[1] - 8);
    p.Line(at[0] + 6, at[1] - 8);
    p.Line(at[0] + 6, at[1]);
    p.Line(at[0], at[1]);
    p.Close();
    return DrawPath(p, "glyph", 2);
  }

  // The characters gathered along one base line, each at its glyph's place.
  // The lines give no face and no size: the size is told from the spacing
  // (a generic face's characters are about 0.55 of the size wide), or taken
  // from the text before.
  void FlushText() {
    if (text_.empty()) return;
    std::vector<double> advances;
    for (size_t i = 0; i + 1 < text_.size(); ++i) advances.push_back(text_[i + 1].x - text_[i].x);
    std::sort(advances.begin(), advances.end());
    double size = textSize_;
    if (!advances.empty()) size = advances[advances.size() / 2] / 0.55;
    if (size <= 0) size = (job_->dpiY ? job_->dpiY : 600) * 10.0 / 72;  // ten points
    textSize_ = size;
    // A word a text element, at its first glyph's place (viewers that take
    // one place per character put every character at its glyph's).
    bool drawn = false;
    for (size_t i = 0; i < text_.size();) {
      if (text_[i].code == 0x20) {
        ++i;
        continue;
      }
      std::string xs, chars;
      const size_t first = i;
      for (; i < text_.size() && text_[i].code != 0x20; ++i) {
        uint32_t c = text_[i].code;
        if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;  // half a character: its glyph's code says no more
        if (!xs.empty()) xs += ' ';
        xs += Num(text_[i].x);
        chars += XmlCharacter(c);
      }
      OpenGroup();
      body_ << "<text x=\"" << xs << "\" y=\"" << Num(text_[first].y) << "\" font-family=\"sans-serif\" font-size=\""
            << Num(size) << "\" fill=\"" << state_.fill << "\"";
      Clip();
      body_ << ">" << chars << "</text>\n";
      drawn = true;
    }
    if (drawn)
      AddMark("glyph", {{text_.front().x, text_[0].y - 0.75 * size}, {text_.back().x + 0.55 * size, text_[0].y}},
              Matrix());
    job_->glyphsFromCodes += text_.size();
    text_.clear();
  }

  // One character of the basic plane as UTF-8, the characters XML gives a
  // meaning escaped.
  static std::string XmlCharacter(uint32_t c) {
    if (c == '<') return "&lt;";
    if (c == '>') return "&gt;";
    if (c == '&') return "&amp;";
    if (c == 0xFFFE || c == 0xFFFF) c = 0xFFFD;  // not characters XML allows
    std::string out;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
  }

  // The outline record (kind 1): em size, p points of two floats, n
  // operations two to a byte (1 start, 2 line, 4 Bezier of three points, 5
  // close, 6 end). The bitmap record (kind 2): rows of bits, one square each.
  static bool GlyphPath(const std::vector<uint8_t>& record, double x, double y, PathData* p, std::string* error) {
    const ByteSpan span(record.data(), record.size());
    uint8_t kind = 0;
    uint32_t size = 0;
    if (!span.U8(0, kind) || !span.U32(4, size) || size > record.size() || size < 8) {
      *error = "its size field does not fit";
      return false;
    }
    const ByteSpan rec = span.Sub(0, size);
    auto f32 = [&](size_t at, double* v) {
      uint32_t u = 0;
      if (!rec.U32(at, u)) return false;
      float f;
      std::memcpy(&f, &u, sizeof f);
      if (!std::isfinite(f) || std::fabs(f) > kMaxCoordinate) return false;
      *v = f;
      return true;
    };
    if (kind == 1) {
      uint16_t points = 0, ops = 0;
      if (!rec.U16(12, points) || !rec.U16(14, ops) || !rec.Has(16, 8u * points + (ops + 1u) / 2u)) {
        *error = "its points and operations overrun it";
        return false;
      }
      size_t next = 0;
      auto point = [&](double* px, double* py) {
        if (next >= points) return false;
        double gx = 0, gy = 0;
        if (!f32(16 + 8 * next, &gx) || !f32(20 + 8 * next, &gy)) return false;
        ++next;
        *px = x + gx;
        *py = y + gy;
        return true;
      };
      for (size_t i = 0; i < ops; ++i) {
        uint8_t byte = 0;
        rec.U8(16 + 8u * points + i / 2, byte);
        const int op = i % 2 == 0 ? byte >> 4 : byte & 15;
        double px = 0, py = 0;
        bool ok = true;
        if (op == 1 || op == 2) {
          ok = point(&px, &py);
          if (ok) op == 1 ? p->Move(px, py) : p->Line(px, py);
        } else if (op == 4) {
          double c[6];
          for (int k = 0; k < 3 && ok; ++k) ok = point(&c[2 * k], &c[2 * k + 1]);
          if (ok) p->Curve(c);
        } else if (op == 5) {
          p->Close();
        } else if (op == 6) {
          break;
        } else {
          *error = "an unknown operation " + std::to_string(op);
          return false;
        }
        if (!ok) {
          *error = "its operations ask for more points than it holds";
          return false;
        }
      }
      return true;
    }
    uint32_t kind32 = 0;
    if (rec.U32(0, kind32) && kind32 == 2) {
      double ox = 0, oy = 0;
      uint16_t rows = 0, width = 0;
      uint8_t perRow = 0;
      if (!f32(8, &ox) || !f32(12, &oy) || !rec.U16(16, rows) || !rec.U16(18, width) || !rec.U8(20, perRow) ||
          perRow != (width + 7) / 8 || !rec.Has(22, static_cast<size_t>(rows) * perRow)) {
        *error = "its rows overrun it";
        return false;
      }
      for (uint16_t row = 0; row < rows; ++row)
        for (uint16_t col = 0; col < width; ++col) {
          uint8_t b = 0;
          rec.U8(22 + static_cast<size_t>(row) * perRow + col / 8, b);
          if (!(b & (0x80 >> (col % 8)))) continue;
          const double px = x + ox + col, py = y + oy + row;
          p->Move(px, py);
          p->Line(px + 1, py);
          p->Line(px + 1, py + 1);
          p->Line(px, py + 1);
          p->Close();
        }
      return true;
    }
    *error = "an unknown kind " + std::to_string(kind);
    return false;
  }

  // ---- sides and groups ----

  // The side of the sheet the page setup gives the printer: byte 33 of the
  // 48-byte page block's body (after its size word) is 0 for a one-sided
  // sheet, 1 for a front and 2 for a back.
  void SheetSide(Side& side) {
    const size_t index = pages_++;
    std::vector<uint8_t> block;
    if (!options_.extras.pageBlock || !options_.extras.pageBlock(index, &block)) return;
    const ByteSpan bytes(block.data(), block.size());
    uint32_t size = 0;
    uint8_t where = 0;
    uint8_t rotated = 0;
    if (block.size() != 48 || !bytes.U32(0, size) || size != 48 || !bytes.U8(4 + 33, where) || where > 2 ||
        !bytes.U8(4 + 28, rotated))
      return;
    side.sheetSide = where;
    uint32_t v[6] = {};
    bool sized = true;
    for (size_t i = 0; i < 6; ++i) sized = bytes.U32(4 + 4 * i, v[i]) && sized;
    const double width = static_cast<int32_t>(v[0]), length = static_cast<int32_t>(v[1]);
    const double pw = static_cast<int32_t>(v[2]), pl = static_cast<int32_t>(v[3]);
    const double left = static_cast<int32_t>(v[4]), top = static_cast<int32_t>(v[5]);
    if (sized && pw > 0 && pl > 0 && left >= 0 && top >= 0 && left + pw <= width && top + pl <= length &&
        width <= kMaxCoordinate && length <= kMaxCoordinate)
      side.printable = {left, top, left + pw, top + pl};
    // The printer turns a sheet over the edge it feeds first: the short
    // edge, or the long one when the feed is turned. A back bound on the
    // other edge comes turned by a half so that it reads upright once the
    // sheet is turned over its binding; the picture turns it back to show
    // it as a person holding the sheet sees it.
    const std::string& binding = job_->jobs[side.job].binding;
    if (where == 2 && !binding.empty()) side.turned = (binding == "LONGEDGE") == (rotated == 0);
  }

  Side& Current() {
    if (!open_) StartSide();
    return job_->sides.back();
  }
  void StartSide() {
    job_->sides.emplace_back();
    job_->sides.back().number = static_cast<int>(job_->sides.size());
    job_->sides.back().job = jobIndex_;
    open_ = true;
    groupOpen_ = false;
    body_.str("");
    // The printer starts every page from its defaults: nothing of the
    // page before (its colours, pen, modes or path), nor of an earlier job,
    // carries over.
    state_ = Drawing();
  }
  void OpenGroup() {
    Current();
    if (groupOpen_) return;
    body_ << "<g transform=\"" << MatrixText(state_.axis) << "\">\n";
    groupOpen_ = true;
  }
  void CloseGroup() {
    if (groupOpen_) body_ << "</g>\n";
    groupOpen_ = false;
    state_.clipId.clear();  // a clip belongs to the axis it was set under
  }
  void Clip() {
    if (!state_.clipId.empty()) body_ << " clip-path=\"url(#" << state_.clipId << ")\"";
  }
  void AddMark(const char* kind, const std::vector<std::pair<double, double>>& points, const Matrix& local) {
    if (points.empty()) return;
    Mark mark;
    mark.kind = kind;
    bool first = true;
    for (const auto& pt : points) {
      double lx = 0, ly = 0, sx = 0, sy = 0;
      local.Apply(pt.first, pt.second, &lx, &ly);
      state_.axis.Apply(lx, ly, &sx, &sy);
      if (first) {
        mark.left = mark.right = sx;
        mark.top = mark.bottom = sy;
        first = false;
      }
      mark.left = std::min(mark.left, sx);
      mark.right = std::max(mark.right, sx);
      mark.top = std::min(mark.top, sy);
      mark.bottom = std::max(mark.bottom, sy);
    }
    Side& side = Current();
    mark.axis = side.axes - 1;
    side.marks.push_back(mark);
  }
  void EndSide() {
    if (!open_) return;
    FlushText();
    CloseGroup();
    Side& side = job_->sides.back();
    const int dpiX = job_->dpiX ? job_->dpiX : 600, dpiY = job_->dpiY ? job_->dpiY : 600;
    const double w = job_->paperWidthMm * dpiX / 25.4, h = job_->paperHeightMm * dpiY / 25.4;
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Num(job_->paperWidthMm) << "mm\" height=\""
        << Num(job_->paperHeightMm) << "mm\" viewBox=\"0 0 " << Num(w) << " " << Num(h) << "\">\n"
        << "<title>side " << side.number << "</title>\n"
        << "<rect x=\"0\" y=\"0\" width=\"" << Num(w) << "\" height=\"" << Num(h)
        << "\" fill=\"#ffffff\" stroke=\"#888888\" stroke-width=\"2\" vector-effect=\"non-scaling-stroke\"/>\n"
        << "<svg x=\"0\" y=\"0\" width=\"" << Num(w) << "\" height=\"" << Num(h) << "\" overflow=\"hidden\">\n"
        << (side.turned ? "<g transform=\"rotate(180 " + Num(w / 2) + " " + Num(h / 2) + ")\">\n" : std::string());
    // Only the printable area prints: what is drawn beyond it (the margins
    // of a poster's tiles, say) is left out, and the area's edge is shown.
    const std::array<double, 4>& p = side.printable;
    const bool clipped = p[2] > p[0];
    if (clipped) {
      const std::string box = "x=\"" + Num(p[0]) + "\" y=\"" + Num(p[1]) + "\" width=\"" + Num(p[2] - p[0]) +
                              "\" height=\"" + Num(p[3] - p[1]) + "\"";
      svg << "<clipPath id=\"printable\"><rect " << box << "/></clipPath>\n"
          << "<rect " << box << " fill=\"none\" stroke=\"#d0d0d0\" stroke-width=\"1\" stroke-dasharray=\"4 4\" "
          << "vector-effect=\"non-scaling-stroke\"/>\n<g clip-path=\"url(#printable)\">\n";
    }
    svg << body_.str() << (clipped ? "</g>\n" : "") << (side.turned ? "</g>\n" : "") << "</svg>\n</svg>\n";
    side.svg = svg.str();
    open_ = false;
    body_.str("");
  }

  const Options& options_;
  Job* job_;
  std::string* error_;
  Drawing state_;
  std::ostringstream body_;
  bool open_ = false, groupOpen_ = false;
  int clips_ = 0;
  size_t images_ = 0, glyphs_ = 0, pages_ = 0, jobIndex_ = 0;
  struct TextGlyph {
    double x, y;
    uint32_t code;
  };
  std::vector<TextGlyph> text_;  // characters waiting to be drawn as one text
  double textSize_ = 0;          // the size told for the text before
};

// The text after `key` on the line up to its end (CR and blanks dropped).
std::string After(const std::string& line, size_t at, size_t keyLength) {
  std::string value = line.substr(at + keyLength);
  while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
  return value;
}

// The PJL header's paper and duplex lines; a job's name, fax destination and binding.
void ReadPjl(const std::string& line, Job* job) {
  const size_t name = line.find("@PJL JOB NAME=");
  if (name != std::string::npos) {
    // Every spooler job begins with the language monitor's job line.
    if (!job->jobs.back().name.empty()) job->jobs.emplace_back();
    std::string value = After(line, name, 14);
    if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.find('"', 1) - 1);
    job->jobs.back().name = value.empty() ? "(no name)" : value;
  }
  const size_t fax = line.find("@FANU=");
  if (fax != std::string::npos && job->jobs.back().faxNumber.empty()) {
    const std::string value = After(line, fax, 6);
    job->jobs.back().faxNumber = value.substr(0, value.find('{'));
  }
  const size_t poster = line.find("QVJOBINFO POSTER=");
  if (poster != std::string::npos) {
    const std::string tiles = After(line, poster, 17);
    if (!tiles.empty() && tiles.size() <= 3 && tiles.find_first_not_of("0123456789") == std::string::npos)
      job->posterTiles = std::atoi(tiles.c_str()) > 1 ? std::atoi(tiles.c_str()) : 0;
  }
  const size_t jobCopies = line.find("QVJOBINFO JOBCOPIES=");
  if (jobCopies != std::string::npos) {
    const std::string n = After(line, jobCopies, 20);
    if (!n.empty() && n.size() <= 5 && n.find_first_not_of("0123456789") == std::string::npos)
      job->collated = std::atoi(n.c_str()) > 1 ? 1 : 0;
  }
  const size_t binding = line.find("@PJL SET BINDING=");
  if (binding != std::string::npos) job->jobs.back().binding = After(line, binding, 17);
  const size_t paper = line.find("@PJL SET PAPER=");
  if (paper != std::string::npos) {
    std::string name = line.substr(paper + 15);
    while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
    for (const Paper& p : kPapers)
      if (name == p.name) {
        job->paperName = name;
        job->paperWidthMm = p.width;
        job->paperHeightMm = p.height;
      }
  }
  const size_t passes = line.find("@PJL SET IWASIDE2START=");
  if (passes != std::string::npos) {
    // Five characters, right-aligned; 65535 when the second pass was dropped.
    const std::string value = After(line, passes, 23);
    const size_t digits = value.find_first_not_of(' ');
    if (digits != std::string::npos && value.size() <= 5 &&
        value.find_first_not_of("0123456789", digits) == std::string::npos) {
      const int n = std::atoi(value.c_str() + digits);
      job->jobs.back().secondPassStart = n >= 1 && n < 65535 ? n : 0;
    }
  }
  if (line.find("@PJL SET DUPLEX=ON") != std::string::npos) job->duplex = true;
  const size_t qty = line.find("@PJL SET QTY=");
  if (qty != std::string::npos) {
    std::string digits = line.substr(qty + 13);
    while (!digits.empty() && (digits.back() == '\r' || digits.back() == ' ')) digits.pop_back();
    int64_t n = 0;
    bool whole = !digits.empty() && digits.size() <= 5;
    for (char c : digits) {
      whole = whole && c >= '0' && c <= '9';
      if (whole) n = n * 10 + (c - '0');
    }
    if (whole && n >= 1 && n <= 65535) job->copies = static_cast<int>(n);
  }
}

// Whether every side's page block said which side of the sheet it is.
bool AllPlaced(const Job& job) {
  bool placed = !job.sides.empty();
  for (const Side& side : job.sides) placed = placed && side.sheetSide >= 0;
  return placed;
}

// The sheets of a two-pass job's sides [first, end) whose two passes make
// `backs` sides each: the printer prints the backs from the last sheet's
// on, turns the stack over and prints the fronts from the first sheet on,
// so the first front lands on the last back printed. Each sheet is listed
// front first. Sides before the passes (a fax's cover sheet) are sheets of
// their own.
void TwoPassSheets(size_t first, size_t end, size_t backs, std::vector<std::vector<size_t>>* sheets) {
  backs = std::min(backs, (end - first) / 2);
  for (; end - first > 2 * backs; ++first) sheets->push_back({first});
  const size_t fronts = end - first - backs;
  for (size_t k = 0; k < std::max(backs, fronts); ++k) {
    std::vector<size_t> sheet;
    if (k < fronts) sheet.push_back(first + backs + k);
    if (k < backs) sheet.push_back(first + backs - 1 - k);
    sheets->push_back(std::move(sheet));
  }
}

// The sides of each sheet, by the index of the side.
std::vector<std::vector<size_t>> SheetsOf(const Job& job) {
  const bool placed = AllPlaced(job);
  std::vector<std::vector<size_t>> sheets;
  for (size_t i = 0; i < job.sides.size(); ++i) {
    const size_t part = job.sides[i].job;
    if (job.jobs[part].secondPassStart > 0) {
      size_t end = i;
      while (end < job.sides.size() && job.sides[end].job == part) ++end;
      TwoPassSheets(i, end, static_cast<size_t>(job.jobs[part].secondPassStart - 1), &sheets);
      i = end - 1;
      continue;
    }
    // A side completes a sheet begun by its other side: the back after the
    // front, or in reverse order the front after the back.
    bool completes = !sheets.empty() && sheets.back().size() == 1 &&
                     job.sides[sheets.back()[0]].job == job.sides[i].job;
    if (placed)
      completes = completes && job.sides[i].sheetSide != 0 &&
                  job.sides[i].sheetSide + job.sides[sheets.back()[0]].sheetSide == 3;
    else
      completes = completes && job.duplex;
    if (completes)
      sheets.back().push_back(i);
    else
      sheets.push_back({i});
  }
  return sheets;
}

}  // namespace

bool ReadJob(const std::string& bytes, const Options& options, Job* job, std::string* error) {
  *job = Job();
  job->paperWidthMm = 210;
  job->paperHeightMm = 297;
  job->jobs.emplace_back();
  // The header comes before the first library line: its paper holds for the
  // job. Inside a page, bytes that are no line of the library are a block
  // written past it (a fax cover's text records, say), up to the next line.
  struct Item {
    size_t number = 0;  // the line's number; for a block, the number of the line it begins on
    std::string line;   // a library line, or empty for a block
    std::vector<PlacedText> texts;
    size_t unread = 0;  // an unread block's length
    size_t job = 0;
  };
  std::vector<Item> library;
  size_t at = 0, number = 0;
  bool inPage = false, faxed = false;
  while (at < bytes.size()) {
    ++number;
    Item item;
    item.number = number;
    item.job = job->jobs.size() - 1;
    if (inPage && bytes.compare(at, 3, "ZK_") != 0) {
      const size_t read = ReadCoverRecords(bytes, at, &item.texts);
      size_t end = at + read;
      if (read == 0) {
        item.texts.clear();
        end = bytes.find("ZK_", at);
        if (end == std::string::npos) end = bytes.size();
        item.unread = end - at;
      }
      number += static_cast<size_t>(std::count(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                               bytes.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
      at = end;
      library.push_back(std::move(item));
      continue;
    }
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    at = end + 1;
    if (line.compare(0, 3, "ZK_") == 0) {
      const std::string name = line.substr(0, line.find(' '));
      if (name == "ZK_StartPage") inPage = true;
      if (name == "ZK_ShowPage" || name == "ZK_EndPage") inPage = false;
      item.line = std::move(line);
      library.push_back(std::move(item));
    } else if (line.find("@PJL") != std::string::npos || line.find("@FANU=") != std::string::npos) {
      faxed = faxed || line.find("@FANU=") != std::string::npos || line.find("@FAEN=") != std::string::npos;
      ReadPjl(line, job);
    }
  }
  // Bytes with no line of the library are no job the printer received (a
  // text file, an image): refused rather than drawn as no sides.
  if (library.empty()) {
    *error = bytes.empty() ? "the file is empty: it is not a job the printer received"
                           : "no line of the drawing library (a line starting with ZK_) is in it: it is not a job "
                             "the printer received";
    return false;
  }
  if (options.paperWidthMm > 0 && options.paperHeightMm > 0) {
    job->paperWidthMm = options.paperWidthMm;
    job->paperHeightMm = options.paperHeightMm;
  }
  Painter painter(options, job, error);
  for (const Item& item : library) {
    painter.InJob(item.job);
    if (!item.line.empty()) {
      if (!painter.Line(item.line, item.number)) return false;
    } else if (item.unread > 0) {
      painter.UnreadBlock(item.unread);
    } else {
      painter.PlacedTexts(item.texts);
    }
  }
  painter.Finish();
  if (job->dpiX == 0) job->dpiX = job->dpiY = 600;
  if (faxed && job->copies > 1) {
    job->faxCopiesAsked = job->copies;
    job->copies = 1;
  }
  const std::vector<std::vector<size_t>> sheets = SheetsOf(*job);
  job->sheets = static_cast<int>(sheets.size());
  for (const std::vector<size_t>& sheet : sheets) ++job->jobs[job->sides[sheet[0]].job].sheets;
  return true;
}

namespace {

// The copies the printer makes, in the order it makes them.
std::string CopiesText(const Job& job) {
  if (job.faxCopiesAsked > 1)
    return ", sent once as a fax (the " + std::to_string(job.faxCopiesAsked) + " copies its header asks for are not made)";
  if (job.copies <= 1) return std::string();
  const std::string n = std::to_string(job.copies);
  if (job.collated == 1)
    return ", the whole set " + n + " times over, each copy whole in turn (collated copies the printer makes)";
  if (job.collated == 0)
    return ", each sheet " + n + " times in a row, each page's copies together (copies the printer makes)";
  return ", each sheet " + n + " times (copies the printer makes)";
}

}  // namespace

std::string SideFileName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "side-%03d.svg", number);
  return name;
}

std::string IndexHtml(const Job& job, const std::vector<std::string>& sideFiles, const std::string& title) {
  auto escape = [](const std::string& text) {
    std::string out;
    for (char c : text) {
      if (c == '<') out += "&lt;";
      else if (c == '>') out += "&gt;";
      else if (c == '&') out += "&amp;";
      else if (c == '"') out += "&quot;";
      else out += c;
    }
    return out;
  };
  const std::vector<std::vector<size_t>> sheets = SheetsOf(job);
  bool twoSidedJob = job.duplex && !AllPlaced(job);
  for (const Side& side : job.sides) twoSidedJob = twoSidedJob || side.sheetSide > 0;
  std::ostringstream html;
  html << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" << escape(title) << "</title>\n"
       << "<style>body{font-family:sans-serif;background:#eee}.sheet{display:inline-block;margin:8px;"
          "padding:6px;background:#ccc;vertical-align:top}.side{display:inline-block;margin:4px;text-align:center}"
          ".side img{height:360px;background:#fff;box-shadow:2px 2px 4px #888}</style></head><body>\n"
       << "<h1>" << escape(title) << "</h1>\n<p>" << job.sides.size()
       << (job.sides.size() == 1 ? " sheet side on " : " sheet sides on ") << sheets.size()
       << (sheets.size() == 1 ? " sheet" : " sheets")
       << (twoSidedJob ? " (two-sided: front and back of each sheet)" : "")
       << CopiesText(job)
       << ", paper "
       << (job.paperName.empty() ? "" : escape(job.paperName) + " ") << Num(job.paperWidthMm) << " x "
       << Num(job.paperHeightMm) << " mm, " << job.dpiX << " dpi.</p>\n";
  // How the backs are drawn: as a person holding the sheet sees them, or as sent.
  bool turnedBacks = false, sentBacks = false;
  std::string binding;
  for (const Side& side : job.sides) {
    if (side.sheetSide != 2) continue;
    (side.turned ? turnedBacks : sentBacks) = true;
    if (binding.empty()) binding = job.jobs[side.job].binding;
  }
  const std::string edge = binding == "LONGEDGE" ? "long" : binding == "SHORTEDGE" ? "short" : "";
  if (turnedBacks || sentBacks) {
    html << "<p>Each back is drawn as you see it after turning the sheet over its "
         << (edge.empty() ? "binding" : edge) << " edge"
         << (edge == "long" ? " (like the page of a book)" : edge == "short" ? " (like a calendar or a notepad)" : "")
         << ". ";
    if (turnedBacks)
      html << "The printer receives it upside down: it turns each sheet over the other edge to print the back.";
    else
      html << "It is drawn as the printer receives it, which is also how it reads once the sheet is turned.";
    html << "</p>\n";
  }
  bool twoPass = false;
  for (const SpoolerJob& j : job.jobs) twoPass = twoPass || j.secondPassStart > 0;
  if (twoPass)
    html << "<p>Printed in two passes: the printer received the backs first, from the last sheet's to the first's, "
            "then turned the stack over and printed the fronts from the first sheet on. The sheets are shown as "
            "it stacks them, each front with its back; the side numbers are the order it received them in.</p>\n";
  if (job.posterTiles > 1)
    html << "<p>A poster: each page over " << job.posterTiles
         << " sheets, one tile a sheet, in rows from the top left. Neighbouring tiles do not overlap: each prints "
            "its share of the page up to the edge of the sheet's printable area (the dashed frame), so trim the "
            "blank margins on the sides where tiles meet and butt the tiles together.</p>\n";
  const bool headed = job.jobs.size() > 1 || !job.jobs.front().faxNumber.empty();
  size_t heading = static_cast<size_t>(-1);
  for (size_t n = 0; n < sheets.size(); ++n) {
    const size_t part = job.sides[sheets[n][0]].job;
    if (headed && part != heading) {
      heading = part;
      const SpoolerJob& j = job.jobs[part];
      const int count = j.sheets;
      html << "<h2>Job " << part + 1 << " of " << job.jobs.size()
           << (j.faxNumber.empty() ? std::string() : ": fax to " + escape(j.faxNumber)) << " (" << count
           << (count == 1 ? " sheet" : " sheets") << (j.name.empty() ? "" : ", job name \"" + escape(j.name) + "\"")
           << ")</h2>\n";
    }
    html << "<div class=\"sheet\">";
    for (size_t k : sheets[n]) {
      if (k >= sideFiles.size()) continue;
      const int where = job.sides[k].sheetSide;
      const bool twoSided = where > 0 || (where < 0 && job.duplex);
      html << "<div class=\"side\"><img src=\"" << escape(sideFiles[k]) << "\" alt=\"side " << k + 1
           << "\"><br>sheet " << n + 1
           << (twoSided ? ((where < 0 ? k == sheets[n][0] : where == 1) ? " front" : " back") : "")
           << " (side " << k + 1 << ")</div>";
    }
    html << "</div>\n";
  }
  html << "</body></html>\n";
  return html.str();
}

}  // namespace sheets
