// The audio callback: produces every sample the game plays.
//
// Each call zeroes the buffer (signed 16-bit stereo, interleaved) and adds,
// in order, the tune callback's output and any further sources, then runs
// the post-process callback.
#pragma once

#include <cstdint>

constexpr int AUDIO_DEFAULT_RATE = 22050;   // samples per second
constexpr int AUDIO_DEFAULT_FRAMES = 512;   // frames per buffer at 22050 Hz

// Frames to ask for at `rate` when the caller gives 0: 512 per 22050 Hz.
int audio_frames_for_rate(int rate);

// The device callback (SDL's signature): `bytes` of 16-bit stereo.
void mixaudio(void* user, uint8_t* stream, int bytes);
// The rate mixaudio reports to its sources.
void mixaudio_set_rate(int rate);
