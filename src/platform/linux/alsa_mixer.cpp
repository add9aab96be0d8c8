/*
 * Reads and sets volume and mute through ALSA's simple mixer, using plain numbers for lines and
 * controls. A caller opens a device, looks up a line by component type, then that line's control,
 * and reads or writes by control id. The opening may be started ahead on a detached thread, which
 * shares a locked Opening with the mixer until open() for the same device takes the result over.
 * deviceName_ remembers what to reopen when a device is lost, so it can be set while handle_ is
 * null.
 */
#include "platform/linux/alsa_mixer.h"

#include <alsa/asoundlib.h>

#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace tavo {

namespace {

struct LineElement {
  std::uint32_t componentType;
  const char* name;
};

// A line id is the place of its element in this table, counted from 1.
constexpr LineElement kLines[] = {
    {mixer_types::kSpeakers, "Master"}, {mixer_types::kLine, "Line"},
    {mixer_types::kMicrophone, "Mic"},  {mixer_types::kSynthesizer, "Synth"},
    {mixer_types::kCompactDisc, "CD"},  {mixer_types::kWaveOut, "PCM"},
    {mixer_types::kAuxiliary, "Aux"},
};
constexpr std::uint32_t kLineCount = std::size(kLines);

// A control id is its line id followed by one byte telling which control of that line it is.
// Being derived from the element's name, it stays valid when the device is reopened.
enum class Kind : std::uint32_t { Volume = 1, Mute = 2 };

std::uint32_t controlIdOf(std::uint32_t lineId, Kind kind) {
  return lineId << 8 | static_cast<std::uint32_t>(kind);
}

bool decodeControlId(std::uint32_t controlId, std::uint32_t& lineId, Kind& kind) {
  lineId = controlId >> 8;
  const std::uint32_t kindBits = controlId & 0xff;
  if (lineId == 0 || lineId > kLineCount) return false;
  if (kindBits != static_cast<std::uint32_t>(Kind::Volume) &&
      kindBits != static_cast<std::uint32_t>(Kind::Mute))
    return false;
  kind = static_cast<Kind>(kindBits);
  return true;
}

// Errors by which a device tells that it has gone: a card unplugged, the sound server gone.
bool isDeviceGone(int err) {
  // ALSA returns errors as negative errno values, hence the sign change. A success, 0, falls to
  // the default, so any result can be passed in.
  switch (-err) {
    case ENODEV:
    case ENXIO:
    case EIO:
    case EBADFD:
    case EPIPE:
    case ENOTCONN:
    case ECONNRESET:
    case ECONNREFUSED:
    case ESHUTDOWN:
      return true;
    default:
      return false;
  }
}

// A long has 64 bits on 64-bit Linux; a value out of range stops at the nearest limit instead of
// wrapping round.
std::int32_t toInt32(long value) {
  return static_cast<std::int32_t>(std::clamp<long>(value, std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max()));
}

std::vector<int> cardNumbers() {
  std::vector<int> cards;
  // -1 asks for the first card, and snd_card_next sets it back to -1 after the last. Card numbers
  // can have gaps.
  int card = -1;
  while (snd_card_next(&card) == 0 && card >= 0) cards.push_back(card);
  return cards;
}

template <typename Visit>
void forEachPlaybackChannel(snd_mixer_elem_t* elem, Visit visit) {
  for (int c = 0; c <= SND_MIXER_SCHN_LAST; ++c) {
    const auto channel = static_cast<snd_mixer_selem_channel_id_t>(c);
    if (snd_mixer_selem_has_playback_channel(elem, channel)) visit(channel);
  }
}

// The mean over the channels, so that a balance setting does not move the level read.
long playbackVolume(snd_mixer_elem_t* elem) {
  double sum = 0;
  int channels = 0;
  forEachPlaybackChannel(elem, [&](snd_mixer_selem_channel_id_t channel) {
    long value = 0;
    if (snd_mixer_selem_get_playback_volume(elem, channel, &value) == 0) {
      sum += static_cast<double>(value);
      ++channels;
    }
  });
  // Channels at 40 and 61 give 50.5, rounded to 51. With no readable channel the level is 0, which
  // also avoids a division by zero.
  return channels == 0 ? 0 : std::lround(sum / channels);
}

// One channel that is on is enough to count as not muted; a switch that cannot be read counts as
// off.
bool isMuted(snd_mixer_elem_t* elem) {
  bool anyOn = false;
  forEachPlaybackChannel(elem, [&](snd_mixer_selem_channel_id_t channel) {
    int on = 0;
    if (snd_mixer_selem_get_playback_switch(elem, channel, &on) == 0 && on) anyOn = true;
  });
  return !anyOn;
}

int writeControl(snd_mixer_elem_t* elem, Kind kind, std::uint32_t value) {
  if (elem == nullptr) return -ENOENT;
  int err = 0;
  if (kind == Kind::Volume) {
    if (!snd_mixer_selem_has_playback_volume(elem)) return -ENOENT;
    long minimum = 0, maximum = 0;
    snd_mixer_selem_get_playback_volume_range(elem, &minimum, &maximum);
    // The value travels unsigned but may stand for a negative level: 0xFFFFFFF6 is read as -10,
    // and in a range of 0 to 87 becomes 0.
    const long raw = std::clamp<long>(static_cast<std::int32_t>(value), minimum, maximum);
    err = snd_mixer_selem_set_playback_volume_all(elem, raw);
  } else {
    if (!snd_mixer_selem_has_playback_switch(elem)) return -ENOENT;
    // ALSA's switch is the reverse of mute, as 1 lets the sound through; so any value but 0 turns
    // it off.
    err = snd_mixer_selem_set_playback_switch_all(elem, value != 0 ? 0 : 1);
  }
  return err < 0 ? err : 0;
}

}  // namespace

// Held by both the mixer and the thread, so it lives until the later of them lets go. The mutex
// settles who closes the handle: the thread if abandoned was set before it finished, else the
// mixer, once result is filled.
struct AlsaMixer::Opening {
  std::mutex mutex;
  bool abandoned = false;
  std::optional<Opened> result;
};

AlsaMixer::AlsaMixer() : readyContext_(std::make_unique<QObject>()) {}

AlsaMixer::~AlsaMixer() {
  // Must come while readyContext_ still exists, which the body of the destructor ensures: once
  // abandoned is set, the thread posts nothing to it.
  abandonOpening();
  detach();
}

// Does not wait for a connection in progress, since the thread takes the mutex only after its
// opening has ended.
void AlsaMixer::abandonOpening() {
  if (!opening_) return;
  {
    const std::lock_guard lock(opening_->mutex);
    opening_->abandoned = true;
    // The thread finished but no open() fetched the handle, so nobody else would close it.
    if (opening_->result && opening_->result->handle != nullptr)
      snd_mixer_close(opening_->result->handle);
  }
  opening_.reset();
  openingDevice_ = -1;
}

void AlsaMixer::beginOpening(int device, std::function<void()> ready) {
  abandonOpening();
  auto opening = std::make_shared<Opening>();
  opening_ = opening;
  openingDevice_ = device;
  // Detached: a connection that hangs must not hold up the program's end either.
  auto deliver = [runner = runHandler_, ready = std::move(ready)] {
    if (runner) {
      runner(ready);
    } else {
      ready();
    }
  };
  // The thread gets copies and never touches the mixer itself, which may be destroyed while the
  // opening hangs. That is why the name is worked out here, and the wish to reload is taken and
  // cleared here.
  std::thread([opening, name = nameOf(device), context = readyContext_.get(),
               deliver = std::move(deliver), reload = std::exchange(reloadConfig_, false)] {
    // The configuration read at the first open routes "default" to the sound server only if it
    // ran then: after a failure it is read again, to find a server that has come since.
    if (reload) snd_config_update_free_global();
    const Opened opened = name.empty() ? Opened{-ENODEV, nullptr} : openHandle(name);
    const std::lock_guard lock(opening->mutex);
    if (opening->abandoned) {
      if (opened.handle != nullptr) snd_mixer_close(opened.handle);
      return;
    }
    // Stored before the call is posted, so that an open() made from ready finds the result rather
    // than -EAGAIN. Failures are stored and announced too.
    opening->result = opened;
    // Posted while the mixer, and so the context, still lives: abandoning takes the same lock.
    QMetaObject::invokeMethod(context, deliver, Qt::QueuedConnection);
  }).detach();
}

// Devices count the cards present, not their numbers: with cards 0 and 2, device 1 is "hw:0",
// device 2 is "hw:2", and device 3 gives an empty name.
std::string AlsaMixer::nameOf(int device) {
  if (device == 0) return "default";
  const std::vector<int> cards = cardNumbers();
  if (device < 0 || static_cast<std::size_t>(device) > cards.size()) return {};
  return "hw:" + std::to_string(cards[device - 1]);
}

int AlsaMixer::deviceCount() { return 1 + static_cast<int>(cardNumbers().size()); }

int AlsaMixer::open(int device) {
  // Comes first, so an open that fails or is still connecting leaves the mixer closed.
  close();
  const std::string name = nameOf(device);
  if (name.empty()) return -ENODEV;
  // An opening under way for another device is left to run, and this device is opened below,
  // holding the caller meanwhile.
  if (opening_ && openingDevice_ == device) {
    Opened opened{};
    {
      const std::lock_guard lock(opening_->mutex);
      // Still connecting: the caller hears when it is done.
      if (!opening_->result) return -EAGAIN;
      opened = *opening_->result;
      opening_->result.reset();
    }
    opening_.reset();
    openingDevice_ = -1;
    // The failure is told once: opening_ is already gone, so the next open() tries directly, and
    // the next beginOpening() reads the configuration again.
    if (opened.error != 0) {
      reloadConfig_ = true;
      return opened.error;
    }
    handle_ = opened.handle;
    deviceName_ = name;
    return 0;
  }
  // Set first because attach() reads it, and cleared on failure so that later calls do not try to
  // reopen a device that was never open.
  deviceName_ = name;
  const int err = attach();
  if (err != 0) deviceName_.clear();
  return err;
}

int AlsaMixer::lineByComponentType(std::uint32_t componentType, std::uint32_t& lineId) {
  for (std::uint32_t i = 0; i < kLineCount; ++i) {
    if (kLines[i].componentType != componentType) continue;
    // The type is known but this device has no such element; lineId stays as it was.
    if (element(i + 1) == nullptr) return -ENOENT;
    lineId = i + 1;
    return 0;
  }
  return -ENOENT;
}

int AlsaMixer::controlByType(std::uint32_t lineId, std::uint32_t controlType,
                             MixerControlInfo& info) {
  snd_mixer_elem_t* elem = element(lineId);
  if (elem == nullptr) return -ENOENT;
  if (controlType == mixer_types::kVolume) {
    if (!snd_mixer_selem_has_playback_volume(elem)) return -ENOENT;
    long minimum = 0, maximum = 0;
    snd_mixer_selem_get_playback_volume_range(elem, &minimum, &maximum);
    info = {controlIdOf(lineId, Kind::Volume), toInt32(minimum), toInt32(maximum)};
    return 0;
  }
  if (controlType == mixer_types::kMute) {
    if (!snd_mixer_selem_has_playback_switch(elem)) return -ENOENT;
    info = {controlIdOf(lineId, Kind::Mute), 0, 1};
    return 0;
  }
  return -EINVAL;
}

int AlsaMixer::getValue(std::uint32_t controlId, std::uint32_t& value) {
  std::uint32_t lineId = 0;
  Kind kind = Kind::Volume;
  if (!decodeControlId(controlId, lineId, kind)) return -EINVAL;
  if (const int err = handlePendingEvents(); err != 0) return err;
  // Looked up only after the events are handled: that may reopen the device, and elements die with
  // the handle they came from.
  snd_mixer_elem_t* elem = element(lineId);
  if (elem == nullptr) return -ENOENT;
  if (kind == Kind::Volume) {
    if (!snd_mixer_selem_has_playback_volume(elem)) return -ENOENT;
    value = static_cast<std::uint32_t>(toInt32(playbackVolume(elem)));
  } else {
    if (!snd_mixer_selem_has_playback_switch(elem)) return -ENOENT;
    value = isMuted(elem) ? 1 : 0;
  }
  return 0;
}

int AlsaMixer::setValue(std::uint32_t controlId, std::uint32_t value) {
  std::uint32_t lineId = 0;
  Kind kind = Kind::Volume;
  if (!decodeControlId(controlId, lineId, kind)) return -EINVAL;
  // The simple mixer skips a write that equals its cached value, so the cache must be current.
  if (const int err = handlePendingEvents(); err != 0) return err;
  int err = writeControl(element(lineId), kind, value);
  // The second try looks its element up again in the new handle. If reopening fails, the name is
  // kept and the next call tries again.
  if (isDeviceGone(err)) {
    detach();
    err = attach();
    if (err == 0) err = writeControl(element(lineId), kind, value);
  }
  return err;
}

int AlsaMixer::close() {
  detach();
  deviceName_.clear();
  return 0;
}

AlsaMixer::Opened AlsaMixer::openHandle(const std::string& deviceName) {
  snd_mixer_t* handle = nullptr;
  int err = snd_mixer_open(&handle, 0);
  if (err < 0) return {err, nullptr};
  // The order matters: elements can be found only once a device is attached, the simple element
  // class registered and the mixer loaded. A failure at any step closes the handle, so the caller
  // owns one only when error is 0.
  if ((err = snd_mixer_attach(handle, deviceName.c_str())) < 0 ||
      (err = snd_mixer_selem_register(handle, nullptr, nullptr)) < 0 ||
      (err = snd_mixer_load(handle)) < 0) {
    snd_mixer_close(handle);
    return {err, nullptr};
  }
  return {0, handle};
}

// Overwrites handle_ without closing it, so the old handle must be detached before.
int AlsaMixer::attach() {
  const Opened opened = openHandle(deviceName_);
  handle_ = opened.handle;
  return opened.error;
}

void AlsaMixer::detach() {
  if (handle_ != nullptr) snd_mixer_close(handle_);
  handle_ = nullptr;
}

int AlsaMixer::handlePendingEvents() {
  // An empty name means closed, which is not the same as lost: nothing is reopened.
  if (deviceName_.empty()) return -EBADFD;
  // A device lost earlier whose reopening failed then: try again now.
  if (handle_ == nullptr) return attach();
  const int err = snd_mixer_handle_events(handle_);
  // A positive result is the number of events handled, not an error.
  if (err >= 0) return 0;
  if (!isDeviceGone(err)) return err;
  detach();
  return attach();
}

// The pointer is good only until the next detach(). Null stands for a closed device, an id out of
// range and a missing element alike.
snd_mixer_elem_t* AlsaMixer::element(std::uint32_t lineId) {
  if (handle_ == nullptr || lineId == 0 || lineId > kLineCount) return nullptr;
  snd_mixer_selem_id_t* id = nullptr;
  snd_mixer_selem_id_alloca(&id);
  snd_mixer_selem_id_set_index(id, 0);
  snd_mixer_selem_id_set_name(id, kLines[lineId - 1].name);
  return snd_mixer_find_selem(handle_, id);
}

}  // namespace tavo
