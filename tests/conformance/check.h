// A small check harness for the conformance programs. The programs use Win32
// calls only, so the same sources build against winsys and against Windows.
//
//   CONF_TEST(Registry, ValueNamesIgnoreCase) { ... CHECK_EQ(a, b); ... }
//
// Checks: CHECK(cond), CHECK_EQ(a, b) for integers and pointers, CHECK_WSTR(a, b)
// for WCHAR strings, CHECK_STR(a, b) for char strings, CHECK_MEM(a, b, n),
// CHECK_LASTERROR(code). A *_AS variant takes a check id first: when the
// program runs under Wine and divergences.txt lists that id, a failure of that
// check is reported as a known divergence instead of a failure.
#pragma once
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "fixture.h"

namespace conf {

struct TestCase {
  const char* group;
  const char* name;
  void (*fn)();
};

inline std::vector<TestCase>& Registry() {
  static std::vector<TestCase> tests;
  return tests;
}

struct Registrar {
  Registrar(const char* g, const char* n, void (*fn)()) { Registry().push_back({g, n, fn}); }
};

struct State {
  int failures = 0;       // failed checks in the running test
  int divergences = 0;    // tolerated checks in the running test
  std::vector<std::string> divergent;  // ids listed for Wine
  std::vector<std::string> shown;      // listed ids that Wine showed in this run
};

inline State& Current() {
  static State s;
  return s;
}

inline bool IsListedDivergence(const char* id) {
  if (!id || !conf_IsWine()) return false;
  for (const auto& d : Current().divergent)
    if (d == id) return true;
  return false;
}

// Notes that Wine still shows a listed divergence (so the list stays true).
inline void Shown(const char* id) {
  for (const auto& s : Current().shown)
    if (s == id) return;
  Current().shown.push_back(id);
}

// True when the program runs under Wine and divergences.txt lists `id`: tests
// use it to step around a call that Wine does not implement at all (calling it
// would end the program), so the rest of the test still runs there.
inline bool WineLacks(const char* id) {
  if (!IsListedDivergence(id)) return false;
  Shown(id);
  return true;
}

// Listed divergences that Wine did not show in a whole run: each is stale.
inline std::vector<std::string> StaleDivergences() {
  std::vector<std::string> stale;
  for (const auto& d : Current().divergent) {
    bool shown = false;
    for (const auto& s : Current().shown) shown = shown || s == d;
    if (!shown) stale.push_back(d);
  }
  return stale;
}

inline std::string Printable(const WCHAR* s) {
  if (!s) return "(null)";
  std::string out = "\"";
  for (; *s; ++s) {
    unsigned c = static_cast<unsigned>(*s);
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      char buf[16];
      snprintf(buf, sizeof buf, "\\u%04X", c);
      out += buf;
    }
  }
  return out + "\"";
}

inline void Report(const char* id, const char* file, int line, const std::string& what) {
  if (IsListedDivergence(id)) {
    Shown(id);
    ++Current().divergences;
    printf("  known divergence %s at %s:%d: %s\n", id, file, line, what.c_str());
    return;
  }
  ++Current().failures;
  printf("  FAILED %s:%d: %s%s%s\n", file, line, what.c_str(), id ? " id=" : "", id ? id : "");
}

inline bool WideEqual(const WCHAR* a, const WCHAR* b) {
  if (!a || !b) return a == b;
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

template <class A, class B>
inline void CheckEq(const char* id, const char* file, int line, const char* ea, const char* eb, const A& a, const B& b) {
  if (a == b) return;
  char buf[512];
  snprintf(buf, sizeof buf, "%s == %s (%lld vs %lld)", ea, eb, (long long)(a), (long long)(b));
  Report(id, file, line, buf);
}

}  // namespace conf

#define CONF_CAT2(a, b) a##b
#define CONF_CAT(a, b) CONF_CAT2(a, b)
#define CONF_TEST(group, name)                                                             \
  static void CONF_CAT(conf_test_, CONF_CAT(group, CONF_CAT(_, name)))();                  \
  static conf::Registrar CONF_CAT(conf_reg_, CONF_CAT(group, CONF_CAT(_, name)))(          \
      #group, #name, &CONF_CAT(conf_test_, CONF_CAT(group, CONF_CAT(_, name))));           \
  static void CONF_CAT(conf_test_, CONF_CAT(group, CONF_CAT(_, name)))()

#define CHECK_AS(id, cond) \
  do { if (!(cond)) conf::Report(id, __FILE__, __LINE__, "CHECK(" #cond ")"); } while (0)
#define CHECK(cond) CHECK_AS(nullptr, cond)
#define CHECK_EQ_AS(id, a, b) conf::CheckEq(id, __FILE__, __LINE__, #a, #b, (a), (b))
#define CHECK_EQ(a, b) CHECK_EQ_AS(nullptr, a, b)
#define CHECK_WSTR_AS(id, a, b)                                                                \
  do {                                                                                         \
    const WCHAR* conf_a_ = (a);                                                                \
    const WCHAR* conf_b_ = (b);                                                                \
    if (!conf::WideEqual(conf_a_, conf_b_))                                                    \
      conf::Report(id, __FILE__, __LINE__,                                                     \
                   std::string(#a " == " #b " (") + conf::Printable(conf_a_) + " vs " +      \
                       conf::Printable(conf_b_) + ")");                                        \
  } while (0)
#define CHECK_WSTR(a, b) CHECK_WSTR_AS(nullptr, a, b)
#define CHECK_STR_AS(id, a, b)                                                                 \
  do {                                                                                         \
    const char* conf_a_ = (a);                                                                 \
    const char* conf_b_ = (b);                                                                 \
    if (!conf_a_ || !conf_b_ || strcmp(conf_a_, conf_b_) != 0)                                 \
      conf::Report(id, __FILE__, __LINE__,                                                     \
                   std::string(#a " == " #b " (\"") + (conf_a_ ? conf_a_ : "(null)") +       \
                       "\" vs \"" + (conf_b_ ? conf_b_ : "(null)") + "\")");                  \
  } while (0)
#define CHECK_STR(a, b) CHECK_STR_AS(nullptr, a, b)
#define CHECK_MEM_AS(id, a, b, n)                                                      \
  do {                                                                                 \
    if (memcmp((a), (b), (n)) != 0)                                                    \
      conf::Report(id, __FILE__, __LINE__, "CHECK_MEM(" #a ", " #b ", " #n ")");       \
  } while (0)
#define CHECK_MEM(a, b, n) CHECK_MEM_AS(nullptr, a, b, n)
#define CHECK_LASTERROR_AS(id, code) CHECK_EQ_AS(id, (long long)GetLastError(), (long long)(code))
#define CHECK_LASTERROR(code) CHECK_LASTERROR_AS(nullptr, code)
