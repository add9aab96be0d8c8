#pragma once

#include "platform/desktop.h"

namespace tavo {

class LinuxSystem : public System {
 public:
  std::string programFolder() override;
  bool appendLine(const std::string& path, const std::string& text,
                  std::string* reason = nullptr) override;
  void openDocument(const std::string& pathOrAddress) override;
  std::optional<std::uint32_t> volumeSerial(const std::string& root) override;
  void endProgram() override;

 private:
  std::string folder_;
};

// The program folder: `executableFolder` when it is writable, else `configHome`/tavo (created).
// Empty when neither can be used.
std::string chooseProgramFolder(const std::string& executableFolder, const std::string& configHome);

}  // namespace tavo
