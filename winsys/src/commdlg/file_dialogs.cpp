// GetOpenFileNameW and GetSaveFileNameW: the dialog shows nothing; the user's
// answer comes from the test's script. The structure is checked and filled as
// Windows does: the chosen path, the offsets of its name and extension, the
// name alone, and CommDlgExtendedError for what went wrong.
#include <deque>
#include <mutex>

#include "../internal.h"
#include "commdlg.h"
#include "winsys/sim.h"

namespace winsys::commdlg {

namespace {

struct DialogsState {
  std::mutex lock;
  std::deque<sim::FileDialogAnswer> answers;
  std::vector<sim::FileDialogCall> calls;
};
DialogsState& Dialogs() {
  static auto* s = new DialogsState;
  return *s;
}
internal::ResetHook g_resetFileDialogs([] {
  std::lock_guard<std::mutex> g(Dialogs().lock);
  Dialogs().answers.clear();
  Dialogs().calls.clear();
});

thread_local DWORD t_error = 0;

std::u16string Text(LPCWSTR s) { return s ? std::u16string(s) : std::u16string(); }

BOOL Fail(DWORD code) {
  t_error = code;
  return FALSE;
}

BOOL Run(LPOPENFILENAMEW ofn, bool save) {
  t_error = 0;
  if (!ofn || (ofn->lStructSize != sizeof(OPENFILENAMEW) && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400W))
    return Fail(CDERR_STRUCTSIZE);
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) return Fail(CDERR_INITIALIZATION);
  sim::FileDialogCall call;
  call.save = save;
  call.owner = ofn->hwndOwner;
  call.title = Text(ofn->lpstrTitle);
  call.initialDir = Text(ofn->lpstrInitialDir);
  call.initialFile = std::u16string(ofn->lpstrFile, std::char_traits<char16_t>::length(ofn->lpstrFile) < ofn->nMaxFile
                                                       ? std::char_traits<char16_t>::length(ofn->lpstrFile)
                                                       : 0);
  for (LPCWSTR p = ofn->lpstrFilter; p && *p; p += std::char_traits<char16_t>::length(p) + 1)
    call.filter.emplace_back(p);
  call.filterIndex = ofn->nFilterIndex;
  call.flags = ofn->Flags;
  call.defaultExtension = Text(ofn->lpstrDefExt);
  sim::FileDialogAnswer answer;
  bool scripted;
  {
    std::lock_guard<std::mutex> g(Dialogs().lock);
    Dialogs().calls.push_back(call);
    scripted = !Dialogs().answers.empty();
    if (scripted) {
      answer = Dialogs().answers.front();
      Dialogs().answers.pop_front();
    }
  }
  if (!scripted) {
    sim::ReportMisuse("a file dialog (\"" + internal::ToUtf8(call.title) + "\") opened with no scripted answer");
    return FALSE;
  }
  if (answer.error) return Fail(answer.error);
  if (answer.cancel) return FALSE;
  std::u16string path = answer.path;
  size_t nameAt = path.find_last_of(u"\\/");
  nameAt = nameAt == std::u16string::npos ? 0 : nameAt + 1;
  size_t dot = path.find_last_of(u'.');
  bool hasExtension = dot != std::u16string::npos && dot >= nameAt;
  if (!hasExtension && ofn->lpstrDefExt && *ofn->lpstrDefExt) {
    path += u'.';
    dot = path.size() - 1;
    path += ofn->lpstrDefExt;
    hasExtension = true;
  }
  if (path.size() + 1 > ofn->nMaxFile) {
    // The first two bytes of the buffer receive the size the path needs.
    if (ofn->nMaxFile >= 1) ofn->lpstrFile[0] = static_cast<WCHAR>(path.size() + 1 > 0xFFFF ? 0xFFFF : path.size() + 1);
    return Fail(FNERR_BUFFERTOOSMALL);
  }
  std::copy(path.begin(), path.end(), ofn->lpstrFile);
  ofn->lpstrFile[path.size()] = 0;
  ofn->nFileOffset = static_cast<WORD>(nameAt);
  ofn->nFileExtension = static_cast<WORD>(hasExtension ? dot + 1 : path.size());
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
    const std::u16string name = path.substr(nameAt);
    const size_t n = std::min<size_t>(name.size(), ofn->nMaxFileTitle - 1);
    std::copy_n(name.begin(), n, ofn->lpstrFileTitle);
    ofn->lpstrFileTitle[n] = 0;
  }
  return TRUE;
}

}  // namespace

}  // namespace winsys::commdlg

namespace winsys::sim {

void ScriptFileDialogs(const std::vector<FileDialogAnswer>& answers) {
  std::lock_guard<std::mutex> g(commdlg::Dialogs().lock);
  commdlg::Dialogs().answers.insert(commdlg::Dialogs().answers.end(), answers.begin(), answers.end());
}

size_t PendingFileDialogs() {
  std::lock_guard<std::mutex> g(commdlg::Dialogs().lock);
  return commdlg::Dialogs().answers.size();
}

std::vector<FileDialogCall> FileDialogCalls() {
  std::lock_guard<std::mutex> g(commdlg::Dialogs().lock);
  return commdlg::Dialogs().calls;
}

}  // namespace winsys::sim

extern "C" {

BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW ofn) { return winsys::commdlg::Run(ofn, false); }
BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW ofn) { return winsys::commdlg::Run(ofn, true); }
DWORD WINAPI CommDlgExtendedError(void) { return winsys::commdlg::t_error; }

}  // extern "C"
