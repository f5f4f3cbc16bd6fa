// Saving the whole registry to a host file and reading it back, for tools
// that keep a registry between runs. The format is line based UTF-8 text:
//
//   tolv-registry 1
//   K <depth> "<name>"                     a key; depth 0 is a root key
//   V <type> "<name>" =<hex bytes>         a value of the last key
//
// Names keep printable ASCII as it is; every other UTF-16 unit, '%', '"' and
// the blank are written as %XXXX. Keys come depth first in creation order.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "registry.h"
#include "winsys/sim.h"

namespace winsys::registry {
namespace {

const char* const kHeader = "tolv-registry 1";
const char16_t* const kRootNames[3] = {u"HKEY_LOCAL_MACHINE", u"HKEY_CURRENT_USER", u"HKEY_USERS"};

std::string EscapeName(const std::u16string& name) {
  std::string out = "\"";
  for (char16_t c : name) {
    if (c > 0x20 && c < 0x7f && c != u'%' && c != u'"') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "%%%04X", static_cast<unsigned>(c));
      out += buf;
    }
  }
  return out + "\"";
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool UnescapeName(const std::string& text, std::u16string& name) {
  name.clear();
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
  for (size_t i = 1; i + 1 < text.size();) {
    char c = text[i];
    if (c == '%') {
      if (i + 5 > text.size() - 1) return false;
      unsigned v = 0;
      for (size_t k = 1; k <= 4; ++k) {
        int d = HexDigit(text[i + k]);
        if (d < 0) return false;
        v = v * 16 + static_cast<unsigned>(d);
      }
      // The registry calls take names ended by a NUL: a name holding one
      // could be listed but never opened, read or deleted.
      if (v == 0) return false;
      name += static_cast<char16_t>(v);
      i += 5;
    } else {
      if (c <= 0x20 || c >= 0x7f || c == '"') return false;
      name += static_cast<char16_t>(c);
      ++i;
    }
  }
  return true;
}

void WriteKey(std::ostream& out, const Key& key, int depth) {
  out << "K " << depth << ' ' << EscapeName(key.name) << '\n';
  for (const Value& v : key.values) {
    out << "V " << v.type << ' ' << EscapeName(v.name) << " =";
    static const char digits[] = "0123456789ABCDEF";
    for (BYTE b : v.data) out << digits[b >> 4] << digits[b & 15];
    out << '\n';
  }
  for (const auto& c : key.subkeys) WriteKey(out, *c, depth + 1);
}

bool ParseUnsigned(const std::string& text, uint64_t max, uint64_t& value) {
  if (text.empty() || text.size() > 10) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value <= max;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    size_t j = line.find(' ', i);
    if (j == std::string::npos) j = line.size();
    out.push_back(line.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

std::string PathOrDefault(const std::string& hostPath) {
  return hostPath.empty() ? internal::RootFolder() + "/registry.txt" : hostPath;
}

// Reads the whole text into three fresh root keys; false on any flaw.
bool Parse(std::istream& in, std::shared_ptr<Key> roots[3]) {
  std::string line;
  if (!std::getline(in, line) || line != kHeader) return false;
  std::vector<std::shared_ptr<Key>> chain;  // the open key at each depth
  uint64_t now = internal::NowFileTime();
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::vector<std::string> f = Fields(line);
    if (f[0] == "K") {
      uint64_t depth;
      std::u16string name;
      if (f.size() != 3 || !ParseUnsigned(f[1], 512, depth) || !UnescapeName(f[2], name)) return false;
      if (depth > chain.size()) return false;
      chain.resize(depth);
      auto key = std::make_shared<Key>();
      key->name = name;
      key->lastWrite = now;
      if (depth == 0) {
        int which = -1;
        for (int r = 0; r < 3; ++r)
          if (name == kRootNames[r]) which = r;
        if (which < 0 || roots[which]) return false;
        roots[which] = key;
      } else {
        if (name.empty() || name.size() > 255 || name.find(u'\\') != std::u16string::npos) return false;
        auto& parent = chain.back();
        for (auto& c : parent->subkeys)
          if (internal::EqualNoCase(c->name, name)) return false;
        key->parent = parent;
        InsertSubKey(*parent, key);
      }
      chain.push_back(key);
    } else if (f[0] == "V") {
      uint64_t type;
      std::u16string name;
      if (chain.empty() || f.size() != 4 || !ParseUnsigned(f[1], 0xffffffffu, type) || !UnescapeName(f[2], name))
        return false;
      const std::string& hex = f[3];
      if (hex.empty() || hex[0] != '=' || (hex.size() - 1) % 2 != 0) return false;
      Value v;
      v.name = name;
      v.type = static_cast<DWORD>(type);
      v.data.reserve((hex.size() - 1) / 2);
      for (size_t i = 1; i + 1 < hex.size(); i += 2) {
        int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        v.data.push_back(static_cast<BYTE>(hi * 16 + lo));
      }
      Key& key = *chain.back();
      for (auto& other : key.values)
        if (internal::EqualNoCase(other.name, name)) return false;
      key.values.push_back(std::move(v));
    } else {
      return false;
    }
  }
  if (in.bad()) return false;
  for (int r = 0; r < 3; ++r)
    if (!roots[r]) return false;
  return true;
}

}  // namespace
}  // namespace winsys::registry

namespace winsys::sim {

bool SaveRegistry(const std::string& hostPath) {
  using namespace winsys::registry;
  std::ostringstream text;
  {
    std::lock_guard<std::recursive_mutex> g(Lock());
    text << kHeader << '\n';
    for (int r = 0; r < 3; ++r) WriteKey(text, *RootKey(r), 0);
  }
  std::string path = PathOrDefault(hostPath);
  std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text.str();
    out.flush();
    if (!out) {
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

bool LoadRegistry(const std::string& hostPath) {
  using namespace winsys::registry;
  std::ifstream in(PathOrDefault(hostPath), std::ios::binary);
  if (!in) return false;
  std::shared_ptr<Key> roots[3];
  if (!Parse(in, roots)) return false;
  ReplaceRoots(roots[0], roots[1], roots[2]);
  return true;
}

}  // namespace winsys::sim
