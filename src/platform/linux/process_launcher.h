#pragma once

#include "platform/desktop.h"

namespace tavo {

// Starts a command line without a shell: split into words as a shell would, run detached.
class ProcessLauncher : public Launcher {
 public:
  std::int32_t startProgram(const std::string& commandLine) override;
};

}  // namespace tavo
