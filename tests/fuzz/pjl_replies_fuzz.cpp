// Fuzz target: the printer's PJL replies, handed to the parser in two reads
// split where the first input byte says, each read joined to the rest the
// parser kept, and then the same rest again until the parser gives it up.
#include <cstdint>
#include <string>
#include <vector>

#include "monitor_fuzz_port.h"

using namespace tolvlm;

namespace {

// One read: the kept rest and the new bytes; returns the new rest.
std::string Parse(monitor_fuzz::Port& port, const std::string& kept, const std::string& piece, DWORD* word) {
  std::string joined = kept + piece;
  std::vector<char> text(joined.begin(), joined.end());
  text.push_back(0);
  const size_t length = std::char_traits<char>::length(text.data());
  size_t cursor = 0;
  int guard = 0;
  while (cursor < length) {
    int result = rpl_ParseReplies(text.data(), &cursor, port.get(), word, TRUE);
    if (cursor > length) __builtin_trap();
    if (result == 2) break;
    if (result == 1) return std::string(text.data() + cursor);
    if (++guard > 100000) __builtin_trap();  // every completed reply moves the cursor
  }
  return std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 8192) return 0;
  const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t split = input.empty() ? 0 : data[0] % (input.size() + 1);
  monitor_fuzz::Port port;
  DWORD word = 0;
  std::string kept = Parse(port, std::string(), input.substr(0, split), &word);
  kept = Parse(port, kept, input.substr(split), &word);
  // A rest that never grows is given up: each stuck reply within two more
  // reads; a read without new bytes may still take a line of an unfinished reply.
  size_t steps = 1;
  for (char c : input) steps += c == '\f' || c == '\n';
  for (size_t call = 0; call < 2 * steps + 1 && !kept.empty(); ++call) kept = Parse(port, kept, std::string(), &word);
  if (!kept.empty() && !port->reply.skipping) __builtin_trap();
  return 0;
}
