#include "tools/tolvprint/settings_table.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "core/conflict_messages.h"
#include "core/constraint_engine.h"
#include "core/ddd_reader.h"
#include "core/display_units.h"
#include "core/margin_store.h"
#include "core/model_config.h"
#include "core/module_state.h"
#include "tools/tolvprint/text_units.h"

namespace tolvprint {

namespace {

// The public DEVMODE's fields by their offset.
struct Field {
  uint32_t offset;
  const char* name;
};
constexpr Field kDevmodeFields[] = {
    {0, "dmDeviceName"},       {64, "dmSpecVersion"},      {66, "dmDriverVersion"},   {68, "dmSize"},
    {70, "dmDriverExtra"},     {72, "dmFields"},           {76, "dmOrientation"},     {78, "dmPaperSize"},
    {80, "dmPaperLength"},     {82, "dmPaperWidth"},       {84, "dmScale"},           {86, "dmCopies"},
    {88, "dmDefaultSource"},   {90, "dmPrintQuality"},     {92, "dmColor"},           {94, "dmDuplex"},
    {96, "dmYResolution"},     {98, "dmTTOption"},         {100, "dmCollate"},        {102, "dmFormName"},
    {166, "dmLogPixels"},      {168, "dmBitsPerPel"},      {172, "dmPelsWidth"},      {176, "dmPelsHeight"},
    {180, "dmNup"},            {184, "dmDisplayFrequency"}, {188, "dmICMMethod"},     {192, "dmICMIntent"},
    {196, "dmMediaType"},      {200, "dmDitherType"},      {204, "dmReserved1"},      {208, "dmReserved2"},
    {212, "dmPanningWidth"},   {216, "dmPanningHeight"},
};
constexpr uint32_t kPublicDevmodeSize = 220;

// A font record's fields by their offset.
constexpr Field kFontFields[] = {
    {0, "height"},          {4, "width"},           {8, "escapement"},     {12, "orientation"},
    {16, "weight"},         {20, "italic"},         {21, "underline"},     {22, "strike-out"},
    {23, "character set"},  {24, "output precision"}, {25, "clip precision"}, {26, "quality"},
    {27, "pitch and family"}, {28, "face name"},
};

// Settings the sample model's data does not name, in the words of what they do.
struct OwnName {
  uint16_t id;
  const char* name;
};
constexpr OwnName kOwnNames[] = {
    {1, "Printer name (DEVMODE dmDeviceName)"},
    {257, "Settings version (DDMVersion)"},
    {258, "Driver version (DRVVersion)"},
    {259, "Model name"},
    {297, "Stamp name"},
    {299, "Stamp text"},
    {301, "Stamp colour"},
    {302, "Stamp frame"},
    {303, "Stamp position"},
    {304, "Stamp font"},
    {311, "Stamp angle"},
    {336, "Reduced job header (form registration)"},
    {339, "Reset the printer per page"},
    {351, "Annotation: place of the user"},
    {352, "Annotation: place of the user and host"},
    {353, "Annotation: place of the document name"},
    {354, "Annotation: place of the page number"},
    {355, "Annotation: place of the date"},
    {356, "Annotation: place of the time"},
    {357, "Annotation font"},
    {364, "Annotation angle"},
    {373, "Annotation colour"},
    {374, "Document property file"},
    {376, "Fax cover sheet"},
    {377, "Fax cover style"},
    {379, "Fax: one job for all destinations (a group cover)"},
    {380, "Fax destinations"},
    {381, "Fax: cover sheet only"},
    {1285, "Poster cut marks"},
    {1286, "Stamp on the first page only"},
    {1287, "Logo drawn transparent"},
    {1288, "Stamp tiled over the sheet"},
    {1296, "Annotation: user"},
    {1297, "Annotation: user and host"},
    {1298, "Annotation: document name"},
    {1299, "Annotation: page number"},
    {1300, "Annotation: date"},
    {1301, "Annotation: time"},
    {1333, "PJL job header from the user interface"},
    {1334, "Skip blank pages"},
    {1337, "Borders around the pages of a sheet"},
    {1800, "Fax: delayed send"},
    {1801, "Fax: send time, hour"},
    {1802, "Fax: send time, minute"},
    {1820, "Fax cover: sender's name"},
    {1821, "Fax cover: sender's address"},
    {1822, "Fax cover: sender's telephone"},
    {1823, "Fax cover: sender's fax"},
    {1856, "Logo scale"},
    {1857, "Logo file"},
    {4103, "Duplex unit installed"},
    {5203, "Prompt at the start of a job"},
    {8205, "Job version"},
};

const char* TypeName(uint16_t type) {
  switch (type) {
    case DDMTYPE_BOOL: return "bool";
    case DDMTYPE_SHORT: return "i16";
    case DDMTYPE_WORD: return "u16";
    case DDMTYPE_LONG: return "i32";
    case DDMTYPE_DWORD: return "u32";
    case DDMTYPE_STRING: return "string";
    case DDMTYPE_BYTE: return "byte";
    case DDMTYPE_LOGFONT: return "font";
    case DDMTYPE_INT: return "int";
    default: return "?";
  }
}

// The value as stored: a number, a quoted text, a font's face and size.
std::string RawValue(uint16_t type, uint32_t length, const uint64_t& cell) {
  char buffer[96];
  if (type == DDMTYPE_STRING) {
    const WCHAR* text = nullptr;
    std::memcpy(&text, &cell, sizeof text);
    // One row a setting: line ends in a text are shown as escapes.
    std::string shown;
    for (char c : Utf8Units(text, length / 2))
      shown += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return "\"" + shown + "\"";
  }
  if (type == DDMTYPE_LOGFONT) {
    const BYTE* record = nullptr;
    std::memcpy(&record, &cell, sizeof record);
    LOGFONTW font;
    std::memcpy(&font, record, sizeof font);
    std::snprintf(buffer, sizeof buffer, "font \"%s\" height %d weight %d", Utf8Units(font.lfFaceName, 32).c_str(),
                  static_cast<int>(font.lfHeight), static_cast<int>(font.lfWeight));
    return buffer;
  }
  int32_t v = 0;
  ddm_ReadIntByType(&cell, type, &v);
  if (type == DDMTYPE_DWORD && static_cast<uint32_t>(v) > 0xFFFF)
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(v));
  else if (type == DDMTYPE_DWORD || type == DDMTYPE_WORD || type == DDMTYPE_BYTE)
    std::snprintf(buffer, sizeof buffer, "%u", static_cast<unsigned>(v));
  else
    std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(v));
  return buffer;
}

// Settings of one name told apart by what they belong to.
constexpr OwnName kQualified[] = {
    {14, "Resolution (print quality)"},
    {1860, "Resolution (fax)"},
    {274, "Brightness (all colours)"},
    {275, "Brightness (red range)"},
    {276, "Brightness (green range)"},
    {277, "Brightness (blue range)"},
    {278, "Saturation (all colours)"},
    {279, "Saturation (red range)"},
    {280, "Saturation (green range)"},
    {281, "Saturation (blue range)"},
    {282, "Contrast (all colours)"},
    {283, "Contrast (red range)"},
    {284, "Contrast (green range)"},
    {285, "Contrast (blue range)"},
    {441, "Cover Sheet (special pages: a cover before the document)"},
    {1292, "Cover Sheet (booklet: the booklet's cover)"},
    {343, "Booklet (finishing dialog)"},
};

// Settings that are a choice of off (0) or on (1) without a name for it.
constexpr uint16_t kOnOff[] = {336, 339, 376, 379, 381, 1800};

// A place on the sheet: the column in the high byte (1 left, 2 centre, 3
// right), the row in the low byte (1 top, 2 middle, 3 foot); 0 nowhere.
constexpr uint16_t kPlaces[] = {303, 351, 352, 353, 354, 355, 356};

int32_t IntOf(uint16_t id, ConstraintContext* context, int32_t otherwise = 0) {
  int32_t v = 0;
  return ddm_GetIntValue(id, context->settings, context->device, &v) ? v : otherwise;
}

// The layouts of setting 321 that place the pages themselves.
constexpr int32_t kLayoutPoster = 1, kLayoutBooklet = 2;

// Why a setting the job holds is unused, or empty when it is used: the
// annotation's font and colour while no annotation line is on, a part's
// place while its line is off; the stamp's look while it has no text;
// copies in a fax, which goes out once; the pages per sheet and the
// finishing dialog's booklet switch beside a layout that places the pages.
std::string UnusedWhy(uint16_t id, ConstraintContext* context) {
  if (id >= 351 && id <= 356)
    return IntOf(static_cast<uint16_t>(1296 + (id - 351)), context) ? std::string() : "unused while its line is off";
  if (id >= 357 && id <= 373) {
    for (uint16_t line = 1296; line <= 1301; ++line)
      if (IntOf(line, context)) return std::string();
    return "unused while the annotation is off";
  }
  if (id >= 301 && id <= 319) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint64_t cell = 0;
    const WCHAR* text = nullptr;
    if (ddm_GetValue(299, context->settings, context->device, &type, &length, &cell) != ITEM_OK) return std::string();
    std::memcpy(&text, &cell, sizeof text);
    return !text || Utf8Units(text, length / 2).empty() ? "unused while the job has no stamp" : std::string();
  }
  if ((id == 12 || id == 18) && IntOf(380, context) > 0) return "unused: a fax goes out once";
  const int32_t layout = IntOf(321, context);
  if (id == 295 && layout == kLayoutBooklet) return "unused: Layout Booklet puts two pages on each side";
  if (id == 295 && layout == kLayoutPoster) return "unused: Layout Poster prints each page over several sheets";
  if (id == 343 && layout == kLayoutBooklet) return "the booklet the job prints is Layout's (Booklet)";
  return std::string();
}

struct Row {
  uint16_t id = 0, area = 0, type = 0;
  uint64_t offset = 0;
  uint32_t size = 0;
  bool flag = false;  // a bit of a flag word
  bool setting = false;  // named by the model or as the job's own: not a field of the record
  std::string name;
};

// A value the demo's own settings name.
std::string OwnValue(uint16_t id, int32_t v) {
  if (std::find(std::begin(kOnOff), std::end(kOnOff), id) != std::end(kOnOff) && (v == 0 || v == 1))
    return v ? "On" : "Off";
  if (std::find(std::begin(kPlaces), std::end(kPlaces), id) != std::end(kPlaces)) {
    static const char* kColumns[] = {nullptr, "left", "centre", "right"};
    static const char* kRows[] = {nullptr, "top", "middle", "foot"};
    const int column = (v >> 8) & 0xFF, row = v & 0xFF;
    // A stamp's place of 0 is the whole page: the text is tiled over it.
    // An annotation line has its place at the page's edge, or none yet.
    if (v == 0) return id == 303 ? "tiled over the page (0)" : "not placed (0)";
    if (column >= 1 && column <= 3 && row >= 1 && row <= 3 && (v >> 16) == 0)
      return std::string(kRows[row]) + " " + kColumns[column];
  }
  if (id == 302 && v >= 0 && v <= 2) return v == 0 ? "None" : v == 1 ? "Rectangle" : "Ellipse";
  if (id == 377) return v == 0 ? "Style 1" : "Style 2";
  if (id == 301 || id == 373) {
    char rgb[48];
    std::snprintf(rgb, sizeof rgb, "red %d, green %d, blue %d", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
    return rgb;
  }
  return std::string();
}

// A length in tenths of a millimetre, in millimetres with one decimal.
std::string Millimetres(int32_t tenths) {
  char text[32];
  const int64_t v = tenths;
  std::snprintf(text, sizeof text, "%s%lld.%lld mm", v < 0 ? "-" : "", static_cast<long long>((v < 0 ? -v : v) / 10),
                static_cast<long long>((v < 0 ? -v : v) % 10));
  return text;
}

constexpr uint16_t kLeftMargin = 1825, kBottomMargin = 1828;

// The margin the margin page shows while the user's margins are off: the
// printer's minimum of the paper it shows (setting 1824) at the job's
// orientation (setting 7), or 0 where margins are shown as zero (383).
bool PrinterMargin(uint16_t id, ConstraintContext* context, int32_t* out) {
  if (IntOf(383, context) == 1) return *out = 0, true;
  const int32_t paper = IntOf(1824, context, -1);
  const int orientation = IntOf(7, context) == MARGIN_LANDSCAPE ? MARGIN_LANDSCAPE : MARGIN_PORTRAIT;
  SettingsModel* model = context->model;
  const uint16_t count = model ? ddd_GetRecordCount(model->main, 10) : 0;
  for (uint32_t ordinal = 1; ordinal <= count; ++ordinal) {
    DddRecord* record = nullptr;
    if (ddd_GetRecordByOrdinal(1, model->main, model->linked, 10, ordinal, &record) != DDD_OK || !record) return false;
    const auto* p = static_cast<const DddPaperRecord*>(record);
    int32_t stored[4] = {p->margin2.y, p->margin1.y, p->margin1.x, p->margin2.x};
    const bool found = p->key == paper;
    ddd_FreeRecord(&record);
    if (!found) continue;
    int32_t display[4] = {};
    if (mrg_ConvertOrder(MARGIN_TO_DISPLAY, orientation, stored, display) != 1) return false;
    // Left, right, top and bottom in the display order.
    static const int kSide[4] = {3, 2, 0, 1};
    *out = display[kSide[id - kLeftMargin]];
    return true;
  }
  return false;
}

// A number as its page shows it, with its unit, where the page converts
// it: the colour balance's steps, lengths in millimetres (the demo's
// measurement system), angles in degrees and the logo's scale in percent.
// Empty for a setting the pages show as stored or by its name.
std::string PageValue(uint16_t id, uint16_t type, const uint64_t& cell, ConstraintContext* context) {
  int32_t v = 0;
  if (!ddm_ReadIntByType(&cell, type, &v)) return std::string();
  char text[48];
  uint32_t converted = 0;
  if (id >= 392 && id <= 403) {
    if (uiu_ConvertItemValue(UNIT_TO_DISPLAY, id, type, &cell, &converted) != 1) return std::string();
    std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<int32_t>(converted)));
    return text;
  }
  if (id == 268 || id == 269 || id == 324) {
    if (uiu_ConvertItemValue(UNIT_TO_DISPLAY, id, type, &cell, &converted) != 1) return std::string();
    std::snprintf(text, sizeof text, "%d mm", static_cast<int>(static_cast<int16_t>(converted)));
    return text;
  }
  if (id == 311 || id == 364 || id == 1856) {
    const char* unit = id == 1856 ? " %" : " degrees";
    if (v % 10 == 0)
      std::snprintf(text, sizeof text, "%d%s", static_cast<int>(v / 10), unit);
    else
      std::snprintf(text, sizeof text, "%s%d.%d%s", v < 0 ? "-" : "", std::abs(v / 10), std::abs(v % 10), unit);
    return text;
  }
  if (id >= kLeftMargin && id <= kBottomMargin && IntOf(387, context) != 1) {
    int32_t minimum = 0;
    return PrinterMargin(id, context, &minimum) ? Millimetres(minimum) : std::string();
  }
  // The paper and margin lengths the pages show with one decimal.
  if (id == 460 || id == 461 || (id >= kLeftMargin && id <= kBottomMargin) || id == 1863 || id == 1864 ||
      ddm_IsCustomSlotSizeId(id))
    return Millimetres(v);
  return std::string();
}

// The value of a row as the settings pages name it, else as stored.
std::string ShownValue(const Row& row, ConstraintContext* context, bool* readable) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint64_t cell = 0;
  *readable = ddm_GetValue(row.id, context->settings, context->device, &type, &length, &cell) == ITEM_OK;
  if (!*readable) return "(unreadable)";
  const std::string raw = RawValue(type, length, cell);
  if (type == DDMTYPE_STRING || type == DDMTYPE_LOGFONT || !row.setting) return raw;
  int32_t number = 0;
  ddm_ReadIntByType(&cell, type, &number);
  const std::string page = PageValue(row.id, type, cell, context);
  if (!page.empty()) return page;
  const std::string own = OwnValue(row.id, number);
  if (!own.empty()) return own;
  const HMODULE resources = mod_GetResDll();
  const uint32_t units[2] = {0, 0};
  WCHAR text[kValueTextSize] = {};
  if (resources && cst_GetValueText(0, resources, context, text, row.id, &cell, units) && text[0]) {
    // A range's bounds are no names of its values: those are numbers.
    const std::string named = Utf8Units(text, kValueTextSize);
    if (named != "min" && named != "max") return named;
  }
  if (type == DDMTYPE_BOOL) return raw == "0" ? "Off" : "On";
  return raw;
}

// A name for a setting the model does not name, from the record it belongs to.
std::string RecordName(const Row& row, const std::vector<Row>& rows) {
  if (row.area == AREA_DEVMODE && row.offset < kPublicDevmodeSize)
    for (const Field& f : kDevmodeFields)
      if (f.offset == row.offset) return std::string("DEVMODE ") + f.name;
  for (const Row& record : rows) {
    if (record.type != DDMTYPE_LOGFONT || record.area != row.area || record.id == row.id || record.name.empty() ||
        row.offset < record.offset || row.offset >= record.offset + record.size)
      continue;
    for (const Field& f : kFontFields)
      if (record.offset + f.offset == row.offset) return record.name + ": " + f.name;
  }
  for (const OwnName& own : kOwnNames)
    if (own.id == row.id) return own.name;
  // A flag word, and the flags it holds.
  uint16_t first = 0, last = 0;
  for (const Row& other : rows)
    if (other.flag && other.area == row.area && other.offset == row.offset) {
      if (!first) first = other.id;
      last = other.id;
    }
  const std::string word = "the flag word of settings " + std::to_string(first) + " to " + std::to_string(last);
  if (first && !row.flag) return word;
  uint32_t mask = 0;
  if (first && dma_GetBitMask(row.id, &mask) == 1) {
    char bit[32];
    std::snprintf(bit, sizeof bit, "bit 0x%08X of ", static_cast<unsigned>(mask));
    return bit + word;
  }
  for (const Row& other : rows)
    if (other.id != row.id && other.area == row.area && other.offset == row.offset && !other.name.empty() &&
        other.type == row.type)
      return other.name + " (the same value)";
  // Else the place of its cell, in the record's words.
  const uint64_t publicPart = row.area == AREA_DEVMODE ? kPublicDevmodeSize : 0;
  static const char* kRecords[] = {"the DEVMODE's driver part", "the NDEV001 area", "the printer's device settings"};
  return "unnamed, in " + std::string(kRecords[row.area < 3 ? row.area : 0]) + " at byte " +
         std::to_string(row.offset - publicPart);
}

}  // namespace

std::string SettingsTable(SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device,
                          SettingsBuffer* defaults, DeviceBuffer* defaultDevice, SettingsTableCounts* counts,
                          const std::vector<uint16_t>* asked) {
  std::string modelName;
  int nameCode = 0;
  if (WCHAR* name = ddm_GetModelName(model, &nameCode)) {
    modelName = Utf8Units(name, 260);
    GlobalFree(name);
  }
  std::vector<Row> rows;
  for (const ItemRange* r = g_itemRanges; r->entries; ++r)
    for (const ItemEntry* e = r->entries; e->functionId; ++e) {
      Row row;
      row.id = e->functionId;
      uint32_t typeSize = 0, cellSize = 0;
      dma_LookupItem(row.id, &row.type, nullptr, &typeSize, &cellSize, settings, device, nullptr, &row.offset,
                     &row.area);
      row.size = cellSize ? cellSize : typeSize;
      uint32_t mask = 0;
      row.flag = dma_GetBitMask(row.id, &mask) == 1 && mask != 0;
      int code = 0;
      if (WCHAR* name = ddm_GetItemDisplayName(model, row.id, &code)) {
        row.name = Utf8Units(name, 260);
        GlobalFree(name);
      }
      // The model answers its own name for settings it does not name.
      if (row.name == modelName) row.name.clear();
      for (const OwnName& q : kQualified)
        if (q.id == row.id && !row.name.empty()) row.name = q.name;
      row.setting = !row.name.empty();
      for (const OwnName& own : kOwnNames)
        if (own.id == row.id && row.name.empty()) {
          row.name = own.name;
          row.setting = true;
        }
      rows.push_back(row);
    }
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.id < b.id; });
  // Records first, so their fields can be named after them.
  for (Row& row : rows)
    if (row.name.empty() && row.type == DDMTYPE_LOGFONT) row.name = RecordName(row, rows);
  for (Row& row : rows)
    if (row.name.empty()) row.name = RecordName(row, rows);

  // Settings (or fields) of one name that no table above tells apart: by their ID.
  for (Row& row : rows) {
    for (const Row& other : rows)
      if (other.setting == row.setting && other.id != row.id && other.name == row.name) {
        row.name += " (setting " + std::to_string(row.id) + ")";
        break;
      }
  }

  static const char* kAreaNames[] = {"devmode", "ndev001", "device"};
  ConstraintContext context{model, settings, device};
  ConstraintContext defaultContext{model, defaults, defaultDevice};
  std::ostringstream table;
  char line[96];
  std::snprintf(line, sizeof line, "%-6s %-8s %-7s %s\n", "ID", "area", "type", "setting: value");
  SettingsTableCounts n;
  for (const bool settingRows : {true, false}) {
    table << (settingRows ? "The settings, as the settings pages name them (and the job's own, which the "
                            "application's DEVMODE carries):\n"
                          : "\nThe records' other fields, as stored (the DEVMODE's public fields, the font "
                            "records' fields, the flag words and their bits, and the bytes no setting names):\n")
          << line;
    for (const Row& row : rows) {
      if (row.setting != settingRows) continue;
      bool readable = false;
      std::string value = ShownValue(row, &context, &readable);
      const std::string unused = row.setting && readable ? UnusedWhy(row.id, &context) : std::string();
      bool noted = false;
      if (defaults && readable) {
        bool known = false;
        const std::string before = ShownValue(row, &defaultContext, &known);
        if (known && before != value) {
          value += " (default " + before + ")";
          noted = true;
          // A field of a record follows its setting, a feature that is off
          // leaves its settings unused, and the demo sets some settings of
          // its own: none of them is a change the person's options made.
          if (!row.setting)
            value += "; a field of the record";
          else if (!unused.empty())
            value += "; " + unused;
          else if (asked && std::find(asked->begin(), asked->end(), row.id) == asked->end())
            value += "; set by the demo, not by an option";
          else
            ++n.changed;
        }
      }
      // Beside a layout that places the pages, the settings it overrides say so.
      if (!noted && (row.id == 295 || row.id == 343) && !unused.empty()) value += "; " + unused;
      std::string name = row.name;
      if (cfg_IsItemEnforced(row.id, model->overrides)) name += " [enforced by the model file]";
      char cells[96];
      std::snprintf(cells, sizeof cells, "%-6u %-8s %-7s ", row.id, kAreaNames[row.area < 3 ? row.area : 0],
                    TypeName(row.type));
      table << cells << name << ": " << value << "\n";
      ++n.rows;
      n.settings += row.setting;
    }
  }
  if (counts) *counts = n;
  return table.str();
}

}  // namespace tolvprint
