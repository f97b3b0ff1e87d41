// The audio callback: produces every sample the game plays.
//
// Each call zeroes the buffer (signed 16-bit stereo, interleaved) and adds,
// in order: the tune callback's output, the wave voices (when enabled), and
// the synthesizer (when enabled) after running the effect slots' per-tick
// update once if at least one logic tick passed since the last call; then
// the post-process callback may change the result. The voices and the
// synthesizer are added with saturation at +-32767 / -32768.
//
// Threads: the callback runs on the audio thread under the device lock; the
// main thread changes patches, slots and voices only inside a logic tick,
// which the loop runs under the same lock.
#pragma once

#include <cstdint>

#include "qor/config.h"

// Frames to ask for at `rate` when the caller gives 0: 512 per 22050 Hz.
int audio_frames_for_rate(int rate);

// The device callback (SDL's signature): `bytes` of 16-bit stereo.
void mixaudio(void* user, uint8_t* stream, int bytes);
// Sets the rate mixaudio reports to its sources. A new rate starts the wave
// player and the synthesizer afresh at that rate (all sounds stop); call it
// only while the device is closed.
void mixaudio_set_rate(int rate);
int mixaudio_rate();
