// tolvrc: the resource compiler. Reads a resource script (the subset of the
// .rc language that windres also accepts) and writes a C++ source holding the
// module's resource table and a static object that registers the table with
// winsys for the module it is linked into.
//
//   tolvrc [-I folder]... [--depfile file] -o out.cpp script.rc
//   tolvrc [-I folder]... --res out.res script.rc
//
// The second form writes the resources as a .res file laid out as windres
// writes one, so a test can compare the bytes of both compilers.
//
// Supported now: #include, #define, #undef, #if/#ifdef/#ifndef/#elif/#else/
// #endif, #pragma code_page(65001), LANGUAGE, STRINGTABLE (with LANGUAGE,
// CHARACTERISTICS and VERSION options), DIALOGEX with numeric names (STYLE,
// EXSTYLE, CAPTION, FONT, LANGUAGE, CHARACTERISTICS, VERSION; no MENU or
// CLASS) and its controls: CONTROL and the short statements LTEXT, RTEXT,
// CTEXT, PUSHBUTTON, DEFPUSHBUTTON, CHECKBOX, AUTOCHECKBOX, AUTORADIOBUTTON,
// GROUPBOX, EDITTEXT, COMBOBOX, LISTBOX, SCROLLBAR and ICON; icons (numeric
// name ICON "file.ico": one RT_ICON per image, numbered from 1 through the
// script, and their RT_GROUP_ICON directory); bitmaps (numeric name BITMAP
// "file.bmp": RT_BITMAP, the file's packed DIB). Scripts are UTF-8.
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
#include <tuple>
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
    DefineStyleNames();
  }

  // Window, dialog and control styles, dialog ids and the common controls'
  // class names, with their documented values.
  void DefineStyleNames() {
    static const char* const names[][2] = {
        // windows
        {"WS_OVERLAPPED", "0x00000000"}, {"WS_POPUP", "0x80000000"}, {"WS_CHILD", "0x40000000"},
        {"WS_CHILDWINDOW", "0x40000000"}, {"WS_MINIMIZE", "0x20000000"}, {"WS_VISIBLE", "0x10000000"},
        {"WS_DISABLED", "0x08000000"}, {"WS_CLIPSIBLINGS", "0x04000000"}, {"WS_CLIPCHILDREN", "0x02000000"},
        {"WS_MAXIMIZE", "0x01000000"}, {"WS_CAPTION", "0x00C00000"}, {"WS_BORDER", "0x00800000"},
        {"WS_DLGFRAME", "0x00400000"}, {"WS_VSCROLL", "0x00200000"}, {"WS_HSCROLL", "0x00100000"},
        {"WS_SYSMENU", "0x00080000"}, {"WS_THICKFRAME", "0x00040000"}, {"WS_GROUP", "0x00020000"},
        {"WS_TABSTOP", "0x00010000"}, {"WS_MINIMIZEBOX", "0x00020000"}, {"WS_MAXIMIZEBOX", "0x00010000"},
        {"WS_OVERLAPPEDWINDOW", "0x00CF0000"}, {"WS_POPUPWINDOW", "0x80880000"},
        {"WS_EX_DLGMODALFRAME", "0x1"}, {"WS_EX_NOPARENTNOTIFY", "0x4"}, {"WS_EX_TOPMOST", "0x8"},
        {"WS_EX_ACCEPTFILES", "0x10"}, {"WS_EX_TRANSPARENT", "0x20"}, {"WS_EX_MDICHILD", "0x40"},
        {"WS_EX_TOOLWINDOW", "0x80"}, {"WS_EX_WINDOWEDGE", "0x100"}, {"WS_EX_CLIENTEDGE", "0x200"},
        {"WS_EX_CONTEXTHELP", "0x400"}, {"WS_EX_RIGHT", "0x1000"}, {"WS_EX_LEFT", "0x0"},
        {"WS_EX_RTLREADING", "0x2000"}, {"WS_EX_LTRREADING", "0x0"}, {"WS_EX_LEFTSCROLLBAR", "0x4000"},
        {"WS_EX_RIGHTSCROLLBAR", "0x0"}, {"WS_EX_CONTROLPARENT", "0x10000"}, {"WS_EX_STATICEDGE", "0x20000"},
        {"WS_EX_APPWINDOW", "0x40000"}, {"WS_EX_NOINHERITLAYOUT", "0x100000"}, {"WS_EX_LAYOUTRTL", "0x400000"},
        // dialogs
        {"DS_ABSALIGN", "0x1"}, {"DS_SYSMODAL", "0x2"}, {"DS_3DLOOK", "0x4"}, {"DS_FIXEDSYS", "0x8"},
        {"DS_NOFAILCREATE", "0x10"}, {"DS_LOCALEDIT", "0x20"}, {"DS_SETFONT", "0x40"}, {"DS_MODALFRAME", "0x80"},
        {"DS_NOIDLEMSG", "0x100"}, {"DS_SETFOREGROUND", "0x200"}, {"DS_CONTROL", "0x400"}, {"DS_CENTER", "0x800"},
        {"DS_CENTERMOUSE", "0x1000"}, {"DS_CONTEXTHELP", "0x2000"}, {"DS_SHELLFONT", "0x48"},
        {"IDOK", "1"}, {"IDCANCEL", "2"}, {"IDABORT", "3"}, {"IDRETRY", "4"}, {"IDIGNORE", "5"},
        {"IDYES", "6"}, {"IDNO", "7"}, {"IDCLOSE", "8"}, {"IDHELP", "9"},
        // statics
        {"SS_LEFT", "0x0"}, {"SS_CENTER", "0x1"}, {"SS_RIGHT", "0x2"}, {"SS_ICON", "0x3"},
        {"SS_BLACKRECT", "0x4"}, {"SS_GRAYRECT", "0x5"}, {"SS_WHITERECT", "0x6"}, {"SS_BLACKFRAME", "0x7"},
        {"SS_GRAYFRAME", "0x8"}, {"SS_WHITEFRAME", "0x9"}, {"SS_SIMPLE", "0xB"}, {"SS_LEFTNOWORDWRAP", "0xC"},
        {"SS_OWNERDRAW", "0xD"}, {"SS_BITMAP", "0xE"}, {"SS_ETCHEDHORZ", "0x10"}, {"SS_ETCHEDVERT", "0x11"},
        {"SS_ETCHEDFRAME", "0x12"}, {"SS_REALSIZECONTROL", "0x40"}, {"SS_NOPREFIX", "0x80"},
        {"SS_NOTIFY", "0x100"}, {"SS_CENTERIMAGE", "0x200"}, {"SS_RIGHTJUST", "0x400"},
        {"SS_REALSIZEIMAGE", "0x800"}, {"SS_SUNKEN", "0x1000"}, {"SS_ENDELLIPSIS", "0x4000"},
        {"SS_PATHELLIPSIS", "0x8000"}, {"SS_WORDELLIPSIS", "0xC000"},
        // buttons
        {"BS_PUSHBUTTON", "0x0"}, {"BS_DEFPUSHBUTTON", "0x1"}, {"BS_CHECKBOX", "0x2"}, {"BS_AUTOCHECKBOX", "0x3"},
        {"BS_RADIOBUTTON", "0x4"}, {"BS_3STATE", "0x5"}, {"BS_AUTO3STATE", "0x6"}, {"BS_GROUPBOX", "0x7"},
        {"BS_AUTORADIOBUTTON", "0x9"}, {"BS_OWNERDRAW", "0xB"}, {"BS_LEFTTEXT", "0x20"},
        {"BS_RIGHTBUTTON", "0x20"}, {"BS_TEXT", "0x0"}, {"BS_ICON", "0x40"}, {"BS_BITMAP", "0x80"},
        {"BS_LEFT", "0x100"}, {"BS_RIGHT", "0x200"}, {"BS_CENTER", "0x300"}, {"BS_TOP", "0x400"},
        {"BS_BOTTOM", "0x800"}, {"BS_VCENTER", "0xC00"}, {"BS_PUSHLIKE", "0x1000"}, {"BS_MULTILINE", "0x2000"},
        {"BS_NOTIFY", "0x4000"}, {"BS_FLAT", "0x8000"},
        // edits
        {"ES_LEFT", "0x0"}, {"ES_CENTER", "0x1"}, {"ES_RIGHT", "0x2"}, {"ES_MULTILINE", "0x4"},
        {"ES_UPPERCASE", "0x8"}, {"ES_LOWERCASE", "0x10"}, {"ES_PASSWORD", "0x20"}, {"ES_AUTOVSCROLL", "0x40"},
        {"ES_AUTOHSCROLL", "0x80"}, {"ES_NOHIDESEL", "0x100"}, {"ES_OEMCONVERT", "0x400"},
        {"ES_READONLY", "0x800"}, {"ES_WANTRETURN", "0x1000"}, {"ES_NUMBER", "0x2000"},
        // combo and list boxes, scroll bars
        {"CBS_SIMPLE", "0x1"}, {"CBS_DROPDOWN", "0x2"}, {"CBS_DROPDOWNLIST", "0x3"},
        {"CBS_OWNERDRAWFIXED", "0x10"}, {"CBS_OWNERDRAWVARIABLE", "0x20"}, {"CBS_AUTOHSCROLL", "0x40"},
        {"CBS_OEMCONVERT", "0x80"}, {"CBS_SORT", "0x100"}, {"CBS_HASSTRINGS", "0x200"},
        {"CBS_NOINTEGRALHEIGHT", "0x400"}, {"CBS_DISABLENOSCROLL", "0x800"}, {"CBS_UPPERCASE", "0x2000"},
        {"CBS_LOWERCASE", "0x4000"},
        {"LBS_NOTIFY", "0x1"}, {"LBS_SORT", "0x2"}, {"LBS_NOREDRAW", "0x4"}, {"LBS_MULTIPLESEL", "0x8"},
        {"LBS_OWNERDRAWFIXED", "0x10"}, {"LBS_OWNERDRAWVARIABLE", "0x20"}, {"LBS_HASSTRINGS", "0x40"},
        {"LBS_USETABSTOPS", "0x80"}, {"LBS_NOINTEGRALHEIGHT", "0x100"}, {"LBS_MULTICOLUMN", "0x200"},
        {"LBS_WANTKEYBOARDINPUT", "0x400"}, {"LBS_EXTENDEDSEL", "0x800"}, {"LBS_DISABLENOSCROLL", "0x1000"},
        {"LBS_NODATA", "0x2000"}, {"LBS_NOSEL", "0x4000"}, {"LBS_STANDARD", "0xA00003"},
        {"SBS_HORZ", "0x0"}, {"SBS_VERT", "0x1"}, {"SBS_TOPALIGN", "0x2"}, {"SBS_LEFTALIGN", "0x2"},
        {"SBS_BOTTOMALIGN", "0x4"}, {"SBS_RIGHTALIGN", "0x4"}, {"SBS_SIZEBOX", "0x8"}, {"SBS_SIZEGRIP", "0x10"},
        // common controls
        {"UDS_WRAP", "0x1"}, {"UDS_SETBUDDYINT", "0x2"}, {"UDS_ALIGNRIGHT", "0x4"}, {"UDS_ALIGNLEFT", "0x8"},
        {"UDS_AUTOBUDDY", "0x10"}, {"UDS_ARROWKEYS", "0x20"}, {"UDS_HORZ", "0x40"}, {"UDS_NOTHOUSANDS", "0x80"},
        {"UDS_HOTTRACK", "0x100"},
        {"TBS_AUTOTICKS", "0x1"}, {"TBS_VERT", "0x2"}, {"TBS_HORZ", "0x0"}, {"TBS_TOP", "0x4"},
        {"TBS_BOTTOM", "0x0"}, {"TBS_LEFT", "0x4"}, {"TBS_RIGHT", "0x0"}, {"TBS_BOTH", "0x8"},
        {"TBS_NOTICKS", "0x10"}, {"TBS_ENABLESELRANGE", "0x20"}, {"TBS_FIXEDLENGTH", "0x40"},
        {"TBS_NOTHUMB", "0x80"}, {"TBS_TOOLTIPS", "0x100"},
        {"TVS_HASBUTTONS", "0x1"}, {"TVS_HASLINES", "0x2"}, {"TVS_LINESATROOT", "0x4"}, {"TVS_EDITLABELS", "0x8"},
        {"TVS_DISABLEDRAGDROP", "0x10"}, {"TVS_SHOWSELALWAYS", "0x20"}, {"TVS_NOTOOLTIPS", "0x80"},
        {"TVS_CHECKBOXES", "0x100"}, {"TVS_TRACKSELECT", "0x200"}, {"TVS_SINGLEEXPAND", "0x400"},
        {"TVS_FULLROWSELECT", "0x1000"}, {"TVS_NOSCROLL", "0x2000"}, {"TVS_NOHSCROLL", "0x8000"},
        {"TCS_TABS", "0x0"}, {"TCS_MULTILINE", "0x200"}, {"TCS_FIXEDWIDTH", "0x400"}, {"TCS_FOCUSNEVER", "0x8000"},
        {"UPDOWN_CLASS", "\"msctls_updown32\""}, {"TRACKBAR_CLASS", "\"msctls_trackbar32\""},
        {"WC_TREEVIEW", "\"SysTreeView32\""}, {"WC_TABCONTROL", "\"SysTabControl32\""},
        {"TOOLTIPS_CLASS", "\"tooltips_class32\""}, {"PROGRESS_CLASS", "\"msctls_progress32\""},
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
  std::vector<std::string> includeDirs;  // where icon files are looked for after the script's folder
  std::set<std::string> files;           // icon files read
  uint16_t nextIconId = 1;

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

  // ---- dialogs ----

  static void Put16(std::vector<unsigned char>& d, uint32_t v) {
    d.push_back(static_cast<unsigned char>(v & 0xFF));
    d.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
  }
  static void Put32(std::vector<unsigned char>& d, uint32_t v) {
    Put16(d, v & 0xFFFF);
    Put16(d, v >> 16);
  }
  static void PutText(std::vector<unsigned char>& d, const std::u16string& s) {
    for (char16_t c : s) Put16(d, c);
    Put16(d, 0);
  }
  // A name or ordinal: a number is written as 0xFFFF and the ordinal.
  struct NameOrId {
    bool isId = false;
    uint16_t id = 0;
    std::u16string text;
  };
  static void PutNameOrId(std::vector<unsigned char>& d, const NameOrId& n) {
    if (n.isId) {
      Put16(d, 0xFFFF);
      Put16(d, n.id);
    } else {
      PutText(d, n.text);
    }
  }

  void Comma(const char* what) {
    if (!IsPunct(",")) Bad(std::string("',' expected before ") + what);
    ++pos;
  }

  int16_t Coordinate(const char* what) {
    long long v = Expression();
    if (v < -32768 || v > 32767) Bad(std::string(what) + " out of range");
    return static_cast<int16_t>(v);
  }

  // Ids and other 32-bit values: negative numbers wrap (-1 is 0xFFFFFFFF).
  uint32_t Dword() {
    long long v = Expression();
    return static_cast<uint32_t>(v);
  }

  // A string literal, or a name defined as one (the common controls' class
  // names); nullopt when the next token is neither.
  std::optional<std::u16string> StringValue() {
    if (Peek().kind == Tok::String) return toks[pos++].str;
    if (Peek().kind != Tok::Name) return std::nullopt;
    auto it = macros.find(Peek().text);
    if (it == macros.end()) return std::nullopt;
    SourceLine body{it->second, Peek().where ? Peek().where->file : "", Peek().where ? Peek().where->line : 0};
    std::vector<Token> sub = Tokenize({body});
    if (sub.size() != 2 || sub[0].kind != Tok::String) return std::nullopt;
    ++pos;
    return sub[0].str;
  }

  // Control text: a string, or a number that names a resource (ICON).
  NameOrId TextOrId() {
    NameOrId n;
    if (auto s = StringValue()) {
      n.text = *s;
    } else {
      n.isId = true;
      n.id = Word("resource id");
    }
    return n;
  }

  // Style expressions: terms joined by '|', each OR-ed into the value in turn;
  // "NOT term" clears the term's bits from what the value holds so far.
  uint32_t Style(uint32_t value) {
    for (;;) {
      bool negate = IsName("NOT");
      if (negate) ++pos;
      const Token& t = Peek();
      ExprParser p{toks, pos, macros, false, 0, t.where ? t.where->file : "", t.where ? t.where->line : 0};
      uint32_t term = static_cast<uint32_t>(p.Binary(4));  // stops at '|'
      pos = p.pos;
      value = negate ? (value & ~term) : (value | term);
      if (!IsPunct("|")) return value;
      ++pos;
    }
  }

  static bool StatementEnds(const Token& t) { return t.kind != Tok::Punct || t.text != ","; }

  struct ControlKind {
    const char* keyword;
    uint16_t classOrdinal;  // 0x80 button ... 0x85 combo box
    uint32_t base;          // always set (unless NOT clears it)
    uint32_t byDefault;     // set only when the statement gives no style
    bool hasText;
  };

  void DialogControl(std::vector<unsigned char>& d) {
    static const ControlKind kinds[] = {
        {"LTEXT", 0x82, 0x0, 0x00020000, true},
        {"RTEXT", 0x82, 0x2, 0x00020000, true},
        {"CTEXT", 0x82, 0x1, 0x00020000, true},
        {"PUSHBUTTON", 0x80, 0x00010000, 0, true},
        {"DEFPUSHBUTTON", 0x80, 0x00010001, 0, true},
        {"CHECKBOX", 0x80, 0x00010002, 0, true},
        {"AUTOCHECKBOX", 0x80, 0x00010003, 0, true},
        {"AUTORADIOBUTTON", 0x80, 0x9, 0x00010000, true},
        {"GROUPBOX", 0x80, 0x7, 0, true},
        {"EDITTEXT", 0x81, 0x00810000, 0, false},
        {"COMBOBOX", 0x85, 0x0, 0x00010001, false},
        {"LISTBOX", 0x83, 0x00800001, 0, false},
        {"SCROLLBAR", 0x84, 0x0, 0, false},
        {"ICON", 0x82, 0x3, 0, true},
    };
    const uint32_t childVisible = 0x50000000;  // WS_CHILD | WS_VISIBLE
    NameOrId text, cls;
    text.text.clear();
    uint32_t id, style, exStyle = 0, helpId = 0;
    int16_t x, y, cx = 0, cy = 0;
    if (IsName("CONTROL")) {
      ++pos;
      text = TextOrId();
      Comma("the id");
      id = Dword();
      Comma("the class");
      auto c = StringValue();
      if (!c) Bad("CONTROL needs its class name as a string");
      // Class names are kept as written, in upper case (the window manager
      // compares them without case).
      for (char16_t& ch : *c)
        if (ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - u'a' + u'A');
      cls.text = *c;
      Comma("the style");
      style = Style(childVisible);
      Comma("x");
      x = Coordinate("x");
      Comma("y");
      y = Coordinate("y");
      Comma("width");
      cx = Coordinate("width");
      Comma("height");
      cy = Coordinate("height");
    } else {
      const ControlKind* kind = nullptr;
      for (const ControlKind& k : kinds)
        if (IsName(k.keyword)) kind = &k;
      if (!kind) Bad("unsupported control statement " + (Peek().kind == Tok::Name ? Peek().text : "'" + Peek().text + "'"));
      bool icon = std::string(kind->keyword) == "ICON";
      ++pos;
      if (kind->hasText) {
        text = TextOrId();
        Comma("the id");
      }
      id = Dword();
      Comma("x");
      x = Coordinate("x");
      Comma("y");
      y = Coordinate("y");
      if (!icon || !StatementEnds(Peek())) {
        Comma("width");
        cx = Coordinate("width");
        Comma("height");
        cy = Coordinate("height");
        if (icon) cx = cy = 0;  // an icon control takes the icon's size
      }
      cls.isId = true;
      cls.id = kind->classOrdinal;
      style = childVisible | kind->base;
      if (!StatementEnds(Peek())) {
        ++pos;
        style = Style(style);
      } else {
        style |= kind->byDefault;
      }
    }
    if (!StatementEnds(Peek())) {
      ++pos;
      exStyle = Style(0);
      if (!StatementEnds(Peek())) {
        ++pos;
        helpId = Dword();
      }
    }
    if (IsName("BEGIN") || IsPunct("{")) Bad("control data blocks are not supported");
    while (d.size() % 4) d.push_back(0);
    Put32(d, helpId);
    Put32(d, exStyle);
    Put32(d, style);
    Put16(d, static_cast<uint16_t>(x));
    Put16(d, static_cast<uint16_t>(y));
    Put16(d, static_cast<uint16_t>(cx));
    Put16(d, static_cast<uint16_t>(cy));
    Put32(d, id);
    PutNameOrId(d, cls);
    PutNameOrId(d, text);
    Put16(d, 0);  // no creation data
  }

  // DIALOGEX in Windows' binary form (DLGTEMPLATEEX, then one DLGITEMTEMPLATEEX
  // per control on a four-byte boundary).
  void DialogEx(uint16_t nameId, const SourceLine* where) {
    ++pos;
    if (IsName("DISCARDABLE") || IsName("MOVEABLE") || IsName("PURE") || IsName("PRELOAD") || IsName("LOADONCALL") ||
        IsName("FIXED") || IsName("IMPURE"))
      Bad("memory options are not supported");
    int16_t x = Coordinate("x");
    Comma("y");
    int16_t y = Coordinate("y");
    Comma("width");
    int16_t cx = Coordinate("width");
    Comma("height");
    int16_t cy = Coordinate("height");
    uint32_t helpId = 0;
    if (IsPunct(",")) {
      ++pos;
      helpId = Dword();
    }
    uint16_t lang = language;
    std::optional<uint32_t> style;
    uint32_t exStyle = 0;
    std::optional<std::u16string> caption;
    struct Font {
      uint16_t size = 0, weight = 0;
      uint8_t italic = 0, charset = 1;
      std::u16string face;
    };
    std::optional<Font> font;
    for (;;) {
      if (IsName("STYLE")) {
        ++pos;
        style = Style(0);
      } else if (IsName("EXSTYLE")) {
        ++pos;
        exStyle = Style(0);
      } else if (IsName("CAPTION")) {
        ++pos;
        if (Peek().kind != Tok::String) Bad("CAPTION needs a string");
        caption = toks[pos++].str;
      } else if (IsName("FONT")) {
        ++pos;
        Font f;
        f.size = Word("point size");
        Comma("the typeface");
        if (Peek().kind != Tok::String) Bad("FONT needs a typeface string");
        f.face = toks[pos++].str;
        if (IsPunct(",")) {
          ++pos;
          f.weight = Word("weight");
          if (IsPunct(",")) {
            ++pos;
            long long v = Expression();
            if (v < 0 || v > 0xFF) Bad("italic out of range");
            f.italic = static_cast<uint8_t>(v);
            if (IsPunct(",")) {
              ++pos;
              v = Expression();
              if (v < 0 || v > 0xFF) Bad("character set out of range");
              f.charset = static_cast<uint8_t>(v);
            }
          }
        }
        font = f;
      } else if (IsName("LANGUAGE")) {
        ++pos;
        lang = LanguagePair();
      } else if (IsName("CHARACTERISTICS") || IsName("VERSION")) {
        ++pos;
        Expression();
      } else if (IsName("MENU") || IsName("CLASS")) {
        Bad(Peek().text + " in a dialog is not supported");
      } else {
        break;
      }
    }
    if (!(IsName("BEGIN") || IsPunct("{"))) Bad("DIALOGEX needs BEGIN or {");
    ++pos;
    uint32_t dlgStyle = style ? *style : 0x80880000;  // WS_POPUP | WS_BORDER | WS_SYSMENU
    if (caption) dlgStyle |= 0x00C00000;              // WS_CAPTION
    if (font) dlgStyle |= 0x40;                       // DS_SETFONT
    std::vector<unsigned char> items;
    uint32_t count = 0;
    for (;;) {
      if (IsName("END") || IsPunct("}")) {
        ++pos;
        break;
      }
      if (Peek().kind == Tok::End) Bad("DIALOGEX without END");
      DialogControl(items);
      ++count;
    }
    if (count > 0xFFFF) Fail(where->file, where->line, "too many controls");
    Resource r{5, nameId, lang, {}};
    auto& d = r.data;
    Put16(d, 1);       // dlgVer
    Put16(d, 0xFFFF);  // signature
    Put32(d, helpId);
    Put32(d, exStyle);
    Put32(d, dlgStyle);
    Put16(d, count);
    Put16(d, static_cast<uint16_t>(x));
    Put16(d, static_cast<uint16_t>(y));
    Put16(d, static_cast<uint16_t>(cx));
    Put16(d, static_cast<uint16_t>(cy));
    Put16(d, 0);  // no menu
    Put16(d, 0);  // the dialog class
    PutText(d, caption ? *caption : std::u16string());
    if (font) {
      Put16(d, font->size);
      Put16(d, font->weight);
      d.push_back(font->italic);
      d.push_back(font->charset);
      PutText(d, font->face);
    }
    // The controls start on a four-byte boundary of the template.
    if (!items.empty())
      while (d.size() % 4) d.push_back(0);
    d.insert(d.end(), items.begin(), items.end());
    for (const Resource& other : resources)
      if (other.typeId == 5 && other.nameId == nameId && other.language == lang)
        Fail(where->file, where->line, "dialog " + std::to_string(nameId) + " defined twice");
    resources.push_back(std::move(r));
  }

  // The bytes of a file named by the next string token, found beside the
  // script or in an include folder.
  std::vector<unsigned char> ReadNamedFile(const char* what, const SourceLine* where, std::string* nameOut) {
    ++pos;
    if (Peek().kind != Tok::String) Bad(std::string(what) + " needs a file name");
    std::string name;
    for (char16_t c : toks[pos].str) {
      if (c > 0x7F) Bad(std::string(what) + " file names are ASCII");
      name += static_cast<char>(c);
    }
    ++pos;
    std::vector<std::string> dirs{where ? Preprocessor::FolderOf(where->file) : std::string(".")};
    dirs.insert(dirs.end(), includeDirs.begin(), includeDirs.end());
    std::string found;
    for (const auto& dir : dirs) {
      std::string candidate = !name.empty() && name[0] == '/' ? name : dir + "/" + name;
      if (std::ifstream(candidate).good()) {
        found = candidate;
        break;
      }
    }
    if (found.empty()) Bad("cannot find " + std::string(what) + " file " + name);
    files.insert(found);
    std::ifstream in(found, std::ios::binary);
    *nameOut = name;
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // nameId BITMAP "file.bmp": the file without its 14-byte file header (the
  // packed DIB) as RT_BITMAP, as windres stores it.
  void Bitmap(uint16_t nameId, const SourceLine* where) {
    std::string name;
    const std::vector<unsigned char> bytes = ReadNamedFile("bitmap", where, &name);
    if (bytes.size() < 14 + 40 || bytes[0] != 'B' || bytes[1] != 'M') Bad(name + " is not a bitmap file");
    const uint32_t header = static_cast<uint32_t>(bytes[14] | bytes[15] << 8 | bytes[16] << 16 | bytes[17] << 24);
    if (header < 40 || header > bytes.size() - 14) Bad(name + ": bitmap header cut short");
    for (const Resource& other : resources)
      if (other.typeId == 2 && other.nameId == nameId && other.language == language)
        Fail(where->file, where->line, "bitmap " + std::to_string(nameId) + " defined twice");
    resources.push_back(Resource{2, nameId, language, std::vector<unsigned char>(bytes.begin() + 14, bytes.end())});
  }

  // nameId ICON "file.ico": the file's images as RT_ICON resources and their
  // directory as RT_GROUP_ICON, as windres lays them out.
  void Icon(uint16_t nameId, const SourceLine* where) {
    std::string name;
    const std::vector<unsigned char> bytes = ReadNamedFile("icon", where, &name);
    auto u16 = [&](size_t at) { return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8); };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (bytes.size() < 6 || u16(0) != 0 || u16(2) != 1 || u16(4) == 0) Bad(name + " is not an icon file");
    const uint32_t count = u16(4);
    if (bytes.size() < 6 + 16 * static_cast<size_t>(count)) Bad(name + ": directory cut short");
    Resource group{14, nameId, language, {}};
    Put16(group.data, 0);
    Put16(group.data, 1);
    Put16(group.data, count);
    for (uint32_t i = 0; i < count; ++i) {
      const size_t e = 6 + 16 * static_cast<size_t>(i);
      const uint32_t size = u32(e + 8), offset = u32(e + 12);
      if (offset > bytes.size() || size > bytes.size() - offset) Bad(name + ": image " + std::to_string(i) + " lies outside the file");
      const uint16_t id = nextIconId++;
      Resource image{3, id, language, std::vector<unsigned char>(bytes.begin() + offset, bytes.begin() + offset + size)};
      group.data.insert(group.data.end(), bytes.begin() + e, bytes.begin() + e + 12);
      Put16(group.data, id);
      resources.push_back(std::move(image));
    }
    for (const Resource& other : resources)
      if (other.typeId == 14 && other.nameId == nameId && other.language == language)
        Fail(where->file, where->line, "icon " + std::to_string(nameId) + " defined twice");
    resources.push_back(std::move(group));
  }

  void Run() {
    while (Peek().kind != Tok::End) {
      if (IsName("LANGUAGE")) {
        ++pos;
        language = LanguagePair();
      } else if (IsName("STRINGTABLE")) {
        StringTable();
      } else if (Peek().kind == Tok::Number || (Peek().kind == Tok::Name && toks[pos + 1].kind == Tok::Name &&
                                                 macros.count(Peek().text))) {
        const SourceLine* where = Peek().where;
        uint16_t nameId = Word("resource id");
        if (IsName("ICON")) {
          Icon(nameId, where);
          continue;
        }
        if (IsName("BITMAP")) {
          Bitmap(nameId, where);
          continue;
        }
        if (!IsName("DIALOGEX")) {
          Bad("unsupported statement " + (Peek().kind == Tok::Name ? Peek().text : "'" + Peek().text + "'"));
        }
        DialogEx(nameId, where);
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

// A .res file as windres writes one: an empty first entry, then each resource
// (sorted by type, name and language) with a header naming its type and name
// by ordinal, memory flags MOVEABLE | PURE | DISCARDABLE and its language,
// headers and data each on a four-byte boundary.
std::string ResFile(std::vector<Resource> resources) {
  std::sort(resources.begin(), resources.end(), [](const Resource& a, const Resource& b) {
    return std::tie(a.typeId, a.nameId, a.language) < std::tie(b.typeId, b.nameId, b.language);
  });
  std::vector<unsigned char> out;
  auto entry = [&](uint16_t type, uint16_t name, uint16_t flags, uint16_t lang, const std::vector<unsigned char>& data) {
    Compiler::Put32(out, static_cast<uint32_t>(data.size()));
    Compiler::Put32(out, 32);
    Compiler::Put16(out, 0xFFFF);
    Compiler::Put16(out, type);
    Compiler::Put16(out, 0xFFFF);
    Compiler::Put16(out, name);
    Compiler::Put32(out, 0);  // data version
    Compiler::Put16(out, flags);
    Compiler::Put16(out, lang);
    Compiler::Put32(out, 0);  // version
    Compiler::Put32(out, 0);  // characteristics
    out.insert(out.end(), data.begin(), data.end());
    while (out.size() % 4) out.push_back(0);
  };
  entry(0, 0, 0, 0, {});
  // Icons and their directories are MOVEABLE | DISCARDABLE, everything else also PURE.
  for (const Resource& r : resources)
    entry(r.typeId, r.nameId, r.typeId == 3 || r.typeId == 14 ? 0x1010 : 0x1030, r.language, r.data);
  return std::string(out.begin(), out.end());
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
  fprintf(stderr,
          "usage: tolvrc [-I folder]... [--depfile file] -o out.cpp script.rc\n"
          "       tolvrc [-I folder]... --res out.res script.rc\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string outPath, depPath, script;
  bool res = false;
  Preprocessor pp;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-o" && i + 1 < argc) outPath = argv[++i];
    else if (a == "--res" && i + 1 < argc) outPath = argv[++i], res = true;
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
    c.includeDirs = pp.includeDirs;
    c.Run();
    pp.dependencies.insert(c.files.begin(), c.files.end());
    std::string name = script.substr(script.rfind('/') == std::string::npos ? 0 : script.rfind('/') + 1);
    std::string text = res ? ResFile(c.resources) : Generate(c.resources, name);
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
