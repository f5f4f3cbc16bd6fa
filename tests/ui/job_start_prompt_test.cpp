// The job-start prompt: whether it runs, the outside
// component's two methods with their ANSI texts, its answers stored in the
// job's settings, and the character ranges of its fields.
#include <cstring>
#include <memory>

#include "core/scrambler.h"
#include "job_prompt_standin.h"
#include "tools/install/ddd_features.h"
#include "ui/shell/document_context.h"
#include "ui/pages/job_prompt_dialog.h"
#include "ui/shell/job_start_prompt.h"
#include "ui_fixture.h"

namespace {

namespace sim = winsys::sim;
namespace prompt = standins::job_prompt;

struct JobStartPromptTest : SamplePrinterTest {
  std::unique_ptr<SettingsBuffer> settings = std::make_unique<SettingsBuffer>();
  std::unique_ptr<DeviceBuffer> device = std::make_unique<DeviceBuffer>();
  void SetUp() override {
    SamplePrinterTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(1, ddm_SetDefaults(model, settings.get(), device.get(), TEXT("P")));
  }
  WString Text(uint16_t id) {
    WCHAR text[80] = {};
    doc_ReadText(id, settings.get(), device.get(), text, 80);
    return text;
  }
  int Component(const std::vector<char>& answer, HRESULT result = S_OK) {
    prompt::Install(prompt::Script{result, answer});
    return doc_ComponentPrompt(nullptr, settings.get(), device.get(), model->main);
  }
};

TEST_F(JobStartPromptTest, TheComponentDefinesThreeFieldsAndItsAnswersLandInTheSettings) {
  EXPECT_EQ(1, Component(prompt::Answer({{"User name", "1"}, {"Account", "2"}, {"Code", "3"}})));
  EXPECT_EQ(TEXT("1"), Text(5174));
  EXPECT_EQ(TEXT("2"), Text(5176));
  // The code is kept in its protected form, as the dialog keeps it.
  const WString code = Text(5175);
  EXPECT_NE(TEXT("3"), code);
  WCHAR* plain = nullptr;
  ASSERT_EQ(1, scr_ConvertString(2, code.c_str(), &plain));
  EXPECT_EQ(TEXT("3"), WString(plain));
  GlobalFree(plain);
  // Method 5 for each field with its ANSI label and description, then method 6.
  const std::vector<prompt::FieldCall> fields = prompt::Fields();
  ASSERT_EQ(3u, fields.size());
  const std::vector<std::vector<std::string>> descriptions = {
      {"CHARS:21-7E,80,82-8C,8E,91-9C,9E-FF,20,81-AC,84-BE,88-9F,9F-FC", "1-32 characters", "The name printed with the job"},
      {"CHARS:21-7E,80,82-8C,8E,91-9C,9E-FF", "1-32 characters", "The account the job is charged to"},
      {"CHARS:21-7E,80,82-8C,8E,91-9C,9E-FF", "1-12 characters", "The code of the account"}};
  const char* labels[] = {"User name", "Account", "Code"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(labels[i], fields[i].label);
    EXPECT_EQ(descriptions[i], fields[i].description);
  }
  const std::vector<prompt::PromptCall> prompts = prompt::Prompts();
  ASSERT_EQ(1u, prompts.size());
  EXPECT_EQ((std::vector<std::string>{"User name", "Account", "Code"}), prompts[0].labels);
  EXPECT_EQ(1024u, prompts[0].size);
  EXPECT_EQ(0, prompt::LiveObjects());
  EXPECT_EQ(0, sim::ComInitializations());
}

// Anything short of three label=value entries stops the job; an answer that
// fills its whole buffer is read no further than it.
TEST_F(JobStartPromptTest, AnAnswerThatIsNotThreeEntriesStopsTheJob) {
  const std::vector<char> full(1024, 'a');
  std::vector<char> runs = prompt::Answer({{"User name", "1"}, {"Account", "2"}});
  runs.insert(runs.end(), {'C', '='});
  runs.resize(1024, 'x');  // the last value without its NUL
  struct Case {
    const char* what;
    std::vector<char> answer;
    HRESULT result;
  } cases[] = {
      {"two entries", prompt::Answer({{"User name", "1"}, {"Account", "2"}}), S_OK},
      {"no equals sign", prompt::Answer({{"User name", "1"}, {"Account", "2"}, {"Code", "3"}}), S_OK},
      {"a whole buffer of text", full, S_OK},
      {"a last value to the end of the buffer", runs, S_OK},
      {"a failing prompt", prompt::Answer({{"A", "1"}, {"B", "2"}, {"C", "3"}}), E_FAIL},
  };
  cases[1].answer[cases[1].answer.size() - 3] = ':';  // "Code:3"
  for (const Case& c : cases) EXPECT_EQ(-1, Component(c.answer, c.result)) << c.what;
  EXPECT_EQ(0, prompt::LiveObjects());
  sim::RemoveComponent(kJobAccountPromptClsid);
  EXPECT_EQ(-1, doc_ComponentPrompt(nullptr, settings.get(), device.get(), model->main)) << "no component";
  EXPECT_EQ(0, sim::ComInitializations());
}

// Whether the prompt runs: setting 5203, the component when the driver data
// enables it and it can be created, else the dialog when the ask flag is set.
TEST_F(JobStartPromptTest, WhetherAndHowThePromptRuns) {
  tolv_install::DddFeatures features(printer.dddPath);
  ASSERT_TRUE(features.Use(0, 0x800));  // feature 43: the component may be used
  SettingsModel* withComponent = ddm_Open(printer.handle);
  ASSERT_NE(nullptr, withComponent);
  struct Case {
    const char* what;
    int32_t prompt, component, ask;  // settings 5203, 5186 and the ask flag 5164
    bool registered;
    int answer;
    size_t prompts;
  } cases[] = {
      {"no prompt", 0, 1, 1, true, 1, 0},
      {"the component", 1, 1, 0, true, 1, 1},
      {"no component to create, nothing to ask", 1, 1, 0, false, 1, 0},
      {"the driver's own prompt", 1, 0, 1, true, 1, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(1, ddm_SetDefaults(withComponent, settings.get(), device.get(), TEXT("P")));
    for (const auto& s : {std::make_pair(5203, c.prompt), std::make_pair(5186, c.component),
                          std::make_pair(5163, 0), std::make_pair(5164, c.ask), std::make_pair(5183, 1)})
      ASSERT_EQ(1, doc_SetSetting(static_cast<uint16_t>(s.first), settings.get(), device.get(), s.second));
    prompt::Install(prompt::Script{S_OK, prompt::Answer({{"User name", "Ann"}, {"Account", "7"}, {"Code", "9"}})});
    if (!c.registered) sim::RemoveComponent(kJobAccountPromptClsid);
    // The driver's own dialog, on group 1 as 5183 says, answered with a login.
    if (c.ask && !c.prompts && c.prompt) sim::ScriptUi({sim::ui::Type(IDC_JSP_LOGIN, u"ann"), sim::ui::Ok()});
    EXPECT_EQ(c.answer, doc_JobStartPrompt(printer.handle, nullptr, settings.get(), device.get(), withComponent, 0))
        << c.what;
    EXPECT_EQ(c.prompts, prompt::Prompts().size()) << c.what;
    // After the component answered, the ask flag is set and the group choice cleared.
    EXPECT_EQ(c.prompts ? 1 : c.ask, doc_Setting(5164, settings.get(), device.get())) << c.what;
    EXPECT_EQ(c.prompts ? 0 : 1, doc_Setting(5183, settings.get(), device.get())) << c.what;
    EXPECT_EQ(c.prompts ? TEXT("Ann") : TEXT(""), Text(5174)) << c.what;
  }
  ddm_Close(withComponent);
  // The component's failure stops the job.
  ASSERT_EQ(1, ddm_SetDefaults(model, settings.get(), device.get(), TEXT("P")));
  ASSERT_TRUE(features.Use(0, 0x800));
  withComponent = ddm_Open(printer.handle);
  for (uint16_t id : {5203, 5186}) ASSERT_EQ(1, doc_SetSetting(id, settings.get(), device.get(), 1));
  prompt::Install(prompt::Script{E_FAIL, {}});
  EXPECT_EQ(-1, doc_JobStartPrompt(printer.handle, nullptr, settings.get(), device.get(), withComponent, 0));
  ddm_Close(withComponent);
  features.Use(0, 0);
}

TEST_F(JobStartPromptTest, CharacterRanges) {
  struct Case {
    std::vector<UINT> first, second;
    const char* text;  // null: refused
  } cases[] = {
      // The sets are pairs of hexadecimal bytes (the text checks' byte tables).
      {{9235, 9220, 9221}, {9222}, "CHARS:21-7E,80,82-8C,8E,91-9C,9E-FF,20,81-AC,84-BE,88-9F,9F-FC"},
      {{9235, 9220}, {9233}, "CHARS:21-7E,80,82-8C,8E,91-9C,9E-FF"},  // 82-4F and 82-58 run backwards: dropped, no comma
      {{9220, 9235}, {9222}, "CHARS:80,82-8C,8E,91-9C,9E-FF,21-7E,81-AC,84-BE,88-9F,9F-FC"},
      {{9221}, {}, "CHARS:20"},                      // 20-20 is one value
      {{}, {9235, 9220, 9222, 9221}, "CHARS:21-7E,80,82-8C,8E,91-9C,9E-FF,81-AC,84-BE,88-9F,9F-FC,20"},
      {{9235, 9990}, {9222}, nullptr},               // a missing string
  };
  for (const Case& c : cases) {
    char* out = reinterpret_cast<char*>(1);
    const int ok = cpr_BuildCharRanges(&out, c.first.data(), static_cast<int>(c.first.size()), c.second.data(),
                                       static_cast<int>(c.second.size()));
    EXPECT_EQ(c.text ? 1 : 0, ok) << (c.text ? c.text : "refused");
    if (!c.text) {
      EXPECT_EQ(nullptr, out);
      continue;
    }
    ASSERT_NE(nullptr, out);
    EXPECT_STREQ(c.text, out);
    GlobalFree(out);
  }
}

}  // namespace
