// The renderer's thin layer over the spooler and the file system: writing a
// job's bytes with WritePrinter in bounded pieces, a second RAW job on the
// same printer, and the file calls of the output channel and spool files.
#pragma once
#include <windows.h>

#include <cstdint>

// WritePrinter never gets more than this many bytes in one call.
constexpr DWORD kPrnMaxPiece = 1000000;
// The prefix of the renderer's temporary files.
#define FIL_TEMP_PREFIX TEXT("QVP")
constexpr int kFilPathChars = 260;

// Printer mode writes into the DC's own job: the handle is used as it is.
HANDLE prn_UseJob(HANDLE printer);
// True for a non-null handle (closing the DC's job is GDI's).
bool prn_IsJob(HANDLE handle);

// Opens a second spooler job on the printer of `printer`: a handle of its
// own with a RAW document named `documentName` (at most 256 characters) and a
// page started. Null when the printer cannot be opened again or the job or its
// page cannot be started (nothing is left open then). When the printer's name
// cannot be read into memory the given handle is answered, so the output
// stays in the DC's own job. `outputFile` and `reserved` are not used.
HANDLE prn_OpenRawJob(HANDLE printer, const WCHAR* outputFile, const WCHAR* documentName, void* reserved);
// Ends the page and the document and closes the handle: 1 when all three
// succeed, else 0.
int prn_CloseRawJob(HANDLE job, int success);
// WritePrinter in pieces of at most kPrnMaxPiece bytes. TRUE only when every
// piece was taken whole, with *written = length; otherwise FALSE with
// *written = 0. A null handle, or null bytes with a length, fails; length 0
// succeeds with 0.
BOOL prn_Write(HANDLE handle, const void* bytes, DWORD length, DWORD* written);

// File flags of fil_Create.
constexpr DWORD kFilCreate = 1;    // CREATE_ALWAYS (else OPEN_EXISTING)
constexpr DWORD kFilReadOnly = 2;  // GENERIC_READ (else read and write)
// CreateFileW without sharing; INVALID_HANDLE_VALUE for a null path or failure.
HANDLE fil_Create(const WCHAR* path, DWORD flags);
void fil_Close(HANDLE handle);
// ReadFile/WriteFile: an invalid handle or null buffer with n > 0 fails, n = 0
// succeeds with 0; *count is 0 when the call fails.
BOOL fil_Read(HANDLE handle, void* buffer, DWORD n, DWORD* count);
BOOL fil_Write(HANDLE handle, const void* buffer, DWORD n, DWORD* count);
// New position from the start / from the end, or -1 (invalid handle, a
// position beyond 32 bits, a failed move).
int64_t fil_Seek(HANDLE handle, int64_t offset);
int64_t fil_SeekEnd(HANDLE handle, int64_t offset);
int64_t fil_Tell(HANDLE handle);
BOOL fil_Delete(const WCHAR* path);

// A new, empty temporary file in the user's temporary folder, named with the
// prefix ("QVP" when null), its name in `path` (kFilPathChars characters).
// 1 on success; 0 when there is no usable temporary folder: the renderer
// never falls back to a fixed name or to a shared system folder.
int fil_MakeTempName(WCHAR* path, const WCHAR* prefix);
int fil_MakeTempNameDefault(WCHAR* path);
