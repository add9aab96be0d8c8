// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "wait.h"

namespace tavo::test {

// Real input through the X server (XTest), so the window manager and Qt's own event handling are
// part of every test that uses it. Each call returns once Qt has handled the input it made.
void clickWidget(QWidget* widget, QPoint offset = QPoint(-1, -1));
// Presses Ctrl plus a letter, e.g. 'd'.
void pressCtrl(char letter);
void pressKey(const char* keysymName);
// Presses the keys in turn and lets them go in the reverse order: {"Alt_L", "k"}, {"Shift_L",
// "Tab"}.
void pressChord(std::initializer_list<const char*> keysymNames);
// Moves the pointer over the widget, to `offset` or its middle.
void movePointer(QWidget* widget, QPoint offset = QPoint(-1, -1));
// Returns once Qt has handled every X event the server had sent it before the call, keys that a
// handler typed through XTest among them.
void handleXEventsSoFar();
// Returns once the window manager has done what Qt had asked of it before the call, and Qt has
// handled what came of it; false when the window manager did not answer.
bool settleWithWindowManager();
// Asks the window manager to close a top-level window, as its close box does.
void closeViaWindowManager(QWidget* window);
// Whether the window asks for the user's attention (the urgency hint of its WM hints).
bool hasUrgencyHint(QWidget* window);
// The names of the atoms in a property of a top-level window (such as _NET_WM_ALLOWED_ACTIONS,
// which the window manager sets): empty when it has none.
std::vector<std::string> atomsOf(QWidget* window, const char* property);
// The 32-bit values of a property of a top-level window, whatever their type (WM_TRANSIENT_FOR's
// window, _MOTIF_WM_HINTS' fields).
std::vector<unsigned long> valuesOf(QWidget* window, const char* property);

}  // namespace tavo::test
