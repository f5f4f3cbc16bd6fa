// The job DEVMODE handed to GDI for a printer DC (at DOCUMENTEVENT_CREATEDCPRE
// and RESETDCPRE): the printer's settings merged with the application's, in a
// whole settings buffer, followed by the trailer that tells the renderer a
// paper's margins and two model switches; and the job-header switch
// (setting 1333) that decides whether this library builds the PJL job header.
#pragma once
#include <windows.h>

#include "core/item_engine.h"
#include "core/job_records.h"

struct SettingsModel;

// 1 with a new GlobalAlloc JobDevmode in *out; 1 with *out null when the
// application's DEVMODE already is one (GDI keeps it); -1 on failure (no
// context or model for the printer, a failing load, build or allocation).
int doc_BuildJobDevmode(HANDLE printer, const DEVMODEW* application, DEVMODEW** out);
// The job's settings: the printer's DEVMODE, the application's merged in
// (with its monochrome request on Windows 6.2 and later), the resolution
// capped and the header switch settled. 1 or -1.
int doc_BuildJobSettings(HANDLE printer, SettingsModel* model, DeviceBuffer* device, const DEVMODEW* application,
                         SettingsBuffer* out);
// The paper part of the trailer (paper size, driver paper id, margins) when
// setting 387 is on and the paper maps to a driver paper; zero otherwise. 1.
int doc_FillTrailerPaper(HANDLE printer, SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device,
                         JobDevmode* job);
// Leaves setting 1333 on only for a job whose header this library may build
// (tidying three values then); an enforced 1333 is never written.
void doc_SettleHeaderSwitch(SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device);
