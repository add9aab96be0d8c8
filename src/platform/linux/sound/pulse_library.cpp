// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/sound/pulse_library.h"

#include <dlfcn.h>

namespace tavo {

const PulseLibrary* loadedPulse() {
  static const PulseLibrary* const loaded = []() -> const PulseLibrary* {
    void* library = ::dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static PulseLibrary functions;
#define TAVO_PULSE_LOAD(name)                                                           \
  functions.name = reinterpret_cast<decltype(functions.name)>(::dlsym(library, #name)); \
  if (functions.name == nullptr) return nullptr;
    TAVO_PULSE_FUNCTIONS(TAVO_PULSE_LOAD)
#undef TAVO_PULSE_LOAD
    return &functions;
  }();
  return loaded;
}

}  // namespace tavo
