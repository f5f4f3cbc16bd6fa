// The job-start prompt: at the start of a document the driver may ask the
// user for the account and user data of the job, through an outside COM
// component or through its own dialog; the answers go into the job's
// settings, and cancelling stops the job.
#pragma once
#include <windows.h>
#include <objbase.h>

#include <cstdint>

#include "core/account_component.h"
#include "core/ddd_reader.h"
#include "core/item_engine.h"

struct SettingsModel;

constexpr ULONG kComponentAnswerBytes = 1024;

// Whether and how the job-start prompt runs (setting 5203, the ask flag of
// 5163, the component switch 5186). 1 go on, -1 stop the job.
int doc_JobStartPrompt(HANDLE printer, HDC hdc, SettingsBuffer* settings, DeviceBuffer* device, SettingsModel* model,
                       uint32_t faxAnswer);
// The prompt through the outside component; its answers stored. 1 or -1.
int doc_ComponentPrompt(HWND owner, SettingsBuffer* settings, DeviceBuffer* device, const DddImage* image);
// Stores the three "label=value" entries of an answer of `size` bytes in
// settings 5174, 5176 and 5175 (the last in its protected form). 1 when all
// three were stored, else 0.
int doc_StoreComponentAnswers(char* answer, size_t size, SettingsBuffer* settings, DeviceBuffer* device,
                              const DddImage* image);
// Resource string `id` (at most 256 characters) as new ANSI text (GlobalFree), or null.
char* res_LoadAnsiString(HMODULE module, UINT id);
// A field's character ranges: resource string 9266, then the texts of the
// first id list and of the second (each list's texts joined by commas, every
// other comma made a '-' so that they pair up as ranges lower-upper; a range
// whose upper bound lies below the lower is dropped, one of equal bounds is
// one value), a comma between the lists when both have text. New ANSI text
// (GlobalFree) in *out; 1, or 0 when a string is missing or memory runs out.
int cpr_BuildCharRanges(char** out, const UINT* first, int firstCount, const UINT* second, int secondCount);

// The driver's own prompt (the dialog of template 3550 over a working copy of
// the settings, kept on OK): 1 go on, -1 cancelled or failed.
int doc_RunPromptDialog(HANDLE printer, HWND owner, SettingsBuffer* settings, DeviceBuffer* device,
                        SettingsModel* model, uint32_t faxAnswer);
