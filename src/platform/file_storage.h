#pragma once

#include <cstddef>
#include <string>

#include "platform/desktop.h"

namespace tavo {

// The POSIX files behind System's storage, shared by the desktop and the fakes. Each does what
// the System member of the same name promises.

FileRead readWholeFile(const std::string& path, std::size_t maxBytes);
bool fileExistsAt(const std::string& path);
bool isFileWriteProtected(const std::string& path);
// Through a synced temporary beside the file and a rename over it.
bool replaceFileAtomically(const std::string& path, const std::string& bytes, std::string* reason);
void removeStaleTemporariesOf(const std::string& path);

}  // namespace tavo
