// The colour-library stand-in: exports the seven NIE_ entry points with the
// signatures of render/device/colour_library.h, records one line per call and
// answers as told.
//
// Line format (one line per call, ending in LF; the handle is not shown):
//   NIE_LoadNIE32 file=<the parameter file path, UTF-8; "-" for null>
//   NIE_FreeNIE32                         NIE_DeleteParam32
//   NIE_CreateParam_Begin32 mode=<mode>   NIE_CreateParam_End32
//   NIE_CreateParam32 size=<width>x<height> data=<summary>
//   NIE_ColorConvert32 size=<width>x<height> data=<summary of the source>
// A summary is "<byte count>#<FNV-1a 32-bit hash, eight lower-case hex
// digits>" of width x height x 3 bytes. A call with a handle the stand-in did
// not give, or a null pointer, adds " handle=bad" or " data=-" and answers -1.
//
// Answers: NIE_LoadNIE32 a handle; the others 0. NIE_ColorConvert32 writes
// each source byte XOR the convert mask (0 after a reset: a copy).
//
// Answers as told: every entry point is a fault point of winsys's one
// fault-injection mechanism under its own name. A faulted call still writes
// its line and answers the rule's error as a signed 32-bit value
// (winsys::sim::FailCall("NIE_CreateParam_End32", 1) makes it answer 1); a
// faulted NIE_LoadNIE32 answers null.
#pragma once
#include <cstdint>

// Test controls, bound by name with GetProcAddress on the loaded stand-in
// (its state outlives the renderer's load and free of it).
//
// Forgets the log; the convert mask goes back to 0.
typedef void (*NieTestResetFn)();
typedef void (*NieTestSetConvertMaskFn)(uint8_t mask);
// Everything recorded since the reset; the full length is answered, the
// buffer cut to capacity and terminated.
typedef int (*NieTestLogFn)(char* buffer, int capacity);
