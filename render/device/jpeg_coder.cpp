// Image compression type 4: baseline JPEG through libjpeg, written to the
// image spool through a destination of our own and read back over the block.
//
// libjpeg reports every error through error_exit, which must not return to
// it; ours jumps back to the coder's entry, which destroys the compressor and
// lets the block go out uncompressed. The jump crosses only libjpeg's frames
// and our C-style callbacks, none of which owns anything to unwind.
#include "render/device/image_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

// INT32 comes from the Windows headers, as with any Windows build of libjpeg.
#define XMD_H
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace {

constexpr int kJpegQuality = 83;
constexpr size_t kJpegBufferBytes = 4096;

struct JpegErrors {
  jpeg_error_mgr pub;
  jmp_buf jump;
};

// The coded bytes go to the spool file from position 0, a buffer at a time.
struct SpoolDestination {
  jpeg_destination_mgr pub;
  SpoolTempFile* spool;
  JOCTET* buffer;
  uint64_t written;  // bytes in the spool file so far
  uint64_t limit;    // a result this long is no gain: coding stops there
  bool tooLong;
};

// Everything the jump back must find in memory.
struct JpegJob {
  jpeg_compress_struct info;
  JpegErrors errors;
  SpoolDestination dest;
};

[[noreturn]] void JumpBack(j_common_ptr info) { longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }
void Quiet(j_common_ptr) {}

[[noreturn]] void FailWrite(j_compress_ptr info) {
  info->err->msg_code = JERR_FILE_WRITE;
  info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
  longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);  // error_exit does not return
}

SpoolDestination* DestOf(j_compress_ptr info) { return reinterpret_cast<SpoolDestination*>(info->dest); }

void WriteOut(j_compress_ptr info, size_t n) {
  SpoolDestination* d = DestOf(info);
  if (d->written + n >= d->limit) {
    d->tooLong = true;
    FailWrite(info);
  }
  if (n > 0 && spl_Write(d->spool, d->buffer, static_cast<uint32_t>(n)) != static_cast<int64_t>(n)) FailWrite(info);
  d->written += n;
}

void InitDestination(j_compress_ptr info) {
  SpoolDestination* d = DestOf(info);
  d->buffer = static_cast<JOCTET*>(
      (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE, kJpegBufferBytes));
  d->written = 0;
  if (spl_Seek(d->spool, 0) != 0) FailWrite(info);
  d->pub.next_output_byte = d->buffer;
  d->pub.free_in_buffer = kJpegBufferBytes;
}

boolean EmptyOutputBuffer(j_compress_ptr info) {
  SpoolDestination* d = DestOf(info);
  WriteOut(info, kJpegBufferBytes);
  d->pub.next_output_byte = d->buffer;
  d->pub.free_in_buffer = kJpegBufferBytes;
  return TRUE;
}

void TermDestination(j_compress_ptr info) {
  SpoolDestination* d = DestOf(info);
  WriteOut(info, kJpegBufferBytes - d->pub.free_in_buffer);
}

// Codes the rows; answers 0 with the coded size, or jumps back on any error.
int CodeAll(JpegJob* job, int components, uint16_t width, uint16_t height, const uint8_t* data, uint64_t* coded) {
  jpeg_compress_struct* info = &job->info;
  jpeg_create_compress(info);
  job->dest.pub.init_destination = InitDestination;
  job->dest.pub.empty_output_buffer = EmptyOutputBuffer;
  job->dest.pub.term_destination = TermDestination;
  info->dest = &job->dest.pub;
  info->image_width = width;
  info->image_height = height;
  info->input_components = components;
  info->in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(info);
  info->optimize_coding = TRUE;
  jpeg_set_quality(info, kJpegQuality, TRUE);
  jpeg_start_compress(info, TRUE);
  const size_t stride = static_cast<size_t>(width) * static_cast<size_t>(components);
  for (uint32_t y = 0; y < height; ++y) {
    JSAMPROW row = const_cast<JSAMPROW>(data + y * stride);
    jpeg_write_scanlines(info, &row, 1);
  }
  jpeg_finish_compress(info);
  *coded = job->dest.written;
  jpeg_destroy_compress(info);
  return kImgCoded;
}

// The compressor's run; the jump target holds no C++ object.
int Compress(JpegJob* job, int components, uint16_t width, uint16_t height, const uint8_t* data, uint64_t* coded) {
  if (setjmp(job->errors.jump)) {
    jpeg_destroy_compress(&job->info);
    return job->dest.tooLong ? kImgNotSmaller : kImgSpoolFailed;
  }
  return CodeAll(job, components, width, height, data, coded);
}

}  // namespace

int img_CodeJpeg(SpoolTempFile* spool, uint8_t* kind, uint16_t width, uint16_t height, uint8_t* compression,
                 uint32_t* dataLength, uint8_t* data) {
  if (!spool || !kind || !compression || !dataLength || !data) return kImgBadArgument;
  const int components = *kind == kImgDirect ? 3 : 1;
  // Every row read lies inside the block; libjpeg refuses an empty image.
  if (width == 0 || height == 0 || uint64_t{width} * components * height > *dataLength) return kImgBadArgument;
  if (spl_IsOpen(spool) != 1 && spl_Create(spool) != 0) return kImgSpoolFailed;
  JpegJob job;
  std::memset(&job, 0, sizeof job);
  job.info.err = jpeg_std_error(&job.errors.pub);
  job.errors.pub.error_exit = JumpBack;
  job.errors.pub.output_message = Quiet;
  job.dest.spool = spool;
  job.dest.limit = *dataLength;
  uint64_t coded = 0;
  const int result = Compress(&job, components, width, height, data, &coded);
  if (result != kImgCoded) return result;
  // From here on the block is overwritten: a failed read loses it.
  if (spl_Seek(spool, 0) != 0 || spl_Read(spool, data, static_cast<uint32_t>(coded)) != static_cast<int64_t>(coded))
    return kImgSpoolReadFailed;
  *dataLength = static_cast<uint32_t>(coded);
  *kind = kImgJpeg;
  *compression = kImgCompressJpeg;
  return kImgCoded;
}
