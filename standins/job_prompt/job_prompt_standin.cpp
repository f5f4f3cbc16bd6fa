// The job-start prompt component stand-in (see job_prompt_standin.h).
#include "job_prompt_standin.h"

#include "core/account_component.h"

#include <winsys/sim.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace standins::job_prompt {
namespace {

struct State {
  std::mutex lock;
  Script script;
  std::vector<FieldCall> fields;
  std::vector<PromptCall> prompts;
  int live = 0;
};
State& S() {
  static auto* s = new State;
  return *s;
}

// Strings one after the other, each NUL-terminated, up to an empty one.
std::vector<std::string> Strings(const char* list) {
  std::vector<std::string> out;
  for (const char* p = list; p && *p; p += std::strlen(p) + 1) out.emplace_back(p);
  return out;
}

// The component behind the interface the driver calls.
class PromptComponent final : public IJobAccountPrompt {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid != IID_IUnknown && iid != kJobAccountPromptIid) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    *object = this;
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (!left) {
      {
        std::lock_guard<std::mutex> g(S().lock);
        --S().live;
      }
      delete this;
    }
    return left;
  }
  HRESULT STDMETHODCALLTYPE Unused3() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Unused4() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DefineField(const char* label, const char* description) override {
    std::lock_guard<std::mutex> g(S().lock);
    S().fields.push_back(FieldCall{label ? label : "", Strings(description)});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Prompt(HWND owner, const char* labels, char* answer, ULONG size) override {
    std::lock_guard<std::mutex> g(S().lock);
    S().prompts.push_back(PromptCall{owner, Strings(labels), size});
    const std::vector<char>& scripted = S().script.answer;
    if (answer && !scripted.empty()) std::memcpy(answer, scripted.data(), std::min<size_t>(size, scripted.size()));
    return S().script.prompt;
  }

 private:
  ULONG refs_ = 0;
};

}  // namespace

void Install(const Script& script) {
  {
    std::lock_guard<std::mutex> g(S().lock);
    S().script = script;
    S().fields.clear();
    S().prompts.clear();
  }
  winsys::sim::RegisterComponent(kJobAccountPromptClsid, [](REFIID iid, void** object) -> HRESULT {
    auto* prompt = new PromptComponent;
    {
      std::lock_guard<std::mutex> g(S().lock);
      ++S().live;
    }
    prompt->AddRef();
    const HRESULT hr = prompt->QueryInterface(iid, object);
    prompt->Release();
    return hr;
  });
}

std::vector<FieldCall> Fields() {
  std::lock_guard<std::mutex> g(S().lock);
  return S().fields;
}

std::vector<PromptCall> Prompts() {
  std::lock_guard<std::mutex> g(S().lock);
  return S().prompts;
}

int LiveObjects() {
  std::lock_guard<std::mutex> g(S().lock);
  return S().live;
}

std::vector<char> Answer(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::vector<char> out;
  for (const auto& e : entries) {
    const std::string text = e.first + "=" + e.second;
    out.insert(out.end(), text.begin(), text.end());
    out.push_back('\0');
  }
  return out;
}

}  // namespace standins::job_prompt
