// The wave-sample player: 32 voices playing 16-bit mono sample data at any
// pitch, volume and pan, mixed into the device buffer by the callback.
//
// Voice numbers outside 0..31 change nothing. Waves are loaded (and
// allocated) before play; mixing never allocates. The voices are changed on
// the main thread inside a logic tick, under the audio device lock.
#pragma once

#include <cstdint>

#include "qor/config.h"

struct Wave {
  int channels = 0;        // of the file (the data is mixed down to mono)
  int rate = 0;            // samples per second
  int bits = 0;            // 16 after loading
  int samples = 0;         // sample frames in data
  int16_t* data = nullptr; // mono, owned (malloc)
};

constexpr uint8_t WAVE_TAKEN = 0x01;
constexpr uint8_t WAVE_PLAYING = 0x02;
constexpr uint8_t WAVE_LOOP = 0x04;
constexpr uint8_t WAVE_RELEASE = 0x08;  // free the voice when its sound ends

struct Voice {
  uint8_t flags = 0;       // WAVE_* bits
  float pan = 0;           // -1 left .. 1 right
  int left_gain = 0;       // 0..256
  int right_gain = 0;      // 0..256
  float volume = 0;        // 0..1
  float pitch = 0;         // playback speed factor, >= 0
  int step = 0;            // position increment per output frame, 1/256 sample
  int64_t position = 0;    // current sample index (whole samples between mixes)
  const Wave* wave = nullptr;
};

// Sets the output rate and width (16) and clears every voice.
void wave_init(int rate, int bits);
// Loads a RIFF/WAVE file of 8- or 16-bit PCM, 1 or 2 channels; prints the
// reason and returns null on any fault.
Wave* wave_load(const char* path);
void wave_free(Wave* wave);

// The voice, or -1 with none free or the player not initialised, -2
// without a wave.
int wave_play(const Wave* wave, float volume, float pitch, float pan, int loop);
int wave_just_play(const Wave* wave);
int wave_take_voice();            // first voice not taken, now taken; -1 if none
void wave_drop_voice(int v);
void wave_start_voice(int v);     // plays if it has a wave
void wave_stop_voice(int v);
int wave_set_voice_wave(int v, const Wave* wave);
void wave_set_voice_vol(int v, float volume);
void wave_set_voice_pitch(int v, float pitch);
void wave_set_voice_pan(int v, float pan);
void wave_set_voice_loop(int v, int on);
void wave_drop_all();
void wave_stop_wav(const Wave* wave);
int wave_is_wav_playing(const Wave* wave);
int wave_count_playing();
const Voice* wave_voice(int v);   // null outside 0..31

// Adds every playing voice to a stereo (interleaved) or mono stream with
// saturation; returns the number of voices mixed.
int wave_output_stereo(int16_t* stream, int frames);
int wave_output(int16_t* stream, int frames);
