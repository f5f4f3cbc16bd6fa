#include "recorder.h"

std::vector<ModuleEvent>& modrec_Events() {
  static std::vector<ModuleEvent> events;
  return events;
}

BOOL& modrec_AttachAnswer() {
  static BOOL answer = TRUE;
  return answer;
}

ModuleAction& modrec_AttachAction() {
  static ModuleAction action = nullptr;
  return action;
}
