// The job's colour pipeline as the drawing cores reach it through their
// service table: each entry takes the PDEV of the call and works on its
// colour state; a PDEV without one (no job open) passes colours unchanged.
#pragma once
#include <windows.h>

#include <cstdint>

struct Pdev;
struct ImageBlockCache;

// Text (class 0) and graphics (class 1) colours: 3 bytes a pixel in, 3 bytes
// (1) or one grey byte (2) a pixel out; -1 or -5 on failure. With
// `classified` the job's colour-class word, just written by the page colour
// classification of these pixels, settles whether they are grey when it
// says colour or exact grey; otherwise the pixels are tested.
int clr_OutConvertColors(Pdev* pdev, const uint8_t* in, uint8_t* out, uint32_t pixelsPerRow, uint32_t rows, int cls,
                         bool classified = false);
// Before every image: the image's processing word and the band grouping
// (which may flush the held-back images); whether this image is held back.
int clr_OutPrepareImage(Pdev* pdev, ImageBlockCache* cache, int bits, uint32_t width, uint32_t height, int ropKind,
                        int32_t ropValue, bool* holdBack);
// An image drawn at once, converted in place (direct data or a palette).
int clr_OutConvertImage(Pdev* pdev, uint8_t* data, uint32_t width, uint32_t height, uint8_t* palette, uint32_t count,
                        int kind, int bits, bool forceGrey);
// The colour-library pass over the cache's held-back images.
int clr_OutProcessPending(Pdev* pdev, ImageBlockCache* cache, bool useLibrary);
