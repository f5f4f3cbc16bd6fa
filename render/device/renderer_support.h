// Small helpers that only the renderer uses: image row transforms, bounded
// text copies and conversions, the spooler's forms as the PDEV reads them,
// the document area of a settings buffer, queries of driver-data records, and
// the stubs of a per-destination file output the system does not provide.
#pragma once
#include <windows.h>
#include <winspool.h>

#include <cstdint>

#include "core/ddd_reader.h"
#include "core/item_engine.h"

// ---- image rows ----
// Rows of 3-byte pixels: white (255, 255, 255) stays, every other pixel becomes black.
void img_MaskWhite(uint8_t* bits, uint32_t stride, uint32_t width, uint32_t rows);
// Rows of bytes: each of the first `rowBytes` bytes of a row becomes its complement.
void img_InvertBytes(uint8_t* bits, uint32_t stride, uint32_t rowBytes, uint32_t rows);

// ---- text ----
// Copies at most n - 1 characters and fills the rest of the n-character buffer with zeros.
void txt_CopyBounded(WCHAR* buffer, const WCHAR* text, int n);
// ANSI text (terminator included) into a buffer of `bufferBytes` bytes; the
// bytes written, 0 on failure.
int txt_AnsiToWideBytes(const char* text, WCHAR* buffer, int bufferBytes);
// ANSI text into a buffer of n characters (below 1: the text's length plus
// one), terminated at n - 1 at the latest. The characters written before the terminator.
int txt_AnsiToWide(const char* text, WCHAR* buffer, int n);

// ---- settings ----
// Copies the 3976-byte "NDEV001" area of one settings buffer into another.
void prv_CopyDocArea(SettingsBuffer* to, const SettingsBuffer* from);

// ---- spooler forms (codes: 1 ok, 2 refused or beyond the list, 3 spooler error, 10 bad argument or no memory) ----
// GetFormW level 1 into a GlobalAlloc block the caller frees.
int paper_GetFormByName(HANDLE printer, const WCHAR* name, FORM_INFO_1W** form);
// 1-based number of the form of that name when it is built in, else 0.
int paper_FindBuiltinForm(HANDLE printer, const WCHAR* name);
// Form n (from 1) with its name in one GlobalAlloc block the caller frees.
int paper_GetFormByNumber(HANDLE printer, int n, FORM_INFO_1W** form);
// Size (width, height) and imageable area (left, top, right, bottom) in
// tenths of a millimetre, by name when one is given, else by number.
int paper_GetFormGeometry(HANDLE printer, const WCHAR* name, int n, uint16_t geometry[6]);

// ---- driver-data records ----
// The value field of a kind-5 record: 0, or 1 for a null argument or another kind.
int ddd_GetRangeValue(const DddRecord* record, uint16_t* value);
// The byte field of a kind-5 or kind-6 record of data version 512 or later:
// 0, or 1 with the byte unchanged.
int ddd_GetRangeByte(const DddRecord* record, uint8_t* value);
// The paper value of a kind-10 record (-1: unset); 0 for another kind.
int32_t ddd_GetPaperValue(const DddRecord* record);
// Bytes of the data block of a kind-11 record; 0 for another kind.
uint32_t ddd_GetFontRecordDataSize(const DddRecord* record);

// ---- a per-destination file output the system does not provide ----
int job_StubGetStatus();
// -1 for a null request, -10 without a handle, -7 for mode 1, -9 otherwise.
int job_StubRequest(HANDLE handle, int mode, const void* request);
