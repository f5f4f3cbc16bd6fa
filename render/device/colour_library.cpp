// The colour library's binding, the grouping of image bands and the pass over
// the held-back bands.
#include "render/device/colour_library.h"

#include <cstring>

#include "core/module_state.h"
#include "core/settings_model.h"
#include "render/device/colour_pipeline.h"
#include "render/device/pdev.h"

const char* const kNieExportNames[kNieExportCount] = {
    "NIE_LoadNIE32",         "NIE_FreeNIE32",          "NIE_CreateParam_Begin32", "NIE_CreateParam32",
    "NIE_CreateParam_End32", "NIE_DeleteParam32",      "NIE_ColorConvert32",
};

namespace {

// The library's answers that are read as 16-bit values.
bool Failed(INT32 answer) { return static_cast<int16_t>(answer) != 0; }

}  // namespace

NieHandle clr_BindLibrary(NieEntryTable* table, const WCHAR* path, const WCHAR* parameterFile) {
  if (!table || !path) return nullptr;
  std::memset(table, 0, sizeof *table);
  table->module = mod_LoadLibraryInContext(path, 0);
  if (!table->module) return nullptr;
  void* procs[kNieExportCount];
  for (int i = 0; i < kNieExportCount; ++i) {
    procs[i] = reinterpret_cast<void*>(GetProcAddress(table->module, kNieExportNames[i]));
    if (!procs[i]) return nullptr;  // the module stays until the state goes
  }
  table->NIE_LoadNIE32 = reinterpret_cast<NieLoadFn>(procs[0]);
  table->NIE_FreeNIE32 = reinterpret_cast<NieFreeFn>(procs[1]);
  table->NIE_CreateParam_Begin32 = reinterpret_cast<NieBeginFn>(procs[2]);
  table->NIE_CreateParam32 = reinterpret_cast<NieCreateParamFn>(procs[3]);
  table->NIE_CreateParam_End32 = reinterpret_cast<NieEndFn>(procs[4]);
  table->NIE_DeleteParam32 = reinterpret_cast<NieDeleteFn>(procs[5]);
  table->NIE_ColorConvert32 = reinterpret_cast<NieConvertFn>(procs[6]);
  return table->NIE_LoadNIE32(parameterFile);
}

void clr_UnbindLibrary(NieEntryTable* table, NieHandle handle) {
  if (!table) return;
  if (handle && table->NIE_DeleteParam32 && table->NIE_FreeNIE32) {
    table->NIE_DeleteParam32(handle);
    table->NIE_FreeNIE32(handle);
  }
  if (table->module) FreeLibrary(table->module);
  std::memset(table, 0, sizeof *table);
}

int clr_PrepareImage(ColorState* s, ImageGroupMemory* group, SettingsBuffer* settings, Pdev* pdev, uint32_t width,
                     uint32_t height, uint32_t bitsPerPixel, int ropKind, int32_t ropValue, uint16_t groupTag) {
  if (!s) return -1;
  DeviceBuffer* device = pdev ? pdev->device : nullptr;
  const int32_t mode = clr_SettingOr0(settings, device, 270);
  const int32_t library = clr_SettingOr0(settings, device, 291);
  s->libraryMode = static_cast<uint8_t>(library);
  uint16_t word = s->imageWord & CLR_IMG_HOLD;
  if (s->imageMatrix) word |= CLR_IMG_MATRIX;
  if (s->monitor) word |= CLR_IMG_MONITOR;
  if (s->imageProfile) word |= CLR_IMG_PROFILE;
  s->imageWord = word;

  if (library && s->library && group) {
    auto flush = [&] { return s->hooks.flushPending ? s->hooks.flushPending(pdev, 1) : 0; };
    const bool takesPart =
        (bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32) && ropKind == 2 && ropValue == 0xCC;
    if (takesPart) {
      bool continues = false;
      if (group->tag == groupTag && group->bitsPerPixel == bitsPerPixel) {
        const bool widthKnown = group->width != 0, heightKnown = group->height != 0;
        const bool widthMatches = widthKnown && group->width == static_cast<int32_t>(width);
        const bool heightMatches = heightKnown && group->height == static_cast<int32_t>(height);
        continues = widthMatches || heightMatches;
        // The second band of a group settles which dimension the bands share.
        if (continues && widthKnown && heightKnown) {
          if (!widthMatches) group->width = 0;
          if (!heightMatches) group->height = 0;
        }
      }
      if (!continues) {
        if (flush() != 0) return -1;
        group->tag = groupTag;
        group->bitsPerPixel = static_cast<uint16_t>(bitsPerPixel);
        group->width = static_cast<int32_t>(width);
        group->height = static_cast<int32_t>(height);
      }
      s->imageWord |= CLR_IMG_HOLD;
    } else {
      std::memset(group, 0, sizeof *group);
      if (flush() != 0) return -1;
      s->imageWord &= static_cast<uint16_t>(~CLR_IMG_HOLD);
    }
  }
  if (mode == 1) s->imageWord |= CLR_IMG_GREY;
  return 0;
}

int clr_ProcessPending(ColorState* s, ClrPendingImage* images, size_t count, int useLibrary) {
  if (!s) return CLR_FAILED;
  if (count == 0) return 0;
  if (!images) return CLR_FAILED;
  // Every image holds its pixels before anything is handed to the library.
  for (size_t i = 0; i < count; ++i) {
    const ClrPendingImage& im = images[i];
    if (!im.pixels || im.width > 0xFFFF || im.height > 0xFFFF ||
        static_cast<size_t>(im.width) * im.height * 3 > im.byteCount)
      return CLR_FAILED;
  }
  if (!useLibrary || !s->library) s->imageWord &= static_cast<uint16_t>(~CLR_IMG_HOLD);
  const bool heldAtStart = (s->imageWord & CLR_IMG_HOLD) != 0;
  const NieEntryTable& nie = s->entries;
  if (heldAtStart && Failed(nie.NIE_CreateParam_Begin32(s->library, s->libraryMode))) return CLR_LIBRARY_ERROR;
  if (s->imageWord == 0) return 0;

  int rc = 0;
  for (int pass = 0; pass < 2 && rc == 0; ++pass) {
    for (size_t i = 0; i < count && rc == 0; ++i) {
      ClrPendingImage& im = images[i];
      const size_t pixels = static_cast<size_t>(im.width) * im.height;
      const bool hold = (s->imageWord & CLR_IMG_HOLD) != 0;
      uint8_t* work = static_cast<uint8_t*>(GlobalAlloc(GMEM_FIXED, im.byteCount ? im.byteCount : 1));
      if (!work) return CLR_NO_MEMORY;
      std::memcpy(work, im.pixels, im.byteCount);
      const INT32 w = static_cast<INT32>(im.width), h = static_cast<INT32>(im.height);
      if (pass == 0) {
        if (s->imageWord & CLR_IMG_MONITOR) icc_Apply(s->monitor, work, work, pixels);
        if (s->imageWord & CLR_IMG_PROFILE) icc_Apply(s->imageProfile, work, work, pixels);
        if (hold && Failed(nie.NIE_CreateParam32(s->library, work, w, h))) rc = CLR_LIBRARY_ERROR;
      } else {
        if (hold && Failed(nie.NIE_ColorConvert32(s->library, im.pixels, work, w, h))) rc = CLR_LIBRARY_ERROR;
        if (rc == 0 && (s->imageWord & CLR_IMG_MATRIX)) clr_AdjustPixels(s->imageMatrix, work, pixels);
      }
      if (rc == 0) std::memcpy(im.pixels, work, im.byteCount);
      GlobalFree(work);
    }
    if (pass == 0 && rc == 0 && (s->imageWord & CLR_IMG_HOLD)) {
      const INT32 end = nie.NIE_CreateParam_End32(s->library);
      if (static_cast<int16_t>(end) == 1)
        s->imageWord &= static_cast<uint16_t>(~CLR_IMG_HOLD);  // nothing for the library to convert
      else if (Failed(end))
        rc = CLR_LIBRARY_ERROR;
    }
  }
  if (rc == 0 && heldAtStart) nie.NIE_DeleteParam32(s->library);
  return rc;
}
