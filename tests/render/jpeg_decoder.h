// A smooth test picture, decoding JPEG image blocks with libjpeg, and
// comparing the result with the source within JPEG's tolerance.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <vector>

#define XMD_H
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace jpeg_test {

// A smooth picture (what JPEG is for), 3 bytes per pixel.
inline std::vector<uint8_t> Photo(int width, int height) {
  std::vector<uint8_t> p(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* px = &p[(static_cast<size_t>(y) * width + x) * 3];
      px[0] = static_cast<uint8_t>(128 + 100 * std::sin(x / 9.0));
      px[1] = static_cast<uint8_t>(x * 255 / width);
      px[2] = static_cast<uint8_t>(128 + 90 * std::cos((x + y) / 13.0));
    }
  return p;
}

struct JpegErrors {
  jpeg_error_mgr pub;
  jmp_buf jump;
};
[[noreturn]] inline void JumpBack(j_common_ptr info) { longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }

// Decodes JPEG bytes with libjpeg: the pixels, or empty when it refuses them.
inline std::vector<uint8_t> DecodeJpeg(const uint8_t* data, size_t size, int* width, int* height, int* components) {
  jpeg_decompress_struct info;
  JpegErrors errors;
  std::vector<uint8_t>* out = new std::vector<uint8_t>;
  info.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = JumpBack;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    delete out;
    return {};
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  jpeg_start_decompress(&info);
  *width = static_cast<int>(info.output_width);
  *height = static_cast<int>(info.output_height);
  *components = info.output_components;
  const size_t stride = static_cast<size_t>(*width) * *components;
  out->resize(stride * *height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out->data() + info.output_scanline * stride;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::vector<uint8_t> result = std::move(*out);
  delete out;
  return result;
}

// The mean and the largest absolute difference of two byte strings.
inline void Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, double* mean, int* worst) {
  ASSERT_EQ(a.size(), b.size());
  double sum = 0;
  *worst = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const int d = std::abs(int{a[i]} - int{b[i]});
    sum += d;
    *worst = std::max(*worst, d);
  }
  *mean = sum / static_cast<double>(a.size());
}

}  // namespace jpeg_test
