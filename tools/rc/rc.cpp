// tolvrc: the resource compiler. Reads a resource script (the subset of the
// .rc language that windres also accepts) and writes a C++ source holding the
// module's resource table and a static object that registers the table with
// winsys for the module it is linked into.
//
//   tolvrc [-I folder]... [--depfile file] -o out.cpp script.rc
//
// Supported now: #include, #define, #undef, #if/#ifdef/#ifndef/#elif/#else/
// #endif, #pragma code_page(65001), LANGUAGE, STRINGTABLE (with LANGUAGE,
// CHARACTERISTICS and VERSION options). Scripts are UTF-8.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Error {
  std::string message;
};

struct SourceLine {
  std::string text;
  std::string file;
  int line;
};

[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
  throw Error{file + ":" + std::to_string(line) + ": " + what};
}

// ---- preprocessing ----

struct Preprocessor {
  std::vector<std::string> includeDirs;
  std::map<std::string, std::string> macros;
  std::vector<SourceLine> out;
  std::set<std::string> dependencies;
  int depth = 0;

  static std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
  }

  static std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
  }

  // The system headers of Windows are not read; the names a script takes from
  // them are known here.
  void DefineSystemNames() {
    static const char* const names[][2] = {
        {"LANG_NEUTRAL", "0x00"},      {"SUBLANG_NEUTRAL", "0x00"},  {"SUBLANG_DEFAULT", "0x01"},
        {"SUBLANG_SYS_DEFAULT", "0x02"}, {"LANG_ENGLISH", "0x09"},   {"SUBLANG_ENGLISH_US", "0x01"},
        {"LANG_GERMAN", "0x07"},       {"SUBLANG_GERMAN", "0x01"},   {"LANG_FRENCH", "0x0c"},
        {"SUBLANG_FRENCH", "0x01"},    {"LANG_JAPANESE", "0x11"},    {"SUBLANG_JAPANESE_JAPAN", "0x01"},
        {"LANG_HEBREW", "0x0d"},       {"SUBLANG_HEBREW_ISRAEL", "0x01"}, {"LANG_ARABIC", "0x01"},
    };
    for (const auto& n : names) macros.emplace(n[0], n[1]);
  }

  // Strips comments (which may span lines) and joins continued lines.
  static std::vector<std::pair<std::string, int>> LogicalLines(const std::string& text, const std::string& file) {
    std::vector<std::pair<std::string, int>> lines;
    std::string cur;
    int line = 1, startLine = 1;
    bool inBlock = false, inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (inBlock) {
        if (c == '*' && i + 1 < text.size() && text[i + 1] == '/') {
          inBlock = false;
          ++i;
          cur += ' ';
        } else if (c == '\n') {
          ++line;
        }
        continue;
      }
      if (c == '\n') {
        if (!inString && !cur.empty() && cur.back() == '\\') {
          cur.pop_back();
          ++line;
          continue;
        }
        lines.emplace_back(cur, startLine);
        cur.clear();
        inString = false;
        startLine = ++line;
        continue;
      }
      if (inString) {
        cur += c;
        if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n') cur += text[++i];
        else if (c == '"') inString = false;
        continue;
      }
      if (c == '"') {
        inString = true;
        cur += c;
      } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
        while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
      } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
        inBlock = true;
        ++i;
      } else {
        cur += c;
      }
    }
    if (inBlock) Fail(file, line, "unterminated comment");
    if (!cur.empty()) lines.emplace_back(cur, startLine);
    return lines;
  }

  long long Evaluate(const std::string& expr, const std::string& file, int line, bool conditional);

  void ReadFile(const std::string& path, const std::string& fromFile, int fromLine) {
    if (++depth > 32) Fail(fromFile, fromLine, "includes nested too deeply");
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(fromFile, fromLine, "cannot open " + path);
    dependencies.insert(path);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    // Conditional stack: {taking lines now, a branch was already taken, parent taking}
    struct Cond { bool active, taken, parent; };
    std::vector<Cond> conds;
    auto active = [&] { return conds.empty() || conds.back().active; };
    for (auto& [raw, line] : LogicalLines(text, path)) {
      std::string t = Trim(raw);
      if (t.empty() || t[0] != '#') {
        if (active() && !t.empty()) out.push_back({t, path, line});
        continue;
      }
      std::string d = Trim(t.substr(1));
      size_t sp = d.find_first_of(" \t(<\"");
      std::string word = d.substr(0, sp);
      std::string rest = sp == std::string::npos ? "" : Trim(d.substr(sp));
      if (word == "ifdef" || word == "ifndef") {
        bool def = macros.count(rest) != 0;
        bool take = active() && (word == "ifdef" ? def : !def);
        conds.push_back({take, take, active()});
      } else if (word == "if") {
        bool take = active() && Evaluate(rest, path, line, true) != 0;
        conds.push_back({take, take, active()});
      } else if (word == "elif") {
        if (conds.empty()) Fail(path, line, "#elif without #if");
        Cond& c = conds.back();
        bool take = c.parent && !c.taken && Evaluate(rest, path, line, true) != 0;
        c.active = take;
        c.taken = c.taken || take;
      } else if (word == "else") {
        if (conds.empty()) Fail(path, line, "#else without #if");
        Cond& c = conds.back();
        c.active = c.parent && !c.taken;
        c.taken = true;
      } else if (word == "endif") {
        if (conds.empty()) Fail(path, line, "#endif without #if");
        conds.pop_back();
      } else if (!active()) {
        continue;
      } else if (word == "define") {
        size_t e = 0;
        while (e < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[e])) || rest[e] == '_')) ++e;
        if (e == 0) Fail(path, line, "#define without a name");
        if (e < rest.size() && rest[e] == '(') Fail(path, line, "macros with arguments are not supported");
        macros[rest.substr(0, e)] = Trim(rest.substr(e));
      } else if (word == "undef") {
        macros.erase(rest);
      } else if (word == "include") {
        if (rest.size() >= 2 && rest[0] == '<') {
          DefineSystemNames();  // <windows.h>, <winres.h> ...: names known here
          continue;
        }
        if (rest.size() < 2 || rest[0] != '"' || rest.back() != '"') Fail(path, line, "bad #include");
        std::string name = rest.substr(1, rest.size() - 2);
        std::string found;
        std::vector<std::string> dirs{FolderOf(path)};
        dirs.insert(dirs.end(), includeDirs.begin(), includeDirs.end());
        for (const auto& dir : dirs) {
          std::string candidate = name[0] == '/' ? name : dir + "/" + name;
          if (std::ifstream(candidate).good()) {
            found = candidate;
            break;
          }
        }
        if (found.empty()) Fail(path, line, "cannot find include file " + name);
        ReadFile(found, path, line);
      } else if (word == "pragma") {
        std::string p = rest;
        for (char& ch : p) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        p.erase(std::remove_if(p.begin(), p.end(), [](char ch) { return ch == ' ' || ch == '\t'; }), p.end());
        if (p.compare(0, 10, "code_page(") == 0 && p != "code_page(65001)")
          Fail(path, line, "only UTF-8 scripts are supported (#pragma code_page(65001))");
      } else if (word == "error") {
        Fail(path, line, "#error " + rest);
      } else {
        Fail(path, line, "unsupported directive #" + word);
      }
    }
    if (!conds.empty()) Fail(path, 0, "missing #endif");
    --depth;
  }
};

// ---- tokens ----

enum class Tok { Name, Number, String, Punct, End };

struct Token {
  Tok kind = Tok::End;
  std::string text;    // names, punctuation
  long long number = 0;
  std::u16string str;  // decoded string literal
  const SourceLine* where = nullptr;
};

std::u16string FromUtf8(const std::string& s, const SourceLine& where) {
  std::u16string out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    uint32_t c;
    size_t n;
    if (b < 0x80) { c = b; n = 1; }
    else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; n = 2; }
    else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; n = 3; }
    else if ((b & 0xF8) == 0xF0) { c = b & 0x07; n = 4; }
    else Fail(where.file, where.line, "the script is not valid UTF-8");
    if (i + n > s.size()) Fail(where.file, where.line, "the script is not valid UTF-8");
    for (size_t k = 1; k < n; ++k) {
      unsigned char t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) Fail(where.file, where.line, "the script is not valid UTF-8");
      c = (c << 6) | (t & 0x3F);
    }
    i += n;
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

// A string literal starting at s[i] (the opening quote): "" stands for one
// quote; \n \r \t \a \\ \" \0, \xHH and octal escapes as the compilers know them.
std::u16string ReadString(const std::string& s, size_t& i, const SourceLine& where) {
  std::string bytes;
  std::u16string out;
  auto flush = [&] {
    out += FromUtf8(bytes, where);
    bytes.clear();
  };
  ++i;
  for (;;) {
    if (i >= s.size()) Fail(where.file, where.line, "unterminated string");
    char c = s[i++];
    if (c == '"') {
      if (i < s.size() && s[i] == '"') {
        bytes += '"';
        ++i;
        continue;
      }
      break;
    }
    if (c != '\\') {
      bytes += c;
      continue;
    }
    if (i >= s.size()) Fail(where.file, where.line, "unterminated string");
    char e = s[i++];
    switch (e) {
      case 'n': bytes += '\n'; break;
      case 'r': bytes += '\r'; break;
      case 't': bytes += '\t'; break;
      case 'a': bytes += '\a'; break;
      case '\\': bytes += '\\'; break;
      case '"': bytes += '"'; break;
      case 'x': case 'X': {
        uint32_t v = 0;
        int n = 0;
        while (i < s.size() && n < 4 && std::isxdigit(static_cast<unsigned char>(s[i]))) {
          v = v * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(s[i])) ? s[i] - '0'
                                                                                          : (std::tolower(s[i]) - 'a' + 10));
          ++i, ++n;
        }
        if (n == 0) Fail(where.file, where.line, "\\x without hexadecimal digits");
        flush();
        out += static_cast<char16_t>(v);
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          uint32_t v = static_cast<uint32_t>(e - '0');
          for (int n = 1; n < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++n) v = v * 8 + static_cast<uint32_t>(s[i++] - '0');
          flush();
          out += static_cast<char16_t>(v);
        } else {
          Fail(where.file, where.line, std::string("unknown escape \\") + e);
        }
    }
  }
  flush();
  return out;
}

bool ParseNumber(const std::string& s, size_t& i, long long* value) {
  size_t start = i;
  long long v = 0;
  if (s.compare(i, 2, "0x") == 0 || s.compare(i, 2, "0X") == 0) {
    i += 2;
    size_t digits = i;
    while (i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i]))) {
      v = v * 16 + (std::isdigit(static_cast<unsigned char>(s[i])) ? s[i] - '0' : std::tolower(s[i]) - 'a' + 10);
      if (v > 0xFFFFFFFFLL) return false;
      ++i;
    }
    if (i == digits) return false;
  } else {
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
      v = v * 10 + (s[i] - '0');
      if (v > 0xFFFFFFFFLL) return false;
      ++i;
    }
  }
  while (i < s.size() && (s[i] == 'L' || s[i] == 'l' || s[i] == 'U' || s[i] == 'u')) ++i;
  *value = v;
  return i > start;
}

std::vector<Token> Tokenize(const std::vector<SourceLine>& lines) {
  std::vector<Token> toks;
  for (const SourceLine& l : lines) {
    const std::string& s = l.text;
    size_t i = 0;
    while (i < s.size()) {
      char c = s[i];
      if (c == ' ' || c == '\t' || c == '\r') {
        ++i;
      } else if (c == '"' || ((c == 'L' || c == 'l') && i + 1 < s.size() && s[i + 1] == '"')) {
        if (c != '"') ++i;
        Token t;
        t.kind = Tok::String;
        t.str = ReadString(s, i, l);
        t.where = &l;
        toks.push_back(std::move(t));
      } else if (std::isdigit(static_cast<unsigned char>(c))) {
        Token t;
        t.kind = Tok::Number;
        if (!ParseNumber(s, i, &t.number)) Fail(l.file, l.line, "bad number");
        t.where = &l;
        toks.push_back(std::move(t));
      } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
        size_t e = i;
        while (e < s.size() && (std::isalnum(static_cast<unsigned char>(s[e])) || s[e] == '_')) ++e;
        Token t;
        t.kind = Tok::Name;
        t.text = s.substr(i, e - i);
        t.where = &l;
        toks.push_back(std::move(t));
        i = e;
      } else {
        static const char* const two[] = {"&&", "||", "==", "!=", "<=", ">=", "<<", ">>"};
        Token t;
        t.kind = Tok::Punct;
        t.text = std::string(1, c);
        for (const char* p : two)
          if (s.compare(i, 2, p) == 0) t.text = p;
        i += t.text.size();
        t.where = &l;
        toks.push_back(std::move(t));
      }
    }
  }
  toks.push_back(Token{});
  return toks;
}

// ---- expressions (ids, #if) ----

struct ExprParser {
  const std::vector<Token>& toks;
  size_t pos;
  const std::map<std::string, std::string>& macros;
  bool conditional;  // #if: "defined" works and unknown names are 0
  int depth;
  std::string file;
  int line;

  const Token& Peek() const { return toks[pos]; }
  bool IsPunct(const char* p) const { return Peek().kind == Tok::Punct && Peek().text == p; }
  [[noreturn]] void Bad(const std::string& what) const { Fail(file, line, what); }

  long long Primary() {
    const Token& t = Peek();
    if (t.kind == Tok::Number) {
      ++pos;
      return t.number;
    }
    if (t.kind == Tok::Punct && (t.text == "-" || t.text == "~" || t.text == "!" || t.text == "+")) {
      ++pos;
      long long v = Primary();
      return t.text == "-" ? -v : t.text == "~" ? (~v & 0xFFFFFFFFLL) : t.text == "!" ? !v : v;
    }
    if (t.kind == Tok::Punct && t.text == "(") {
      ++pos;
      long long v = Binary(0);
      if (!IsPunct(")")) Bad("missing )");
      ++pos;
      return v;
    }
    if (t.kind == Tok::Name) {
      ++pos;
      if (conditional && t.text == "defined") {
        bool paren = IsPunct("(");
        if (paren) ++pos;
        if (Peek().kind != Tok::Name) Bad("defined without a name");
        bool def = macros.count(Peek().text) != 0;
        ++pos;
        if (paren) {
          if (!IsPunct(")")) Bad("missing )");
          ++pos;
        }
        return def;
      }
      auto it = macros.find(t.text);
      if (it == macros.end()) {
        if (conditional) return 0;
        Bad("unknown name " + t.text);
      }
      if (depth > 32) Bad("macro " + t.text + " refers to itself");
      SourceLine body{it->second, file, line};
      std::vector<Token> sub = Tokenize({body});
      ExprParser inner{sub, 0, macros, conditional, depth + 1, file, line};
      long long v = inner.Binary(0);
      if (inner.Peek().kind != Tok::End) Bad("macro " + t.text + " is not a number");
      return v;
    }
    Bad("number expected");
  }

  static int Precedence(const std::string& op) {
    static const std::map<std::string, int> p = {{"||", 1}, {"&&", 2}, {"|", 3}, {"^", 4}, {"&", 5},
                                                  {"==", 6}, {"!=", 6}, {"<", 7}, {">", 7}, {"<=", 7},
                                                  {">=", 7}, {"<<", 8}, {">>", 8}, {"+", 9}, {"-", 9},
                                                  {"*", 10}, {"/", 10}, {"%", 10}};
    auto it = p.find(op);
    return it == p.end() ? -1 : it->second;
  }

  long long Binary(int minPrec) {
    long long lhs = Primary();
    for (;;) {
      const Token& t = Peek();
      if (t.kind != Tok::Punct) return lhs;
      int prec = Precedence(t.text);
      if (prec < 0 || prec < minPrec) return lhs;
      std::string op = t.text;
      ++pos;
      long long rhs = Binary(prec + 1);
      if (op == "||") lhs = lhs || rhs;
      else if (op == "&&") lhs = lhs && rhs;
      else if (op == "|") lhs |= rhs;
      else if (op == "^") lhs ^= rhs;
      else if (op == "&") lhs &= rhs;
      else if (op == "==") lhs = lhs == rhs;
      else if (op == "!=") lhs = lhs != rhs;
      else if (op == "<") lhs = lhs < rhs;
      else if (op == ">") lhs = lhs > rhs;
      else if (op == "<=") lhs = lhs <= rhs;
      else if (op == ">=") lhs = lhs >= rhs;
      else if (op == "<<") lhs = (rhs < 0 || rhs > 32) ? 0 : lhs << rhs;
      else if (op == ">>") lhs = (rhs < 0 || rhs > 32) ? 0 : lhs >> rhs;
      else if (op == "+") lhs += rhs;
      else if (op == "-") lhs -= rhs;
      else if (op == "*") lhs *= rhs;
      else if (rhs == 0) Bad("division by zero");
      else if (op == "/") lhs /= rhs;
      else lhs %= rhs;
      if (lhs > 0xFFFFFFFFLL || lhs < -0xFFFFFFFFLL) Bad("value out of range");
    }
  }
};

long long Preprocessor::Evaluate(const std::string& expr, const std::string& file, int line, bool conditional) {
  SourceLine l{expr, file, line};
  std::vector<Token> toks = Tokenize({l});
  ExprParser p{toks, 0, macros, conditional, 0, file, line};
  long long v = p.Binary(0);
  if (p.Peek().kind != Tok::End) Fail(file, line, "bad expression: " + expr);
  return v;
}

// ---- resources ----

struct Resource {
  uint16_t typeId;   // RT_* id
  uint16_t nameId;
  uint16_t language;
  std::vector<unsigned char> data;
};

struct Compiler {
  Compiler(const std::map<std::string, std::string>& m, std::vector<Token> t) : macros(m), toks(std::move(t)) {}
  const std::map<std::string, std::string>& macros;
  std::vector<Token> toks;
  size_t pos = 0;
  uint16_t language = 0x0409;  // until a LANGUAGE statement: English (United States), as windres takes it
  // (language, string id) -> text
  std::map<std::pair<uint16_t, uint16_t>, std::u16string> strings;
  std::vector<Resource> resources;

  const Token& Peek() const { return toks[pos]; }
  [[noreturn]] void Bad(const std::string& what) const {
    const Token& t = Peek();
    if (t.where) Fail(t.where->file, t.where->line, what);
    throw Error{what};
  }
  bool IsName(const char* n) const {
    if (Peek().kind != Tok::Name) return false;
    std::string a = Peek().text, b = n;
    for (char& c : a) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return a == b;
  }
  bool IsPunct(const char* p) const { return Peek().kind == Tok::Punct && Peek().text == p; }

  long long Expression() {
    const Token& t = Peek();
    ExprParser p{toks, pos, macros, false, 0, t.where ? t.where->file : "", t.where ? t.where->line : 0};
    long long v = p.Binary(0);
    pos = p.pos;
    return v;
  }

  uint16_t Word(const char* what) {
    long long v = Expression();
    if (v < 0 || v > 0xFFFF) Bad(std::string(what) + " out of range");
    return static_cast<uint16_t>(v);
  }

  uint16_t LanguagePair() {
    uint16_t primary = Word("language");
    if (!IsPunct(",")) Bad("LANGUAGE needs a primary and a sub-language");
    ++pos;
    uint16_t sub = Word("sub-language");
    if (primary > 0x3FF || sub > 0x3F) Bad("language out of range");
    return static_cast<uint16_t>((sub << 10) | primary);
  }

  void StringTable() {
    ++pos;
    uint16_t lang = language;
    for (;;) {
      if (IsName("LANGUAGE")) {
        ++pos;
        lang = LanguagePair();
      } else if (IsName("CHARACTERISTICS") || IsName("VERSION")) {
        ++pos;
        Expression();
      } else {
        break;
      }
    }
    if (!(IsName("BEGIN") || IsPunct("{"))) Bad("STRINGTABLE needs BEGIN or {");
    ++pos;
    for (;;) {
      if (IsName("END") || IsPunct("}")) {
        ++pos;
        return;
      }
      if (Peek().kind == Tok::End) Bad("STRINGTABLE without END");
      const SourceLine* idLine = Peek().where;
      uint16_t id = Word("string id");
      if (IsPunct(",")) ++pos;
      if (Peek().kind != Tok::String) Bad("string expected");
      std::u16string text;
      while (Peek().kind == Tok::String) text += toks[pos++].str;
      if (text.size() > 0xFFFF) Bad("string too long");
      if (!strings.emplace(std::make_pair(lang, id), text).second)
        Fail(idLine->file, idLine->line, "string " + std::to_string(id) + " defined twice");
    }
  }

  void Run() {
    while (Peek().kind != Tok::End) {
      if (IsName("LANGUAGE")) {
        ++pos;
        language = LanguagePair();
      } else if (IsName("STRINGTABLE")) {
        StringTable();
      } else {
        Bad("unsupported statement " + (Peek().kind == Tok::Name ? Peek().text : "'" + Peek().text + "'"));
      }
    }
    // Strings are stored as Windows stores them: blocks of 16, block n + 1 holding ids 16n..16n+15.
    std::map<std::pair<uint16_t, uint16_t>, std::vector<const std::u16string*>> blocks;
    for (const auto& [key, text] : strings) {
      auto& slots = blocks[{key.first, static_cast<uint16_t>(key.second / 16 + 1)}];
      slots.resize(16, nullptr);
      slots[key.second % 16] = &text;
    }
    for (const auto& [key, slots] : blocks) {
      Resource r{6, key.second, key.first, {}};
      for (const std::u16string* s : slots) {
        size_t n = s ? s->size() : 0;
        r.data.push_back(static_cast<unsigned char>(n & 0xFF));
        r.data.push_back(static_cast<unsigned char>(n >> 8));
        for (size_t i = 0; i < n; ++i) {
          r.data.push_back(static_cast<unsigned char>((*s)[i] & 0xFF));
          r.data.push_back(static_cast<unsigned char>((*s)[i] >> 8));
        }
      }
      resources.push_back(std::move(r));
    }
  }
};

std::string Generate(const std::vector<Resource>& resources, const std::string& scriptName) {
  std::ostringstream o;
  o << "// Generated by tolvrc from " << scriptName << ". Do not edit.\n"
    << "#include <windows.h>\n#include <winsys/resources.h>\n\nnamespace {\n\n";
  for (size_t i = 0; i < resources.size(); ++i) {
    o << "alignas(4) const unsigned char kData" << i << "[] = {";
    const auto& d = resources[i].data;
    for (size_t k = 0; k < d.size(); ++k) o << (k % 16 == 0 ? "\n    " : " ") << static_cast<int>(d[k]) << ",";
    if (d.empty()) o << "0";
    o << "\n};\n";
  }
  o << "\nconst winsys_resource kResources[] = {\n";
  for (size_t i = 0; i < resources.size(); ++i) {
    const Resource& r = resources[i];
    o << "    {MAKEINTRESOURCEW(" << r.typeId << "), MAKEINTRESOURCEW(" << r.nameId << "), " << r.language << ", "
      << r.data.size() << ", kData" << i << "},\n";
  }
  if (resources.empty()) o << "    {nullptr, nullptr, 0, 0, nullptr},\n";
  o << "};\n\n"
    << "// Registers the table for the module this file is linked into, and takes it\n"
    << "// back when the module is unloaded.\n"
    << "struct Registration {\n"
    << "  Registration() { winsys_RegisterResources(kResources, kResources, " << resources.size() << "); }\n"
    << "  ~Registration() { winsys_UnregisterResources(kResources, kResources); }\n"
    << "} registration;\n\n}  // namespace\n";
  return o.str();
}

std::string DepEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' || c == '#' || c == '\\') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

int Usage() {
  fprintf(stderr, "usage: tolvrc [-I folder]... [--depfile file] -o out.cpp script.rc\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string outPath, depPath, script;
  Preprocessor pp;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-o" && i + 1 < argc) outPath = argv[++i];
    else if (a == "--depfile" && i + 1 < argc) depPath = argv[++i];
    else if (a == "-I" && i + 1 < argc) pp.includeDirs.push_back(argv[++i]);
    else if (a.compare(0, 2, "-I") == 0 && a.size() > 2) pp.includeDirs.push_back(a.substr(2));
    else if (!a.empty() && a[0] != '-' && script.empty()) script = a;
    else return Usage();
  }
  if (outPath.empty() || script.empty()) return Usage();
  try {
    pp.macros["RC_INVOKED"] = "1";
    pp.ReadFile(script, script, 0);
    Compiler c(pp.macros, Tokenize(pp.out));
    c.Run();
    std::string name = script.substr(script.rfind('/') == std::string::npos ? 0 : script.rfind('/') + 1);
    std::string text = Generate(c.resources, name);
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) throw Error{"cannot write " + outPath};
    if (!depPath.empty()) {
      std::ofstream dep(depPath, std::ios::binary | std::ios::trunc);
      dep << DepEscape(outPath) << ":";
      for (const auto& d : pp.dependencies) dep << " \\\n  " << DepEscape(d);
      dep << "\n";
      if (!dep.flush()) throw Error{"cannot write " + depPath};
    }
  } catch (const Error& e) {
    fprintf(stderr, "tolvrc: %s\n", e.message.c_str());
    std::remove(outPath.c_str());
    return 1;
  }
  return 0;
}
