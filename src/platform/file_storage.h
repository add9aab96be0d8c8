#pragma once

#include <cstddef>
#include <string>

#include "platform/desktop.h"

namespace tavo {

// The POSIX files behind System's storage, shared by the desktop and the fakes. Each does what
// the System member of the same name promises.

FileRead readWholeFile(const std::string& path, std::size_t maxBytes);

// Opens the file at `path` with the open(2) `flags`, only if it is a regular file, and never
// blocks on what is not (a FIFO in its place would hold the caller for ever). The descriptor, or
// -1 with `reason` saying why and `missing` telling whether nothing is there.
int openRegularFile(const std::string& path, int flags, std::string& reason,
                    bool* missing = nullptr);
bool fileExistsAt(const std::string& path);
bool isFileWriteProtected(const std::string& path);
// Through a synced temporary beside the file and a rename over it.
bool replaceFileAtomically(const std::string& path, const std::string& bytes, std::string* reason);
void removeStaleTemporariesOf(const std::string& path);

}  // namespace tavo
