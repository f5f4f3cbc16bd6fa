// The job-start prompt through the outside component: three fields defined,
// the prompt run, its "label=value" answers stored in the job's settings.
#include <cstring>
#include <string>

#include "core/module_state.h"
#include "core/scrambler.h"
#include "core/settings_model.h"
#include "core/text_convert.h"
#include "ui/shell/job_start_prompt.h"

namespace {

constexpr UINT kLabels[3] = {9263, 9264, 9265};
constexpr UINT kSecondTexts[3] = {9267, 9268, 9269};
constexpr UINT kThirdTexts[3] = {9270, 9271, 9272};
constexpr uint16_t kAnswerSettings[3] = {5174, 5176, 5175};
constexpr int kProtectedAnswer = 2;  // the third answer is kept in its protected form

// The ANSI texts a prompt needs; every one freed with the holder.
struct Texts {
  char* labels[3] = {};
  char* second[3] = {};
  char* third[3] = {};
  char* ranges[3] = {};
  ~Texts() {
    for (char** group : {labels, second, third, ranges})
      for (int i = 0; i < 3; ++i)
        if (group[i]) GlobalFree(group[i]);
  }
  bool Load(HMODULE module) {
    for (int i = 0; i < 3; ++i) {
      labels[i] = res_LoadAnsiString(module, kLabels[i]);
      second[i] = res_LoadAnsiString(module, kSecondTexts[i]);
      third[i] = res_LoadAnsiString(module, kThirdTexts[i]);
      if (!labels[i] || !second[i] || !third[i]) return false;
    }
    static const UINT kLetters[] = {9235, 9220, 9221}, kNames[] = {9222}, kCodes[] = {9235, 9220},
                      kCodeMarks[] = {9233};
    return cpr_BuildCharRanges(&ranges[0], kLetters, 3, kNames, 1) &&
           cpr_BuildCharRanges(&ranges[1], kCodes, 2, kCodeMarks, 1) &&
           cpr_BuildCharRanges(&ranges[2], kCodes, 2, kCodeMarks, 1);
  }
};

// Strings one after the other, each with its NUL, and a NUL at the end.
std::string StringList(std::initializer_list<const char*> parts) {
  std::string list;
  for (const char* p : parts) {
    list += p;
    list += '\0';
  }
  list += '\0';
  return list;
}

// One answer as the setting keeps it: UTF-16, the third one protected.
bool StoreAnswer(int index, const char* value, SettingsBuffer* settings, DeviceBuffer* device) {
  WCHAR* text = nullptr;
  int count = 0;
  if (!txt_ConvertToWide(value, &text, &count, 0)) return false;
  WCHAR* stored = text;
  if (index == kProtectedAnswer && text[0]) {
    WCHAR* scrambled = nullptr;
    if (scr_ConvertString(1, text, &scrambled) != 1) {
      GlobalFree(text);
      return false;
    }
    stored = scrambled;
  }
  const int32_t bytes = (lstrlenW(stored) + 1) * static_cast<int32_t>(sizeof(WCHAR));
  const bool ok =
      ddm_SetValue(kAnswerSettings[index], settings, device, DDMTYPE_STRING, bytes, &stored) == ITEM_OK;
  if (stored != text) GlobalFree(stored);
  GlobalFree(text);
  return ok;
}

}  // namespace

int doc_StoreComponentAnswers(char* answer, size_t size, SettingsBuffer* settings, DeviceBuffer* device,
                              const DddImage* image) {
  (void)image;
  if (!answer || size == 0) return 0;
  // The answer is walked within its buffer only: its last byte ends every text.
  answer[size - 1] = 0;
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    if (at >= size) return 0;
    char* entry = answer + at;
    const size_t length = std::strlen(entry);
    const char* equals = static_cast<const char*>(std::memchr(entry, '=', length));
    if (!equals || !StoreAnswer(i, equals + 1, settings, device)) return 0;
    at += length + 1;
  }
  return 1;
}

int doc_ComponentPrompt(HWND owner, SettingsBuffer* settings, DeviceBuffer* device, const DddImage* image) {
  const HRESULT initialized = CoInitialize(nullptr);
  IJobAccountPrompt* prompt = nullptr;
  const HRESULT created = CoCreateInstance(kJobAccountPromptClsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                           kJobAccountPromptIid, reinterpret_cast<void**>(&prompt));
  int result = -1;
  if (SUCCEEDED(created) && prompt) {
    Texts texts;
    if (texts.Load(mod_GetResDll())) {
      for (int i = 0; i < 3; ++i) {
        const std::string description = StringList({texts.ranges[i], texts.second[i], texts.third[i]});
        prompt->DefineField(texts.labels[i], description.c_str());
      }
      const std::string labels = StringList({texts.labels[0], texts.labels[1], texts.labels[2]});
      char answer[kComponentAnswerBytes] = {};
      if (SUCCEEDED(prompt->Prompt(owner, labels.c_str(), answer, kComponentAnswerBytes)) &&
          doc_StoreComponentAnswers(answer, sizeof answer, settings, device, image) == 1)
        result = 1;
    }
  }
  if (prompt) prompt->Release();
  if (SUCCEEDED(initialized)) CoUninitialize();
  return result;
}
