// Whether and how the job-start prompt runs at the start of a document.
#include "ui/shell/job_start_prompt.h"

#include "core/account_component.h"
#include "core/module_state.h"
#include "core/settings_model.h"
#include "ui/shell/document_context.h"

int doc_JobStartPrompt(HANDLE printer, HDC hdc, SettingsBuffer* settings, DeviceBuffer* device, SettingsModel* model,
                       uint32_t faxAnswer) {
  (void)hdc;
  HWND owner = GetActiveWindow();
  if (!mod_GetResDll() || !model) return -1;
  if (doc_Setting(5203, settings, device) != 1) return 1;
  const uint16_t askFlag = doc_Setting(5163, settings, device) == 0 ? 5164 : 5165;
  const int32_t ask = doc_Setting(askFlag, settings, device);
  if (doc_Setting(5186, settings, device) == 1) {
    int present = 0;
    if (!sys_HasAccountComServer(model->main, &present)) return -1;
    if (present) {
      const int answer = doc_ComponentPrompt(owner, settings, device, model->main);
      if (answer != 1) return answer;
      const bool kept = doc_SetSetting(askFlag, settings, device, 1) && doc_SetSetting(5183, settings, device, 0);
      return kept ? 1 : -1;
    }
  }
  if (ask != 1) return 1;
  return doc_RunPromptDialog(printer, owner, settings, device, model, faxAnswer);
}
