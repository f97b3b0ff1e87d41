// The modular synthesizer: a flat array of modules computed sample by
// sample in index order.
//
// Each module is one of twelve kinds, named by a letter:
//   '#' constant          '*' product of two outputs   '+' sum of two outputs
//   'A' envelope (attack, decay, sustain, release) scaling its input
//   'C' bit crusher       'H' one-pole high-pass       'L' low-pass with resonance
//   'N' sample-and-hold noise   'P' pulse   'R' linear ramp   'S' sine   'T' triangle
// A module has one output value; its parameters are fixed numbers or the
// outputs of other modules wired by index (-1 = not connected). A module
// reading a higher index gets that module's previous sample. Modules with
// the mix flag are summed, scaled by the master volume, into 16-bit samples.
//
// Set-up calls return 0, -1 for a module index outside 0..255 (nothing
// changes) and -2 for a source index above 255. Set-up zeroes the module,
// stores its kind enabled and leaves it unmixed; envelopes wait in their
// finished stage until syn_reset starts them.
//
// Units: frequencies in Hz at the calls, phase increments (cycles per
// sample) inside; times in milliseconds at the calls, per-sample steps
// inside; audio nominally -1..1.
//
// Threads: the game's synthesizer `synraw` is rendered by the audio
// callback; the main thread changes its modules only while it holds the
// audio device lock (the loop holds it across every logic tick).
#pragma once

#include <cstdint>
#include <limits>

#include "qor/config.h"

struct SynthModule {
  int8_t kind = 0;        // kind letter; negated = disabled; 0 = empty
  uint8_t wrapped = 0;    // oscillators: phase wrapped or was synced during the last sample
  uint8_t hold = 0;       // envelope gate: while set the envelope stays in sustain
  uint8_t finished = 0;   // an envelope ended or a ramp arrived
  uint8_t mix = 0;        // output is added to the synthesizer's mix
  uint8_t stage = 0;      // envelope stage letter: 'a', 'd', 's', 'r', 'f'
  uint8_t bits = 0;       // bit crusher: bits kept, 1..16
  int in_a = -1;          // amplitude (oscillators), signal (A, C, H, L), first operand (*, +)
  int in_b = -1;          // offset (oscillators), cutoff (H, L), bits (C), second operand
  int in_c = -1;          // sync (oscillators), resonance (L)
  int in_freq = -1;       // frequency as a phase increment (oscillators)
  int in_duty = -1;       // duty 0..1 (pulse, triangle)
  float p0 = 0;           // constant (#); filter coefficient 0..1 (H, L); ramp start (R)
  float p1 = 0;           // attack step (A); resonance q (L); ramp target (R)
  float p2 = 0;           // decay step (A); previous input (H); ramp step per sample (R)
  float p3 = 0;           // sustain level (A); output two samples ago (L)
  float release = 0;      // release step per sample (A)
  float level = 0;        // envelope level 0..1 (A)
  float frequency = 0;    // oscillator frequency, Hz
  float amplitude = 1;    // used while in_a is not connected
  float offset = 0;       // used while in_b is not connected
  float duty = 0;         // 0..1
  float increment = 0;    // phase increment, cycles per sub-step
  float factor = 1;       // 1 after oscillator set-up (kept for patches that read it)
  float rise = 0;         // triangle slopes: 2 / duty and 2 / (1 - duty)
  float fall = 0;
  float held = 0;         // noise: the current random value -1..1
  float phase = 0;        // 0..1
  float output = 0;       // the module's value, read by other modules
  uint32_t seed = 0;      // noise: this module's generator state (drawn from the synth's)
};

// A triangle's slope over the part of its period that is `part` long (the
// duty, or 1 - duty): 2 / part; at 0 the steepest finite slope instead of
// infinity, so a phase of exactly 0 times it stays 0.
inline float syn_triangle_slope(float part) {
  return part > 0 ? 2.0f / part : std::numeric_limits<float>::max();
}

struct Synth;
using syn_beat_fn = void (*)(Synth* synth);

struct Synth {
  float volume = 0;          // master volume 0..1
  uint32_t seed = 0;         // noise generator state; each noise module starts its own from it
  unsigned oversample = 1;   // pulse and triangle sub-steps per sample (always 1 here)
  unsigned rate = 0;         // sample rate, Hz
  float resonance_scale = 1; // multiplies every low-pass resonance term
  float rate_f = 0;          // the sample rate as a float
  int module_count = 0;      // modules 0..count-1 are computed; at most SYN_MODULE_COUNT
  int beat_length = 0;       // samples per beat
  int beat_countdown = 0;    // samples until the next beat call
  syn_beat_fn beat = nullptr;  // called once a beat, or none
  SynthModule modules[SYN_MODULE_COUNT];
  // Scratch of syn_update: each module's outputs over the current block;
  // element 0 holds the output from before the block.
  float block[SYN_MODULE_COUNT][SYN_BLOCK + 1];
  float block_mix[SYN_BLOCK];
  int block_mode = 1;        // 0 forces sample-by-sample rendering (tests compare both)
  unsigned sample_blocks = 0;  // blocks rendered sample by sample so far (a statistic)
};

// One step of the noise generator (32-bit linear congruential).
constexpr uint32_t syn_noise_step(uint32_t seed) { return seed * 1103515245u + 12345u; }
// A generator state as a noise value -1..1.
constexpr float syn_noise_value(uint32_t seed) {
  return (static_cast<float>(seed & 0xFFFF) - 32767.0f) / 32767.0f;
}

// The smallest normal float: a frequency <= 0 and a ramp's lowest target.
constexpr float SYN_TINY = 1.1754944e-38f;

// The game's synthesizer, rendered by the audio callback.
extern Synth synraw;

// Zeroes the whole record; count is capped at SYN_MODULE_COUNT, volume
// clamped to 0..1.
void syn_init(Synth* s, unsigned rate, float volume, int count);
void syn_vol(Synth* s, float volume);

// --- Oscillators -----------------------------------------------------------------
int syn_osc_sine(Synth* s, int i, float hz);
int syn_osc_triangle(Synth* s, int i, float hz);
int syn_osc_pulse(Synth* s, int i, float hz);
int syn_osc_noise(Synth* s, int i, float hz);
int syn_osc_freq(Synth* s, int i, float hz);      // -1 for hz <= 0
int syn_osc_phase(Synth* s, int i, float phase);  // -1 unless 0 <= phase <= 1
int syn_osc_duty(Synth* s, int i, float duty);
int syn_osc_amp(Synth* s, int i, float value);
int syn_osc_off(Synth* s, int i, float value);
int syn_osc_in_freq(Synth* s, int i, int source);
int syn_osc_in_amp(Synth* s, int i, int source);
int syn_osc_in_off(Synth* s, int i, int source);
int syn_osc_in_duty(Synth* s, int i, int source);
int syn_osc_in_sync(Synth* s, int i, int source);

// --- Envelope ---------------------------------------------------------------------
int syn_adsr(Synth* s, int i, float attack_ms, float decay_ms, float sustain, float release_ms);
int syn_adsr_attack(Synth* s, int i, float ms);
int syn_adsr_decay(Synth* s, int i, float ms);
int syn_adsr_release(Synth* s, int i, float ms);
int syn_adsr_sustain(Synth* s, int i, float level);
int syn_adsr_in(Synth* s, int i, int source);
int syn_adsr_hold(Synth* s, int i, int on);
// The stage letter of an enabled envelope, 0 for anything else and for a
// sustain or release stage at a sustain level of 0 or less.
int syn_adsr_get_step(const Synth* s, int i);
float syn_adsr_get_sustain(const Synth* s, int i);

// --- Filters ----------------------------------------------------------------------
int syn_filt_highpass(Synth* s, int i, float hz);
int syn_filt_lowpass(Synth* s, int i, float hz);
int syn_filt_cutoff(Synth* s, int i, float hz);
int syn_filt_q(Synth* s, int i, float q);
int syn_filt_in(Synth* s, int i, int source);
int syn_filt_in_cutoff(Synth* s, int i, int source);
int syn_filt_in_q(Synth* s, int i, int source);

// --- Arithmetic, crusher, ramps ----------------------------------------------------
int syn_math_mul(Synth* s, int i, int a, int b);  // -2 / -3 when a / b is above 255
int syn_math_add(Synth* s, int i, int a, int b);
int syn_math_val(Synth* s, int i, float value);
int syn_bitcrush(Synth* s, int i, int bits);
int syn_bitcrush_in(Synth* s, int i, int source);
int syn_bitcrush_in_bits(Synth* s, int i, int source);
// Keeps the rest of the module as it was; a ramp never ends at or below 0,
// and one of 0 ms or less takes one sample.
int syn_ramp(Synth* s, int i, float start, float target, float ms);
int syn_ramp_freq(Synth* s, int i, float start_hz, float target_hz, float ms);
float syn_freqval(const Synth* s, float hz);

// --- Control ------------------------------------------------------------------------
int syn_mix(Synth* s, int i, int on);
int syn_reset(Synth* s, int i);
int syn_enable(Synth* s, int i, int on);
int syn_enable_range(Synth* s, int first, int last, int on);
SynthModule* syn_stage(Synth* s, int i);
// -1 if a module of the range is enabled, unfinished and mixed; else >= 0.
int syn_check_active(const Synth* s, int first, int count);
// Switches a finished range off: 0 while a mixed module is still enabled or
// unfinished (or the range reaches past 255); -1 for an empty range;
// otherwise disables every module and returns -2 if any was enabled, else -1.
int syn_disable_inactive(Synth* s, int first, int count);
int syn_find_last_used(const Synth* s);
// Copies count modules, adding target_first to every connected input. -1 /
// -2 when the source / target range reaches past 255 or a moved input would,
// -3 for a missing synthesizer.
int syn_copy(const Synth* source, int source_first, Synth* target, int target_first, int count);
void syn_set_beat_callback(Synth* s, syn_beat_fn fn, float beats_per_second);

// Computes count mono samples into out; returns count.
int syn_update(Synth* s, int16_t* out, int count);
