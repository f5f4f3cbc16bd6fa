#include "recorder.h"

std::vector<ModuleEvent>& modrec_Events() {
  static std::vector<ModuleEvent> events;
  return events;
}

BOOL& modrec_AttachAnswer() {
  static BOOL answer = TRUE;
  return answer;
}
