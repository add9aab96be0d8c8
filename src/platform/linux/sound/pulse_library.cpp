// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/sound/pulse_library.h"

namespace tavo {

const PulseLibrary* loadedPulse() {
  return openedLibrary<PulseLibrary>("libpulse.so.0", [](void* library, PulseLibrary& table) {
    TAVO_PULSE_FUNCTIONS(TAVO_FIND_LIBRARY_FUNCTION)
    return true;
  });
}

}  // namespace tavo
