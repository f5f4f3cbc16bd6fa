// The path sink of the benchmark's printer driver (gdi_bench_driver.cpp):
// one call per DrvStrokePath (fill null), DrvFillPath (pen null) and
// DrvStrokeAndFillPath.
#pragma once
#include <windows.h>
#include <winddi.h>

#include <cstring>

struct PathSink {
  void* context = nullptr;
  BOOL (*draw)(void* context, PATHOBJ* path, BRUSHOBJ* pen, LINEATTRS* line, BRUSHOBJ* fill, FLONG fillMode) = nullptr;
};
typedef void(WINAPI* PFN_gdibenchdrv_SetSink)(const PathSink* sink);
