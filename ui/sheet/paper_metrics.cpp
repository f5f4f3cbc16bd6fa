// Paper metrics, the output extent and the fit percentage.
#include "ui/sheet/paper_metrics.h"

#include "core/constraint_engine.h"
#include "core/paper_checks.h"
#include "core/paper_list.h"
#include "core/settings_model.h"

namespace {

constexpr uint16_t kSameAsPaper = 267;
constexpr int16_t kFirstListPaper = 512;

bool ReadInt(SettingsBuffer* settings, DeviceBuffer* device, uint16_t id, int32_t* v) {
  return ddm_GetIntValue(id, settings, device, v) != 0;
}

DddPoint Clamp16(long x, long y) {
  auto c = [](long v) { return static_cast<uint16_t>(v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v); };
  return DddPoint{c(x), c(y)};
}

}  // namespace

int sum_GetPaperMetrics(SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device, uint16_t paperCode,
                        int /*perUser*/, DddPoint* size, DddPoint* printable, DddPoint* firstMargins,
                        DddPoint* secondMargins) {
  if (!model || !settings || !device) return 0;
  if (paper_HasList(model) && static_cast<int16_t>(paperCode) >= kFirstListPaper) {
    SIZEL s{}, p{};
    POINTL m1{}, m2{};
    if (paper_ListGetMetrics(model, static_cast<int16_t>(paperCode), &s, &p, &m1, &m2) != PAPER_OK) return 0;
    if (size) *size = Clamp16(s.cx, s.cy);
    if (printable) *printable = Clamp16(p.cx, p.cy);
    if (firstMargins) *firstMargins = Clamp16(m1.x, m1.y);
    if (secondMargins) *secondMargins = Clamp16(m2.x, m2.y);
    return 1;
  }
  const ConstraintContext context{model, settings, device};
  DddPoint s{}, p{};
  if (!cst_GetPaperExtent(&context, paperCode, &s) || !cst_GetPrintableExtent(&context, paperCode, &p)) return 0;
  DddRecord* record = ddm_GetPaperRecord(model, paperCode);
  if (!record) return 0;
  DddPoint m1{}, m2{};
  const int ok = ddd_GetPaperMargins(record, &m1, &m2) == 0;
  ddd_FreeRecord(&record);
  if (!ok) return 0;
  if (size) *size = s;
  if (printable) *printable = p;
  if (firstMargins) *firstMargins = m1;
  if (secondMargins) *secondMargins = m2;
  return 1;
}

int sum_GetOutputExtent(SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device, uint32_t* width,
                        uint32_t* length) {
  if (!width || !length) return 0;
  int32_t paper = 0, output = 0, wholePaper = 0, binding = 0, edge = 0, bindingMargin = 0, multi = 0;
  if (!ReadInt(settings, device, 8, &paper) || !ReadInt(settings, device, 262, &output) ||
      !ReadInt(settings, device, 383, &wholePaper) || !ReadInt(settings, device, 1283, &binding) ||
      !ReadInt(settings, device, 321, &multi))
    return 0;
  const uint16_t code = static_cast<uint16_t>(output == kSameAsPaper ? paper : output);
  DddPoint size{}, printable{}, m1{}, m2{};
  if (!sum_GetPaperMetrics(model, settings, device, code, 0, &size, &printable, &m1, &m2)) return 0;
  if (wholePaper == 1) m1 = m2 = DddPoint{0, 0};  // the whole paper: no margins
  long w = wholePaper == 1 ? size.x : printable.x, l = wholePaper == 1 ? size.y : printable.y;
  if (binding) {
    if (!ReadInt(settings, device, 267, &edge) || !ReadInt(settings, device, 268, &bindingMargin)) return 0;
    // The edge's margin and the opposite one: width parts for edges 1, 3
    // (first pair) and 2, 7 (second), length parts for 4, 8 and 5, 6.
    struct Edge {
      int32_t code;
      bool widthAxis, firstPair;
    } const kEdges[] = {{1, true, true},  {3, true, true},   {2, true, false}, {7, true, false},
                        {4, false, true}, {8, false, true},  {5, false, false}, {6, false, false}};
    for (const Edge& e : kEdges) {
      if (e.code != edge) continue;
      const DddPoint& near = e.firstPair ? m1 : m2;
      const DddPoint& far = e.firstPair ? m2 : m1;
      const int margin = e.widthAxis ? near.x : near.y;
      if (margin < bindingMargin) {
        if (e.widthAxis)
          w = static_cast<long>(size.x) - far.x - bindingMargin;
        else
          l = static_cast<long>(size.y) - far.y - bindingMargin;
      }
    }
  }
  if (w < 0) w = 0;
  if (l < 0) l = 0;
  uint32_t ow = static_cast<uint32_t>(w), ol = static_cast<uint32_t>(l);
  if (multi == 1) {
    int32_t pages = 0;
    if (!ReadInt(settings, device, 296, &pages)) return 0;
    if (pages == 258) {
      const uint32_t across = ol, down = 2 * ow;
      ow = across;
      ol = down;
    } else {
      ow *= static_cast<uint32_t>((pages >> 8) & 0xFF);
      ol *= static_cast<uint32_t>(pages & 0xFF);
    }
  }
  *width = ow;
  *length = ol;
  return 1;
}

int sum_ComputeScalePercent(SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device, int32_t* percent) {
  if (!percent || !model || !settings || !device) return 0;
  int32_t scaling = 0;
  if (!ReadInt(settings, device, 1281, &scaling)) return 0;
  if (scaling) return ReadInt(settings, device, 263, percent) ? 1 : 0;
  int32_t paper = 0, wholePaper = 0;
  if (!ReadInt(settings, device, 8, &paper) || !ReadInt(settings, device, 383, &wholePaper)) return 0;
  DddPoint size{}, printable{};
  if (!sum_GetPaperMetrics(model, settings, device, static_cast<uint16_t>(paper), 0, &size, &printable, nullptr,
                           nullptr))
    return 0;
  const DddPoint input = wholePaper == 1 ? size : printable;
  uint32_t width = 0, length = 0;
  if (!sum_GetOutputExtent(model, settings, device, &width, &length)) return 0;
  // An empty paper has no fit percentage.
  if (input.x == 0 || input.y == 0) return 0;
  const uint64_t across = (static_cast<uint64_t>(width) * 1000 / input.x + 5) / 10;
  const uint64_t down = (static_cast<uint64_t>(length) * 1000 / input.y + 5) / 10;
  const uint64_t smaller = across < down ? across : down;
  *percent = static_cast<int32_t>(smaller > 0x7FFFFFFF ? 0x7FFFFFFF : smaller);
  return 1;
}
