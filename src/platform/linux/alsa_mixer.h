#pragma once

#include <cstdint>
#include <future>
#include <string>

#include "platform/mixer.h"

typedef struct _snd_mixer snd_mixer_t;
typedef struct _snd_mixer_elem snd_mixer_elem_t;

namespace tavo {

// The ALSA simple mixer. Device 0 is "default", which follows the sound server when one runs;
// devices 1..n are the sound cards. Lines are the elements Master, Line, Mic, Synth, CD, PCM and
// Aux; VOLUME is an element's playback volume, MUTE its playback switch (1 = muted).
// A device that goes away (sound server restarted, card unplugged) is reopened on the call that
// finds it gone, and that call is tried once more.
class AlsaMixer : public Mixer {
 public:
  AlsaMixer() = default;
  ~AlsaMixer() override;
  AlsaMixer(const AlsaMixer&) = delete;
  AlsaMixer& operator=(const AlsaMixer&) = delete;

  // Starts opening the default device on a helper thread, so that connecting to the sound server
  // overlaps the rest of start-up; the next open(0) takes the result over.
  void beginOpeningDefault();

  int deviceCount() override;
  int open(int device) override;
  int lineByComponentType(std::uint32_t componentType, std::uint32_t& lineId) override;
  int controlByType(std::uint32_t lineId, std::uint32_t controlType,
                    MixerControlInfo& info) override;
  int getValue(std::uint32_t controlId, std::uint32_t& value) override;
  int setValue(std::uint32_t controlId, std::uint32_t value) override;
  int close() override;

 private:
  struct Opened {
    int error;
    snd_mixer_t* handle;
  };
  static Opened openHandle(const std::string& deviceName);
  int attach();
  void detach();
  // Handles what other programs changed meanwhile; reopens a device that has gone away.
  int handlePendingEvents();
  snd_mixer_elem_t* element(std::uint32_t lineId);

  std::string deviceName_;         // empty while closed
  snd_mixer_t* handle_ = nullptr;  // null also while a lost device could not be reopened yet
  std::future<Opened> openingDefault_;
};

}  // namespace tavo
