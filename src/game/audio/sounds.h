// The game's sound entry points. Each starts an effect recipe in a synth
// slot and returns the slot, which the caller may still adjust (level,
// pitch) before the audio thread picks it up. With no free slot, or sound
// off, the silent dummy slot comes back, never null once the synthesizer
// exists.
#pragma once

struct EffectSlot;

// Called every tick by a warble with its slot (sets its frequency and level).
using warble_hook_fn = void (*)(EffectSlot* slot);

EffectSlot* sound_noise(float freq, float decay);
EffectSlot* sound_thump(float freq);
EffectSlot* sound_thump_ex(float freq, int priority);
EffectSlot* sound_pip(float pitch, float decay);
EffectSlot* sound_creepy(float freq);
EffectSlot* sound_fm(float freq, float freq2, float extra);
EffectSlot* sound_ringmod(float pitch, float decay);
EffectSlot* sound_warble(warble_hook_fn hook);
// The metallic ching of blades: at most one per framework tick.
EffectSlot* sound_sword_ching(float volume, float noise);
// The respawn warble's per-tick hook.
void respawn_warble(EffectSlot* slot);

// Adjusting a started effect; a null slot is ignored.
void sound_set_level(EffectSlot* slot, float amplitude);
void sound_set_pitch(EffectSlot* slot, float pitch);
// Stretches (k > 1) or shortens a started effect's decay and release.
void sound_scale_decay(EffectSlot* slot, float k);
