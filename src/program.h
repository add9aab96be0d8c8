// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

#include "platform/mixer.h"
#include "platform/stream_volume.h"

namespace tavo {

// Makes the mixer the program drives from the real one; none: the real one itself.
using MixerWrapper = std::function<std::unique_ptr<Mixer>(Mixer& real)>;
// Makes the playback streams the program drives from the real ones; none: the real ones.
using StreamsWrapper = std::function<std::unique_ptr<StreamVolume>(StreamVolume& real)>;

// The window until it closes, once the command line has found no command to run (its caller
// asks runCommandLine first). Returns the exit status.
int runProgram(int argc, char** argv, const MixerWrapper& wrapMixer = {},
               const StreamsWrapper& wrapStreams = {});

}  // namespace tavo
