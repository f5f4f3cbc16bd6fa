// The DC calls of the GDI client that every kind of DC answers: creation and
// deletion, the DC state with SaveDC and RestoreDC, device capabilities and
// escapes. What only printer DCs do is in printer_dc.cpp.
#include "dc.h"
#include "display.h"
#include "raster.h"

#include <cstring>
#include <string_view>

#include <atomic>

#include "../internal.h"
#include "winsys/sim.h"

namespace winsys::gdi {

namespace {
std::atomic<size_t> g_windowDcs{0};
}  // namespace

Dc::~Dc() {
  if (kind == DcKind::Window) --g_windowDcs;
}

std::shared_ptr<Dc> FindDc(HDC hdc) { return FindAs<Dc>(hdc, ObjectType::Dc); }

namespace {

std::shared_ptr<Dc> FindDcOrFail(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

HDC AddDc(DcKind kind, HWND window) {
  auto dc = std::make_shared<Dc>();
  dc->kind = kind;
  dc->window = window;
  if (kind == DcKind::Window) ++g_windowDcs;
  return reinterpret_cast<HDC>(AddObject(dc, ObjectType::Dc));
}

// Reads or replaces one member of a DC's state; `fail` is the answer for a
// bad handle.
template <class T, class Member>
T Exchange(HDC hdc, Member member, T fail, const T* value) {
  auto dc = FindDcOrFail(hdc);
  if (!dc) return fail;
  T old = dc->state.*member;
  if (value) dc->state.*member = *value;
  return old;
}

}  // namespace

RECT DcBounds(const Dc& dc) {
  switch (dc.kind) {
    case DcKind::Printer: return PrinterBounds(dc);
    case DcKind::Memory:
      return dc.state.bitmap ? RECT{0, 0, dc.state.bitmap->width, dc.state.bitmap->height} : RECT{0, 0, 1, 1};
    default: return RECT{0, 0, DisplayDeviceCaps(HORZRES), DisplayDeviceCaps(VERTRES)};
  }
}

}  // namespace winsys::gdi

namespace winsys::sim {

size_t OpenDesktopDCs() { return gdi::g_windowDcs.load(); }
size_t LiveGdiObjects() { return gdi::LiveObjects(static_cast<gdi::ObjectType>(0)); }

}  // namespace winsys::sim

using winsys::gdi::DcKind;
using winsys::gdi::DcState;
using winsys::gdi::FindDcOrFail;

extern "C" {

HDC WINAPI GetDC(HWND hWnd) {
  if (hWnd && !IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  HDC hdc = winsys::gdi::AddDc(DcKind::Window, hWnd);
  // A right-to-left window's DC is mirrored.
  if (hWnd && (GetWindowLongW(hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL))
    if (auto dc = winsys::gdi::FindDc(hdc)) dc->state.layout = LAYOUT_RTL;
  return hdc;
}

int WINAPI ReleaseDC(HWND hWnd, HDC hDC) {
  auto dc = winsys::gdi::FindDc(hDC);
  if (!dc || dc->kind != DcKind::Window) return 0;
  const bool released = winsys::gdi::RemoveObject(reinterpret_cast<uintptr_t>(hDC), winsys::gdi::ObjectType::Dc);
  dc.reset();
  winsys::gdi::SweepPendingDeletes();
  return released ? 1 : 0;
}

HDC WINAPI CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const DEVMODEW* devmode) {
  if (driver && winsys::internal::EqualNoCase(driver, u"DISPLAY") && !device)
    return winsys::gdi::AddDc(DcKind::Display, nullptr);
  if (!device || !*device) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return winsys::gdi::CreatePrinterDc(device, devmode);
}

HDC WINAPI CreateCompatibleDC(HDC hdc) {
  if (hdc && !FindDcOrFail(hdc)) return nullptr;
  return winsys::gdi::AddDc(DcKind::Memory, nullptr);
}

BOOL WINAPI DeleteDC(HDC hdc) {
  auto dc = FindDcOrFail(hdc);
  if (!dc) return FALSE;
  if (dc->printer) winsys::gdi::ReleasePrinter(*dc, hdc);
  winsys::gdi::ReleaseBitmap(*dc);
  winsys::gdi::RemoveObject(reinterpret_cast<uintptr_t>(hdc), winsys::gdi::ObjectType::Dc);
  dc.reset();  // the DC's state goes with it, so what it held is free
  winsys::gdi::SweepPendingDeletes();
  return TRUE;
}

int WINAPI SaveDC(HDC hdc) {
  auto dc = FindDcOrFail(hdc);
  if (!dc) return 0;
  dc->saved.push_back(winsys::gdi::SavedDc{dc->state, dc->path});
  return static_cast<int>(dc->saved.size());
}

// A positive level names a SaveDC answer; a negative one counts back from the
// latest save (-1 the latest). The state and the path bracket return to
// that save, which is dropped together with every later one.
BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC) {
  auto dc = FindDcOrFail(hdc);
  if (!dc) return FALSE;
  const int levels = static_cast<int>(dc->saved.size());
  const int level = nSavedDC < 0 ? levels + nSavedDC + 1 : nSavedDC;
  if (nSavedDC == 0 || level < 1 || level > levels) return FALSE;
  winsys::gdi::SavedDc& back = dc->saved[static_cast<size_t>(level - 1)];
  // The saved bitmap is selected again as SelectObject would (the one the
  // DC holds now is let go of); the rest of the state comes back as saved.
  const HGDIOBJ savedBitmap = back.state.bitmapHandle ? back.state.bitmapHandle : winsys::gdi::DefaultBitmap();
  back.state.bitmap = dc->state.bitmap;
  back.state.bitmapHandle = dc->state.bitmapHandle;
  dc->state = std::move(back.state);
  HGDIOBJ previous = nullptr;
  winsys::gdi::SelectBitmap(*dc, hdc, savedBitmap, &previous);
  dc->path = std::move(back.path);
  dc->saved.resize(static_cast<size_t>(level - 1));
  winsys::gdi::SweepPendingDeletes();
  return TRUE;
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
  return winsys::gdi::Exchange<COLORREF>(hdc, &DcState::textColor, CLR_INVALID, &color);
}
COLORREF WINAPI GetTextColor(HDC hdc) {
  return winsys::gdi::Exchange<COLORREF>(hdc, &DcState::textColor, CLR_INVALID, nullptr);
}
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
  return winsys::gdi::Exchange<COLORREF>(hdc, &DcState::bkColor, CLR_INVALID, &color);
}
COLORREF WINAPI GetBkColor(HDC hdc) {
  return winsys::gdi::Exchange<COLORREF>(hdc, &DcState::bkColor, CLR_INVALID, nullptr);
}

int WINAPI SetBkMode(HDC hdc, int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return winsys::gdi::Exchange<int>(hdc, &DcState::bkMode, 0, &mode);
}
int WINAPI GetBkMode(HDC hdc) { return winsys::gdi::Exchange<int>(hdc, &DcState::bkMode, 0, nullptr); }

int WINAPI SetMapMode(HDC hdc, int mode) {
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  return winsys::gdi::Exchange<int>(hdc, &DcState::mapMode, 0, &mode);
}
int WINAPI GetMapMode(HDC hdc) { return winsys::gdi::Exchange<int>(hdc, &DcState::mapMode, 0, nullptr); }

UINT WINAPI SetTextAlign(HDC hdc, UINT align) {
  return winsys::gdi::Exchange<UINT>(hdc, &DcState::textAlign, GDI_ERROR, &align);
}
UINT WINAPI GetTextAlign(HDC hdc) { return winsys::gdi::Exchange<UINT>(hdc, &DcState::textAlign, GDI_ERROR, nullptr); }

int WINAPI GetDeviceCaps(HDC hdc, int index) {
  auto dc = FindDcOrFail(hdc);
  if (!dc) return 0;
  if (dc->printer) return winsys::gdi::PrinterDeviceCaps(*dc, index);
  return winsys::gdi::DisplayDeviceCaps(index);
}

// Only a printer DC has a driver to answer escapes; the others support none.
int WINAPI ExtEscape(HDC hdc, int iEscape, int cjInput, LPCSTR lpInData, int cjOutput, LPSTR lpOutData) {
  auto dc = FindDcOrFail(hdc);
  if (!dc) return 0;
  if (!dc->printer) return 0;
  return winsys::gdi::PrinterEscape(*dc, iEscape, cjInput, lpInData, cjOutput, lpOutData);
}

// The old escapes of the document calls go to those calls; every other one
// to ExtEscape, with no room declared for an answer.
int WINAPI Escape(HDC hdc, int iEscape, int cjIn, LPCSTR pvIn, LPVOID pvOut) {
  switch (iEscape) {
    case STARTDOC: {
      DOCINFOW doc = {sizeof doc, nullptr, nullptr, nullptr, 0};
      std::u16string name;
      if (pvIn && cjIn > 0) {
        name = winsys::internal::AnsiToWide(std::string_view(pvIn, strnlen(pvIn, static_cast<size_t>(cjIn))));
        doc.lpszDocName = name.c_str();
      }
      return StartDocW(hdc, &doc);
    }
    case ENDDOC: return EndDoc(hdc);
    case ABORTDOC: return AbortDoc(hdc);
    case NEWFRAME: {
      const int ended = EndPage(hdc);
      return ended > 0 ? StartPage(hdc) : ended;
    }
  }
  return ExtEscape(hdc, iEscape, cjIn, pvIn, 0, static_cast<LPSTR>(pvOut));
}

}  // extern "C"
