// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/desktop.h"

namespace tavo {

// The POSIX files behind System's storage, shared by the desktop and the fakes. Each does what
// the System member of the same name promises.

// Why `error` stopped a file's reading or writing, in words for the user.
std::string describeFileError(int error);

// Writes the `size` bytes at `data` to `fd`, going on after an interrupted or a short write. False
// when a write fails, with errno saying why.
bool writeAll(int fd, const char* data, std::size_t size);

// The user's own file in the program folder: the settings, the work log, the crash record. Read
// through a symbolic link, but one another user owns is neither read nor written.
FileRead readWholeFile(const std::string& path, std::size_t maxBytes);

// Opens the file at `path` with the open(2) `flags`, only if it is a regular file, and never
// blocks on what is not (a FIFO in its place would hold the caller for ever). The descriptor, or
// -1 with `reason` saying why and `missing` telling whether nothing is there.
int openRegularFile(const std::string& path, int flags, std::string& reason,
                    bool* missing = nullptr);
// The same for a file of the user's own: one that another user owns is refused.
int openOwnFile(const std::string& path, int flags, std::string& reason, bool* missing = nullptr);
bool fileExistsAt(const std::string& path);
// Why the file at `path` is not to be replaced: a symbolic link (never written through), another
// user's file, or one the user write-protected. Nothing when it may be, or is missing.
std::optional<std::string> whyNotReplaceable(const std::string& path);
// Through a synced temporary beside the file and a rename over it; a new file is the user's alone.
bool replaceFileAtomically(const std::string& path, const std::string& bytes, std::string* reason);
void removeStaleTemporariesOf(const std::string& path);

}  // namespace tavo
