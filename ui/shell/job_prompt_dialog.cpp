// The driver's own job-start prompt. Its dialog (template 3550, with the
// working copy of the settings and the user's choices kept on OK) belongs
// to the settings pages and is not here yet: until it is, the job goes on
// with its settings as they are.
#include "ui/shell/job_start_prompt.h"

int doc_RunPromptDialog(HANDLE printer, HWND owner, SettingsBuffer* settings, DeviceBuffer* device,
                        SettingsModel* model, uint32_t faxAnswer) {
  (void)printer;
  (void)owner;
  (void)settings;
  (void)device;
  (void)model;
  (void)faxAnswer;
  return 1;
}
