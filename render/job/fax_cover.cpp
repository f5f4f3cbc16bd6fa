#include "render/job/fax_cover.h"

#include <cstring>
#include <string>

#include "core/byte_access.h"
#include "core/settings_blocks.h"
#include "render/job/draw_stream.h"

namespace {

// Field kinds of the layout rows (their meaning depends on the list).
enum : uint16_t {
  kDate = 0,
  kFixed = 1,
  kName = 2,
  kHonorific = 3,
  kDetails = 4,
  kSecondHonorific = 5,
  kPhone = 6,
  kNumberLabel = 7,
  kNumber = 8,
  kHeader1 = 9,
  kHeader2 = 10,
};
constexpr CoverItemLayout kEnd = {kCoverKindEnd, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// kind, string, font, h-anchor, v-anchor, size, x, y, bytes/line, lines, pitch
const CoverItemLayout kDate0[] = {{kFixed, 1774, 1, 1, 0, 100, 1750, 518, 0, 1, 0},
                                  {kDate, 0, 1, 1, 0, 100, 1397, 518, 0, 1, 0}, kEnd};
const CoverItemLayout kDate1[] = {{kFixed, 1775, 1, 1, 0, 100, 1750, 518, 0, 1, 0},
                                  {kDate, 0, 1, 1, 0, 100, 1715, 518, 0, 1, 0}, kEnd};
const CoverItemLayout kRecipient0[] = {{kFixed, 1776, 1, 0, 0, 110, 350, 680, 0, 1, 0},
                                       {kName, 0, 1, 0, 0, 145, 680, 669, 40, 1, 0},
                                       {kHonorific, 0, 1, 0, 0, 120, 1708, 676, 0, 1, 0},
                                       {kDetails, 0, 1, 0, 0, 90, 680, 762, 40, 2, 40},
                                       {kSecondHonorific, 0, 1, 1, 0, 90, 1750, 762, 0, 1, 0},
                                       {kNumberLabel, 1778, 1, 0, 0, 90, 350, 870, 0, 1, 0},
                                       {kNumber, 0, 1, 0, 0, 120, 680, 864, 100, 1, 0},
                                       kEnd};
const CoverItemLayout kRecipient1[] = {{kFixed, 1777, 1, 0, 0, 110, 350, 680, 0, 1, 0},
                                       {kName, 0, 1, 0, 0, 145, 680, 669, 40, 1, 0},
                                       {kDetails, 0, 1, 0, 0, 90, 680, 762, 40, 2, 40},
                                       {kNumberLabel, 1779, 1, 0, 0, 90, 350, 870, 0, 1, 0},
                                       {kNumber, 0, 1, 0, 0, 120, 680, 864, 100, 1, 0},
                                       kEnd};
const CoverItemLayout kSender0[] = {{kFixed, 1780, 1, 0, 0, 110, 350, 1021, 0, 1, 0},
                                    {kName, 0, 1, 0, 0, 145, 680, 1010, 40, 1, 0},
                                    {kDetails, 0, 1, 0, 0, 90, 680, 1101, 40, 5, 40},
                                    {kFixed, 1782, 1, 0, 0, 90, 350, 1335, 0, 1, 0},
                                    {kPhone, 0, 1, 0, 0, 140, 680, 1323, 30, 1, 0},
                                    {kFixed, 1784, 1, 0, 0, 90, 350, 1418, 0, 1, 0},
                                    {kNumber, 0, 1, 0, 0, 140, 680, 1406, 30, 1, 0},
                                    kEnd};
const CoverItemLayout kSender1[] = {{kFixed, 1781, 1, 0, 0, 110, 350, 1021, 0, 1, 0},
                                    {kName, 0, 1, 0, 0, 145, 680, 1010, 40, 1, 0},
                                    {kDetails, 0, 1, 0, 0, 90, 680, 1101, 40, 5, 40},
                                    {kFixed, 1783, 1, 0, 0, 90, 350, 1335, 0, 1, 0},
                                    {kPhone, 0, 1, 0, 0, 140, 680, 1323, 30, 1, 0},
                                    {kFixed, 1785, 1, 0, 0, 90, 350, 1418, 0, 1, 0},
                                    {kNumber, 0, 1, 0, 0, 140, 680, 1406, 30, 1, 0},
                                    kEnd};
const CoverItemLayout kSubject0[] = {{kFixed, 1786, 1, 0, 0, 100, 350, 1650, 0, 1, 0},
                                     {kHeader1, 0, 1, 0, 0, 130, 680, 1640, 40, 1, 0},
                                     {kFixed, 1788, 1, 0, 0, 90, 350, 1744, 0, 1, 0},
                                     {kHeader2, 0, 1, 0, 0, 110, 680, 1744, 40, 16, 49},
                                     kEnd};
const CoverItemLayout kSubject1[] = {{kFixed, 1787, 1, 0, 0, 100, 350, 1650, 0, 1, 0},
                                     {kHeader1, 0, 1, 0, 0, 130, 680, 1640, 40, 1, 0},
                                     {kFixed, 1789, 1, 0, 0, 90, 350, 1744, 0, 1, 0},
                                     {kHeader2, 0, 1, 0, 0, 110, 680, 1744, 40, 16, 49},
                                     kEnd};
const CoverItemLayout* const kLists[kCoverLists][2] = {
    {kDate0, kDate1}, {kRecipient0, kRecipient1}, {kSender0, kSender1}, {kSubject0, kSubject1}};

constexpr int kFixedTextChars = 50;
constexpr size_t kLineBytes = 127;
constexpr double kMmPerPoint = 25.4 / 72;

using WText = std::basic_string<WCHAR>;

// A UTF-16 text of at most `units` code units at byte `at` of a record.
WText FieldText(const BYTE* bytes, size_t size, size_t at, size_t units) {
  const ByteSpan span(bytes, size);
  WText text;
  uint16_t c = 0;
  for (size_t i = 0; i < units && span.U16(at + 2 * i, c) && c; ++i) text.push_back(static_cast<WCHAR>(c));
  return text;
}

WText Fixed(HMODULE resources, UINT id) {
  WCHAR text[kFixedTextChars + 1] = {};
  if (!resources || LoadStringW(resources, id, text, kFixedTextChars + 1) <= 0) return WText();
  return text;
}

bool Ansi(const WCHAR* text, std::string* out) {
  char* bytes = nullptr;
  int32_t length = 0;
  if (!fax_WideToAnsiAlloc(text, &bytes, &length)) return false;
  out->assign(bytes, static_cast<size_t>(length));
  GlobalFree(bytes);
  return true;
}

bool Wide(const std::string& text, std::vector<WCHAR>* out) {
  WCHAR* wide = nullptr;
  int32_t count = 0;
  if (!fax_AnsiToWideAlloc(text.c_str(), &wide, &count)) return false;
  out->assign(wide, wide + (count > 0 ? count - 1 : 0));
  GlobalFree(wide);
  return true;
}

// The destination's number with its dial prefix when that is on: prefix A
// for prefix choice 2, prefix B for choice 1.
WText NumberText(const CoverRecord& r, const CoverData& data, const FaxOptions& options) {
  const WText number = FieldText(r.destination.bytes, sizeof r.destination.bytes, kFaxNumber, kFaxNumberUnits);
  if (!data.dialPrefix) return number;
  uint16_t choice = 0;
  ByteSpan(r.destination.bytes, sizeof r.destination.bytes).U16(kFaxPrefixChoice, choice);
  const WCHAR* prefix = choice == 2 ? options.prefixA : choice == 1 ? options.prefixB : nullptr;
  return prefix ? WText(prefix) + number : number;
}

// The text of one layout row of list `list`.
WText RowText(int list, const CoverItemLayout& row, const CoverRecord& r, const CoverData& data,
              const FaxOptions& options, HMODULE resources) {
  const BYTE* dest = r.destination.bytes;
  const size_t destSize = sizeof r.destination.bytes;
  switch (list) {
    case 0:
      if (row.kind == kFixed) return Fixed(resources, row.stringId);
      return row.kind == kDate ? WText(data.date) : WText();
    case 1: {
      const bool group = data.groupCover == 1;
      uint16_t entryKind = 0;
      ByteSpan(dest, destSize).U16(kFaxEntryKind, entryKind);
      const bool named = entryKind == 1;
      switch (row.kind) {
        case kFixed: return Fixed(resources, row.stringId);
        case kName: return group ? WText(data.groupName) : FieldText(dest, destSize, kFaxCoverText1, (kFaxCoverText2 - kFaxCoverText1) / 2);
        case kHonorific:
          if (group) return WText();
          return data.honorific == 1 ? Fixed(resources, 1770) : data.honorific == 2 ? Fixed(resources, 1771) : WText();
        case kDetails: return group ? WText() : FieldText(dest, destSize, kFaxCoverText2, (kFaxResolution - kFaxCoverText2) / 2);
        case kSecondHonorific:
          if (group) return WText();
          return data.secondHonorific == 1 ? Fixed(resources, 1772)
                 : data.secondHonorific == 2 ? Fixed(resources, 1773) : WText();
        case kNumberLabel: return group || named ? WText() : Fixed(resources, row.stringId);
        case kNumber: return group || named ? WText() : NumberText(r, data, options);
        default: return WText();
      }
    }
    case 2:
      switch (row.kind) {
        case kFixed: return Fixed(resources, row.stringId);
        case kName: return data.senderName;
        case kDetails: return data.senderAddress;
        case kPhone: return data.senderPhone;
        case kNumber: return data.senderFax;
        default: return WText();
      }
    default:
      switch (row.kind) {
        case kFixed: return Fixed(resources, row.stringId);
        case kHeader1: return FieldText(r.headerText1, sizeof r.headerText1, 0, sizeof r.headerText1 / 2);
        case kHeader2: return FieldText(r.headerText2, sizeof r.headerText2, 0, sizeof r.headerText2 / 2);
        default: return WText();
      }
  }
}

// A stream writer that refuses to write past its room.
struct StreamOut {
  MutableByteSpan span;
  size_t at = 0;
  bool ok = true;
  void Op(const char op[3]) { Bytes(op, 2); }
  void U8(uint8_t v) {
    ok = ok && span.PutU8(at, v);
    at += 1;
  }
  void U16(uint16_t v) {
    ok = ok && span.PutU16BE(at, v);
    at += 2;
  }
  void U32(uint32_t v) {
    ok = ok && span.PutU32BE(at, v);
    at += 4;
  }
  void F32(float v) { U32(DrawFloatBits(v)); }
  void Bytes(const void* p, size_t n) {
    ok = ok && span.Put(at, p, n);
    at += n;
  }
};

// The widths of a line's characters in device units, one per character (a
// double-byte pair is one); false when a character has no glyph.
bool Widths(const std::string& ansi, const DeviceFontMetrics& m, float scale, std::vector<float>* widths) {
  widths->clear();
  for (size_t i = 0; i < ansi.size(); ++i) {
    const uint8_t c = static_cast<uint8_t>(ansi[i]);
    if (IsDBCSLeadByte(c) && i + 1 < ansi.size()) {
      if (!m.doubleByte) return false;
      widths->push_back(static_cast<float>(m.maxCharInc) * scale);
      ++i;
      continue;
    }
    if (c < m.firstChar || c > m.lastChar) return false;
    widths->push_back(static_cast<float>(m.widths[c]) * scale);
  }
  return true;
}

}  // namespace

const CoverItemLayout* cov_LayoutList(int list, int variant) {
  if (list < 0 || list >= kCoverLists) return nullptr;
  return kLists[list][variant ? 1 : 0];
}

int cov_GetCoverRecord(const void* list, uint32_t length, uint16_t index, CoverRecord* record) {
  if (!record) return 0;
  BYTE header[kFaxHeaderSize];
  if (!fax_GetListHeader(list, length, header) || !fax_GetListEntry(list, length, index, &record->destination))
    return 0;
  std::memcpy(record->headerText1, header + kCoverListHeaderText1, kCoverHeaderText1Size);
  std::memcpy(record->headerText2, header + kCoverListHeaderText2, kCoverHeaderText2Size);
  return 1;
}

int cov_SplitLines(const WCHAR* text, int bytesPerLine, int maxLines, std::vector<std::vector<WCHAR>>* lines) {
  lines->clear();
  std::string ansi;
  if (!text || !Ansi(text, &ansi)) return 0;
  const size_t width = bytesPerLine < 1 ? 1 : static_cast<size_t>(bytesPerLine) > kLineBytes ? kLineBytes
                                                                                              : static_cast<size_t>(bytesPerLine);
  const size_t most = maxLines < 1 ? 1 : static_cast<size_t>(maxLines);
  std::vector<std::string> split;
  std::string line;
  for (size_t i = 0; i < ansi.size() && split.size() < most; ++i) {
    const char c = ansi[i];
    if (c == '\r' && i + 1 < ansi.size() && ansi[i + 1] == '\n') {
      split.push_back(line);
      line.clear();
      ++i;
      continue;
    }
    const size_t take = IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < ansi.size() ? 2 : 1;
    if (line.size() + take > width) {
      split.push_back(line);
      line.clear();
      if (split.size() >= most) break;
    }
    line.append(ansi, i, take);
    i += take - 1;
  }
  if (!line.empty() && split.size() < most) split.push_back(line);
  for (const std::string& s : split) {
    std::vector<WCHAR> wide;
    if (!Wide(s, &wide)) return 0;
    lines->push_back(wide);
  }
  return 1;
}

void cov_PlaceItem(const WCHAR* text, const CoverItemLayout& layout, CoverItems* items) {
  std::vector<std::vector<WCHAR>> lines;
  if (layout.maxLines >= 2) {
    if (!cov_SplitLines(text, layout.bytesPerLine, layout.maxLines, &lines)) return;
  } else {
    const WText whole(text);
    lines.push_back(std::vector<WCHAR>(whole.begin(), whole.end()));
  }
  std::string all;
  if (!Ansi(text, &all)) return;
  int16_t size = static_cast<int16_t>(layout.size);
  // A long number is set smaller so that it fits 107 mm.
  if (layout.kind == kNumber && all.size() >= 52)
    size = static_cast<int16_t>(107.0 / static_cast<double>(all.size()) * 2 / 0.35277777777777775 * 10);
  const double em = layout.size / 10.0 * kMmPerPoint;  // 0.1 point -> mm
  for (size_t k = 0; k < lines.size(); ++k) {
    if (lines[k].empty()) continue;  // an empty line keeps its place only
    if (items->count >= kCoverMaxItems) return;
    const WText line(lines[k].begin(), lines[k].end());
    std::string bytes;
    if (!Ansi(line.c_str(), &bytes)) continue;
    CoverTextItem& item = items->item[items->count];
    item = CoverTextItem{};
    double x = layout.x;
    if (layout.hAnchor == 1) x -= static_cast<int32_t>(em * (static_cast<double>(bytes.size()) * 0.5) * 10);
    double y = layout.y + static_cast<double>(k) * layout.pitch;
    if (layout.vAnchor == 2) y -= em * 0.86 * 10;
    item.x = static_cast<int16_t>(x);
    item.y = static_cast<int16_t>(y);
    item.size = size;
    item.font = static_cast<int16_t>(layout.font);
    const size_t n = line.size() < 128 ? line.size() : 128;
    std::memcpy(item.text, line.data(), n * sizeof(WCHAR));
    ++items->count;
  }
}

int cov_BuildItems(const CoverRecord& record, const CoverData& data, const FaxOptions& options, HMODULE resources,
                   CoverItems* items) {
  if (!items) return 0;
  std::memset(items, 0, sizeof *items);
  const int variant = data.layoutVariant ? 1 : 0;
  for (int list = 0; list < kCoverLists; ++list) {
    for (const CoverItemLayout* row = kLists[list][variant]; row->kind != kCoverKindEnd; ++row) {
      const WText text = RowText(list, *row, record, data, options, resources);
      if (!text.empty()) cov_PlaceItem(text.c_str(), *row, items);
    }
  }
  return 1;
}

int32_t cov_StreamSize(const CoverItems& items) {
  int64_t size = 19;
  int16_t font = -1, pointSize = 0;
  for (int i = 0; i < items.count; ++i) {
    const CoverTextItem& item = items.item[i];
    std::string ansi;
    if (!Ansi(item.text, &ansi)) return -1;
    size += 15 + 5 * static_cast<int64_t>(ansi.size());
    if (item.font != font) size += 4;
    if (item.size != pointSize) size += 26;
    font = item.font;
    pointSize = item.size;
  }
  return size > INT32_MAX ? -1 : static_cast<int32_t>(size);
}

int32_t cov_WriteStream(const CoverItems& items, const CoverFonts& fonts, int32_t resolutionX, int32_t resolutionY,
                        uint8_t* out, uint32_t capacity) {
  if (!out) return -1;
  StreamOut s{MutableByteSpan(out, capacity)};
  // The fixed start: clip reset, draw mode 2, raster operation 13, solid black.
  s.Op("AR");
  s.Op("AK");
  s.U8(2);
  s.Op("AL");
  s.U8(1);
  s.U32(13);
  s.Op("AM");
  const uint8_t black[5] = {2, kDrawSpaceRgb, 0, 0, 0};
  s.Bytes(black, sizeof black);
  int16_t font = -1, pointSize = 0;
  std::vector<float> widths;
  for (int i = 0; i < items.count && s.ok; ++i) {
    const CoverTextItem& item = items.item[i];
    const int which = item.font == 2 ? 1 : 0;
    const DeviceFontMetrics* m = fonts.metrics[which];
    if (!m || fonts.id[which] == 0) return -1;
    std::string ansi;
    if (!Ansi(item.text, &ansi) || ansi.size() > 0xFFFF) return -1;
    const float scale = static_cast<float>(item.size) / 1000.0f * static_cast<float>(resolutionX) / 72.0f / 10.0f;
    if (!Widths(ansi, *m, scale, &widths) || widths.size() > 0xFFFF) return -1;
    if (item.font != font) {
      s.Op("DA");
      s.U16(static_cast<uint16_t>(fonts.id[which] | 4));
    }
    if (item.size != pointSize) {
      s.Op("Db");
      const float values[6] = {static_cast<float>(item.size) * static_cast<float>(resolutionX) / 720.0f, 0, 0,
                               static_cast<float>(item.size) * static_cast<float>(resolutionY) / -720.0f, 0, 0};
      for (float v : values) s.F32(v);
    }
    font = item.font;
    pointSize = item.size;
    s.Op("Dd");
    s.F32(static_cast<float>(item.x) * static_cast<float>(resolutionX) / 254.0f);
    s.F32(static_cast<float>(item.y) * static_cast<float>(resolutionY) / 254.0f);
    s.U8(2);
    s.U16(static_cast<uint16_t>(widths.size()));
    for (float w : widths) s.F32(w);
    s.U16(static_cast<uint16_t>(ansi.size()));
    s.Bytes(ansi.data(), ansi.size());
  }
  return s.ok ? static_cast<int32_t>(s.at) : -1;
}

std::vector<uint8_t> cov_FileNameRecord(const WCHAR* path) {
  if (!path || !path[0]) return {};
  WText name(path);
  const size_t slash = name.find_last_of(TEXT("\\/"));
  if (slash != WText::npos) name.erase(0, slash + 1);
  const size_t dot = name.find_last_of(TEXT('.'));
  if (dot != WText::npos) name.erase(dot);
  std::string ansi;
  if (name.empty() || !Ansi(name.c_str(), &ansi)) return {};
  if (ansi.size() > 256) ansi.resize(256);
  std::vector<uint8_t> record(ansi.size() + 29);
  StreamOut s{MutableByteSpan(record.data(), record.size())};
  s.Op("Eg");
  s.U16(static_cast<uint16_t>(ansi.size()));
  s.Bytes(ansi.data(), ansi.size());
  const float identity[6] = {1, 0, 0, 1, 0, 0};
  for (float v : identity) s.F32(v);
  s.U8(0);
  return record;
}
