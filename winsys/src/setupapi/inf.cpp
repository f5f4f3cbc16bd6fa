// INF files: sections of lines, each line an optional key and comma-separated
// fields, with quoting, comments, line continuation and %strkey% substitution
// from the [Strings] section.
#include <fstream>
#include <iterator>
#include <vector>

#include "../internal.h"
#include "setupapi.h"

namespace winsys::setupapi {
namespace {

using winsys::internal::EqualNoCase;

struct InfLine {
  bool hasKey = false;
  std::u16string key;
  std::vector<std::u16string> fields;
};

struct InfSection {
  std::u16string name;
  std::vector<InfLine> lines;
};

struct InfFile : winsys::internal::KernelObject {
  std::vector<InfSection> sections;
};

// One logical line split into pieces: text with a flag saying whether it was
// quoted (quoted text is taken as written, unquoted text is trimmed).
struct Piece {
  std::u16string text;
  bool quoted;
};
struct RawField {
  std::vector<Piece> pieces;
};
struct RawLine {
  bool hasKey = false;
  RawField key;
  std::vector<RawField> fields;
};

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\f' || c == u'\v'; }

std::u16string Decode(const std::string& bytes) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    std::u16string out;
    out.reserve(bytes.size() / 2);
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return out;
  }
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
    return winsys::internal::FromUtf8(std::string_view(bytes).substr(3));
  return winsys::internal::AnsiToWide(bytes);
}

std::u16string Trim(std::u16string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && IsSpace(text[b])) ++b;
  while (e > b && IsSpace(text[e - 1])) --e;
  return std::u16string(text.substr(b, e - b));
}

// Splits one logical line (comments already cut) into key and fields.
RawLine SplitLine(const std::u16string& line) {
  RawLine out;
  RawField current;
  std::u16string unquoted;
  bool sawKey = false;
  auto flushText = [&] {
    if (!unquoted.empty()) current.pieces.push_back({unquoted, false});
    unquoted.clear();
  };
  for (size_t i = 0; i < line.size(); ++i) {
    char16_t c = line[i];
    if (c == u'"') {
      flushText();
      std::u16string quoted;
      size_t j = i + 1;
      for (; j < line.size(); ++j) {
        if (line[j] == u'"') {
          if (j + 1 < line.size() && line[j + 1] == u'"') {
            quoted.push_back(u'"');
            ++j;
            continue;
          }
          break;
        }
        quoted.push_back(line[j]);
      }
      current.pieces.push_back({quoted, true});
      i = j;  // at the closing quote (or the end)
    } else if (c == u'=' && !sawKey) {
      flushText();
      out.hasKey = true;
      out.key = current;
      current = RawField{};
      sawKey = true;
    } else if (c == u',') {
      flushText();
      out.fields.push_back(current);
      current = RawField{};
    } else {
      unquoted.push_back(c);
    }
  }
  flushText();
  out.fields.push_back(current);
  return out;
}

// Trims the unquoted ends of a field: blanks before the first and after the
// last piece's text, when those pieces are unquoted.
std::vector<Piece> TrimField(std::vector<Piece> pieces) {
  while (!pieces.empty() && !pieces.front().quoted) {
    size_t b = 0;
    auto& t = pieces.front().text;
    while (b < t.size() && IsSpace(t[b])) ++b;
    t.erase(0, b);
    if (!t.empty()) break;
    pieces.erase(pieces.begin());
  }
  while (!pieces.empty() && !pieces.back().quoted) {
    auto& t = pieces.back().text;
    while (!t.empty() && IsSpace(t.back())) t.pop_back();
    if (!t.empty()) break;
    pieces.pop_back();
  }
  return pieces;
}

struct StringTable {
  std::vector<std::pair<std::u16string, std::u16string>> entries;
  const std::u16string* Find(std::u16string_view key) const {
    for (const auto& e : entries)
      if (EqualNoCase(e.first, key)) return &e.second;
    return nullptr;
  }
};

// %key% -> the [Strings] value; %% -> %; an unknown key stays as written.
std::u16string Substitute(const std::u16string& text, const StringTable* strings) {
  if (!strings) return text;
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'%') {
      out.push_back(text[i]);
      continue;
    }
    size_t end = text.find(u'%', i + 1);
    if (end == std::u16string::npos) {
      out.append(text, i, std::u16string::npos);
      break;
    }
    if (end == i + 1) {
      out.push_back(u'%');
    } else if (const std::u16string* value = strings->Find(std::u16string_view(text).substr(i + 1, end - i - 1))) {
      out += *value;
    } else {
      out.append(text, i, end - i + 1);
    }
    i = end;
  }
  return out;
}

std::u16string Join(const RawField& field, const StringTable* strings) {
  std::u16string out;
  for (const auto& piece : TrimField(field.pieces)) out += Substitute(piece.text, strings);
  return out;
}

struct RawSection {
  std::u16string name;
  std::vector<std::u16string> lines;
};

// Reads the text into sections of logical lines. False with an error and
// the 1-based line number on a line that is not in a section or a bad header.
bool ReadSections(const std::u16string& text, std::vector<RawSection>& sections, DWORD& error, UINT& errorLine) {
  std::u16string logical;
  UINT lineNo = 0;
  size_t pos = 0;
  bool continued = false;
  while (pos <= text.size()) {
    size_t nl = text.find(u'\n', pos);
    std::u16string physical = text.substr(pos, nl == std::u16string::npos ? std::u16string::npos : nl - pos);
    pos = nl == std::u16string::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    // Cut the comment (a ';' outside quotes); note a trailing '\' that continues the line.
    bool inQuote = false;
    size_t cut = physical.size();
    for (size_t i = 0; i < physical.size(); ++i) {
      if (physical[i] == u'"') inQuote = !inQuote;
      else if (physical[i] == u';' && !inQuote) {
        cut = i;
        break;
      }
    }
    std::u16string part = physical.substr(0, cut);
    while (!part.empty() && IsSpace(part.back())) part.pop_back();
    bool continues = !part.empty() && part.back() == u'\\' && !inQuote;
    if (continues) part.pop_back();
    logical += part;
    if (continues && pos <= text.size()) {
      continued = true;
      continue;
    }
    continued = false;
    std::u16string line = Trim(logical);
    logical.clear();
    if (line.empty()) continue;
    if (line[0] == u'[') {
      size_t close = line.find(u']');
      if (close == std::u16string::npos) {
        error = ERROR_BAD_SECTION_NAME_LINE;
        errorLine = lineNo;
        return false;
      }
      std::u16string name = Trim(std::u16string_view(line).substr(1, close - 1));
      if (name.size() > 255) {
        error = ERROR_SECTION_NAME_TOO_LONG;
        errorLine = lineNo;
        return false;
      }
      sections.push_back({name, {}});
      continue;
    }
    if (sections.empty()) {
      error = ERROR_EXPECTED_SECTION_NAME;
      errorLine = lineNo;
      return false;
    }
    sections.back().lines.push_back(line);
  }
  (void)continued;
  return true;
}

bool IsWin4Signature(const std::u16string& value) {
  return EqualNoCase(value, u"$Windows NT$") || EqualNoCase(value, u"$Chicago$") ||
         EqualNoCase(value, u"$Windows 95$");
}

std::shared_ptr<InfFile> ParseInf(const std::u16string& text, DWORD& error, UINT& errorLine) {
  std::vector<RawSection> raw;
  if (!ReadSections(text, raw, error, errorLine)) return nullptr;
  // [Strings] first: its values take no substitution themselves.
  StringTable strings;
  for (const auto& section : raw) {
    if (!EqualNoCase(section.name, u"Strings")) continue;
    for (const auto& line : section.lines) {
      RawLine split = SplitLine(line);
      if (!split.hasKey) continue;
      strings.entries.push_back({Join(split.key, nullptr), Join(split.fields[0], nullptr)});
    }
  }
  auto inf = std::make_shared<InfFile>();
  for (const auto& section : raw) {
    InfSection* target = nullptr;
    for (auto& s : inf->sections)
      if (EqualNoCase(s.name, section.name)) target = &s;  // a repeated section continues the first
    if (!target) {
      inf->sections.push_back({section.name, {}});
      target = &inf->sections.back();
    }
    bool isStrings = EqualNoCase(section.name, u"Strings");
    for (const auto& line : section.lines) {
      RawLine split = SplitLine(line);
      InfLine out;
      out.hasKey = split.hasKey;
      const StringTable* table = isStrings ? nullptr : &strings;
      if (split.hasKey) out.key = Join(split.key, table);
      for (const auto& f : split.fields) out.fields.push_back(Join(f, table));
      // A line with nothing after '=' has no fields.
      if (out.fields.size() == 1 && out.fields[0].empty() && split.fields[0].pieces.empty() && split.hasKey)
        out.fields.clear();
      target->lines.push_back(std::move(out));
    }
  }
  // The style: INF_STYLE_WIN4 files carry a [Version] signature.
  bool win4 = false;
  for (const auto& s : inf->sections) {
    if (!EqualNoCase(s.name, u"Version")) continue;
    for (const auto& l : s.lines)
      if (l.hasKey && EqualNoCase(l.key, u"Signature") && !l.fields.empty() && IsWin4Signature(l.fields[0])) win4 = true;
  }
  if (!win4) {
    error = ERROR_WRONG_INF_STYLE;
    errorLine = 0;
    return nullptr;
  }
  return inf;
}

std::shared_ptr<InfFile> LookupInf(HINF h) {
  if (!h || h == INVALID_HANDLE_VALUE) return nullptr;
  return winsys::internal::LookupHandleAs<InfFile>(h);
}

const InfLine* LineOf(const PINFCONTEXT context, std::shared_ptr<InfFile>& holder) {
  if (!context) return nullptr;
  holder = LookupInf(context->CurrentInf);
  if (!holder || context->Section >= holder->sections.size()) return nullptr;
  const auto& section = holder->sections[context->Section];
  if (context->Line >= section.lines.size()) return nullptr;
  return &section.lines[context->Line];
}

const InfSection* FindSection(const InfFile& inf, PCWSTR name, UINT* index) {
  if (!name) return nullptr;
  for (size_t i = 0; i < inf.sections.size(); ++i)
    if (EqualNoCase(inf.sections[i].name, name)) {
      if (index) *index = static_cast<UINT>(i);
      return &inf.sections[i];
    }
  return nullptr;
}

// Copies text to a caller's buffer by the SetupAPI rules.
BOOL GiveString(const std::u16string& text, PWSTR buffer, DWORD size, PDWORD required) {
  DWORD need = static_cast<DWORD>(text.size() + 1);
  if (required) *required = need;
  if (!buffer) {
    if (size != 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
  }
  if (size < need) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  text.copy(buffer, text.size());
  buffer[text.size()] = 0;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

bool IsPathName(const std::u16string& name) { return name.find_first_of(u"\\/:") != std::u16string::npos; }

}  // namespace
}  // namespace winsys::setupapi

using namespace winsys::setupapi;

extern "C" {

HINF WINAPI SetupOpenInfFileW(PCWSTR fileName, PCWSTR, DWORD style, PUINT errorLine) {
  if (errorLine) *errorLine = 0;
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  if (!(style & INF_STYLE_WIN4)) {
    SetLastError(ERROR_WRONG_INF_STYLE);
    return INVALID_HANDLE_VALUE;
  }
  try {
    std::u16string name(fileName);
    std::vector<std::u16string> candidates;
    if (IsPathName(name)) {
      candidates.push_back(name);
    } else {
      // A bare name is looked for in the INF folder, then the system folder.
      WCHAR folder[MAX_PATH + 1];
      UINT n = GetWindowsDirectoryW(folder, MAX_PATH + 1);
      if (n > 0 && n <= MAX_PATH) candidates.push_back(std::u16string(folder, n) + u"\\inf\\" + name);
      n = GetSystemDirectoryW(folder, MAX_PATH + 1);
      if (n > 0 && n <= MAX_PATH) candidates.push_back(std::u16string(folder, n) + u"\\" + name);
    }
    std::string host;
    std::string bytes;
    bool found = false;
    for (const auto& candidate : candidates) {
      DWORD attrs = GetFileAttributesW(candidate.c_str());
      if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_DIRECTORY)) continue;
      if (!winsys::internal::MapPath(candidate, host)) continue;
      std::ifstream in(host, std::ios::binary);
      if (!in) continue;
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      found = true;
      break;
    }
    if (!found) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    DWORD error = ERROR_SUCCESS;
    UINT line = 0;
    auto inf = ParseInf(Decode(bytes), error, line);
    if (!inf) {
      if (errorLine) *errorLine = line;
      SetLastError(error);
      return INVALID_HANDLE_VALUE;
    }
    HINF h = winsys::internal::AddHandle(inf);
    SetLastError(ERROR_SUCCESS);
    return h;
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
}

void WINAPI SetupCloseInfFile(HINF h) {
  if (LookupInf(h)) winsys::internal::RemoveHandle(h);
}

BOOL WINAPI SetupFindFirstLineW(HINF h, PCWSTR sectionName, PCWSTR key, PINFCONTEXT context) {
  auto inf = LookupInf(h);
  if (!inf || !context) {
    SetLastError(inf ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  UINT index = 0;
  const InfSection* section = FindSection(*inf, sectionName, &index);
  if (section) {
    for (size_t i = 0; i < section->lines.size(); ++i) {
      const InfLine& line = section->lines[i];
      if (key && !(line.hasKey && EqualNoCase(line.key, key))) continue;
      context->Inf = h;
      context->CurrentInf = h;
      context->Section = index;
      context->Line = static_cast<UINT>(i);
      SetLastError(ERROR_SUCCESS);
      return TRUE;
    }
  }
  SetLastError(ERROR_LINE_NOT_FOUND);
  return FALSE;
}

BOOL WINAPI SetupFindNextMatchLineW(PINFCONTEXT in, PCWSTR key, PINFCONTEXT out) {
  std::shared_ptr<InfFile> inf;
  if (!LineOf(in, inf) || !out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto& section = inf->sections[in->Section];
  for (size_t i = in->Line + 1; i < section.lines.size(); ++i) {
    const InfLine& line = section.lines[i];
    if (key && !(line.hasKey && EqualNoCase(line.key, key))) continue;
    *out = *in;
    out->Line = static_cast<UINT>(i);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
  }
  SetLastError(ERROR_LINE_NOT_FOUND);
  return FALSE;
}

BOOL WINAPI SetupFindNextLine(PINFCONTEXT in, PINFCONTEXT out) { return SetupFindNextMatchLineW(in, nullptr, out); }

LONG WINAPI SetupGetLineCountW(HINF h, PCWSTR sectionName) {
  auto inf = LookupInf(h);
  if (!inf) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  const InfSection* section = FindSection(*inf, sectionName, nullptr);
  if (!section) {
    SetLastError(ERROR_SECTION_NOT_FOUND);
    return -1;
  }
  SetLastError(ERROR_SUCCESS);
  return static_cast<LONG>(section->lines.size());
}

DWORD WINAPI SetupGetFieldCount(PINFCONTEXT context) {
  std::shared_ptr<InfFile> inf;
  const InfLine* line = LineOf(context, inf);
  if (!line) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return static_cast<DWORD>(line->fields.size());
}

BOOL WINAPI SetupGetStringFieldW(PINFCONTEXT context, DWORD index, PWSTR buffer, DWORD size, PDWORD required) {
  std::shared_ptr<InfFile> inf;
  const InfLine* line = LineOf(context, inf);
  if (!line || index > line->fields.size()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  try {
    return GiveString(index == 0 ? line->key : line->fields[index - 1], buffer, size, required);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL WINAPI SetupGetLineTextW(PINFCONTEXT context, HINF h, PCWSTR sectionName, PCWSTR key, PWSTR buffer, DWORD size,
                              PDWORD required) {
  INFCONTEXT found;
  if (!context) {
    if (!SetupFindFirstLineW(h, sectionName, key, &found)) return FALSE;
    context = &found;
  }
  std::shared_ptr<InfFile> inf;
  const InfLine* line = LineOf(context, inf);
  if (!line) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The fields joined by commas, as written after quoting is removed.
  std::u16string text;
  for (size_t i = 0; i < line->fields.size(); ++i) {
    if (i) text += u',';
    text += line->fields[i];
  }
  return GiveString(text, buffer, size, required);
}

BOOL WINAPI SetupGetIntField(PINFCONTEXT context, DWORD index, PINT value) {
  std::shared_ptr<InfFile> inf;
  const InfLine* line = LineOf(context, inf);
  if (!line || index > line->fields.size() || !value) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::u16string& text = index == 0 ? line->key : line->fields[index - 1];
  std::string narrow = winsys::internal::ToUtf8(text);
  char* end = nullptr;
  long parsed = std::strtol(narrow.c_str(), &end, 0);
  if (narrow.empty() || (end && *end)) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  *value = static_cast<INT>(parsed);
  return TRUE;
}

}  // extern "C"
