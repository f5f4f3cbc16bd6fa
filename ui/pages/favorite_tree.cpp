// The settings tree of a favorite: a constant description of groups and
// settings, walked once per shown favorite. Branches that depend on a value
// are chosen as the walk reaches them and handed down the recursion; the
// tables themselves are shared by every dialog and never written.
#include "ui/pages/favorite_tree.h"

#include <commctrl.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/ddd_reader.h"
#include "core/devmode_merge.h"
#include "core/display_units.h"
#include "core/favorites.h"
#include "core/margin_store.h"
#include "core/option_list.h"
#include "core/paper_list.h"
#include "core/scrambler.h"
#include "core/settings_model.h"
#include "core/sheet_state.h"
#include "core/system_info.h"
#include "core/text_convert.h"
#include "ui/pages/favorites_file.h"
#include "ui/pages/page_number_lists.h"
#include "ui/sheet/driver_features.h"
#include "ui/sheet/number_text.h"
#include "ui/sheet/option_captions.h"
#include "ui/sheet/option_lists.h"
#include "ui/sheet/sheet_context.h"

namespace {

using WString = std::basic_string<WCHAR>;

constexpr int32_t kEnd = -3;
#define END {kEnd, 0, nullptr}

// Markers in place of a child table: the branch is chosen while the tree is built.
const TreeNode kByValue[] = {END};       // settings 334 and 321, by their value
const TreeNode kBySpecialPages[] = {END};  // 36874, by the special-pages mode
const TreeNode kByFinisher[] = {END};    // group 5317, by the finisher kind
const TreeNode kByColour[] = {END};      // group 5104, by the device's colour kind

constexpr int32_t kIdsNotUsed = 79;
constexpr int32_t kIdsLoginName = 80;
constexpr int32_t kGroupColour = 5104;
constexpr int32_t kGroupMargins = 5133;
constexpr int32_t kGroupFinishing = 5317;
constexpr int32_t kGroupFax = 9400;

#define LEAF(id) {0, id, nullptr}
#define GROUP(s, t) {s, 0, t}
#define HEAD(id, t) {0, id, t}
#define BY_VALUE(id) {0, id, kByValue}

// ---- the tables ----
const TreeNode kBinding[] = {LEAF(388), LEAF(438), END};
const TreeNode kPunch[] = {LEAF(453), END};
const TreeNode kStaple[] = {LEAF(1313), LEAF(441), LEAF(389), LEAF(388), END};
const TreeNode kOutput[] = {LEAF(8), LEAF(265), HEAD(36898, kBinding), HEAD(36899, kPunch),
                            HEAD(36874, kBySpecialPages), HEAD(36882, kStaple), END};
const TreeNode kCoverPaper[] = {LEAF(8), LEAF(7), END};
const TreeNode kCoverMargins[] = {LEAF(327), LEAF(328), END};
const TreeNode kCover[] = {GROUP(5147, kCoverPaper), GROUP(5148, kCoverMargins), LEAF(437), LEAF(342),
                           LEAF(343), LEAF(445), LEAF(1329), END};
const TreeNode kBooklet[] = {LEAF(320), LEAF(18), LEAF(341), LEAF(445), HEAD(36868, kCover),
                             LEAF(448), LEAF(449), LEAF(450), END};
const TreeNode kFinisher1[] = {BY_VALUE(334), GROUP(5319, kOutput), LEAF(16), LEAF(320), LEAF(18), LEAF(341),
                               LEAF(445), HEAD(36868, kCover), LEAF(444), LEAF(331), LEAF(270), LEAF(12), END};
const TreeNode kFinisher2[] = {BY_VALUE(334), GROUP(5319, kOutput), LEAF(16), GROUP(9447, kBooklet), LEAF(444),
                               LEAF(331), LEAF(270), LEAF(12), END};
const TreeNode kFinisher3[] = {BY_VALUE(334), LEAF(16), LEAF(270), LEAF(12), LEAF(18), LEAF(1349), LEAF(8), LEAF(265),
                               LEAF(453), LEAF(388), LEAF(438), HEAD(36874, kBySpecialPages), HEAD(36882, kStaple),
                               END};

// The levels of all colours and of each colour range: brightness, contrast, saturation.
const TreeNode kAllColours[] = {LEAF(274), LEAF(282), LEAF(278), END};
const TreeNode kRed[] = {LEAF(275), LEAF(283), LEAF(279), END};
const TreeNode kGreen[] = {LEAF(276), LEAF(284), LEAF(280), END};
const TreeNode kBlue[] = {LEAF(277), LEAF(285), LEAF(281), END};
const TreeNode kColourShort[] = {LEAF(271), LEAF(1314), LEAF(1346), GROUP(5130, kAllColours), GROUP(5127, kRed),
                                 GROUP(5128, kGreen), GROUP(5129, kBlue), END};
const TreeNode kAdjustment[] = {LEAF(1314), GROUP(5130, kAllColours), GROUP(5127, kRed), GROUP(5128, kGreen),
                                GROUP(5129, kBlue), END};
// The balance of each channel: highlights, midtones, shadows.
const TreeNode kBlack[] = {LEAF(401), LEAF(402), LEAF(403), END};
const TreeNode kCyan[] = {LEAF(392), LEAF(393), LEAF(394), END};
const TreeNode kMagenta[] = {LEAF(395), LEAF(396), LEAF(397), END};
const TreeNode kYellow[] = {LEAF(398), LEAF(399), LEAF(400), END};
const TreeNode kBalance[] = {LEAF(1315), GROUP(5123, kBlack), GROUP(5124, kCyan), GROUP(5125, kMagenta),
                             GROUP(5126, kYellow), END};
const TreeNode kProfiles[] = {LEAF(286), LEAF(287), LEAF(288), LEAF(1832), LEAF(1833), END};
const TreeNode kColourLong[] = {LEAF(270), LEAF(1289), LEAF(271), LEAF(293), LEAF(390), LEAF(23), LEAF(291),
                                LEAF(1346), GROUP(5117, kAdjustment), GROUP(5118, kBalance),
                                GROUP(5119, kProfiles), END};

const TreeNode kLayoutPages[] = {BY_VALUE(321), LEAF(437), LEAF(294), LEAF(1330), END};
const TreeNode kShift[] = {LEAF(267), LEAF(1283), LEAF(268), LEAF(269), END};
const TreeNode kGutter[] = {LEAF(382), LEAF(459), LEAF(460), LEAF(461), END};
const TreeNode kMargins[] = {LEAF(387), GROUP(kGroupMargins, nullptr), END};
const TreeNode kSelf383[] = {LEAF(383), END};
const TreeNode kPrintPosition[] = {HEAD(267, kShift), HEAD(36881, kGutter), GROUP(5110, kMargins),
                                   HEAD(383, kSelf383), END};
const TreeNode kLayout[] = {LEAF(7), LEAF(295), LEAF(264), LEAF(1337), HEAD(36891, kLayoutPages), LEAF(262),
                            LEAF(1281), LEAF(263), HEAD(36880, kPrintPosition), END};

const TreeNode kDevice[] = {LEAF(457),  LEAF(1332), LEAF(1324), LEAF(11),   LEAF(1333), LEAF(440),  LEAF(1331),
                            LEAF(1336), LEAF(1344), LEAF(1341), LEAF(1350), LEAF(1357), LEAF(1371), LEAF(1854),
                            LEAF(1318), LEAF(1307), LEAF(1310), LEAF(1316), LEAF(454),  LEAF(455),  LEAF(1293),
                            LEAF(1294), LEAF(1302), LEAF(330),  LEAF(1319), LEAF(443),  LEAF(345),  LEAF(1325),
                            LEAF(386),  LEAF(1342), LEAF(464),  LEAF(1343), LEAF(1861), LEAF(1348), LEAF(1345),
                            LEAF(1862), LEAF(1351), LEAF(1355), LEAF(471),  END};
const TreeNode kOther[] = {LEAF(1334), LEAF(1320), LEAF(458), LEAF(5146), LEAF(5147), LEAF(456),
                           GROUP(5177, kDevice), END};
const TreeNode kFaxNumbers[] = {LEAF(1866), LEAF(1867), LEAF(1868), END};
const TreeNode kFax[] = {LEAF(1803), LEAF(1860), LEAF(1859), HEAD(36912, kFaxNumbers), END};

const TreeNode kRoot[] = {GROUP(kGroupFinishing, kByFinisher), GROUP(kGroupColour, kByColour),
                          GROUP(5318, kLayout), GROUP(5120, kOther), GROUP(kGroupFax, kFax), END};

// Branches by value.
const TreeNode kSpecialPages0[] = {LEAF(332), LEAF(333), LEAF(388), END};
const TreeNode kFrontCover[] = {LEAF(410), LEAF(414), LEAF(412), END};
const TreeNode kBackCover[] = {LEAF(411), LEAF(447), LEAF(413), END};
const TreeNode kSpecialPages1[] = {LEAF(404), LEAF(407), LEAF(405), LEAF(408), LEAF(406), LEAF(409), LEAF(1834),
                                   GROUP(5136, kFrontCover), GROUP(5137, kBackCover), END};
const TreeNode kSpecialPages2[] = {LEAF(404), LEAF(1340), LEAF(407), LEAF(405), LEAF(408), LEAF(406), LEAF(409),
                                   LEAF(1834), END};
const TreeNode kJobType1[] = {LEAF(5129), LEAF(5130), LEAF(335), LEAF(1831), END};
const TreeNode kJobType2[] = {LEAF(5129), LEAF(335), LEAF(1831), END};
const TreeNode kJobType3[] = {LEAF(435), LEAF(436), LEAF(335), LEAF(1831), END};
const TreeNode kJobType4[] = {LEAF(451), LEAF(452), LEAF(335), LEAF(1831), END};
const TreeNode kPages1[] = {LEAF(296), LEAF(1285), END};
const TreeNode kPages2[] = {LEAF(322), LEAF(446), LEAF(323), LEAF(1291), LEAF(1292), LEAF(324), LEAF(1328),
                            LEAF(465), END};

#undef LEAF
#undef GROUP
#undef HEAD
#undef BY_VALUE
#undef END

// What one walk of the tree needs.
struct Walk {
  HWND tree;
  HANDLE printer;
  SheetState* state;
  SettingsModel* model;
  SettingsBuffer* settings;  // the favorite's
  DeviceBuffer* device;      // the dialog's
  HMODULE resources;
  int number;
  int unit;                  // 1 inch, else millimetres
};

struct Value {
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  bool Text() const { return type == DDMTYPE_STRING; }
  const WCHAR* String() const {
    const WCHAR* s = nullptr;
    std::memcpy(&s, cell, sizeof s);
    return s;
  }
  uint32_t Number() const {
    uint32_t v = 0;
    ddm_ReadUIntByType(cell, type, &v);
    return v;
  }
};

bool Read(const Walk& w, uint16_t functionId, Value* v) {
  return ddm_GetValue(functionId, w.settings, w.device, &v->type, &v->length, v->cell) == ITEM_OK;
}

uint32_t Number(const Walk& w, uint16_t functionId) {
  Value v;
  return Read(w, functionId, &v) && !v.Text() ? v.Number() : 0;
}

WString Text(const Walk& w, uint16_t functionId) {
  Value v;
  if (!Read(w, functionId, &v) || !v.Text() || !v.String()) return WString();
  return WString(v.String(), static_cast<size_t>(txt_BoundedLength(v.String(), static_cast<int>(v.length / 2))));
}

WString ResourceString(const Walk& w, int32_t id) {
  WCHAR text[256] = {};
  return LoadStringW(w.resources, static_cast<UINT>(id), text, 256) > 0 ? WString(text) : WString();
}

// Whether the value differs from the driver data's default (a setting
// without one never differs).
bool Differs(const Walk& w, uint16_t functionId, const Value& value, bool* known = nullptr) {
  uint64_t def = 0;
  uint16_t type = 0;
  int code = 0;
  if (known) *known = false;
  if (!ddm_GetDddDefault(w.model, functionId, &def, &type, &code)) return false;
  if (known) *known = true;
  bool differs = false;
  if (value.Text()) {
    const WCHAR* text = nullptr;
    if (type == DDMTYPE_STRING) std::memcpy(&text, &def, sizeof text);
    const WCHAR* mine = value.String();
    differs = ddm_CompareValues(DDMTYPE_STRING, &mine, &text, value.length / 2 + 1) != 0;
  } else if (type != DDMTYPE_STRING) {
    uint8_t cell[8] = {};
    differs = !ddm_StoreByType(cell, value.type, def) ||
              ddm_CompareValues(value.type, value.cell, cell, 0) != 0;
  }
  ddm_FreeDddValue(def, type);
  return differs;
}

// The driver data's caption of a setting, or empty.
WString Caption(const Walk& w, uint16_t functionId) {
  uint16_t type = 0, count = 0;
  WCHAR* name = nullptr;
  DddRecord* item = nullptr;
  int code = 0;
  WString caption;
  if (ddm_GetItemInfo(w.model, functionId, &type, &count, &name, &item, &code) && name) caption = name;
  if (name) GlobalFree(name);
  ddm_FreeItem(item);
  if (caption.empty()) {
    // A setting whose list its handler makes has its caption there.
    const SpecialValueRecord* special = nullptr;
    StampNameList stamps{};
    OptionList* list = opt_CreateList(w.printer, w.model, functionId, w.resources, nullptr, &special, &stamps);
    if (list && opt_GetCaption(list)) caption = opt_GetCaption(list);
    opt_FreeList(list);
    if (stamps.names) GlobalFree(stamps.names);
  }
  return caption;
}

// A leaf's caption: "!" hides the setting; the text ends at its first line feed.
bool LeafCaption(const Walk& w, const TreeNode& node, uint16_t functionId, WString* out) {
  *out = node.stringId ? ResourceString(w, node.stringId) : Caption(w, functionId);
  if (!out->empty() && (*out)[0] == TEXT('!')) return false;
  const size_t feed = out->find(TEXT('\n'));
  if (feed != WString::npos) out->resize(feed);
  if (!out->empty() && out->back() == TEXT('\r')) out->pop_back();
  return !out->empty();
}

WString CutAtLastReturn(const WCHAR* name) {
  WString s = name ? name : TEXT("");
  const size_t cr = s.rfind(TEXT('\r'));
  if (cr != WString::npos) s.resize(cr);
  return s;
}

// Option `i` of the setting: its name and whether its value equals `value`.
bool OptionName(const Walk& w, uint16_t functionId, uint16_t i, const Value* value, WString* name, bool* equal) {
  int code = 0;
  DddRecord* option = ddm_GetOption(w.model, functionId, i, &code);
  if (!option) return false;
  const void* optionValue = nullptr;
  const WCHAR* optionName = nullptr;
  uint16_t type = 0;
  ddm_GetOptionFields(w.model, option, &optionValue, &optionName, &type, nullptr);
  *name = CutAtLastReturn(optionName);
  uint32_t v = 0;
  *equal = value && optionValue && type != DDMTYPE_STRING && ddm_ReadUIntByType(optionValue, type, &v) &&
           static_cast<uint16_t>(v) == static_cast<uint16_t>(value->Number());
  ddm_FreeOption(option);
  return true;
}

int ListKind(const Walk& w, uint16_t functionId) {
  if (functionId == 306 || functionId == 359 || functionId == 385) return OPT_KIND_RANGE;
  const SpecialValueRecord* special = nullptr;
  StampNameList stamps{};
  OptionList* list = opt_CreateList(w.printer, w.model, functionId, w.resources, nullptr, &special, &stamps);
  const int kind = list ? opt_GetListKind(list) : OPT_KIND_NONE;
  opt_FreeList(list);
  if (stamps.names) GlobalFree(stamps.names);
  return kind;
}

bool IsLength(uint16_t functionId) {
  return functionId == 268 || functionId == 269 || functionId == 324 || functionId == 460 || functionId == 461;
}
bool IsSigned(uint16_t type) {
  return type == DDMTYPE_SHORT || type == DDMTYPE_LONG || type == DDMTYPE_INT || type == DDMTYPE_BOOL;
}

WString TakeGlobal(WCHAR* text) {
  WString s = text ? text : TEXT("");
  if (text) GlobalFree(text);
  return s;
}

// A length in tenths of a millimetre as the sheet's unit shows it.
WString LengthText(const Walk& w, uint16_t functionId, int32_t mm10, uint16_t type) {
  int decimals = 0;
  if (!uiu_GetItemDecimals(functionId, w.unit, &decimals)) decimals = 0;
  const int32_t shown = w.unit == 1 ? uiu_ToDisplayLength(mm10, functionId) : mm10;
  WCHAR* text = nullptr;
  return uiu_FormatItemValue(&text, decimals, 1, type, shown) ? TakeGlobal(text) : WString();
}

// The value text of an ordinary setting by its list kind; false for no line.
bool ValueText(const Walk& w, uint16_t functionId, const Value& value, WString* out) {
  switch (ListKind(w, functionId)) {
    case OPT_KIND_ONOFF:
    case OPT_KIND_CHOICES: {
      out->clear();
      WString name;
      bool equal = false;
      for (uint16_t i = 1; OptionName(w, functionId, i, &value, &name, &equal); ++i)
        if (equal) {
          *out = name;
          break;
        }
      return true;
    }
    case OPT_KIND_SINGLE: {
      bool equal = false;
      if (!OptionName(w, functionId, 1, nullptr, out, &equal)) out->clear();
      return true;
    }
    case OPT_KIND_RANGE: {
      if (value.Text()) return false;
      int32_t number = 0;
      if (!ddm_ReadIntByType(value.cell, value.type, &number)) return false;
      int32_t shown = number;
      uint8_t converted[8] = {};
      if (uiu_ConvertItemValue(UNIT_TO_DISPLAY, functionId, value.type, value.cell, converted) == 1) {
        int16_t narrow = 0;
        if (functionId >= 392 && functionId <= 403) {
          std::memcpy(&shown, converted, 4);
        } else {
          std::memcpy(&narrow, converted, 2);
          shown = narrow;
        }
      }
      WCHAR* text = nullptr;
      if (IsLength(functionId)) {
        *out = LengthText(w, functionId, shown, value.type);
      } else if (functionId == 385) {
        if (!uiu_FormatFixedPoint(&text, 1, 1, FIXED_POINT | FIXED_TRIM_ZERO_FRACTION, shown)) return false;
        *out = TakeGlobal(text);
      } else {
        if (!uiu_FormatItemValue(&text, 0, IsSigned(value.type), value.type, shown)) return false;
        *out = TakeGlobal(text);
      }
      return !out->empty();
    }
    case OPT_KIND_TEXT_LENGTH:
      if (!value.Text()) return false;
      *out = value.String() ? WString(value.String()) : WString();
      return true;
    default:
      return false;
  }
}

WString Line(bool differs, const WString& caption, const WString& value) {
  return WString(differs ? TEXT("*") : TEXT("")) + caption + TEXT(" : ") + value;
}

// A password shown as one "*" a character; the text is never shown. With
// driver feature 0x40000000 the protected copy is decoded only to count it.
bool PasswordLine(const Walk& w, const TreeNode& node, uint16_t functionId, WString* out, bool* differs) {
  Value value;
  WString caption;
  if (!Read(w, functionId, &value) || !value.Text() || !LeafCaption(w, node, functionId, &caption)) return false;
  *differs = Differs(w, functionId, value);
  size_t length = static_cast<size_t>(txt_BoundedLength(value.String(), static_cast<int>(value.length / 2)));
  if (uiu_HasDriverFeature(w.state, 0x40000000)) {
    const WString stored = Text(w, functionId == 5130 ? 5159 : 1858);
    length = 0;
    WCHAR* plain = nullptr;
    if (!stored.empty() && scr_ConvertString(2, stored.c_str(), &plain) && plain) {
      length = static_cast<size_t>(lstrlenW(plain));
      // The decoded password is wiped before its memory goes back.
      volatile WCHAR* wipe = plain;
      for (size_t i = 0; i < length; ++i) wipe[i] = 0;
      GlobalFree(plain);
    }
  }
  *out = Line(*differs, caption, WString(length, TEXT('*')));
  return true;
}

// The text of a leaf; false leaves it out.
bool LeafText(const Walk& w, const TreeNode& node, WString* out, bool* differs) {
  const uint16_t id = node.functionId;
  *differs = false;
  WString caption;
  Value value;
  switch (id) {
    case 23: {
      DWORD version = 0;
      if (sys_GetIcmVersion(&version) != 1) return false;
      break;
    }
    case 5130:
    case 436:
      return PasswordLine(w, node, id, out, differs);
    case 1832: {
      Value on;
      if (!Read(w, 1303, &on) || !LeafCaption(w, node, 1303, &caption)) return false;
      *differs = Differs(w, 1303, on);
      *out = Line(*differs, caption, on.Number() ? Text(w, 1832) : ResourceString(w, kIdsNotUsed));
      return true;
    }
    case 1833: {
      Value login, on;
      if (!Read(w, 1305, &login) || !Read(w, 1304, &on) || !LeafCaption(w, node, 1304, &caption)) return false;
      *differs = Differs(w, 1305, login);
      const WString shown = login.Number() ? ResourceString(w, kIdsLoginName)
                            : on.Number()  ? Text(w, 1833)
                                           : ResourceString(w, kIdsNotUsed);
      *out = Line(*differs, caption, shown);
      return true;
    }
    case 1834: {
      if (!Read(w, 1834, &value) || !LeafCaption(w, node, 1834, &caption)) return false;
      WCHAR list[128] = {};
      if (!pnl_FormatStoredList(list, 128, w.settings, w.device, kPageListTags, PNL_MAX_NUMBERS)) return false;
      *differs = Differs(w, 1834, value);
      *out = Line(*differs, caption, list);
      return true;
    }
    case 1854:
      return LeafCaption(w, node, id, out);
    default:
      break;
  }
  if (!Read(w, id, &value) || !LeafCaption(w, node, id, &caption)) return false;
  if (id == 11 && Number(w, 1324) == 0) {
    // Without its switch, the setting takes the driver data's default.
    uint64_t def = 0;
    uint16_t type = 0;
    int code = 0;
    if (ddm_GetDddDefault(w.model, 11, &def, &type, &code)) {
      if (type != DDMTYPE_STRING) ddm_StoreByType(value.cell, value.type, def);
      ddm_FreeDddValue(def, type);
    }
  }
  *differs = Differs(w, id, value);
  if (id == 8 && paper_HasList(w.model)) {
    const uint16_t paper = static_cast<uint16_t>(value.Number());
    const WCHAR* name = nullptr;
    if (paper_ListFind(w.model, 1, &paper, 3, &name) == 1 && name) {
      *out = Line(*differs, caption, name);
      return true;
    }
  }
  if ((id == 8 || id == 262) && ddm_IsCustomPaperCode(static_cast<uint16_t>(value.Number()))) {
    CustomPaperSlot slot{};
    WCHAR slotName[kCustomSlotNameChars] = {};
    uint32_t unitFlags[2] = {};
    uiu_GetUnitFlags(w.state, unitFlags);
    if (dmx_ReadCustomPaperSlot(w.settings, w.device, value.cell, value.type, &slot, slotName)) {
      const PaperCaptionSource source{slot.width, slot.length, slot.name[0] ? slot.name : slotName};
      WCHAR* text = opt_FormatPaperCaption(w.resources, &source, unitFlags);
      if (text) {
        *out = Line(*differs, caption, TakeGlobal(text));
        return true;
      }
    }
  }
  WString shown;
  if (!ValueText(w, id, value, &shown)) return false;
  *out = Line(*differs, caption, shown);
  return true;
}

HTREEITEM Insert(const Walk& w, HTREEITEM parent, const WString& text) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT;
  insert.item.pszText = const_cast<WCHAR*>(text.c_str());
  return reinterpret_cast<HTREEITEM>(SendMessageW(w.tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

void Expand(const Walk& w, HTREEITEM item) {
  SendMessageW(w.tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
}

// The paper margins of the favorite under group 5133: a line per paper of
// the driver data, the four margins under it.
bool MarginLines(const Walk& w, HTREEITEM parent) {
  Value perFavorite;
  if (!Read(w, 387, &perFavorite) || !Differs(w, 387, perFavorite)) return false;
  const HTREEITEM heading = Insert(w, parent, ResourceString(w, kGroupMargins));
  if (!heading) return false;
  const int orientation = static_cast<int>(Number(w, 7));
  HKEY key = nullptr;
  fav_OpenMarginKey(w.printer, w.model, &key, w.number);
  bool any = false;
  WString name;
  bool equal = false;
  for (uint16_t i = 1; OptionName(w, 8, i, nullptr, &name, &equal); ++i) {
    int code = 0;
    DddRecord* option = ddm_GetOption(w.model, 8, i, &code);
    const void* optionValue = nullptr;
    uint16_t type = 0;
    if (option) ddm_GetOptionFields(w.model, option, &optionValue, nullptr, &type, nullptr);
    uint32_t paper = 0;
    if (optionValue && type != DDMTYPE_STRING) ddm_ReadUIntByType(optionValue, type, &paper);
    ddm_FreeOption(option);
    WString line = name;
    if (ddm_IsCustomPaperCode(static_cast<uint16_t>(paper))) {
      CustomPaperSlot slot{};
      WCHAR slotName[kCustomSlotNameChars] = {};
      const uint16_t code16 = static_cast<uint16_t>(paper);
      if (dmx_ReadCustomPaperSlot(w.settings, w.device, &code16, DDMTYPE_WORD, &slot, slotName))
        line = slot.name[0] ? slot.name : slotName;
    }
    const HTREEITEM paperItem = Insert(w, heading, line);
    if (!paperItem) continue;
    WCHAR valueName[16];
    wsprintfW(valueName, TEXT("%u"), paper);
    int32_t display[4], defaults[4];  // top, bottom, right, left
    mrg_GetDefault(defaults, orientation);
    if (!key || !fav_ReadMarginValue(key, valueName, orientation, display))
      std::memcpy(display, defaults, sizeof display);
    const struct {
      uint16_t functionId;
      int32_t margin, standard;
    } margins[4] = {{1825, display[3], defaults[3]},
                    {1826, display[2], defaults[2]},
                    {1827, display[0], defaults[0]},
                    {1828, display[1], defaults[1]}};
    bool paperDiffers = false;
    for (const auto& m : margins) {
      Value v;
      v.type = DDMTYPE_LONG;
      v.length = 4;
      std::memcpy(v.cell, &m.margin, 4);
      // Without a default in the driver data a margin differs from the margin every paper starts with.
      bool known = false;
      bool differs = Differs(w, m.functionId, v, &known);
      if (!known) differs = m.margin != m.standard;
      WString caption = Caption(w, m.functionId);
      const size_t feed = caption.find(TEXT('\n'));
      if (feed != WString::npos) caption.resize(feed);
      Insert(w, paperItem, Line(differs, caption, LengthText(w, m.functionId, m.margin, DDMTYPE_LONG)));
      paperDiffers = paperDiffers || differs;
    }
    if (paperDiffers) Expand(w, paperItem);
    any = any || paperDiffers;
  }
  if (key) RegCloseKey(key);
  if (any) Expand(w, heading);
  return any;
}

// The child table a node opens, chosen now when its table is a marker.
const TreeNode* Children(const Walk& w, const TreeNode& node) {
  if (node.children == kBySpecialPages) {
    int mode = 0;
    uiu_GetSpecialPagesMode(w.state, &mode);
    return mode == 1 ? kSpecialPages1 : mode == 2 ? kSpecialPages2 : kSpecialPages0;
  }
  if (node.children == kByFinisher) {
    switch (uiu_GetFinisherKind(1, w.settings, w.device, w.state)) {
      case 1: return kFinisher1;
      case 2: return kFinisher2;
      case 3: return kFinisher3;
      default: return nullptr;
    }
  }
  if (node.children == kByColour) return uiu_GetDeviceColorKind(w.model) == 2 ? kColourShort : kColourLong;
  if (node.children == kByValue) {
    const uint32_t value = Number(w, node.functionId);
    if (node.functionId == 334) {
      switch (value) {
        case 1: return kJobType1;
        case 2: return kJobType2;
        case 3: return kJobType3;
        case 4: return kJobType4;
        default: return nullptr;
      }
    }
    return value == 1 ? kPages1 : value == 2 ? kPages2 : nullptr;
  }
  return node.children;
}

// Builds one table under `parent`; true when anything in it differs.
bool BuildLevel(const Walk& w, const TreeNode* table, HTREEITEM parent) {
  bool anyDiffers = false;
  for (const TreeNode* node = table; node->stringId != kEnd; ++node) {
    WString text;
    bool differs = false;
    const TreeNode* children = node->children;
    if (!node->functionId) {
      if (node->stringId == kGroupMargins) {
        anyDiffers = MarginLines(w, parent) || anyDiffers;
        continue;
      }
      if (node->stringId == kGroupFax && ddd_GetProductKind(w.model->main) != 4) continue;
      children = Children(w, *node);
      if (!children) continue;
      text = ResourceString(w, node->stringId);
    } else if (children && children != kByValue) {
      text = Caption(w, node->functionId);
      if (!fvt_CleanCaption(&text[0])) continue;
      text.resize(static_cast<size_t>(lstrlenW(text.c_str())));
      children = Children(w, *node);
    } else {
      if (!LeafText(w, *node, &text, &differs)) continue;
      children = children ? Children(w, *node) : nullptr;
    }
    if (text.empty()) continue;
    const HTREEITEM item = Insert(w, parent, text);
    if (!item) continue;
    if (children) differs = BuildLevel(w, children, item) || differs;
    if (children && differs) Expand(w, item);
    anyDiffers = anyDiffers || differs;
  }
  // A heading that received nothing goes again.
  if (parent != TVI_ROOT &&
      !SendMessageW(w.tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(parent)))
    SendMessageW(w.tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(parent));
  return anyDiffers;
}

}  // namespace

int fvt_CleanCaption(WCHAR* text) {
  if (!text) return 0;
  if (text[0] == TEXT('!')) return 0;
  WCHAR* to = text;
  for (const WCHAR* from = text; *from; ++from)
    if (*from != TEXT('\n')) *to++ = *from;
  *to = 0;
  return 1;
}

namespace {

// The walk over `settings` read with `device` in the dialog's sheet; false without a sheet.
bool MakeWalk(HWND dialog, HWND tree, SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device,
              int number, Walk* w) {
  SheetState* state = dlg_GetSheetState(dialog);
  if (!state || !model || !settings) return false;
  *w = Walk{tree, state->printer, state, model, settings, device, dlg_GetResourceModule(), number,
            dlg_GetLocaleMeasure(state) == MEASURE_US ? 1 : 0};
  return true;
}

}  // namespace

int fvt_SettingLine(HWND dialog, SettingsModel* model, SettingsBuffer* settings, uint16_t functionId, WCHAR** text,
                    int* differs) {
  if (!text || !differs || !settings) return 0;
  *text = nullptr;
  Walk w{};
  SettingsBuffer* working = nullptr;
  DeviceBuffer* device = nullptr;
  if (!dlg_GetPageSettings(dialog, &working, &device) || !MakeWalk(dialog, nullptr, model, settings, device, 0, &w))
    return 0;
  const TreeNode node{0, functionId, nullptr};
  WString line;
  bool d = false;
  if (!LeafText(w, node, &line, &d)) return 0;
  *text = txt_DuplicateGlobal(line.c_str());
  *differs = d ? 1 : 0;
  return *text ? 1 : 0;
}

int fvt_BuildTree(HWND dialog, HWND tree, SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device,
                  int number) {
  Walk w{};
  if (!tree || !MakeWalk(dialog, tree, model, settings, device, number, &w)) return 0;
  SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  BuildLevel(w, kRoot, TVI_ROOT);
  const LPARAM first = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
  if (first) SendMessageW(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, first);
  return 1;
}

int fvt_ShowFavorite(MessageContext*, HWND dialog, SettingsModel* model, const SettingsBuffer* settings, int number,
                     int treeId, SettingsBuffer* detail) {
  HWND tree = GetDlgItem(dialog, treeId);
  SettingsBuffer* working = nullptr;
  DeviceBuffer* device = nullptr;
  if (!tree || !model || !detail) return 0;
  SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  if (!dlg_GetSheetState(dialog) || !dlg_GetPageSettings(dialog, &working, &device)) return 0;
  if (settings) {
    *detail = *settings;
  } else if (!fav_LoadEntry(dlg_GetSheetState(dialog)->printer, model, working, device, number, detail, nullptr, 0,
                            nullptr, 0, nullptr, favfile_SlotCount(model))) {
    return 0;
  }
  return fvt_BuildTree(dialog, tree, model, detail, device, number);
}
