// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/sound/pulse_sound.h"

#include <poll.h>
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/linux/sound/pulse_library.h"
#include "platform/linux/sound/wav_sound.h"

namespace tavo {

namespace {

using Clock = std::chrono::steady_clock;

// A sound the server has not started by then is dropped rather than heard late, and the
// connection that kept it waiting is given up.
constexpr auto kStartWithin = std::chrono::seconds(3);
// How far the server's buffer runs ahead of what is heard; a replaced sound ends at once anyway.
constexpr pa_usec_t kBufferUsec = 150 * 1000;

pa_sample_format_t sampleFormat(WavSound::Format format) {
  switch (format) {
    case WavSound::Format::U8:
      return PA_SAMPLE_U8;
    case WavSound::Format::S16LE:
      return PA_SAMPLE_S16LE;
    case WavSound::Format::S24LE:
      return PA_SAMPLE_S24LE;
    case WavSound::Format::S32LE:
      return PA_SAMPLE_S32LE;
    case WavSound::Format::Float32LE:
      return PA_SAMPLE_FLOAT32LE;
  }
  return PA_SAMPLE_INVALID;
}

}  // namespace

// Owns the connection to the server and the one stream that plays. The UI thread only leaves a
// request and wakes the player's main loop; the latest request wins.
class PulseSound::Player {
 public:
  struct Request {
    std::string path;  // empty: stop
    bool looping = false;
  };

  Player() : mainloop_(newMainloop(this)), thread_([this] { run(); }) {}
  ~Player() {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    pulse().pa_mainloop_wakeup(mainloop_);
    thread_.join();
    pulse().pa_mainloop_free(mainloop_);
  }

  void ask(Request request) {
    {
      std::lock_guard lock(mutex_);
      request_ = std::move(request);
    }
    pulse().pa_mainloop_wakeup(mainloop_);
  }

 private:
  struct Playing {
    WavSound wav;
    bool looping = false;
    std::size_t position = 0;  // the next byte to hand to the server
    bool draining = false;     // all handed over; waiting for the server to play it out
    bool drained = false;
  };

  // The main loop drops the wake-ups that came before it prepares to wait, so a request left
  // between the look at the requests and that moment would wait for the next event, perhaps for
  // ever: the wait itself looks once more and does not block while one is there.
  static pa_mainloop* newMainloop(Player* self) {
    pa_mainloop* loop = pulse().pa_mainloop_new();
    pulse().pa_mainloop_set_poll_func(loop, &Player::pollUnlessAsked, self);
    return loop;
  }

  static int pollUnlessAsked(pollfd* fds, unsigned long count, int timeoutMs, void* self) {
    auto* player = static_cast<Player*>(self);
    {
      std::lock_guard lock(player->mutex_);
      if (player->quit_ || player->request_) timeoutMs = 0;
    }
    return poll(fds, count, timeoutMs);
  }

  void run() {
    for (;;) {
      std::optional<Request> request;
      {
        std::lock_guard lock(mutex_);
        if (quit_) break;
        request.swap(request_);
      }
      if (request) take(*request);
      advance();
      pulse().pa_mainloop_prepare(mainloop_, timeoutUsec());
      pulse().pa_mainloop_poll(mainloop_);
      pulse().pa_mainloop_dispatch(mainloop_);
    }
    forget();
    disconnect();
  }

  void take(const Request& request) {
    forget();
    if (request.path.empty()) return;
    // A missing or unreadable file stays silent.
    std::optional<WavSound> wav = readWav(request.path);
    if (!wav) return;
    playing_ = Playing{std::move(*wav), request.looping};
    startBy_ = Clock::now() + kStartWithin;
  }

  // Moves the connection and the stream on towards what is asked; called after every event.
  void advance() {
    if (context_ && !PA_CONTEXT_IS_GOOD(pulse().pa_context_get_state(context_))) {
      // The server went away or never came: silent, and the next play connects anew.
      forget();
      disconnect();
    }
    if (stream_) {
      const pa_stream_state_t state = pulse().pa_stream_get_state(stream_);
      if (state == PA_STREAM_READY) startBy_.reset();
      if (!PA_STREAM_IS_GOOD(state) || playing_->drained) forget();
    }
    if (startBy_ && Clock::now() >= *startBy_) {
      forget();
      disconnect();
    }
    if (!playing_ || stream_) return;
    if (!context_ && !connect()) {
      forget();
      return;
    }
    if (pulse().pa_context_get_state(context_) == PA_CONTEXT_READY) startStream();
  }

  int timeoutUsec() const {
    if (!startBy_) return -1;
    const auto left =
        std::chrono::duration_cast<std::chrono::microseconds>(*startBy_ - Clock::now());
    return static_cast<int>(std::max<std::int64_t>(0, left.count()));
  }

  bool connect() {
    pa_proplist* properties = pulse().pa_proplist_new();
    pulse().pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Tavo");
    pulse().pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "tavo");
    context_ = pulse().pa_context_new_with_proplist(pulse().pa_mainloop_get_api(mainloop_), "Tavo",
                                                    properties);
    pulse().pa_proplist_free(properties);
    // Never start a sound server where none runs.
    if (context_ &&
        pulse().pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) == 0)
      return true;
    disconnect();
    return false;
  }

  void disconnect() {
    if (!context_) return;
    pulse().pa_context_disconnect(context_);
    pulse().pa_context_unref(context_);
    context_ = nullptr;
  }

  void startStream() {
    const WavSound& wav = playing_->wav;
    const pa_sample_spec samples{sampleFormat(wav.format), wav.rate, wav.channels};
    pa_channel_map channels;
    pulse().pa_channel_map_init_extend(&channels, wav.channels, PA_CHANNEL_MAP_DEFAULT);
    // No event role: desktops turn event sounds down or off, and this alert is one the user set.
    stream_ = pulse().pa_stream_new(context_, "alert", &samples, &channels);
    if (!stream_) {
      forget();
      return;
    }
    pulse().pa_stream_set_write_callback(stream_, &Player::onWritable, this);
    pa_buffer_attr buffer;
    buffer.maxlength = static_cast<std::uint32_t>(-1);
    buffer.tlength = static_cast<std::uint32_t>(pulse().pa_usec_to_bytes(kBufferUsec, &samples));
    buffer.prebuf = static_cast<std::uint32_t>(-1);
    buffer.minreq = static_cast<std::uint32_t>(-1);
    buffer.fragsize = static_cast<std::uint32_t>(-1);
    if (pulse().pa_stream_connect_playback(stream_, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY,
                                           nullptr, nullptr) < 0)
      forget();
  }

  // Ends the sound playing or waiting to play; removing the stream silences it at once.
  void forget() {
    if (stream_) {
      pulse().pa_stream_set_write_callback(stream_, nullptr, nullptr);
      pulse().pa_stream_disconnect(stream_);
      pulse().pa_stream_unref(stream_);
      stream_ = nullptr;
    }
    playing_.reset();
    startBy_.reset();
  }

  static void onWritable(pa_stream* stream, std::size_t bytes, void* self) {
    auto* player = static_cast<Player*>(self);
    if (stream == player->stream_) player->write(bytes);
  }

  static void onDrained(pa_stream* stream, int /*success*/, void* self) {
    auto* player = static_cast<Player*>(self);
    if (stream == player->stream_ && player->playing_) player->playing_->drained = true;
  }

  void write(std::size_t bytes) {
    Playing& p = *playing_;
    const std::vector<std::uint8_t>& data = p.wav.bytes;
    while (bytes > 0 && !p.draining) {
      const std::size_t piece = std::min(bytes, data.size() - p.position);
      if (pulse().pa_stream_write(stream_, data.data() + p.position, piece, nullptr, 0,
                                  PA_SEEK_RELATIVE) < 0)
        return;
      bytes -= piece;
      p.position += piece;
      if (p.position < data.size()) continue;
      if (p.looping) {
        p.position = 0;
      } else {
        // Also starts a sound shorter than the server's start-up buffer.
        p.draining = true;
        if (pa_operation* drain = pulse().pa_stream_drain(stream_, &Player::onDrained, this))
          pulse().pa_operation_unref(drain);
      }
    }
  }

  pa_mainloop* const mainloop_;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  std::optional<Playing> playing_;
  std::optional<Clock::time_point> startBy_;

  std::mutex mutex_;
  std::optional<Request> request_;
  bool quit_ = false;
  std::thread thread_;  // last: starts once everything above is ready
};

PulseSound::PulseSound() = default;
PulseSound::~PulseSound() = default;

void PulseSound::play(const std::string& path, bool looping) {
  if (path.empty()) return;
  // Started by the first play: the sound server is not touched at start-up.
  if (!player_) {
    // Without libpulse there is nothing to play with.
    if (loadedPulse() == nullptr) return;
    player_ = std::make_unique<Player>();
  }
  player_->ask({path, looping});
}

void PulseSound::stop() {
  if (player_) player_->ask({});
}

}  // namespace tavo
