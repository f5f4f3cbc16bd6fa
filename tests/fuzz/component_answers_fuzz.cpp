// Fuzz target: the answers of the outside job-start prompt component, its
// "label=value" strings written into the driver's answer buffer, as the job
// settings take them: the user-interface library's component prompt
// (compiled in, with tolvui's own resource file loaded as tolvui loads it)
// creates the component through CoCreateInstance, defines the three fields,
// runs the prompt, whose answer is the input, and stores the answers in
// settings 5174, 5176 and 5175 (the last in its protected form) of the sample
// printer's default settings.
//
// Checked: the prompt succeeds only when each of the three answers has its
// equals sign; each stored answer is the text after its first equals sign
// (the third one's protected form reads back as that text); no other setting
// changes; the component is released.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/scrambler.h"
#include "core/settings_model.h"
#include "core/text_convert.h"
#include "job_prompt_standin.h"
#include "tests/fuzz/devmode_world.h"
#include "tests/fuzz/ui_printer_world.h"
#include "ui/shell/job_start_prompt.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

constexpr uint16_t kAnswers[3] = {5174, 5176, 5175};

// The text a stored answer holds.
std::u16string Stored(uint16_t id, SettingsBuffer* settings, DeviceBuffer* device) {
  uint16_t type = 0;
  uint32_t length = 0;
  const WCHAR* text = nullptr;
  if (ddm_GetValue(id, settings, device, &type, &length, &text) != ITEM_OK || type != DDMTYPE_STRING || !text)
    return u"<unreadable>";
  return std::u16string(text, static_cast<size_t>(txt_BoundedLength(text, static_cast<int>(length / 2))));
}

std::u16string Wide(const std::string& ansi) {
  WCHAR* text = nullptr;
  int count = 0;
  if (!txt_ConvertToWide(ansi.c_str(), &text, &count, 0)) return u"<unconvertible>";
  std::u16string wide(text);
  GlobalFree(text);
  return wide;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static UiSettingsWorld* world = new UiSettingsWorld();
  UiSettingsWorld& w = *world;
  if (size > kComponentAnswerBytes) return 0;
  standins::job_prompt::Script script;
  script.answer.assign(data, data + size);
  standins::job_prompt::Install(script);
  auto settings = std::make_unique<SettingsBuffer>(*w.defaults);
  auto device = std::make_unique<DeviceBuffer>(*w.device);
  const int result = doc_ComponentPrompt(nullptr, settings.get(), device.get(), w.model->main);
  Check(standins::job_prompt::LiveObjects() == 0);

  // The answers as the buffer holds them: the component's bytes, zeros after
  // them, the buffer's last byte ending every text.
  std::vector<char> buffer(kComponentAnswerBytes, 0);
  std::memcpy(buffer.data(), data, size);
  buffer.back() = 0;
  bool allHaveEquals = true;
  std::string values[3];
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    if (at >= buffer.size()) {
      allHaveEquals = false;
      break;
    }
    const std::string entry(buffer.data() + at);
    const size_t equals = entry.find('=');
    if (equals == std::string::npos) {
      allHaveEquals = false;
      break;
    }
    values[i] = entry.substr(equals + 1);
    at += entry.size() + 1;
  }
  if (!allHaveEquals) Check(result != 1);
  if (result == 1) {
    Check(allHaveEquals);
    Check(Stored(kAnswers[0], settings.get(), device.get()) == Wide(values[0]));
    Check(Stored(kAnswers[1], settings.get(), device.get()) == Wide(values[1]));
    const std::u16string kept = Stored(kAnswers[2], settings.get(), device.get());
    if (values[2].empty()) {
      Check(kept.empty());
    } else {
      WCHAR* plain = nullptr;
      Check(scr_ConvertString(0, reinterpret_cast<const WCHAR*>(kept.c_str()), &plain) == 1);
      Check(std::u16string(plain) == Wide(values[2]));
      GlobalFree(plain);
    }
  }
  // Every other setting is as it was.
  for (uint16_t id : kAnswers) {
    const std::u16string before = Stored(id, w.defaults.get(), w.device.get());
    const WCHAR* text = reinterpret_cast<const WCHAR*>(before.c_str());
    Check(ddm_SetValue(id, settings.get(), device.get(), DDMTYPE_STRING,
                       static_cast<int32_t>((before.size() + 1) * sizeof(WCHAR)), &text) == ITEM_OK);
  }
  Check(std::memcmp(settings->bytes, w.defaults->bytes, sizeof settings->bytes) == 0);
  return 0;
}
