// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "platform/desktop.h"
#include "platform/linux/program_folder.h"

namespace tavo {

class LinuxSystem : public System {
 public:
  // `createsFolder`: the program folder is made where it is missing; without, as for a command
  // that only reads, a missing one is named but not made.
  explicit LinuxSystem(bool createsFolder = true) : createsFolder_(createsFolder) {}

  std::string programFolder() override;
  std::string programFolderProblem() override;
  std::string executableFolder() override;
  // Refuses relative paths and the root folder, where an unusable program folder would lead; so
  // do replaceFile and removeFile.
  bool appendLine(const std::string& path, const std::string& text,
                  std::string* reason = nullptr) override;
  FileRead readFile(const std::string& path, std::size_t maxBytes) override;
  bool fileExists(const std::string& path) override;
  std::optional<std::string> whyNotReplaceable(const std::string& path) override;
  bool replaceFile(const std::string& path, const std::string& bytes,
                   std::string* reason = nullptr) override;
  void removeStaleTemporaries(const std::string& path) override;
  void removeFile(const std::string& path) override;
  void openDocument(const std::string& pathOrAddress) override;
  std::optional<std::uint32_t> volumeSerial(const std::string& root) override;
  void endProgram() override;
  // The machine by /etc/machine-id (else the host name), the boot by the kernel's boot id, the
  // session by XDG_SESSION_ID.
  ProcessStamp thisProcess() override;
  std::optional<bool> stillRuns(const ProcessStamp& process) override;

 private:
  const ProgramFolderChoice& choice();

  bool createsFolder_;
  std::optional<ProgramFolderChoice> choice_;
  std::optional<ProcessStamp> stamp_;
};

}  // namespace tavo
