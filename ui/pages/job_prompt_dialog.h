// The job-start prompt dialog: at the start of a document the user gives
// the job's identification, either a name, a code and an account (group 0)
// or a login name and password (group 1), over a working copy of the job's
// settings. Each text is checked and stored by the dialog itself with the
// rules of the text edits; only the chosen group's texts are kept.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/item_engine.h"

struct SettingsModel;
struct NumberEditInfo;

// The dialog's creation parameter.
struct JobPromptParams {
  HANDLE printer;
  SettingsBuffer* settings;  // the working copy of the job's settings
  DeviceBuffer* device;
  SettingsModel* model;
  uint32_t fax;    // 1: a fax job, the group is fixed to group 0
  uint32_t mode0;  // 1 when setting 5163 is 0 (the mask and keep settings of mode 0 apply)
  uint32_t state;  // the dialog's own: JSP_STATE_* (0 when it opens)
};

enum : uint32_t {
  JSP_STATE_MESSAGE = 1,  // a range message is up
  JSP_STATE_CLOSING = 2,  // OK or Cancel is ending the dialog
};

enum : int {
  IDD_JOB_PROMPT = 3550,
  IDC_JSP_NAME = 1343,      // item 5174
  IDC_JSP_CODE = 1347,      // item 5175, protected
  IDC_JSP_ACCOUNT = 3523,   // item 5176
  IDC_JSP_LOGIN = 3531,     // item 5184
  IDC_JSP_PASSWORD = 3532,  // item 5185, protected
  IDC_JSP_GROUP_BOX = 3551,
  IDC_JSP_GROUP0 = 3552,
  IDC_JSP_GROUP1 = 3553,
  IDC_JSP_OK = 1092,
  IDC_JSP_CANCEL = 1091,
  IDC_JSP_HELP = 1341,
  IDC_JSP_NAME_LABEL = 1299,
  IDC_JSP_CODE_LABEL = 1300,
  IDC_JSP_ACCOUNT_LABEL = 3522,
  IDC_JSP_LOGIN_LABEL = 3529,
  IDC_JSP_PASSWORD_LABEL = 3530,
};

// Which texts jsp_ResetTexts resets.
enum : int { JSP_GROUP0 = 0, JSP_GROUP1 = 1, JSP_BOTH = 2 };

// Dialog procedure of template 3550 (DWLP_USER keeps the parameters).
// EndDialog 1 when OK stored every text, 0 when cancelled.
INT_PTR CALLBACK jsp_DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Resets the texts of a group (or both) to their defaults. 1 when every default was applied.
int jsp_ResetTexts(JobPromptParams* params, int which);
// '*' for every character of the field when its mask setting (by mode) is set.
void jsp_SetMaskChar(HWND window, JobPromptParams* params, int control);
// The radio buttons of the group choice: checked by item 5183, fixed to group 0 for a fax job.
void jsp_ShowGroupChoice(HWND window, JobPromptParams* params);
// The field's limit and its item's text (protected texts decoded; a text that
// cannot be read or decoded leaves the field empty).
void jsp_ShowText(HWND window, JobPromptParams* params, int control, const NumberEditInfo* info);
// Shows the chosen group's fields and hides the other's.
void jsp_ShowGroup(HWND window, JobPromptParams* params);
// The item's shortest and longest text in ANSI bytes from its first two
// options in the driver data. 1, or 0 when the driver data gives none.
int jsp_GetLengthRange(JobPromptParams* params, uint16_t item, int32_t* maximum, int32_t* minimum);
// After a change of the name or login field: OK (and the password field with
// its label) enabled exactly when the chosen group's first text is not empty.
void jsp_UpdateOkButton(HWND window, JobPromptParams* params, int control, const NumberEditInfo* info);
// Checks the field's text and stores it in its item (protected texts
// encoded). 1 when stored; 0 when refused (the range message is shown, the
// field gets the focus back and shows the stored value) or not stored.
int jsp_CheckAndStore(HWND window, int control, JobPromptParams* params, const NumberEditInfo* info, uint16_t item);
// The field's range message, not while one is up. 1 when shown.
int jsp_ShowRangeMessage(HWND window, JobPromptParams* params, uint16_t item, const NumberEditInfo* info);
// EN_KILLFOCUS checks and stores the field; EN_CHANGE holds its text within
// the smaller of the item's and the field's maximum.
void jsp_OnFieldCommand(HWND window, int control, JobPromptParams* params, WPARAM wParam, const NumberEditInfo* info,
                        uint16_t item);
// The driver's help file at `topic`: HTML Help for ".chm", WinHelp for
// ".hlp", nothing for any other file or none. Commands HELP_CONTEXT and
// HH_HELP_CONTEXT pass the topic, others `data`.
void jsp_ShowHelp(HWND window, UINT command, DWORD topic, HANDLE printer, ULONG_PTR data);
