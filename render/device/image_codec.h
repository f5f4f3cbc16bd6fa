// The compression stage of image blocks: every block passes it just before its
// image record goes out. It picks a compression type from the job's choice and
// the block's kind, size and raster operation, then codes the block in place
// with the driver's row coder (type 8), baseline JPEG (type 4) or an outside
// coder hook (types 6 and 7). A block that cannot be coded smaller goes out
// as it came; only a block whose bytes were lost on the way (the spool file
// could not be read back) is a failure of the drawing call.
#pragma once
#include <cstdint>

#include "render/job/spool_file.h"

// Image kinds of an image descriptor.
enum ImgKind : uint8_t {
  kImgGrey = 3,          // one grey byte per pixel (0 white)
  kImgDirect = 4,        // 3 bytes per pixel, blue green red
  kImgJpeg = 5,          // set by the JPEG coder
  kImgGreyIndexed = 10,  // indexed, one grey byte per palette entry
  kImgIndexed = 11,      // indexed, 3 bytes per palette entry
};

// Compression types of an image descriptor.
enum ImgCompression : uint8_t {
  kImgCompressNone = 1,
  kImgCompressJpeg = 4,
  kImgCompressBandB = 6,  // outside coder, mode 2
  kImgCompressBandA = 7,  // outside coder, mode 1
  kImgCompressRows = 8,
};

// Results of the coders (img_CodeRows, img_CodeJpeg, img_CodeExternal).
enum ImgCodeResult : int {
  kImgCoded = 0,
  kImgNoCoder = 2,       // no coder for the block, or the outside coder failed
  kImgNotSmaller = 3,    // not smaller than the block, or out of room
  kImgNoMemory = 4,
  kImgSpoolFailed = 5,   // the spool file could not be made or written (also any other JPEG error)
  kImgBadArgument = 16,  // a null argument, or a data length shorter than the rows
  kImgFatal = 0x1000,    // bit of the results that lost the block's bytes
  kImgSpoolReadFailed = kImgFatal | 5,
};

// Answers of img_CompressBlock.
enum ImgStageResult : int {
  kImgStageCoded = 0,
  kImgStageUncompressed = 1,
  kImgStageFatal = 4096,
};

// An outside coder of 1-bit images (types 6 and 7). Every operation answers 0
// for success.
struct ImgExternalCoder {
  void* user;
  // mode 1 for type 7, 2 for type 6; rowBytes = (width + 7) / 8
  int (*begin)(void* user, int mode, uint16_t width, uint16_t height, uint32_t rowBytes);
  int (*code)(void* user, const uint8_t* data, uint16_t height, uint32_t* codedBytes);
  // Writes the coded bytes (as many as `code` reported) into `out`.
  int (*fetch)(void* user, uint8_t* out);
  int (*end)(void* user);
};

// One block at the compression stage, built from its image descriptor. The
// referenced descriptor fields are updated when the block is coded.
struct ImgStageRequest {
  int hasSource;           // 1 when the block has a source bitmap
  uint8_t bits;            // 24 for direct colour, else bits per component
  uint16_t width;
  uint16_t height;
  uint8_t* compression;    // the descriptor's compression type
  uint8_t requested;       // the job's compression choice
  uint8_t* kind;           // the descriptor's image kind
  uint32_t* dataLength;    // the data byte count: the room of the data buffer too
  SpoolTempFile* spool;    // the image spool (made when a coder first needs it)
  int ropKind;             // raster operation kind and value of the graphics state
  uint32_t ropValue;
  const uint8_t* palette;  // for kind 10 one grey byte per entry
  uint8_t paletteKind;
  uint16_t paletteCount;
  uint16_t paletteBytes;
  const ImgExternalCoder* external;  // null: no outside coder
};

// Blocks shorter than this are never coded.
constexpr uint32_t kImgMinCodedBytes = 1024;

// The type to try: 1 (none), 4, 6, 7 or 8.
int img_ChooseCompression(const ImgStageRequest* request);
// Codes `data` (the block's *dataLength bytes) in place. 0: coded (the data,
// its length, the compression type and for JPEG the kind 5 are updated); 1:
// send it uncompressed (a kind-10 block that JPEG refused may have become
// kind 3, its bytes the palette's grey bytes); 4096: fatal, the data is lost.
// Null arguments answer 1.
int img_CompressBlock(ImgStageRequest* request, uint8_t* data);

// Type 8 over rows of width * 3 (kind 4, 24-bit mode) or width bytes (8-bit
// mode). On success the data holds the coded bytes, shorter than before.
int img_CodeRows(SpoolTempFile* spool, uint8_t kind, uint16_t width, uint16_t height, uint8_t* compression,
                 uint32_t* dataLength, uint8_t* data);
// Baseline JPEG, quality 83, optimized tables: 3 components for kind 4 (the
// bytes in their stored order), else 1 grey component. On success the kind is
// 5 and the type 4; the coded bytes pass through the spool file.
int img_CodeJpeg(SpoolTempFile* spool, uint8_t* kind, uint16_t width, uint16_t height, uint8_t* compression,
                 uint32_t* dataLength, uint8_t* data);
// Types 6 and 7 through the outside coder (none: the block stays as it is).
int img_CodeExternal(int type, const ImgExternalCoder* coder, uint16_t width, uint16_t height, uint8_t* compression,
                     uint32_t* dataLength, uint8_t* data);

struct Pdev;
struct ImageSpool;
struct ImageDescriptor;
// The compression stage as the image output calls it: the block of an image
// record, with the job's compression choice from the image spool. The head's
// kind, compression type and data byte count follow the coded block; a kind
// that lost its palette (grey or JPEG) drops the palette fields. Answers as
// img_CompressBlock.
int img_CompressImage(Pdev* pdev, ImageSpool* spool, ImageDescriptor* image, uint8_t* data, int ropKind,
                      int32_t ropValue);
