// The Windows API as winsys provides it on Linux: written from the public
// documentation of each call and from what the package needs, nothing more.
#pragma once
#include "windef.h"
#include "winerror.h"
#include "winbase.h"
#include "winnls.h"
#include "winuser.h"
#include "wingdi.h"
#include "winreg.h"
#include "winsys/crt.h"
