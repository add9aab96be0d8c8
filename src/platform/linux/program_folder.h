// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace tavo {

struct ProgramFolderChoice {
  std::string folder;   // empty when no folder can be used
  std::string problem;  // why, when `folder` is empty; else why nothing can be saved in it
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

// The same for this user and this installation, from the environment. Needs no toolkit, for the
// command line's report.
ProgramFolderChoice chooseThisUsersProgramFolder(const std::string& executableFolder, bool create);

}  // namespace tavo
