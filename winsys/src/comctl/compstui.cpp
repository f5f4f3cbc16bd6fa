// The built-in compstui.dll: CommonPropertySheetUIW and the ComPropSheet
// functions its callbacks call. Callbacks form a tree of groups: the caller's
// callback is the top group; each CPSFUNC_ADD_PFNPROPSHEETUIW adds a group
// under the one it was called for, and each added page belongs to its group.
// Reasons go in Windows' order: INIT as a group is added, GET_INFO_HEADER to
// the top group (its flags decide PSH_NOAPPLYNOW and the title), the sheet,
// SET_RESULT to every group that owns pages (passed on to the group above
// while the answer is 1 or more), DESTROY to every group, last added first.
#include <algorithm>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

#include "compstui.h"
#include "comctl_internal.h"
#include "property_sheet.h"
#include "winsys/sim.h"

namespace winsys::comctl {

namespace {

struct Node {
  bool group = false;
  Node* parent = nullptr;
  std::vector<Node*> children;  // pages and groups, in the order they were added
  HPROPSHEETPAGE page = nullptr;
  PFNPROPSHEETUI callback = nullptr;
  PROPSHEETUI_INFO info{};
};

struct Session {
  std::vector<std::unique_ptr<Node>> nodes;  // in the order they were added
  Node* start = nullptr;
};

std::recursive_mutex g_lock;
std::vector<Session*> g_sessions;

LONG_PTR CALLBACK ComPropSheet(HANDLE hComPropSheet, UINT function, LPARAM lParam1, LPARAM lParam2);

Node* FindNode(HANDLE h, Session** owner = nullptr) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  for (Session* s : g_sessions)
    for (const auto& n : s->nodes)
      if (n.get() == h) {
        if (owner) *owner = s;
        return n.get();
      }
  return nullptr;
}

// The group's PROPSHEETUI_INFO persists (UserData, Result); a call made while
// another runs (SET_RESULT from inside INIT) gives the outer one its reason back.
LONG Call(Node& group, WORD reason, LPARAM lParam) {
  const WORD outer = group.info.Reason;
  group.info.Reason = reason;
  LONG r = group.callback(&group.info, lParam);
  group.info.Reason = outer;
  return r;
}

Node* AddGroup(Session& s, Node* parent, PFNPROPSHEETUI callback, LPARAM lParamInit) {
  auto node = std::make_unique<Node>();
  Node* n = node.get();
  n->group = true;
  n->parent = parent;
  n->callback = callback;
  n->info.cbSize = sizeof(PROPSHEETUI_INFO);
  n->info.Version = PROPSHEETUI_INFO_VERSION;
  n->info.Flags = PSUIINFO_UNICODE;
  n->info.hComPropSheet = n;
  n->info.pfnComPropSheet = ComPropSheet;
  n->info.lParamInit = lParamInit;
  {
    std::lock_guard<std::recursive_mutex> g(g_lock);
    s.nodes.push_back(std::move(node));
    if (parent) parent->children.push_back(n);
  }
  if (Call(*n, PROPSHEETUI_REASON_INIT, lParamInit) > 0) return n;
  // A group whose INIT failed is gone, with what it added.
  std::lock_guard<std::recursive_mutex> g(g_lock);
  std::function<void(Node*)> drop = [&](Node* x) {
    for (Node* c : x->children) drop(c);
    if (x->page) DestroyPropertySheetPage(x->page);
    x->page = nullptr;
    x->children.clear();
    x->callback = nullptr;
  };
  drop(n);
  if (parent) parent->children.erase(std::remove(parent->children.begin(), parent->children.end(), n), parent->children.end());
  return nullptr;
}

Node* AddPage(Session& s, Node* group, HPROPSHEETPAGE page) {
  auto node = std::make_unique<Node>();
  Node* n = node.get();
  n->parent = group;
  n->page = page;
  std::lock_guard<std::recursive_mutex> g(g_lock);
  s.nodes.push_back(std::move(node));
  group->children.push_back(n);
  return n;
}

// SET_RESULT to the group that owns `added` (a page or group handle), passed
// on upwards while the group answers 1 or more.
LONG_PTR SetResult(Node* added, LRESULT result) {
  Node* group = added->parent;
  LONG answer = 0;
  while (group && group->callback) {
    SETRESULT_INFO info{sizeof(SETRESULT_INFO), 0, added, result};
    answer = Call(*group, PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&info));
    if (answer < 1) break;
    added = group;
    result = static_cast<LRESULT>(group->info.Result);
    group = group->parent;
  }
  return answer;
}

void CollectPages(Node* n, std::vector<HPROPSHEETPAGE>* pages, std::vector<Node*>* owners) {
  for (Node* c : n->children) {
    if (c->page) {
      pages->push_back(c->page);
      if (owners->empty() || owners->back() != n) owners->push_back(n);
    } else if (c->group && c->callback) {
      CollectPages(c, pages, owners);
    }
  }
}

LONG_PTR PageCount(Node* n) {
  LONG_PTR count = 0;
  for (Node* c : n->children) count += c->page ? 1 : (c->group && c->callback ? PageCount(c) : 0);
  return count;
}

LONG_PTR CALLBACK ComPropSheet(HANDLE hComPropSheet, UINT function, LPARAM lParam1, LPARAM lParam2) {
  Session* s = nullptr;
  Node* group = FindNode(hComPropSheet, &s);
  if (!group || !group->group || !group->callback) return 0;
  switch (function) {
    case CPSFUNC_ADD_HPROPSHEETPAGE: {
      auto page = reinterpret_cast<HPROPSHEETPAGE>(lParam1);
      if (!IsPageHandle(page)) return 0;
      return reinterpret_cast<LONG_PTR>(AddPage(*s, group, page));
    }
    case CPSFUNC_ADD_PROPSHEETPAGEW: {
      HPROPSHEETPAGE page = CreatePropertySheetPageW(reinterpret_cast<LPCPROPSHEETPAGEW>(lParam1));
      return page ? reinterpret_cast<LONG_PTR>(AddPage(*s, group, page)) : 0;
    }
    case CPSFUNC_ADD_PFNPROPSHEETUIW: {
      auto callback = reinterpret_cast<PFNPROPSHEETUI>(lParam1);
      if (!callback) return 0;
      return reinterpret_cast<LONG_PTR>(AddGroup(*s, group, callback, lParam2));
    }
    case CPSFUNC_SET_RESULT: {
      Node* added = FindNode(reinterpret_cast<HANDLE>(lParam1));
      if (!added) return 0;
      return SetResult(added, static_cast<LRESULT>(lParam2));
    }
    case CPSFUNC_GET_PAGECOUNT:
      return PageCount(group);
    case CPSFUNC_SET_HSTARTPAGE: {
      Node* page = FindNode(reinterpret_cast<HANDLE>(lParam1));
      if (!page || !page->page) return 0;
      s->start = page;
      return 1;
    }
  }
  return 0;
}

LONG WINAPI CommonPropertySheetUIW(HWND hWndOwner, PFNPROPSHEETUI pfnPropSheetUI, LPARAM lParam, LPDWORD pResult) {
  if (!pfnPropSheetUI) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERR_CPSUI_GETLASTERROR;
  }
  Session session;
  {
    std::lock_guard<std::recursive_mutex> g(g_lock);
    g_sessions.push_back(&session);
  }
  auto finish = [&session] {
    std::lock_guard<std::recursive_mutex> g(g_lock);
    g_sessions.erase(std::remove(g_sessions.begin(), g_sessions.end(), &session), g_sessions.end());
  };
  Node* root = AddGroup(session, nullptr, pfnPropSheetUI, lParam);
  if (!root) {
    finish();
    return ERR_CPSUI_GETLASTERROR;
  }
  PROPSHEETUI_INFO_HEADER header{};
  header.cbSize = sizeof header;
  header.hWndParent = hWndOwner;
  LONG headerAnswer = Call(*root, PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&header));
  std::vector<HPROPSHEETPAGE> pages;
  std::vector<Node*> owners;
  CollectPages(root, &pages, &owners);
  LONG answer = CPSUI_CANCEL;
  bool shown = false;
  if (headerAnswer <= 0) {
    answer = ERR_CPSUI_GETLASTERROR;
  } else if (pages.empty()) {
    answer = ERR_CPSUI_NO_PROPSHEETPAGE;
  } else {
    PROPSHEETHEADERW sheet{};
    sheet.dwSize = sizeof sheet;
    sheet.dwFlags = ((header.Flags & PSUIHDRF_NOAPPLYNOW) ? PSH_NOAPPLYNOW : 0) |
                    ((header.Flags & PSUIHDRF_PROPTITLE) ? PSH_PROPTITLE : 0);
    sheet.hwndParent = hWndOwner;
    sheet.hInstance = header.hInst;
    sheet.pszCaption = header.pTitle;
    sheet.nPages = static_cast<UINT>(pages.size());
    sheet.phpage = pages.data();
    if (session.start) {
      auto at = std::find(pages.begin(), pages.end(), session.start->page);
      if (at != pages.end()) sheet.nStartPage = static_cast<UINT>(at - pages.begin());
    }
    INT_PTR r = PropertySheetW(&sheet);  // the sheet destroys the pages
    for (const auto& n : session.nodes) n->page = nullptr;
    if (r >= 0) {
      shown = true;
      answer = r == ID_PSREBOOTSYSTEM ? CPSUI_REBOOTSYSTEM
               : r == ID_PSRESTARTWINDOWS ? CPSUI_RESTARTWINDOWS
               : r >= 1 ? CPSUI_OK : CPSUI_CANCEL;
      // Each group that owns pages learns how the sheet closed, once.
      for (Node* owner : owners) {
        SETRESULT_INFO info{sizeof(SETRESULT_INFO), 0, owner, answer};
        if (Call(*owner, PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&info)) >= 1 && owner->parent)
          SetResult(owner, static_cast<LRESULT>(owner->info.Result));
      }
    } else {
      answer = ERR_CPSUI_GETLASTERROR;
    }
  }
  // Pages never shown go with their groups.
  for (const auto& n : session.nodes)
    if (n->page) DestroyPropertySheetPage(n->page), n->page = nullptr;
  for (auto it = session.nodes.rbegin(); it != session.nodes.rend(); ++it)
    if ((*it)->group && (*it)->callback) Call(**it, PROPSHEETUI_REASON_DESTROY, shown ? 1 : 0);
  if (pResult) *pResult = static_cast<DWORD>(root->info.Result);
  finish();
  return answer;
}

const internal::BuiltinExport kExports[] = {
    {"CommonPropertySheetUIW", reinterpret_cast<void*>(&CommonPropertySheetUIW), 0},
    {"CommonPropertySheetUI", reinterpret_cast<void*>(&CommonPropertySheetUIW), 0},
};
internal::BuiltinModule kCompstui = {u"compstui.dll", kExports, std::size(kExports)};
internal::BuiltinModuleRegistration registration(&kCompstui);

}  // namespace

}  // namespace winsys::comctl
