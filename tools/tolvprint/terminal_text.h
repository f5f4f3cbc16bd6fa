// Text for the terminal: what a person typed or named (a folder, a file, a
// document's name) may hold any bytes, and none of them may act on the
// terminal or forge a line of a message.
#pragma once
#include <string>

namespace tolvprint {

// What does not show as itself as escapes, never sent raw: control
// characters (C0, DEL, C1) and the other characters that cannot be seen or
// that change how the rest shows (bidirectional controls, a byte-order mark,
// zero-width characters, line separators), \xNN, \uNNNN or \UNNNNNNNN; a
// byte that is no part of well-formed UTF-8 (a lone 0x9B, which an 8-bit
// terminal reads as CSI) as \xNN. Line ends stay (a message may have
// several lines).
std::string Shown(const std::string& text);
// A name inside a line: its line breaks and tabs shown as escapes too, so
// that the name stays on its line.
std::string NameShown(const std::string& name);

}  // namespace tolvprint
