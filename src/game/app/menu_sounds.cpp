#include "game/app/menu_sounds.h"

#include "game/audio/sounds.h"
#include "qor/audio/synth_effects.h"

namespace {

constexpr float BUTTON_LENGTH_MS = 30.0f;  // a button's ching is a short tick
constexpr float BUTTON_RISE = 1.1f;        // its tone rises by a tenth instead of falling

EffectSlot* button_ching(float level) {
  EffectSlot* e = sound_sword_ching(1.0f, 0.5f);
  if (synth_effect_is_dummy(e)) return e;
  e->amplitude *= level;
  e->decay = BUTTON_LENGTH_MS;
  e->release = BUTTON_LENGTH_MS;
  e->freq2 = BUTTON_RISE * e->freq;
  return e;
}

}  // namespace

EffectSlot* menu_sound_press() { return button_ching(0.5f); }
EffectSlot* menu_sound_click() { return button_ching(1.0f); }

EffectSlot* menu_sound_move() {
  // A short noise burst swept upward: a soft blip that never masks the
  // button sounds.
  EffectSlot* e = sound_noise(50.0f, 5.0f);
  if (synth_effect_is_dummy(e)) return e;
  e->freq2 = 3000.0f;
  e->cutoff = 6000.0f;
  e->amplitude *= 0.4f;
  return e;
}

EffectSlot* menu_sound_confirm() {
  // A quick vibrato chirp.
  EffectSlot* e = sound_fm(12.0f, 880.0f, 220.0f);
  if (synth_effect_is_dummy(e)) return e;
  e->decay = 180.0f;
  e->amplitude *= 0.6f;
  return e;
}

EffectSlot* menu_sound_delete() {
  // A falling sweep.
  EffectSlot* e = sound_pip(0.5f, 120.0f);
  if (synth_effect_is_dummy(e)) return e;
  e->freq2 = e->freq * 0.25f;
  return e;
}

EffectSlot* menu_sound_cancel() { return sound_fm(40.0f, 440.0f, 100.0f); }
EffectSlot* menu_sound_reset() { return sound_fm(5.0f, 440.0f, 100.0f); }
EffectSlot* menu_sound_refuse() { return sound_fm(3.0f, 60.0f, 60.0f); }
