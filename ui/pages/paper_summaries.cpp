// The paper and layout summary texts, built from the display names of the
// working settings' values and from resource strings. The page handlers
// decide when to build them; these functions only make the texts.
#include "ui/pages/paper_summaries.h"

#include <string>

#include "core/constraint_engine.h"
#include "core/ddd_reader.h"
#include "core/module_state.h"
#include "core/paper_list.h"
#include "core/settings_model.h"
#include "core/sheet_state.h"
#include "core/units_paper.h"
#include "ui/pages/page_number_lists.h"
#include "ui/sheet/ansi_text.h"
#include "ui/sheet/driver_features.h"
#include "ui/sheet/sheet_context.h"

namespace {

using WString = std::basic_string<WCHAR>;

constexpr int kPartChars = 128;  // a part of a special-pages line reaches this: the line fails
constexpr uint32_t kFeatureSpecialPages = 0x8000000;
constexpr int32_t kFaxJob = 5;
constexpr UINT kIdsExtra = 5320, kIdsDocumentPaper = 5321, kIdsUncollated = 9432, kIdsCollated = 9433,
               kIdsPapers = 9434, kIdsMarked = 9435, kIdsFitted = 9446, kIdsHolds = 9436, kIdsStitched = 9437;
constexpr int32_t kBookletLayout = 2;
constexpr int16_t kOutcomeNotAvailable = 6;

bool LoadPart(UINT id, WString* out) {
  WCHAR text[256] = {};
  HMODULE resources = mod_GetResDll();
  const int n = resources ? LoadStringW(resources, id, text, 256) : 0;
  if (n <= 0) return false;
  *out = WString(text, static_cast<size_t>(n));
  return true;
}

bool Value(MessageContext* context, uint16_t functionId, int32_t* value) {
  return ddm_GetIntValue(functionId, context->settings, context->device, value) != 0;
}

// The display name of the setting's current value (its list held for the lookup).
bool ValueName(MessageContext* context, uint16_t functionId, WString* out) {
  OptionList* list = nullptr;
  if (opt_AcquireList(context->window, mod_GetResDll(), context->model, functionId, nullptr, &list) != 0)
    return false;
  const WCHAR* name = nullptr;
  const bool named = opt_GetValueName(dlg_GetSheetContext(context->window), functionId, &name) && name;
  if (named) *out = name;
  opt_ReleaseList(context->window, functionId);
  return named;
}

bool Caption(MessageContext* context, uint16_t functionId, WString* out) {
  OptionList* list = nullptr;
  if (opt_AcquireList(context->window, mod_GetResDll(), context->model, functionId, nullptr, &list) != 0)
    return false;
  const WCHAR* caption = nullptr;
  const bool found = opt_GetItemCaption(dlg_GetSheetContext(context->window), functionId, &caption) && caption;
  if (found) *out = caption;
  opt_ReleaseList(context->window, functionId);
  return found;
}

// A name cut by uiu_StripBracketSuffix in `mode` when it is short enough.
WString Stripped(WString name, int mode) {
  if (name.size() >= static_cast<size_t>(kPartChars)) return name;
  name.push_back(0);
  uiu_StripBracketSuffix(&name[0], mode);
  name.resize(static_cast<size_t>(lstrlenW(name.c_str())));
  return name;
}

// A paper is named as its list names it ("B5 (JIS)", not "B5").
WString PaperName(MessageContext*, WString name) { return name; }

// ---- special-pages summary ----

struct LineType {
  int type;
  uint16_t captionSetting;  // 0: string 5321
  uint16_t source;
};
const LineType kLineTypes[] = {{1, 0, 265}, {2, 404, 407}, {3, 405, 408}, {4, 406, 409}, {5, 332, 333}};

const LineType* TypeOf(int type) {
  for (const LineType& t : kLineTypes)
    if (t.type == type) return &t;
  return nullptr;
}

// ", " between parts; empty parts are skipped; a part of 128 characters or more fails.
bool AppendPiece(WString* line, const WString& part) {
  if (part.empty()) return true;
  if (part.size() >= static_cast<size_t>(kPartChars)) return false;
  if (!line->empty()) *line += TEXT(", ");
  *line += part;
  return true;
}

// The tray's own paper and media; *other is set when the tray holds another
// paper than the one chosen (the paper chosen is not named twice).
bool TrayDetails(MessageContext* context, int32_t source, WString* size, WString* media, bool* other) {
  int32_t v = 0;
  switch (source) {
    case 4:
      return ValueName(context, 388, media);
    case 7:
      if (!Value(context, 453, &v)) return false;
      return v == 48 || ValueName(context, 453, media);
    case 264:
      if (!Value(context, 447, &v)) return false;
      return v == 0 || ValueName(context, 447, media);
  }
  WORD ids[TRAY_ITEM_COUNT] = {};
  if (!paper_GetTrayItemIds(source, ids)) return true;
  const uint16_t sizeId = ids[TRAY_ITEM_PAPER_SIZE], mediaId = ids[2];
  if (Value(context, sizeId, &v) && v != 273) {
    if (!ValueName(context, sizeId, size)) return false;
    int32_t chosen = 0;
    *other = Value(context, 8, &chosen) && chosen != v;
  }
  if (Value(context, mediaId, &v) && v != 28 && !ValueName(context, mediaId, media)) return false;
  return true;
}

bool TraySource(MessageContext* context, uint16_t sourceSetting, WString* out) {
  WString name;
  int32_t source = 0;
  if (!ValueName(context, sourceSetting, &name) || !Value(context, sourceSetting, &source)) return false;
  WString size, media;
  bool other = false;
  if (!TrayDetails(context, source, &size, &media, &other)) return false;
  if (other) {
    WString holds;
    if (!LoadPart(kIdsHolds, &holds)) return false;
    size = holds + size;
  } else {
    size.clear();
  }
  if (!media.empty()) {
    // The bracket goes with the blank that set it apart.
    media = Stripped(media, 2);
    while (!media.empty() && media.back() == u' ') media.pop_back();
  }
  *out = name;
  if (!size.empty() || !media.empty()) {
    *out += TEXT(" (");
    *out += size;
    if (!size.empty() && !media.empty()) *out += TEXT(", ");
    *out += media;
    *out += TEXT(")");
  }
  return true;
}

bool SpecialExtra(MessageContext* context, int type, WString* out) {
  out->clear();
  int32_t v = 0;
  const bool wanted = (type == 2 && Value(context, 1340, &v) && v != 0) || (type == 5 && Value(context, 332, &v) && v == 1);
  return !wanted || LoadPart(kIdsExtra, out);
}

bool PageListText(MessageContext* context, WString* out) {
  out->clear();
  WCHAR list[kPageListChars + 1] = {};
  if (!pnl_FormatStoredList(list, kPageListChars + 1, context->settings, context->device, kPageListTags,
                            PNL_MAX_NUMBERS))
    return false;
  if (!list[0]) return true;
  out->push_back(u'(');
  out->append(list);
  out->push_back(u')');
  return true;
}

bool SpecialLine(MessageContext* context, int type, bool withCaption, int32_t jobType, WString* out) {
  const LineType* t = TypeOf(type);
  if (!t) return false;
  WString caption;
  if (withCaption) {
    if (!t->captionSetting) {
      if (!LoadPart(kIdsDocumentPaper, &caption)) return false;
    } else {
      if (!Caption(context, t->captionSetting, &caption)) return false;
      caption += TEXT(": ");
    }
  }
  WString parts;
  if (type == 1) {
    WString paper;
    if (!ValueName(context, 8, &paper)) return false;
    if (!AppendPiece(&parts, PaperName(context, std::move(paper)))) return false;
  }
  if (jobType != kFaxJob) {
    WString extra, source, pages;
    if (!SpecialExtra(context, type, &extra) || !AppendPiece(&parts, extra)) return false;
    if (!TraySource(context, t->source, &source) || !AppendPiece(&parts, source)) return false;
    if (type == 4 && (!PageListText(context, &pages) || !AppendPiece(&parts, pages))) return false;
  }
  *out = caption + parts;
  return true;
}

// ---- layout summary ----

struct Budget {
  WCHAR* buffer;
  int left;
  size_t at = 0;

  bool Append(const WString& text) {
    if (left - 2 * static_cast<int>(text.size()) <= 0) return false;
    left -= 2 * static_cast<int>(text.size());
    for (WCHAR c : text) buffer[at++] = c;
    buffer[at] = 0;
    return true;
  }
};

struct LayoutValues {
  int32_t collate, layout, scale, paper, orientation, outputPaper, outputOrientation, finishing, s1329;
};

bool ReadLayoutValues(MessageContext* context, LayoutValues* v) {
  int32_t raw[9] = {};
  static const uint16_t kIds[9] = {18, 320, 341, 8, 7, 327, 328, 448, 1329};
  for (int i = 0; i < 9; ++i)
    if (!Value(context, kIds[i], &raw[i])) return false;
  // These four are one-byte settings, told apart by their one-byte values.
  for (int i : {1, 2, 6, 7}) raw[i] &= 0xFF;
  *v = {raw[0], raw[1], raw[2], raw[3], raw[4], raw[5], raw[6], raw[7], raw[8]};
  return true;
}

// The layout's value name with its last comma taken out.
WString WithoutLastComma(WString name) {
  const size_t comma = name.rfind(u',');
  if (comma != WString::npos) name.erase(comma, 1);
  return name;
}

bool AppendScale(MessageContext* context, Budget* b) {
  SheetState* state = dlg_GetSheetState(context->window);
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  if (ddm_GetValue(445, context->settings, context->device, &type, &length, cell) != ITEM_OK) return false;
  ConflictSet* set = cst_NewConflictSet();
  if (!set) return false;
  const uint16_t rc = cst_EvaluateChange(CST_MODE_ALL, state ? state->printer : nullptr, context->model,
                                         context->settings, context->device, nullptr, 445, type, cell, set, nullptr, 0);
  const int16_t outcome = set->outcome;
  cst_FreeConflictSet(set);
  if (rc == 1) return false;
  WString scale, punch;
  if (outcome == kOutcomeNotAvailable ? !LoadPart(kIdsFitted, &scale) : !ValueName(context, 445, &scale)) return false;
  if (!ValueName(context, 341, &punch)) return false;
  int32_t v = 0;
  if (Value(context, 341, &v) && (v & 0xFF) == 5) {
    // From its last "(" on; a name without one is used whole.
    const size_t open = punch.rfind(u'(');
    if (open != WString::npos) punch.erase(0, open);
  }
  return b->Append(TEXT(", ")) && b->Append(scale) && b->Append(TEXT(" ")) && b->Append(punch);
}

bool PaperPair(MessageContext* context, uint16_t paper, uint16_t orientation, WString* out) {
  WString name, turned;
  if (!ValueName(context, paper, &name) || !ValueName(context, orientation, &turned)) return false;
  *out = PaperName(context, std::move(name)) + TEXT(" ") + turned;
  return true;
}

bool MinimumWidth(MessageContext* context, int32_t code, uint16_t* width) {
  DddRecord* record = nullptr;
  if (ddd_ReadRecord(0, context->model->main, context->model->linked, 10, static_cast<uint16_t>(code), 0, &record) !=
      DDD_OK)
    return false;
  DddPoint size{};
  const bool ok = ddd_GetPaperMinSize(record, &size) == DDD_OK;
  ddd_FreeRecord(&record);
  *width = size.x;
  return ok;
}

bool AppendPaperPairs(MessageContext* context, const LayoutValues& v, Budget* b) {
  // A booklet is told with its pages and sheet whatever its staple: the
  // Binding dialog's Booklet box is ticked for it (a booklet without the
  // saddle stitch said nothing of it).
  int32_t pageLayout = 0;
  const bool booklet = Value(context, 321, &pageLayout) && pageLayout == kBookletLayout;
  if (!(v.layout == 9 || v.layout == 10 || v.scale == 5 || booklet)) return true;
  int marked = 0;  // 1: the document's pair, 2: the output pair
  if (v.s1329) {
    uint16_t paperWidth = 0, outputWidth = 0;
    if (!MinimumWidth(context, v.paper, &paperWidth) || !MinimumWidth(context, v.outputPaper, &outputWidth))
      return false;
    marked = outputWidth < paperWidth ? 1 : 2;
  }
  // A saddle stitch without the booklet layout (321) is no booklet: its line
  // names the pages and the sheet they are stitched in, not a booklet the
  // Poster and Booklet dialog says is off.
  const UINT pairsName = v.scale != 5 && !booklet ? kIdsStitched : kIdsPapers;
  WString first, second, papers, mark;
  if (!PaperPair(context, 8, 7, &first) || !PaperPair(context, 327, 328, &second) || !LoadPart(pairsName, &papers))
    return false;
  if (marked && !LoadPart(kIdsMarked, &mark)) return false;
  if (marked == 1) first += mark;
  if (marked == 2) second += mark;
  return b->Append(TEXT("\r\n")) && b->Append(papers) && b->Append(first) && b->Append(TEXT(", ")) &&
         b->Append(second);
}

bool AppendFinishing(MessageContext* context, const LayoutValues& v, Budget* b) {
  if (!v.finishing) return true;
  WString name;
  if (!ValueName(context, 448, &name)) return false;
  const uint16_t detail = v.finishing == 1 ? 449 : v.finishing >= 2 && v.finishing <= 4 ? 450 : 0;
  if (detail) {
    WString more;
    if (!ValueName(context, detail, &more)) return false;
    name += TEXT(" (") + more + TEXT(")");
  }
  return b->Append(TEXT("\r\n")) && b->Append(name);
}

}  // namespace

int psum_BuildSpecialPages(MessageContext* context, WCHAR* out, int capacity) {
  if (!context || !out || capacity < 1) return 0;
  out[0] = 0;
  int32_t jobType = 0;
  if (!Value(context, 334, &jobType)) return 0;
  int special[3] = {};
  int count = 0;
  if (uiu_HasDriverFeature(dlg_GetSheetState(context->window), kFeatureSpecialPages)) {
    static const uint16_t kSettings[3] = {404, 405, 406};
    for (int i = 0; i < 3; ++i) {
      int32_t v = 0;
      if (Value(context, kSettings[i], &v) && v == 1) special[count++] = 2 + i;
    }
  } else {
    int32_t v = 0;
    if (Value(context, 332, &v) && v != 0) special[count++] = 5;
  }
  WString text;
  if (!SpecialLine(context, 1, count > 0, jobType, &text)) return 0;
  if (jobType != kFaxJob) {
    for (int i = 0; i < count; ++i) {
      WString line;
      if (!SpecialLine(context, special[i], true, jobType, &line)) return 0;
      text += TEXT("\r\n") + line;
    }
  }
  if (text.size() >= static_cast<size_t>(capacity)) return 0;
  lstrcpynW(out, text.c_str(), capacity);
  return 1;
}

int psum_ShowSpecialPages(MessageContext* context) {
  if (!context) return 0;
  WCHAR text[1024];
  if (!psum_BuildSpecialPages(context, text, 1024)) return 0;
  return SetDlgItemTextW(context->window, kSpecialPagesSummaryControl, text) ? 1 : 0;
}

int psum_BuildLayoutSummary(MessageContext* context, WCHAR* buffer, int budget) {
  if (!context || !buffer || budget < 2) return 0;
  buffer[0] = 0;
  LayoutValues v{};
  if (!context->settings || !context->model || !ReadLayoutValues(context, &v)) return 0;
  Budget b{buffer, budget};
  WString part;
  if (!LoadPart(v.collate ? kIdsCollated : kIdsUncollated, &part) || !b.Append(part)) return 0;
  if (v.layout) {
    WString layout;
    if (!ValueName(context, 320, &layout) || !b.Append(TEXT(", ")) || !b.Append(WithoutLastComma(layout))) return 0;
  }
  if (v.scale && !AppendScale(context, &b)) return 0;
  if (!AppendPaperPairs(context, v, &b)) return 0;
  if (!AppendFinishing(context, v, &b)) return 0;
  return 1;
}

int psum_ShowLayoutSummary(MessageContext* context, int32_t controlId) {
  if (!context) return 0;
  WCHAR text[kLayoutSummaryBudget / 2] = {};
  // What was built is written even when a part could not be: the text then
  // depends on the settings alone, not on what the control showed before
  // (an earlier summary, or none on a page opened fresh).
  const int built = psum_BuildLayoutSummary(context, text, kLayoutSummaryBudget);
  return SetDlgItemTextW(context->window, controlId, text) && built ? 1 : 0;
}
