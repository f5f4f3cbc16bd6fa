// dddc: builds a DDD (and its linked DDD) from a text source whose lines
// mirror the calls of the DDD writer. The format is described in FORMAT.md.
//
//   dddc <source> <output folder>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ddd_format.h"
#include "tools/ddd/ddd_writer.h"

using namespace dddw;

namespace {

struct SourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
[[noreturn]] void Fail(const std::string& message) { throw SourceError(message); }

// Splits a line into tokens: words, "quoted strings" (kept with their quotes)
// and (parenthesised groups); key=value tokens keep their value's quotes or
// parentheses. '#' outside quotes starts a comment.
std::vector<std::string> Tokenize(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  int depth = 0;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      cur += c;
      if (c == '\\' && i + 1 < line.size()) cur += line[++i];
      else if (c == '"') quoted = false;
      continue;
    }
    if (c == '"') {
      quoted = true;
      cur += c;
    } else if (c == '(') {
      ++depth;
      cur += c;
    } else if (c == ')') {
      if (--depth < 0) Fail("unbalanced ')'");
      cur += c;
    } else if (depth == 0 && c == '#') {
      break;
    } else if (depth == 0 && (c == ' ' || c == '\t' || c == '\r')) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (quoted) Fail("unterminated string");
  if (depth) Fail("unbalanced '('");
  if (!cur.empty()) out.push_back(cur);
  return out;
}

std::string Unquote(const std::string& t) {
  if (t.size() < 2 || t.front() != '"' || t.back() != '"') Fail("expected a quoted string: " + t);
  std::string s;
  for (size_t i = 1; i + 1 < t.size(); ++i) {
    char c = t[i];
    if (c == '\\' && i + 2 < t.size()) {
      char n = t[++i];
      if (n == 'n') s += '\n';
      else if (n == 'r') s += '\r';
      else if (n == 'x' && i + 2 < t.size()) {
        s += static_cast<char>(std::strtoul(t.substr(i + 1, 2).c_str(), nullptr, 16));
        i += 2;
      } else s += n;
    } else {
      s += c;
    }
  }
  return s;
}

long long Number(const std::string& t) {
  if (t.empty()) Fail("expected a number");
  char* end = nullptr;
  long long v = std::strtoll(t.c_str(), &end, 0);
  if (*end) Fail("not a number: " + t);
  return v;
}
uint16_t N16(const std::string& t) {
  long long v = Number(t);
  if (v < -32768 || v > 65535) Fail("out of 16-bit range: " + t);
  return static_cast<uint16_t>(v);
}
uint8_t N8(const std::string& t) {
  long long v = Number(t);
  if (v < -128 || v > 255) Fail("out of 8-bit range: " + t);
  return static_cast<uint8_t>(v);
}

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

Bytes Hex(const std::string& t) {
  Bytes b;
  std::string digits;
  for (char c : t)
    if (c != '_' && c != ':') digits += c;
  if (digits.size() % 2) Fail("odd number of hex digits: " + t);
  for (size_t i = 0; i < digits.size(); i += 2) {
    char* end = nullptr;
    std::string pair = digits.substr(i, 2);
    b.push_back(static_cast<uint8_t>(std::strtoul(pair.c_str(), &end, 16)));
    if (*end) Fail("not hex: " + t);
  }
  return b;
}

std::vector<uint16_t> Ids(const std::string& t) {
  std::vector<uint16_t> ids;
  if (t.empty()) return ids;
  for (const std::string& part : Split(t, ',')) ids.push_back(N16(part));
  return ids;
}

// STR: "text" | ref:KIND:ID | raw:HEX | none
Str ParseStr(const std::string& t) {
  if (t == "none") return Str{};
  if (t.rfind("ref:", 0) == 0) {
    auto p = Split(t.substr(4), ':');
    if (p.size() != 2) Fail("ref:KIND:ID expected: " + t);
    return Ref(N16(p[0]), N16(p[1]));
  }
  if (t.rfind("raw:", 0) == 0) return RawStr(Hex(t.substr(4)));
  return S(Unquote(t));
}

// VAL: TYPE:VALUE, or none
Value ParseValue(const std::string& t) {
  if (t == "none") return None();
  size_t colon = t.find(':');
  if (colon == std::string::npos) Fail("TYPE:VALUE expected: " + t);
  std::string type = t.substr(0, colon), v = t.substr(colon + 1);
  if (type == "bool") return Bool(Number(v) != 0);
  if (type == "int") return Int(static_cast<int32_t>(Number(v)));
  if (type == "i16") return I16(static_cast<int16_t>(N16(v)));
  if (type == "u16") return U16(N16(v));
  if (type == "dword") return Dword(static_cast<uint32_t>(Number(v)), 4);
  if (type == "udword") return Dword(static_cast<uint32_t>(Number(v)), 5);
  if (type == "str") return Text(ParseStr(v));
  if (type == "float") return Float(std::strtof(v.c_str(), nullptr));
  if (type == "byte") return Byte(N8(v));
  if (type == "array") return Indirect(N16(v));
  if (type == "raw") {
    size_t c2 = v.find(':');
    if (c2 == std::string::npos) Fail("raw:TYPE:HEX expected: " + t);
    return Raw(N8(v.substr(0, c2)), Hex(v.substr(c2 + 1)));
  }
  Fail("unknown value type: " + type);
}

// COND: (OP FID VAL [link=N] [first=N])
Cond ParseCond(const std::string& t) {
  if (t.size() < 2 || t.front() != '(' || t.back() != ')') Fail("(OP FID VALUE ...) expected: " + t);
  std::vector<std::string> parts = Tokenize(t.substr(1, t.size() - 2));
  if (parts.size() < 3) Fail("a condition needs OP FID VALUE: " + t);
  Cond c;
  c.op = N8(parts[0]);
  c.functionId = N16(parts[1]);
  c.value = ParseValue(parts[2]);
  for (size_t i = 3; i < parts.size(); ++i) {
    if (parts[i].rfind("link=", 0) == 0) c.link = N8(parts[i].substr(5));
    else if (parts[i].rfind("first=", 0) == 0) c.first = N16(parts[i].substr(6));
    else Fail("unknown condition field: " + parts[i]);
  }
  return c;
}

// key=value arguments of one line; keys may repeat.
struct Args {
  std::vector<std::string> positional;
  std::multimap<std::string, std::string> named;
  mutable std::map<std::string, bool> used;

  bool Has(const std::string& k) const { return named.count(k) > 0; }
  std::string Get(const std::string& k, const std::string& dflt = "") const {
    auto it = named.find(k);
    if (it == named.end()) return dflt;
    used[k] = true;
    return it->second;
  }
  std::vector<std::string> All(const std::string& k) const {
    std::vector<std::string> out;
    auto range = named.equal_range(k);
    for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
    used[k] = true;
    return out;
  }
  uint16_t U16(const std::string& k, uint16_t dflt = 0) const { return Has(k) ? N16(Get(k)) : dflt; }
  uint8_t U8(const std::string& k, uint8_t dflt = 0) const { return Has(k) ? N8(Get(k)) : dflt; }
  Str String(const std::string& k) const { return Has(k) ? ParseStr(Get(k)) : Str{}; }
  std::vector<Cond> Conds(const std::string& k) const {
    std::vector<Cond> out;
    for (const std::string& s : All(k)) out.push_back(ParseCond(s));
    return out;
  }
  void CheckAllUsed() const {
    for (const auto& kv : named)
      if (!used.count(kv.first)) Fail("unknown field: " + kv.first);
  }
  const std::string& Pos(size_t i, const char* what) const {
    if (i >= positional.size()) Fail(std::string("missing ") + what);
    return positional[i];
  }
};

Args ParseArgs(const std::vector<std::string>& tokens) {
  Args a;
  for (size_t i = 1; i < tokens.size(); ++i) {
    const std::string& t = tokens[i];
    size_t eq = t.find('=');
    if (eq != std::string::npos && t[0] != '"' && t[0] != '(') a.named.emplace(t.substr(0, eq), t.substr(eq + 1));
    else a.positional.push_back(t);
  }
  return a;
}

struct Compiler {
  DddFile main{true}, linked{false};
  DddFile* cur = &main;
  bool hasLinked = false;
  // The item that following `option` lines belong to.
  DddFile* itemFile = nullptr;
  uint16_t itemKind = 0, itemKey = 0;
  Item item;
  std::vector<Option> options;
  std::string itemAlso;
  // The folder of the drawn bitmap files that `picture ... file=NAME` names,
  // and the list of every file read (for the dependency file).
  std::string picturesFolder;
  std::vector<std::string>* read = nullptr;

  // A bitmap file from the pictures folder, checked to be one.
  Bytes BitmapFromFile(const std::string& name) {
    if (picturesFolder.empty()) Fail("file=NAME needs dddc --pictures FOLDER");
    if (name.empty() || name.find('/') != std::string::npos) Fail("file=NAME: a file name in the pictures folder");
    const std::string path = picturesFolder + "/" + name;
    std::ifstream in(path, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && !in) Fail("cannot read " + path);
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') Fail(path + " is not a bitmap file");
    if (read) read->push_back(path);
    return bytes;
  }

  DddFile* Other() { return cur == &main ? &linked : &main; }

  void FlushItem() {
    if (!itemFile) return;
    DddFile* keep = cur;
    cur = itemFile;
    // A model built on another source changes an item by writing it again.
    auto ref = itemFile->AddItem(itemKind, itemKey, item, options, true);
    Also(itemKind, itemKey, ref, itemAlso);
    cur = keep;
    itemFile = nullptr;
    options.clear();
  }

  void Also(uint16_t kind, uint16_t key, DddFile::RecordRef ref, const std::string& also) {
    if (also.empty()) return;
    DddFile* target = also == "main" ? &main : also == "linked" ? &linked : nullptr;
    if (!target) Fail("also= takes main or linked");
    if (target == cur) Fail("also= names the file the record already stands in");
    if ((kind != 3 && kind != 4) || !target->Relist(kind, key, ref)) target->List(kind, key, ref);
  }

  template <class R>
  void Record(uint16_t kind, uint16_t key, const R& r, const Args& a) {
    auto ref = cur->Add(kind, key, r);
    Also(kind, key, ref, a.Get("also"));
  }

  void Line(const std::vector<std::string>& tokens) {
    const std::string& cmd = tokens[0];
    Args a = ParseArgs(tokens);
    if (cmd != "option") FlushItem();
    if (cmd == "file") {
      const std::string& which = a.Pos(0, "main or linked");
      std::string name = Unquote(a.Pos(1, "file name"));
      if (which == "main") {
        cur = &main;
      } else if (which == "linked") {
        cur = &linked;
        hasLinked = true;
        main.linkedName = name;
      } else {
        Fail("file main|linked NAME");
      }
      cur->fileName = name;
    } else if (cmd == "version") {
      cur->versionText = Unquote(a.Pos(0, "version text"));
    } else if (cmd == "dataversion") {
      cur->dataVersion = static_cast<uint32_t>(Number(a.Pos(0, "data version")));
    } else if (cmd == "model") {
      cur->modelName = Unquote(a.Pos(0, "model name"));
    } else if (cmd == "entry") {
      int key = static_cast<int>(Number(a.Pos(0, "entry key")));
      if (key < 1 || key >= ddd_format::kEntryCount) Fail("entry keys are 1 to 41");
      if (a.positional.size() >= 2 && a.positional[1] == "strings") {
        std::vector<Str> strings;
        for (size_t i = 2; i < a.positional.size(); ++i) strings.push_back(ParseStr(a.positional[i]));
        cur->SetEntryStrings(key, strings);
      } else if (a.positional.size() >= 2 && a.positional[1] == "raw") {
        cur->SetEntryRaw(key, Hex(a.Pos(2, "hex bytes")));
      } else {
        std::vector<uint32_t> values;
        for (size_t i = 1; i < a.positional.size(); ++i) values.push_back(static_cast<uint32_t>(Number(a.positional[i])));
        try {
          cur->SetEntry(key, values);
        } catch (const std::invalid_argument& e) {
          Fail(std::string("entry ") + std::to_string(key) + ": " + e.what());
        }
      }
    } else if (cmd == "item") {
      itemKind = N16(a.Pos(0, "kind"));
      if (itemKind != 3 && itemKind != 4) Fail("items are of kind 3 or 4");
      itemKey = N16(a.Pos(1, "FunctionID"));
      item = Item{a.String("name"), a.U8("attr"), a.U16("default", 1), a.U16("further"), {},
                  Ids(a.Get("rules7")), Ids(a.Get("rules8")), a.U16("extra"), a.String("text2")};
      itemAlso = a.Get("also");
      itemFile = cur;
    } else if (cmd == "option") {
      if (!itemFile) Fail("option without an item");
      if (itemFile != cur) Fail("an item's options stand in the item's file");
      Option o{a.String("name"), 0, 0, a.U16("further"), Ids(a.Get("rules7")), Ids(a.Get("rules8")),
               a.Has("value") ? ParseValue(a.Get("value")) : None(), a.U16("extra")};
      if (a.Has("target")) {
        auto p = Split(a.Get("target"), ':');
        if (p.size() != 2) Fail("target=KIND:KEY");
        o.targetKind = N16(p[0]);
        o.targetKey = N16(p[1]);
      }
      options.push_back(o);
      a.CheckAllUsed();
      return;
    } else if (cmd == "range") {
      uint16_t kind = N16(a.Pos(0, "kind"));
      if (kind != 5 && kind != 6) Fail("ranges are of kind 5 or 6");
      Record(kind, N16(a.Pos(1, "key")),
             Range{a.String("name"), a.U16("pairs"), a.U16("value"), Ids(a.Get("list1")), Ids(a.Get("list2")),
                   a.U8("byte"), a.String("text2")},
             a);
    } else if (cmd == "rule") {
      uint16_t kind = N16(a.Pos(0, "kind"));
      if (kind != 7 && kind != 8) Fail("rules are of kind 7 or 8");
      uint16_t key = a.positional.size() > 1 ? N16(a.positional[1]) : cur->NextKey(kind);
      Cond trigger = ParseCond(a.Get("trigger"));
      Record(kind, key, Rule{trigger, a.U16("flags"), a.String("text"), a.Conds("if"), a.Conds("force")}, a);
    } else if (cmd == "placement") {
      Record(9, N16(a.Pos(0, "key")), Placement{a.Conds("if"), a.U16("a"), a.U16("b"), a.U16("picture")}, a);
    } else if (cmd == "pairs") {
      uint16_t key = N16(a.Pos(0, "key"));
      Record(17, key,
             Pairs{N16(a.Pos(1, "x1")), N16(a.Pos(2, "y1")), N16(a.Pos(3, "x2")), N16(a.Pos(4, "y2"))}, a);
    } else if (cmd == "paper") {
      Record(10, N16(a.Pos(0, "paper code")),
             Paper{a.String("name"), a.U8("attr"), a.U16("size"), a.U16("printable"), a.U16("margins"),
                   a.U16("number", 0xFFFF), a.U16("further"), a.U8("byte"), a.U16("fourth"), a.U16("flags")},
             a);
    } else if (cmd == "font") {
      Font f{a.String("name"), a.String("name2"), {}, {}, Hex(a.Get("skip")), Hex(a.Get("data")), a.U16("flags"), {}};
      for (const auto& s : a.All("names1")) f.names1.push_back(ParseStr(s));
      for (const auto& s : a.All("names2")) f.names2.push_back(ParseStr(s));
      for (const auto& s : a.All("value")) f.values.push_back(ParseValue(s));
      Record(11, N16(a.Pos(0, "key")), f, a);
    } else if (cmd == "picture") {
      Picture p{a.U8("format", 1), a.U16("a"), a.U16("b"), Hex(a.Get("skip")), {}};
      if (const std::string file = Unquote(a.Get("file")); !file.empty()) {
        p.bitmapFile = BitmapFromFile(file);
      } else {
        auto wh = Split(a.Get("bitmap", "16x16"), 'x');
        if (wh.size() != 2) Fail("bitmap=WxH");
        const int width = static_cast<int>(Number(wh[0])), height = static_cast<int>(Number(wh[1]));
        const std::string icon = a.Get("icon");
        if (!icon.empty() && (width > 32 || height > 32)) Fail("icon=RRGGBB: at most 32x32");
        p.bitmapFile = icon.empty() ? MakeBitmapFile(width, height)
                                    : MakeIconFile(width, height, static_cast<uint32_t>(Number("0x" + icon)));
      }
      Record(12, N16(a.Pos(0, "key")), p, a);
    } else if (cmd == "pjl") {
      uint16_t key = a.positional.size() > 0 ? N16(a.positional[0]) : cur->NextKey(15);
      Record(15, key, PjlEntry{a.U16("fid"), a.Conds("if"), a.String("keyword"), a.String("text"), a.U16("flags")},
             a);
    } else if (cmd == "block") {
      Record(16, N16(a.Pos(0, "key")), Block{a.Conds("if"), a.U8("byte1"), a.U8("byte2"), Hex(a.Get("data"))}, a);
    } else if (cmd == "extra") {
      Record(18, N16(a.Pos(0, "key")), Extra{Hex(a.Get("data"))}, a);
    } else if (cmd == "flag") {
      Record(19, N16(a.Pos(0, "key")), FlagRecord{a.String("name"), a.U8("flag"), a.String("text2")}, a);
    } else if (cmd == "array") {
      ValueArray v{a.U16("number"), a.U8("type", 10), a.U16("size", 4), {}};
      for (const std::string& part : Split(a.Get("values"), ',')) {
        if (part.empty()) continue;
        long long n = Number(part);
        for (uint16_t i = 0; i < v.elementSize; ++i)
          v.elements.push_back(i < 8 ? static_cast<uint8_t>(static_cast<unsigned long long>(n) >> (8 * i)) : 0);
      }
      Record(20, N16(a.Pos(0, "key")), v, a);
    } else if (cmd == "preset") {
      Preset p{a.String("name"), {}};
      for (const std::string& s : a.All("set")) {
        size_t colon = s.find(':');
        if (colon == std::string::npos) Fail("set=FID:TYPE:VALUE");
        p.entries.emplace_back(N16(s.substr(0, colon)), ParseValue(s.substr(colon + 1)));
      }
      Record(21, N16(a.Pos(0, "key")), p, a);
    } else if (cmd == "mapping") {
      Mapping m{a.U16("target"), a.U16("number"), a.U8("type"), a.U16("length"), a.U8("source"),
                a.U16("flags"), a.U16("further"), {}, {}};
      for (const auto& s : a.All("text")) m.texts.push_back(ParseStr(s));
      for (const auto& s : a.All("value")) m.values.push_back(ParseValue(s));
      Record(22, N16(a.Pos(0, "key")), m, a);
    } else if (cmd == "triples") {
      Triples t{a.Conds("if"), {}};
      for (const std::string& s : a.All("t")) {
        auto p = Split(s, ':');
        if (p.size() != 3) Fail("t=A:B:C");
        t.triples.push_back({N16(p[0]), N16(p[1]), N16(p[2])});
      }
      Record(23, N16(a.Pos(0, "key")), t, a);
    } else {
      Fail("unknown command: " + cmd);
    }
    a.CheckAllUsed();
  }
};

struct IncludeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads one source file into the compiler. `include "NAME"` reads another
// source (relative to the including file's folder) at that point, so that each
// area of the sample model keeps its records in a file of its own.
void CompileSource(Compiler& c, const std::string& path, int depth, std::vector<std::string>& read) {
  if (depth > 8) throw IncludeError(path + ": includes nested too deeply");
  std::ifstream in(path);
  if (!in) throw IncludeError("dddc: cannot read " + path);
  read.push_back(path);
  std::string folder;
  if (auto slash = path.find_last_of('/'); slash != std::string::npos) folder = path.substr(0, slash + 1);
  std::string line, pending;
  int number = 0, first = 0;
  try {
    // A line ending in '\' continues on the next one.
    while (std::getline(in, line)) {
      ++number;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (pending.empty()) first = number;
      if (!line.empty() && line.back() == '\\') {
        pending += line.substr(0, line.size() - 1) + " ";
        continue;
      }
      pending += line;
      std::vector<std::string> tokens = Tokenize(pending);
      pending.clear();
      if (tokens.empty()) continue;
      if (tokens[0] == "include") {
        if (tokens.size() != 2) Fail("include \"NAME\"");
        c.FlushItem();
        // An included file may switch files; the includer goes on where it was.
        DddFile* keep = c.cur;
        CompileSource(c, folder + Unquote(tokens[1]), depth + 1, read);
        c.cur = keep;
        continue;
      }
      c.Line(tokens);
    }
    first = number;
    c.FlushItem();
  } catch (const IncludeError&) {
    throw;
  } catch (const std::exception& e) {
    throw IncludeError(path + ":" + std::to_string(first) + ": " + e.what());
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string depfile;
  Compiler c;
  bool usage = argc < 3;
  for (int i = 3; !usage && i < argc; i += 2) {
    const std::string option = argv[i];
    if (i + 1 >= argc) usage = true;
    else if (option == "--depfile") depfile = argv[i + 1];
    else if (option == "--pictures") c.picturesFolder = argv[i + 1];
    else usage = true;
  }
  if (usage) {
    std::fprintf(stderr, "usage: dddc <source> <output folder> [--depfile <file>] [--pictures <folder>]\n");
    return 2;
  }
  std::vector<std::string> read;
  c.read = &read;
  try {
    CompileSource(c, argv[1], 0, read);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::string out = argv[2];
  try {
    if (!WriteFile(out + "/" + c.main.fileName, c.main.Build()) ||
        (c.hasLinked && !WriteFile(out + "/" + c.linked.fileName, c.linked.Build()))) {
      std::fprintf(stderr, "dddc: cannot write into %s\n", argv[2]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
    return 1;
  }
  if (!depfile.empty()) {
    // The build runs dddc again when any file it read changes.
    std::string dep = out + "/" + c.main.fileName + ":";
    for (const auto& f : read) dep += " " + f;
    dep += "\n";
    if (!WriteFile(depfile, Bytes(dep.begin(), dep.end()))) return 1;
  }
  return 0;
}
