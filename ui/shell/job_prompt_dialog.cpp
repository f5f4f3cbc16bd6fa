// The driver's own job-start prompt: the dialog of template 3550 over
// working copies of the job's settings, copied back only when the user
// accepts it; the user's choices are then kept for the next job.
#include <cstring>

#include "core/driver_files.h"
#include "core/module_state.h"
#include "core/settings_model.h"
#include "core/system_info.h"
#include "core/user_store.h"
#include "ui/pages/job_prompt_dialog.h"
#include "ui/shell/document_context.h"
#include "ui/shell/job_start_prompt.h"

namespace {

constexpr uint16_t kFaxOption = 381;
constexpr uint16_t kOwnerMode = 5163;

// Keeps the user's choices: deleted in a protected-mode browser process
// (which may not write them), otherwise stored for the current user.
void KeepUserChoices(HANDLE printer, SettingsModel* model, DeviceBuffer* device) {
  if (sys_IsIeProtectedMode()) {
    usr_DeleteUserSettingInfo(printer, model);
    return;
  }
  uint8_t record[kUserSettingInfoSize] = {};
  if (prv_CaptureUserSettings(printer, model, device, record)) usr_StoreUserSettingInfo(printer, model, record, 0);
}

}  // namespace

int doc_RunPromptDialog(HANDLE printer, HWND owner, SettingsBuffer* settings, DeviceBuffer* device,
                        SettingsModel* model, uint32_t faxAnswer) {
  (void)faxAnswer;
  if (!settings || !device || !model) return -1;
  // The dialog stores each text as it is left: both buffers are working
  // copies, so that Cancel leaves the job's settings as they were.
  auto* workingSettings = static_cast<SettingsBuffer*>(GlobalAlloc(GPTR, sizeof(SettingsBuffer)));
  auto* workingDevice = static_cast<DeviceBuffer*>(GlobalAlloc(GPTR, sizeof(DeviceBuffer)));
  if (!workingSettings || !workingDevice) {
    if (workingSettings) GlobalFree(workingSettings);
    if (workingDevice) GlobalFree(workingDevice);
    return -1;
  }
  std::memcpy(workingSettings, settings, sizeof(SettingsBuffer));
  std::memcpy(workingDevice, device, sizeof(DeviceBuffer));
  JobPromptParams params{};
  params.printer = printer;
  params.settings = workingSettings;
  params.device = workingDevice;
  params.model = model;
  params.fax = ddd_IsFaxJob(model->main, workingSettings) && doc_Setting(kFaxOption, workingSettings, workingDevice) != 1
                   ? 1
                   : 0;
  params.mode0 = doc_Setting(kOwnerMode, workingSettings, workingDevice) == 0 ? 1 : 0;
  ULONG_PTR cookie = 0;
  HANDLE context = mod_EnterOwnContext(&cookie);
  const INT_PTR result = DialogBoxParamW(mod_GetResDll(), MAKEINTRESOURCEW(IDD_JOB_PROMPT), owner, jsp_DialogProc,
                                         reinterpret_cast<LPARAM>(&params));
  mod_LeaveOwnContext(context, cookie);
  if (result == 1) {
    std::memcpy(settings, workingSettings, sizeof(SettingsBuffer));
    std::memcpy(device, workingDevice, sizeof(DeviceBuffer));
  }
  GlobalFree(workingSettings);
  GlobalFree(workingDevice);
  if (result != 1) return -1;
  KeepUserChoices(printer, model, device);
  return 1;
}
