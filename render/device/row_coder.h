// The driver's own lossless row coder (image compression type 8): one bit
// stream per image, fed a row at a time. Each pixel is coded either as a run
// that copies one of five reference pixels (the left neighbour, three pixels
// of the row above, and one more), or as a literal of per-byte differences to
// its left neighbour. The drawing library decodes it by the type in the image
// record, so the bit layout below is a contract:
//
//   tokens (code table 0 / 1): literal 10 / 0, run index 1: 0 / 10, index 2:
//   110, 3: 11100, 4: 11101, 5: 11110, escape 11111 (escape 0 flips the
//   table, escape 111 ends the data; the last byte is padded with 1 bits).
//   A run index plus the continuation flag (1 after a run that was not a
//   whole number of maximal pieces) is the candidate number; the candidate
//   then moves to the front of the list. Runs longer than kRowMaxRun pixels go
//   out as maximal pieces, each further piece with index 1.
//
// Pixels are 1 byte (8-bit mode), 3 bytes kept in a 4-byte slot whose fourth
// byte is 0xFF (24-bit mode) or 4 bytes (32-bit mode); anything left of the
// row start, right of the row end, or above the first row is the fill value
// (0 in 8-bit mode, all bytes 0xFF otherwise).
#pragma once
#include <cstdint>

// The longest run one token carries.
constexpr int32_t kRowMaxRun = 17057;

// Offset codes of the five candidates, in their initial order.
enum RowRef : uint8_t {
  kRefLeft = 0,       // the pixel to the left (every pixel of the run equals its left neighbour)
  kRefUpLeft = 1,     // previous row, column x - 1
  kRefUp = 2,         // previous row, column x
  kRefUpRight = 3,    // previous row, column x + 1
  kRefFar = 4,        // 8-bit: same row, column x - 8; 24/32-bit: previous row, column x + 2
};

struct RowCoder;

// A coder for rows of `width` pixels in mode 8, 24 or 32 (bits per pixel),
// with at most `rowLimit` rows (0: no limit). Null for a width of 0, a width
// whose row bytes (width, or width * 4 in 24/32-bit mode) plus 20 exceed
// 0xFFFF, another mode, or no memory.
RowCoder* img_RowCoderCreate(int32_t width, int32_t rowLimit, int bits);
// Codes one row (width bytes, width * 3 in 24-bit mode, width * 4 in 32-bit
// mode) and writes the bytes it completed into `output`, never more than
// `capacity`. The bytes written (possibly 0: the last partial byte carries
// over), or -1: no room (the coder is then unusable), a row past the limit,
// or an unusable coder.
int32_t img_RowCoderRow(RowCoder* coder, const uint8_t* row, uint8_t* output, int32_t capacity);
// Writes the run still pending and the end of the data, padded to a whole
// byte; the bytes written, or -1 (no room, no output, or an unusable coder).
// Frees the coder in every case.
int32_t img_RowCoderFinish(RowCoder* coder, uint8_t* output, int32_t capacity);
