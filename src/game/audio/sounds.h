// The game's sound entry points. Each takes an effect slot for a recipe
// (qor/audio/synth_recipes.h), writes the recipe's parameters and returns
// the slot, which the caller may still adjust (level, pitch, any field of
// the parameter block) before the audio thread builds the patch on its next
// update. With no free slot, or sound off, the silent dummy slot comes back;
// never null.
//
// Call them on the main thread inside a logic tick (the loop then holds the
// audio device lock). None of them draws from the game's random generator,
// so a match plays the same with sound on or off.
//
// A slot pointer kept across ticks (a held hum) is still the same effect
// only while its `claim` equals the value read when it was started.
#pragma once

#include "qor/audio/synth_effects.h"

// Called every tick by a warble with its slot (sets freq, amplitude, pitch).
using warble_hook_fn = synth_hook_fn;

// Start-up: 12 slots of 8 modules and a master volume of 0.7. Call once the
// audio device is open and before the synthesizer is enabled.
void sound_init();
// Switches every sound effect on or off from the settings' sound field.
void sound_apply_settings();
// Seeds the entry points' own random generator (random pitches, spacing).
void sound_seed(uint32_t seed);

EffectSlot* sound_noise(float freq, float decay);
EffectSlot* sound_thump(float freq);
EffectSlot* sound_thump_ex(float freq, int priority);
EffectSlot* sound_shred(float pitch, float release);
EffectSlot* sound_pip(float pitch, float decay);
// A pip at `priority`: below 0 it only takes a free slot and any other
// effect may steal it (ambient sounds that must never cut off the fight's).
EffectSlot* sound_pip_ex(float pitch, float decay, int priority);
EffectSlot* sound_pulse(float pitch, float decay);
EffectSlot* sound_fm(float freq, float freq2, float extra);
EffectSlot* sound_ringmod(float pitch, float decay);
EffectSlot* sound_warble(warble_hook_fn hook);
EffectSlot* sound_dtmf(int column, int row, float decay);
EffectSlot* sound_rumble(float length);
EffectSlot* sound_duty_pulse(float freq);
EffectSlot* sound_ruffle(float freq, float freq2, float decay);
EffectSlot* sound_crunch();
EffectSlot* sound_fm_growl(float freq, float decay);
EffectSlot* sound_creepy(float freq);
// A zeroed record for callers that must return a slot when nothing sounds.
EffectSlot* sound_dummy();

// The metallic ching of blades: a ring-modulated voice at a random pitch
// 0.9..1.2 and `volume`, plus a hiss at volume x noise x 0.75 when noise is
// not 0. At most one per framework tick: a second call in the same tick
// gets the silent dummy. Returns the ring voice.
EffectSlot* sound_sword_ching(float volume, float noise);
// The respawn warble's per-tick hook: random notes in two octave ranges,
// fading in.
void respawn_warble(EffectSlot* slot);
// The crowd's whistles: `count` whistles 15..30 ticks apart at volume x
// 0.25, stealable by any other effect. Silent (the dummy) in an arena
// without a score target.
EffectSlot* do_whistle(int count, float volume);

// Adjusting a started effect; a null slot is ignored.
void sound_set_level(EffectSlot* slot, float amplitude);
void sound_set_pitch(EffectSlot* slot, float pitch);
// Stretches (k > 1) or shortens a started effect's decay and release.
void sound_scale_decay(EffectSlot* slot, float k);
// Raises (k > 1) or lowers a started effect's pitch.
void sound_scale_pitch(EffectSlot* slot, float k);
