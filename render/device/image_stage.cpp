// The compression stage on an image record of the image output.
#include <algorithm>

#include "render/device/draw_output.h"
#include "render/device/image_codec.h"
#include "render/job/draw_stream.h"

int img_CompressImage(Pdev* pdev, ImageSpool* spool, ImageDescriptor* image, uint8_t* data, int ropKind,
                      int32_t ropValue) {
  if (!spool || !image || !data) return kImgStageUncompressed;
  ZkImageArgs& head = image->head;
  uint8_t kind = static_cast<uint8_t>(head.imageKind);
  uint8_t type = static_cast<uint8_t>(head.compression);
  ImgStageRequest r{};
  r.hasSource = head.sourceFlag == 2 ? 1 : 0;
  r.bits = static_cast<uint8_t>(kind == kImgDirect ? 24 : head.bitsPerComponent);
  r.width = head.width;
  r.height = head.height;
  r.compression = &type;
  r.requested = spool->compression;
  r.kind = &kind;
  r.dataLength = &head.dataBytes;
  r.spool = &spool->file;
  r.ropKind = ropKind;
  r.ropValue = static_cast<uint32_t>(ropValue);
  r.palette = image->palette;
  r.paletteKind = static_cast<uint8_t>(head.paletteKind);
  r.paletteCount = head.paletteEntries;
  r.paletteBytes = std::min<uint16_t>(head.paletteBytes, sizeof image->palette);
  const int answer = img_CompressBlock(&r, data);
  head.imageKind = kind;
  head.compression = type;
  if (!DrawImageKindHasPalette(kind)) head.paletteKind = head.paletteEntries = head.paletteBytes = 0;
  return answer;
}
