// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/x11/x11_extensions.h"

namespace tavo {

// Fills the XTest and XRes function tables at run time from the same macro lists that declare
// their members, so one new list entry adds both member and lookup.
const XTestLibrary* loadedXTest() {
  return openedLibrary<XTestLibrary>("libXtst.so.6", [](void* library, XTestLibrary& table) {
    TAVO_XTEST_FUNCTIONS(TAVO_FIND_LIBRARY_FUNCTION)
    return true;
  });
}

const XResLibrary* loadedXRes() {
  return openedLibrary<XResLibrary>("libXRes.so.1", [](void* library, XResLibrary& table) {
    TAVO_XRES_FUNCTIONS(TAVO_FIND_LIBRARY_FUNCTION)
    return true;
  });
}

}  // namespace tavo
