#include "app/crash_restore.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "audio/module2.h"
#include "platform/desktop.h"
#include "settings/settings_file.h"
#include "window/form1.h"

namespace tavo {

namespace {

// A record is two short lines; anything much longer is not one.
constexpr std::size_t kMaxRecordBytes = 256;

std::optional<std::string> readSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(kMaxRecordBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

}  // namespace

CrashRestore::CrashRestore(Form1& form, Module2& module2, System& system)
    : form_(form), module2_(module2), system_(system) {
  form_.onRestoresChanged = [this] { update(); };
  module2_.beforeMasterWrite = [this](int percent) {
    lastWritten_ = module2_.readingAfterWriting(percent);
    // Only the writes made while something is to be put back move the record. A crash in the
    // moment between this and the write leaves a level the record does not name, and the next
    // start leaves it alone as if the user had set it.
    if (form_.hasRestoresOnClose()) update();
  };
}

CrashRestore::~CrashRestore() {
  form_.onRestoresChanged = nullptr;
  module2_.beforeMasterWrite = nullptr;
}

std::string CrashRestore::path() const { return system_.programFolder() + "/tavo.restore"; }

std::string CrashRestore::format(const Record& record) {
  return "put back " + std::to_string(record.putBack) + "\nwritten " +
         std::to_string(record.written) + "\n";
}

std::optional<CrashRestore::Record> CrashRestore::parse(const std::string& text) {
  if (text.size() > kMaxRecordBytes) return std::nullopt;
  std::istringstream in(text);
  std::string put, back, writtenWord, rest;
  Record record;
  if (!(in >> put >> back >> record.putBack >> writtenWord >> record.written)) return std::nullopt;
  if (put != "put" || back != "back" || writtenWord != "written" || (in >> rest))
    return std::nullopt;
  // A percent the mixer could have been set to; anything else is not ours.
  constexpr int kLimit = 1'000'000;
  if (record.putBack < -kLimit || record.putBack > kLimit || record.written < -kLimit ||
      record.written > kLimit)
    return std::nullopt;
  return record;
}

void CrashRestore::recover() {
  const std::optional<std::string> text = readSmallFile(path());
  if (!text) return;
  const std::optional<Record> record = parse(*text);
  if (!record) {
    std::remove(path().c_str());
    return;
  }
  // Without a mixer nothing can be compared; a later start may have one.
  if (!module2_.isOpen() || module2_.mixcontrols()[0].maximum <= 0) return;
  std::remove(path().c_str());
  onDisk_.reset();
  const int now = module2_.getvol(0);
  // A level the user set since then is theirs.
  if (now != record->written || record->putBack == record->written) return;
  module2_.setvol(0, record->putBack);
  lastWritten_.reset();
  form_.statusLine.caption = "Volume put back to " + std::to_string(record->putBack) +
                             " %: Tavo had ended with it at " + std::to_string(record->written) +
                             " %.";
}

void CrashRestore::update() {
  const std::optional<int> putBack = form_.levelToPutBack();
  if (!putBack) {
    remove();
    // A level written before the volume is held again may have been changed by the user since.
    lastWritten_.reset();
    return;
  }
  // The program holds the volume again: the note about the last run is old news.
  form_.statusLine.caption.clear();
  const Record record{*putBack, lastWritten_.value_or(module2_.getvol(0))};
  if (onDisk_ == record) return;
  std::string error;
  // A record that cannot be written is tried again at the next change.
  mayExist_ = true;
  if (writeFileReplacing(path(), format(record), error)) {
    onDisk_ = record;
  } else {
    onDisk_.reset();
  }
}

void CrashRestore::remove() {
  if (!mayExist_) return;
  std::remove(path().c_str());
  onDisk_.reset();
  mayExist_ = false;
}

}  // namespace tavo
