// The fax cover sheet: a page of text items placed by fixed layout tables
// (date, recipient, sender, subject and comment) and written as records of
// the drawing stream, optionally over a cover template file or with the name
// of an attached file. The pure parts (tables, items, line splitting, the
// stream) live here; drawing it as a sheet side of a job is fax_job.cpp's.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "core/fax_attributes.h"
#include "render/device/device_fonts.h"

constexpr uint32_t kCoverListHeaderText1 = 18;    // byte of the list header's first text
constexpr uint32_t kCoverListHeaderText2 = 100;   // and of its second
constexpr uint32_t kCoverHeaderText1Size = 82;
constexpr uint32_t kCoverHeaderText2Size = 1342;

// One destination's cover: its send-list entry and the list's two header texts.
struct CoverRecord {
  FaxDestination destination;
  BYTE headerText1[kCoverHeaderText1Size];
  BYTE headerText2[kCoverHeaderText2Size];
};
static_assert(sizeof(CoverRecord) == 2166, "a cover record is 2166 bytes");

// The cover sheet settings of a job.
struct CoverData {
  uint16_t layoutVariant;  // 0 variant 0 of every list, else variant 1
  WCHAR date[7];
  uint16_t groupCover;     // 1: one cover for the whole group
  WCHAR groupName[30];
  uint16_t honorific, secondHonorific;  // 1 or 2, else none
  uint16_t dialPrefix;                  // 1: the number carries its dial prefix
  WCHAR senderName[42];
  WCHAR senderAddress[210];
  WCHAR senderPhone[32];
  WCHAR senderFax[32];
};

// One row of a layout list.
struct CoverItemLayout {
  uint16_t kind;  // 1 fixed text, 0 and 2-10 fields, 11 the list's end
  uint16_t stringId;
  uint16_t font;
  uint16_t hAnchor;  // 1: x is the text's right edge
  uint16_t vAnchor;  // 2: y moves up by the ascent
  uint16_t size;     // 0.1 point
  uint16_t x, y;     // 0.1 mm from the paper's top left
  uint16_t bytesPerLine;
  uint16_t maxLines;  // below 2: one line, not split
  uint16_t pitch;     // 0.1 mm
};
constexpr uint16_t kCoverKindEnd = 11;
constexpr int kCoverLists = 4;
// The rows of list `list` (0-3) in variant `variant` (0 or 1), ended by kind 11.
const CoverItemLayout* cov_LayoutList(int list, int variant);

struct CoverTextItem {
  int16_t x, y;  // 0.1 mm
  int16_t size;  // 0.1 point
  int16_t font;
  WCHAR text[129];
};
static_assert(sizeof(CoverTextItem) == 266, "a cover text item is 266 bytes");
constexpr int kCoverMaxItems = 40;  // the most the four lists can produce
struct CoverItems {
  CoverTextItem item[kCoverMaxItems];
  int count;
};

// Copies destination `index` of a send list of `length` bytes and the
// list's header texts: 1, or 0 for an index at or beyond the list's count.
int cov_GetCoverRecord(const void* list, uint32_t length, uint16_t index, CoverRecord* record);

// Splits a text into lines of at most `bytesPerLine` ANSI bytes (a
// double-byte character is never cut; CR LF ends a line), at most
// `maxLines` of them: 1, or 0 when a conversion fails.
int cov_SplitLines(const WCHAR* text, int bytesPerLine, int maxLines, std::vector<std::vector<WCHAR>>* lines);

// Adds one item per line of `text` placed by `layout`; items beyond the
// array's room are dropped.
void cov_PlaceItem(const WCHAR* text, const CoverItemLayout& layout, CoverItems* items);

// Fills the items of one cover sheet from the four lists; fixed texts come
// from `resources` (none when null). 1, or 0 when a text cannot be converted.
int cov_BuildItems(const CoverRecord& record, const CoverData& data, const FaxOptions& options, HMODULE resources,
                   CoverItems* items);

// The bytes the text records of the items take: exact for single-byte
// texts, an upper bound for double-byte ones; -1 when a text cannot be
// converted.
int32_t cov_StreamSize(const CoverItems& items);

// The two fonts the items name (font 2 takes the second, any other the
// first): their DDD font ids and their metrics (null when missing).
struct CoverFonts {
  uint16_t id[2];
  const DeviceFontMetrics* metrics[2];
};

// Writes the text records of the items into out (room for `capacity`
// bytes) at the given resolutions: the bytes written, or -1 when a font or
// glyph is missing, a text cannot be converted or the records do not fit.
int32_t cov_WriteStream(const CoverItems& items, const CoverFonts& fonts, int32_t resolutionX, int32_t resolutionY,
                        uint8_t* out, uint32_t capacity);

// The record that names an attached file: its base name (no folder, no
// extension, at most 256 ANSI bytes). Empty for no name.
std::vector<uint8_t> cov_FileNameRecord(const WCHAR* path);
