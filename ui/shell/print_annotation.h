// The print annotation of a document (user, user and host, document name,
// page number, date and time), built at the start of the document from
// settings 1296 to 1301 and sent to the renderer with the job data.
#pragma once
#include <windows.h>

#include "core/item_engine.h"
#include "core/job_records.h"

struct SettingsModel;

// Fills the record; the renderer supplies the placement and page number. 1.
int doc_BuildAnnotation(PrintAnnotation* annotation, HANDLE printer, HDC hdc, SettingsBuffer* settings,
                        DeviceBuffer* device, const WCHAR* documentName, SettingsModel* model);
