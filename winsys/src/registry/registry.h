// The registry's tree, shared by the registry calls and by saving and loading.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../internal.h"

namespace winsys::registry {

struct Value {
  std::u16string name;
  DWORD type = 0;
  std::vector<BYTE> data;
};

struct Key {
  std::u16string name;
  std::weak_ptr<Key> parent;
  std::vector<std::shared_ptr<Key>> subkeys;  // sorted by upper-cased name, as Windows enumerates them
  std::vector<Value> values;                   // creation order
  uint64_t lastWrite = 0;
  bool deleted = false;  // open handles then answer ERROR_KEY_DELETED
};

// Adds a sub-key in its place among its sorted siblings.
void InsertSubKey(Key& parent, std::shared_ptr<Key> child);

// The root keys: 0 HKEY_LOCAL_MACHINE, 1 HKEY_CURRENT_USER, 2 HKEY_USERS.
std::shared_ptr<Key> RootKey(int which);
// Puts loaded trees in place; handles open on the old ones see deleted keys.
void ReplaceRoots(std::shared_ptr<Key> machine, std::shared_ptr<Key> user, std::shared_ptr<Key> users);
// Guards every key and value.
std::recursive_mutex& Lock();

}  // namespace winsys::registry
