// SPDX-FileCopyrightText: 2027 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <ostream>
#include <streambuf>

#include "platform/file_storage.h"

namespace tavo {

// The buffer of a DescriptorStream: written out when full, flushed and at its end.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd) : fd_(fd) { setp(space_, space_ + kSize); }
  ~DescriptorBuffer() override { sync(); }
  DescriptorBuffer(const DescriptorBuffer&) = delete;
  DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override {
    if (sync() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  // What a failed write leaves is dropped: the stream reports the failure.
  int sync() override {
    const bool written = writeAll(fd_, pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(space_, space_ + kSize);
    return written ? 0 : -1;
  }

 private:
  static constexpr int kSize = 65536;
  int fd_;
  char space_[kSize];
};

// An output stream onto an open file descriptor, for the report's standard output and error:
// the standard streams would be set up at every start of the program, the window's among them,
// for a report it seldom writes.
class DescriptorStream : private DescriptorBuffer, public std::ostream {
 public:
  explicit DescriptorStream(int fd) : DescriptorBuffer(fd), std::ostream(this) {}
};

}  // namespace tavo
