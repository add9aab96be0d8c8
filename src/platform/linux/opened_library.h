// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <dlfcn.h>

namespace tavo {

// A library opened when it is first needed rather than linked, so that it is not loaded at every
// start, seen as a table of the functions the program calls. Its functions are listed once, as an
// X macro, and the list both declares the table and fills it:
//
//   #define TAVO_XTEST_FUNCTIONS(X) X(XTestFakeKeyEvent) X(XTestQueryExtension)
//   struct XTestLibrary { TAVO_XTEST_FUNCTIONS(TAVO_LIBRARY_FUNCTION) };
//   const XTestLibrary* loadedXTest() {
//     return openedLibrary<XTestLibrary>("libXtst.so.6", [](void* library, XTestLibrary& table) {
//       TAVO_XTEST_FUNCTIONS(TAVO_FIND_LIBRARY_FUNCTION)
//       return true;
//     });
//   }
#define TAVO_LIBRARY_FUNCTION(name) decltype(&::name) name = nullptr;
#define TAVO_FIND_LIBRARY_FUNCTION(name)                                        \
  table.name = reinterpret_cast<decltype(table.name)>(::dlsym(library, #name)); \
  if (table.name == nullptr) return false;

// The table of `soname`, opened and filled by `fill` at the first call and never closed; null when
// the library or one of its functions is missing. Each call site has a table of its own (`fill` is
// a lambda of its own), opened once whichever thread asks first.
template <typename Table, typename Fill>
const Table* openedLibrary(const char* soname, Fill fill) {
  static const Table* const opened = [&]() -> const Table* {
    void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static Table table;
    return fill(library, table) ? &table : nullptr;
  }();
  return opened;
}

}  // namespace tavo
