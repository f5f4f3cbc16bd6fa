// The entry answer shared by the settings' option-list handlers.
#include "core/option_list.h"

#include "core/module_state.h"

int opt_AnswerEntryRequest(UINT baseId, const WCHAR* text, const void* value, int32_t valueType,
                           OptionEntryRequest* request) {
  // One buffer for the whole process: the list builder copies the name before asking again.
  static WCHAR shared[256];
  if (!request) return 0;
  if (text) {
    request->name = text;
  } else {
    HMODULE res = request->resources ? request->resources : mod_GetResDll();
    if (!res || LoadStringW(res, baseId + static_cast<UINT>(request->index), shared, 256) <= 0) return 0;
    request->name = shared;
  }
  request->value = value;
  request->valueType = valueType;
  return 1;
}
