// Reading an ICC profile file's header from disk for the header check.
#include "core/icc_header.h"

int icc_CheckProfileHeader(const WCHAR* path) {
  if (!path) return ICC_HEADER_NULL_PATH;
  FILE* file = _wfopen(path, TEXT("rb"));
  if (!file) return ICC_HEADER_CANNOT_OPEN;
  BYTE header[ICC_HEADER_CHECK_SIZE];
  const size_t got = fread(header, 1, sizeof header, file);
  const int result = icc_CheckHeaderBytes(header, got);
  if (fclose(file) != 0 && result == ICC_HEADER_OK) return ICC_HEADER_CLOSE_FAILED;
  return result;
}
