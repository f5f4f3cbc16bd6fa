// The keyed list shared by the settings core and the property-sheet shell.
#include "core/keyed_list.h"

namespace {

// A new node before `next`, or null without memory.
KeyedListNode* NewNode(uint64_t key, uint64_t subkey, void* data, KeyedListNode* next) {
  KeyedListNode* node = static_cast<KeyedListNode*>(GlobalAlloc(GPTR, sizeof(KeyedListNode)));
  if (node) *node = KeyedListNode{key, subkey, next, data};
  return node;
}

}  // namespace

KeyedList* uiu_ListCreate() { return static_cast<KeyedList*>(GlobalAlloc(GPTR, sizeof(KeyedList))); }

int uiu_ListAdd(KeyedList* list, uint64_t key, uint64_t subkey, void* data) {
  if (!list || !data) return 0;
  KeyedListNode* node = NewNode(key, subkey, data, list->head);
  if (!node) return 0;
  list->head = node;
  ++list->count;
  return 1;
}

KeyedListNode* uiu_ListFindNode(KeyedList* list, uint64_t key, uint64_t subkey, KeyedListNode** predecessor) {
  if (predecessor) *predecessor = nullptr;
  if (!list) return nullptr;
  KeyedListNode* before = nullptr;
  for (KeyedListNode* n = list->head; n; before = n, n = n->next) {
    if (predecessor) *predecessor = before;
    if (n->key == key && (subkey == kAnySubkey || n->subkey == subkey)) return n;
  }
  if (predecessor) *predecessor = nullptr;
  return nullptr;
}

void* uiu_ListFind(KeyedList* list, uint64_t key, uint64_t subkey) {
  KeyedListNode* n = uiu_ListFindNode(list, key, subkey, nullptr);
  return n ? n->data : nullptr;
}

int uiu_ListRemove(KeyedList* list, uint64_t key, uint64_t subkey) {
  KeyedListNode* before = nullptr;
  KeyedListNode* n = uiu_ListFindNode(list, key, subkey, &before);
  if (!n) return 0;
  if (before)
    before->next = n->next;
  else
    list->head = n->next;
  GlobalFree(n);
  --list->count;
  return 1;
}

int uiu_ListDestroy(KeyedList** list) {
  if (!list) return 0;
  if (*list) {
    for (KeyedListNode* n = (*list)->head; n;) {
      KeyedListNode* next = n->next;
      GlobalFree(n);
      n = next;
    }
    GlobalFree(*list);
    *list = nullptr;
  }
  return 1;
}

int uiu_ListCount(const KeyedList* list) { return list ? list->count : -1; }

void* uiu_ListFirst(KeyedList* list, KeyedListNode** next) {
  if (next) *next = nullptr;
  if (!list || !list->head) return nullptr;
  if (next) *next = list->head->next;
  return list->head->data;
}

void* uiu_ListNext(KeyedListNode* node, KeyedListNode** next) {
  if (next) *next = nullptr;
  if (!node) return nullptr;
  if (next) *next = node->next;
  return node->data;
}

namespace {

// The node holding insertion-order entry i and its predecessor (the next newer
// node, null for the head); null when there is no entry i.
KeyedListNode* NodeAt(KeyedList* list, int i, KeyedListNode** newer) {
  *newer = nullptr;
  if (!list || i < 0 || i >= list->count) return nullptr;
  // The head is entry count - 1; walking toward older entries counts down.
  KeyedListNode* n = list->head;
  for (int at = list->count - 1; n && at > i; --at) {
    *newer = n;
    n = n->next;
  }
  return n;
}

}  // namespace

void* uiu_ListGetAt(KeyedList* list, int i) {
  KeyedListNode* newer = nullptr;
  KeyedListNode* n = NodeAt(list, i, &newer);
  return n ? n->data : nullptr;
}

int uiu_ListRemoveAt(KeyedList* list, int i) {
  KeyedListNode* newer = nullptr;
  KeyedListNode* n = NodeAt(list, i, &newer);
  if (!n) return 0;
  if (newer)
    newer->next = n->next;
  else
    list->head = n->next;
  GlobalFree(n);
  --list->count;
  return 1;
}

int uiu_ListInsertAt(KeyedList* list, int i, uint64_t key, uint64_t subkey, void* data) {
  KeyedListNode* newer = nullptr;
  KeyedListNode* at = NodeAt(list, i, &newer);
  if (!at || !data) return 0;
  // The new node goes right behind entry i in the walk (older than it), so
  // it takes index i and entry i moves up.
  KeyedListNode* node = NewNode(key, subkey, data, at->next);
  if (!node) return 0;
  at->next = node;
  ++list->count;
  return 1;
}
