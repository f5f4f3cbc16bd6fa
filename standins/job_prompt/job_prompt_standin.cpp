// The job-start prompt component stand-in (see job_prompt_standin.h).
#include "job_prompt_standin.h"

#include <winsys/sim.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace standins::job_prompt {
namespace {

// {BC594EE3-BD02-4066-9775-4BADDA21826E}
const CLSID kClsid = {0xBC594EE3, 0xBD02, 0x4066, {0x97, 0x75, 0x4B, 0xAD, 0xDA, 0x21, 0x82, 0x6E}};
// {D7CFDAD6-5539-416C-9979-C85B48F29814}
const IID kIid = {0xD7CFDAD6, 0x5539, 0x416C, {0x99, 0x79, 0xC8, 0x5B, 0x48, 0xF2, 0x98, 0x14}};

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

// The component's interface: IUnknown, two slots it keeps for itself, then
// the field definition and the prompt.
class Prompt final : public IUnknown {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid != IID_IUnknown && iid != kIid) {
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
  virtual HRESULT STDMETHODCALLTYPE Slot3() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE Slot4() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE DefineField(const char* label, const char* description) {
    std::lock_guard<std::mutex> g(S().lock);
    S().fields.push_back(FieldCall{label ? label : "", Strings(description)});
    return S_OK;
  }
  virtual HRESULT STDMETHODCALLTYPE Run(HWND owner, const char* labels, char* answer, ULONG size) {
    std::lock_guard<std::mutex> g(S().lock);
    S().prompts.push_back(PromptCall{owner, Strings(labels), size});
    const std::vector<char>& scripted = S().script.answer;
    if (answer) std::memcpy(answer, scripted.data(), std::min<size_t>(size, scripted.size()));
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
  winsys::sim::RegisterComponent(kClsid, [](REFIID iid, void** object) -> HRESULT {
    auto* prompt = new Prompt;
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
