// What the pieces of the user service share: the window table, the calls
// into window procedures, the per-thread queues and the modal loop (which the
// property sheets of the common controls run too).
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../internal.h"
#include "winsys/sim_user.h"

namespace winsys::sync {
struct ThreadRec;
}
namespace winsys::gdi {
struct WindowSurface;
}

namespace winsys::user {

struct WindowClass {
  std::u16string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HBRUSH background = nullptr;
  bool system = false;
  int windows = 0;  // live windows of this class
};

// What a control keeps beyond the window itself (its items, text, state).
struct ControlData {
  virtual ~ControlData() = default;
};

struct DialogData;

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  std::u16string text;
  HWND parent = nullptr;  // children: the parent; top-level windows: the desktop
  HWND owner = nullptr;   // top-level windows only
  bool messageOnly = false;
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG_PTR id = 0;
  HINSTANCE instance = nullptr;
  WNDPROC proc = nullptr;
  LONG_PTR userData = 0;
  std::vector<unsigned char> extra;
  DWORD threadId = 0;
  std::shared_ptr<sync::ThreadRec> thread;  // the owner's record: its end takes the window with it
  bool destroying = false;
  uint64_t order = 0;  // creation order
  // Place among its siblings, top first: a child's starts at its creation
  // order (a dialog's controls stand in template order, its tab order) and
  // SetWindowPos moves it.
  int64_t zorder = 0;
  RECT rect{};         // in the parent's client coordinates (the screen for top-level windows)
  std::vector<std::pair<std::u16string, HANDLE>> props;  // atoms as "#<n>"
  // Painting: the update region in client coordinates, as non-overlapping
  // rectangles (none: nothing to paint).
  std::vector<RECT> update;
  bool erase = false;
  bool redraw = true;  // WM_SETREDRAW
  // A page shown on a tab control: it and its controls stand on the tab's
  // white, as a themed sheet draws its pages (the default WM_CTLCOLOR* answer).
  bool onTab = false;
  HFONT font = nullptr;
  SCROLLINFO scroll[2]{};  // the window's own bars, SB_HORZ and SB_VERT
  std::shared_ptr<ControlData> control;
  std::shared_ptr<DialogData> dialog;
  std::shared_ptr<gdi::WindowSurface> surface;  // a top-level window's own pixels; goes with the window
  // An owner-drawn control's last drawing of each item (owner_drawn_record.cpp),
  // by item and field.
  std::map<std::pair<UINT, bool>, sim::OwnerDrawnItem> ownerDrawn;
};

struct Table {
  std::recursive_mutex lock;
  std::vector<std::shared_ptr<WindowClass>> classes;
  std::map<uintptr_t, std::shared_ptr<Window>> windows;
  std::map<DWORD, HWND> active;  // per thread, as Windows keeps it
  std::map<DWORD, HWND> focus;   // per thread
  std::map<DWORD, HWND> capture;
  uintptr_t nextHandle = 0x10020;
  ATOM nextAtom = 0xC000;
  uint64_t nextOrder = 1;
};

Table& T();
extern const HWND kDesktop;

// Windows whose thread has ended are gone, as on Windows (without messages:
// nobody is left to receive them). Called where a window is looked up by others.
void ForgetWindowsOfEndedThreads();
// Whether the window's thread has ended (under the scheduler's lock).
bool OwnerEndedLocked(const Window& w);
std::shared_ptr<Window> Find(HWND h);
// Sets ERROR_INVALID_WINDOW_HANDLE when h is not a window.
std::shared_ptr<Window> FindOrFail(HWND h);
// Calls the window's procedure on the calling thread.
LRESULT Call(const std::shared_ptr<Window>& w, UINT msg, WPARAM wp, LPARAM lp);
// The window's children (WS_CHILD windows whose parent it is), in creation order.
std::vector<std::shared_ptr<Window>> Children(HWND h);
HWND TopLevelOf(HWND h);
DWORD StyleOf(HWND h);
int IdOf(HWND h);
// Sends a control's WM_COMMAND notification to its parent.
void NotifyParent(HWND control, int code);
// A control's plain WM_PAINT: it asks its parent for its colours
// (WM_CTLCOLOR*, with the paint DC) as Windows' controls do, and validates.
void PaintAskingColor(HWND h, UINT ctlColorMessage);
// The brush DefWindowProc answers a WM_CTLCOLOR* message with (the text and
// background colours set on the DC); and a control's background filled with
// the brush its parent answers (the default when it answers none).
HBRUSH DefaultControlColor(HDC dc, UINT msg, bool onTab = false);
HBRUSH EraseWithControlColor(HWND h, HDC dc, UINT msg);
// Hands an owner-drawn control's owner its WM_DRAWITEM on dis.hDC as the
// control would draw itself: with the control's font (WM_SETFONT's)
// selected, and the colours the owner sets answering the control's
// `ctlColor` message, asked right before (the defaults when it sets none).
// The DC gets its font back afterwards; the colours stay.
void SendDrawItem(HWND owner, const DRAWITEMSTRUCT& dis, UINT ctlColor);
// While it lives, the texts drawn on dis.hDC on this thread are the item's
// drawing; it is kept on the control's window when the scope ends.
class OwnerDrawnScope {
 public:
  explicit OwnerDrawnScope(const DRAWITEMSTRUCT& dis);
  ~OwnerDrawnScope();
  OwnerDrawnScope(const OwnerDrawnScope&) = delete;
  OwnerDrawnScope& operator=(const OwnerDrawnScope&) = delete;
};
// The window's client rectangle size (headless windows have no frame).
RECT ClientRectOf(const Window& w);

// Queues (messages.cpp).
void ForgetWindowInQueues(HWND h);
bool SentMessagesPending();
// Delivers messages sent from other threads to the calling thread's windows.
void ReceiveSentMessages();
// The winsys clock on the monotonic scale, for waits of the modal loop.
uint64_t WaitDeadlineAfter(DWORD milliseconds);
bool ClockReached(uint64_t mono);
// Waits for a message for the calling thread, a due timer or `mono`.
void WaitForMessagesUntil(uint64_t mono);

// Focus (focus.cpp).
void FocusWindowDestroyed(HWND h);
void SetKeyDown(int vk, bool down);

// Painting (placement.cpp): the first window of the thread that needs painting.
HWND WindowToPaint(DWORD tid);

// Dialogs (dialogs.cpp).
struct DialogData {
  DLGPROC proc = nullptr;
  bool ended = false;
  INT_PTR result = 0;
  bool modal = false;
  int defId = IDOK;
  HWND savedFocus = nullptr;
  int baseX = 6, baseY = 13;
  HFONT font = nullptr;  // the template's font (DS_SETFONT), made by the dialog and deleted with it
};
std::shared_ptr<DialogData> DialogOf(HWND h);
// A mouse press that gives `control` the focus. Inside a dialog the press goes
// through the dialog manager as Tab does: a push button clicked shows as the
// default, any other control clicked gives the border back to the dialog's
// default. (A plain SetFocus by the application leaves the border alone.)
void FocusFromClick(HWND control);
// The dialog base units in effect for new dialogs.
void BaseUnits(int& x, int& y);

// Private messages of the UI scripts to the controls (in the system's own
// range, where applications define nothing): pick list item wParam as a
// mouse click does; set a scroll bar's tracking position to wParam.
constexpr UINT kUiPickItem = 0x03F0;
constexpr UINT kUiTrackPos = 0x03F1;
// What the keyboard sends the focus window for F1 (DefWindowProcW makes WM_HELP of it).
constexpr UINT kKeyF1 = 0x004D;

// Control window procedures (one per control file).
// The icon `name` of a module's resources: the image of its directory that
// fits cx by cy best (the first image's size when both are 0), at that
// image's own size. Null, with the last error set, when there is none.
HICON LoadResourceIcon(HINSTANCE module, LPCWSTR name, int cx, int cy);

LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ScrollBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK DialogClassProc(HWND, UINT, WPARAM, LPARAM);

// The modal loop of DialogBoxParamW, property sheets and the common host:
// pumps the thread's messages through the dialog manager of `window` until
// `finished` answers true; when the queue is empty it runs the next UI script
// step; with none left it reports an unexpected modal loop and calls
// `cancel` (which must make `finished` true; if it does not, the loop ends).
struct ModalLoop {
  HWND window = nullptr;
  std::function<bool()> finished;
  std::function<void()> cancel;
};
void RunModalLoop(const ModalLoop& loop);
// Runs the next UI script step against `window`; false when none is left.
bool RunUiStep(HWND window);

}  // namespace winsys::user
