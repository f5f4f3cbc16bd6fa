// INI profiles: sections of key=value lines. A write rewrites the whole file;
// a read reads the file's bytes and parses them again only when they differ
// from those of the file's last read (the last few files are kept), so a
// caller that asks for key after key of one or two files in turn does not
// parse them on every call, and another writer's change still shows at once.
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "../internal.h"

namespace {

using winsys::internal::EqualNoCase;

std::mutex g_lock;  // one profile call at a time, as read-modify-write must not interleave

enum class Encoding { Ansi, Utf16, Utf8 };

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string Trim(std::u16string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && IsBlank(s[a])) ++a;
  while (b > a && IsBlank(s[b - 1])) --b;
  return std::u16string(s.substr(a, b - a));
}

// One line of the file, its text kept as read (a write puts it back as it
// was) and what it declares, parsed once. A NUL inside a line ends what the
// line says: the rest up to the line break is kept but never read.
struct Line {
  std::u16string text;
  bool section = false;  // "[name]", the closing bracket perhaps missing
  bool key = false;      // "key = value" or a bare word; comments and blank lines are neither
  bool equals = false;   // a key line with an equals sign: only these hold a value
  std::u16string name;   // the section's or the key's name, trimmed
  std::u16string value;  // trimmed

  explicit Line(std::u16string t) : text(std::move(t)) {
    std::u16string_view said(text);
    said = said.substr(0, said.find(u'\0'));
    std::u16string s = Trim(said);
    if (s.empty() || s[0] == u';') return;
    if (s[0] == u'[') {
      size_t close = s.find(u']');
      section = true;
      name = Trim(std::u16string_view(s).substr(1, close == std::u16string::npos ? std::u16string::npos : close - 1));
      return;
    }
    size_t eq = s.find(u'=');
    equals = eq != std::u16string::npos;
    name = Trim(std::u16string_view(s).substr(0, eq));
    if (equals) value = Trim(std::u16string_view(s).substr(eq + 1));
    key = !name.empty();
  }
};

struct Profile {
  Encoding encoding = Encoding::Ansi;
  std::vector<Line> lines;
};

// A file read, parsed, with the bytes and the ANSI code page it was parsed
// from; the last kCachedFiles files, the latest first.
struct Cache {
  std::u16string path;
  std::string bytes;
  UINT codePage = 0;
  Profile profile;
};
constexpr size_t kCachedFiles = 4;
// A vector of fixed capacity rather than a deque: moving an entry to the
// front allocates nothing, so a program reading the same few files holds no
// more memory after a call than before it.
std::vector<Cache> g_cache = [] {
  std::vector<Cache> cache;
  cache.reserve(kCachedFiles);
  return cache;
}();

// A name without a folder names a file in the Windows folder.
std::u16string ProfilePath(const WCHAR* name) {
  std::u16string n = name ? name : u"win.ini";
  if (n.find_first_of(u"\\/:") != std::u16string::npos) return n;
  WCHAR win[MAX_PATH];
  UINT len = GetWindowsDirectoryW(win, MAX_PATH);
  return std::u16string(win, len) + u"\\" + n;
}

void Parse(const std::string& bytes, Profile& p) {
  std::u16string text;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    p.encoding = Encoding::Utf16;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
  } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    p.encoding = Encoding::Utf8;
    text = winsys::internal::FromUtf8(std::string_view(bytes).substr(3));
  } else {
    p.encoding = Encoding::Ansi;
    if (!bytes.empty()) {
      int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
      if (n > 0) {
        text.resize(static_cast<size_t>(n));
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), reinterpret_cast<LPWSTR>(&text[0]), n);
      }
    }
  }
  size_t i = 0;
  while (i < text.size()) {
    size_t j = i;
    while (j < text.size() && text[j] != u'\r' && text[j] != u'\n') ++j;
    p.lines.emplace_back(text.substr(i, j - i));
    if (j < text.size() && text[j] == u'\r' && j + 1 < text.size() && text[j + 1] == u'\n') ++j;
    i = j + 1;
  }
}

// The file as parsed, valid until the next profile call: the cached copy
// when the file's bytes are those it was parsed from. A file that cannot be
// read (missing included) gives an empty profile, false and *error.
bool Load(const std::u16string& path, const Profile** out, DWORD* error) {
  static const Profile empty;
  *out = &empty;
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    *error = GetLastError();
    return false;
  }
  std::string bytes;
  char buf[65536];
  DWORD got = 0;
  while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got) bytes.append(buf, got);
  CloseHandle(h);
  const UINT codePage = GetACP();
  for (auto it = g_cache.begin(); it != g_cache.end(); ++it) {
    if (it->path != path) continue;
    if (it->bytes == bytes && it->codePage == codePage) {
      std::rotate(g_cache.begin(), it, it + 1);
      *out = &g_cache.front().profile;
      return true;
    }
    g_cache.erase(it);
    break;
  }
  Cache fresh;
  Parse(bytes, fresh.profile);
  fresh.path = path;
  fresh.bytes = std::move(bytes);
  fresh.codePage = codePage;
  if (g_cache.size() == kCachedFiles) g_cache.pop_back();
  g_cache.insert(g_cache.begin(), std::move(fresh));
  *out = &g_cache.front().profile;
  return true;
}

// A copy of the file to change (empty when it does not exist yet); false
// with the last error set when it cannot be read.
bool LoadForWrite(const std::u16string& path, Profile* p) {
  const Profile* loaded = nullptr;
  DWORD error = 0;
  if (!Load(path, &loaded, &error) && error != ERROR_FILE_NOT_FOUND) {
    SetLastError(error);
    return false;
  }
  *p = *loaded;
  return true;
}

bool WriteWhole(const std::u16string& path, const std::string& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = bytes.empty() || WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  DWORD error = GetLastError();
  CloseHandle(h);
  if (!ok) {
    SetLastError(error);
    return false;
  }
  return true;
}

bool Save(const std::u16string& path, const Profile& p) {
  std::u16string text;
  for (const auto& l : p.lines) text += l.text + u"\r\n";
  std::string bytes;
  switch (p.encoding) {
    case Encoding::Utf16:
      bytes = "\xFF\xFE";
      for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
      }
      break;
    case Encoding::Utf8: bytes = "\xEF\xBB\xBF" + winsys::internal::ToUtf8(text); break;
    case Encoding::Ansi:
      if (!text.empty()) {
        int n = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(text.data()), static_cast<int>(text.size()),
                                    nullptr, 0, nullptr, nullptr);
        if (n > 0) {
          bytes.resize(static_cast<size_t>(n));
          WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(text.data()), static_cast<int>(text.size()), &bytes[0], n,
                              nullptr, nullptr);
        }
      }
      break;
  }
  // The new text goes to a scratch file beside the old one, which it then
  // replaces, so a failed write (a full disk) leaves the old file whole. A
  // file with special attributes, or one held open, is written in place.
  DWORD attrs = GetFileAttributesW(path.c_str());
  bool plain = attrs == INVALID_FILE_ATTRIBUTES || (attrs & ~DWORD(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL)) == 0;
  if (plain) {
    std::u16string scratch = path + u".~wr";
    if (WriteWhole(scratch, bytes)) {
      if (MoveFileExW(scratch.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
      DeleteFileW(scratch.c_str());
    } else {
      DWORD error = GetLastError();
      DeleteFileW(scratch.c_str());
      SetLastError(error);
      return false;
    }
  }
  return WriteWhole(path, bytes);
}

// Line range [first, end) of the section's body; false when absent.
bool FindSection(const Profile& p, std::u16string_view name, size_t* header, size_t* first, size_t* end) {
  for (size_t i = 0; i < p.lines.size(); ++i) {
    if (p.lines[i].section && EqualNoCase(p.lines[i].name, name)) {
      *header = i;
      *first = i + 1;
      size_t j = i + 1;
      while (j < p.lines.size() && !p.lines[j].section) ++j;
      *end = j;
      return true;
    }
  }
  return false;
}

// With `value`, only a line with an equals sign counts: a bare word is listed
// as a key but holds no value.
bool FindKey(const Profile& p, size_t first, size_t end, std::u16string_view key, size_t* at, std::u16string* value) {
  for (size_t i = first; i < end; ++i) {
    const Line& l = p.lines[i];
    if (l.key && EqualNoCase(l.name, key) && (!value || l.equals)) {
      *at = i;
      if (value) *value = l.value;
      return true;
    }
  }
  return false;
}

// A list of strings, each ended by a NUL, the list by another; the answer counts
// every character but the last NUL. When it does not fit: as much as fits in
// size - 2 characters, then two NULs, and the answer is size - 2.
DWORD ListOut(const std::vector<std::u16string>& items, WCHAR* buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  if (size == 1) {
    buffer[0] = 0;
    return 0;
  }
  std::u16string all;
  for (const auto& s : items) {
    all += s;
    all += u'\0';
  }
  if (all.size() + 1 <= size) {
    std::copy(all.begin(), all.end(), buffer);
    buffer[all.size()] = 0;
    if (all.empty()) buffer[1] = 0;
    return static_cast<DWORD>(all.size());
  }
  std::copy(all.begin(), all.begin() + (size - 2), buffer);
  buffer[size - 2] = 0;
  buffer[size - 1] = 0;
  return size - 2;
}

// One string: cut to size - 1 characters when it does not fit.
DWORD StringOut(std::u16string_view s, WCHAR* buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  size_t n = s.size() < size ? s.size() : size - 1;
  std::copy(s.begin(), s.begin() + n, buffer);
  buffer[n] = 0;
  return static_cast<DWORD>(n);
}

std::u16string StripQuotes(const std::u16string& v) {
  if (v.size() >= 2 && (v[0] == u'"' || v[0] == u'\'') && v.back() == v[0]) return v.substr(1, v.size() - 2);
  return v;
}

}  // namespace

extern "C" {

DWORD WINAPI GetPrivateProfileStringW(LPCWSTR app, LPCWSTR key, LPCWSTR def, LPWSTR buffer, DWORD size, LPCWSTR file) {
  try {
    std::lock_guard<std::mutex> g(g_lock);
    if (!buffer || size == 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    const Profile* loadedProfile = nullptr;
    DWORD error = 0;
    bool loaded = Load(ProfilePath(file), &loadedProfile, &error);
    const Profile& p = *loadedProfile;
    if (!app) {
      std::vector<std::u16string> names;
      for (const auto& l : p.lines)
        if (l.section) names.push_back(l.name);
      return ListOut(names, buffer, size);
    }
    size_t header, first, end;
    bool has = FindSection(p, app, &header, &first, &end);
    if (!key) {
      std::vector<std::u16string> keys;
      if (has)
        for (size_t i = first; i < end; ++i)
          if (p.lines[i].key && p.lines[i].equals) keys.push_back(p.lines[i].name);
      return ListOut(keys, buffer, size);
    }
    size_t at;
    std::u16string value;
    if (has && FindKey(p, first, end, key, &at, &value)) {
      SetLastError(NO_ERROR);
      return StringOut(StripQuotes(value), buffer, size);
    }
    // The default loses its trailing blanks.
    std::u16string d = def ? def : u"";
    while (!d.empty() && IsBlank(d.back())) d.pop_back();
    SetLastError(loaded ? ERROR_FILE_NOT_FOUND : error);
    return StringOut(d, buffer, size);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    if (buffer && size) buffer[0] = 0;
    return 0;
  }
}

UINT WINAPI GetPrivateProfileIntW(LPCWSTR app, LPCWSTR key, INT def, LPCWSTR file) {
  if (!app || !key) return static_cast<UINT>(def);
  WCHAR buf[64];
  if (!GetPrivateProfileStringW(app, key, u"", buf, 64, file)) return static_cast<UINT>(def);
  // Leading digits with an optional sign, hexadecimal after "0x"; anything
  // else gives 0.
  const WCHAR* s = buf;
  bool negative = false;
  if (*s == u'-' || *s == u'+') negative = *s++ == u'-';
  auto hexDigit = [](WCHAR c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
  };
  uint32_t v = 0;
  if (s[0] == u'0' && (s[1] == u'x' || s[1] == u'X') && hexDigit(s[2]) >= 0) {
    for (s += 2; hexDigit(*s) >= 0; ++s) v = v * 16 + static_cast<uint32_t>(hexDigit(*s));
  } else {
    while (*s >= u'0' && *s <= u'9') v = v * 10 + static_cast<uint32_t>(*s++ - u'0');
  }
  return negative ? 0u - v : v;
}

DWORD WINAPI GetPrivateProfileSectionW(LPCWSTR app, LPWSTR buffer, DWORD size, LPCWSTR file) {
  try {
    std::lock_guard<std::mutex> g(g_lock);
    if (!app || !buffer || size == 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    const Profile* loaded = nullptr;
    DWORD error = 0;
    Load(ProfilePath(file), &loaded, &error);
    const Profile& p = *loaded;
    std::vector<std::u16string> lines;
    size_t header, first, end;
    if (FindSection(p, app, &header, &first, &end)) {
      for (size_t i = first; i < end; ++i) {
        const Line& l = p.lines[i];
        if (l.key) lines.push_back(l.equals ? l.name + u"=" + l.value : l.name);
      }
    }
    return ListOut(lines, buffer, size);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

DWORD WINAPI GetPrivateProfileSectionNamesW(LPWSTR buffer, DWORD size, LPCWSTR file) {
  return GetPrivateProfileStringW(nullptr, nullptr, nullptr, buffer, size, file);
}

BOOL WINAPI WritePrivateProfileStringW(LPCWSTR app, LPCWSTR key, LPCWSTR value, LPCWSTR file) {
  try {
    std::lock_guard<std::mutex> g(g_lock);
    if (!app) {
      // All three null flushes the cache: there is nothing to flush, as a
      // read never trusts the cache past bytes that differ.
      SetLastError(key || value ? ERROR_INVALID_PARAMETER : NO_ERROR);
      return FALSE;
    }
    std::u16string path = ProfilePath(file);
    Profile p;
    if (!LoadForWrite(path, &p)) return FALSE;
    size_t header, first, end;
    bool has = FindSection(p, app, &header, &first, &end);
    if (!key) {
      if (!has) return TRUE;
      p.lines.erase(p.lines.begin() + static_cast<ptrdiff_t>(header), p.lines.begin() + static_cast<ptrdiff_t>(end));
      return Save(path, p) ? TRUE : FALSE;
    }
    size_t at;
    bool hasKey = has && FindKey(p, first, end, key, &at, nullptr);
    if (!value) {
      if (!hasKey) return TRUE;
      p.lines.erase(p.lines.begin() + static_cast<ptrdiff_t>(at));
      return Save(path, p) ? TRUE : FALSE;
    }
    if (hasKey) {
      // The key keeps its spelling in the file.
      p.lines[at] = Line(p.lines[at].name + u"=" + value);
    } else if (has) {
      size_t last = end;
      while (last > first && Trim(p.lines[last - 1].text).empty()) --last;
      p.lines.insert(p.lines.begin() + static_cast<ptrdiff_t>(last), Line(std::u16string(key) + u"=" + value));
    } else {
      while (!p.lines.empty() && Trim(p.lines.back().text).empty()) p.lines.pop_back();
      p.lines.emplace_back(std::u16string(1, u'[').append(app) + u"]");
      p.lines.emplace_back(std::u16string(key) + u"=" + value);
    }
    return Save(path, p) ? TRUE : FALSE;
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL WINAPI WritePrivateProfileSectionW(LPCWSTR app, LPCWSTR text, LPCWSTR file) {
  try {
    std::lock_guard<std::mutex> g(g_lock);
    if (!app) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    std::u16string path = ProfilePath(file);
    Profile p;
    if (!LoadForWrite(path, &p)) return FALSE;
    std::vector<Line> body;
    for (const WCHAR* s = text; s && *s; s += winsys::internal::Length(s) + 1) body.emplace_back(s);
    size_t header, first, end;
    if (FindSection(p, app, &header, &first, &end)) {
      p.lines.erase(p.lines.begin() + static_cast<ptrdiff_t>(text ? first : header),
                    p.lines.begin() + static_cast<ptrdiff_t>(end));
      if (text) p.lines.insert(p.lines.begin() + static_cast<ptrdiff_t>(first), body.begin(), body.end());
    } else if (text) {
      while (!p.lines.empty() && Trim(p.lines.back().text).empty()) p.lines.pop_back();
      p.lines.emplace_back(std::u16string(1, u'[').append(app) + u"]");
      p.lines.insert(p.lines.end(), body.begin(), body.end());
    } else {
      return TRUE;
    }
    return Save(path, p) ? TRUE : FALSE;
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

}  // extern "C"
