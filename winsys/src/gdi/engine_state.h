// The engine's call log, its injected faults and the objects of one Drv* call.
#pragma once
#include <cstddef>
#include <string>

#include "winddi.h"

namespace winsys::gdi {

// Logs a call of an engine service.
void LogEngineCall(const char* function, const std::string& detail, bool failed);
// True when an injected fault makes this call fail; the failure is logged.
bool EngineFault(const char* function, const std::string& detail);

// Objects the engine lends a driver for one call only (CLIPOBJ, BRUSHOBJ ...):
// zero-filled, valid until the call returns; then they are overwritten and
// freed, so a driver that keeps a pointer reads poison (and ASan reports it).
void* CallObject(size_t size);
void EndCallObjects();

// Bits per pixel of a BMF_ format (0 for an unknown one).
ULONG BitmapBits(ULONG format);
// Whether a SURFOBJ is one of the engine's live bitmaps (draw_objects.cpp).
bool IsEngineBitmap(SURFOBJ* so);
// Whether a SURFOBJ is a live device surface of the engine (engine.cpp).
bool IsDeviceSurface(SURFOBJ* so);

}  // namespace winsys::gdi
