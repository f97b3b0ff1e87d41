// Entry points whose effects are not built yet: the synthesizer and its
// effect slots do not exist, so every entry point below starts nothing and
// returns null (callers never read through the slot they get back).
//   sound_noise, sound_thump, sound_thump_ex, sound_pip, sound_creepy,
//   sound_warble, sound_sword_ching, respawn_warble, sound_set_level,
//   sound_set_pitch
#include "game/audio/sounds.h"

EffectSlot* sound_noise(float, float) { return nullptr; }
EffectSlot* sound_thump(float freq) { return sound_thump_ex(freq, 0); }
EffectSlot* sound_thump_ex(float, int) { return nullptr; }
EffectSlot* sound_pip(float, float) { return nullptr; }
EffectSlot* sound_creepy(float) { return nullptr; }
EffectSlot* sound_warble(warble_hook_fn) { return nullptr; }
EffectSlot* sound_sword_ching(float, float) { return nullptr; }
void respawn_warble(EffectSlot*) {}
void sound_set_level(EffectSlot*, float) {}
void sound_set_pitch(EffectSlot*, float) {}
EffectSlot* sound_fm(float, float, float) { return nullptr; }
EffectSlot* sound_ringmod(float, float) { return nullptr; }
void sound_scale_decay(EffectSlot*, float) {}
