/*
 * Builds the effect patches: the slot update calls each public recipe with the slot's block, the
 * recipe wires modules upward from first_module through syn_* calls, and returns 0 to be called
 * again, 1 to let the patch sound out, or -1 to have the slot silenced. Shared helpers supply the
 * common pieces: waiting counts the start delay down, fits rejects slots too small for the patch,
 * tone sets up an oscillator, the optional filter builders append stages while advancing a shared
 * `next` index, and envelope closes the chain. Driven recipes (held noise, thump, warble, crunch,
 * rumble, whistling) keep state in counter, sub, variant, repeat or delay between calls, so those
 * fields change meaning once the patch exists.
 */
#include "qor/audio/synth_recipes.h"

#include "qor/audio/synth.h"
#include "qor/audio/synth_effects.h"

namespace {

// Checked against the synthesizer's module count at compile time.
constexpr int PATCH_MAX = 8;  // modules a recipe may use
constexpr float RUMBLE_LEVEL = 0.2f;  // the rumble's noise level

Synth* syn() { return synth_effects_synth(); }

// The slot's own countdown: true while the recipe must still wait.
bool waiting(EffectSlot* e) {
  // With delay 3 the recipe returns 0 on three calls and builds on the fourth.
  if (e->delay > 0) {
    e->delay--;
    return true;
  }
  return false;
}

// Whether the slot holds `modules` modules; a smaller slot cannot take the
// patch and is silenced.
bool fits(int modules) { return modules <= synth_effects_per_slot(); }
static_assert(PATCH_MAX <= SYN_MODULE_COUNT);

// The common tail: the envelope at module i on `input`, mixed and started.
void envelope(EffectSlot* e, int i, int input) {
  // The envelope is the module mixed into the output; with hold set it stays held until a later
  // syn_adsr_hold(..., 0).
  Synth* s = syn();
  syn_adsr(s, i, e->attack, e->decay, e->sustain, e->release);
  syn_adsr_in(s, i, input);
  syn_mix(s, i, 1);
  syn_reset(s, i);
  if (e->hold) syn_adsr_hold(s, i, 1);
}

// A triangle or pulse with amplitude and duty.
void tone(int i, bool pulse, float hz, float amplitude, float duty) {
  Synth* s = syn();
  if (pulse) {
    syn_osc_pulse(s, i, hz);
  } else {
    syn_osc_triangle(s, i, hz);
  }
  syn_osc_amp(s, i, amplitude);
  // Duty is set for triangles as well as pulses.
  syn_osc_duty(s, i, duty);
}

// The optional filter stages: each builds at module `next` after `audio`
// when its setting is non-zero, and returns the last audio stage; `next`
// moves past what was built.
int optional_lowpass(EffectSlot* e, int audio, int* next) {
  // Returns the new audio source; the post-increment hands back the module just built, e.g. audio
  // m and next m + 2 give a filter at m + 2, return m + 2, next m + 3.
  if (e->cutoff == 0) return audio;
  Synth* s = syn();
  syn_filt_lowpass(s, *next, e->cutoff);
  syn_filt_in(s, *next, audio);
  syn_filt_q(s, *next, e->q);
  return (*next)++;
}

int optional_highpass(EffectSlot* e, int audio, int* next) {
  if (e->highpass == 0) return audio;
  Synth* s = syn();
  syn_filt_highpass(s, *next, e->highpass);
  syn_filt_in(s, *next, audio);
  return (*next)++;
}

int lowpass_then_highpass(EffectSlot* e, int audio, int* next) {
  // With both cutoffs set the high-pass reads the low-pass output.
  return optional_highpass(e, optional_lowpass(e, audio, next), next);
}

bool is_filter(int i) {
  const SynthModule* m = syn_stage(syn(), i);
  // A missing stage counts as no filter; hold_noise uses this to tell whether the module before
  // the envelope is the noise's filter.
  return m && (m->kind == 'L' || m->kind == 'H');
}

// The pip and the pulse: an oscillator, an optional sweep of its frequency
// over `sweep_ms`, optional filters, the envelope.
int tone_burst(EffectSlot* e, bool pulse, float sweep_ms) {
  // The delay is counted before the size check, so a too-small slot waits out its delay before
  // returning -1.
  if (waiting(e)) return 0;
  if (!fits(5)) return -1;
  Synth* s = syn();
  const int m = e->first_module;
  const float hz = e->freq * e->pitch;
  tone(m, pulse, hz, e->amplitude, e->duty);
  // Fullest layout: m oscillator, m + 1 sweep, m + 2 low-pass, m + 3 high-pass, m + 4 envelope,
  // which is why five modules are required.
  int next = m + 1;
  if (e->freq2 != 0) {
    // The ramp drives the oscillator's frequency from hz to freq2 x pitch.
    syn_ramp_freq(s, next, hz, e->freq2 * e->pitch, sweep_ms);
    syn_osc_in_freq(s, m, next);
    next++;
  }
  const int audio = lowpass_then_highpass(e, m, &next);
  envelope(e, next, audio);
  return 1;
}

// The noise's level modulator at module i.
void noise_gate(EffectSlot* e, int i) {
  Synth* s = syn();
  const float hz = static_cast<float>(e->wave);
  // Variants 1 and 2 give a pulse, any other value a triangle, at `wave` Hz taken as a whole
  // number.
  tone(i, e->variant == 1 || e->variant == 2, hz, e->amplitude, e->duty);
  if (e->variant == 1) {
    // Variant 1 halves the pulse's amplitude and adds the other half as an offset.
    syn_osc_amp(s, i, e->amplitude * 0.5f);
    syn_osc_off(s, i, e->amplitude * 0.5f);
  }
}

int build_noise(EffectSlot* e) {
  if (!fits(5)) return -1;
  Synth* s = syn();
  const int m = e->first_module;
  const float hz = e->freq * e->pitch;
  // The noise sits at m + 1 because m is kept for the optional frequency sweep.
  syn_osc_noise(s, m + 1, hz);
  syn_osc_amp(s, m + 1, e->amplitude);
  if (e->freq2 != 0) {
    syn_ramp_freq(s, m, hz, e->freq2 * e->pitch, e->attack + e->decay);
    syn_osc_in_freq(s, m + 1, m);
  } else {
    // Without a sweep, sub marks the noise at m + 1 for hold_noise to re-tune each tick; with a
    // sweep sub keeps its earlier value.
    e->sub = 1;
  }
  int next = m + 2;
  if (e->wave != 0) {
    noise_gate(e, next);
    syn_osc_in_amp(s, m + 1, next);
    next++;
  }
  int audio = m + 1;
  // One filter stage at most: a set highpass wins, otherwise mode picks high-pass or low-pass at
  // cutoff.
  if (e->highpass != 0 || e->cutoff != 0) {
    if (e->highpass != 0) {
      syn_filt_highpass(s, next, e->highpass);
    } else if (e->mode != 0) {
      syn_filt_highpass(s, next, e->cutoff);
    } else {
      syn_filt_lowpass(s, next, e->cutoff);
    }
    syn_filt_in(s, next, m + 1);
    syn_filt_q(s, next, e->q);
    audio = next++;
  }
  // A held noise (a hum) is meant to be heard while held: without a
  // sustain level of its own it holds at full level.
  if (e->hold && e->sustain <= 0) e->sustain = 1.0f;
  envelope(e, next, audio);
  if (!e->hold) return 1;
  // counter becomes the envelope's offset from m and is non-zero, so the next call goes to
  // hold_noise; e.g. no sweep, no gate, one filter gives envelope m + 3 and counter 3.
  e->counter = next - m;
  return 0;
}

// A held noise follows its block each tick until the caller lets go.
int hold_noise(EffectSlot* e) {
  Synth* s = syn();
  const int m = e->first_module;
  // env - 1 is the filter only when one was built; otherwise it is the gate or the noise, hence
  // the is_filter test.
  const int env = m + e->counter;
  if (e->sub != 0) {
    syn_osc_freq(s, m + e->sub, e->freq * e->pitch);
    syn_osc_amp(s, m + e->sub, e->amplitude);
  }
  if (e->hold) {
    if (is_filter(env - 1)) {
      syn_filt_q(s, env - 1, e->q);
      syn_filt_cutoff(s, env - 1, e->highpass != 0 ? e->highpass : e->cutoff);
    }
    return 0;
  }
  // Releasing the envelope and returning 1 lets the tail sound out.
  syn_adsr_hold(s, env, 0);
  return 1;
}

// The thump's noise and pulse levels after a change of amplitude.
void thump_levels(EffectSlot* e) {
  Synth* s = syn();
  const int m = e->first_module;
  // With mode set the noise level follows the gating pulse at m + 4, scaled to 0.4 of amplitude
  // with 0.6 as offset; otherwise amplitude sets the noise level directly.
  if (e->mode != 0) {
    syn_osc_amp(s, m + 4, e->amplitude * 0.4f);
    syn_osc_off(s, m + 4, e->amplitude * 0.6f);
  } else {
    syn_osc_amp(s, m, e->amplitude);
  }
}

// Layout: m noise, m + 1 optional high-pass, m + 2 low-pass (built even with cutoff 0), m + 3
// envelope, m + 4 gating pulse after the envelope.
int build_thump(EffectSlot* e) {
  if (!fits(5)) return -1;
  Synth* s = syn();
  const int m = e->first_module;
  syn_osc_noise(s, m, e->freq * e->pitch * 0.25f);
  if (e->mode != 0) {
    // A gated thump clears variant, so it never repeats.
    e->variant = 0;
    syn_osc_pulse(s, m + 4, static_cast<float>(e->mode));
    syn_osc_duty(s, m + 4, e->duty);
    syn_osc_in_amp(s, m, m + 4);
  }
  thump_levels(e);
  int audio = m;
  if (e->highpass != 0) {
    syn_filt_highpass(s, m + 1, e->highpass);
    syn_filt_in(s, m + 1, m);
    audio = m + 1;
  }
  syn_filt_lowpass(s, m + 2, e->cutoff);
  syn_filt_in(s, m + 2, audio);
  syn_filt_q(s, m + 2, e->q);
  envelope(e, m + 3, m + 2);
  // counter 1 marks the patch as built; returning 0 keeps the thump driven for the frequency jump
  // and repeats.
  e->counter = 1;
  return 0;
}

}  // namespace

int synth_effect_noise(EffectSlot* e) {
  if (e->counter != 0) return hold_noise(e);
  if (waiting(e)) return 0;
  return build_noise(e);
}

int synth_effect_thump(EffectSlot* e) {
  if (e->counter == 0) {
    if (waiting(e)) return 0;
    return build_thump(e);
  }
  Synth* s = syn();
  const int m = e->first_module;
  // counter counts calls since the build. Trace with variant 2, sub 3, repeat 5: at 3 the noise is
  // re-tuned and variant becomes -2; at 5 variant becomes -1, the level drops to 0.3 and the
  // envelope restarts with counter 1; at 3 nothing happens since variant is negative; at 5 variant
  // was -1, so the thump ends.
  e->counter++;
  if (e->counter == e->sub && e->variant >= 0) {
    // The jump uses freq x pitch x wave, without the quarter applied at build time.
    syn_osc_freq(s, m, e->freq * e->pitch * static_cast<float>(e->wave));
    if (e->variant == 0) return 1;
    e->variant = -e->variant;
  }
  if (e->counter == e->repeat && e->variant < 0) {
    if (e->variant++ == -1) return 1;
    e->amplitude *= 0.3f;
    thump_levels(e);
    const float attack = e->attack;
    // The repeat's envelope gets a fixed 15 ms attack; the block's own attack is restored right
    // after.
    e->attack = 15.0f;
    envelope(e, m + 3, m + 2);
    e->attack = attack;
    e->counter = 1;
  }
  // Nothing left to do once past both the jump and the repeats.
  if (e->counter > e->sub && e->counter > e->repeat) return 1;
  return 0;
}

int synth_effect_shred(EffectSlot* e) {
  if (!fits(4)) return -1;
  Synth* s = syn();
  const int m = e->first_module;
  // freq is converted to the synthesizer's internal frequency value; half of it is the first
  // noise's amplitude and half its offset, and that noise drives the second noise's frequency.
  const float top = syn_freqval(s, e->freq);
  syn_osc_noise(s, m, e->freq2 * e->pitch);
  syn_osc_amp(s, m, top * 0.5f);
  syn_osc_off(s, m, top * 0.5f);
  syn_osc_noise(s, m + 1, 1.0f);
  syn_osc_in_freq(s, m + 1, m);
  syn_osc_amp(s, m + 1, e->amplitude);
  syn_filt_lowpass(s, m + 2, e->cutoff);
  syn_filt_in(s, m + 2, m + 1);
  syn_filt_q(s, m + 2, e->q);
  envelope(e, m + 3, m + 2);
  return 1;
}

int synth_effect_pip(EffectSlot* e) {
  // The pip's sweep spans attack + decay + release; a non-zero wave picks a pulse.
  return tone_burst(e, e->wave != 0, e->attack + e->decay + e->release);
}

int synth_effect_pulse(EffectSlot* e) { return tone_burst(e, true, e->attack + e->decay); }

int synth_effect_fm(EffectSlot* e) {
  if (waiting(e)) return 0;
  if (!fits(6)) return -1;
  Synth* s = syn();
  const int m = e->first_module;
  // Fullest layout: m frequency ramp, m + 1 modulator, m + 2 carrier, m + 3 high-pass, m + 4
  // low-pass, m + 5 envelope, matching fits(6).
  int mod = m;
  if (e->ramp_from != 0 || e->ramp_to != 0) {
    syn_ramp_freq(s, m, e->ramp_from, e->ramp_to, e->attack + e->decay + e->release);
    mod = m + 1;
    tone(mod, e->wave != 0, 1.0f, 1.0f, e->duty);
    syn_osc_in_freq(s, mod, m);
  } else {
    // The modulator's own frequency is not multiplied by pitch; only its centre and depth below
    // are.
    tone(mod, e->wave != 0, e->freq, 1.0f, e->duty);
  }
  // The modulator's output is a phase increment swinging around freq2.
  syn_osc_off(s, mod, syn_freqval(s, e->freq2 * e->pitch));
  syn_osc_amp(s, mod, syn_freqval(s, e->extra * e->pitch));
  const int carrier = mod + 1;
  tone(carrier, e->mode != 0, 1.0f, e->amplitude, e->duty2);
  // The carrier's frequency comes from the modulator's output, not from its own setting.
  syn_osc_in_freq(s, carrier, mod);
  int next = carrier + 1;
  int audio = carrier;
  // Here the high-pass comes before the low-pass, the reverse of lowpass_then_highpass.
  audio = optional_highpass(e, audio, &next);
  audio = optional_lowpass(e, audio, &next);
  envelope(e, next, audio);
  return 1;
}

int synth_effect_ringmod(EffectSlot* e) {
  if (waiting(e)) return 0;
  if (!fits(8)) return -1;
  Synth* s = syn();
  const int m = e->first_module;
  const float high = e->freq * e->pitch;
  const float low = e->freq2 * e->pitch;
  // Fullest layout: m duty ramp, m + 1 frequency ramp, m + 2 triangle, m + 3 ring modulator, m + 4
  // third stage, m + 5 low-pass, m + 6 high-pass, m + 7 envelope: all eight modules.
  int tri = m + 1;
  if (e->ramp_from != 0 || e->ramp_to != 0) {
    // A duty sweep over the whole sound, then the frequency sweep.
    syn_ramp(s, m, e->ramp_from, e->ramp_to, e->attack + e->decay + e->release);
    syn_ramp_freq(s, m + 1, high, low, e->attack + e->decay);
    tri = m + 2;
    tone(tri, false, high, e->amplitude, 0.5f);
    syn_osc_in_freq(s, tri, m + 1);
    syn_osc_in_duty(s, tri, m);
  } else {
    // Without a duty sweep both ramp ends are written back as 0.5 into the block.
    e->ramp_from = e->ramp_to = 0.5f;
    syn_ramp_freq(s, m, high, low, e->attack + e->decay);
    tone(tri, false, high, e->amplitude, e->duty);
    syn_osc_in_freq(s, tri, m);
  }
  const int ring = tri + 1;
  const float ring_hz = static_cast<float>(e->mode);
  if (e->variant == 2) {
    syn_osc_noise(s, ring, ring_hz);
  } else {
    tone(ring, e->variant != 0, ring_hz, 1.0f, e->duty2);
  }
  // The triangle drives the ring modulator's amplitude, which is what multiplies the two.
  syn_osc_in_amp(s, ring, tri);
  int audio = ring;
  int next = ring + 1;
  // A positive wave adds a triangle at `wave` Hz whose amplitude follows the ring output.
  if (e->wave > 0) {
    tone(next, false, static_cast<float>(e->wave), 1.0f, 0.5f);
    syn_osc_in_amp(s, next, ring);
    audio = next++;
  }
  audio = lowpass_then_highpass(e, audio, &next);
  envelope(e, next, audio);
  return 1;
}

int synth_effect_warble(EffectSlot* e) {
  Synth* s = syn();
  const int m = e->first_module;
  // Built only on the first call, when counter is still 0.
  if (e->counter == 0) {
    if (!fits(4)) return -1;
    tone(m, e->mode != 0, 1.0f, e->amplitude, e->duty);
    tone(m + 1, false, 1.0f / 60.0f, 1.0f, e->duty2);
    syn_osc_in_amp(s, m + 1, m);
    int next = m + 2;
    int audio = m + 1;
    audio = optional_lowpass(e, audio, &next);
    // hold is forced on so the tone lasts until the release below, whatever the caller set.
    e->hold = 1;
    envelope(e, next, audio);
    e->sub = next - m;  // the envelope
    // Here delay is the warble's length in calls, not a wait before building.
    if (e->delay == 0) e->delay = 30;
  }
  e->counter++;
  if (e->hook) {
    e->hook(e);
  } else {
    // Example: call 1 gives (-747) & 4095 = 3349 Hz, call 2 gives 2602 Hz.
    e->freq = static_cast<float>((-747 * e->counter) & 4095);
  }
  syn_osc_amp(s, m, e->amplitude);
  syn_osc_freq(s, m, e->freq * e->pitch);
  syn_osc_duty(s, m, e->duty);
  // With delay 30 the envelope is released and 1 returned on the 30th call.
  if (e->counter < e->delay) return 0;
  syn_adsr_hold(s, m + e->sub, 0);
  return 1;
}

int synth_effect_dtmf(EffectSlot* e) {
  if (!fits(4)) return -1;
  Synth* s = syn();
  const int m = e->first_module;
  syn_osc_triangle(s, m, e->freq * e->pitch);
  syn_osc_amp(s, m, e->amplitude);
  // A zero duty leaves the oscillator's duty at whatever the synthesizer had.
  if (e->duty != 0) syn_osc_duty(s, m, e->duty);
  syn_osc_triangle(s, m + 1, e->freq2 * e->pitch);
  syn_osc_amp(s, m + 1, e->amplitude);
  if (e->duty2 != 0) syn_osc_duty(s, m + 1, e->duty2);
  syn_math_add(s, m + 2, m + 1, m);
  envelope(e, m + 3, m + 2);
  return 1;
}

int synth_effect_crunch(EffectSlot* e) {
  Synth* s = syn();
  const int m = e->first_module;
  if (e->counter == 0) {
    if (!fits(3)) return -1;
    // Attack defaults to a random 5..20 ms and decay to 25 ms; sustain and release are forced to 0
    // so each hit is a short click.
    if (e->attack == 0) e->attack = static_cast<float>(synth_effect_rnd(5, 20));
    if (e->decay == 0) e->decay = 25.0f;
    syn_osc_noise(s, m, 10.0f);
    syn_osc_amp(s, m, e->amplitude);
    syn_filt_lowpass(s, m + 1, 100.0f);
    syn_filt_in(s, m + 1, m);
    e->sustain = e->release = 0;
    envelope(e, m + 2, m + 1);
  }
  e->counter++;
  // From the second call on, a coin flip skips re-triggering; the first call always triggers.
  if (e->counter >= 2 && synth_effect_rnd(0, 1) == 0) return e->counter > 20 ? 1 : 0;
  const float f = static_cast<float>(synth_effect_rnd(50, 400));
  const float n = static_cast<float>(e->counter);
  // Example: call 1 with f 100 gives (100 + 20) x 0.125 = 15 Hz x pitch, cutoff 1.2 Hz and q 0.77;
  // later calls grow with counter.
  syn_osc_freq(s, m, (f * n + 20.0f) * 0.125f * e->pitch);
  syn_filt_cutoff(s, m + 1, n * (f * n + 20.0f) * 0.01f);
  syn_filt_q(s, m + 1, 0.02f / n + 0.75f);
  syn_adsr_attack(s, m + 2, e->attack);
  syn_reset(s, m + 2);
  // The crunch ends on the 21st call.
  return e->counter > 20 ? 1 : 0;
}

int synth_effect_ruffle(EffectSlot* e) {
  if (waiting(e)) return 0;
  if (!fits(4)) return -1;
  Synth* s = syn();
  const int m = e->first_module;
  // Neither noise uses pitch for its rate; pitch scales the depth by which the first noise moves
  // the second's frequency.
  syn_osc_noise(s, m, e->freq2);
  syn_osc_amp(s, m, syn_freqval(s, e->freq) * e->pitch);
  syn_osc_noise(s, m + 1, 10.0f);
  syn_osc_in_freq(s, m + 1, m);
  syn_osc_amp(s, m + 1, e->amplitude);
  int next = m + 2;
  int audio = m + 1;
  audio = optional_lowpass(e, audio, &next);
  envelope(e, next, audio);
  return 1;
}

int synth_effect_rumble(EffectSlot* e) {
  // amplitude scales only the rumble's times and length, not its level; 0 counts as 1.
  const float b = e->amplitude != 0 ? e->amplitude : 1.0f;
  if (e->counter == 0) {
    if (waiting(e)) return 0;
    if (!fits(6)) return -1;
    Synth* s = syn();
    const int m = e->first_module;
    // The ramp falls from a random 25..500 Hz to 25 Hz and drives the low-pass cutoff at m + 4.
    syn_ramp_freq(s, m, static_cast<float>(synth_effect_rnd(25, 500)), 25.0f, b * 1000.0f);
    syn_osc_noise(s, m + 1, 5.0f);
    syn_osc_amp(s, m + 1, syn_freqval(s, 39.0f));
    syn_osc_off(s, m + 1, syn_freqval(s, 40.0f));
    syn_osc_noise(s, m + 2, 50.0f);
    syn_osc_in_freq(s, m + 2, m + 1);
    // The resonant filter below lifts the doubled noise up to about four
    // times full scale; this keeps the rumble's peaks under it.
    syn_osc_amp(s, m + 2, RUMBLE_LEVEL);
    syn_math_add(s, m + 3, m + 2, m + 2);
    syn_filt_lowpass(s, m + 4, 25.0f);
    syn_filt_in_cutoff(s, m + 4, m);
    syn_filt_in(s, m + 4, m + 3);
    syn_filt_q(s, m + 4, 0.95f);
    // The envelope is built here rather than through envelope(), so the block's hold and envelope
    // fields are ignored.
    syn_adsr(s, m + 5, b * 100.0f, b * 250.0f, 0.25f, b * 650.0f);
    syn_adsr_in(s, m + 5, m + 4);
    syn_mix(s, m + 5, 1);
    syn_reset(s, m + 5);
  }
  e->counter++;
  // With amplitude 1 the recipe returns 1 on the 61st call.
  return static_cast<float>(e->counter) > b * 60.0f ? 1 : 0;
}

int synth_effect_duty_pulse(EffectSlot* e) {
  if (waiting(e)) return 0;
  if (!fits(5)) return -1;
  Synth* s = syn();
  const int m = e->first_module;
  const float span = e->attack + e->decay;
  int next = m;
  int sweep = -1;
  if (e->ramp_from != 0 || e->ramp_to != 0) {
    // The frequency sweep is not multiplied by pitch and replaces freq while it drives the
    // oscillator.
    syn_ramp_freq(s, next, e->ramp_from, e->ramp_to, span);
    sweep = next++;
  }
  const int duty = next++;
  // The duty sweep runs three times as long as the attack and decay.
  syn_ramp(s, duty, e->duty, e->duty2, 3.0f * span);
  const int osc = next++;
  // The pulse is chosen when mode is 0; a set mode gives a triangle.
  tone(osc, e->mode == 0, e->freq * e->pitch, e->amplitude, e->duty);
  syn_osc_in_duty(s, osc, duty);
  if (sweep >= 0) syn_osc_in_freq(s, osc, sweep);
  int audio = osc;
  audio = optional_lowpass(e, audio, &next);
  envelope(e, next, audio);
  return 1;
}

int synth_effect_creepy(EffectSlot* e) {
  if (waiting(e)) return 0;
  if (!fits(5)) return -1;
  Synth* s = syn();
  const int m = e->first_module;
  int c = m;
  int sweep = -1;
  if (e->ramp_from != 0 || e->ramp_to != 0) {
    // Unlike the duty pulse, this sweep is multiplied by pitch; the duty triangle at freq2 is not.
    syn_ramp_freq(s, m, e->ramp_from * e->pitch, e->ramp_to * e->pitch, e->attack + e->decay);
    sweep = m;
    c = m + 1;
  }
  tone(c, false, e->freq2, 1.0f, e->duty);
  tone(c + 1, true, e->freq * e->pitch, e->amplitude, 0.5f);
  syn_osc_in_duty(s, c + 1, c);
  if (sweep >= 0) syn_osc_in_freq(s, c + 1, sweep);
  // The low-pass is built even when cutoff is 0.
  syn_filt_lowpass(s, c + 2, e->cutoff);
  syn_filt_in(s, c + 2, c + 1);
  syn_filt_q(s, c + 2, e->q);
  envelope(e, c + 3, c + 2);
  return 1;
}

int synth_effect_growl(EffectSlot* e) {
  if (!fits(5)) return -1;
  // Missing settings get defaults written into the block; e.g. with freq 32.704 the cutoff becomes
  // 98.112 Hz.
  if (e->freq == 0) e->freq = 32.704f;
  if (e->decay == 0) e->decay = 3000.0f;
  if (e->ramp_from == 0) e->ramp_from = 1800.0f;
  if (e->ramp_to == 0) e->ramp_to = 200.0f;
  if (e->cutoff == 0) e->cutoff = 3.0f * e->freq;
  Synth* s = syn();
  const int m = e->first_module;
  syn_ramp_freq(s, m, e->ramp_from, e->ramp_to, e->decay);
  tone(m + 1, false, e->freq, 1.0f, 0.25f);
  // The ramp sets the depth of the triangle at freq, which in turn moves the zero-frequency
  // triangle at m + 2.
  syn_osc_in_amp(s, m + 1, m);
  tone(m + 2, false, 0.0f, e->amplitude, 0.5f);
  syn_osc_in_freq(s, m + 2, m + 1);
  syn_filt_lowpass(s, m + 3, e->cutoff);
  syn_filt_in(s, m + 3, m + 2);
  syn_filt_q(s, m + 3, e->q);
  // A fixed envelope, release equal to decay, built without envelope(), so hold and the block's
  // envelope fields other than decay are ignored.
  syn_adsr(s, m + 4, 2.0f, 200.0f, 0.9f, e->decay);
  syn_adsr_in(s, m + 4, m + 3);
  syn_mix(s, m + 4, 1);
  syn_reset(s, m + 4);
  return 1;
}

int synth_effect_whistling(EffectSlot* e) {
  // waiting is called first, so each gap counts down before the next whistle builds over the same
  // modules.
  if (!waiting(e) && e->repeat > 0) {
    if (!fits(3)) return -1;
    Synth* s = syn();
    const int m = e->first_module;
    e->pitch = synth_effect_frnd(3.0f, 5.0f);
    const float r = static_cast<float>(synth_effect_rnd(125, 500));
    const float sign = synth_effect_rnd(0, 1) ? 1.0f : -1.0f;
    // Example: r 200 with sign +1 gives 900 -> 1200 Hz (rising), with sign -1 1100 -> 800 Hz
    // (falling), both times pitch 3..5.
    e->freq = 1000.0f - sign * r / 2.0f;
    e->freq2 = 1000.0f + sign * r;
    // The random delay becomes the gap before the next whistle.
    e->delay = synth_effect_rnd(10, 45);
    e->attack = 50.0f;
    e->decay = static_cast<float>(synth_effect_rnd(125, 500));
    e->duty = 0.6f;
    e->repeat--;
    syn_ramp_freq(s, m, e->freq * e->pitch, e->freq2 * e->pitch, e->decay + e->attack + e->release);
    tone(m + 1, false, e->freq * e->pitch, e->amplitude, e->duty);
    syn_osc_in_freq(s, m + 1, m);
    envelope(e, m + 2, m + 1);
  }
  // The recipe ends on the call that builds the last whistle, or at once when repeat starts at 0.
  return e->repeat <= 0 ? 1 : 0;
}
