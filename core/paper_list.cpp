// Placeholder bodies: every call answers failure until the real code lands.
#include "core/paper_list.h"

int paper_BuildList(HANDLE printer, SettingsModel* model, DeviceBuffer* device) { return 0; }
int paper_IsFormListEnabled(SettingsModel* model, DeviceBuffer* device) { return 0; }
int paper_HasList(SettingsModel* model) { return 0; }
int paper_FreeList(SettingsModel* model) { return 0; }
int paper_ListCount(SettingsModel* model, int kind) { return 0; }
int paper_ListFind(SettingsModel* model, int keyKind, const void* key, int returnKind, void* out) { return 0; }
int paper_ListGetAt(SettingsModel* model, int index, int returnKind, void* out) { return 0; }
int paper_ListToArray(SettingsModel* model, int kind, void** array, DWORD* byteLength, int includeCustom,
                      int32_t* customIndex) { return 0; }
int paper_ListGetMetrics(SettingsModel* model, int16_t paperId, SIZEL* size, SIZEL* printable, POINTL* leftBottom,
                         POINTL* rightTop) { return 0; }
int paper_EnumForms(HANDLE printer, FORM_INFO_1W** forms, DWORD* needed, DWORD* count) { return 0; }
int paper_IsBuiltinForm(HANDLE printer, int formNumber) { return 0; }
WCHAR* paper_GetFormName(HANDLE printer, int formNumber) { return nullptr; }
int paper_IsDddPaperCode(SettingsModel* model, int code) { return 0; }
int paper_FormToPaperId(SettingsModel* model, HANDLE printer, int formNumber, int16_t* paperId) { return 0; }
int paper_ResolvePaper(SettingsModel* model, SettingsBuffer* devmode, DeviceBuffer* device, HANDLE printer,
                       const PaperQuery* query, PaperQuery* result, uint32_t dmFields, int preferCode) { return 0; }
int sys_StubOpenClose(int value) { return 0; }
int sys_StubState() { return 0; }
int sys_StubQuery(HANDLE handle, const DEVMODEW* devmode, DeviceBuffer* device, StubResult** result) { return 0; }
int sys_StubFreeResult(StubResult* result) { return 0; }
