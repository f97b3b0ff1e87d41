// Set-up, wiring and control calls of the modular synthesizer. The sample
// loop is in synth_update.cpp.
#include "qor/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>

#include "qor/util/calc.h"

// This is the instance the mixer renders through add_synth.
Synth synraw;

namespace {

constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;

bool bad_index(int i) { return i < 0 || i >= SYN_MODULE_COUNT; }
// Negative sources are accepted here; wire and math store them as -1, meaning not connected.
bool bad_source(int source) { return source >= SYN_MODULE_COUNT; }

// The module if it is a valid index of an existing synthesizer.
SynthModule* module_at(Synth* s, int i) { return (s && !bad_index(i)) ? &s->modules[i] : nullptr; }

// The absolute value is taken because syn_enable stores a disabled module's kind negated. Setters
// that use it therefore work on disabled modules too.
int kind_of(const SynthModule& m) { return std::abs(static_cast<int>(m.kind)); }

// Per-sample step of an envelope segment: `span` of level over `ms`.
float envelope_step(const Synth* s, float span, float ms) {
  // A length of 0 ms or less gives a step of 1, crossing the whole 0..1 range in one sample. For
  // example, 10 ms at 44100 Hz is 441 samples, so an attack step is 1/441.
  if (ms <= 0) return 1.0f;
  return span / (ms * s->rate_f / 1000.0f);
}

float lowpass_coefficient(const Synth* s, float hz) {
  // At 22050 Hz and 1000 Hz: 22050 / 6283 ≈ 3.51, plus 1 is 4.51, giving a coefficient of about
  // 0.22. fabs and the 1 Hz floor keep the divisor finite.
  return 1.0f / (s->rate_f / (std::max(std::fabs(hz), 1.0f) * TWO_PI) + 1.0f);
}
float highpass_coefficient(const Synth* s, float hz) {
  // At 22050 Hz and 1000 Hz: 6283 / 22050 ≈ 0.285, giving 1 / 1.285 ≈ 0.78. A cutoff below 1 Hz,
  // including a negative one, counts as 1 Hz.
  return 1.0f / (std::max(hz, 1.0f) * TWO_PI / s->rate_f + 1.0f);
}

void set_slopes(SynthModule* m) {
  // For a duty of 0.25, rise is 8 and fall is 2/0.75 ≈ 2.67.
  m->rise = syn_triangle_slope(m->duty);
  m->fall = syn_triangle_slope(1.0f - m->duty);
}

// The common set-up of the four oscillators.
int oscillator(Synth* s, int i, float hz, char kind) {
  // A bad index or a missing synthesizer returns -1 before s is read.
  SynthModule* m = module_at(s, i);
  if (!m) return -1;
  *m = SynthModule{};
  m->kind = static_cast<int8_t>(kind);
  // A frequency of 0 or less becomes a tiny positive one, so the increment stays positive.
  if (hz <= 0) hz = s->rate_f * SYN_TINY;
  m->frequency = hz;
  // For example, 441 Hz at 44100 Hz is 0.01 cycles per sample; noise steps eight times faster, at
  // 0.08.
  const float cycles = hz / s->rate_f;
  switch (kind) {
    case 'S':
      m->increment = cycles;
      break;
    case 'T':
      m->increment = cycles / static_cast<float>(s->oversample);
      m->duty = 0.5f;
      // A slope of 4 on each side is 2 / 0.5, matching the duty of 0.5.
      m->rise = m->fall = 4.0f;
      // The triangle starts at 0.75, the same phase syn_reset gives a duty of 0.5.
      m->phase = 0.75f;
      break;
    case 'P':
      m->increment = cycles / static_cast<float>(s->oversample);
      m->duty = 0.5f;
      m->rise = m->fall = 4.0f;
      break;
    case 'N':
      m->increment = cycles * 8.0f;
      // Advancing the shared seed gives each noise module its own sequence.
      s->seed = syn_noise_step(s->seed);
      m->seed = s->seed;
      break;
  }
  return 0;
}

// Wires one input field of module i.
int wire(Synth* s, int i, int source, int SynthModule::*field) {
  SynthModule* m = module_at(s, i);
  if (!m) return -1;
  if (bad_source(source)) return -2;
  // A pointer to a member selects the input field, so every input setter shares these checks. The
  // index is checked before the source.
  m->*field = source < 0 ? -1 : source;
  return 0;
}

// The common set-up of a module that zeroes it and sets its kind.
SynthModule* fresh(Synth* s, int i, char kind) {
  SynthModule* m = module_at(s, i);
  if (!m) return nullptr;
  *m = SynthModule{};
  m->kind = static_cast<int8_t>(kind);
  return m;
}

}  // namespace

// Afterwards every module is empty (kind 0) and not computed past count. rate_f caches the rate as
// a float for the set-up maths.
void syn_init(Synth* s, unsigned rate, float volume, int count) {
  if (!s) return;
  *s = Synth{};
  s->rate = rate;
  s->oversample = 1;
  s->resonance_scale = 1.0f;
  s->module_count = std::clamp(count, 0, SYN_MODULE_COUNT);
  s->volume = clamp01(volume);
  s->rate_f = static_cast<float>(rate);
}

void syn_vol(Synth* s, float volume) {
  if (s) s->volume = clamp01(volume);
}

int syn_osc_sine(Synth* s, int i, float hz) { return oscillator(s, i, hz, 'S'); }
int syn_osc_triangle(Synth* s, int i, float hz) { return oscillator(s, i, hz, 'T'); }
int syn_osc_pulse(Synth* s, int i, float hz) { return oscillator(s, i, hz, 'P'); }
int syn_osc_noise(Synth* s, int i, float hz) { return oscillator(s, i, hz, 'N'); }

int syn_osc_freq(Synth* s, int i, float hz) {
  SynthModule* m = module_at(s, i);
  if (!m) return -1;
  // Written as a negation so that NaN is rejected too.
  if (!(hz > 0)) return -1;
  m->frequency = hz;
  m->factor = 1.0f;
  const int k = kind_of(*m);
  // The increment is rebuilt for the module's current kind, even a disabled one. Phase and output
  // are left as they are.
  m->increment = hz / s->rate_f;
  if (k == 'N') m->increment *= 8.0f;
  if (k == 'P' || k == 'T') m->increment /= static_cast<float>(s->oversample);
  return 0;
}

int syn_osc_phase(Synth* s, int i, float phase) {
  SynthModule* m = module_at(s, i);
  // NaN fails both comparisons and is rejected.
  if (!m || !(phase >= 0 && phase <= 1)) return -1;
  m->phase = phase;
  return 0;
}

int syn_osc_duty(Synth* s, int i, float duty) {
  SynthModule* m = module_at(s, i);
  if (!m) return -1;
  // The duty applies to any kind. The slopes are recomputed so a triangle follows the new duty.
  m->duty = std::isnan(duty) ? 0.5f : clamp01(duty);
  set_slopes(m);
  return 0;
}

int syn_osc_amp(Synth* s, int i, float value) {
  SynthModule* m = module_at(s, i);
  if (!m) return -1;
  m->amplitude = value;
  return 0;
}

int syn_osc_off(Synth* s, int i, float value) {
  SynthModule* m = module_at(s, i);
  if (!m) return -1;
  m->offset = value;
  return 0;
}

int syn_osc_in_freq(Synth* s, int i, int source) { return wire(s, i, source, &SynthModule::in_freq); }
int syn_osc_in_amp(Synth* s, int i, int source) { return wire(s, i, source, &SynthModule::in_a); }
int syn_osc_in_off(Synth* s, int i, int source) { return wire(s, i, source, &SynthModule::in_b); }
int syn_osc_in_duty(Synth* s, int i, int source) { return wire(s, i, source, &SynthModule::in_duty); }
int syn_osc_in_sync(Synth* s, int i, int source) { return wire(s, i, source, &SynthModule::in_c); }

int syn_adsr(Synth* s, int i, float attack_ms, float decay_ms, float sustain, float release_ms) {
  SynthModule* m = fresh(s, i, 'A');
  if (!m) return -1;
  // Sustain is set first because the other steps depend on it: decay covers 1 - sustain and
  // release covers sustain. For example, sustain 0.5 with a 100 ms decay at 22050 Hz gives a decay
  // step of 0.5/2205.
  m->p3 = clamp01(sustain);
  m->p1 = envelope_step(s, 1.0f, attack_ms);
  m->p2 = envelope_step(s, 1.0f - m->p3, decay_ms);
  m->release = envelope_step(s, m->p3, release_ms);
  // Stage 'f' keeps the envelope idle until syn_reset starts its attack.
  m->stage = 'f';
  return 0;
}

int syn_adsr_attack(Synth* s, int i, float ms) {
  SynthModule* m = module_at(s, i);
  if (!m) return -1;
  m->p1 = envelope_step(s, 1.0f, ms);
  return 0;
}

int syn_adsr_decay(Synth* s, int i, float ms) {
  SynthModule* m = module_at(s, i);
  if (!m) return -1;
  // This uses the current sustain level, so set the sustain before the decay and release times.
  m->p2 = envelope_step(s, 1.0f - m->p3, ms);
  return 0;
}

int syn_adsr_release(Synth* s, int i, float ms) {
  SynthModule* m = module_at(s, i);
  if (!m) return -1;
  m->release = envelope_step(s, m->p3, ms);
  return 0;
}

int syn_adsr_sustain(Synth* s, int i, float level) {
  SynthModule* m = module_at(s, i);
  if (!m) return -1;
  // Only the level changes; the decay and release steps keep the spans of the old level until they
  // are set again.
  m->p3 = clamp01(level);
  return 0;
}

int syn_adsr_in(Synth* s, int i, int source) { return wire(s, i, source, &SynthModule::in_a); }

int syn_adsr_hold(Synth* s, int i, int on) {
  SynthModule* m = module_at(s, i);
  if (!m) return -1;
  m->hold = on ? 1 : 0;
  return 0;
}

int syn_adsr_get_step(const Synth* s, int i) {
  if (!s || bad_index(i)) return 0;
  const SynthModule& m = s->modules[i];
  // The raw kind is compared, so a disabled envelope reports 0, unlike syn_adsr_get_sustain below.
  if (m.kind != 'A') return 0;
  if ((m.stage == 's' || m.stage == 'r') && m.p3 <= 0) return 0;
  return m.stage;
}

float syn_adsr_get_sustain(const Synth* s, int i) {
  if (!s || bad_index(i) || kind_of(s->modules[i]) != 'A') return 0;
  return s->modules[i].p3;
}

int syn_filt_highpass(Synth* s, int i, float hz) {
  SynthModule* m = fresh(s, i, 'H');
  if (!m) return -1;
  m->p0 = highpass_coefficient(s, hz);
  return 0;
}

int syn_filt_lowpass(Synth* s, int i, float hz) {
  SynthModule* m = fresh(s, i, 'L');
  if (!m) return -1;
  m->p0 = lowpass_coefficient(s, hz);
  return 0;
}

int syn_filt_cutoff(Synth* s, int i, float hz) {
  SynthModule* m = module_at(s, i);
  if (!m) return -1;
  // Any kind other than 'L' gets the high-pass formula.
  m->p0 = kind_of(*m) == 'L' ? lowpass_coefficient(s, hz) : highpass_coefficient(s, hz);
  return 0;
}

int syn_filt_q(Synth* s, int i, float q) {
  SynthModule* m = module_at(s, i);
  if (!m) return -1;
  // q is stored unclamped.
  m->p1 = q;
  return 0;
}

int syn_filt_in(Synth* s, int i, int source) { return wire(s, i, source, &SynthModule::in_a); }
int syn_filt_in_cutoff(Synth* s, int i, int source) { return wire(s, i, source, &SynthModule::in_b); }
int syn_filt_in_q(Synth* s, int i, int source) { return wire(s, i, source, &SynthModule::in_c); }

namespace {

int math(Synth* s, int i, int a, int b, char kind) {
  // The index is checked before the sources, and the module is zeroed only after every check
  // passes. A failed call therefore leaves the module unchanged, and fresh cannot return null
  // here.
  if (!module_at(s, i)) return -1;
  if (bad_source(a)) return -2;
  if (bad_source(b)) return -3;
  SynthModule* m = fresh(s, i, kind);
  m->in_a = a < 0 ? -1 : a;
  m->in_b = b < 0 ? -1 : b;
  return 0;
}

}  // namespace

int syn_math_mul(Synth* s, int i, int a, int b) { return math(s, i, a, b, '*'); }
int syn_math_add(Synth* s, int i, int a, int b) { return math(s, i, a, b, '+'); }

int syn_math_val(Synth* s, int i, float value) {
  SynthModule* m = fresh(s, i, '#');
  if (!m) return -1;
  m->p0 = value;
  return 0;
}

int syn_bitcrush(Synth* s, int i, int bits) {
  SynthModule* m = fresh(s, i, 'C');
  if (!m) return -1;
  // Bit counts outside 1..16 are clamped, so 0 keeps 1 bit and 20 keeps 16.
  m->bits = static_cast<uint8_t>(std::clamp(bits, 1, 16));
  return 0;
}

int syn_bitcrush_in(Synth* s, int i, int source) { return wire(s, i, source, &SynthModule::in_a); }
int syn_bitcrush_in_bits(Synth* s, int i, int source) { return wire(s, i, source, &SynthModule::in_b); }

int syn_ramp(Synth* s, int i, float start, float target, float ms) {
  SynthModule* m = module_at(s, i);
  if (!m) return -1;
  // Unlike other set-up calls, this does not zero the module: it switches the kind to ramp and
  // keeps the remaining fields.
  m->kind = 'R';
  // The output jumps to the start value at once.
  m->output = m->p0 = start;
  m->p1 = std::max(target, SYN_TINY);
  m->wrapped = 0;
  m->mix = 0;
  // For example, 100 ms at 22050 Hz is 2205 samples, so a ramp from 0 to 1 steps about 0.00045 per
  // sample.
  const float samples = s->rate_f * ms / 1000.0f;
  // A ramp of no length arrives on its first sample.
  m->p2 = samples > 1.0f ? (m->p1 - start) / samples : m->p1 - start;
  return 0;
}

int syn_ramp_freq(Synth* s, int i, float start_hz, float target_hz, float ms) {
  if (!s) return -1;
  // Converts to cycles per sample, capped at 1. For example, 441 Hz at 22050 Hz becomes 0.02.
  return syn_ramp(s, i, std::min(start_hz / s->rate_f, 1.0f), std::min(target_hz / s->rate_f, 1.0f),
                  ms);
}

float syn_freqval(const Synth* s, float hz) { return (s && s->rate_f > 0) ? hz / s->rate_f : 0.0f; }

int syn_mix(Synth* s, int i, int on) {
  SynthModule* m = module_at(s, i);
  if (!m) return -1;
  m->mix = on ? 1 : 0;
  return 0;
}

int syn_reset(Synth* s, int i) {
  SynthModule* m = module_at(s, i);
  if (!m) return -1;
  // The increment is rebuilt from the stored frequency.
  const float cycles = m->frequency / s->rate_f;
  const float sub = static_cast<float>(s->oversample);
  switch (kind_of(*m)) {
    case 'A':
      m->level = 0;
      m->output = 0;
      m->stage = 'a';
      break;
    case 'N':
      m->phase = 0;
      s->seed = syn_noise_step(s->seed);
      m->seed = s->seed;
      m->held = m->output = syn_noise_value(m->seed);
      m->factor = 1;
      m->increment = cycles * 8.0f;
      break;
    case 'P':
      m->phase = 0;
      m->output = 1;
      m->factor = 1;
      m->increment = cycles / sub;
      break;
    case 'R':
      m->output = m->p0;
      break;
    case 'S':
      m->phase = 0;
      m->output = 0;
      m->factor = 1;
      m->increment = cycles;
      break;
    case 'T':
      // A duty of 0.5 gives 0.75, the phase oscillator() sets.
      m->phase = 1.0f - m->duty / 2.0f;
      m->output = 0;
      m->factor = 1;
      m->increment = cycles / sub;
      break;
  }
  // wrapped marks the restart as a wrap for the sample loop. hold is cleared, so call
  // syn_adsr_hold after syn_reset to keep an envelope in sustain.
  m->wrapped = 1;
  m->finished = 0;
  m->hold = 0;
  // Reset also re-enables a disabled module. Kinds without a case above only get these flags
  // cleared.
  m->kind = static_cast<int8_t>(kind_of(*m));
  return 0;
}

int syn_enable(Synth* s, int i, int on) {
  SynthModule* m = module_at(s, i);
  if (!m) return -1;
  const int k = kind_of(*m);
  // An empty module (kind 0) stays empty either way.
  m->kind = static_cast<int8_t>(on ? k : -k);
  return 0;
}

int syn_enable_range(Synth* s, int first, int last, int on) {
  if (!s) return -1;
  // The range is clipped to 0..255. The call returns 0 even when nothing falls inside.
  for (int i = std::max(first, 0); i <= last && i < SYN_MODULE_COUNT; i++) syn_enable(s, i, on);
  return 0;
}

SynthModule* syn_stage(Synth* s, int i) { return module_at(s, i); }

namespace {

bool range_outside(int first, int count) { return first < 0 || first + count > SYN_MODULE_COUNT; }

}  // namespace

int syn_check_active(const Synth* s, int first, int count) {
  if (!s || range_outside(first, count)) return 0;
  for (int i = first; i < first + count; i++) {
    const SynthModule& m = s->modules[i];
    if (m.kind > 0 && !m.finished && m.mix) return -1;
  }
  return 0;
}

int syn_disable_inactive(Synth* s, int first, int count) {
  if (!s || range_outside(first, count)) return 0;
  // count is checked only after the range, so a count of 0 at a valid first returns -1.
  if (count <= 0) return -1;
  for (int i = first; i < first + count; i++) {
    const SynthModule& m = s->modules[i];
    // A mixed module that is disabled but unfinished still blocks switching off.
    if (m.mix && (m.kind > 0 || !m.finished)) return 0;
  }
  int result = -1;
  for (int i = first; i < first + count; i++) {
    // Enabled modules that were unmixed, or finished, make the result -2.
    if (s->modules[i].kind > 0) result = -2;
    syn_enable(s, i, 0);
  }
  return result;
}

int syn_find_last_used(const Synth* s) {
  if (!s) return -1;
  for (int i = SYN_MODULE_COUNT - 1; i >= 0; i--) {
    // Disabled modules are skipped, so an all-disabled synthesizer returns -1.
    if (s->modules[i].kind > 0) return i;
  }
  return -1;
}

int syn_copy(const Synth* source, int source_first, Synth* target, int target_first, int count) {
  if (!source || !target) return -3;
  if (count < 0 || source_first < 0 || source_first + count > SYN_MODULE_COUNT) return -1;
  if (target_first < 0 || target_first + count > SYN_MODULE_COUNT) return -2;
  // Every check runs before anything is written, so a failed copy leaves the target unchanged.
  for (int k = 0; k < count; k++) {
    const SynthModule& m = source->modules[source_first + k];
    for (int in : {m.in_a, m.in_b, m.in_c, m.in_freq, m.in_duty}) {
      if (in >= 0 && in + target_first >= SYN_MODULE_COUNT) return -2;
    }
  }
  // The ranges may overlap when both are the same synthesizer.
  std::memmove(&target->modules[target_first], &source->modules[source_first],
               sizeof(SynthModule) * static_cast<std::size_t>(count));
  for (int k = target_first; k < target_first + count; k++) {
    SynthModule& m = target->modules[k];
    for (int* in : {&m.in_a, &m.in_b, &m.in_c, &m.in_freq, &m.in_duty}) {
      // Inputs are shifted by target_first alone, not by the distance between the ranges. For
      // example, input 3 copied to target_first 100 becomes 103.
      if (*in >= 0) *in += target_first;
    }
  }
  return 0;
}

void syn_set_beat_callback(Synth* s, syn_beat_fn fn, float beats_per_second) {
  if (!s) return;
  if (fn && beats_per_second > 0) {
    s->beat = fn;
    // For example, 22050 Hz at 2 beats per second gives 11025 samples per beat. The floor of 1
    // keeps very fast tempos positive.
    s->beat_length = std::max(1, static_cast<int>(s->rate_f / beats_per_second));
    // The countdown starts at 1 rather than a full beat.
    s->beat_countdown = 1;
    std::printf("tempo_samples_per_beat %d (%f bps)\n", s->beat_length,
                static_cast<double>(beats_per_second));
  } else {
    // A null fn, or a tempo of 0, a negative one or NaN, turns beats off.
    s->beat = nullptr;
    s->beat_length = 0;
    s->beat_countdown = 0;
  }
}
