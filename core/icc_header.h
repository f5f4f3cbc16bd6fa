// Check of an ICC profile file's header before the renderer hands it to the
// colour library.
#pragma once
#include <windows.h>

enum IccHeaderResult : int {
  ICC_HEADER_OK = 0,
  ICC_HEADER_NULL_PATH = -1,
  ICC_HEADER_CANNOT_OPEN = -2,
  ICC_HEADER_TOO_SHORT = -3,   // fewer than 132 bytes
  ICC_HEADER_CLOSE_FAILED = -4,
  ICC_HEADER_NOT_PROFILE = -5,  // no 'acsp' signature at offset 36
  ICC_HEADER_WRONG_DEVICE = -6,  // colour space not 'RGB ', or class neither 'mntr' nor 'scnr'
  ICC_HEADER_WRONG_PCS = -7,   // connection space neither 'XYZ ' nor 'Lab '
};

// Bytes of the header that the check reads.
#define ICC_HEADER_CHECK_SIZE 132

// Checks the first bytes of a profile (at least ICC_HEADER_CHECK_SIZE of them):
// signature, colour space, connection space, then device class.
int icc_CheckHeaderBytes(const BYTE* header, size_t size);

// Opens the file (binary) and checks its header; ICC_HEADER_OK when usable.
int icc_CheckProfileHeader(const WCHAR* path);
