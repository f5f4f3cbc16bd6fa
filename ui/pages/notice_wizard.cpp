// The notice wizard (pages 56, 57 and 58, templates 3942, 3943 and 3970):
// three steps with banner bitmaps and headlines drawn over them, a few bound
// controls, the wizard buttons of each step, and the step recorded in
// setting 1887 (0 once finished). The pages share one bold headline font and
// one window-coloured brush in the sheet state; every notice page holds a use
// of them and the last page to go deletes them, so no page draws with a
// deleted object.
#include "ui/pages/notice_wizard.h"

#include <prsht.h>

#include <iterator>

#include "core/sheet_state.h"
#include "ui/controls/control_handlers.h"
#include "ui/controls/control_records.h"
#include "ui/controls/illustrations.h"
#include "ui/controls/picture_controls.h"
#include "core/constraint_engine.h"
#include "ui/pages/page_records.h"
#include "ui/sheet/conflict_handling.h"
#include "ui/sheet/sheet_context.h"

namespace {

constexpr uint32_t Tag(uint16_t id) { return pg_Tag(id); }
constexpr uint16_t kStepItem = 1887;
// The conflict handling's answer for a change it carried out.
constexpr int kChangeCarriedOut = 4;
constexpr int kHeadlineChars = 256;
constexpr int kBannerMarginLeft = 3;
constexpr int kBannerShrink = 21;

// One step of the wizard: its banners, texts and buttons.
struct NoticeStep {
  int32_t page;
  DWORD buttons;
  uint16_t step;
  int32_t pictures[3];
  int32_t bitmaps[3];
  int32_t headlines[3];
  int32_t bold;
  int32_t bodies[3];  // 0 ends
};
const NoticeStep kSteps[] = {
    {56, PSWIZB_NEXT, 1, {4913, 4914, 4915}, {5654, 5655, 5655}, {4910, 4911, 4912}, 4910, {4916, 4925, 0}},
    {57, PSWIZB_BACK | PSWIZB_NEXT, 2, {4943, 4944, 4945}, {5656, 5654, 5655}, {4940, 4941, 4942}, 4941,
     {4946, 4952, 0}},
    {58, PSWIZB_BACK | PSWIZB_FINISH, 3, {4973, 4974, 4975}, {5656, 5656, 5654}, {4970, 4971, 4972}, 4972,
     {4976, 4978, 4983}},
};

const NoticeStep* StepOf(int32_t page) {
  for (const NoticeStep& s : kSteps)
    if (s.page == page) return &s;
  return nullptr;
}

LRESULT BannerProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, const ControlRecord* record) {
  return ntc_BannerPictureProc(control, message, wParam, lParam, record);
}

#define BANNER(name, bitmap) const PictureDescriptor name{nullptr, bitmap, BannerProc, 0, 0, PIC_BACK_PAGE, 0};
BANNER(kBanner5654, 5654)
BANNER(kBanner5655, 5655)
BANNER(kBanner5656, 5656)
#undef BANNER
const PictureDescriptor kValuePicture{pic_LoadPageValueBitmap, 0, nullptr, 0, 1, PIC_BACK_PAGE, 0};
const PictureDescriptor kPrinterPicture{ill_ComposeDevicePicture, 0, nullptr, 0, 1, PIC_BACK_PAGE, 1};
const uint32_t kKind[] = {Tag(1882)};
const uint32_t kPaper[] = {Tag(1883)};
const uint32_t kPaperType[] = {Tag(1884)};
const uint32_t kTray[] = {Tag(1885)};
const uint32_t kNoticeText[] = {Tag(1886)};
const uint32_t kSummary[] = {pg_PseudoTag(36918)};
const int32_t kKindRadios[] = {4919, 4920, 4921, 4922, 4923, 4924};
const RadioGroupInfo kKindGroup{6, kKindRadios};
const ListControlInfo kValues{LIST_MODE_OPTIONS, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
const ValueTextInfo kOptionText{VALUE_TEXT_OPTION, 0};
const ButtonAction kHelpButton{ACTION_HELP, nullptr};
const uint8_t kUsable = CTLOPT_READONLY_USABLE;

#define PICTURE(id, descriptor) {id, 0, nullptr, CTL_PICTURE, nullptr, &descriptor, ID_NONE, ID_NONE, &kUsable}
#define RADIO(id) {id, 1, kKind, CTL_RADIO, nullptr, &kKindGroup, ID_NONE, ID_NONE, nullptr}
const ControlRecord kPage56Records[] = {
    {ID_NONE, 0, nullptr, CTL_NONE, dlg_ReturnZero, nullptr, ID_NONE, ID_NONE, nullptr},
    PICTURE(4913, kBanner5654), PICTURE(4914, kBanner5655), PICTURE(4915, kBanner5655),
    {4917, 1, kKind, CTL_PICTURE, nullptr, &kValuePicture, ID_NONE, ID_NONE, nullptr},
    RADIO(4922), RADIO(4919), RADIO(4923), RADIO(4920), RADIO(4924), RADIO(4921),
};
const HelpPair kPage56Help[] = {{4919, 46000}, {4920, 46000}, {4921, 46000}, {4922, 46000},
                                {4923, 46000}, {4924, 46000}, {0, 0}};
const ControlRecord kPage57Records[] = {
    {ID_NONE, 0, nullptr, CTL_NONE, nullptr, nullptr, ID_NONE, ID_NONE, nullptr},
    PICTURE(4943, kBanner5656), PICTURE(4944, kBanner5654), PICTURE(4945, kBanner5655),
    {4947, 1, kKind, CTL_PICTURE, nullptr, &kValuePicture, ID_NONE, ID_NONE, nullptr},
    {4949, 1, kPaper, CTL_LISTBOX, nullptr, &kValues, 4948, 9279, nullptr},
    {4951, 1, kPaperType, CTL_LISTBOX, nullptr, &kValues, 4950, 9280, nullptr},
};
const HelpPair kPage57Help[] = {{4948, 46100}, {4949, 46100}, {4950, 46200}, {4951, 46200}, {0, 0}};
const ControlRecord kPage58Records[] = {
    {ID_NONE, 0, nullptr, CTL_NONE, dlg_ReturnZero, nullptr, ID_NONE, ID_NONE, nullptr},
    PICTURE(4973, kBanner5656), PICTURE(4974, kBanner5656), PICTURE(4975, kBanner5654),
    {4977, 0, nullptr, CTL_PICTURE, nullptr, &kPrinterPicture, ID_NONE, ID_NONE, &kUsable},
    {4978, 1, kNoticeText, CTL_VALUE_TEXT, ctl_ScrollingTextHandler, &kOptionText, ID_NONE, ID_NONE, nullptr},
    {4980, 1, kTray, CTL_LISTBOX, nullptr, &kValues, 4979, 9281, nullptr},
    {4981, 1, kSummary, CTL_VALUE_TEXT, nullptr, &kOptionText, ID_NONE, ID_NONE, nullptr},
    {4982, 0, nullptr, CTL_BUTTON, ctl_ButtonPageHandler, &kHelpButton, ID_NONE, ID_NONE, &kUsable},
};
const HelpPair kPage58Help[] = {{4977, 46400}, {4978, 46400}, {4979, 46300}, {4980, 46300},
                                {4981, 46500}, {4982, 46600}, {0, 0}};
#undef PICTURE
#undef RADIO

INT_PTR DefaultHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, PageCall* call) {
  return pg_CallDefaultHandler(window, message, wParam, lParam, page, PAGE_KIND_NESTED_TAB, call);
}

// The shared brush and bold font, made when missing; a use is taken for the page.
bool TakeDrawingObjects(HWND window, SheetState* state) {
  if (!state) return false;
  if (!state->noticeFont) {
    HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    LOGFONTW font{};
    if (!dialogFont || !GetObjectW(dialogFont, sizeof font, &font)) return false;
    font.lfWeight = FW_BOLD;
    state->noticeFont = CreateFontIndirectW(&font);
  }
  if (!state->noticeBrush) state->noticeBrush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  ++state->noticePages;
  return state->noticeFont != nullptr;
}

void ReleaseDrawingObjects(SheetState* state) {
  if (!state || state->noticePages <= 0) return;
  if (--state->noticePages > 0) return;
  if (state->noticeBrush) DeleteObject(state->noticeBrush);
  if (state->noticeFont) DeleteObject(state->noticeFont);
  state->noticeBrush = nullptr;
  state->noticeFont = nullptr;
}

INT_PTR OnInit(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, PageCall* call) {
  const INT_PTR result = DefaultHandler(window, message, wParam, lParam, page, call);
  const NoticeStep* step = StepOf(page);
  SheetState* state = dlg_GetSheetState(window);
  // A page that took no use keeps its property unset and gives none back.
  if (!step || !TakeDrawingObjects(window, state)) return 0;
  SetPropW(window, TEXT("TolvNoticeUse"), reinterpret_cast<HANDLE>(1));
  SendDlgItemMessageW(window, step->bold, WM_SETFONT, reinterpret_cast<WPARAM>(state->noticeFont), FALSE);
  for (int i = 0; i < 3; ++i) ntc_PlaceOverBitmap(window, step->headlines[i], step->pictures[i], step->bitmaps[i]);
  for (int i = 0; i < 3; ++i) ntc_CenterText(window, step->headlines[i]);
  ntc_CenterText(window, step->bodies[0]);
  if (page == 58) SendDlgItemMessageW(window, 4978, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(3, 3));
  return result;
}

INT_PTR OnColors(HWND window, UINT, WPARAM wParam, LPARAM lParam, int32_t page, PageCall*) {
  const NoticeStep* step = StepOf(page);
  SheetState* state = dlg_GetSheetState(window);
  if (!step) return 0;
  const int32_t id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
  HDC dc = reinterpret_cast<HDC>(wParam);
  for (int32_t headline : step->headlines)
    if (id == headline) {
      SetTextColor(dc, RGB(0, 0, 0));
      SetBkMode(dc, TRANSPARENT);
      return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    }
  for (int32_t body : step->bodies)
    if (body && id == body && state && state->noticeBrush) {
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkMode(dc, TRANSPARENT);
      return reinterpret_cast<INT_PTR>(state->noticeBrush);
    }
  return 0;
}

INT_PTR OnActivate(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, PageCall* call) {
  const NoticeStep* step = StepOf(page);
  if (step) {
    PostMessageW(GetParent(window), PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(step->buttons));
    ntc_SetStep(window, call, step->step);
  }
  return DefaultHandler(window, message, wParam, lParam, page, call);
}

INT_PTR OnFinish(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, PageCall* call) {
  ntc_SetStep(window, call, 0);
  return DefaultHandler(window, message, wParam, lParam, page, call);
}

INT_PTR OnDestroy(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, PageCall* call) {
  if (RemovePropW(window, TEXT("TolvNoticeUse"))) ReleaseDrawingObjects(dlg_GetSheetState(window));
  return DefaultHandler(window, message, wParam, lParam, page, call);
}

INT_PTR RunNoticePage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page) {
  PageHandler handler = nullptr;
  int slot = -1;
  if (!dlg_LookupHandler(message, wParam, lParam, PAGE_KIND_NESTED_TAB, &handler, &slot)) return 0;
  const HandlerOverride overrides[] = {
      {OnActivate, SLOT_SETACTIVE}, {OnInit, SLOT_INITDIALOG}, {OnColors, SLOT_CTLCOLORSTATIC},
      {OnDestroy, SLOT_DESTROY},    {page == 58 ? OnFinish : nullptr, SLOT_WIZFINISH},
  };
  for (const HandlerOverride& o : overrides)
    if (o.handler && !dlg_NoticeOverrideHandler(o.handler, o.slot, &handler, slot)) return 0;
  return dlg_DispatchMessage(window, message, wParam, lParam, page, PAGE_KIND_NESTED_TAB, handler);
}

}  // namespace

const PageControlTable kNoticePage1Controls = {kPage56Records, static_cast<uint16_t>(std::size(kPage56Records)),
                                               46700, kPage56Help, nullptr, 0};
const PageControlTable kNoticePage2Controls = {kPage57Records, static_cast<uint16_t>(std::size(kPage57Records)),
                                               46800, kPage57Help, nullptr, 0};
const PageControlTable kNoticePage3Controls = {kPage58Records, static_cast<uint16_t>(std::size(kPage58Records)),
                                               46900, kPage58Help, nullptr, 0};

int ntc_SetStep(HWND window, PageCall* call, uint16_t value) {
  SheetState* state = dlg_GetSheetState(window);
  if (!call || !call->context || !state || !state->model) return 1;
  MessageContext* context = call->context;
  ConflictSet* set = cst_NewConflictSet();
  if (!set) return 1;
  uint16_t* changed = nullptr;
  int answer = 0;
  if (cst_EvaluateChange(CST_MODE_ALL, state->printer, state->model, context->settings, context->device, nullptr,
                         kStepItem, DDMTYPE_WORD, &value, set, nullptr, 1) == CST_OK)
    answer = cfl_CheckChange(window, state->printer, 0, state->model, context->settings, context->device, kStepItem,
                             DDMTYPE_WORD, &value, &changed, set);
  if (changed) GlobalFree(changed);
  cst_FreeConflictSet(set);
  return answer == kChangeCarriedOut ? 0 : 1;
}

int ntc_PlaceOverBitmap(HWND window, int32_t textId, int32_t pictureId, int32_t bitmapId) {
  HWND text = GetDlgItem(window, textId);
  HWND picture = GetDlgItem(window, pictureId);
  if (!text || !picture) return 0;
  HBITMAP bitmap = LoadBitmapW(dlg_GetResourceModule(), MAKEINTRESOURCEW(bitmapId));
  if (!bitmap) return 0;  // the text stays where the template put it
  BITMAP info{};
  const bool measured = GetObjectW(bitmap, sizeof info, &info) != 0;
  DeleteObject(bitmap);
  if (!measured) return 0;
  RECT r{};
  GetWindowRect(picture, &r);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
  MoveWindow(text, r.left + kBannerMarginLeft, r.top, info.bmWidth - kBannerShrink, info.bmHeight, FALSE);
  return 1;
}

int ntc_CenterText(HWND window, int32_t controlId) {
  HWND control = GetDlgItem(window, controlId);
  if (!control) return 0;
  WCHAR text[kHeadlineChars + 1] = {};
  GetWindowTextW(control, text, kHeadlineChars + 1);
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
  RECT measure{0, 0, r.right - r.left, 0};
  HDC dc = GetDC(control);
  if (!dc) return 0;
  HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
  DrawTextW(dc, text, -1, &measure, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
  if (previous) SelectObject(dc, previous);
  ReleaseDC(control, dc);
  const int d = (r.bottom - r.top) - (measure.bottom - measure.top);
  if (d / 2 <= 0) return 1;
  MoveWindow(control, r.left, r.top + d / 2, r.right - r.left, r.bottom - r.top - d, FALSE);
  return 1;
}

LRESULT ntc_BannerPictureProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                              const ControlRecord* record) {
  const LRESULT result = pic_DefPictureProc(control, message, wParam, lParam, record);
  // The headline lies over the banner: draw it again once the banner is drawn.
  if (message == WM_PAINT)
    RedrawWindow(GetWindow(control, GW_HWNDNEXT), nullptr, nullptr, RDW_UPDATENOW | RDW_NOERASE | RDW_INVALIDATE);
  return result;
}

INT_PTR CALLBACK ntc_Page1Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunNoticePage(window, message, wParam, lParam, 56);
}
INT_PTR CALLBACK ntc_Page2Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunNoticePage(window, message, wParam, lParam, 57);
}
INT_PTR CALLBACK ntc_Page3Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunNoticePage(window, message, wParam, lParam, 58);
}
