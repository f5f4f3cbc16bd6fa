// The levels and channel-balance tabs of the nested colour sheet (pages 11
// and 26, templates 506 and 512): their control tables, the handlers that
// choose which of a control's four settings it shows, the bitmap samples
// beside the levels and the painted sample of the balance, and the sheet's
// three pages as the image page's buttons open them.
#include "ui/pages/colour_pages.h"

#include <prsht.h>

#include <iterator>

#include "core/module_state.h"
#include "ui/controls/control_common.h"
#include "ui/controls/control_handlers.h"
#include "ui/controls/picture_controls.h"
#include "ui/controls/sample_image.h"
#include "ui/pages/page_records.h"
#include "ui/pages/sheet_pages.h"
#include "ui/sheet/sheet_context.h"
#include "ui/sheet/window_services.h"

namespace {

constexpr uint32_t Tag(uint16_t id) { return pg_Tag(id); }

template <size_t N>
constexpr uint16_t Count(const ControlRecord (&)[N]) {
  return static_cast<uint16_t>(N);
}

constexpr uint16_t kSeparateRanges = 1314, kColourRange = 272;
constexpr uint16_t kBalanceOn = 1315, kChannel = 391;
constexpr int32_t kBalanceCheck = 1227, kSampleControl = 2607;
constexpr int kChannels = 4, kRows = 3, kLevels = 7;
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

bool IsStateMessage(UINT message, LPARAM lParam) {
  return message == UM_REFRESH_CONTROL || ctl::IsNotify(message, lParam, PSN_SETACTIVE);
}

int32_t Chain(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam, const ControlRecord* record,
              const void* extra) {
  return ctl::ChainDefault(context, message, wParam, lParam, record, extra);
}

// ---- the balance sample's fixed tables ----
// Row r's cell controls, level 1 to 7.
const int32_t kCells[kRows][kLevels] = {
    {1242, 1241, 1240, 1239, 1238, 1237, 1236},
    {1249, 1248, 1247, 1246, 1245, 1244, 1243},
    {1256, 1255, 1254, 1253, 1252, 1251, 1250},
};
// Row r's setting for channel 0-3.
const uint16_t kRowSettings[kRows][kChannels] = {{401, 392, 395, 398}, {402, 393, 396, 399}, {403, 394, 397, 400}};
const COLORREF kRowColours[kRows][kChannels] = {
    {0x787878, 0xF9F9A4, 0xF9A4F9, 0xA4F9F9},
    {0x464646, 0xFFFF00, 0xFF00FF, 0x00FFFF},
    {0x000000, 0xCDCD30, 0xCD1ECD, 0x30CDCD},
};

}  // namespace

// ---------------------------------------------------------------- levels

int32_t adj_GroupItemHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                             const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (IsStateMessage(message, lParam)) {
    int32_t separate = 0, range = 0;
    if (!ddm_GetIntValue(kSeparateRanges, context->settings, context->device, &separate) ||
        !ddm_GetIntValue(kColourRange, context->settings, context->device, &range))
      return 1;
    const int32_t count = record->tagCount;
    if (count > 0) {
      // One set for all colours is the last setting of the list.
      if (!separate)
        dlg_SetCurrentItemIndex(context->window, record, count - 1);
      else if (range >= 0 && range < count)
        dlg_SetCurrentItemIndex(context->window, record, range);
    }
  }
  return Chain(context, message, wParam, lParam, record, extra);
}

LRESULT adj_BitmapSampleProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, const ControlRecord* record) {
  if (message != WM_PAINT) return pic_DefPictureProc(control, message, wParam, lParam, record);
  const auto* descriptor = record ? static_cast<const PictureDescriptor*>(record->extra) : nullptr;
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(control, &paint);
  BitmapEntry* list = nullptr;
  HPALETTE palette = nullptr;
  if (dc && descriptor &&
      pic_LoadValueBitmap(dlg_GetResourceModule(), GetParent(control), GetDlgCtrlID(control), descriptor->bitmapId,
                          &list, &palette) == PIC_OK &&
      list && list[0].bitmap) {
    if (mod_IsRtlUiLanguage()) {
      if (HBITMAP mirrored = pic_MirrorBitmap(list[0].bitmap)) {
        DeleteObject(list[0].bitmap);
        list[0].bitmap = mirrored;
      }
    }
    // The saturation's sample, red at its end, is grey too in greyscale.
    pic_GreyInGreyscale(GetParent(control), list[0].bitmap);
    BITMAP info{};
    RECT client{};
    GetClientRect(control, &client);
    HDC memory = CreateCompatibleDC(dc);
    if (memory && GetObjectW(list[0].bitmap, sizeof info, &info)) {
      HGDIOBJ old = SelectObject(memory, list[0].bitmap);
      HPALETTE oldPalette = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
      if (palette) RealizePalette(dc);
      StretchBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
      if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
      SelectObject(memory, old);
    }
    if (memory) DeleteDC(memory);
  }
  pic_FreeBitmapList(list);
  if (palette) DeleteObject(palette);
  EndPaint(control, &paint);
  return pic_CallPreviousProc(control, message, wParam, lParam);
}

// ---------------------------------------------------------------- channel balance

int32_t pg26_Channel(int32_t value) { return value >= 0 && value < kChannels ? value : 0; }

int pg26_CellsOfValue(int row, uint32_t value) {
  if (row < 0 || row >= kRows) return 0;
  for (int level = 0; level < kLevels; ++level)
    if (value & (1u << (row * 8 + level))) return level + 1;
  return 0;
}

COLORREF pg26_RowColour(int row, int32_t channel) {
  if (row < 0 || row >= kRows) return kWhite;
  return kRowColours[row][pg26_Channel(channel)];
}

int32_t pg26_ChannelItemHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (IsStateMessage(message, lParam)) {
    int32_t on = 0, channel = 0;
    if (!ddm_GetIntValue(kBalanceOn, context->settings, context->device, &on) ||
        !ddm_GetIntValue(kChannel, context->settings, context->device, &channel))
      return 1;
    // A channel the tables do not know shows channel 0, never a setting
    // beside the control's four.
    const int32_t index = pg26_Channel(channel);
    if (index < record->tagCount && dlg_SetCurrentItemIndex(context->window, record, index)) {
      int16_t state = DISP_SHOW;
      int32_t detail = 0;
      if (dlg_GetItemDisplayState(context->window, kChannel, &state, &detail))
        dlg_SetItemDisplayState(context->window, dlg_GetCurrentItemId(context->window, record), state);
    }
  }
  return Chain(context, message, wParam, lParam, record, extra);
}

void pg26_PaintCell(HWND page, HDC dc, int32_t sampleId, int32_t cellId, COLORREF colour, COLORREF frame) {
  HWND sample = GetDlgItem(page, sampleId), cell = GetDlgItem(page, cellId);
  RECT r{};
  if (!dc || !sample || !cell || !GetWindowRect(cell, &r)) return;
  MapWindowPoints(nullptr, sample, reinterpret_cast<POINT*>(&r), 2);
  HBRUSH black = CreateSolidBrush(frame);
  if (black) {
    FillRect(dc, &r, black);
    DeleteObject(black);
  }
  r.top += 1, r.bottom -= 1;
  // Inward: on a right-to-left context the left edge is the larger one.
  if (GetLayout(dc) & LAYOUT_RTL)
    r.left -= 1, r.right += 1;
  else
    r.left += 1, r.right -= 1;
  HBRUSH fill = CreateSolidBrush(colour);
  if (fill) {
    FillRect(dc, &r, fill);
    DeleteObject(fill);
  }
}

namespace {
constexpr int32_t kLegend[] = {2611, 2612};
}  // namespace

void pg26_GreyLegend(HWND page, int32_t sampleId, bool usable) {
  auto follow = [&](int32_t id) {
    HWND control = GetDlgItem(page, id);
    if (control && (IsWindowEnabled(control) != 0) != usable) EnableWindow(control, usable ? TRUE : FALSE);
  };
  for (int32_t id : kLegend) follow(id);
  follow(sampleId);
  for (const auto& row : kCells)
    for (int32_t id : row) follow(id);
  InvalidateRect(GetDlgItem(page, sampleId), nullptr, FALSE);
}

int32_t pg26_SampleHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                           const ControlRecord* record, const void* extra) {
  (void)wParam, (void)extra;
  if (!context || !record) return 0;
  // The sample is an owner-drawn static: when it paints itself it asks for
  // its drawing (WM_DRAWITEM), after the page has painted under it.
  const bool drawItem = message == WM_DRAWITEM && static_cast<int32_t>(wParam) == record->controlId;
  if (message != WM_PAINT && !drawItem && !IsStateMessage(message, lParam)) return 0;
  HWND page = context->window;
  const bool mayChange = dlg_GetCanChange(context) != 0;
  bool on = false;
  int32_t channel = 0;
  if (IsWindowEnabled(GetDlgItem(page, kBalanceCheck))) {
    int32_t value = 0;
    if (!ddm_GetIntValue(kBalanceOn, context->settings, context->device, &value) ||
        !ddm_GetIntValue(kChannel, context->settings, context->device, &channel))
      return 1;
    on = value != 0;
  }
  channel = pg26_Channel(channel);
  // The grid and its legend belong to the balance: grey while it is off, as
  // every other balance control is.
  const bool usable = on && mayChange;
  if (IsStateMessage(message, lParam)) pg26_GreyLegend(page, record->controlId, usable);
  // The levels first: a setting that cannot be read leaves nothing to free.
  int cells[kRows] = {};
  if (on && mayChange)
    for (int row = 0; row < kRows; ++row) {
      uint32_t value = 0;
      if (!ddm_GetUIntValue(kRowSettings[row][channel], context->settings, context->device, &value)) return 1;
      cells[row] = pg26_CellsOfValue(row, value);
    }
  HWND sample = GetDlgItem(page, record->controlId);
  if (!sample) return 1;
  PAINTSTRUCT paint{};
  const bool painting = message == WM_PAINT;
  if (painting) BeginPaint(page, &paint);
  RECT client{};
  GetClientRect(sample, &client);
  HDC dc = GetDC(sample);
  HDC memory = dc ? CreateCompatibleDC(dc) : nullptr;
  HBITMAP bitmap = dc ? CreateCompatibleBitmap(dc, client.right, client.bottom) : nullptr;
  if (memory && bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    if (GetLayout(dc) & LAYOUT_RTL) SetLayout(memory, LAYOUT_RTL);
    const COLORREF frame = usable ? kBlack : GetSysColor(COLOR_GRAYTEXT);
    HBRUSH black = CreateSolidBrush(frame), white = CreateSolidBrush(kWhite);
    if (black) FillRect(memory, &client, black);
    RECT inner{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
    if (white) FillRect(memory, &inner, white);
    if (black) DeleteObject(black);
    if (white) DeleteObject(white);
    for (int row = 0; row < kRows; ++row)
      for (int level = 0; level < kLevels; ++level) {
        const COLORREF colour = level < cells[row] ? pg26_RowColour(row, channel) : kWhite;
        pg26_PaintCell(page, memory, record->controlId, kCells[row][level], colour, frame);
      }
    BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
  }
  if (painting) EndPaint(page, &paint);
  if (memory) DeleteDC(memory);
  if (bitmap) DeleteObject(bitmap);
  if (dc) ReleaseDC(sample, dc);
  return drawItem ? TRUE : 0;
}

// ---------------------------------------------------------------- tables

namespace {

const ListControlInfo kValues{LIST_MODE_OPTIONS, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
const NumberFormat kWhole{0, 0};
const NumberEditInfo kLevelNumber{EDIT_NUMERIC | EDIT_SIGNED, 4, nullptr, &kWhole, EDIT_CHECK_ON_LEAVE, nullptr};
const EditControlInfo kLevelEdit{&kLevelNumber, nullptr};
// A balance level is shown as its step (-3 to 3), the stored bit converted.
const NumberFormat kStep{0, 1};
const NumberEditInfo kBalanceNumber{EDIT_NUMERIC | EDIT_SIGNED, 2, nullptr, &kStep, EDIT_CHECK_ON_LEAVE, nullptr};
const EditControlInfo kBalanceEdit{&kBalanceNumber, nullptr};
const UpDownInfo kSpin{0};
const UpDownInfo kStepSpin{1};
const TrackbarInfo kSlider{10, 20, 0};  // a page of 10, a tick every 20 over -100 to 100
const ValueTextInfo kOptionText{VALUE_TEXT_OPTION, 0};
const ValueTextInfo kStateOnly{VALUE_TEXT_STATE_ONLY, 0};
const uint8_t kUsable = CTLOPT_READONLY_USABLE;

const PictureDescriptor kSample5138{nullptr, 5138, adj_BitmapSampleProc, 0, 0, 0, 0};
const PictureDescriptor kSample5139{nullptr, 5139, adj_BitmapSampleProc, 0, 0, 0, 0};
const PictureDescriptor kSample5140{nullptr, 5140, adj_BitmapSampleProc, 0, 0, 0, 0};

// ---- page 11 (506) ----
const uint32_t kRanges[] = {Tag(kSeparateRanges)};
const uint32_t kRange[] = {Tag(kColourRange)};
const uint32_t kBrightness[] = {Tag(275), Tag(276), Tag(277), Tag(274)};
const uint32_t kSaturation[] = {Tag(279), Tag(280), Tag(281), Tag(278)};
const uint32_t kContrast[] = {Tag(283), Tag(284), Tag(285), Tag(282)};
const int32_t kRangeRadios[] = {1311, 1317};
const RadioGroupInfo kRangeGroup{2, kRangeRadios};

#define LEVEL(id, tags, type, extra, label, name) {id, 4, tags, type, adj_GroupItemHandler, extra, label, name, nullptr}
const ControlRecord kPage11Records[] = {
    {ID_NONE, 0, nullptr, CTL_NONE, nullptr, nullptr, ID_NONE, ID_NONE, nullptr},
    {1311, 1, kRanges, CTL_RADIO, nullptr, &kRangeGroup, ID_NONE, ID_NONE, nullptr},
    {1317, 1, kRanges, CTL_RADIO, nullptr, &kRangeGroup, ID_NONE, ID_NONE, nullptr},
    {1098, 1, kRange, CTL_LISTBOX, nullptr, &kValues, 3530, 9002, nullptr},
    LEVEL(1094, kBrightness, CTL_EDIT, &kLevelEdit, 1173, 9003),
    LEVEL(1099, kSaturation, CTL_EDIT, &kLevelEdit, 1106, 9004),
    LEVEL(1103, kContrast, CTL_EDIT, &kLevelEdit, 1107, 9005),
    LEVEL(3531, kBrightness, CTL_UPDOWN, &kSpin, 1173, 9003),
    LEVEL(3533, kSaturation, CTL_UPDOWN, &kSpin, 1106, 9004),
    LEVEL(3532, kContrast, CTL_UPDOWN, &kSpin, 1107, 9005),
    LEVEL(1097, kBrightness, CTL_TRACKBAR, &kSlider, 1173, 9003),
    LEVEL(1101, kSaturation, CTL_TRACKBAR, &kSlider, 1106, 9004),
    LEVEL(1104, kContrast, CTL_TRACKBAR, &kSlider, 1107, 9005),
    // The texts at the ends of each trackbar grey with their level.
    LEVEL(1147, kBrightness, CTL_VALUE_TEXT, &kStateOnly, ID_NONE, ID_NONE),
    LEVEL(1146, kBrightness, CTL_VALUE_TEXT, &kStateOnly, ID_NONE, ID_NONE),
    LEVEL(1149, kSaturation, CTL_VALUE_TEXT, &kStateOnly, ID_NONE, ID_NONE),
    LEVEL(1148, kSaturation, CTL_VALUE_TEXT, &kStateOnly, ID_NONE, ID_NONE),
    LEVEL(1151, kContrast, CTL_VALUE_TEXT, &kStateOnly, ID_NONE, ID_NONE),
    LEVEL(1150, kContrast, CTL_VALUE_TEXT, &kStateOnly, ID_NONE, ID_NONE),
    {1100, 0, nullptr, CTL_PICTURE, nullptr, &kSample5138, ID_NONE, ID_NONE, &kUsable},
    {1102, 0, nullptr, CTL_PICTURE, nullptr, &kSample5139, ID_NONE, ID_NONE, &kUsable},
    {1110, 0, nullptr, CTL_PICTURE, nullptr, &kSample5140, ID_NONE, ID_NONE, &kUsable},
    {1282, 0, nullptr, CTL_PICTURE, pic_SamplePageHandler, nullptr, ID_NONE, ID_NONE, &kUsable},
};
#undef LEVEL
const int32_t kPage11ReadOnly[] = {1147, 1149, 1151, 1146, 1150, 1148, ID_NONE};
const HelpPair kPage11Help[] = {
    {1317, 2500}, {1311, 2510}, {3530, 2510}, {1098, 2510}, {1173, 2520}, {1094, 2520}, {3531, 2520},
    {1097, 2520}, {1100, 2520}, {1106, 2530}, {1099, 2530}, {3533, 2530}, {1101, 2530}, {1102, 2530},
    {1107, 2540}, {1103, 2540}, {3532, 2540}, {1104, 2540}, {1110, 2540}, {1282, 2550}, {1090, 1190},
    {0, 0}};

// ---- page 26 (512) ----
const uint32_t kBalance[] = {Tag(kBalanceOn)};
const uint32_t kChannelTag[] = {Tag(kChannel)};
const uint32_t kRow0[] = {Tag(401), Tag(392), Tag(395), Tag(398)};
const uint32_t kRow1[] = {Tag(402), Tag(393), Tag(396), Tag(399)};
const uint32_t kRow2[] = {Tag(403), Tag(394), Tag(397), Tag(400)};

#define ROW(id, tags, type, extra) {id, 4, tags, type, pg26_ChannelItemHandler, extra, ID_NONE, ID_NONE, nullptr}
const ControlRecord kPage26Records[] = {
    {ID_NONE, 0, nullptr, CTL_NONE, nullptr, nullptr, ID_NONE, ID_NONE, nullptr},
    {1227, 1, kBalance, CTL_CHECKBOX, nullptr, nullptr, 1227, 9000, nullptr},
    {1228, 1, kChannelTag, CTL_LISTBOX, nullptr, &kValues, 2606, 9001, nullptr},
    ROW(2600, kRow0, CTL_EDIT, &kBalanceEdit),
    ROW(2601, kRow1, CTL_EDIT, &kBalanceEdit),
    ROW(2602, kRow2, CTL_EDIT, &kBalanceEdit),
    ROW(2603, kRow0, CTL_UPDOWN, &kStepSpin),
    ROW(2604, kRow1, CTL_UPDOWN, &kStepSpin),
    ROW(2605, kRow2, CTL_UPDOWN, &kStepSpin),
    {kSampleControl, 0, nullptr, CTL_NONE, pg26_SampleHandler, nullptr, ID_NONE, ID_NONE, &kUsable},
    {1260, 1, kChannelTag, CTL_VALUE_TEXT, nullptr, &kOptionText, ID_NONE, ID_NONE, nullptr},
    {1261, 1, kChannelTag, CTL_VALUE_TEXT, nullptr, &kOptionText, ID_NONE, ID_NONE, nullptr},
    {1262, 1, kChannelTag, CTL_VALUE_TEXT, nullptr, &kOptionText, ID_NONE, ID_NONE, nullptr},
};
#undef ROW
const HelpPair kPage26Help[] = {
    {1227, 2600}, {2606, 2600}, {1228, 2600}, {1229, 2605}, {1230, 2605}, {1231, 2605}, {1232, 2605},
    {1233, 2605}, {1234, 2605}, {1235, 2605}, {1236, 2610}, {1237, 2610}, {1238, 2610}, {1239, 2610},
    {1240, 2610}, {1241, 2610}, {1242, 2610}, {1260, 2610}, {2600, 2610}, {2603, 2610}, {1243, 2620},
    {1244, 2620}, {1245, 2620}, {1246, 2620}, {1247, 2620}, {1248, 2620}, {1249, 2620}, {1261, 2620},
    {2601, 2620}, {2604, 2620}, {1250, 2630}, {1251, 2630}, {1252, 2630}, {1253, 2630}, {1254, 2630},
    {1255, 2630}, {1256, 2630}, {1262, 2630}, {2602, 2630}, {2605, 2630}, {1090, 1190}, {0, 0}};

constexpr uint32_t kColourHelpId = 8888;

// ---- the sheet ----
constexpr int32_t kSheetCaption = 734;
constexpr uint16_t kColourSheetItem = kFirstPseudoItem + 5;
const NestedSheetAction kOpenOnLevels{kColourSheetPages, 3, 506, 0, kColourSheetItem, kSheetCaption, 0};
const NestedSheetAction kOpenOnBalance{kColourSheetPages, 3, 512, 0, kColourSheetItem, kSheetCaption, 0};
const NestedSheetAction kOpenOnProfiles{kColourSheetPages, 3, 507, 0, kColourSheetItem, kSheetCaption, 0};

// Mirrors the nested sheet's tabs for a right-to-left language, then opens the page as any other.
INT_PTR OnInitNestedPage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, PageCall* call) {
  if (mod_IsRtlUiLanguage()) uiu_MirrorTabControls(window);
  return pg_CallDefaultHandler(window, message, wParam, lParam, page, PAGE_KIND_NESTED_TAB, call);
}
const HandlerOverride kNestedOverrides[] = {{OnInitNestedPage, SLOT_INITDIALOG}};

}  // namespace

const PageControlTable kColourLevelsControls = {kPage11Records, Count(kPage11Records), kColourHelpId, kPage11Help,
                                                kPage11ReadOnly, 0};
const PageControlTable kColourBalanceControls = {kPage26Records, Count(kPage26Records), kColourHelpId, kPage26Help,
                                                 nullptr, 0};
const PageDescriptor* const kColourSheetPages[3] = {&kPage11Descriptor, &kPage26Descriptor, &kPage27Descriptor};
const ButtonAction kColourSheetButtons[3] = {
    {ACTION_NESTED_SHEET, &kOpenOnLevels}, {ACTION_NESTED_SHEET, &kOpenOnBalance}, {ACTION_NESTED_SHEET, &kOpenOnProfiles}};

INT_PTR CALLBACK pg11_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return dlg_RunPageProcedure(window, message, wParam, lParam, 11, PAGE_KIND_NESTED_TAB, kNestedOverrides,
                              static_cast<int>(std::size(kNestedOverrides)));
}

INT_PTR CALLBACK pg26_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return dlg_RunPageProcedure(window, message, wParam, lParam, 26, PAGE_KIND_NESTED_TAB, kNestedOverrides,
                              static_cast<int>(std::size(kNestedOverrides)));
}

INT_PTR CALLBACK pg27_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return dlg_RunPageProcedure(window, message, wParam, lParam, 27, PAGE_KIND_NESTED_TAB, kNestedOverrides,
                              static_cast<int>(std::size(kNestedOverrides)));
}
