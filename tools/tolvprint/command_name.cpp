#include "tools/tolvprint/command_name.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/tolvprint/output_folder.h"
#include "tools/tolvprint/terminal_text.h"
#include "tools/tolvprint/usage_text.h"

namespace tolvprint {

namespace {

constexpr size_t kLongestName = 200;

void ReplaceAll(std::string* text, const std::string& from, const std::string& to) {
  for (size_t at = text->find(from); at != std::string::npos; at = text->find(from, at + to.size()))
    text->replace(at, from.size(), to);
}

}  // namespace

std::string CommandName() {
  const char* named = std::getenv("TOLVPRINT_COMMAND");
  if (!named || !*named || std::strlen(named) > kLongestName) return "tolvprint";
  // Only printable text goes to the terminal; anything else is not a name.
  for (const char* c = named; *c; ++c)
    if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F) return "tolvprint";
  return named;
}

std::string UsageText() {
  // run.sh writes into its checkout's out/demo unless told otherwise;
  // tolvprint alone needs the folder.
  const bool script = CommandName() != "tolvprint";
  std::string text = kUsageTemplate;
  ReplaceAll(&text, "@COMMAND@", CommandName());
  ReplaceAll(&text, "@OUT@", script ? "[--out FOLDER] " : "--out FOLDER ");
  ReplaceAll(&text, "\n@OUTDEFAULT@", script ? "\n                   (default: out/demo of the checkout, wherever the command runs)" : "");
  return text;
}

std::string HelpPointer() {
  // Appended in steps: a literal before a string trips GCC 12's
  // -Wrestrict at -O3.
  std::string pointer(1, '(');
  pointer += CommandName();
  pointer += " --help lists the options)";
  return pointer;
}

int Failed(int code, const std::string& message, const OutputFolder* folder) {
  OutputFolder::AwaitStopping();
  const std::string full = code == 1 && folder ? folder->DiskFullNote() : std::string();
  if (!full.empty())
    std::fprintf(stderr, "tolvprint: %s\n(%s)\n", Shown(full).c_str(), Shown(message).c_str());
  else if (code == 2)
    // A refusal ends with its reason and where the options are listed: on
    // its line, or on a line of its own after a message of several lines.
    std::fprintf(stderr, "tolvprint: %s%s%s\n", Shown(message).c_str(),
                 message.find('\n') == std::string::npos ? " " : "\n", Shown(HelpPointer()).c_str());
  else
    std::fprintf(stderr, "tolvprint: %s\n", Shown(message).c_str());
  return code;
}

bool TakesAnyText(const char* option) {
  for (const char* valued : {"--out", "--document", "--stamp", "--steps"})
    if (std::strcmp(option, valued) == 0) return true;
  return false;
}

bool AsksForHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
    if (TakesAnyText(argv[i])) ++i;  // its value, whatever it is
  }
  return false;
}

}  // namespace tolvprint
