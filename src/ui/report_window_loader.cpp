// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/report_window_loader.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace tavo {

namespace {

using CreateReportWindow = QWidget* (*)(const char* logPath, QWidget* parent);

// The first folder holding a file of the exact name decides the outcome: if that copy fails to
// load or lacks the entry point, later folders are not tried. `problem` is written only on
// failure, so after a success it still holds whatever the caller put there.
CreateReportWindow loadEntry(const std::string& executableFolder, std::string& problem) {
  const QStringList folders = reportWindowFolders(executableFolder);
  for (const QString& folder : folders) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(kReportWindowLibrary));
    if (!QFileInfo::exists(path)) continue;
    QLibrary library(path);
    if (!library.load()) {
      problem = library.errorString().toStdString();
      return nullptr;
    }
    // Loading it again only counts up; it is never unloaded, as its windows' code lives there.
    const auto entry = reinterpret_cast<CreateReportWindow>(library.resolve(kReportWindowEntry));
    if (!entry) problem = library.errorString().toStdString();
    return entry;
  }
  // Reached only when no folder has the library under the expected name. A file that matches the
  // pattern therefore carries another name, which is taken as a sign of an upgrade and gets its
  // own message instead of the plain list of folders.
  for (const QString& folder : folders) {
    if (!QDir(folder)
             .entryList({QStringLiteral("libtavo-report-window-*.so")}, QDir::Files)
             .isEmpty()) {
      problem =
          "Tavo has been upgraded since it started, and its report window with it: start "
          "Tavo again to open the report.";
      return nullptr;
    }
  }
  problem = std::string(kReportWindowLibrary) + " is in none of " +
            folders.join(QStringLiteral(", ")).toStdString();
  return nullptr;
}

}  // namespace

QStringList reportWindowFolders(const std::string& executableFolder) {
  QStringList folders;
  const QString beside = QString::fromStdString(executableFolder);
  // An empty path would make QDir mean the current directory, so both folders derived from the
  // program are left out.
  if (!beside.isEmpty()) {
    folders << beside
            << QDir::cleanPath(
                   QDir(beside).filePath(QStringLiteral(TAVO_LIBRARY_DIR_FROM_PROGRAM)));
  }
  const QString installed = QStringLiteral(TAVO_LIBRARY_DIR);
  // Both may be the same folder; listing it once avoids a second look and a repeated name in the
  // message.
  if (!folders.contains(installed)) folders << installed;
  return folders;
}

QWidget* createReportWindow(const std::string& executableFolder, const std::string& logPath,
                            QWidget* parent, std::string& problem) {
  const CreateReportWindow entry = loadEntry(executableFolder, problem);
  if (!entry) return nullptr;
  QWidget* window = entry(logPath.c_str(), parent);
  window->setObjectName(QStringLiteral("reportWindow"));
  return window;
}

}  // namespace tavo
