// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/sound/pulse_streams.h"

#include <unistd.h>

#include <QObject>
#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/linux/process_tree.h"
#include "platform/linux/sound/pulse_library.h"

namespace tavo {

// The connection, touched on the worker; libpulse's own thread runs its callbacks under the
// main loop's lock. Each call waits on that lock's condition until its answer came or the
// connection failed, however long that takes: the worker's deadline bounds the caller's wait.
struct PulseStreams::Server {
  // Null until haveLoop() has made and started it, then kept until the destructor. A connection
  // may come and go under it.
  pa_threaded_mainloop* loop = nullptr;
  pa_context* context = nullptr;
  // Also read by connected(), so a connection made anew subscribes again without another watch().
  bool watching = false;  // the server tells of new and removed streams

  // Guards the three fields below: the owner's thread sets them, while tell() reads them on
  // libpulse's thread or the worker.
  std::mutex noticeMutex;
  QObject* noticeTo = nullptr;  // cleared when the PulseStreams goes
  std::function<void()> notice;
  bool noticePending = false;

  ~Server() {
    if (!loop) return;
    // Stopping joins libpulse's thread, which needs the lock to finish, so this must run with the
    // lock not held. After it no callback can run, and disconnect() needs no lock.
    pulse().pa_threaded_mainloop_stop(loop);
    disconnect();
    pulse().pa_threaded_mainloop_free(loop);
  }

  // Tells the caller's thread, once for a burst of events.
  void tell() {
    const std::lock_guard lock(noticeMutex);
    // The mutex stays held through the post, so the destructor of PulseStreams cannot clear and
    // destroy the receiver between this test and its use.
    if (!noticeTo || noticePending) return;
    noticePending = true;
    QMetaObject::invokeMethod(
        noticeTo,
        [this] {
          std::function<void()> run;
          {
            const std::lock_guard lock(noticeMutex);
            // Cleared before the notice runs, so an event that arrives while it runs posts another
            // one instead of being lost.
            noticePending = false;
            run = notice;
          }
          // Called with the mutex released: a notice that calls watch() would otherwise lock the
          // same mutex twice.
          if (run) run();
        },
        Qt::QueuedConnection);
  }

  // True while connecting as well as when ready; false once the connection failed or was ended.
  bool good() const { return context && PA_CONTEXT_IS_GOOD(pulse().pa_context_get_state(context)); }

  // Under the lock: a connection that is ready, made anew when the last one went.
  bool connected() {
    if (context && !good()) disconnect();
    if (!context && !connect()) return false;
    // The wait releases the lock so that libpulse's thread can go on, and onState() wakes it. The
    // state is tested again each time, as a wake-up only says that something changed.
    while (good() && pulse().pa_context_get_state(context) != PA_CONTEXT_READY)
      pulse().pa_threaded_mainloop_wait(loop);
    // The failed context stays in place here; the next call drops it at the top and tries again.
    if (!good()) return false;
    // Does nothing on a connection that already subscribed.
    if (watching) subscribe();
    return true;
  }

  // libpulse's thread, started by the first call.
  bool haveLoop() {
    if (loop) return true;
    if (!loadedPulse()) return false;
    loop = pulse().pa_threaded_mainloop_new();
    if (!loop) return false;
    pulse().pa_threaded_mainloop_set_name(loop, "tavo-streams");
    // A loop that was made but did not start is freed and reset, so a later call begins from
    // nothing.
    if (pulse().pa_threaded_mainloop_start(loop) == 0) return true;
    pulse().pa_threaded_mainloop_free(loop);
    loop = nullptr;
    return false;
  }

  // Only starts connecting: connected() waits for the outcome. Callbacks are set before the
  // connect call so that no change of state is missed.
  bool connect() {
    pa_proplist* properties = pulse().pa_proplist_new();
    pulse().pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Tavo");
    pulse().pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "tavo");
    context = pulse().pa_context_new_with_proplist(pulse().pa_threaded_mainloop_get_api(loop),
                                                   "Tavo", properties);
    pulse().pa_proplist_free(properties);
    if (!context) return false;
    pulse().pa_context_set_state_callback(context, &Server::onState, this);
    pulse().pa_context_set_subscribe_callback(context, &Server::onEvent, this);
    // Never start a sound server where none runs.
    if (pulse().pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
      disconnect();
      return false;
    }
    subscribed = false;
    return true;
  }

  void disconnect() {
    if (!context) return;
    // The callbacks go first. Otherwise ending the connection on purpose would reach onState() and
    // be told as a server that went.
    pulse().pa_context_set_state_callback(context, nullptr, nullptr);
    pulse().pa_context_set_subscribe_callback(context, nullptr, nullptr);
    pulse().pa_context_disconnect(context);
    pulse().pa_context_unref(context);
    context = nullptr;
  }

  void subscribe() {
    if (subscribed) return;
    // Set whether or not the request could be sent, so there is one attempt per connection. Nobody
    // waits for the answer.
    subscribed = true;
    if (pa_operation* op = pulse().pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SINK_INPUT,
                                                        nullptr, nullptr))
      pulse().pa_operation_unref(op);
  }

  // Under the lock: waits until `done` or the connection fails; false on the failure.
  bool await(pa_operation* op, const bool& done) {
    if (!op) return false;
    // A signal on the loop may be meant for another change, hence the repeated test. `done` refers
    // to a field of the caller's Listing or Outcome, which the callback sets under the same lock.
    while (!done && good() && pulse().pa_operation_get_state(op) == PA_OPERATION_RUNNING)
      pulse().pa_threaded_mainloop_wait(loop);
    pulse().pa_operation_unref(op);
    // An operation cancelled with its connection stops running without its callback, so `done` and
    // not the operation's state tells success.
    return done;
  }

  // Nothing means the server gave no answer; an empty list means it answered and no other program
  // has a stream.
  std::optional<std::vector<PlaybackStream>> list() {
    if (!haveLoop()) return std::nullopt;
    pulse().pa_threaded_mainloop_lock(loop);
    std::optional<std::vector<PlaybackStream>> result;
    if (connected()) {
      Listing listing{this, {}};
      if (await(pulse().pa_context_get_sink_input_info_list(context, &Server::onInput, &listing),
                listing.done))
        result = std::move(listing.streams);
    }
    // Released before the process lookups below, which need only the copied list.
    pulse().pa_threaded_mainloop_unlock(loop);
    if (!result) return result;
    // This program's own streams (the alert) are never another program's.
    const std::int64_t own = getpid();
    std::erase_if(*result, [own](const PlaybackStream& s) { return s.pid == own; });
    for (PlaybackStream& s : *result)
      if (s.pid > 0) s.started = startTimeOf(s.pid).value_or(0);
    return result;
  }

  bool setVolume(std::uint32_t id, const ChannelVolumes& volume) {
    // Checked before the copy, as pa_cvolume holds a fixed array of PA_CHANNELS_MAX values.
    if (volume.empty() || volume.size() > PA_CHANNELS_MAX) return false;
    pa_cvolume cv;
    cv.channels = static_cast<std::uint8_t>(volume.size());
    for (std::size_t i = 0; i < volume.size(); ++i)
      cv.values[i] = std::min<std::uint32_t>(volume[i], PA_VOLUME_MAX);
    if (!haveLoop()) return false;
    pulse().pa_threaded_mainloop_lock(loop);
    bool written = false;
    if (connected()) {
      Outcome outcome{this, false, false};
      // True takes both an answer and the server's consent; a lost connection and a refusal, such
      // as for a stream that has ended, both give false.
      written = await(pulse().pa_context_set_sink_input_volume(context, id, &cv, &Server::onSuccess,
                                                               &outcome),
                      outcome.done) &&
                outcome.success;
    }
    pulse().pa_threaded_mainloop_unlock(loop);
    return written;
  }

  void setWatching(bool on) {
    if (!haveLoop()) return;
    pulse().pa_threaded_mainloop_lock(loop);
    // Set before connecting and kept if that fails, so the next call that does connect subscribes.
    // Switching off leaves the subscription in place: watch() has emptied the notice by then, so
    // events run nothing.
    watching = on;
    if (on && connected()) subscribe();
    pulse().pa_threaded_mainloop_unlock(loop);
  }

  struct Listing {
    Server* server;
    std::vector<PlaybackStream> streams;
    bool done = false;
  };
  struct Outcome {
    Server* server;
    bool success = false;
    bool done = false;
  };

  static void onState(pa_context* c, void* self) {
    auto* server = static_cast<Server*>(self);
    // Wakes connected() and await(), which both wait for changes of state. The 0 means not to wait
    // until the woken thread has seen it.
    pulse().pa_threaded_mainloop_signal(server->loop, 0);
    // A server that went takes the held streams with it, or leaves them to a later round.
    if (!PA_CONTEXT_IS_GOOD(pulse().pa_context_get_state(c)) && server->watching) server->tell();
  }

  static void onEvent(pa_context*, pa_subscription_event_type_t type, std::uint32_t, void* self) {
    // The type packs what happened and to which kind of object into one number. Change events are
    // dropped, so a volume set here causes no notice.
    const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) != PA_SUBSCRIPTION_EVENT_SINK_INPUT) return;
    if (kind == PA_SUBSCRIPTION_EVENT_NEW || kind == PA_SUBSCRIPTION_EVENT_REMOVE)
      static_cast<Server*>(self)->tell();
  }

  static void onInput(pa_context*, const pa_sink_input_info* info, int eol, void* self) {
    auto* listing = static_cast<Listing*>(self);
    // Called once per stream and then a last time with `eol` set and no stream, which ends the
    // wait in list().
    if (eol != 0 || !info) {
      listing->done = true;
      pulse().pa_threaded_mainloop_signal(listing->server->loop, 0);
      return;
    }
    PlaybackStream s;
    s.id = info->index;
    if (const char* pid = pulse().pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID))
      s.pid = std::strtoll(pid, nullptr, 10);
    // Only the first `channels` entries hold volumes: a stereo stream gives two.
    s.volume.assign(info->volume.values, info->volume.values + info->volume.channels);
    listing->streams.push_back(std::move(s));
  }

  static void onSuccess(pa_context*, int success, void* self) {
    auto* outcome = static_cast<Outcome*>(self);
    outcome->success = success != 0;
    outcome->done = true;
    pulse().pa_threaded_mainloop_signal(outcome->server->loop, 0);
  }

  // Belongs to the current connection; connect() clears it.
  bool subscribed = false;
};

// Makes no connection. The QObject is created here so that notices run on this thread.
PulseStreams::PulseStreams()
    : server_(std::make_shared<Server>()), context_(std::make_unique<QObject>()) {
  server_->noticeTo = context_.get();
}

PulseStreams::~PulseStreams() {
  {
    const std::lock_guard lock(server_->noticeMutex);
    server_->noticeTo = nullptr;
    server_->notice = nullptr;
  }
  // The worker ends the connection after any call still under way; the server outlives this.
  worker_.post([server = server_]() mutable { server.reset(); });
  server_.reset();
}

bool PulseStreams::call(std::function<void()> job) {
  // Refused at once while an earlier job is late, so a hanging server costs the caller one
  // deadline and not one per call.
  if (worker_.overdue()) return false;
  if (worker_.run(job, kDeadline)) return true;
  // Once the late call has ended the server answers again: a hold may go on.
  worker_.post([server = server_] { server->tell(); });
  return false;
}

std::optional<std::vector<PlaybackStream>> PulseStreams::streams() {
  // Shared with the job, which may end after this call gave up and returned; a local variable
  // would be gone by then.
  auto result = std::make_shared<std::optional<std::vector<PlaybackStream>>>();
  if (!call([server = server_, result] { *result = server->list(); })) return std::nullopt;
  return *result;
}

bool PulseStreams::playsFor(std::int64_t pid, const std::vector<std::int32_t>& tasks) {
  const int own = getpid();
  return pid > 0 && std::any_of(tasks.begin(), tasks.end(), [&](std::int32_t task) {
           // A task that this program itself runs below is skipped, as it would claim unrelated
           // programs. If this program and a player both descend from task 100, the player does
           // not count as playing for 100.
           return task > 0 && !descendsFrom(own, task) && descendsFrom(static_cast<int>(pid), task);
         });
}

bool PulseStreams::setVolume(std::uint32_t id, const ChannelVolumes& volume) {
  auto written = std::make_shared<bool>(false);
  if (!call([server = server_, written, id, volume] { *written = server->setVolume(id, volume); }))
    return false;
  return *written;
}

void PulseStreams::watch(std::function<void()> changed) {
  const bool on = static_cast<bool>(changed);
  {
    const std::lock_guard lock(server_->noticeMutex);
    // Stored before the worker subscribes, so the first event finds it. An empty function switches
    // the watching off.
    server_->notice = std::move(changed);
  }
  worker_.post([server = server_, on] { server->setWatching(on); });
}

}  // namespace tavo
