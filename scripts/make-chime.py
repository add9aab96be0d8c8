#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tavo developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes data/chime.wav, the alert chime: two soft bell tones, 16-bit PCM mono at 44100 Hz.

Run from the top folder of the source tree.
"""

import math
import wave

RATE = 44100
LENGTH = 0.6  # seconds
PEAK = 0.6  # of full scale, so the chime is not harsh at high volume

# (start in seconds, frequency in Hz, level): a high tone, then a fifth below it.
TONES = [(0.0, 1046.5, 1.0), (0.16, 698.46, 0.9)]
DECAY = 7.0  # per second
ATTACK = 0.004  # seconds, avoids a click at each onset
FADE = 0.03  # seconds at the end, so the file ends in silence


def tone(t, frequency):
    # A little of the octave above makes it sound like a bell rather than a beep.
    phase = 2 * math.pi * frequency * t
    return math.sin(phase) + 0.25 * math.sin(2 * phase) * math.exp(-6.0 * t)


def sample(t):
    value = 0.0
    for start, frequency, level in TONES:
        local = t - start
        if local < 0:
            continue
        envelope = min(1.0, local / ATTACK) * math.exp(-DECAY * local)
        value += level * envelope * tone(local, frequency)
    return value


def main():
    count = int(RATE * LENGTH)
    raw = [sample(i / RATE) for i in range(count)]
    fade_count = int(RATE * FADE)
    for i in range(fade_count):
        raw[count - fade_count + i] *= 1.0 - (i + 1) / fade_count
    scale = PEAK / max(abs(v) for v in raw)
    frames = b"".join(round(v * scale * 32767).to_bytes(2, "little", signed=True) for v in raw)
    with wave.open("data/chime.wav", "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


if __name__ == "__main__":
    main()
