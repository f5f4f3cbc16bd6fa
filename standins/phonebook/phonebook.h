// The address-book library stand-in: uiPhonebook (owner window, key path)
// records each call as one line "<window in hex> <key path>" appended to the
// REG_SZ value kPhonebookLogValue under HKEY_CURRENT_USER\kPhonebookLogKey,
// which a test reads back (the library itself is loaded only for the call).
// It reads the folder the driver wrote under the key and records it too.
#pragma once
#include <windows.h>

#define kPhonebookLogKey TEXT("Software\\Tolv Stand-ins\\Address Book")
#define kPhonebookLogValue TEXT("Calls")

typedef void(WINAPI* PhonebookFn)(HWND owner, LPCWSTR keyPath);
