// The game's sound started on the headless platform as the game starts it:
// an audio device at `rate`, a fresh synthesizer, the effect slots cleared
// and seeded, effects switched on. False when the device would not open.
#pragma once

#include "game/audio/sounds.h"
#include "qor/audio/synth.h"
#include "qor/audio/synth_effects.h"
#include "qor/core/qor.h"
#include "qor/platform/headless/headless.h"

[[nodiscard]] inline bool test_start_sound(int rate) {
  headless_reset();
  if (qor_init_audio_stream(rate, 0) != 1) return false;
  syn_init(&synraw, rate, 1.0f, SYN_MODULE_COUNT);
  sound_init();
  synth_effects_clear();
  sound_seed(1);
  return qor_enable_synth(1) == 1;
}
