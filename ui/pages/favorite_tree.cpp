#include "ui/pages/favorite_tree.h"

int fvt_ShowFavorite(MessageContext*, HWND, SettingsModel*, const SettingsBuffer*, int, int, SettingsBuffer*) {
  return 0;
}
int fvt_CleanCaption(WCHAR*) { return 0; }
