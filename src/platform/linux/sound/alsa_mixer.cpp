// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/sound/alsa_mixer.h"

#include <alloca.h>
#include <alsa/asoundlib.h>
#include <poll.h>

#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/linux/opened_library.h"

namespace tavo {

namespace {

// libasound is opened with the mixer, once the window is on screen, not when the program starts:
// loading it takes longer than anything else the first frame does without.
#define TAVO_ALSA_FUNCTIONS(X)                 \
  X(snd_card_next)                             \
  X(snd_config_update_free_global)             \
  X(snd_mixer_attach)                          \
  X(snd_mixer_close)                           \
  X(snd_mixer_find_selem)                      \
  X(snd_mixer_handle_events)                   \
  X(snd_mixer_load)                            \
  X(snd_mixer_open)                            \
  X(snd_mixer_poll_descriptors)                \
  X(snd_mixer_poll_descriptors_count)          \
  X(snd_mixer_poll_descriptors_revents)        \
  X(snd_mixer_selem_get_playback_switch)       \
  X(snd_mixer_selem_get_playback_volume)       \
  X(snd_mixer_selem_get_playback_volume_range) \
  X(snd_mixer_selem_has_playback_channel)      \
  X(snd_mixer_selem_has_playback_switch)       \
  X(snd_mixer_selem_has_playback_volume)       \
  X(snd_mixer_selem_id_set_index)              \
  X(snd_mixer_selem_id_set_name)               \
  X(snd_mixer_selem_id_sizeof)                 \
  X(snd_mixer_selem_register)                  \
  X(snd_mixer_selem_set_playback_switch_all)   \
  X(snd_mixer_selem_set_playback_volume_all)

struct AlsaLibrary {
  TAVO_ALSA_FUNCTIONS(TAVO_LIBRARY_FUNCTION)
};

// Null when libasound or one of its functions is missing: then there is no device.
const AlsaLibrary* loadedAlsa() {
  return openedLibrary<AlsaLibrary>("libasound.so.2", [](void* library, AlsaLibrary& table) {
    TAVO_ALSA_FUNCTIONS(TAVO_FIND_LIBRARY_FUNCTION)
    return true;
  });
}

// Only where loadedAlsa() has answered, or on a handle opened through it.
const AlsaLibrary& lib() { return *loadedAlsa(); }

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

std::int32_t toInt32(long value) {
  return static_cast<std::int32_t>(std::clamp<long>(value, std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max()));
}

std::vector<int> cardNumbers() {
  std::vector<int> cards;
  if (loadedAlsa() == nullptr) return cards;
  int card = -1;
  while (lib().snd_card_next(&card) == 0 && card >= 0) cards.push_back(card);
  return cards;
}

template <typename Visit>
void forEachPlaybackChannel(snd_mixer_elem_t* elem, Visit visit) {
  for (int c = 0; c <= SND_MIXER_SCHN_LAST; ++c) {
    const auto channel = static_cast<snd_mixer_selem_channel_id_t>(c);
    if (lib().snd_mixer_selem_has_playback_channel(elem, channel)) visit(channel);
  }
}

// The mean over the channels, so that a balance setting does not move the level read.
long playbackVolume(snd_mixer_elem_t* elem) {
  double sum = 0;
  int channels = 0;
  forEachPlaybackChannel(elem, [&](snd_mixer_selem_channel_id_t channel) {
    long value = 0;
    if (lib().snd_mixer_selem_get_playback_volume(elem, channel, &value) == 0) {
      sum += static_cast<double>(value);
      ++channels;
    }
  });
  return channels == 0 ? 0 : std::lround(sum / channels);
}

bool isMuted(snd_mixer_elem_t* elem) {
  bool anyOn = false;
  forEachPlaybackChannel(elem, [&](snd_mixer_selem_channel_id_t channel) {
    int on = 0;
    if (lib().snd_mixer_selem_get_playback_switch(elem, channel, &on) == 0 && on) anyOn = true;
  });
  return !anyOn;
}

int writeControl(snd_mixer_elem_t* elem, Kind kind, std::uint32_t value) {
  if (elem == nullptr) return -ENOENT;
  int err = 0;
  if (kind == Kind::Volume) {
    if (!lib().snd_mixer_selem_has_playback_volume(elem)) return -ENOENT;
    long minimum = 0, maximum = 0;
    lib().snd_mixer_selem_get_playback_volume_range(elem, &minimum, &maximum);
    const long raw = std::clamp<long>(static_cast<std::int32_t>(value), minimum, maximum);
    err = lib().snd_mixer_selem_set_playback_volume_all(elem, raw);
  } else {
    if (!lib().snd_mixer_selem_has_playback_switch(elem)) return -ENOENT;
    err = lib().snd_mixer_selem_set_playback_switch_all(elem, value != 0 ? 0 : 1);
  }
  return err < 0 ? err : 0;
}

}  // namespace

struct AlsaMixer::Opening {
  std::mutex mutex;
  bool abandoned = false;
  std::optional<int> error;
};

// The opened device; only the worker touches it.
struct AlsaMixer::Device {
  std::string name;               // empty while closed
  snd_mixer_t* handle = nullptr;  // null also while a lost device could not be reopened yet

  int attach() {
    const Opened opened = openHandle(name);
    handle = opened.handle;
    return opened.error;
  }
  void detach() {
    if (handle != nullptr) lib().snd_mixer_close(handle);
    handle = nullptr;
  }
  // Open once, gone since, and not reached again.
  bool lost() const { return !name.empty() && handle == nullptr; }
  // Handles what other programs changed meanwhile; reopens a device that has gone away.
  int handlePendingEvents() {
    if (name.empty()) return -EBADFD;
    // A device lost earlier whose reopening failed then: try again now.
    if (handle == nullptr) return attach();
    const int err = lib().snd_mixer_handle_events(handle);
    if (err >= 0) return 0;
    if (!isDeviceGone(err)) return err;
    detach();
    return attach();
  }
  snd_mixer_elem_t* element(std::uint32_t lineId) const {
    if (handle == nullptr || lineId == 0 || lineId > kLineCount) return nullptr;
    auto* id = static_cast<snd_mixer_selem_id_t*>(alloca(lib().snd_mixer_selem_id_sizeof()));
    std::memset(id, 0, lib().snd_mixer_selem_id_sizeof());
    lib().snd_mixer_selem_id_set_index(id, 0);
    lib().snd_mixer_selem_id_set_name(id, kLines[lineId - 1].name);
    return lib().snd_mixer_find_selem(handle, id);
  }
};

AlsaMixer::AlsaMixer()
    : device_(std::make_shared<Device>()), readyContext_(std::make_unique<QObject>()) {}

AlsaMixer::~AlsaMixer() {
  abandonOpening();
  worker_.post([device = device_] { device->detach(); });
}

int AlsaMixer::call(std::function<int(Device&)> job) {
  if (worker_.overdue()) return -ETIMEDOUT;
  // Kept apart from this call's locals: a job that misses the deadline runs on after it.
  auto result = std::make_shared<int>(0);
  auto lost = std::make_shared<bool>(false);
  if (worker_.run(
          [device = device_, result, lost, job = std::move(job)] {
            *result = job(*device);
            *lost = device->lost();
          },
          kDeadline)) {
    if (*lost && lost_ && !std::exchange(lossTold_, true))
      QMetaObject::invokeMethod(readyContext_.get(), throughRunner(lost_), Qt::QueuedConnection);
    return *result;
  }
  if (stalled_)
    QMetaObject::invokeMethod(readyContext_.get(), throughRunner(stalled_), Qt::QueuedConnection);
  return -ETIMEDOUT;
}

std::function<void()> AlsaMixer::throughRunner(std::function<void()> handler) const {
  return [runner = runHandler_, handler = std::move(handler)] {
    if (runner) {
      runner(handler);
    } else {
      handler();
    }
  };
}

void AlsaMixer::abandonOpening() {
  if (!opening_) return;
  {
    const std::lock_guard lock(opening_->mutex);
    opening_->abandoned = true;
  }
  opening_.reset();
  openingDevice_ = -1;
}

void AlsaMixer::beginOpening(int device, std::function<void()> ready) {
  abandonOpening();
  lossTold_ = false;
  auto opening = std::make_shared<Opening>();
  opening_ = opening;
  openingDevice_ = device;
  auto deliver = throughRunner(std::move(ready));
  // Queued behind a call the sound server has not answered yet: never a second thread in there.
  worker_.post([opening, device = device_, name = nameOf(device), context = readyContext_.get(),
                deliver = std::move(deliver), reload = std::exchange(reloadConfig_, false)] {
    device->detach();
    device->name.clear();
    // The configuration read at the first open routes "default" to the sound server only if it
    // ran then: after a failure it is read again, to find a server that has come since.
    if (reload && loadedAlsa() != nullptr) lib().snd_config_update_free_global();
    const Opened opened = name.empty() ? Opened{-ENODEV, nullptr} : openHandle(name);
    const std::lock_guard lock(opening->mutex);
    if (opening->abandoned) {
      if (opened.handle != nullptr) lib().snd_mixer_close(opened.handle);
      return;
    }
    device->handle = opened.handle;
    if (opened.error == 0) device->name = name;
    opening->error = opened.error;
    // Posted while the mixer, and so the context, still lives: abandoning takes the same lock.
    QMetaObject::invokeMethod(context, deliver, Qt::QueuedConnection);
  });
}

std::string AlsaMixer::nameOf(int device) {
  if (device == 0) return "default";
  const std::vector<int> cards = cardNumbers();
  if (device < 0 || static_cast<std::size_t>(device) > cards.size()) return {};
  return "hw:" + std::to_string(cards[device - 1]);
}

int AlsaMixer::deviceCount() { return 1 + static_cast<int>(cardNumbers().size()); }

int AlsaMixer::open(int device) {
  const std::string name = nameOf(device);
  if (name.empty()) {
    close();
    return -ENODEV;
  }
  if (opening_ && openingDevice_ == device) {
    int error = 0;
    {
      const std::lock_guard lock(opening_->mutex);
      // Still connecting: the caller hears when it is done.
      if (!opening_->error) return -EAGAIN;
      error = *opening_->error;
    }
    // The worker has made the opened device the current one.
    opening_.reset();
    openingDevice_ = -1;
    if (error != 0) reloadConfig_ = true;
    return error;
  }
  close();
  return call([name](Device& d) {
    d.name = name;
    const int err = d.attach();
    if (err != 0) d.name.clear();
    return err;
  });
}

int AlsaMixer::lineByComponentType(std::uint32_t componentType, std::uint32_t& lineId) {
  for (std::uint32_t i = 0; i < kLineCount; ++i) {
    if (kLines[i].componentType != componentType) continue;
    const int err = call([i](Device& d) { return d.element(i + 1) == nullptr ? -ENOENT : 0; });
    if (err != 0) return err;
    lineId = i + 1;
    return 0;
  }
  return -ENOENT;
}

int AlsaMixer::controlByType(std::uint32_t lineId, std::uint32_t controlType,
                             MixerControlInfo& info) {
  auto found = std::make_shared<MixerControlInfo>();
  const int err = call([lineId, controlType, found](Device& d) {
    snd_mixer_elem_t* elem = d.element(lineId);
    if (elem == nullptr) return -ENOENT;
    if (controlType == mixer_types::kVolume) {
      if (!lib().snd_mixer_selem_has_playback_volume(elem)) return -ENOENT;
      long minimum = 0, maximum = 0;
      lib().snd_mixer_selem_get_playback_volume_range(elem, &minimum, &maximum);
      *found = {controlIdOf(lineId, Kind::Volume), toInt32(minimum), toInt32(maximum)};
      return 0;
    }
    if (controlType == mixer_types::kMute) {
      if (!lib().snd_mixer_selem_has_playback_switch(elem)) return -ENOENT;
      *found = {controlIdOf(lineId, Kind::Mute), 0, 1};
      return 0;
    }
    return -EINVAL;
  });
  if (err == 0) info = *found;
  return err;
}

int AlsaMixer::getValue(std::uint32_t controlId, std::uint32_t& value) {
  std::uint32_t lineId = 0;
  Kind kind = Kind::Volume;
  if (!decodeControlId(controlId, lineId, kind)) return -EINVAL;
  auto read = std::make_shared<std::uint32_t>(0);
  const int err = call([lineId, kind, read](Device& d) {
    if (const int err = d.handlePendingEvents(); err != 0) return err;
    snd_mixer_elem_t* elem = d.element(lineId);
    if (elem == nullptr) return -ENOENT;
    if (kind == Kind::Volume) {
      if (!lib().snd_mixer_selem_has_playback_volume(elem)) return -ENOENT;
      *read = static_cast<std::uint32_t>(toInt32(playbackVolume(elem)));
    } else {
      if (!lib().snd_mixer_selem_has_playback_switch(elem)) return -ENOENT;
      *read = isMuted(elem) ? 1 : 0;
    }
    return 0;
  });
  if (err == 0) value = *read;
  return err;
}

int AlsaMixer::setValue(std::uint32_t controlId, std::uint32_t value) {
  std::uint32_t lineId = 0;
  Kind kind = Kind::Volume;
  if (!decodeControlId(controlId, lineId, kind)) return -EINVAL;
  return call([lineId, kind, value](Device& d) {
    // The simple mixer skips a write that equals its cached value, so the cache must be current.
    if (const int err = d.handlePendingEvents(); err != 0) return err;
    int err = writeControl(d.element(lineId), kind, value);
    if (isDeviceGone(err)) {
      d.detach();
      err = d.attach();
      if (err == 0) err = writeControl(d.element(lineId), kind, value);
    }
    return err;
  });
}

bool AlsaMixer::waitForChange(int ms) {
  ms = std::min<int>(ms, static_cast<int>(kDeadline.count()) - 100);
  return call([ms](Device& d) {
           if (d.handle == nullptr) return -EBADFD;
           const int count = lib().snd_mixer_poll_descriptors_count(d.handle);
           if (count <= 0) return -EINVAL;
           std::vector<pollfd> fds(static_cast<std::size_t>(count));
           if (lib().snd_mixer_poll_descriptors(d.handle, fds.data(), fds.size()) < 0)
             return -EINVAL;
           if (::poll(fds.data(), fds.size(), ms) <= 0) return -ETIMEDOUT;
           unsigned short events = 0;
           if (lib().snd_mixer_poll_descriptors_revents(d.handle, fds.data(), fds.size(), &events) <
               0)
             return -EINVAL;
           return (events & POLLIN) ? 0 : -EAGAIN;
         }) == 0;
}

int AlsaMixer::close() {
  call([](Device& d) {
    d.detach();
    d.name.clear();
    return 0;
  });
  return 0;
}

AlsaMixer::Opened AlsaMixer::openHandle(const std::string& deviceName) {
  if (loadedAlsa() == nullptr) return {-ENODEV, nullptr};
  snd_mixer_t* handle = nullptr;
  int err = lib().snd_mixer_open(&handle, 0);
  if (err < 0) return {err, nullptr};
  if ((err = lib().snd_mixer_attach(handle, deviceName.c_str())) < 0 ||
      (err = lib().snd_mixer_selem_register(handle, nullptr, nullptr)) < 0 ||
      (err = lib().snd_mixer_load(handle)) < 0) {
    lib().snd_mixer_close(handle);
    return {err, nullptr};
  }
  return {0, handle};
}

}  // namespace tavo
