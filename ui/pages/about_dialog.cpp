// The About dialog. Its texts are set by its own handlers, in the fonts the
// resource file names; with a logo control the logo comes from the driver
// data with its palette and the dialog grows to hold it. The fonts, the logo
// mode and the palette belong to each open dialog (a window property), so
// closing one About dialog never takes the fonts of another that still draws.
#include "ui/pages/about_dialog.h"

#include <iterator>
#include <new>

#include "core/ddd_reader.h"
#include "core/model_config.h"
#include "core/settings_model.h"
#include "core/sheet_state.h"
#include "ui/controls/control_handlers.h"
#include "ui/controls/control_records.h"
#include "ui/controls/picture_controls.h"
#include "ui/controls/sample_image.h"
#include "ui/pages/page_records.h"
#include "ui/sheet/host_window.h"
#include "ui/sheet/sheet_context.h"

namespace {

using String = std::basic_string<WCHAR>;

enum : int32_t {
  kLogo = 1221,
  kMarker = 3280,
  kPlainTitle = 1215,
  kPlainText = 1213,
  kLogoTitle = 1219,
  kLogoText = 1220,
  kLogoSmall = 1222,
  kPaintedSmall = 1223,
  kComment = 1761,
  kLinkButton = 1353,
  kCloseButton = 1092,
};
enum : UINT {
  IDS_VERSION = 490,
  IDS_COMMENT = 491,
  IDS_VERSION_LOGO = 494,
  IDS_CHARSET = 1790,
  IDS_LINE = 1815,
  IDS_LANGUAGE = 5146,
  IDS_TITLE_FACE = 5182,
  IDS_TITLE_SIZE = 5183,
  IDS_TEXT_FACE = 5185,
  IDS_TEXT_SIZE = 5186,
  IDS_LOGO_FACE = 5329,
  IDS_LOGO_SIZE = 5330,
};
enum : int { kEntryLogo = 1, kEntryName = 31, kEntryNotice = 32, kEntryTitle = 38 };
constexpr int kLineChars = 126;
constexpr int kCommentLabelChars = 128;
constexpr int kLogicalDpi = 96;
const WCHAR kStateProperty[] = TEXT("TolvAboutState");
const WCHAR kPaletteProperty[] = TEXT("PROP_LOGOBMP_PALHNDL");

// What one open About dialog owns.
struct AboutState {
  bool logoMode = false;
  HFONT title = nullptr;  // A
  HFONT text = nullptr;   // B
  HFONT small = nullptr;  // S
};

const uint32_t kLinkItem[] = {pg_PseudoTag(36877)};
const ShellOpenAction kOpenAddress{ID_NONE};
const ButtonAction kLinkAction{ACTION_SHELL_OPEN, &kOpenAddress};
const ControlRecord kRecords[] = {
    {ID_NONE, 0, nullptr, CTL_NONE, nullptr, nullptr, ID_NONE, ID_NONE, nullptr},
    {kLinkButton, 1, kLinkItem, CTL_BUTTON, nullptr, &kLinkAction, ID_NONE, 9154, nullptr},
    {1217, 0, nullptr, CTL_PICTURE, pic_SamplePageHandler, nullptr, ID_NONE, ID_NONE, nullptr},
};
const HelpPair kHelp[] = {{kLinkButton, 10000}, {kCloseButton, 99010}, {0, 0}};

AboutState* StateOf(HWND window) { return static_cast<AboutState*>(GetPropW(window, kStateProperty)); }

String ResourceText(UINT id, int chars) {
  WCHAR buffer[260] = {};
  if (chars > 259) chars = 259;
  const int n = LoadStringW(dlg_GetResourceModule(), id, buffer, chars + 1);
  return n > 0 ? String(buffer, static_cast<size_t>(n)) : String();
}

String EntryText(SettingsModel* model, int entry) {
  if (!model || !model->main) return String();
  WCHAR* text = ddd_GetEntryString(model->main, entry, 0);
  String out = text ? String(text) : String();
  if (text) GlobalFree(text);
  return out;
}

int ScreenDpi(int index) {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, index) : kLogicalDpi;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kLogicalDpi;
}

// The character set of the dialog's own font, or resource string 1790 for
// the far-east sets.
BYTE DialogCharset(HWND window) {
  LOGFONTW font{};
  HFONT own = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  BYTE charset = 0;
  if (own && GetObjectW(own, sizeof font, &font)) charset = font.lfCharSet;
  if (charset == 128 || charset == 129 || charset == 134 || charset == 136) {
    const String text = ResourceText(IDS_CHARSET, 8);
    if (!text.empty() && _wtoi(text.c_str()) != 128) charset = static_cast<BYTE>(_wtoi(text.c_str()));
  }
  return charset;
}

// A font of the "Arial" template with `points` at `dpi`, its face and size
// overridden by resource strings.
HFONT MakeFont(HWND window, int points, int dpi, UINT faceId, UINT sizeId, int weight) {
  LOGFONTW font{};
  lstrcpynW(font.lfFaceName, TEXT("Arial"), LF_FACESIZE);
  font.lfHeight = 12;
  font.lfWeight = FW_NORMAL;
  const String face = ResourceText(faceId, LF_FACESIZE - 1);
  if (!face.empty()) lstrcpynW(font.lfFaceName, face.c_str(), LF_FACESIZE);
  const String size = ResourceText(sizeId, 8);
  if (!size.empty() && _wtoi(size.c_str()) > 0) points = _wtoi(size.c_str());
  font.lfHeight = -MulDiv(points, dpi, 72);
  font.lfWeight = weight;
  font.lfCharSet = DialogCharset(window);
  return CreateFontIndirectW(&font);
}

HFONT TitleFont(HWND window, AboutState* state, int weight) {
  if (!state->title) state->title = MakeFont(window, 18, ScreenDpi(LOGPIXELSY), IDS_TITLE_FACE, IDS_TITLE_SIZE, weight);
  return state->title;
}
HFONT BodyFont(HWND window, AboutState* state, int points) {
  HFONT* slot = points == 9 ? &state->small : &state->text;
  if (!*slot) {
    if (state->logoMode || points == 9)
      *slot = MakeFont(window, points, kLogicalDpi, IDS_LOGO_FACE, IDS_LOGO_SIZE, FW_NORMAL);
    else
      *slot = MakeFont(window, points, ScreenDpi(LOGPIXELSY), IDS_TEXT_FACE, IDS_TEXT_SIZE, FW_NORMAL);
  }
  return *slot;
}

void SetText(HWND window, int32_t id, HFONT font, const String& text) {
  HWND control = GetDlgItem(window, id);
  if (!control || !font) return;
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SetWindowTextW(control, text.c_str());
}

// The full text: name, version, line and (without the logo) the notice.
bool BuildText(HWND window, SettingsModel* model, bool logoMode, String* out) {
  const String name = EntryText(model, kEntryName);
  if (name.empty()) return false;
  SheetState* sheet = dlg_GetSheetState(window);
  const uint16_t host =
      sheet ? host_ClassifyHostCaption(window, sheet->printerName, sheet->sheetFlags) : static_cast<uint16_t>(HOST_OTHER);
  const String format = ResourceText(logoMode ? IDS_VERSION_LOGO : IDS_VERSION, 255);
  const String version = about_FormatVersion(format.c_str(), model->main->version,
                                             ResourceText(IDS_LANGUAGE, 32).c_str(), host);
  const String line = ResourceText(IDS_LINE, kLineChars);
  if (logoMode)
    *out = name + TEXT("\n") + version + TEXT("\n") + line;
  else
    *out = name + TEXT(" ") + version + TEXT("\n") + line + TEXT("\n\n") + EntryText(model, kEntryNotice);
  return true;
}

void SetTexts(HWND window, AboutState* state, SettingsModel* model, int32_t titleId, int32_t textId, int32_t smallId,
              int titleWeight) {
  SetText(window, titleId, TitleFont(window, state, titleWeight), EntryText(model, kEntryTitle));
  String text;
  if (!BuildText(window, model, state->logoMode, &text)) return;
  SetText(window, textId, BodyFont(window, state, 14), text);
  if (smallId != ID_NONE) SetText(window, smallId, BodyFont(window, state, 9), EntryText(model, kEntryNotice));
}

void SetComment(HWND window, SettingsModel* model) {
  WCHAR* comment = nullptr;
  if (model && model->configPath) {
    int code = 0;
    WCHAR* name = ddm_GetModelName(model, &code);
    if (name) {
      comment = cfg_ReadComment(name, model->configPath);
      GlobalFree(name);
    }
  }
  const String label = ResourceText(IDS_COMMENT, kCommentLabelChars);
  const String joined = about_JoinComment(label.empty() ? nullptr : label.c_str(), comment);
  if (comment) GlobalFree(comment);
  HWND control = GetDlgItem(window, kComment);
  if (joined.empty())
    ShowWindow(control, SW_HIDE);
  else
    SetWindowTextW(control, joined.c_str());
}

RECT ClientRectOf(HWND window, int32_t id) {
  RECT r{};
  HWND control = GetDlgItem(window, id);
  if (control) {
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
  }
  return r;
}

void MoveBy(HWND window, int32_t id, int dx, int dy) {
  const RECT r = ClientRectOf(window, id);
  HWND control = GetDlgItem(window, id);
  if (control) SetWindowPos(control, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void Rescale(HWND window, int32_t id, int dpiX, int dpiY) {
  RECT r = ClientRectOf(window, id);
  HWND control = GetDlgItem(window, id);
  if (!control) return;
  r.left = MulDiv(r.left, kLogicalDpi, dpiX);
  r.right = MulDiv(r.right, kLogicalDpi, dpiX);
  r.top = MulDiv(r.top, kLogicalDpi, dpiY);
  r.bottom = MulDiv(r.bottom, kLogicalDpi, dpiY);
  MoveWindow(control, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
}

// The dialog grows by what the logo needs beyond the client area and below
// the marker control; it never shrinks, so its buttons stay inside.
void LayOutForLogo(HWND window) {
  RECT client{}, frame{};
  GetClientRect(window, &client);
  GetWindowRect(window, &frame);
  const RECT logo = ClientRectOf(window, kLogo);
  const RECT marker = ClientRectOf(window, kMarker);
  int dx = (logo.left > logo.right ? logo.left : logo.right) - client.right;
  int dy = logo.bottom - marker.bottom;
  if (dx < 0) dx = 0;
  if (dy < 0) dy = 0;
  SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left + dx, frame.bottom - frame.top + dy,
               SWP_NOMOVE | SWP_NOZORDER);
  const int dpiX = ScreenDpi(LOGPIXELSX), dpiY = ScreenDpi(LOGPIXELSY);
  for (int32_t id : {kLogoTitle, kLogoText, kLogoSmall, kComment}) Rescale(window, id, dpiX, dpiY);
  MoveBy(window, kLinkButton, dx, dy);
  MoveBy(window, kCloseButton, dx, dy);
  ShowWindow(GetDlgItem(window, kMarker), SW_HIDE);
  ShowWindow(GetDlgItem(window, kComment), SW_HIDE);
}

void ShowLogo(HWND window, SettingsModel* model) {
  HWND logo = GetDlgItem(window, kLogo);
  if (!model || !logo) return;
  DddPictureRecord* record = ddd_GetEntryPicture(model->main, model->linked, kEntryLogo, nullptr, nullptr);
  if (!record) return;
  HBITMAP bitmap = nullptr;
  HPALETTE palette = nullptr;
  pic_CreateDdbFromDib(dlg_GetResourceModule(), window, record->dib, record->dibSize, &palette, &bitmap);
  DddRecord* r = record;
  ddd_FreeRecord(&r);
  if (palette) SetPropW(logo, kPaletteProperty, palette);
  if (!bitmap) return;
  SendMessageW(logo, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
  LayOutForLogo(window);
}

INT_PTR DefaultHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, PageCall* call) {
  return pg_CallDefaultHandler(window, message, wParam, lParam, page, PAGE_KIND_DIALOG, call);
}

INT_PTR OnInitDialog(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, PageCall* call) {
  const INT_PTR result = DefaultHandler(window, message, wParam, lParam, page, call);
  auto* state = new (std::nothrow) AboutState;
  if (!state) return result;
  if (!SetPropW(window, kStateProperty, state)) {
    delete state;
    return result;
  }
  SettingsModel* model = dlg_GetPageSettingsModel(window);
  SetComment(window, model);
  if (!GetDlgItem(window, kLogo)) return result;  // the texts are set by painting
  state->logoMode = true;
  SetTexts(window, state, model, kLogoTitle, kLogoText, kLogoSmall, FW_NORMAL);
  ShowLogo(window, model);
  return result;
}

INT_PTR OnPaint(HWND window, UINT, WPARAM, LPARAM, int32_t, PageCall*) {
  AboutState* state = StateOf(window);
  PAINTSTRUCT paint;
  BeginPaint(window, &paint);
  if (state)
    SetTexts(window, state, dlg_GetPageSettingsModel(window), kPlainTitle, kPlainText,
             state->logoMode ? kPaintedSmall : ID_NONE, FW_BOLD);
  EndPaint(window, &paint);
  return 0;
}

int RealizeLogoPalette(HWND window) {
  HWND logo = GetDlgItem(window, kLogo);
  HPALETTE palette = logo ? static_cast<HPALETTE>(GetPropW(logo, kPaletteProperty)) : nullptr;
  if (!palette) return 0;
  HDC dc = GetDC(logo);
  if (!dc) return 0;
  HPALETTE previous = SelectPalette(dc, palette, FALSE);
  const UINT changed = RealizePalette(dc);
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  SelectPalette(dc, previous, FALSE);
  ReleaseDC(logo, dc);
  return changed ? 1 : 0;
}

INT_PTR OnQueryNewPalette(HWND window, UINT, WPARAM, LPARAM, int32_t, PageCall*) {
  AboutState* state = StateOf(window);
  return state && state->logoMode ? RealizeLogoPalette(window) : 0;
}

INT_PTR OnPaletteChanged(HWND window, UINT, WPARAM wParam, LPARAM, int32_t, PageCall*) {
  AboutState* state = StateOf(window);
  if (!state || !state->logoMode || reinterpret_cast<HWND>(wParam) == GetDlgItem(window, kLogo)) return 0;
  RealizeLogoPalette(window);
  return 0;
}

INT_PTR OnDestroy(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, PageCall* call) {
  AboutState* state = static_cast<AboutState*>(RemovePropW(window, kStateProperty));
  HWND logo = GetDlgItem(window, kLogo);
  if (logo) {
    HGDIOBJ image = reinterpret_cast<HGDIOBJ>(SendMessageW(logo, STM_SETIMAGE, IMAGE_BITMAP, 0));
    if (image) DeleteObject(image);
    HPALETTE palette = static_cast<HPALETTE>(RemovePropW(logo, kPaletteProperty));
    if (palette) DeleteObject(palette);
  }
  if (state) {
    for (HFONT font : {state->title, state->text, state->small})
      if (font) DeleteObject(font);
    delete state;
  }
  return DefaultHandler(window, message, wParam, lParam, page, call);
}

}  // namespace

const PageControlTable kAboutDialogControls = {kRecords, static_cast<uint16_t>(std::size(kRecords)), 9999, kHelp,
                                               nullptr, 0};
const PageDescriptor kAboutDialogDescriptor = {MAKEINTRESOURCEW(510), about_PageProc, 8, ID_NONE, 0, nullptr, 0};

String about_JoinComment(const WCHAR* label, const WCHAR* comment) {
  String joined;
  if (label && *label) joined.assign(label, static_cast<size_t>(lstrlenW(label) < kCommentLabelChars ? lstrlenW(label) : kCommentLabelChars));
  if (comment && *comment) {
    if (!joined.empty()) joined += TEXT("\r\n");
    joined += comment;
  } else if (!joined.empty()) {
    joined += TEXT("\r\n");
  }
  if (joined.size() > static_cast<size_t>(kAboutCommentChars)) joined.resize(kAboutCommentChars);
  return joined;
}

String about_FormatVersion(const WCHAR* format, uint32_t headerVersion, const WCHAR* language, uint16_t hostClass) {
  if (!format || !*format) return String();
  const uint32_t data = (headerVersion >> 24) == 0x02 && ((headerVersion >> 16) & 0xFF) == 0x06
                            ? headerVersion & 0xFFFF
                            : headerVersion;
  // wsprintfW writes at most 1024 characters and a terminator.
  WCHAR text[1025] = {};
  wsprintfW(text, format, 2, 6, 20, 1, static_cast<int>(data), language ? language : TEXT(""),
            static_cast<int>(hostClass), TEXT("02062001"));
  String out(text);
  if (hostClass == HOST_OTHER) out += TEXT(".");
  return out;
}

INT_PTR CALLBACK about_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  AboutState* state = StateOf(window);
  if (message == WM_CTLCOLORSTATIC && state && state->logoMode) {
    HDC dc = reinterpret_cast<HDC>(wParam);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
  }
  static const HandlerOverride kOverrides[] = {
      {OnInitDialog, SLOT_INITDIALOG}, {OnPaint, SLOT_PAINT},
      {OnDestroy, SLOT_DESTROY},       {OnQueryNewPalette, SLOT_QUERYNEWPALETTE},
      {OnPaletteChanged, SLOT_PALETTECHANGED},
  };
  return dlg_RunPageProcedure(window, message, wParam, lParam, 8, PAGE_KIND_DIALOG, kOverrides,
                              static_cast<int>(std::size(kOverrides)));
}
