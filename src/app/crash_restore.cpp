#include "app/crash_restore.h"

#include <sstream>
#include <utility>

#include "platform/desktop.h"
#include "volume/module2.h"
#include "window/controls.h"
#include "window/restores_on_close.h"

namespace tavo {

namespace {

// A record is three short lines; anything much longer is not one.
constexpr std::size_t kMaxRecordBytes = 256;
// A percent the mixer could have been set to; anything else is not ours.
constexpr int kLimit = 1'000'000;

bool plausible(int percent) { return percent >= -kLimit && percent <= kLimit; }

}  // namespace

CrashRestore::CrashRestore(RestoresOnClose& restores, Module2& module2, System& system,
                           Label& statusLine)
    : restores_(restores), module2_(module2), system_(system), statusLine_(statusLine) {
  restores_.keepCrashRecord(this);
  module2_.keepCrashRecord(this);
}

CrashRestore::~CrashRestore() {
  restores_.keepCrashRecord(nullptr);
  module2_.keepCrashRecord(nullptr);
}

std::string CrashRestore::path() const { return system_.programFolder() + "/tavo.restore"; }

std::string CrashRestore::format(const Record& record) {
  std::string text = "put back " + std::to_string(record.putBack) + "\nwritten " +
                     std::to_string(record.written) + "\n";
  if (record.writing) text += "writing " + std::to_string(*record.writing) + "\n";
  return text;
}

std::optional<CrashRestore::Record> CrashRestore::parse(const std::string& text) {
  if (text.size() > kMaxRecordBytes) return std::nullopt;
  std::istringstream in(text);
  std::string put, back, writtenWord, writingWord, rest;
  Record record;
  if (!(in >> put >> back >> record.putBack >> writtenWord >> record.written)) return std::nullopt;
  if (put != "put" || back != "back" || writtenWord != "written") return std::nullopt;
  if (in >> writingWord) {
    int writing = 0;
    if (writingWord != "writing" || !(in >> writing)) return std::nullopt;
    record.writing = writing;
  }
  if (in >> rest) return std::nullopt;
  if (!plausible(record.putBack) || !plausible(record.written) ||
      !plausible(record.writing.value_or(0)))
    return std::nullopt;
  return record;
}

void CrashRestore::recover() {
  if (recovered_) return;
  // Without a mixer nothing can be compared; a later attempt to open it may find one.
  if (!module2_.isOpen()) return;
  recovered_ = true;
  keepRecord_ = false;
  const bool resumed = std::exchange(suspended_, false);
  // A feature still holding the volume after the server answers again gives it back itself.
  if (resumed && restores_.levelToPutBack()) {
    update();
    return;
  }
  system_.removeStaleTemporaries(path());
  const FileRead read = system_.readFile(path(), kMaxRecordBytes);
  if (read.outcome == FileRead::Missing) return;
  // Whatever stands there and cannot be read as a record is not one of ours to put back.
  const std::optional<Record> record = parse(read.bytes);
  if (read.outcome != FileRead::Read || !record) {
    system_.removeFile(path());
    return;
  }
  // A device without a master control cannot tell; a start with one may.
  if (module2_.mixcontrols()[0].maximum <= 0) return;
  system_.removeFile(path());
  const int now = module2_.getvol(0);
  // A level the user set since then is theirs, and a start never turns the volume down.
  if (!record->names(now) || record->putBack <= now) return;
  module2_.setvol(0, record->putBack);
  // A feature may have started to hold the volume while the mixer was still opening.
  update();
  note_ = "Volume put back to " + std::to_string(record->putBack) + " %: " +
          (resumed ? "the sound server did not answer when Tavo gave it back."
                   : "Tavo had ended with it at " + std::to_string(now) + " %.");
  statusLine_.caption = note_;
}

void CrashRestore::suspend() {
  if (!recovered_) return;
  recovered_ = false;
  suspended_ = true;
  // What is on disk and what the master reads are known again only once it answers.
  onDisk_.reset();
  mayExist_ = true;
  lastWritten_.reset();
}

void CrashRestore::restoresChanged() { update(); }

void CrashRestore::beforeMasterWrite(int percent) {
  if (!recovered_) return;
  const std::optional<int> putBack = restores_.levelToPutBack();
  const int reading = module2_.readingAfterWriting(percent);
  // Only a write that leaves the volume held needs the record first; one that brings the level
  // back keeps the old record until it is done.
  if (!putBack || reading >= *putBack) return;
  const int now = lastWritten_.value_or(module2_.getvol(0));
  write({*putBack, now, reading == now ? std::nullopt : std::optional<int>(reading)});
}

void CrashRestore::afterMasterWrite(int percent, bool written) {
  if (!recovered_) return;
  // The speakers may still be where the record says: it stays till a write gets through.
  keepRecord_ = !written;
  if (!written) return;
  const std::optional<int> putBack = restores_.levelToPutBack();
  const int reading = module2_.readingAfterWriting(percent);
  if (putBack && reading < *putBack) {
    lastWritten_ = reading;
    // The level from before the write is no longer one the program may have left.
    write({*putBack, reading, std::nullopt});
  } else {
    remove();
    lastWritten_ = putBack ? std::optional<int>(reading) : std::nullopt;
  }
}

void CrashRestore::update() {
  if (!recovered_) return;
  const std::optional<int> putBack = restores_.levelToPutBack();
  if (!putBack) {
    if (!keepRecord_) remove();
    // A level written before the volume is held again may have been changed by the user since.
    lastWritten_.reset();
    return;
  }
  // The program holds the volume again: the note about the last run is old news.
  if (!note_.empty() && statusLine_.caption == note_) statusLine_.caption.clear();
  note_.clear();
  const int now = lastWritten_.value_or(module2_.getvol(0));
  if (now < *putBack) {
    write({*putBack, now, std::nullopt});
  } else {
    remove();
  }
}

void CrashRestore::write(const Record& record) {
  if (onDisk_ == record) return;
  // A record that cannot be written is tried again at the next change.
  mayExist_ = true;
  if (system_.replaceFile(path(), format(record))) {
    onDisk_ = record;
  } else {
    onDisk_.reset();
  }
}

void CrashRestore::remove() {
  if (!mayExist_) return;
  system_.removeFile(path());
  onDisk_.reset();
  mayExist_ = false;
}

}  // namespace tavo
