// A bitmap static placed over another control of a page.
#pragma once
#include <windows.h>

// Style of the static: WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_CENTERIMAGE | SS_REALSIZEIMAGE.
constexpr DWORD kBitmapStaticStyle = 0x50000A0E;

// Creates a "STATIC" child `id` of the page (the resource file as instance) at
// the normal placement of control `referenceId` (GetWindowPlacement), or at
// `place` when the reference id is 0; shows it at the top of the z-order and
// updates it. 1 when created.
int uiu_CreateBitmapStatic(HWND page, int id, int referenceId, const RECT* place, DWORD exStyle);
