/*
 * Plays loaded sounds through one global player of WAVE_VOICE_COUNT voices. wave_init must run
 * before loading or playing. Loading walks a file's RIFF chunks and keeps 8- or 16-bit PCM, mono
 * or stereo, as 16-bit mono samples in a malloc'd Wave. A voice is taken, pointed at a wave, given
 * volume, pitch and pan, then flagged playing. Each output call adds every playing voice into the
 * caller's stream with clamping. Within a mix, positions and steps are fixed point with 8 fraction
 * bits.
 */
#include "qor/audio/wave.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The player's record.
struct WavePlayer {
  // Each voice is addressed by its index. Its flags hold the WAVE_TAKEN, WAVE_PLAYING, WAVE_LOOP
  // and WAVE_RELEASE bits.
  std::array<Voice, WAVE_VOICE_COUNT> voices{};
  float rate = 0;        // output samples per second
  int bits = 16;         // output width
  bool initialised = false;
};
WavePlayer player;

Voice* voice_at(int v) {
  return (v >= 0 && v < WAVE_VOICE_COUNT) ? &player.voices[v] : nullptr;
}

void set_gains(Voice* voice) {
  const float v = voice->volume;
  const float p = voice->pan;
  // Gains are in 1/256 units, and a positive pan lowers only the left: volume 0.5 with pan 0.5
  // gives left 64, right 128.
  voice->left_gain = static_cast<int>(256.0f * v * (p <= 0 ? 1.0f : 1.0f - p));
  voice->right_gain = static_cast<int>(256.0f * v * (p >= 0 ? 1.0f : 1.0f + p));
}

// Sums of overlapping voices clip at the int16 limits rather than wrapping around.
int16_t saturate(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// Handles a voice whose position reached the end of its wave: a looping
// voice wraps, any other stops (and frees itself when marked for release).
// Returns false when the voice stopped.
bool wrap_or_end(Voice* voice, int64_t* pos, int64_t end) {
  if (*pos < end) return true;
  // `end > 0` keeps the modulo off an empty wave. The remainder carries the overshoot into the
  // next loop: with end = 1000 × 256, pos 256005 becomes 5.
  if ((voice->flags & WAVE_LOOP) && end > 0) {
    *pos %= end;
    return true;
  }
  voice->flags &= static_cast<uint8_t>(~WAVE_PLAYING);
  if (voice->flags & WAVE_RELEASE) {
    // Clearing every flag, WAVE_TAKEN included, hands the slot back to wave_take_voice.
    voice->flags = 0;
    voice->position = 0;
  } else {
    // Parking at the end means a later wave_start_voice stops again at the next mix unless the
    // voice loops.
    voice->position = voice->wave->samples;
  }
  return false;
}

// Plays one voice into the stream (`channels` 1 or 2); a voice that ends
// is not mixed for the rest of the stream.
void mix_voice(Voice* voice, int16_t* stream, int frames, int channels) {
  const Wave* w = voice->wave;
  // Whole-sample positions are scaled by 256 here. The fraction is dropped when the position is
  // stored back, at the end of each call.
  const int64_t end = static_cast<int64_t>(w->samples) * 256;
  int64_t pos = voice->position * 256;
  if (!wrap_or_end(voice, &pos, end)) return;
  for (int f = 0; f < frames; f++) {
    // The sample at the integer part of the position is used as is, without interpolation.
    const int s = w->data[pos >> 8];
    int16_t* out = stream + static_cast<std::ptrdiff_t>(f) * channels;
    // Samples are added to what the stream already holds. Mono output uses only the left gain.
    out[0] = saturate(out[0] + ((voice->left_gain * s) >> 8));
    if (channels == 2) out[1] = saturate(out[1] + ((voice->right_gain * s) >> 8));
    pos += voice->step;
    if (!wrap_or_end(voice, &pos, end)) return;
  }
  voice->position = pos >> 8;
}

int output(int16_t* stream, int frames, int channels) {
  if (!stream || frames <= 0) return 0;
  int mixed = 0;
  for (Voice& voice : player.voices) {
    // The count includes voices that end partway through this call.
    if (!(voice.flags & WAVE_PLAYING) || !voice.wave || !voice.wave->data) continue;
    mix_voice(&voice, stream, frames, channels);
    mixed++;
  }
  return mixed;
}

// --- Loading ------------------------------------------------------------------

uint32_t le32(const uint8_t* b) {
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
         static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}
uint16_t le16(const uint8_t* b) { return static_cast<uint16_t>(b[0] | b[1] << 8); }

struct WaveFormat {
  int tag = 0;
  int channels = 0;
  int rate = 0;
  int bits = 0;
};

bool read_exact(FILE* f, void* out, std::size_t n) { return std::fread(out, 1, n, f) == n; }

long file_length(FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  const long n = std::ftell(f);
  if (std::fseek(f, 0, SEEK_SET) != 0) return -1;
  return n;
}

// The sample data as 16-bit mono.
int16_t* to_mono16(const uint8_t* raw, int frames, const WaveFormat& fmt) {
  // Asking for at least one element keeps the request nonzero when there are no frames.
  auto* out = static_cast<int16_t*>(std::malloc(sizeof(int16_t) * static_cast<std::size_t>(std::max(frames, 1))));
  if (!out) return nullptr;
  const int bytes = fmt.bits / 8;
  for (int i = 0; i < frames; i++) {
    int sum = 0;
    for (int c = 0; c < fmt.channels; c++) {
      const uint8_t* p = raw + (static_cast<std::size_t>(i) * fmt.channels + c) * bytes;
      // 8-bit data is unsigned: flip the top bit and widen.
      sum += bytes == 1 ? (static_cast<int>(p[0]) - 128) * 256 : static_cast<int16_t>(le16(p));
    }
    // Stereo frames are averaged: 1000 and 3000 give 2000.
    out[i] = static_cast<int16_t>(sum / fmt.channels);
  }
  return out;
}

Wave* load_chunks(FILE* f, const char* path) {
  const long length = file_length(f);
  uint8_t head[12];
  if (!read_exact(f, head, 4) || std::memcmp(head, "RIFF", 4) != 0) {
    std::printf("Error: not a RIFF file\n");
    return nullptr;
  }
  if (!read_exact(f, head + 4, 8) || std::memcmp(head + 8, "WAVE", 4) != 0) {
    std::printf("Error: RIFF file but not a wave file\n");
    return nullptr;
  }
  WaveFormat fmt;
  bool have_format = false;
  long at = 12;
  // `at` follows the file offset so that a chunk claiming more bytes than remain ends the walk.
  while (at + 8 <= length) {
    uint8_t chunk[8];
    if (!read_exact(f, chunk, 8)) break;
    at += 8;
    const long size = static_cast<long>(le32(chunk + 4));
    if (size < 0 || size > length - at) break;
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      uint8_t b[16];
      if (!read_exact(f, b, 16)) break;
      fmt.tag = le16(b);
      fmt.channels = le16(b + 2);
      // Masking to 31 bits keeps the rate a non-negative int.
      fmt.rate = static_cast<int>(le32(b + 4) & 0x7FFFFFFF);
      fmt.bits = le16(b + 14);
      have_format = true;
      // Skips the rest of the fmt chunk, plus the pad byte that follows an odd-sized chunk.
      if (std::fseek(f, size - 16 + (size & 1), SEEK_CUR) != 0) break;
    } else if (std::memcmp(chunk, "data", 4) == 0 && have_format) {
      const bool ok_format = fmt.tag == 1 && (fmt.channels == 1 || fmt.channels == 2) &&
                             (fmt.bits == 8 || fmt.bits == 16) && fmt.rate > 0;
      if (!ok_format || size > WAVE_MAX_DATA_BYTES) {
        std::printf("'%s':\n", path);
        std::printf("channels: %u\n", static_cast<unsigned>(fmt.channels));
        std::printf("rate: %u\n", static_cast<unsigned>(fmt.rate));
        std::printf("width: %u\n", static_cast<unsigned>(fmt.bits));
        std::printf("Error: conversion problem\n");
        return nullptr;
      }
      auto* raw = static_cast<uint8_t*>(std::malloc(static_cast<std::size_t>(std::max(size, 1L))));
      if (!raw) return nullptr;
      if (!read_exact(f, raw, static_cast<std::size_t>(size))) {
        std::free(raw);
        break;
      }
      // 10000 bytes of 16-bit stereo give 10000 / 4 = 2500 frames. A trailing partial frame is
      // dropped.
      const int frames = static_cast<int>(size / (fmt.channels * (fmt.bits / 8)));
      if (fmt.bits == 8) {
        std::printf("Converting 8 -> 16 bits (%d bytes -> %d bytes)\n", static_cast<int>(size),
                    static_cast<int>(size * 2));
      }
      int16_t* data = to_mono16(raw, frames, fmt);
      std::free(raw);
      auto* wave = static_cast<Wave*>(std::malloc(sizeof(Wave)));
      if (!data || !wave) {
        std::free(data);
        std::free(wave);
        return nullptr;
      }
      *wave = Wave{fmt.channels, fmt.rate, 16, frames, data};
      return wave;
    } else {
      if (std::fseek(f, size + (size & 1), SEEK_CUR) != 0) break;
    }
    at += size + (size & 1);
  }
  std::printf("Error: no sample data in '%s'\n", path);
  return nullptr;
}

}  // namespace

void wave_init(int rate, int bits) {
  // Resets every voice. The stored rate is the output rate used to turn pitch into a step.
  player = WavePlayer{};
  player.rate = static_cast<float>(rate);
  player.bits = bits;
  player.initialised = true;
}

Wave* wave_load(const char* path) {
  if (!player.initialised || !path) return nullptr;
  FILE* f = std::fopen(path, "rb");
  if (!f) {
    std::printf("Error: no file '%s'?\n", path);
    return nullptr;
  }
  Wave* wave = load_chunks(f, path);
  std::fclose(f);
  return wave;
}

void wave_free(Wave* wave) {
  if (!wave) return;
  // Stopping first and then clearing the pointers leaves no voice referring to the freed wave.
  wave_stop_wav(wave);
  for (Voice& v : player.voices) {
    if (v.wave == wave) v.wave = nullptr;
  }
  std::free(wave->data);
  std::free(wave);
}

int wave_play(const Wave* wave, float volume, float pitch, float pan, int loop) {
  if (!player.initialised) return -1;
  if (!wave) return -2;
  const int v = wave_take_voice();
  if (v < 0) return -1;
  Voice* voice = &player.voices[v];
  // WAVE_RELEASE makes the voice free itself when it ends. Pitch is set after the wave because the
  // step needs the wave's rate.
  voice->flags = WAVE_TAKEN | WAVE_PLAYING | WAVE_RELEASE | (loop ? WAVE_LOOP : 0);
  voice->wave = wave;
  voice->position = 0;
  wave_set_voice_vol(v, volume);
  wave_set_voice_pitch(v, pitch);
  wave_set_voice_pan(v, pan);
  return v;
}

int wave_just_play(const Wave* wave) { return wave_play(wave, 1.0f, 1.0f, 0.0f, 0); }

// Takes the lowest free slot.
int wave_take_voice() {
  for (int v = 0; v < WAVE_VOICE_COUNT; v++) {
    if (!(player.voices[v].flags & WAVE_TAKEN)) {
      player.voices[v].flags |= WAVE_TAKEN;
      return v;
    }
  }
  return -1;
}

void wave_drop_voice(int v) {
  if (Voice* voice = voice_at(v)) voice->flags &= static_cast<uint8_t>(~WAVE_TAKEN);
}

void wave_start_voice(int v) {
  Voice* voice = voice_at(v);
  if (voice && voice->wave) voice->flags |= WAVE_PLAYING;
}

void wave_stop_voice(int v) {
  if (Voice* voice = voice_at(v)) voice->flags &= static_cast<uint8_t>(~WAVE_PLAYING);
}

int wave_set_voice_wave(int v, const Wave* wave) {
  Voice* voice = voice_at(v);
  if (!voice) return -1;
  voice->wave = wave;
  voice->position = 0;
  // The step depends on the new wave's rate, so it is recomputed from the stored pitch.
  wave_set_voice_pitch(v, voice->pitch);
  return 0;
}

void wave_set_voice_vol(int v, float volume) {
  Voice* voice = voice_at(v);
  if (!voice) return;
  voice->volume = std::clamp(volume, 0.0f, 1.0f);
  set_gains(voice);
}

void wave_set_voice_pitch(int v, float pitch) {
  Voice* voice = voice_at(v);
  if (!voice || !voice->wave) return;
  voice->pitch = std::max(pitch, 0.0f);
  // Pitch 1 with a 22050 Hz wave at 44100 Hz output gives a step of 128, half a sample per frame.
  // The cap keeps the step within int range. Without a wave, the pitch is not stored.
  const float step = voice->pitch * 256.0f * static_cast<float>(voice->wave->rate) / player.rate;
  voice->step = player.rate > 0 ? static_cast<int>(std::min(step, 1.0e9f)) : 0;
}

void wave_set_voice_pan(int v, float pan) {
  Voice* voice = voice_at(v);
  if (!voice) return;
  voice->pan = std::clamp(pan, -1.0f, 1.0f);
  set_gains(voice);
}

void wave_set_voice_loop(int v, int on) {
  Voice* voice = voice_at(v);
  if (!voice) return;
  if (on) {
    voice->flags |= WAVE_LOOP;
  } else {
    voice->flags &= static_cast<uint8_t>(~WAVE_LOOP);
  }
}

void wave_drop_all() {
  // Stops and frees every voice but leaves wave pointers and the loop and release bits as they
  // were.
  for (Voice& v : player.voices) v.flags &= static_cast<uint8_t>(~(WAVE_TAKEN | WAVE_PLAYING));
}

void wave_stop_wav(const Wave* wave) {
  for (Voice& v : player.voices) {
    if (v.wave == wave) v.flags &= static_cast<uint8_t>(~(WAVE_TAKEN | WAVE_PLAYING));
  }
}

int wave_is_wav_playing(const Wave* wave) {
  for (const Voice& v : player.voices) {
    if (v.wave == wave && (v.flags & WAVE_PLAYING)) return 1;
  }
  return 0;
}

int wave_count_playing() {
  int n = 0;
  for (const Voice& v : player.voices) n += (v.flags & WAVE_PLAYING) ? 1 : 0;
  return n;
}

const Voice* wave_voice(int v) { return voice_at(v); }

// Stereo frames are interleaved left then right. Both outputs return the number of voices mixed.
int wave_output_stereo(int16_t* stream, int frames) { return output(stream, frames, 2); }
int wave_output(int16_t* stream, int frames) { return output(stream, frames, 1); }
