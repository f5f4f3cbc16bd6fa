// Tooltips of the pages.
#include "ui/sheet/tooltips.h"

#include <commctrl.h>

#include "core/module_state.h"

namespace {

TTTOOLINFOW Tool(HWND page, UINT_PTR id, UINT flags, const WCHAR* text) {
  TTTOOLINFOW info{};
  info.cbSize = sizeof info;
  info.uFlags = flags;
  info.hwnd = page;
  info.uId = id;
  info.hinst = reinterpret_cast<HINSTANCE>(mod_GetResDll());
  info.lpszText = const_cast<LPWSTR>(text);
  return info;
}

}  // namespace

HWND lst_CreateTooltip(HWND page, int maxTipWidth) {
  HWND tooltip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, page, nullptr,
                                 reinterpret_cast<HINSTANCE>(mod_GetResDll()), nullptr);
  if (tooltip && maxTipWidth) SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, maxTipWidth);
  return tooltip;
}

int lst_TooltipAddTool(HWND page, HWND tooltip, UINT_PTR id, UINT flags, const WCHAR* text) {
  if (!text || !tooltip) return 0;
  TTTOOLINFOW info = Tool(page, id, flags, text);
  return SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)) ? 1 : 0;
}

int lst_TooltipSetText(HWND page, HWND tooltip, UINT_PTR id, UINT flags, const WCHAR* text) {
  if (!text || !tooltip) return 0;
  TTTOOLINFOW info = Tool(page, id, flags, text);
  SendMessageW(tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
  return 1;
}

int lst_TooltipSetRect(HWND page, HWND tooltip, UINT_PTR id, UINT flags, const RECT* rect) {
  if (!tooltip || !rect) return 0;
  TTTOOLINFOW info = Tool(page, id, flags, nullptr);
  info.rect = *rect;
  SendMessageW(tooltip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&info));
  return 1;
}
