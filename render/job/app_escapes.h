// The escapes applications that know this driver send on the printer DC
// (4209 to 4216): the pass-through switch and the feature query, image
// blocks the printer decodes itself, the colour sub-mode, the duplex and
// pages-per-sheet overrides and the opaque data block; the overrides are
// applied to the job's settings while the job runs.
//
// Escape answers: 1 done, 0 pass-through off (or not for this job), -1 a
// missing record or a failure, -2 unknown sub-code (4209), -3 unknown
// sub-code or feature not available, -4 bad size or a block out of
// sequence, -5 bad argument, -6 not allowed in this state. An image block
// answers its block id (1..0x3FFF), or 251 for a block the driver does not
// take.
#pragma once
#include <windows.h>

#include <cstdint>

struct Pdev;
struct AppEscapeState;
struct SettingsBuffer;
struct DeviceBuffer;

// The escape codes.
enum : ULONG {
  kEscAppControl = 4209,
  kEscAppImage = 4210,
  kEscAppMode = 4211,
  kEscAppDuplexNup = 4212,
  kEscAppData = 4216,
};

// One feature the application escapes offer, with the lowest job version
// that allows it; also the source of the feature query's answer.
struct AppFeature {
  uint16_t code;
  uint16_t escape;
  uint32_t lowestVersion;
  uint32_t bits;
  uint32_t value2;
  uint32_t value3;
};
static_assert(sizeof(AppFeature) == 20, "a feature entry is 20 bytes");

// 0 when the feature is available to the PDEV's job (the entry copied to
// `entry` when given), -1 otherwise.
int app_CheckFeature(Pdev* pdev, uint16_t code, AppFeature* entry);

// One image block of escape 4210 as its positions name it; every part lies
// wholly inside the block.
struct AppImageBlock {
  uint32_t totalBytes;   // of the whole image
  uint32_t offset;       // of this block's data within the image; non-zero: a continuation
  uint32_t dataBytes;    // of this block
  uint16_t blockId;
  uint16_t rotation;
  int16_t x, y;
  int16_t size[2];
  int16_t reserved[2];
  int16_t width, height;
  uint32_t rop;
  const uint8_t* data;   // dataBytes bytes
  // The bitmap header.
  int32_t bitmapWidth, bitmapHeight;
  uint16_t bitCount;
  uint32_t compression;  // 4 JPEG, 5 PNG
  uint32_t colorsUsed;
  const uint8_t* quads;  // the palette quads after the bitmap header
  uint32_t quadCount;    // quads that lie inside the block
  bool hasClip;
  int16_t clip[4];  // left, top, right, bottom
};

// Reads an escape block of `length` bytes: 0, or -1 when the head or a named
// item does not lie inside it (the block's own size, when given, bounds it
// further).
int app_ReadImageBlock(const uint8_t* block, uint32_t length, AppImageBlock* out);
// Draws one block: 0, 251 for a block the driver does not take, -1 on
// failure. The first block of an image sets the clip and emits the image
// record; every block sends its data.
int app_DrawImageBlock(Pdev* pdev, const AppImageBlock& block);
// 1, or -1 when the held-back images could not be drawn.
int app_FlushImages(Pdev* pdev);

// The escapes. Each answers as DrvEscape answers.
LONG esc_AppControl(Pdev* pdev, ULONG inSize, const void* in, ULONG outSize, void* out);
LONG esc_AppImage(Pdev* pdev, ULONG inSize, const void* in, ULONG outSize, void* out);
LONG esc_AppMode(Pdev* pdev, ULONG inSize, const void* in, ULONG outSize, void* out);
LONG esc_AppDuplexNup(Pdev* pdev, ULONG inSize, const void* in, ULONG outSize, void* out);
LONG esc_AppData(Pdev* pdev, ULONG inSize, const void* in, ULONG outSize, void* out);

// The state of a newly enabled PDEV from its settings and DDD: 0, or -1 when
// the DDD's colour class is 0xFF (the overrides are cleared all the same).
int esc_InitAppState(Pdev* pdev);
// Applies the overrides to the settings (restoring earlier ones first) and
// writes the replaced values back.
void esc_ApplyAppState(SettingsBuffer* settings, DeviceBuffer* device, AppEscapeState* state);
void esc_RestoreAppState(SettingsBuffer* settings, DeviceBuffer* device, AppEscapeState* state);
// At the end of a job: the overrides restored.
void app_EndJob(Pdev* pdev);
