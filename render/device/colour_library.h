// The outside colour library as the renderer binds it, and the part of the
// colour pipeline that works with it: the grouping of image bands of one
// picture (they are held back until the group ends) and the pass over the
// held-back images that lets the library build its conversion parameters from
// every band before it converts each band.
//
// The library is not ours. What it may rely on: the seven entry points are
// bound by name and called in this order per group: NIE_CreateParam_Begin32,
// NIE_CreateParam32 once per band, NIE_CreateParam_End32, NIE_ColorConvert32
// once per band (not after End answered 1), NIE_DeleteParam32. Pixels are
// three bytes blue, green, red, rows without padding. The answers of Begin,
// CreateParam, End and ColorConvert are read as 16-bit values: 0 is success,
// End may also answer 1 (nothing to convert); the handle of NIE_LoadNIE32 is
// pointer-sized, null meaning failure.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

typedef void* NieHandle;
typedef NieHandle(WINAPI* NieLoadFn)(const WCHAR* parameterFile);
typedef INT32(WINAPI* NieFreeFn)(NieHandle handle);
typedef INT32(WINAPI* NieBeginFn)(NieHandle handle, INT32 mode);
typedef INT32(WINAPI* NieCreateParamFn)(NieHandle handle, const BYTE* pixels, INT32 width, INT32 height);
typedef INT32(WINAPI* NieEndFn)(NieHandle handle);
typedef INT32(WINAPI* NieDeleteFn)(NieHandle handle);
typedef INT32(WINAPI* NieConvertFn)(NieHandle handle, const BYTE* source, BYTE* destination, INT32 width,
                                    INT32 height);

constexpr int kNieExportCount = 7;
extern const char* const kNieExportNames[kNieExportCount];

// The module and its entry points, in binding order.
struct NieEntryTable {
  HMODULE module;
  NieLoadFn NIE_LoadNIE32;
  NieFreeFn NIE_FreeNIE32;
  NieBeginFn NIE_CreateParam_Begin32;
  NieCreateParamFn NIE_CreateParam32;
  NieEndFn NIE_CreateParam_End32;
  NieDeleteFn NIE_DeleteParam32;
  NieConvertFn NIE_ColorConvert32;
};

// What the image grouping remembers between images (0: not remembered).
struct ImageGroupMemory {
  uint16_t tag;
  uint16_t bitsPerPixel;
  int32_t width;
  int32_t height;
};

// One held-back image as the pending pass sees it: its locked data of
// `byteCount` bytes, width times height pixels of three bytes.
struct ClrPendingImage {
  uint8_t* pixels;
  size_t byteCount;
  uint32_t width;
  uint32_t height;
};

// Loads the library `path` and binds its entry points; only when all seven
// are present is `parameterFile` handed to NIE_LoadNIE32. The module, when it
// loaded, stays in the table (to be freed by clr_UnbindLibrary) even when an
// entry point is missing. Answers the library handle, or null.
NieHandle clr_BindLibrary(NieEntryTable* table, const WCHAR* path, const WCHAR* parameterFile);
// Deletes the parameters and frees the handle (when there is one), frees the
// module and clears the table.
void clr_UnbindLibrary(NieEntryTable* table, NieHandle handle);
