// DCs without a printer driver: the state a DC keeps and its defaults,
// SaveDC and RestoreDC, the escapes such a DC answers, and DC handles.
#include "check.h"

namespace conf_gdi_dc {

CONF_TEST(Gdi, DcStateDefaultsAndChanges) {
  HDC dc = CreateCompatibleDC(nullptr);
  CHECK(dc != nullptr);
  CHECK_EQ(GetTextColor(dc), (COLORREF)0);
  CHECK_EQ(GetBkColor(dc), (COLORREF)0xFFFFFF);
  CHECK_EQ(GetBkMode(dc), OPAQUE);
  CHECK_EQ(GetMapMode(dc), MM_TEXT);
  CHECK_EQ(GetTextAlign(dc), (UINT)(TA_LEFT | TA_TOP | TA_NOUPDATECP));
  CHECK_EQ(SetTextColor(dc, RGB(1, 2, 3)), (COLORREF)0);
  CHECK_EQ(GetTextColor(dc), RGB(1, 2, 3));
  CHECK_EQ(SetBkColor(dc, RGB(9, 9, 9)), (COLORREF)0xFFFFFF);
  CHECK_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  CHECK_EQ(SetBkMode(dc, 3), 0);  // neither TRANSPARENT nor OPAQUE
  CHECK_EQ(GetBkMode(dc), TRANSPARENT);
  CHECK_EQ(SetMapMode(dc, MM_LOMETRIC), MM_TEXT);
  CHECK_EQ(SetMapMode(dc, MM_ANISOTROPIC + 1), 0);
  CHECK_EQ(GetMapMode(dc), MM_LOMETRIC);
  CHECK_EQ(SetTextAlign(dc, TA_BASELINE | TA_CENTER), (UINT)0);
  CHECK_EQ(GetTextAlign(dc), (UINT)(TA_BASELINE | TA_CENTER));
  CHECK_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASDISPLAY);
  CHECK_EQ(GetDeviceCaps(dc, PLANES), 1);
  CHECK(DeleteDC(dc));
}

CONF_TEST(Gdi, SaveDcAndRestoreDc) {
  HDC dc = CreateCompatibleDC(nullptr);
  CHECK(RestoreDC(dc, -1) == FALSE);  // nothing saved
  SetTextColor(dc, RGB(1, 0, 0));
  CHECK_EQ(SaveDC(dc), 1);
  SetTextColor(dc, RGB(2, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  CHECK_EQ(SaveDC(dc), 2);
  SetTextColor(dc, RGB(3, 0, 0));
  CHECK_EQ(SaveDC(dc), 3);
  SetTextColor(dc, RGB(4, 0, 0));
  CHECK(RestoreDC(dc, 0) == FALSE);
  CHECK(RestoreDC(dc, 4) == FALSE);
  CHECK(RestoreDC(dc, -4) == FALSE);
  CHECK_EQ(GetTextColor(dc), RGB(4, 0, 0));  // failed restores change nothing
  // -1: the latest save, which is dropped.
  CHECK(RestoreDC(dc, -1));
  CHECK_EQ(GetTextColor(dc), RGB(3, 0, 0));
  CHECK_EQ(SaveDC(dc), 3);
  // A level restores that save and drops it and every later one.
  CHECK(RestoreDC(dc, 2));
  CHECK_EQ(GetTextColor(dc), RGB(2, 0, 0));
  CHECK_EQ(GetBkMode(dc), TRANSPARENT);
  CHECK(RestoreDC(dc, 2) == FALSE);
  CHECK(RestoreDC(dc, 1));
  CHECK_EQ(GetTextColor(dc), RGB(1, 0, 0));
  CHECK_EQ(GetBkMode(dc), OPAQUE);
  CHECK(RestoreDC(dc, 1) == FALSE);
  CHECK_EQ(SaveDC(dc), 1);
  CHECK(DeleteDC(dc));
}

CONF_TEST(Gdi, ADcWithoutADriverSupportsNoEscape) {
  HDC dc = CreateCompatibleDC(nullptr);
  const int query = 0x5001;
  int out = 0;
  CHECK_EQ(ExtEscape(dc, QUERYESCSUPPORT, sizeof query, (LPCSTR)&query, 0, nullptr), 0);
  CHECK_EQ(ExtEscape(dc, 0x5001, 4, "abc", sizeof out, (LPSTR)&out), 0);
  CHECK_EQ(Escape(dc, 4209, 4, "abc", &out), 0);
  CHECK(DeleteDC(dc));
}

CONF_TEST(Gdi, DcHandlesAreNotKernelHandles) {
  HDC dc = CreateCompatibleDC(nullptr);
  SetLastError(0);
  CHECK(CloseHandle((HANDLE)dc) == FALSE);
  CHECK_LASTERROR(ERROR_INVALID_HANDLE);
  CHECK_EQ(GetMapMode(dc), MM_TEXT);  // still a DC
  CHECK(DeleteDC(dc));
  CHECK(DeleteDC(dc) == FALSE);
  CHECK_EQ(SaveDC(dc), 0);
  HDC screen = GetDC(nullptr);
  CHECK(screen != nullptr);
  CHECK_EQ(ReleaseDC(nullptr, screen), 1);
}

// SaveDC keeps the path bracket: an open bracket comes back open with its
// open figure, a closed path comes back after it was dropped, and a restore
// ends a bracket opened after the save.
CONF_TEST(Gdi, SaveDcKeepsThePathBracket) {
  HDC dc = CreateCompatibleDC(nullptr);
  CHECK(BeginPath(dc));
  MoveToEx(dc, 1, 1, nullptr);
  CHECK(LineTo(dc, 4, 1));
  CHECK_EQ(SaveDC(dc), 1);
  CHECK(AbortPath(dc));
  CHECK(EndPath(dc) == FALSE);
  CHECK(RestoreDC(dc, -1));
  CHECK(CloseFigure(dc));
  CHECK(EndPath(dc));
  CHECK(EndPath(dc) == FALSE);  // closed, not open
  CHECK_EQ(SaveDC(dc), 1);
  CHECK(BeginPath(dc));
  CHECK(RestoreDC(dc, -1));
  CHECK(EndPath(dc) == FALSE);  // the later bracket went with the restore
  CHECK(AbortPath(dc));
  // An empty closed path: filling it draws nothing and drops it.
  CHECK(BeginPath(dc));
  CHECK(EndPath(dc));
  CHECK_EQ(SaveDC(dc), 1);
  CHECK(AbortPath(dc));
  SetLastError(0);
  CHECK(FillPath(dc) == FALSE);
  CHECK_LASTERROR(ERROR_CAN_NOT_COMPLETE);
  CHECK(RestoreDC(dc, -1));
  CHECK(FillPath(dc));
  CHECK(FillPath(dc) == FALSE);
  CHECK(DeleteDC(dc));
}

}  // namespace conf_gdi_dc
