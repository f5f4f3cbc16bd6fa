// Text for the terminal: what a person typed or named (a folder, a file, a
// document's name) may hold any bytes, and none of them may act on the
// terminal or forge a line of a message.
#pragma once
#include <string>

namespace tolvprint {

// Control characters (C0, DEL and the UTF-8 encoded C1 range) as escapes,
// never sent raw; line ends stay (a message may have several lines).
std::string Shown(const std::string& text);
// A name inside a line: its line breaks and tabs shown as escapes too, so
// that the name stays on its line.
std::string NameShown(const std::string& name);

}  // namespace tolvprint
