// Open and save dialogs of push buttons: the initial name and folder from
// settings, the driver data or a folder template, the chosen file checked
// for its characters and lengths, and its name, folder and path stored in
// settings.
#include <commdlg.h>

#include <memory>
#include <new>
#include <string>

#include "core/module_state.h"
#include "ui/controls/control_common.h"
#include "ui/controls/control_handlers.h"
#include "ui/sheet/ansi_text.h"
#include "ui/sheet/char_checks.h"
#include "ui/sheet/file_probes.h"
#include "ui/sheet/resource_messages.h"

namespace {

using WString = std::basic_string<WCHAR>;

constexpr int kFileChars = 261;
constexpr int kTextChars = 128;
constexpr int kFilterChars = 260;
constexpr int kMessageChars = 256;
constexpr uint16_t kFilePathSetting = 1829;  // holds a file path: its folder is the initial folder
constexpr int kCommonDataFolderKind = 2;
constexpr DWORD kDefaultFlags = OFN_READONLY | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NONETWORKBUTTON;
enum : int32_t { kFolderLengthMessage = 448, kPathMessage = 4716 };

// A setting's string value ("" when it has none).
WString StringSetting(MessageContext* context, uint16_t id) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  if (!id || ddm_GetValue(id, context->settings, context->device, &type, &length, cell) != 0 ||
      type != DDMTYPE_STRING)
    return WString();
  const WCHAR* text = nullptr;
  std::memcpy(&text, cell, sizeof text);
  return text ? WString(text) : WString();
}

WString CommonDataFolder() {
  WCHAR folder[MAX_PATH] = {};
  return mod_GetCommonDataFolder(kCommonDataFolderKind, folder, MAX_PATH) ? WString(folder) : WString();
}

WString ResourceString(int32_t id, int capacity) {
  if (id <= 0) return WString();  // ID_NONE and no string
  std::unique_ptr<WCHAR[]> text(new (std::nothrow) WCHAR[capacity]);
  if (!text) return WString();
  text[0] = 0;
  LoadStringW(dlg_GetResourceModule(), static_cast<UINT>(id), text.get(), capacity);
  return WString(text.get());
}

// The dialog's inputs, kept alive while it shows.
struct Prepared {
  WCHAR file[kFileChars] = {};
  WString folder, title, extension, filter;
};

// 1 prepared, 0 when the initial folder cannot be made.
int Prepare(MessageContext* context, const FileDialogAction* action, Prepared* p) {
  lstrcpynW(p->file, StringSetting(context, action->initialNameItem).c_str(), kFileChars);
  const bool common = static_cast<uint16_t>(action->folderDefaultItem) == kCommonDataFolderItem;
  if (action->pathItem) {
    WString folder = common ? CommonDataFolder() : StringSetting(context, action->pathItem);
    if (action->pathItem == kFilePathSetting) {
      const size_t cut = folder.find_last_of(u'\\');
      folder = cut == WString::npos ? WString() : folder.substr(0, cut);
    }
    if (!folder.empty() && uiu_IsDirectory(folder.c_str())) p->folder = folder;
  }
  if (p->folder.empty()) {
    WString folderTemplate;
    bool chosen = false;
    if (common) {
      folderTemplate = CommonDataFolder(), chosen = true;
    } else if (action->folderTemplateId != ID_NONE) {
      folderTemplate = ResourceString(action->folderTemplateId, MAX_PATH), chosen = true;
    } else if (action->folderDefaultItem) {
      uint64_t value = 0;
      uint16_t type = 0;
      int code = 0;
      if (!ddm_GetDddDefault(context->model, static_cast<uint16_t>(action->folderDefaultItem), &value, &type, &code))
        return 0;
      if (type == DDMTYPE_STRING) {
        const auto* text = reinterpret_cast<const WCHAR*>(static_cast<uintptr_t>(value));
        if (text) folderTemplate = text;
      }
      ddm_FreeDddValue(value, type);
      chosen = true;
    }
    if (chosen) {
      WCHAR expanded[MAX_PATH];
      if (!ctl_ExpandPathTemplate(folderTemplate.c_str(), expanded, MAX_PATH)) return 0;
      p->folder = expanded;
    }
  }
  p->title = ResourceString(action->titleId, kTextChars);
  p->extension = ResourceString(action->extensionId, kTextChars);
  if (static_cast<int32_t>(action->filterTextId) != ID_NONE) {
    p->filter = ResourceString(static_cast<int32_t>(action->filterTextId), kFilterChars);
    p->filter.push_back(0);
    p->filter += ResourceString(static_cast<int32_t>(action->filterPatternId), kFilterChars);
    p->filter.push_back(0);
    p->filter.push_back(0);
  }
  return 1;
}

// Whether a text passes the character sets.
bool PassesChars(const WString& text, const TextCharSets* sets) {
  if (!sets) return true;
  return uiu_CheckTextChars(text.c_str(), sets->allowedSingle, sets->allowedDouble, sets->forbiddenSingle,
                            sets->forbiddenDouble, 0, 0) != 0;
}

// A string stored with its own length and terminator.
int StoreString(MessageContext* context, uint16_t id, const WString& text) {
  const WCHAR* value = text.c_str();
  return ddm_SetValue(id, context->settings, context->device, DDMTYPE_STRING,
                      static_cast<int32_t>((text.size() + 1) * sizeof(WCHAR)), &value) == 0
             ? 1
             : 0;
}

}  // namespace

int ctl_ExpandPathTemplate(const WCHAR* text, WCHAR* out, int capacity) {
  if (!text || !out || capacity < 1) return 0;
  out[0] = 0;
  const WString all(text);
  const size_t open = all.find(u'%');
  if (open == WString::npos) {
    if (static_cast<int>(all.size()) >= capacity) return 0;
    lstrcpynW(out, text, capacity);
    return 1;
  }
  const size_t close = all.find(u'%', open + 1);
  const WString name = close == WString::npos ? all.substr(open + 1) : all.substr(open + 1, close - open - 1);
  WCHAR system[MAX_PATH] = {};
  if (!GetSystemDirectoryW(system, MAX_PATH)) return 0;
  WString expanded = all.substr(0, open) + system;
  if (name == u"SYSTEM") {
  } else if (name == u"ICM") {
    expanded += u"\\Spool\\Drivers\\Color";
  } else if (name == u"DRIVER") {
    expanded += u"\\Spool\\Drivers\\x64\\3";
  } else {
    return 0;
  }
  if (static_cast<int>(expanded.size()) >= capacity) return 0;
  lstrcpynW(out, expanded.c_str(), capacity);
  return 1;
}

int ctl_FileDialogMessage(HWND window, const FileDialogAction* action, int32_t messageId, const WCHAR* path) {
  if (messageId == ID_NONE || !action) return 0;
  WCHAR* text = nullptr;
  if (messageId == kFolderLengthMessage)
    uiu_FormatResourceString(nullptr, &text, kMessageChars, static_cast<UINT>(messageId), action->folderLimit,
                             action->folderLimit, action->folderLimit / 2, action->nameLimit);
  else if (messageId == kPathMessage)
    uiu_FormatResourceString(nullptr, &text, kMessageChars, static_cast<UINT>(messageId), path ? path : TEXT(""));
  else
    return uiu_ShowSheetMessage(window, MB_ICONWARNING, messageId, nullptr);
  if (!text) return -1;
  const int answer = uiu_ShowSheetMessage(window, MB_ICONWARNING, kNoResourceId, text);
  GlobalFree(text);
  return answer;
}

int ctl_AcceptFileChoice(MessageContext* context, const FileDialogAction* action, const WCHAR* path, int nameOffset,
                         int extensionOffset) {
  if (!context || !action || !path) return -1;
  const WString full(path);
  if (nameOffset < 0 || static_cast<size_t>(nameOffset) > full.size()) return -1;
  const WString folder = full.substr(0, static_cast<size_t>(nameOffset));
  WString name = full.substr(static_cast<size_t>(nameOffset));
  // The extension offset may point at the terminator when there is none.
  if ((action->checks & FILE_CUT_EXTENSION) && extensionOffset > nameOffset &&
      static_cast<size_t>(extensionOffset) <= full.size() && full[static_cast<size_t>(extensionOffset) - 1] == u'.')
    name = full.substr(static_cast<size_t>(nameOffset), static_cast<size_t>(extensionOffset - nameOffset - 1));
  HWND window = context->window;
  bool lengthOk = true;
  if (action->checks & FILE_CHECK_NAME_LENGTH) {
    char* narrow = nullptr;
    int bytes = 0;
    lengthOk = uiu_WideToAnsiStrict(name.c_str(), &narrow, &bytes) &&
               static_cast<int32_t>(name.size()) <= action->nameLimit;
    if (narrow) GlobalFree(narrow);
  }
  if (lengthOk && (action->checks & FILE_CHECK_FOLDER_LENGTH))
    lengthOk = uiu_AnsiByteLength(folder.c_str()) <= action->folderLimit;
  if (lengthOk && (action->checks & FILE_CHECK_PATH_LENGTH))
    lengthOk = uiu_AnsiByteLength(path) <= action->pathLimit;
  if (!lengthOk) {
    ctl_FileDialogMessage(window, action, action->lengthMessage, path);
    return 1;
  }
  if ((action->checks & FILE_CHECK_NAME_CHARS) && !PassesChars(name, action->nameChars)) {
    ctl_FileDialogMessage(window, action, action->nameChars->lengthMessage, path);
    return 1;
  }
  if ((action->checks & FILE_CHECK_FOLDER_CHARS) && !PassesChars(folder, action->folderChars)) {
    ctl_FileDialogMessage(window, action, action->folderChars->lengthMessage, path);
    return 1;
  }
  if (action->callback && !action->callback(context, path, nameOffset, extensionOffset)) {
    if (action->refusedMessage) ctl_FileDialogMessage(window, action, action->refusedMessage, path);
    return 1;
  }
  // Each value is stored with its own length; the name within its limit.
  if (action->nameItem && action->nameLimit > 0 &&
      !StoreString(context, action->nameItem, name.substr(0, static_cast<size_t>(action->nameLimit))))
    return -1;
  if (action->pathItem && action->folderLimit > 0 && !StoreString(context, action->pathItem, folder + name))
    return -1;
  if (action->fullPathItem && action->pathLimit > 0 && !StoreString(context, action->fullPathItem, full)) return -1;
  return 0;
}

int ctl_RunFileDialog(HWND page, MessageContext* context, const ControlRecord* record, const ButtonAction* action) {
  const auto* file = action ? static_cast<const FileDialogAction*>(action->data) : nullptr;
  if (!context || !file) return FILE_FAILED;
  for (;;) {
    Prepared p;
    if (!Prepare(context, file, &p)) return FILE_FAILED;
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = page;
    ofn.lpstrFilter = p.filter.empty() ? nullptr : p.filter.c_str();
    ofn.nFilterIndex = file->filterIndex;
    ofn.lpstrFile = p.file;
    ofn.nMaxFile = kFileChars;
    ofn.lpstrInitialDir = p.folder.empty() ? nullptr : p.folder.c_str();
    ofn.lpstrTitle = p.title.empty() ? nullptr : p.title.c_str();
    ofn.Flags = file->flags == -1 ? kDefaultFlags : static_cast<DWORD>(file->flags);
    ofn.lpstrDefExt = p.extension.empty() ? nullptr : p.extension.c_str();
    const BOOL chosen = action->code == ACTION_SAVE_FILE ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    if (!chosen) return CommDlgExtendedError() == 0 ? FILE_CANCELLED : FILE_FAILED;
    const int accepted = ctl_AcceptFileChoice(context, file, p.file, ofn.nFileOffset, ofn.nFileExtension);
    if (accepted == -1) return FILE_FAILED;
    if (accepted == 0) break;
  }
  dlg_SetActionResult(context, 1);
  uint16_t ids[2];
  int32_t n = 0;
  if (file->pathItem) ids[n++] = file->pathItem;
  if (file->nameItem) ids[n++] = file->nameItem;
  ctl_AddChangedItems(context, ids, n);
  dlg_QueueRefresh(context, 1, context->refreshList, record);
  return FILE_CHOSEN;
}
