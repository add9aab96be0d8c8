// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "session/command_line.h"

namespace {

using RunWindow = int (*)(int argc, char** argv);

// Where the window's library is looked for: beside the program (a build folder), in the library
// folder of the installation the program runs from, wherever it was installed, then in the
// configured one.
std::vector<std::filesystem::path> libraryFolders() {
  std::vector<std::filesystem::path> folders;
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    folders.push_back(program.parent_path());
    folders.push_back((program.parent_path() / TAVO_LIBRARY_DIR_FROM_PROGRAM).lexically_normal());
  }
  const std::filesystem::path installed(TAVO_LIBRARY_DIR);
  bool listed = false;
  for (const std::filesystem::path& folder : folders) listed = listed || folder == installed;
  if (!listed) folders.push_back(installed);
  return folders;
}

int runWindow(int argc, char** argv) {
  std::string searched;
  for (const std::filesystem::path& folder : libraryFolders()) {
    const std::filesystem::path path = folder / TAVO_PROGRAM_LIBRARY;
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
      searched += (searched.empty() ? "" : ", ") + folder.string();
      continue;
    }
    // Never closed: the window's code lives there until the program ends. Bound as its calls are
    // first made, as a linked program is: it was linked against every symbol it uses.
    void* library = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    const auto run =
        library ? reinterpret_cast<RunWindow>(::dlsym(library, "tavo_run_window")) : nullptr;
    if (!run) {
      std::fprintf(stderr, "tavo: cannot start the window: %s\n", ::dlerror());
      return 1;
    }
    return run(argc, argv);
  }
  std::fprintf(stderr, "tavo: cannot start the window: %s is in none of %s\n", TAVO_PROGRAM_LIBRARY,
               searched.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The report and the commands for the running Tavo need neither the display nor the mixer,
  // nor the libraries of the window.
  if (const std::optional<int> exitCode = tavo::runCommandLine(argc, argv, TAVO_VERSION))
    return *exitCode;
  return runWindow(argc, argv);
}
