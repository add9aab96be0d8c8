// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>

#include "platform/linux/opened_library.h"

namespace tavo {

// libXtst and libXRes are opened when keys are first typed or a window's process first asked
// for, not at the start: a session that never types into another program never loads them.
#define TAVO_XTEST_FUNCTIONS(X) \
  X(XTestFakeKeyEvent)          \
  X(XTestQueryExtension)

#define TAVO_XRES_FUNCTIONS(X) \
  X(XResClientIdsDestroy)      \
  X(XResGetClientPid)          \
  X(XResQueryClientIds)        \
  X(XResQueryExtension)        \
  X(XResQueryVersion)

struct XTestLibrary {
  TAVO_XTEST_FUNCTIONS(TAVO_LIBRARY_FUNCTION)
};
struct XResLibrary {
  TAVO_XRES_FUNCTIONS(TAVO_LIBRARY_FUNCTION)
};

// Opened at the first call; null when the library or one of its functions is missing.
const XTestLibrary* loadedXTest();
const XResLibrary* loadedXRes();

}  // namespace tavo
