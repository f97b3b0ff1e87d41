// The tune player: the hand-over from the main thread and the audio
// callback that steps t, evaluates the program and filters the result.
#include <atomic>
#include <cmath>
#include <cstring>

#include "qor/audio/zarble.h"
#include "qor/platform/wrapper.h"

namespace {

constexpr uint64_t STEP_UNIT = 1000000000ull;  // accumulator units per t step
constexpr float FILTER_POLE = 0.999f;         // DC blocker: y = x - x_prev + 0.999 y_prev

// The player's record. The main thread writes it only under the audio device
// lock; the audio thread owns it while a callback runs (SDL holds the same
// lock around the callback).
struct Player {
  // Hand-over: a copy of the text to play, taken by the next callback.
  char url_to_play[ZARBLE_TEXT_MAX + 1];  // valid while has_url
  bool has_url;                           // false: play nothing
  bool url_pending;                       // a text (or none) waits to be decoded

  // Audio side.
  ZarbleProgram decoded;                  // url_to_play as decoded
  ZarbleProgram program;                  // the same, fused: what runs
  ZarbleMachine machine;                  // stack ring, memory, t
  uint64_t accumulator;                   // fractions of a t step, in 1e-9 steps
  int16_t sample;                         // the last output sample (after volume)
  int16_t y_prev;                         // filter output of the last evaluation
  int32_t raw_prev;                       // raw sample of the last evaluation, 0 .. 32640
};
Player player;

// Written by the main thread at any time, read once per callback.
struct Shared {
  std::atomic<uint32_t> inputs[ZARBLE_INPUT_SLOTS];
  std::atomic<float> volume{1.0f};               // -1 .. 1
  std::atomic<float> rate{ZARBLE_DEFAULT_RATE};  // t steps per second, 0 .. 1e6
};
Shared shared;

// Takes the audio device lock unless the caller (a tick: the loop holds it)
// already has it. Returns what release_audio needs. Explicit pairs rather
// than a guard object: these run inside ticks, and crash recovery may leave
// a tick by a jump that skips destructors (its recovery lets the lock go).
bool take_audio() { return wrapper_audio_lock() == 1; }
void release_audio(bool already_held) {
  if (!already_held) wrapper_audio_unlock();
}

int16_t to_int16(float v) {
  if (!(v > -32768.0f)) return -32768;  // also NaN
  if (v > 32767.0f) return 32767;
  return static_cast<int16_t>(v);
}

int16_t add_saturated(int16_t a, int16_t b) {
  const int32_t s = static_cast<int32_t>(a) + b;
  return static_cast<int16_t>(s > 32767 ? 32767 : (s < -32768 ? -32768 : s));
}

// Takes a waiting text: decodes it into the program, or clears the program.
void take_pending_text() {
  if (!player.url_pending) return;
  player.url_pending = false;
  if (!player.has_url || zarble_decode_url_to_array(player.url_to_play, &player.decoded) < 0) {
    player.decoded = ZarbleProgram{};
  }
  zarble_fuse(&player.decoded, &player.program);
}

// One t step's sample: evaluate, remove the constant part, apply the volume.
void evaluate(float volume) {
  const int32_t raw = zarble_eval(&player.machine, &player.program);
  const int16_t y = to_int16(static_cast<float>(raw) + FILTER_POLE * player.y_prev -
                             static_cast<float>(player.raw_prev));
  player.y_prev = y;
  player.raw_prev = raw;
  player.sample = to_int16(volume * y);
}

}  // namespace

void zarble_reset() {
  const bool held = take_audio();
  std::memset(&player, 0, sizeof player);
  release_audio(held);
  for (auto& in : shared.inputs) in.store(0, std::memory_order_relaxed);
  shared.volume.store(1.0f, std::memory_order_relaxed);
  shared.rate.store(ZARBLE_DEFAULT_RATE, std::memory_order_relaxed);
}

void zarble_reset_t() {
  const bool held = take_audio();
  ZarbleMachine& m = player.machine;
  std::memset(m.stack, 0, sizeof m.stack);
  std::memset(m.memory, 0, sizeof m.memory);
  m.sp = 0;
  m.t = 0;
  release_audio(held);
}

int zarble_play_url(const char* text) {
  const bool held = take_audio();
  const int was_pending = player.url_pending ? 1 : 0;
  player.has_url = text != nullptr;
  if (text) {
    std::strncpy(player.url_to_play, text, ZARBLE_TEXT_MAX);
    player.url_to_play[ZARBLE_TEXT_MAX] = 0;
  }
  player.url_pending = true;
  release_audio(held);
  return was_pending;
}

void zarble_set_volume(float volume) {
  if (!(volume >= -1.0f)) volume = volume > 0.0f ? 1.0f : -1.0f;  // NaN: -1
  if (volume > 1.0f) volume = 1.0f;
  shared.volume.store(volume, std::memory_order_relaxed);
}
float zarble_volume() { return shared.volume.load(std::memory_order_relaxed); }

void zarble_set_rate(float rate) {
  if (!(rate > 0.0f)) rate = 0.0f;  // also NaN
  if (rate > ZARBLE_MAX_RATE) rate = ZARBLE_MAX_RATE;
  shared.rate.store(rate, std::memory_order_relaxed);
}
float zarble_rate() { return shared.rate.load(std::memory_order_relaxed); }

void zarble_set_input(int slot, int32_t value) {
  if (slot < 0 || slot >= ZARBLE_INPUT_SLOTS) return;
  shared.inputs[slot].store(static_cast<uint32_t>(value), std::memory_order_relaxed);
}
uint32_t zarble_input(int slot) {
  if (slot < 0 || slot >= ZARBLE_INPUT_SLOTS) return 0;
  return shared.inputs[slot].load(std::memory_order_relaxed);
}

uint32_t zarble_t() {
  const bool held = take_audio();
  const uint32_t t = player.machine.t;
  release_audio(held);
  return t;
}

void zarbleplayer_callback(int16_t* stream, int frames, int rate) {
  take_pending_text();
  if (!stream || frames <= 0) return;
  for (int s = 0; s < ZARBLE_INPUT_SLOTS; s++) {
    player.machine.inputs[s] = shared.inputs[s].load(std::memory_order_relaxed);
  }
  const float volume = shared.volume.load(std::memory_order_relaxed);
  // Accumulator units per output frame: the whole part of rate / output rate
  // x 1e9. Rate is at most 1e6 and the output rate at least 1, so it fits.
  const uint64_t step =
      rate > 0 ? static_cast<uint64_t>(static_cast<double>(shared.rate.load(std::memory_order_relaxed)) /
                                       rate * static_cast<double>(STEP_UNIT))
               : 0;
  for (int f = 0; f < frames; f++) {
    player.accumulator += step;
    if (player.accumulator >= STEP_UNIT) {
      // Usually one whole step; divide only when the rate is above the
      // output rate.
      uint32_t steps = 1;
      player.accumulator -= STEP_UNIT;
      if (player.accumulator >= STEP_UNIT) {
        steps += static_cast<uint32_t>(player.accumulator / STEP_UNIT);
        player.accumulator %= STEP_UNIT;
      }
      player.machine.t += steps;
      evaluate(volume);
    }
    stream[2 * f] = add_saturated(stream[2 * f], player.sample);
    stream[2 * f + 1] = add_saturated(stream[2 * f + 1], player.sample);
  }
}
