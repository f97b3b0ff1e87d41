// The effect recipes: each builds a small patch in its slot from the slot's
// parameter block (qor/audio/synth_effects.h) and, for some, drives it tick
// by tick. Start one with synth_effect(recipe), fill the block, return.
//
// Shared rules:
//  - m is the slot's first module; a patch uses m, m + 1, ... in order and at
//    most 8 modules (a slot with fewer modules than the patch silences it).
//  - Frequencies are Hz, multiplied by `pitch` where a recipe says so; a 0
//    in cutoff, highpass, freq2, ramp_from or ramp_to leaves its stage out.
//  - The last module is an envelope (attack, decay, sustain, release from
//    the block) on the previous stage, mixed and started; it runs attack ->
//    decay -> release unless the recipe holds it.
//  - Recipes marked "waits" first count `delay` down one per tick and build
//    nothing until it is 0.
#pragma once

struct EffectSlot;

// Band-limited noise burst (waits). freq2: sweep freq -> freq2. wave: a
// modulator of the noise's level at `wave` Hz (variant 1 gated pulse, 2
// pulse, else triangle). Filter: high-pass at highpass, else high-pass at
// cutoff with mode set, else low-pass at cutoff. With hold the envelope
// sustains (at full level when no sustain is set); while held the noise
// follows freq x pitch and amplitude and the filter its cutoff and q each
// tick; clearing hold releases it.
int synth_effect_noise(EffectSlot* e);
// Low-passed noise at freq / 4 (waits); on tick `sub` its frequency becomes
// freq x wave. mode: a pulse at `mode` Hz gates it. variant > 0 repeats the
// thump `variant` times, `repeat` ticks apart, each at 0.3 of the level.
int synth_effect_thump(EffectSlot* e);
// Noise whose frequency is itself random (0 .. freq Hz, redrawn at freq2).
int synth_effect_shred(EffectSlot* e);
// Triangle (pulse with wave set) at freq x pitch (waits); freq2 sweeps it
// over the whole sound.
int synth_effect_pip(EffectSlot* e);
// As the pip, always a pulse, the sweep lasting attack + decay.
int synth_effect_pulse(EffectSlot* e);
// Frequency modulation (waits): a modulator at freq Hz (or swept ramp_from
// -> ramp_to) swings a carrier around freq2 x pitch by +-extra x pitch Hz.
int synth_effect_fm(EffectSlot* e);
// Ring modulation (waits): a triangle sweeping freq -> freq2 (x pitch) times
// a modulator at `mode` Hz (variant 0 triangle, 2 noise, else pulse);
// ramp_from / ramp_to sweep the triangle's duty; wave adds a third stage.
int synth_effect_ringmod(EffectSlot* e);
// A held tone re-tuned every tick for `delay` ticks (30 when 0): by `hook`
// if set, else to (-747 x tick) & 4095 Hz.
int synth_effect_warble(EffectSlot* e);
// Two triangles (freq and freq2) summed.
int synth_effect_dtmf(EffectSlot* e);
// Filtered noise re-pitched at random for 20 ticks.
int synth_effect_crunch(EffectSlot* e);
// Noise whose frequency is noise (waits).
int synth_effect_ruffle(EffectSlot* e);
// A long low noise rumble `amplitude` seconds long (waits).
int synth_effect_rumble(EffectSlot* e);
// A pulse (triangle with mode set) whose duty sweeps duty -> duty2 (waits).
int synth_effect_duty_pulse(EffectSlot* e);
// A pulse at freq x pitch whose duty a slow triangle at freq2 Hz modulates
// (waits).
int synth_effect_creepy(EffectSlot* e);
// A deep growl: a triangle whose frequency swings around 0 Hz at freq Hz by
// a depth sweeping ramp_from -> ramp_to Hz over `decay` ms, low-passed.
int synth_effect_growl(EffectSlot* e);
// `repeat` whistles (waits between them), each a random rising or falling
// glide around 1000 Hz x 3..5.
int synth_effect_whistling(EffectSlot* e);
