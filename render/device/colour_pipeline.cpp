// The job's colour state: built once from the settings at the start of the
// job, then used by every colour conversion of text, graphics and images.
#include "render/device/colour_pipeline.h"

#include <cstring>
#include <new>
#include <string>

#include "core/driver_files.h"
#include "core/module_state.h"
#include "core/settings_model.h"
#include "render/device/image_classify.h"
#include "render/device/pdev.h"

namespace {

// Settings of the colour pipeline (FunctionIDs).
enum : uint16_t {
  ID_COLOUR_MODE = 270,  // 1 monochrome
  ID_ADJUSTED_CLASSES = 273,
  ID_ALL_BRIGHTNESS = 274,
  ID_TEXT_BRIGHTNESS = 275,
  ID_GRAPHICS_BRIGHTNESS = 276,
  ID_IMAGE_BRIGHTNESS = 277,
  ID_ALL_SATURATION = 278,
  ID_TEXT_SATURATION = 279,
  ID_GRAPHICS_SATURATION = 280,
  ID_IMAGE_SATURATION = 281,
  ID_ALL_CONTRAST = 282,
  ID_TEXT_CONTRAST = 283,
  ID_GRAPHICS_CONTRAST = 284,
  ID_IMAGE_CONTRAST = 285,
  ID_CORRECTION = 286,   // 1 monitor simulation, 2 ICC profiles
  ID_TEMPERATURE = 287,
  ID_GAMMA = 288,
  ID_LIBRARY_MODE = 291,
  ID_BLACK_RULE = 454,
  ID_GREY_DETECTION = 455,
  ID_PROFILE_ON = 1303,
  ID_IMAGE_PROFILE_ON = 1304,
  ID_IMAGE_USES_PROFILE = 1305,
  ID_PER_CLASS = 1314,
  ID_TEXT_GAIN = 1326,
  ID_GRAPHICS_GAIN = 1327,
  ID_PROFILE_PATH = 1832,
  ID_IMAGE_PROFILE_PATH = 1833,
};

constexpr int kTemperatures[] = {5000, 6500, 9300};
constexpr int kGammaCodes[] = {10, 14, 18, 22, 26};
// An ANSI profile path of at most this many bytes, terminator included.
constexpr int kAnsiPathBytes = 258;
// The resource file's text of the profile message, and its fallback.
constexpr UINT IDS_PROFILE_MESSAGE = 1;
constexpr int kMessageChars = 256;

bool ReadInt(SettingsBuffer* settings, DeviceBuffer* device, uint16_t id, int32_t* value) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint64_t cell = 0;
  *value = 0;
  if (ddm_GetEffectiveTyped(id, settings, device, &type, &length, &cell)) return false;
  return ddm_ReadIntByType(&cell, type, value) != 0;
}

int32_t IntOr0(SettingsBuffer* settings, DeviceBuffer* device, uint16_t id) {
  return clr_SettingOr0(settings, device, id);
}

// A path setting's text, or null when it is absent or empty.
const WCHAR* ReadPath(SettingsBuffer* settings, DeviceBuffer* device, uint16_t id) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint64_t cell = 0;
  if (ddm_GetEffectiveTyped(id, settings, device, &type, &length, &cell) || type != DDMTYPE_STRING) return nullptr;
  const WCHAR* text = nullptr;
  std::memcpy(&text, &cell, sizeof text);
  return text && text[0] ? text : nullptr;
}

// What the settings ask for, with what the tables are built from.
struct Request {
  uint16_t flags = 0;
  int temperature = 0, gammaCode = 0;  // 0: not in the table
  const WCHAR* profilePath = nullptr;
  const WCHAR* imagePath = nullptr;
  bool imageUsesProfile = false;
};

Request ReadRequest(SettingsBuffer* settings, DeviceBuffer* device) {
  Request r;
  int32_t mode, perClass, classes, correction, textGain, graphicsGain, library;
  if (!ReadInt(settings, device, ID_COLOUR_MODE, &mode) || !ReadInt(settings, device, ID_PER_CLASS, &perClass) ||
      !ReadInt(settings, device, ID_ADJUSTED_CLASSES, &classes) ||
      !ReadInt(settings, device, ID_CORRECTION, &correction) ||
      !ReadInt(settings, device, ID_TEXT_GAIN, &textGain) ||
      !ReadInt(settings, device, ID_GRAPHICS_GAIN, &graphicsGain) ||
      !ReadInt(settings, device, ID_LIBRARY_MODE, &library))
    return r;
  const bool colour = mode != 1;
  auto any = [&](uint16_t b, uint16_t s, uint16_t c) {
    return IntOr0(settings, device, b) || IntOr0(settings, device, s) || IntOr0(settings, device, c);
  };
  if (perClass == 1) {
    if ((classes & 1) && any(ID_TEXT_BRIGHTNESS, ID_TEXT_SATURATION, ID_TEXT_CONTRAST)) {
      r.flags |= CLR_TEXT_MATRIX;
      if (colour && textGain == 1) r.flags |= CLR_TEXT_GREY_GAIN;
    }
    if ((classes & 2) && any(ID_GRAPHICS_BRIGHTNESS, ID_GRAPHICS_SATURATION, ID_GRAPHICS_CONTRAST)) {
      r.flags |= CLR_GRAPHICS_MATRIX;
      if (colour && graphicsGain == 1) r.flags |= CLR_GRAPHICS_GREY_GAIN;
    }
    if ((classes & 4) && any(ID_IMAGE_BRIGHTNESS, ID_IMAGE_SATURATION, ID_IMAGE_CONTRAST))
      r.flags |= CLR_IMAGE_MATRIX;
  } else if ((classes & 7) && any(ID_ALL_BRIGHTNESS, ID_ALL_SATURATION, ID_ALL_CONTRAST)) {
    r.flags |= CLR_ONE_MATRIX;
    if (colour && (textGain == 1 || graphicsGain == 1)) r.flags |= CLR_ONE_GREY_GAIN;
  }
  if (correction == 1) {
    const int32_t t = IntOr0(settings, device, ID_TEMPERATURE), g = IntOr0(settings, device, ID_GAMMA);
    if (t < 6 && g < 10) {
      // Indexes the tables do not hold give no transform when it is built.
      r.temperature = t >= 0 && t < 3 ? kTemperatures[t] : 0;
      r.gammaCode = g >= 0 && g < 5 ? kGammaCodes[g] : 0;
      r.flags |= CLR_MONITOR;
    }
  } else if (correction == 2) {
    const bool profileOn = IntOr0(settings, device, ID_PROFILE_ON) == 1;
    if (profileOn) {
      r.profilePath = ReadPath(settings, device, ID_PROFILE_PATH);
      if (r.profilePath) r.flags |= CLR_PROFILE;
    }
    if (IntOr0(settings, device, ID_IMAGE_PROFILE_ON) == 1) {
      r.imageUsesProfile = IntOr0(settings, device, ID_IMAGE_USES_PROFILE) == 1;
      const WCHAR* image = ReadPath(settings, device, ID_IMAGE_PROFILE_PATH);
      if (r.imageUsesProfile ? r.profilePath != nullptr : image != nullptr) r.flags |= CLR_IMAGE_PROFILE;
      if (!r.imageUsesProfile) r.imagePath = image;
    }
  }
  if (library) r.flags |= CLR_LIBRARY;
  return r;
}

// Reads the profile of a wide path in its ANSI form.
int ReadProfileAt(ColorTransform* transform, const WCHAR* path) {
  char ansi[kAnsiPathBytes];
  const int n = WideCharToMultiByte(CP_ACP, 0, path, -1, ansi, sizeof ansi, nullptr, nullptr);
  if (n <= 0) {
    icc_Release(transform);
    return ICC_READ_CANNOT_OPEN;
  }
  return icc_ReadProfile(transform, ansi);
}

void LoadLibraryOf(ColorState* s, HANDLE printer) {
  if (!printer || s->library || s->entries.module) return;
  WCHAR* path = ddd_GetDLLName(printer, 4);
  if (!path) return;
  WCHAR* parameters = ddd_GetDLLName(printer, 1);
  s->library = clr_BindLibrary(&s->entries, path, parameters);
  if (parameters) GlobalFree(parameters);
  GlobalFree(path);
}

int BuildTables(ColorState* s, const Request& r, SettingsBuffer* settings, DeviceBuffer* device, HANDLE printer) {
  auto matrix = [&](int slot, uint16_t b, uint16_t sat, uint16_t c) -> const ColorAdjustMatrix* {
    ColorAdjustMatrix* m = &s->matrices[slot];
    return icc_BuildColorAdjust(m, IntOr0(settings, device, b), IntOr0(settings, device, sat),
                                IntOr0(settings, device, c)) == 0
               ? m
               : nullptr;
  };
  auto gain = [&](int slot, uint16_t b, uint16_t c) -> const GreyGain* {
    clr_GreyGainSet(&s->gains[slot], IntOr0(settings, device, b), IntOr0(settings, device, c));
    return &s->gains[slot];
  };
  if (r.flags & CLR_TEXT_MATRIX) s->textMatrix = matrix(0, ID_TEXT_BRIGHTNESS, ID_TEXT_SATURATION, ID_TEXT_CONTRAST);
  if (r.flags & CLR_TEXT_GREY_GAIN) s->textGain = gain(0, ID_TEXT_BRIGHTNESS, ID_TEXT_CONTRAST);
  if (r.flags & CLR_GRAPHICS_MATRIX)
    s->graphicsMatrix = matrix(1, ID_GRAPHICS_BRIGHTNESS, ID_GRAPHICS_SATURATION, ID_GRAPHICS_CONTRAST);
  if (r.flags & CLR_GRAPHICS_GREY_GAIN) s->graphicsGain = gain(1, ID_GRAPHICS_BRIGHTNESS, ID_GRAPHICS_CONTRAST);
  if (r.flags & CLR_IMAGE_MATRIX)
    s->imageMatrix = matrix(2, ID_IMAGE_BRIGHTNESS, ID_IMAGE_SATURATION, ID_IMAGE_CONTRAST);
  if (r.flags & CLR_ONE_MATRIX)
    s->textMatrix = s->graphicsMatrix = s->imageMatrix = matrix(0, ID_ALL_BRIGHTNESS, ID_ALL_SATURATION, ID_ALL_CONTRAST);
  if (r.flags & CLR_ONE_GREY_GAIN) s->textGain = s->graphicsGain = gain(0, ID_ALL_BRIGHTNESS, ID_ALL_CONTRAST);

  int rc = 0;
  if ((r.flags & CLR_MONITOR) && icc_BuildMonitor(&s->transform1, r.temperature, r.gammaCode) == 0)
    s->monitor = &s->transform1;
  if (r.flags & CLR_PROFILE) {
    if (ReadProfileAt(&s->transform1, r.profilePath) == ICC_READ_OK)
      s->profile = &s->transform1;
    else
      rc = CLR_PROFILE_FAILED;
  }
  if ((r.flags & CLR_IMAGE_PROFILE) && rc == 0) {
    if (r.imageUsesProfile) {
      s->imageProfile = s->profile;
    } else if (ReadProfileAt(&s->transform2, r.imagePath) == ICC_READ_OK) {
      s->imageProfile = &s->transform2;
    } else {
      rc = CLR_IMAGE_PROFILE_FAILED;
    }
  }
  if (r.flags & CLR_LIBRARY) LoadLibraryOf(s, printer);
  return rc;
}

// The message text: the resource file's format with the first "%s" replaced
// by the path ("%%" gives '%'); the format comes from outside, so nothing
// else in it is taken as a conversion.
std::u16string ProfileMessage(HMODULE resources, const WCHAR* path) {
  WCHAR format[kMessageChars + 1] = {};
  if (!resources || LoadStringW(resources, IDS_PROFILE_MESSAGE, format, kMessageChars + 1) <= 0)
    return u"ICC Profile cannot be used. \nDocuments will be printed without color correction.";
  std::u16string text;
  bool substituted = false;
  for (const WCHAR* p = format; *p; ++p) {
    if (p[0] == u'%' && p[1] == u'%') {
      text += u'%';
      ++p;
    } else if (p[0] == u'%' && p[1] == u's' && !substituted) {
      text += path;
      substituted = true;
      ++p;
    } else {
      text += *p;
    }
  }
  return text;
}

bool ClassNamed(int32_t setting, int cls) {
  return cls == CLR_CLASS_TEXT ? (setting == 1 || setting == 3) : (setting == 2 || setting == 3);
}

}  // namespace

int32_t clr_SettingOr0(SettingsBuffer* settings, DeviceBuffer* device, uint16_t functionId) {
  int32_t v = 0;
  return ReadInt(settings, device, functionId, &v) ? v : 0;
}

void clr_AdjustPixels(const ColorAdjustMatrix* matrix, uint8_t* pixels, size_t count) {
  constexpr size_t kPiece = size_t{1} << 24;  // the matrix step counts pixels in an int
  for (size_t done = 0; done < count; done += kPiece) {
    const size_t n = count - done < kPiece ? count - done : kPiece;
    icc_ApplyColorAdjust(matrix, pixels + 3 * done, pixels + 3 * done, static_cast<int>(n));
  }
}

void clr_GreyGainSet(GreyGain* record, int brightness, int contrast) {
  if (!record) return;
  const int b = brightness < -100 ? -100 : (brightness > 100 ? 100 : brightness);
  const int c = contrast < -100 ? -100 : (contrast > 100 ? 100 : contrast);
  const double gain = 1 + c * 0.003;
  const double offset = b * 0.5 + (1 - gain) * 255;
  record->gain = static_cast<int32_t>(gain * 65536);
  record->offset = static_cast<int32_t>(offset * 65536);
}

void clr_GreyGainApply(const GreyGain* record, const uint8_t* source, uint8_t* destination, size_t count) {
  if (!source || !destination) return;
  if (!record) {
    if (source != destination) std::memmove(destination, source, count);
    return;
  }
  const int64_t high = record->offset >> 16;
  const int64_t factor = record->gain >> 2;
  for (size_t i = 0; i < count; ++i) {
    const int64_t v = high + ((source[i] * int64_t{257} * factor) >> 22);
    destination[i] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
  }
}

int clr_Create(ColorState** slot, SettingsBuffer* settings, DeviceBuffer* device, HMODULE resourceModule,
               HANDLE printer) {
  if (!slot) return CLR_FAILED;
  *slot = nullptr;
  if (!settings) return CLR_FAILED;
  ColorState* s = static_cast<ColorState*>(GlobalAlloc(GPTR, sizeof(ColorState)));
  if (!s) return CLR_NO_MEMORY;
  s->transform1.kind = s->transform2.kind = ICC_KIND_NONE;
  const Request request = ReadRequest(settings, device);
  s->flags = request.flags;
  int rc = BuildTables(s, request, settings, device, printer);
  if (rc == CLR_PROFILE_FAILED || rc == CLR_IMAGE_PROFILE_FAILED) {
    // A message that cannot be put together asks nothing: the job does not start.
    try {
      const std::u16string text =
          ProfileMessage(resourceModule, rc == CLR_PROFILE_FAILED ? request.profilePath : request.imagePath);
      if (mod_MessageBox(GetActiveWindow(), text.c_str(), TEXT("Error"), MB_OKCANCEL | MB_ICONINFORMATION) == IDOK)
        rc = 0;
    } catch (const std::bad_alloc&) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
  }
  if (rc != 0) {
    clr_Destroy(&s);
    return rc;
  }
  *slot = s;
  return 0;
}

int clr_Destroy(ColorState** slot) {
  if (!slot) return CLR_FAILED;
  ColorState* s = *slot;
  if (!s) return 0;
  // The references share the two transform objects: each is released once.
  icc_Release(&s->transform1);
  icc_Release(&s->transform2);
  clr_UnbindLibrary(&s->entries, s->library);
  GlobalFree(s);
  *slot = nullptr;
  return 0;
}

void clr_SetJobHooks(ColorState* state, const ClrJobHooks* hooks) {
  if (state) state->hooks = hooks ? *hooks : ClrJobHooks{};
}

int clr_ConvertColors(ColorState* s, int32_t colourClass, Pdev* pdev, SettingsBuffer* settings, const uint8_t* data,
                      uint8_t* output, uint32_t pixelsPerRow, uint32_t rows, int cls, int useClassWord) {
  if (!s || !data || !output || (cls != CLR_CLASS_TEXT && cls != CLR_CLASS_GRAPHICS)) return CLR_FAILED;
  if (pixelsPerRow > 0xFFFF || rows > 0xFFFF) return CLR_TOO_LARGE;
  const size_t pixels = static_cast<size_t>(pixelsPerRow) * rows;
  DeviceBuffer* device = pdev ? pdev->device : nullptr;
  const bool text = cls == CLR_CLASS_TEXT;
  uint16_t word = 0;
  if (!(s->hooks.isDecorationDrawing && s->hooks.isDecorationDrawing(pdev))) {
    const int32_t mode = IntOr0(settings, device, ID_COLOUR_MODE);
    const bool detect = ClassNamed(IntOr0(settings, device, ID_GREY_DETECTION), cls) && mode != 1;
    const bool black = ClassNamed(IntOr0(settings, device, ID_BLACK_RULE), cls);
    const bool grey = detect && img_GreyClass(&colourClass, data, pixels * 3, pixelsPerRow, rows, 4, 24,
                                              useClassWord) == kClassExactGrey;
    if (grey) word |= CLR_DO_GREY | ((text ? s->textGain : s->graphicsGain) ? CLR_DO_GREY_GAIN : 0);
    if ((mode == 1 && !black) || (mode != 1 && !grey)) {
      if (text ? s->textMatrix : s->graphicsMatrix) word |= CLR_DO_MATRIX;
      if (s->monitor) word |= CLR_DO_MONITOR;
      if (s->profile) word |= CLR_DO_PROFILE;
    }
    if (black) word |= CLR_DO_BLACK;
  }
  (text ? s->textWord : s->graphicsWord) = word;

  if (data != output) std::memmove(output, data, pixels * 3);
  if (word & CLR_DO_GREY) {
    gfx_RgbToGrey(output, output, static_cast<int>(pixelsPerRow), static_cast<int>(rows));
    if (word & CLR_DO_GREY_GAIN) clr_GreyGainApply(text ? s->textGain : s->graphicsGain, output, output, pixels);
    for (size_t i = 0; i < pixels; ++i) output[i] ^= 0xFF;
    // The sample model's rules never switch grey detection and the black rule
    // on together (one needs colour output, the other monochrome), but another
    // model's can: then the rule works on what the data now is, one inverted
    // grey byte a pixel where 0 is white. Read as 3-byte pixels it would run
    // past the grey bytes and leave most of them untouched.
    if (word & CLR_DO_BLACK)
      for (size_t i = 0; i < pixels; ++i)
        if (output[i] != 0) output[i] = 0xFF;
    return CLR_GREY;
  }
  if (word & CLR_DO_MONITOR) icc_Apply(s->monitor, output, output, pixels);
  if (word & CLR_DO_PROFILE) icc_Apply(s->profile, output, output, pixels);
  if (word & CLR_DO_MATRIX) clr_AdjustPixels(text ? s->textMatrix : s->graphicsMatrix, output, pixels);
  if (word & CLR_DO_BLACK)
    for (size_t p = 0; p < pixels; ++p) {
      uint8_t* px = output + 3 * p;
      if (px[0] != 0xFF || px[1] != 0xFF || px[2] != 0xFF) px[0] = px[1] = px[2] = 0;
    }
  return CLR_RGB;
}

int clr_ConvertImage(ColorState* s, const uint8_t* data, uint8_t* output, uint32_t width, uint32_t height,
                     const uint8_t* palette, uint8_t* paletteOutput, uint32_t paletteCount, int imageKind,
                     uint32_t bits, int forceGrey) {
  if (!s) return CLR_FAILED;
  const uint8_t* from;
  uint8_t* to;
  size_t pixels;
  uint16_t word = s->imageWord;
  if (imageKind == 4) {
    if (bits != 24 || !data || !output) return CLR_FAILED;
    if (width > 0xFFFF || height > 0xFFFF) return CLR_TOO_LARGE;
    from = data;
    to = output;
    pixels = static_cast<size_t>(width) * height;
  } else if (imageKind == 11) {
    if ((bits != 1 && bits != 4 && bits != 8) || !palette || !paletteOutput) return CLR_FAILED;
    if (paletteCount > 0xFFFF) return CLR_TOO_LARGE;
    from = palette;
    to = paletteOutput;
    pixels = paletteCount;
    if (forceGrey) word |= CLR_IMG_GREY;
  } else {
    return CLR_FAILED;
  }
  if (from != to) std::memmove(to, from, pixels * 3);
  if (word & CLR_IMG_MONITOR) icc_Apply(s->monitor, to, to, pixels);
  if (word & CLR_IMG_PROFILE) icc_Apply(s->imageProfile, to, to, pixels);
  if (word & CLR_IMG_MATRIX) clr_AdjustPixels(s->imageMatrix, to, pixels);
  if (!(word & CLR_IMG_GREY)) return CLR_RGB;
  for (size_t p = 0; p < pixels; ++p) {
    const uint32_t b = to[3 * p], g = to[3 * p + 1], r = to[3 * p + 2];
    to[p] = static_cast<uint8_t>(((b * 28 + g * 151 + r * 77) >> 8) ^ 0xFF);
  }
  return CLR_GREY;
}
