// LoadIconW: a module's icon directory, the image of the system icon size,
// shared handles, the system's own icons and the errors of missing names.
#include "check.h"
#include "testdll/confdll_ids.h"

namespace conf_icons {

namespace {

struct IconShape {
  LONG width = 0, height = 0;
  BYTE firstMaskByte = 0xFF;
  bool colour = false;
};

IconShape ShapeOf(HICON icon) {
  IconShape s;
  ICONINFO info = {};
  if (!GetIconInfo(icon, &info)) return s;
  BITMAP bm = {};
  GetObjectW(info.hbmMask, sizeof bm, &bm);
  s.width = bm.bmWidth;
  s.height = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
  s.colour = info.hbmColor != nullptr;
  BYTE bits[512] = {};
  if (bm.bmWidthBytes * bm.bmHeight <= (LONG)sizeof bits && GetBitmapBits(info.hbmMask, sizeof bits, bits) > 0)
    s.firstMaskByte = bits[0];
  DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  return s;
}

}  // namespace

CONF_TEST(Icons, ModuleIconOfTheSystemSize) {
  HMODULE dll = LoadLibraryW(conf_TestDll());
  CHECK(dll != nullptr);
  if (!dll) return;
  HICON icon = LoadIconW(dll, MAKEINTRESOURCEW(IDI_CONF));
  CHECK(icon != nullptr);
  if (icon) {
    const IconShape s = ShapeOf(icon);
    CHECK_EQ(s.width, GetSystemMetrics(SM_CXICON));
    CHECK_EQ(s.height, GetSystemMetrics(SM_CYICON));
    CHECK(s.colour);
    CHECK_EQ(s.firstMaskByte, 0x80);  // the top-left pixel, from the mask's last row
    CHECK_EQ(LoadIconW(dll, MAKEINTRESOURCEW(IDI_CONF)), icon);  // shared
    CHECK(DestroyIcon(icon));
    // A shared icon lives on while its module does: DestroyIcon leaves it
    // whole and a second load answers the same handle.
    ICONINFO info = {};
    CHECK(GetIconInfo(icon, &info));
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    CHECK_EQ(LoadIconW(dll, MAKEINTRESOURCEW(IDI_CONF)), icon);
  }

  SetLastError(0);
  CHECK(LoadIconW(dll, MAKEINTRESOURCEW(IDI_CONF + 1)) == nullptr);
  CHECK_LASTERROR(ERROR_RESOURCE_TYPE_NOT_FOUND);
  SetLastError(0);
  CHECK(LoadIconW(dll, TEXT("NOSUCHICON")) == nullptr);
  CHECK_LASTERROR(ERROR_RESOURCE_TYPE_NOT_FOUND);
  FreeLibrary(dll);
}

CONF_TEST(Icons, SystemIcons) {
  HICON application = LoadIconW(nullptr, IDI_APPLICATION);
  CHECK(application != nullptr);
  if (application) {
    const IconShape s = ShapeOf(application);
    CHECK_EQ(s.width, GetSystemMetrics(SM_CXICON));
    CHECK_EQ(s.height, GetSystemMetrics(SM_CYICON));
  }
  CHECK(LoadIconW(nullptr, IDI_WARNING) != nullptr);
  CHECK(LoadIconW(nullptr, MAKEINTRESOURCEW(123)) == nullptr);
}

// CreateIconIndirect: an icon of copies of the caller's bitmaps (which stay
// the caller's to delete); GetIconInfo answers its size and its centre as
// the hot spot. A colour icon without a mask is refused.
CONF_TEST(Icons, IconFromBitmaps) {
  HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
  HBITMAP color = CreateBitmap(16, 16, 1, 32, nullptr);
  ICONINFO info = {TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&info);
  CHECK(icon != nullptr);
  CHECK(DeleteObject(mask));
  CHECK(DeleteObject(color));
  ICONINFO back = {};
  CHECK(GetIconInfo(icon, &back));
  CHECK(back.fIcon);
  CHECK_EQ(back.xHotspot, (DWORD)8);
  CHECK_EQ(back.yHotspot, (DWORD)8);
  BITMAP bm = {};
  CHECK(back.hbmColor != nullptr);
  CHECK(GetObjectW(back.hbmMask, sizeof bm, &bm));
  CHECK_EQ(bm.bmWidth, 16);
  CHECK_EQ(bm.bmHeight, 16);
  DeleteObject(back.hbmMask);
  DeleteObject(back.hbmColor);
  CHECK(DestroyIcon(icon));
  ICONINFO none = {TRUE, 0, 0, nullptr, nullptr};
  CHECK(CreateIconIndirect(&none) == nullptr);
}

}  // namespace conf_icons
