// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <pulse/pulseaudio.h>

#include "platform/linux/opened_library.h"

namespace tavo {

// libpulse is opened when a sound is first played or a stream first asked about, not at the
// start: it brings the sound file libraries and their codecs, which the window does not need to
// come up.
#define TAVO_PULSE_FUNCTIONS(X)          \
  X(pa_channel_map_init_extend)          \
  X(pa_context_connect)                  \
  X(pa_context_disconnect)               \
  X(pa_context_get_sink_input_info_list) \
  X(pa_context_get_state)                \
  X(pa_context_new_with_proplist)        \
  X(pa_context_set_sink_input_volume)    \
  X(pa_context_set_state_callback)       \
  X(pa_context_set_subscribe_callback)   \
  X(pa_context_subscribe)                \
  X(pa_context_unref)                    \
  X(pa_mainloop_dispatch)                \
  X(pa_mainloop_free)                    \
  X(pa_mainloop_get_api)                 \
  X(pa_mainloop_new)                     \
  X(pa_mainloop_poll)                    \
  X(pa_mainloop_prepare)                 \
  X(pa_mainloop_set_poll_func)           \
  X(pa_mainloop_wakeup)                  \
  X(pa_operation_get_state)              \
  X(pa_operation_unref)                  \
  X(pa_proplist_free)                    \
  X(pa_proplist_gets)                    \
  X(pa_proplist_new)                     \
  X(pa_proplist_sets)                    \
  X(pa_stream_connect_playback)          \
  X(pa_stream_disconnect)                \
  X(pa_stream_drain)                     \
  X(pa_stream_get_state)                 \
  X(pa_stream_new)                       \
  X(pa_stream_set_write_callback)        \
  X(pa_stream_unref)                     \
  X(pa_stream_write)                     \
  X(pa_threaded_mainloop_free)           \
  X(pa_threaded_mainloop_get_api)        \
  X(pa_threaded_mainloop_lock)           \
  X(pa_threaded_mainloop_new)            \
  X(pa_threaded_mainloop_set_name)       \
  X(pa_threaded_mainloop_signal)         \
  X(pa_threaded_mainloop_start)          \
  X(pa_threaded_mainloop_stop)           \
  X(pa_threaded_mainloop_unlock)         \
  X(pa_threaded_mainloop_wait)           \
  X(pa_usec_to_bytes)

struct PulseLibrary {
  TAVO_PULSE_FUNCTIONS(TAVO_LIBRARY_FUNCTION)
};

// Opened at the first call; null when libpulse or one of its functions is missing.
const PulseLibrary* loadedPulse();

// Only after loadedPulse() has answered with the library.
inline const PulseLibrary& pulse() { return *loadedPulse(); }

}  // namespace tavo
