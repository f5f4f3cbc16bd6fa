// Paper metrics for the summary of the main pages: size, printable size and
// margins of a paper code, the extent a page is printed into, and the scale
// percentage the summary shows.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/ddd_reader.h"

struct SettingsModel;
struct SettingsBuffer;
struct DeviceBuffer;

// Size, printable size and the two margin pairs ({width part, length part},
// tenths of a millimetre) of a paper code: from the paper list for codes of
// 512 and more when the model has one, else from the driver data (the custom
// size settings for 256 and the custom slots). Any output may be null. 1, 0
// on failure.
int sum_GetPaperMetrics(SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device, uint16_t paperCode,
                        int perUser, DddPoint* size, DddPoint* printable, DddPoint* firstMargins,
                        DddPoint* secondMargins);
// The extent the pages are printed into: the output paper's size (setting 383
// is 1) or printable size, narrowed for a binding margin (settings 1283, 267,
// 268) and widened by the pages per sheet (321 is 1: setting 296). 1, 0 on
// failure. Extents are 32-bit: a sheet of many pages exceeds 16 bits.
int sum_GetOutputExtent(SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device, uint32_t* width,
                        uint32_t* length);
// The scale the summary shows: setting 263 when 1281 is set, else the fit of
// the paper (setting 8) to the output extent, per axis output x 100 / input
// rounded half up, the smaller of the two. 1, or 0 when a value cannot be
// read or the paper has an empty extent.
int sum_ComputeScalePercent(SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device, int32_t* percent);
