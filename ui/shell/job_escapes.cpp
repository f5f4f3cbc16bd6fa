// The sender of the private escapes (see job_escapes.h).
#include "ui/shell/job_escapes.h"

#include <climits>
#include <cstdint>

bool doc_Escape(HDC hdc, JobEscape code, const void* in, size_t inSize, void* out, size_t outSize) {
  if (inSize > INT_MAX || outSize > INT_MAX) return false;
  return ExtEscape(hdc, code, static_cast<int>(inSize), static_cast<LPCSTR>(in), static_cast<int>(outSize),
                   static_cast<LPSTR>(out)) > 0;
}

bool doc_EscapeU16(HDC hdc, JobEscape code, uint16_t value) { return doc_Escape(hdc, code, &value, sizeof value); }

bool doc_EscapeU32(HDC hdc, JobEscape code, uint32_t value) { return doc_Escape(hdc, code, &value, sizeof value); }
