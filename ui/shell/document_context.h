// The document context: what the document events keep of one printer DC
// from DOCUMENTEVENT_CREATEDCPRE to DOCUMENTEVENT_DELETEDC (the job's
// settings and identity, the job data sent to the renderer), and the list
// of contexts, newest first, guarded by LOCK_DOC_CONTEXT.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/item_engine.h"
#include "core/job_records.h"
#include "ui/sheet/setting_access.h"

struct SettingsModel;

constexpr int kDocumentNameChars = 261;  // 260 characters and the terminator
constexpr int kUserNameChars = 257;

struct DocumentContext {
  HANDLE printer;  // the key: GDI's printer handle of the DC
  DocumentContext* next;
  HMODULE self;  // this library loaded once more while the DC lives
  uint32_t documentStarted;
  uint32_t faxProduct;
  uint32_t newJob;
  uint32_t warningShown;
  SettingsBuffer settings;  // the job's settings, sent right before
  DeviceBuffer device;      // its device buffer
  SettingsModel* model;     // opened at the first lookup
  WCHAR documentName[kDocumentNameChars];
  WCHAR userName[kUserNameChars];
  PrintAnnotation annotation;
  BYTE* headerBlock;  // PjlHeaderBlock (GlobalAlloc), owned
  uint32_t faxListLength;
  void* faxList;  // the document's "VSND001" block (GlobalAlloc), owned
  BYTE appEscapeState[kSavedAppEscapeStateSize];
  JobOrigin origin;
};

// A new context for the printer at the head of the list, holding one more
// load of this library; null when memory runs out.
DocumentContext* doc_CreateContext(HANDLE printer);
// The newest context of the printer (its model opened when it has none), or null.
DocumentContext* doc_FindContext(HANDLE printer);
// Unlinks the newest context of the printer and frees it with all it holds:
// job blocks, model, the library load. Nothing happens without one.
void doc_DeleteContext(HANDLE printer);
// The same for one context (a DC whose creation failed).
void doc_DiscardContext(DocumentContext* context);
// Frees the job blocks (header block, fax send list) and zeroes their sizes.
void doc_ClearJobState(DocumentContext* context);
// Zeroes the job flags, names, the annotation's first word, the job blocks'
// pointers and sizes, the application-escape state and the job origin.
void doc_ResetJobFields(DocumentContext* context);

