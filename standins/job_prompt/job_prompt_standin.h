// Stand-in for the outside COM component that asks the user for the account
// data of a job when a document starts. It is created by its CLSID through
// CoCreateInstance and offers one interface whose vtable slot 5 defines a
// field (label, description) and slot 6 runs the prompt (owner window, label
// list, answer buffer, its size). It records every call and answers as
// scripted.
#pragma once
#include <windows.h>
#include <objbase.h>

#include <string>
#include <vector>

namespace standins::job_prompt {

struct FieldCall {
  std::string label;
  std::vector<std::string> description;  // its NUL-terminated strings
};
struct PromptCall {
  HWND owner = nullptr;
  std::vector<std::string> labels;
  ULONG size = 0;
};
struct Script {
  HRESULT prompt = S_OK;     // what slot 6 answers
  std::vector<char> answer;  // copied into the answer buffer (no further than its size)
};

// Registers the component with CoCreateInstance (in-process) under its
// CLSID, with a fresh script and log; until the next winsys Reset.
void Install(const Script& script);
std::vector<FieldCall> Fields();
std::vector<PromptCall> Prompts();
// Objects created and not yet released.
int LiveObjects();
// An answer of "label=value" strings, each NUL-terminated.
std::vector<char> Answer(const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace standins::job_prompt
