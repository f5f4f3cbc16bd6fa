// Page colour classification: is the data of a colour, a palette or an image
// colour, exact grey or near grey, so that a page with colour becomes a colour
// page; the distinct colours of a page side; and the colour-class word that
// carries the last answer to the colour pipeline.
//
// Colours are three bytes of a pixel or palette entry (blue, green, red in
// memory) read with the first byte most significant: white is 0xFFFFFF.
#pragma once
#include <cstdint>

#include "render/job/job_layout.h"

// The colour-class word.
enum ImgColorClass : int32_t {
  kClassColor = 1,
  kClassExactGrey = 2,
  kClassNearGrey = 3,
  kClassNotExamined = 4,
};

// A GlobalAlloc'd word holding 4 (not examined); null without memory.
int32_t* img_CreateColorClass();
void img_FreeColorClass(int32_t* word);

// The distinct colours of a page side, as long as there are few
// (PageColorSet: `flag` on while collecting, cleared once more colours than
// the capacity were met; `value` the kind below; `slots` the colours).
constexpr uint16_t kColorSetMaxCapacity = 15;
enum ImgColorSetKind : uint32_t {
  kColorSetAll = 0,        // every colour but white counts
  kColorSetNoBlack = 1,    // white and black do not count
  kColorSetGreyIsBlack = 2 // white does not count, every grey counts as black
};

// Empties the set (slots white) with its capacity (at most 15) and kind.
void img_ColorSetReset(PageColorSet* set, uint32_t enabled, uint16_t capacity, uint32_t kind);
// 0, or -1 for a null set.
int img_ColorSetAdd(PageColorSet* set, uint32_t color);
// Rows of indexed pixels: palette entries of 3 bytes (colourFlag 1) or one
// grey byte (0), paletteCount of them; an index past the palette is black.
// 1-bit rows stop once both entries were seen. 0, or -1 for null arguments.
int img_ColorSetAddRow1(PageColorSet* set, uint32_t width, const uint8_t* row, const uint8_t* palette,
                        uint32_t paletteCount, int colorFlag);
int img_ColorSetAddRow4(PageColorSet* set, uint32_t width, const uint8_t* row, const uint8_t* palette,
                        uint32_t paletteCount, int colorFlag);
int img_ColorSetAddRow8(PageColorSet* set, uint32_t width, const uint8_t* row, const uint8_t* palette,
                        uint32_t paletteCount, int colorFlag);
// Rows of 1, 4, 8 bits (indexed) or 24 bits (3 bytes a pixel; one grey byte
// with colourFlag 0), at (width * bits + 7) / 8 bytes a row, within dataBytes.
// 0, or -1 for null arguments, another depth or rows past the data.
int img_ColorSetAddRows(PageColorSet* set, const uint8_t* data, uint32_t dataBytes, uint32_t width, uint32_t height,
                        int bits, int colorFlag, const uint8_t* palette, uint32_t paletteCount);
// Adds every colour of another set.
int img_ColorSetMerge(PageColorSet* set, const PageColorSet* other);

// What the job knows of the current side's colour when data is classified.
struct ImgPageColorState {
  int decided;    // the side's colour kind is decided: nothing is tested
  int detectOff;  // colour detection is off: only exact grey counts as grey
  // Marks the side as a colour page; 0, or -1 (the classification then
  // fails). Null: there is no side to mark.
  int (*markColor)(void* user);
  void* user;
};

// Near grey: three equal bytes, or bytes within a tolerance of their mean
// (5, or 2 when the mean is 192 or more).
bool img_IsNearGrey(uint8_t b0, uint8_t b1, uint8_t b2);

// Classifies direct colour data (kind 4, 24 bits) or indexed data (kind 11:
// 1, 4 or 8 bits with a palette of paletteCount 3-byte entries), writes the
// class into the word, marks the side as colour when colour is found, and
// adds the data's colours to the set while it is enabled. 0, or -1: another
// kind or depth (class 4), rows past dataBytes, or a failed mark.
int img_ClassifyColors(int32_t* word, PageColorSet* set, const ImgPageColorState* page, const uint8_t* data,
                       uint32_t dataBytes, uint32_t width, uint32_t height, const uint8_t* palette,
                       uint32_t paletteCount, int kind, int bits);

// The grey test of the colour pipeline: with useWord set, a word of 1
// answers 1 (colour) and a word of 2 answers 2 (grey); otherwise 24-bit
// direct data is tested for exact grey (2 grey, 1 colour); -1 for anything
// else.
int img_GreyClass(const int32_t* word, const uint8_t* data, uint32_t dataBytes, uint32_t width, uint32_t height,
                  int kind, int bits, int useWord);
