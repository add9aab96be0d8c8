// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QWidget>
#include <string>

namespace tavo {

// The report window lives in a library of its own, so that Qt Charts is loaded only when the
// window is first asked for, not at every start. Its name holds the program's version: a program
// started before an upgrade finds no library of its own version and loads none of another.
inline constexpr char kReportWindowLibrary[] = TAVO_REPORT_WINDOW_LIBRARY;
// The name its entry point is exported under: QWidget* (const char* logPath, QWidget* parent).
inline constexpr char kReportWindowEntry[] = "tavoCreateReportWindow";

// The folders the library is looked for in, in order: beside the program (a build folder), then
// the installed library folder as seen from the program, then the one it was built for.
QStringList reportWindowFolders(const std::string& executableFolder);

// A new report window on the log at `logPath`, a child of `parent`, with the object name
// "reportWindow"; nullptr when the library is missing or cannot be loaded, with the reason in
// `problem`. Each call looks again, so a library put in place meanwhile is found.
QWidget* createReportWindow(const std::string& executableFolder, const std::string& logPath,
                            QWidget* parent, std::string& problem);

}  // namespace tavo
