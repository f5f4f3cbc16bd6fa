// Colour transforms for the colour pipeline: read from an ICC profile (RGB
// data, version 2 tag types `curv`, `XYZ `, lut8 and lut16) or built as a
// monitor simulation from a colour temperature and a gamma, reduced at job
// start to 256-entry input curves and either a 16.16 matrix or a 17 x 17 x 17
// grid, and applied to rows of blue, green, red pixels in integer arithmetic.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

enum IccTransformKind : int32_t {
  ICC_KIND_NONE = -1,
  ICC_KIND_MATRIX = 0,  // input curves and matrix
  ICC_KIND_GRID = 1,    // input curves and grid
};

// Answers of icc_ReadProfile.
enum IccReadResult : int {
  ICC_READ_OK = 0,
  ICC_READ_NULL = -1,         // null transform or path
  ICC_READ_CANNOT_OPEN = -2,  // the file cannot be opened
  ICC_READ_SHORT = -3,        // header, tag table or a tag's data is not wholly in the file or its tag
  ICC_READ_CLOSE_FAILED = -4,
  ICC_READ_NOT_PROFILE = -5,  // no "acsp" at byte 36
  ICC_READ_WRONG_DEVICE = -6, // not RGB data, or a class and connection space that do not fit
  ICC_READ_NO_TRANSFORM = -7, // another connection space, or the tags make neither transform
  ICC_READ_NO_MEMORY = -8,    // out of memory, or the grid could not be built
};

constexpr int kIccGridPoints = 17;
constexpr size_t kIccGridEntries = kIccGridPoints * kIccGridPoints * kIccGridPoints;
constexpr size_t kIccGridBytes = kIccGridEntries * 3 * sizeof(uint16_t);  // 29,478

struct ColorTransform {
  uint16_t curve[3][256];  // red, green, blue: the linear value (0-65535) of each 8-bit input
  int32_t matrix[9];       // 16.16; rows red, green, blue of the output, columns red, green, blue of the input
  HGLOBAL gridMemory;      // movable, locked while the transform lives
  uint16_t* grid;          // entry (r, g, b) at index r * 289 + g * 17 + b: red, green, blue output
  int32_t kind;            // IccTransformKind
  int32_t corner[24];      // monitor simulation near white: 8 corners x red, green, blue
  int32_t nearWhite;
};

// Reads a profile into the transform (ANSI path). ICC_READ_OK with kind 0 or
// 1; any failure leaves kind -1 and frees whatever was taken for the file.
int icc_ReadProfile(ColorTransform* transform, const char* path);
// The same from bytes in memory (the whole file): every answer of
// icc_ReadProfile but -2 and -4.
int icc_ReadProfileBytes(ColorTransform* transform, const uint8_t* bytes, size_t size);
// Monitor simulation for 5000, 6500 or 9300 K and the gamma codes 10, 14, 18,
// 22, 26 (gamma 1.0 to 2.6). 0, or -1 (kind -1) for anything else.
int icc_BuildMonitor(ColorTransform* transform, int temperature, int gammaCode);
// `count` pixels of blue, green, red from source to destination (which may be
// the source). A null transform, or one of another kind, copies.
void icc_Apply(const ColorTransform* transform, const uint8_t* source, uint8_t* destination, size_t count);
// Frees the grid; kind -1, near-white flag 0. 0, or -1 for null.
int icc_Release(ColorTransform* transform);
