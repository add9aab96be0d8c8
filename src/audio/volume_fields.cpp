// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/volume_fields.h"

#include "platform/desktop.h"
#include "window/numbers.h"

namespace tavo {

// Reads a volume field's text by a strict parse followed by rounding, leaving callers to test for
// an empty result, and shows their refusal text in a default-style box.
std::optional<std::int16_t> dimLevel(const std::string& text) {
  const std::optional<double> level = strictNumber(text);
  if (!level) return std::nullopt;
  return toInt16Nearest(*level);
}

void showFieldMessage(Dialogs& dialogs, const char* text) {
  MessageBoxRequest box;
  box.text = text;
  dialogs.messageBox(box);
}

}  // namespace tavo
