// The command a person typed to run tolvprint, for its usage and refusals:
// run.sh names itself in the environment (TOLVPRINT_COMMAND, "./run.sh
// demo"), so that a refusal points at a command the person can type.
#pragma once
#include <string>

namespace tolvprint {

class OutputFolder;

// TOLVPRINT_COMMAND when it is set to printable text, else "tolvprint".
std::string CommandName();
// The usage (usage.txt) for that command.
std::string UsageText();
// The end of every refusal: "(COMMAND --help lists the options)".
std::string HelpPointer();
// Whether an option takes any text as its value (--out, --document,
// --stamp): the next argument, whatever it is ("--help" a document's name).
bool TakesAnyText(const char* option);
// Says on stderr why the run stops ("tolvprint: MESSAGE", control
// characters shown as escapes; a refusal, code 2, ends with HelpPointer;
// a failure, code 1, on a full disk of `folder` says so first) and answers
// `code`; while a signal stops the run, says nothing and waits for the end.
int Failed(int code, const std::string& message, const OutputFolder* folder = nullptr);
// True when an argument asks for the usage: --help or -h, not as the value
// of an option that takes any text.
bool AsksForHelp(int argc, char** argv);

}  // namespace tolvprint
