// Offline rendering of the mixer's output, exactly as the device callback
// would produce it if it asked for one logic tick's frames after every
// tick: per tick, the tick is counted as the main loop counts it (so the
// effect slots update once), then that tick's frames are mixed.
//
// A tick lasts rate / logic rate frames on average: at 22050 Hz and 60
// ticks a second, 367 and 368 frames alternate. Output is 16-bit stereo,
// interleaved. Runs on the calling thread; no audio device is involved.
#pragma once

#include <cstdint>

#include "qor/config.h"

struct WavWriter;

struct AudioRender {
  int rate = 0;             // samples per second
  unsigned logic_rate = 0;  // ticks per second
  uint64_t ticks = 0;       // ticks rendered so far
  uint64_t frames = 0;      // frames rendered so far
};

// Called once per tick before the tick's frames are mixed (a match update,
// a tune's inputs); `tick` counts from 0.
using audio_tick_fn = void (*)(void* user, uint64_t tick);

// 1, or -1 when a tick would exceed AUDIO_RENDER_MAX_TICK_FRAMES frames.
int audio_render_begin(AudioRender* r, int rate, unsigned logic_rate);
// Frames of the next tick.
int audio_render_tick_frames(const AudioRender* r);
// Counts one tick and mixes its frames into out (capacity in frames).
// Returns the frames written, or -1 when out is too small.
int audio_render_tick(AudioRender* r, int16_t* out, int capacity);
// The same for a tick that its driver already counted (a headless match
// counts its own ticks as the main loop does).
int audio_render_mix(AudioRender* r, int16_t* out, int capacity);
// Renders `ticks` ticks, calling fn (may be null) before each, appending
// the frames to wav (may be null). Returns the frames rendered, or -1 when
// writing the WAV failed.
int64_t audio_render_ticks(AudioRender* r, int ticks, audio_tick_fn fn, void* user, WavWriter* wav);
