// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "platform/desktop.h"

namespace tavo {

struct ProgramFolderChoice {
  std::string folder;   // empty when no folder can be used
  std::string problem;  // why, when `folder` is empty; else why nothing can be saved in it
};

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

// The program folder: `executableFolder` when it is the user's (owned by the user, writable by no
// one else) and writable, else `xdgConfigHome`/tavo, or `home`/.config/tavo when `xdgConfigHome`
// is not an absolute path; created, for the user alone, when missing. A config folder that is not
// the user's is not used; one that is read-only is, for reading. Never the root folder for want
// of a home. With `create` false nothing is made, and a config folder not there yet is named. A
// program in `installFolder`, where the build installs it, is installed: even when
// root may write there, that folder is shared and keeps no user's files.
ProgramFolderChoice chooseProgramFolder(const std::string& executableFolder,
                                        const std::string& installFolder,
                                        const std::string& xdgConfigHome, const std::string& home,
                                        bool create = true);

}  // namespace tavo
