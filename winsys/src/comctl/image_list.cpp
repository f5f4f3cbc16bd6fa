// Image lists: cells of one size added from bitmaps (one image per cell of the
// bitmap's width) or icons. The headless display draws none of them; the list
// keeps the count, the size and its own copy of each icon, as Windows does
// (the caller's bitmaps and icons stay the caller's).
#include <mutex>
#include <set>
#include <vector>

#include "comctl_internal.h"
#include "winsys/sim.h"

struct _IMAGELIST {
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
  int grow = 4;
  size_t count = 0;
  COLORREF background = CLR_NONE;
};

namespace winsys::comctl {

namespace {

std::mutex g_lock;
std::set<HIMAGELIST> g_lists;

internal::ResetHook g_reset([] {
  std::lock_guard<std::mutex> g(g_lock);
  for (HIMAGELIST l : g_lists) delete l;
  g_lists.clear();
});
sim::LeakReporterRegistration g_leaks("image list", [] {
  std::vector<std::string> lines;
  std::lock_guard<std::mutex> g(g_lock);
  for (HIMAGELIST l : g_lists) lines.push_back(std::to_string(l->cx) + "x" + std::to_string(l->cy) + " image list");
  return lines;
});

HIMAGELIST Valid(HIMAGELIST l) {
  std::lock_guard<std::mutex> g(g_lock);
  return g_lists.count(l) ? l : nullptr;
}

// Images a bitmap holds: its width in cells (a partial cell does not count).
int CellsOf(HIMAGELIST l, HBITMAP bitmap) {
  BITMAP bm{};
  if (!bitmap || GetObjectW(bitmap, sizeof bm, &bm) != static_cast<int>(sizeof bm)) return -1;
  return bm.bmWidth / l->cx;
}

}  // namespace

}  // namespace winsys::comctl

using winsys::comctl::Valid;

extern "C" {

HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow) {
  if (cx <= 0 || cy <= 0 || cInitial < 0) return nullptr;
  auto* l = new _IMAGELIST;
  l->cx = cx;
  l->cy = cy;
  l->flags = flags;
  l->grow = cGrow > 0 ? cGrow : 4;
  std::lock_guard<std::mutex> g(winsys::comctl::g_lock);
  winsys::comctl::g_lists.insert(l);
  return l;
}

BOOL WINAPI ImageList_Destroy(HIMAGELIST himl) {
  if (!Valid(himl)) return FALSE;
  std::lock_guard<std::mutex> g(winsys::comctl::g_lock);
  winsys::comctl::g_lists.erase(himl);
  delete himl;
  return TRUE;
}

int WINAPI ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask) {
  if (!Valid(himl)) return -1;
  const int cells = winsys::comctl::CellsOf(himl, hbmImage);
  if (cells <= 0) return -1;
  if (hbmMask && winsys::comctl::CellsOf(himl, hbmMask) < 0) return -1;
  const int first = static_cast<int>(himl->count);
  himl->count += static_cast<size_t>(cells);
  return first;
}

int WINAPI ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF) {
  return ImageList_Add(himl, hbmImage, nullptr);
}

int WINAPI ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon) {
  if (!Valid(himl) || i < -1 || i >= static_cast<int>(himl->count)) return -1;
  ICONINFO info{};
  if (!GetIconInfo(hicon, &info)) return -1;
  DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (i == -1) return static_cast<int>(himl->count++);
  return i;
}

BOOL WINAPI ImageList_Remove(HIMAGELIST himl, int i) {
  if (!Valid(himl)) return FALSE;
  if (i == -1) {
    himl->count = 0;
    return TRUE;
  }
  if (i < 0 || i >= static_cast<int>(himl->count)) return FALSE;
  --himl->count;
  return TRUE;
}

int WINAPI ImageList_GetImageCount(HIMAGELIST himl) { return Valid(himl) ? static_cast<int>(himl->count) : 0; }

BOOL WINAPI ImageList_SetImageCount(HIMAGELIST himl, UINT uNewCount) {
  if (!Valid(himl)) return FALSE;
  himl->count = uNewCount;
  return TRUE;
}

BOOL WINAPI ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
  if (!Valid(himl) || !cx || !cy) return FALSE;
  *cx = himl->cx;
  *cy = himl->cy;
  return TRUE;
}

COLORREF WINAPI ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk) {
  if (!Valid(himl)) return CLR_NONE;
  COLORREF old = himl->background;
  himl->background = clrBk;
  return old;
}

COLORREF WINAPI ImageList_GetBkColor(HIMAGELIST himl) { return Valid(himl) ? himl->background : CLR_NONE; }

}  // extern "C"
