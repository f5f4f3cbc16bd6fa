// Merging an application's DEVMODE into the driver's settings, and the
// consistency steps that bring dependent settings and dmFields into line.
//
// The input may come from another driver, from an older version of this one,
// or from this driver with a few public fields changed. Its private part is
// taken over only when it is recognisably the driver's own; a public field
// only when dmFields names it, the driver supports it and its value passes
// validation. The caller's DEVMODE is read, never written: it is copied into
// a zeroed settings buffer (at most its declared size, at most 5552 bytes)
// before any field is looked at, so a short DEVMODE is never read beyond its
// end.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/settings_model.h"

// Resolution modes of the merge (also the operation code of the field checks).
enum : uint16_t { DMX_RES_OPTIONS = 2, DMX_RES_DPI = 16 };

// Copies a caller's DEVMODE into a zeroed settings buffer: dmSize +
// dmDriverExtra bytes, at most the buffer's 5552. Answers the bytes copied
// (0 for a null argument).
size_t dmx_ReadDevmode(const DEVMODEW* devmode, SettingsBuffer* out);
// The same, reading never more than `limit` bytes of the caller's DEVMODE
// (a stored one whose length is known).
size_t dmx_ReadDevmodeWithin(const DEVMODEW* devmode, size_t limit, SettingsBuffer* out);

// 1 when dmSpecVersion, dmSize, dmDriverExtra, the layout mark (258) and the
// model name (259) of the buffer all pass their validation: the private part
// is this driver's.
int dmx_IsOwnDevmode(SettingsModel* model, SettingsBuffer* devmode, DeviceBuffer* device);

// The merge: 1 success, 0 failure (the output is then to be discarded). A
// null input changes nothing and answers 1; an input shorter than 188 bytes
// is ignored, and the output still gets the model's enforced values.
int dmx_MergeDevmode(SettingsModel* model, SettingsBuffer* output, const DEVMODEW* input, DeviceBuffer* device,
                     HANDLE printer, uint16_t resolutionMode);
// The merge of a printer DC's job settings: trace dumps of the input and the
// output, and the model's DME rules (value maps and dmFields rules) when they
// are in force.
int dmx_MergeDevmodeWithRules(SettingsModel* model, SettingsBuffer* output, const DEVMODEW* input,
                              DeviceBuffer* device, HANDLE printer, uint16_t resolutionMode);
int dmx_MergeDevmodeCore(SettingsModel* model, SettingsBuffer* output, const DEVMODEW* input, DeviceBuffer* device,
                         HANDLE printer, uint16_t resolutionMode, int rules);

// ---- consistency steps: 1 success, 0 when a value cannot be read or stored ----
// Direction 0: FunctionID 292 from dmTTOption; any other: dmTTOption from 292.
int dmx_SyncTrueTypeOption(SettingsBuffer* settings, DeviceBuffer* device, int direction);
int dmx_SyncColor(SettingsBuffer* settings, DeviceBuffer* device);
int dmx_SyncScaleField(SettingsBuffer* settings, DeviceBuffer* device);
int dmx_SyncPaperSizeFields(SettingsBuffer* settings, DeviceBuffer* device);
int dmx_SyncLayout(SettingsBuffer* settings, DeviceBuffer* device);
int dmx_SyncIcmMethod(SettingsBuffer* settings, DeviceBuffer* device);
int dmx_SyncDefaultSource(SettingsBuffer* settings, DeviceBuffer* device);
// When FunctionID 457 is neither 0 nor 2 and `checkId` does not hold
// `unlessValue`, `reapplyId` is read and stored again so that the settings
// linked to it follow.
int dmx_ReapplyDependent(SettingsBuffer* settings, DeviceBuffer* device, uint32_t unlessValue, uint16_t checkId,
                         uint16_t reapplyId);
// Derives dmFormName from dmPaperSize and resolves the paper in place.
int dmx_SyncFormName(SettingsModel* model, HANDLE printer, SettingsBuffer* settings, DeviceBuffer* device);

// The paper step: resolves the input's paper (size, length, width, form name)
// against the printer's papers and forms and stores it into the output, or,
// with a null output, into the input in place. 1 success, 0 failure.
int dmx_SyncPaper(SettingsModel* model, SettingsBuffer* output, SettingsBuffer* input, DeviceBuffer* device,
                  HANDLE printer, uint32_t dmFields);

// ---- custom paper slots ----
constexpr int kCustomSlotCount = 20;
constexpr int kCustomSlotNameChars = 32;  // a slot's name cell, and the room for a display name
struct CustomPaperSlot {
  uint16_t paperCode;
  uint16_t width;   // 1/10 mm
  uint16_t length;  // 1/10 mm
  WCHAR name[kCustomSlotNameChars];
};
// 1 when a slot's paper code equals the value: its width, length and name
// FunctionIDs and its display name ("Custom" and the slot number) in a buffer
// of kCustomSlotNameChars characters. Out pointers may be null.
int dmx_FindCustomPaperSlot(const void* value, uint16_t type, uint16_t* widthId, uint16_t* lengthId,
                            uint16_t* nameId, WCHAR* displayName);
// 1 when the slot was found and its three values read.
int dmx_ReadCustomPaperSlot(SettingsBuffer* settings, DeviceBuffer* device, const void* value, uint16_t type,
                            CustomPaperSlot* slot, WCHAR* displayName);
