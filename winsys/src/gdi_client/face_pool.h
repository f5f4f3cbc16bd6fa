// FreeType faces kept open between the fonts that use them. Opening a face
// (reading the font file's tables, mapping it, and unmapping it when the face
// is done) cost more than drawing the string in most TextOutW calls, and the
// GDI client and the engine each realize the font once per call. A lease
// hands out a face of the file for the holder's use alone, with a size of its
// own (as a freshly opened face has: no size set, no transform), and gives it
// back when it ends; a few faces wait for the next lease of their file.
#pragma once
#include <string>

#ifdef WINSYS_HAS_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H

namespace winsys::gdi {

struct PooledFace;

class FaceLease {
 public:
  FaceLease() = default;
  // A face of the font file, or an empty lease when it cannot be read.
  explicit FaceLease(const std::string& file);
  FaceLease(FaceLease&& other) noexcept;
  FaceLease& operator=(FaceLease&& other) noexcept;
  FaceLease(const FaceLease&) = delete;
  FaceLease& operator=(const FaceLease&) = delete;
  ~FaceLease();

  explicit operator bool() const { return face_ != nullptr; }
  FT_Face get() const { return face_; }
  FT_Face operator->() const { return face_; }

 private:
  void Release();
  PooledFace* pooled_ = nullptr;
  FT_Face face_ = nullptr;
  FT_Size size_ = nullptr;
};

}  // namespace winsys::gdi
#endif
