// CreateBrushIndirect: a brush from a LOGBRUSH, the style choosing which of
// the brush constructors makes it. A hollow brush (BS_NULL, BS_HOLLOW) is a
// brush object of its own that fills nothing.
#include "../internal.h"
#include "dc.h"
#include "gdi_objects.h"

extern "C" {

HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* plbrush) {
  using namespace winsys::gdi;
  if (!plbrush) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  switch (plbrush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(plbrush->lbColor);
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(plbrush->lbHatch), plbrush->lbColor);
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(plbrush->lbHatch));
    case BS_DIBPATTERNPT:
      return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(plbrush->lbHatch), plbrush->lbColor);
    case BS_DIBPATTERN: {
      // lbHatch holds a global memory block with the packed DIB, which
      // must hold all the DIB declares.
      auto block = reinterpret_cast<HGLOBAL>(plbrush->lbHatch);
      const SIZE_T size = GlobalSize(block);
      const void* dib = size ? GlobalLock(block) : nullptr;
      if (!dib) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      HBRUSH brush = PackedDibBrush(dib, size, plbrush->lbColor);
      const DWORD error = GetLastError();
      GlobalUnlock(block);  // the last unlock answers FALSE and clears the last error
      SetLastError(error);
      return brush;
    }
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));  // as Windows answers it
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

}  // extern "C"
