// The papers a printer offers: the paper records of its driver data merged
// with the spooler's forms into the settings model's PaperList, the lookups
// over that list, questions about single spooler forms, and the resolution of
// a DEVMODE's paper (size code, width, length, form name) to a paper the
// printer knows.
//
// Units: spooler forms and PaperEntry sizes are in 1/1000 mm; DEVMODE and
// driver-data sizes in 1/10 mm (dividing by 100 converts, truncating).
#pragma once
#include <windows.h>
#include <winspool.h>

#include <cstdint>

#include "core/settings_model.h"

// Results of the list calls.
enum : int {
  PAPER_OK = 1,
  PAPER_ENOMODEL = -1,   // null settings model
  PAPER_ENOLIST = -2,    // the model holds no paper list
  PAPER_ENOTFOUND = -3,  // no such entry
  PAPER_EBAD = -100,     // bad kind, missing pointer, or the list could not be built
};

// One paper of the list.
struct PaperEntry {
  uint16_t formNumber;  // 1-based index in the EnumFormsW list; 0 for the custom size
  WCHAR name[64];
  int32_t width;   // 1/1000 mm
  int32_t length;  // 1/1000 mm
  int16_t paperId;  // the driver data's paper code, or 512 + n for the n-th added spooler form
  RECTL imageable;  // 1/1000 mm
};

// The driver papers come first (driverCount), the spooler forms after them.
struct PaperList {
  PaperEntry* entries;
  uint16_t driverCount;
  uint16_t formCount;
};

// Kinds of paper_ListCount and paper_ListToArray, and key / return kinds of
// the lookups.
enum : int { PAPER_COUNT_DRIVER = 1, PAPER_COUNT_FORMS = 2, PAPER_COUNT_ALL = 3, PAPER_COUNT_NO_CUSTOM = 4 };
enum : int { PAPER_KEY_ID = 1, PAPER_KEY_FORM = 2, PAPER_KEY_NAME = 3 };
enum : int { PAPER_RET_ID = 1, PAPER_RET_FORM = 2, PAPER_RET_NAME = 3, PAPER_RET_SIZE = 4 };
enum : int { PAPER_ARRAY_IDS = 1, PAPER_ARRAY_FORMS = 2, PAPER_ARRAY_NAMES = 3, PAPER_ARRAY_SIZES = 4 };

constexpr int16_t kFirstFormPaperId = 512;
constexpr int kPaperNameChars = 64;

// ---- the list ----
// Builds the model's list when the form list is enabled (else answers 1 with
// no list). -1 null model, -100 missing printer or device buffer, or any
// failure: a driver paper that no spooler form carries leaves no list at all.
int paper_BuildList(HANDLE printer, SettingsModel* model, DeviceBuffer* device);
// 1 when the DME rules' form database mode is 1 and FunctionID 5201 of the
// device buffer is on.
int paper_IsFormListEnabled(SettingsModel* model, DeviceBuffer* device);
int paper_HasList(SettingsModel* model);
// Frees the entries and the list and clears the model's pointer: 1, -1 for a null model.
int paper_FreeList(SettingsModel* model);
// 1 driver papers, 2 spooler forms, 3 all, 4 all but the first custom-size entry.
int paper_ListCount(SettingsModel* model, int kind);
// Looks an entry up by paper ID (key points to an int16_t), form number (a
// uint16_t) or exact name (key is the WCHAR string) and answers: paper ID
// (int16_t), form number (uint16_t), the entry's name (const WCHAR*), or its
// size as a uint64_t (length / 100 in the high half, width / 100 in the low).
int paper_ListFind(SettingsModel* model, int keyKind, const void* key, int returnKind, void* out);
// The same answers for the entry at an index from 0; -3 past the end.
int paper_ListGetAt(SettingsModel* model, int index, int returnKind, void* out);
// A new array (GlobalFree) for the capability queries: 1 paper IDs (WORD),
// 2 form numbers (WORD), 3 names (64 characters each), 4 sizes (two LONG in
// 1/10 mm: width, length). Without includeCustom the custom-size entry is
// left out; with it, its index in the array goes to customIndex (-1 when
// there is none). Answers the number of elements, or a negative result.
int paper_ListToArray(SettingsModel* model, int kind, void** array, DWORD* byteLength, int includeCustom,
                      int32_t* customIndex);
// Size, printable size, left/bottom and right/top margins of a paper ID, all
// in 1/10 mm. 1, or -3 when the list has no such paper.
int paper_ListGetMetrics(SettingsModel* model, int16_t paperId, SIZEL* size, SIZEL* printable, POINTL* leftBottom,
                         POINTL* rightTop);

// ---- spooler forms ----
enum : int { PAPER_FORMS_OK = 1, PAPER_FORMS_ESPOOLER = 3, PAPER_FORMS_ENOMEM = 10 };
// EnumFormsW level 1 into a new GlobalAlloc block: 1, 3 spooler error, 10 no memory.
int paper_EnumForms(HANDLE printer, FORM_INFO_1W** forms, DWORD* needed, DWORD* count);

// The printer's spooler forms for the length of a lookup. A spooler failure
// leaves no forms: every form lookup then fails as not found.
struct PaperForms {
  FORM_INFO_1W* items = nullptr;
  DWORD count = 0;
  explicit PaperForms(HANDLE printer) {
    DWORD needed = 0;
    if (paper_EnumForms(printer, &items, &needed, &count) != PAPER_FORMS_OK) count = 0;
  }
  ~PaperForms() {
    if (items) GlobalFree(items);
  }
  PaperForms(const PaperForms&) = delete;
  PaperForms& operator=(const PaperForms&) = delete;
};
// 1 when form `formNumber` (from 1) is built in.
int paper_IsBuiltinForm(HANDLE printer, int formNumber);
// A new copy (GlobalFree) of a form's name, or null.
WCHAR* paper_GetFormName(HANDLE printer, int formNumber);
// 1 when one of the driver data's paper-size options has the value `code`.
int paper_IsDddPaperCode(SettingsModel* model, int code);
// The driver paper of a spooler form: a built-in form whose number is also a
// driver paper code maps to itself, any other to the paper-size option whose
// name equals the form's. 1 found; else 2 not found or 10 no memory.
int paper_FormToPaperId(SettingsModel* model, HANDLE printer, int formNumber, int16_t* paperId);

// ---- resolution of a DEVMODE's paper ----
// The query and the answer: {paper size code, width, length (1/10 mm), form
// name}. An answer's name is a new GlobalAlloc copy (ddm_FreeOptionMatch).
typedef OptionMatch PaperQuery;

// Resolves a query against the spooler forms and the driver data. devmode is
// the DEVMODE (in a full settings buffer) the query comes from. 1 resolved.
int paper_ResolvePaper(SettingsModel* model, SettingsBuffer* devmode, DeviceBuffer* device, HANDLE printer,
                       const PaperQuery* query, PaperQuery* result, uint32_t dmFields, int preferCode);

// ---- a facility the system does not provide ----
int sys_StubOpenClose(int value);
int sys_StubState();
struct StubResult {
  uint64_t value;
  void* buffer;  // GlobalAlloc
};
int sys_StubQuery(HANDLE handle, const DEVMODEW* devmode, DeviceBuffer* device, StubResult** result);
// Frees the record's buffer, then the record: 1, -1 for null.
int sys_StubFreeResult(StubResult* result);
