// The inserted file: the cover template of the driver folder that a fax job
// copies into its output unread, and the name of the file the cover's
// file-name record carries.
#pragma once
#include <windows.h>

#include <cstdint>

struct Pdev;

// Bytes of one portion a caller copies at a time.
constexpr uint32_t kInsertedPortion = 16384;

// The file name of setting 1830 without its folder and extension, in a new
// 512-byte GlobalAlloc block the caller frees; null when the setting or the
// name is empty, or without memory.
WCHAR* ins_GetNameBase(Pdev* pdev);
// The size of the cover's file-name record: 0 without a name, else the
// name's length in the ANSI code page (at most 256) plus 29; -1 without memory.
int ins_GetNameRecordSize(Pdev* pdev);
// Opens the cover template named by the model's DDD in the driver folder
// for reading, unshared; INVALID_HANDLE_VALUE when there is none.
HANDLE ins_OpenFile(Pdev* pdev);
// Reads up to `count` (at most 0xFFFF) bytes in pieces of at most 512 until
// the count is read or the file ends: the bytes read, or -1 on a read error
// or a bad argument. The handle stays the caller's to close.
int ins_Read(HANDLE file, uint32_t count, void* buffer);
// Copies the whole cover template into the job's output in portions of
// kInsertedPortion bytes: 0, or -1 when it cannot be opened, read or written.
int ins_CopyToJob(Pdev* pdev);
