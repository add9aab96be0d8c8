// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/crash_restore.h"

#include <cctype>
#include <charconv>
#include <utility>
#include <vector>

#include "volume/module2.h"
#include "window/controls.h"
#include "window/restores_on_close.h"

namespace tavo {

namespace {

// A record is a few short lines; anything much longer is not one.
constexpr std::size_t kMaxRecordBytes = 1024;
// A percent the mixer could have been set to; anything else is not ours.
constexpr int kLimit = 1'000'000;

bool plausible(int percent) { return percent >= -kLimit && percent <= kLimit; }

template <typename Number>
std::string digits(Number value) {
  char text[24];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

template <typename Number>
std::optional<Number> numberOf(const std::string& text) {
  Number value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// An id as the system gives them: letters, digits and . _ -.
bool isWord(const std::string& text) {
  if (text.empty() || text.size() > 64) return false;
  for (const char c : text)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
      return false;
  return true;
}

struct RecordLine {
  std::string key;  // the words before the last
  std::string value;
};

// The record's lines, blank ones left out; nothing when a line is no key and value.
std::optional<std::vector<RecordLine>> linesOf(const std::string& text) {
  std::vector<RecordLine> lines;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = at; i < end; ++i) {
      const char c = text[i];
      if (c == ' ' || c == '\t' || c == '\r') {
        if (!word.empty()) words.push_back(std::exchange(word, {}));
      } else {
        word += c;
      }
    }
    if (!word.empty()) words.push_back(word);
    at = end + 1;
    if (words.empty()) continue;
    if (words.size() < 2) return std::nullopt;
    RecordLine line{words[0], words.back()};
    for (std::size_t i = 1; i + 1 < words.size(); ++i) line.key += " " + words[i];
    lines.push_back(std::move(line));
  }
  return lines;
}

// A volume as "v,v": one figure per channel.
std::string volumeText(const ChannelVolumes& volume) {
  std::string text;
  for (std::uint32_t v : volume) text += (text.empty() ? "" : ",") + digits(v);
  return text;
}

std::optional<ChannelVolumes> volumeOf(const std::string& text) {
  ChannelVolumes volume;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    const std::optional<std::uint32_t> v = numberOf<std::uint32_t>(text.substr(at, end - at));
    if (!v) return std::nullopt;
    volume.push_back(*v);
    at = end + 1;
  }
  // As many channels as a sound server may give a stream.
  if (volume.empty() || volume.size() > 32) return std::nullopt;
  return volume;
}

std::vector<std::string> wordsOf(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : line + " ") {
    if (c == ' ' || c == '\t' || c == '\r') {
      if (!word.empty()) words.push_back(std::exchange(word, {}));
    } else {
      word += c;
    }
  }
  return words;
}

// Streams a dim holds at once: far fewer than this.
constexpr std::size_t kMaxStreamRecordBytes = 64 * 1024;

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
  std::string text =
      "put back " + digits(record.putBack) + "\nwritten " + digits(record.written) + "\n";
  if (record.writing) text += "writing " + digits(*record.writing) + "\n";
  if (record.rawPutBack) text += "raw put back " + digits(*record.rawPutBack) + "\n";
  if (const std::optional<ProcessStamp>& w = record.writer) {
    text += "pid " + digits(w->pid) + "\nstarted " + digits(w->started) + "\nboot " + w->boot +
            "\nmachine " + w->machine + "\n";
    if (!w->session.empty()) text += "session " + w->session + "\n";
  }
  return text;
}

std::optional<CrashRestore::Record> CrashRestore::parse(const std::string& text) {
  if (text.size() > kMaxRecordBytes) return std::nullopt;
  const std::optional<std::vector<RecordLine>> lines = linesOf(text);
  if (!lines) return std::nullopt;
  // The lines in the order format() writes them, those in brackets there only at times:
  // put back, written, [writing], [raw put back], [pid, started, boot, machine, [session]].
  std::size_t next = 0;
  const auto take = [&](const char* key) -> const std::string* {
    if (next >= lines->size() || (*lines)[next].key != key) return nullptr;
    return &(*lines)[next++].value;
  };
  Record record;
  const std::string* putBack = take("put back");
  const std::string* written = take("written");
  if (!putBack || !written) return std::nullopt;
  const std::optional<int> putBackLevel = numberOf<int>(*putBack);
  const std::optional<int> writtenLevel = numberOf<int>(*written);
  if (!putBackLevel || !writtenLevel) return std::nullopt;
  record.putBack = *putBackLevel;
  record.written = *writtenLevel;
  if (const std::string* writing = take("writing")) {
    record.writing = numberOf<int>(*writing);
    if (!record.writing) return std::nullopt;
  }
  if (const std::string* raw = take("raw put back")) {
    record.rawPutBack = numberOf<std::int64_t>(*raw);
    if (!record.rawPutBack) return std::nullopt;
  }
  if (const std::string* pid = take("pid")) {
    const std::string* started = take("started");
    const std::string* boot = take("boot");
    const std::string* machine = take("machine");
    if (!started || !boot || !machine || !isWord(*boot) || !isWord(*machine)) return std::nullopt;
    ProcessStamp writer{numberOf<std::int64_t>(*pid).value_or(0),
                        numberOf<std::uint64_t>(*started).value_or(0),
                        *boot,
                        *machine,
                        {}};
    if (writer.pid <= 0 || !numberOf<std::uint64_t>(*started)) return std::nullopt;
    if (const std::string* session = take("session")) {
      if (!isWord(*session)) return std::nullopt;
      writer.session = *session;
    }
    record.writer = writer;
  }
  if (next != lines->size()) return std::nullopt;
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
  std::optional<Record> record;
  if (read.outcome == FileRead::Read) record = parse(read.bytes);
  // Whatever stands there and cannot be read as a record is not one of ours to put back.
  if (read.outcome != FileRead::Missing && !record) system_.removeFile(path());
  if (record && record->writer && record->writer != system_.thisProcess() &&
      system_.stillRuns(*record->writer) != false) {
    // That run puts its level back itself; its record is not this run's to touch.
    record.reset();
  } else if (record) {
    mayExist_ = true;
  }
  // A level this run could not give back while the sound server was away, though no record of
  // it could be written.
  if (!record && resumed) record = unreturned_;
  if (record) putBack(*record, resumed);
}

void CrashRestore::putBack(const Record& record, bool resumed) {
  const std::optional<std::uint32_t> raw = module2_.readMasterRaw();
  // A device without a master control cannot tell; a start with one may.
  if (module2_.mixcontrols()[0].maximum <= 0 || !raw) {
    unreturned_ = record;
    keepRecord_ = true;
    return;
  }
  // Levels no master of this range could have read are not ours: no level, no note.
  if (!fitsMaster(record)) {
    remove();
    return;
  }
  const int now = module2_.masterPercentOf(*raw);
  // The control's own value, exact where the percent scale would write a lower one.
  const std::int64_t target = record.rawPutBack.value_or(module2_.masterRawFor(record.putBack));
  // A level the user set since then is theirs, and a start never turns the volume down.
  if (!record.names(now) || target <= static_cast<std::int64_t>(*raw)) {
    remove();
    return;
  }
  if (!module2_.setMasterRaw(target)) {
    unreturned_ = record;
    keepRecord_ = true;
    return;
  }
  remove();
  // A feature may have started to hold the volume while the mixer was still opening.
  update();
  note_ = "Volume put back to " + digits(module2_.masterPercentOf(target)) + " %: " +
          (resumed ? "the sound server did not answer when Tavo gave it back."
                   : "Tavo had ended with it at " + digits(now) + " %.");
  statusLine_.caption = note_;
}

bool CrashRestore::fitsMaster(const Record& record) const {
  const MixerControlInfo& master = module2_.mixcontrols()[0];
  const int lowest = module2_.masterPercentOf(master.minimum);
  const int highest = module2_.masterPercentOf(master.maximum);
  const auto fits = [&](int level) { return level >= lowest && level <= highest; };
  return fits(record.putBack) && fits(record.written) && fits(record.writing.value_or(lowest)) &&
         record.rawPutBack.value_or(master.minimum) >= master.minimum &&
         record.rawPutBack.value_or(master.minimum) <= master.maximum;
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

std::optional<int> CrashRestore::unreturnedLevel(int level) {
  if (!unreturned_ || !unreturned_->names(level) || unreturned_->putBack <= level)
    return std::nullopt;
  rawPutBack_ = {unreturned_->putBack, unreturned_->rawPutBack};
  return unreturned_->putBack;
}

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
  const std::optional<int> putBack = restores_.levelToPutBack();
  if (!written) {
    if (onDisk_) {
      unreturned_ = onDisk_;
    } else if (putBack) {
      unreturned_ = Record{*putBack, lastWritten_.value_or(module2_.getvol(0)), std::nullopt,
                           rawPutBack_ ? rawPutBack_->second : std::nullopt, std::nullopt};
    }
    return;
  }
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
    if (!keepRecord_) {
      remove();
      noteNoRecord({});
    }
    // A level written before the volume is held again may have been changed by the user since.
    lastWritten_.reset();
    rawPutBack_.reset();
    return;
  }
  // The program holds the volume again: the note about the last run is old news.
  if (!note_.empty() && statusLine_.caption == note_) statusLine_.caption.clear();
  note_.clear();
  keepRawPutBack(*putBack);
  const int now = lastWritten_.value_or(module2_.getvol(0));
  if (now < *putBack) {
    write({*putBack, now, std::nullopt});
  } else {
    remove();
  }
}

void CrashRestore::keepRawPutBack(int putBack) {
  if (rawPutBack_ && rawPutBack_->first == putBack) return;
  // Registered before the feature's first write: the master still reads the level it keeps.
  const std::optional<std::uint32_t> raw = module2_.readMasterRaw();
  rawPutBack_ = {putBack, raw && module2_.masterPercentOf(*raw) == putBack
                              ? std::optional<std::int64_t>(*raw)
                              : std::nullopt};
}

void CrashRestore::write(Record record) {
  record.rawPutBack =
      rawPutBack_ && rawPutBack_->first == record.putBack ? rawPutBack_->second : std::nullopt;
  record.writer = system_.thisProcess();
  if (onDisk_ == record) return;
  if (const std::optional<Record> theirs = othersRecord()) {
    onDisk_.reset();
    noteNoRecord(othersRecordReason(*theirs));
    return;
  }
  // A record that cannot be written is tried again at the next change.
  mayExist_ = true;
  std::string reason;
  if (system_.replaceFile(path(), format(record), &reason)) {
    onDisk_ = record;
    // This record names the speakers now.
    unreturned_.reset();
    noteNoRecord({});
  } else {
    onDisk_.reset();
    noteNoRecord(reason.empty() ? "it could not be written" : reason);
  }
}

void CrashRestore::remove() {
  if (!mayExist_) return;
  // Another run's record, written since this run's, stays for that run.
  if (!othersRecord()) system_.removeFile(path());
  onDisk_.reset();
  unreturned_.reset();
  mayExist_ = false;
}

std::optional<CrashRestore::Record> CrashRestore::othersRecord() {
  const FileRead read = system_.readFile(path(), kMaxRecordBytes);
  if (read.outcome != FileRead::Read) return std::nullopt;
  const std::optional<Record> record = parse(read.bytes);
  if (!record || !record->writer || record->writer == system_.thisProcess() ||
      system_.stillRuns(*record->writer) == false)
    return std::nullopt;
  return record;
}

std::string CrashRestore::othersRecordReason(const Record& theirs) const {
  const ProcessStamp& writer = *theirs.writer;
  if (!system_.stillRuns(writer))
    return "a Tavo on another machine keeps its record in " + system_.programFolder();
  std::string who = "process " + digits(writer.pid);
  if (!writer.session.empty()) who += " in session " + writer.session;
  return "another Tavo (" + who + ") keeps its record in " + system_.programFolder();
}

void CrashRestore::noteNoRecord(const std::string& reason) {
  const std::string note = reason.empty() ? std::string() : kNoRecordNote + reason + ".";
  // Another note (a level put back, the sound server's state) is left alone.
  if (statusLine_.caption == noRecordNote_ || statusLine_.caption.empty())
    statusLine_.caption = note;
  noRecordNote_ = note;
}

StreamRestore::StreamRestore(ProgramStreams& streams, System& system)
    : streams_(streams), system_(system) {
  streams_.keepRecord(this);
}

StreamRestore::~StreamRestore() { streams_.keepRecord(nullptr); }

std::string StreamRestore::path() const {
  return system_.programFolder() + "/tavo-streams.restore";
}

std::string StreamRestore::format(const Record& record) {
  std::string text;
  for (const HeldStream& s : record.streams) {
    text += "stream " + digits(s.id) + " " + digits(s.pid) + " " + digits(s.started) + " " +
            volumeText(s.before) + " " + volumeText(s.written);
    if (s.writing) text += " " + volumeText(*s.writing);
    text += "\n";
  }
  const ProcessStamp& w = record.writer;
  text += "pid " + digits(w.pid) + "\nstarted " + digits(w.started) + "\nboot " + w.boot +
          "\nmachine " + w.machine + "\n";
  if (!w.session.empty()) text += "session " + w.session + "\n";
  return text;
}

std::optional<StreamRestore::Record> StreamRestore::parse(const std::string& text) {
  if (text.size() > kMaxStreamRecordBytes) return std::nullopt;
  Record record;
  std::vector<std::vector<std::string>> stamp;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::vector<std::string> words = wordsOf(text.substr(at, end - at));
    at = end + 1;
    if (words.empty()) continue;
    if (words[0] != "stream") {
      if (words.size() != 2) return std::nullopt;
      stamp.push_back(words);
      continue;
    }
    // Streams come first, each on a line of its own.
    if (!stamp.empty() || (words.size() != 6 && words.size() != 7)) return std::nullopt;
    HeldStream s;
    const auto id = numberOf<std::uint32_t>(words[1]);
    const auto pid = numberOf<std::int64_t>(words[2]);
    const auto started = numberOf<std::uint64_t>(words[3]);
    const auto before = volumeOf(words[4]);
    const auto written = volumeOf(words[5]);
    if (!id || !pid || *pid <= 0 || !started || !before || !written) return std::nullopt;
    s = {*id, *pid, *started, *before, *written};
    if (words.size() == 7) {
      s.writing = volumeOf(words[6]);
      if (!s.writing) return std::nullopt;
    }
    record.streams.push_back(std::move(s));
  }
  const auto value = [&](std::size_t i, const char* key) -> const std::string* {
    return i < stamp.size() && stamp[i][0] == key ? &stamp[i][1] : nullptr;
  };
  const std::string* pid = value(0, "pid");
  const std::string* started = value(1, "started");
  const std::string* boot = value(2, "boot");
  const std::string* machine = value(3, "machine");
  if (!pid || !started || !boot || !machine || !isWord(*boot) || !isWord(*machine))
    return std::nullopt;
  const auto writerPid = numberOf<std::int64_t>(*pid);
  const auto writerStarted = numberOf<std::uint64_t>(*started);
  if (!writerPid || *writerPid <= 0 || !writerStarted) return std::nullopt;
  record.writer = {*writerPid, *writerStarted, *boot, *machine, {}};
  if (const std::string* session = value(4, "session")) {
    if (!isWord(*session)) return std::nullopt;
    record.writer.session = *session;
  }
  if (stamp.size() != (record.writer.session.empty() ? 4u : 5u)) return std::nullopt;
  return record;
}

void StreamRestore::recover() {
  if (recovered_) return;
  recovered_ = true;
  if (system_.programFolder().empty()) return;
  system_.removeStaleTemporaries(path());
  const FileRead read = system_.readFile(path(), kMaxStreamRecordBytes);
  if (read.outcome == FileRead::Missing) return;
  const std::optional<Record> record =
      read.outcome == FileRead::Read ? parse(read.bytes) : std::nullopt;
  // Whatever stands there and cannot be read as a record is not one of ours to put back.
  if (!record) {
    system_.removeFile(path());
    return;
  }
  if (record->writer != system_.thisProcess() && system_.stillRuns(record->writer) != false)
    return;  // that run gives its streams back itself
  leftover_ = streams_.putBack(record->streams);
  if (leftover_.empty()) {
    system_.removeFile(path());
    return;
  }
  // Tried again by the next start, under this run's name: a run that ended leaves it to the next.
  onDisk_ = system_.replaceFile(path(), format({leftover_, system_.thisProcess()}));
}

void StreamRestore::streamsHeld(const std::vector<HeldStream>& held) {
  if (!recovered_ || system_.programFolder().empty()) return;
  if (othersRecord()) return;
  std::vector<HeldStream> all = leftover_;
  all.insert(all.end(), held.begin(), held.end());
  if (all.empty()) {
    if (onDisk_) system_.removeFile(path());
    onDisk_ = false;
    return;
  }
  // A record that cannot be written is tried again at the next round.
  onDisk_ = system_.replaceFile(path(), format({all, system_.thisProcess()})) || onDisk_;
}

bool StreamRestore::othersRecord() {
  const FileRead read = system_.readFile(path(), kMaxStreamRecordBytes);
  if (read.outcome != FileRead::Read) return false;
  const std::optional<Record> record = parse(read.bytes);
  return record && record->writer != system_.thisProcess() &&
         system_.stillRuns(record->writer) != false;
}

}  // namespace tavo
