// Services of the neighbouring parts of the shell that the framework calls:
// option lists, conflict handling, labels and window services, the checks on
// apply and tooltips.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/constraint_engine.h"
#include "core/option_list.h"
#include "core/settings_model.h"

struct MessagePair;
struct SheetState;

OptionList* opt_BuildList(HANDLE printer, SettingsModel* model, uint16_t functionId, HMODULE resources,
                          const void* value, const void* data, SettingsBuffer* settings, DeviceBuffer* device,
                          const uint32_t unitFlags[2]);
int opt_FreeList(OptionList* list);
int cfl_CheckChange(HWND page, HANDLE printer, int pageFlag, SettingsModel* model, SettingsBuffer* settings,
                    DeviceBuffer* device, uint16_t functionId, uint16_t type, const void* value, uint16_t** changed,
                    ConflictSet* set);
LRESULT uiu_MarkPageChanged(HWND page);
int uiu_ComposeLabel(HMODULE resources, WCHAR* label, const WCHAR* base, int accelId, int suffixId,
                     const WCHAR* middle);
int uiu_ComposeItemLabel(HWND page, WCHAR* label, uint16_t functionId, int accelId, int suffixId,
                         const WCHAR* middle);
uint16_t host_ClassifyHostCaption(HWND page, const WCHAR* printerName, uint16_t sheetFlags);
int psz_CheckSettingsOnApply(HMODULE resources, HANDLE printer, SettingsModel* model, SettingsBuffer* settings,
                             int sheetArgument, DeviceBuffer* device, int resolutionArgument, uint32_t flags,
                             int marginCheck, int messageId, const uint32_t unitFlags[2], HWND page,
                             MessagePair** pair);
const WCHAR* psz_GetMessageText(const MessagePair* pair, int index, int* status);
int psz_FreeMessagePair(MessagePair** pair);
HWND lst_CreateTooltip(HWND owner, int maxTipWidth);
int uiu_GetFinisherKind(int request, SettingsBuffer* settings, DeviceBuffer* device, const SheetState* state);
int uiu_GetDeviceColorKind(SettingsModel* model);
