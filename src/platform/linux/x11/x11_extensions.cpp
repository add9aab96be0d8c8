// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/x11/x11_extensions.h"

#include <dlfcn.h>

namespace tavo {

#define TAVO_X11_EXTENSION_LOAD(name)                                                   \
  functions.name = reinterpret_cast<decltype(functions.name)>(::dlsym(library, #name)); \
  if (functions.name == nullptr) return nullptr;

const XTestLibrary* loadedXTest() {
  static const XTestLibrary* const loaded = []() -> const XTestLibrary* {
    void* library = ::dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static XTestLibrary functions;
    TAVO_XTEST_FUNCTIONS(TAVO_X11_EXTENSION_LOAD)
    return &functions;
  }();
  return loaded;
}

const XResLibrary* loadedXRes() {
  static const XResLibrary* const loaded = []() -> const XResLibrary* {
    void* library = ::dlopen("libXRes.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static XResLibrary functions;
    TAVO_XRES_FUNCTIONS(TAVO_X11_EXTENSION_LOAD)
    return &functions;
  }();
  return loaded;
}

#undef TAVO_X11_EXTENSION_LOAD

}  // namespace tavo
