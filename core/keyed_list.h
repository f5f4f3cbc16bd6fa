// A singly linked list of data pointers with a key and a subkey per node.
// New nodes go to the head, so a walk from the head meets the newest first.
// The list owns its nodes, never their data.
#pragma once
#include <windows.h>

#include <cstdint>

struct KeyedListNode {
  uint64_t key;
  uint64_t subkey;
  KeyedListNode* next;  // the next older node
  void* data;
};
struct KeyedList {
  int32_t count;
  KeyedListNode* head;  // the newest node
};

// A subkey that matches any subkey in a lookup.
constexpr uint64_t kAnySubkey = 0xFFFF;

KeyedList* uiu_ListCreate();
// 1, or 0 for a null list, null data or no memory.
int uiu_ListAdd(KeyedList* list, uint64_t key, uint64_t subkey, void* data);
KeyedListNode* uiu_ListFindNode(KeyedList* list, uint64_t key, uint64_t subkey, KeyedListNode** predecessor);
void* uiu_ListFind(KeyedList* list, uint64_t key, uint64_t subkey);
int uiu_ListRemove(KeyedList* list, uint64_t key, uint64_t subkey);
// Frees every node and the list and nulls the pointer: 1, or 0 for a null pointer.
int uiu_ListDestroy(KeyedList** list);
int uiu_ListCount(const KeyedList* list);
// Data of the head node, with its successor in *next; null for a null or empty list.
void* uiu_ListFirst(KeyedList* list, KeyedListNode** next);
// Data of the node, with its successor in *next; null for a null node.
void* uiu_ListNext(KeyedListNode* node, KeyedListNode** next);

// Index access counts in insertion order: index 0 is the oldest entry,
// count - 1 the newest. Each walks from the head, so lists stay short.
// Data of entry i, or null when i is negative or not below the count.
void* uiu_ListGetAt(KeyedList* list, int i);
// Unlinks and frees entry i: 1, or 0 when there is no entry i.
int uiu_ListRemoveAt(KeyedList* list, int i);
// Inserts a node that becomes entry i (the former entry i and the newer ones
// move up by one): 1, or 0 when i is not below the count, the data is null or
// memory is short. Appending as the newest is uiu_ListAdd.
int uiu_ListInsertAt(KeyedList* list, int i, uint64_t key, uint64_t subkey, void* data);
