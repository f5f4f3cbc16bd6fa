// The document contexts of the printer DCs (see document_context.h).
#include "ui/shell/document_context.h"

#include <cstring>

#include "core/module_locks.h"
#include "core/module_state.h"
#include "core/settings_model.h"

namespace {

DocumentContext* g_contexts = nullptr;  // newest first; LOCK_DOC_CONTEXT

template <class T>
void FreeBlock(T** block) {
  if (*block) GlobalFree(*block);
  *block = nullptr;
}

}  // namespace

DocumentContext* doc_CreateContext(HANDLE printer) {
  auto* context = static_cast<DocumentContext*>(GlobalAlloc(GPTR, sizeof(DocumentContext)));
  if (!context) return nullptr;
  ModuleLock lock(LOCK_DOC_CONTEXT);
  context->printer = printer;
  context->next = g_contexts;
  g_contexts = context;
  doc_ResetJobFields(context);
  // The library stays loaded while the DC lives, whoever else frees it.
  WCHAR path[MAX_PATH + 1] = {};
  if (GetModuleFileNameW(mod_GetModuleHandle(), path, MAX_PATH + 1) > 0)
    context->self = mod_LoadLibraryInContext(path, 0);
  return context;
}

DocumentContext* doc_FindContext(HANDLE printer) {
  ModuleLock lock(LOCK_DOC_CONTEXT);
  for (DocumentContext* c = g_contexts; c; c = c->next) {
    if (c->printer != printer) continue;
    if (!c->model) c->model = ddm_Open(printer);
    return c;
  }
  return nullptr;
}

namespace {

// Unlinks the newest context that `matches` and frees it.
template <class Match>
void DeleteFirst(Match matches) {
  DocumentContext* found = nullptr;
  {
    ModuleLock lock(LOCK_DOC_CONTEXT);
    for (DocumentContext** link = &g_contexts; *link; link = &(*link)->next) {
      if (!matches(*link)) continue;
      found = *link;
      *link = found->next;
      break;
    }
  }
  if (!found) return;
  doc_ClearJobState(found);
  if (found->model) ddm_Close(found->model);
  HMODULE self = found->self;
  GlobalFree(found);
  if (self) FreeLibrary(self);
}

}  // namespace

void doc_DeleteContext(HANDLE printer) {
  DeleteFirst([printer](const DocumentContext* c) { return c->printer == printer; });
}

void doc_DiscardContext(DocumentContext* context) {
  DeleteFirst([context](const DocumentContext* c) { return c == context; });
}

void doc_ClearJobState(DocumentContext* context) {
  FreeBlock(&context->headerBlock);
  FreeBlock(&context->faxList);
  context->faxListLength = 0;
}

void doc_ResetJobFields(DocumentContext* context) {
  context->documentStarted = 0;
  context->faxProduct = 0;
  context->newJob = 0;
  context->warningShown = 0;
  context->documentName[0] = 0;
  context->userName[0] = 0;
  context->annotation.on = 0;
  context->headerBlock = nullptr;
  context->faxList = nullptr;
  context->faxListLength = 0;
  std::memset(context->appEscapeState, 0, sizeof context->appEscapeState);
  std::memset(&context->origin, 0, sizeof context->origin);
}

