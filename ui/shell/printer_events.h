// Printer initialisation and upgrade: the stored data brought to the current
// layout and the driver's papers registered as spooler forms.
#pragma once
#include <windows.h>

struct SettingsModel;
struct DddRecord;

// Full: the device settings rebuilt, the private blocks rewritten in the
// current format, "SupportJobOwnerTool" written and the default font
// substitution table installed. Not full: only the font substitution table.
// 1, or 0 when a step failed.
int upg_MigratePrinterData(HANDLE printer, SettingsModel* model, int full);

// Adds a spooler form for every paper of the driver data that is neither the
// user-defined size nor a built-in form and has no form of its name yet. 1, or
// 0 when an add failed (the others are still added).
int frm_RegisterDriverForms(HANDLE printer, SettingsModel* model);
// AddFormW of one paper record under `name` (FORM_PRINTER, 1/1000 mm; A4 for
// the custom slots). 1 when added.
int frm_AddDriverForm(HANDLE printer, const DddRecord* paper, const WCHAR* name);
