// Makes operator new fail on purpose for one library: while a rule is in
// force, the throwing allocation that code of that library asks for after
// `skip` others went through throws std::bad_alloc (once); the nothrow forms
// always allocate. The replacement
// operators of new_faults.cpp serve the whole test program; without a rule
// they allocate as usual.
#pragma once
#include <cstddef>

namespace newfaults {

// `library`: any address inside the library (its module handle will do).
void FailOnce(const void* library, size_t skip);
void Clear();
// How many allocations the rule has failed since it was set.
size_t Failed();

// A rule for the duration of a scope.
struct Rule {
  Rule(const void* library, size_t skip) { FailOnce(library, skip); }
  ~Rule() { Clear(); }
  Rule(const Rule&) = delete;
  Rule& operator=(const Rule&) = delete;
};

}  // namespace newfaults
