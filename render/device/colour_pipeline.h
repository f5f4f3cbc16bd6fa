// The colour pipeline of a job: every colour that reaches the drawing stream
// (text, brushes and fills, palettes, image pixels) passes it. It applies the
// user's brightness, saturation and contrast per object class, the colour
// correction (monitor simulation or ICC profiles), grey handling and the black
// rule, and hands grouped image bands to the outside colour library.
//
// Pixels are three bytes blue, green, red; a grey result is one byte per
// pixel with 0 for white (the drawing stream's grey).
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "core/color_adjust.h"
#include "core/item_engine.h"
#include "render/device/colour_library.h"
#include "render/device/icc_profile.h"

struct Pdev;

// Configuration flags, fixed for the job.
enum : uint16_t {
  CLR_TEXT_MATRIX = 0x1,
  CLR_TEXT_GREY_GAIN = 0x2,
  CLR_GRAPHICS_MATRIX = 0x4,
  CLR_GRAPHICS_GREY_GAIN = 0x8,
  CLR_IMAGE_MATRIX = 0x10,
  CLR_ONE_MATRIX = 0x20,
  CLR_ONE_GREY_GAIN = 0x40,
  CLR_MONITOR = 0x80,
  CLR_PROFILE = 0x100,
  CLR_IMAGE_PROFILE = 0x200,
  CLR_LIBRARY = 0x400,
};

// Processing word bits of text and graphics.
enum : uint16_t {
  CLR_DO_GREY = 0x1,
  CLR_DO_MATRIX = 0x2,
  CLR_DO_GREY_GAIN = 0x4,
  CLR_DO_MONITOR = 0x8,
  CLR_DO_PROFILE = 0x10,
  CLR_DO_BLACK = 0x20,
};

// Image processing word bits.
enum : uint16_t {
  CLR_IMG_MATRIX = 0x2,
  CLR_IMG_MONITOR = 0x8,
  CLR_IMG_PROFILE = 0x10,
  CLR_IMG_GREY = 0x20,
  CLR_IMG_HOLD = 0x100,
};

// Answers of the conversions.
enum : int {
  CLR_RGB = 1,
  CLR_GREY = 2,
  CLR_FAILED = -1,
  CLR_NO_MEMORY = -2,
  CLR_PROFILE_FAILED = -3,
  CLR_IMAGE_PROFILE_FAILED = -4,
  CLR_TOO_LARGE = -5,  // out of memory, or a dimension above 0xFFFF
  CLR_LIBRARY_ERROR = -6,
};

enum ClrClass : int { CLR_CLASS_TEXT = 0, CLR_CLASS_GRAPHICS = 1 };

// 16.16 gain and offset applied to grey bytes.
struct GreyGain {
  int32_t gain;
  int32_t offset;
};

// What the pipeline asks of the job: both take the PDEV the call came with.
// A hook left null answers "no decoration" and "flushed".
struct ClrJobHooks {
  int (*isDecorationDrawing)(Pdev* pdev);          // non-zero while a stamp or the annotation is drawn
  int (*flushPending)(Pdev* pdev, int useLibrary);  // draws the held-back images: 0, or -1
};

struct ColorState {
  uint16_t flags;
  uint16_t textWord, graphicsWord;
  uint16_t imageWord;
  const ColorTransform* monitor;
  const ColorTransform* profile;       // text and graphics
  const ColorTransform* imageProfile;  // may be the text and graphics one
  const ColorAdjustMatrix* textMatrix;
  const ColorAdjustMatrix* graphicsMatrix;
  const ColorAdjustMatrix* imageMatrix;
  const GreyGain* textGain;
  const GreyGain* graphicsGain;
  NieHandle library;
  ColorTransform transform1;  // the monitor simulation or the text and graphics profile
  ColorTransform transform2;  // the image profile when it is its own
  ColorAdjustMatrix matrices[3];
  GreyGain gains[2];
  NieEntryTable entries;
  uint8_t libraryMode;  // setting 291, refreshed before every image
  ClrJobHooks hooks;
};

// Creates the job's state from its settings into *slot. 0; -1 for a null
// slot or settings; -2 out of memory; -3 (text and graphics profile) or -4
// (image profile) when a profile could not be read and the user chose Cancel
// at the message (OK goes on without that profile). On failure *slot is null.
// The colour library is found through the printer's driver data; without a
// printer no library is loaded.
int clr_Create(ColorState** slot, SettingsBuffer* settings, DeviceBuffer* device, HMODULE resourceModule,
               HANDLE printer);
// Releases the transforms, the library's parameters, handle and module, and
// the state. 0, or -1 for a null slot; *slot becomes null.
int clr_Destroy(ColorState** slot);
void clr_SetJobHooks(ColorState* state, const ClrJobHooks* hooks);

// Text (class 0) and graphics (class 1) colours: pixelsPerRow x rows pixels
// from data to output (which may be data; it holds three bytes a pixel).
// `colourClass` is the page's colour-class word (1 colour, 2 grey), taken
// only with `useClassWord`. CLR_RGB, CLR_GREY, -1, or -5 above 0xFFFF.
int clr_ConvertColors(ColorState* state, int32_t colourClass, Pdev* pdev, SettingsBuffer* settings,
                      const uint8_t* data, uint8_t* output, uint32_t pixelsPerRow, uint32_t rows, int cls,
                      int useClassWord);

// Before every image blit: the image processing word for this image, and the
// grouping of bands for the colour library (which may flush the held-back
// images first). 0, or -1 when that flush failed.
int clr_PrepareImage(ColorState* state, ImageGroupMemory* group, SettingsBuffer* settings, Pdev* pdev,
                     uint32_t width, uint32_t height, uint32_t bitsPerPixel, int ropKind, int32_t ropValue,
                     uint16_t groupTag);

// An image drawn at once: kind 4 (24-bit direct colour, width x height pixels
// from data to output) or kind 11 (1, 4 or 8 bits: its palette of
// paletteCount entries to paletteOutput). CLR_RGB, CLR_GREY (one byte per
// pixel or entry), -1 for another kind or depth, -5 above 0xFFFF.
int clr_ConvertImage(ColorState* state, const uint8_t* data, uint8_t* output, uint32_t width, uint32_t height,
                     const uint8_t* palette, uint8_t* paletteOutput, uint32_t paletteCount, int imageKind,
                     uint32_t bits, int forceGrey);

// The colour-library pass over the held-back images, in order; each image's
// data is replaced by its result. 0, -1 (a bad image record), -2 out of
// memory, -6 a colour library error.
int clr_ProcessPending(ColorState* state, ClrPendingImage* images, size_t count, int useLibrary);

// A setting as it takes effect (0 where its switch is off), 0 when unreadable.
int32_t clr_SettingOr0(SettingsBuffer* settings, DeviceBuffer* device, uint16_t functionId);
// The adjustment matrix applied in place to any number of pixels.
void clr_AdjustPixels(const ColorAdjustMatrix* matrix, uint8_t* pixels, size_t count);

// Grey gain from brightness and contrast (each clamped to -100..100).
void clr_GreyGainSet(GreyGain* record, int brightness, int contrast);
// Applies it to `count` grey bytes; a null record copies.
void clr_GreyGainApply(const GreyGain* record, const uint8_t* source, uint8_t* destination, size_t count);
