// The details of a job type: the button of the first tab that opens the
// dialog of the current job type, the checks that the required details are
// there when the person leaves the tab, and the four dialogs (identifier and
// password, identifier only, number and number password, hour and minute).
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/settings_model.h"
#include "ui/sheet/page_framework.h"

struct NumberEditInfo;

// The button's alternatives, indexed by the job type 0..4: nothing, dialogs
// 22, 42, 44 and 43. Job types without a record (the fax job 5, or above)
// have no details.
extern const ControlRecord kJobTypeDetailsChoices[5];

// The dialogs' control tables and descriptors (templates 533, 3340, 3377, 3400).
extern const PageControlTable kPage22Controls;
extern const PageControlTable kPage42Controls;
extern const PageControlTable kPage43Controls;
extern const PageControlTable kPage44Controls;

// The control handler of button 3833 on the first tab.
int32_t jt_DetailsButtonHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
// 1 when the dialog must open by itself as the tab activates: an empty
// identifier, job type 1 or 2, and the job type enforced by the model configuration.
int jt_NeedsDetailsAtActivation(MessageContext* context);
// 1 when a message was shown because a required detail is missing.
int jt_CheckDetails(MessageContext* context);
// Message 701 for a missing item `missing` of the job type setting `jobType`.
int jt_MsgRequired(MessageContext* context, uint16_t jobType, uint16_t missing);
int jt_MsgItemRequired(MessageContext* context, uint16_t missing);
// 1 when the setting is a text and empty.
int jt_IsEmptyText(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device);
// Message 711 and the job type back to 0, unless the model configuration
// enforces the job type. 1 when it was reset.
int jt_ResetJobType(MessageContext* context);
// The hour and minute edits with a leading zero below 10.
void jt_ShowTime(MessageContext* context);
// The edit rule of a control for the job type and features: a static record.
// Null for controls without one.
const NumberEditInfo* jt_EditRule(int32_t controlId, uint16_t functionId, int32_t jobType, int feature2,
                                  int protectedCodes);

INT_PTR CALLBACK jt_DialogProc22(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK jt_DialogProc42(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK jt_DialogProc43(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK jt_DialogProc44(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

int32_t jt_IdentifierEditHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t jt_PasswordEditHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t jt_TextEditHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t jt_NumberEditHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t jt_NumberPasswordEditHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t jt_TimeEditHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t jt_TimeSpinHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t jt_ResetButtonHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t jt_NumberDialogOkHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
