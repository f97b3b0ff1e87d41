// Effect slots: the front of `synraw`'s module array divided into equal
// slots, one sound effect per slot.
//
// An effect is a recipe: a function that builds a small patch of modules in
// its slot and, for some effects, drives it tick by tick. A sound entry
// point takes a slot with synth_effect / synth_effect_ex, fills the slot's
// parameter block and returns it; the recipe builds the patch on the slot's
// next update. synth_effects_update runs every slot's recipe once per logic
// tick, from the audio callback.
//
// Recipe results: 0 keep calling me; 1 finished, the modules sound out (the
// envelope's release ends them); -1 finished, silence the slot now.
//
// A slot is free (no recipe, modules silent), running (recipe set) or
// sounding out (recipe cleared, modules still audible; not reused until
// silent or stolen). No free slot and none of lower priority: the caller gets
// the dummy slot, whose settings go nowhere.
//
// Threads: slots are taken and their blocks filled on the main thread inside
// a logic tick, while the loop holds the audio device lock; the callback
// runs the recipes under the same lock. Recipes run on the audio thread only.
#pragma once

#include <cstdint>

#include "qor/config.h"

struct EffectSlot;
struct Synth;

using synth_recipe_fn = int (*)(EffectSlot* slot);
using synth_hook_fn = void (*)(EffectSlot* slot);

struct EffectSlot {
  synth_recipe_fn recipe = nullptr;  // per-tick update; none when free or finished
  int first_module = 0;     // slot number x modules per slot
  unsigned start_tick = 0;  // logic tick of its first update (0 until then)
  unsigned end_tick = 0;    // logic tick at which the recipe finished
  unsigned claim = 0;       // +1 each time the slot is taken: a kept pointer is still the
                            // same effect while the claim it saw is unchanged
  int8_t priority = 0;      // higher steals from lower
  int stop_request = 0;     // -1: stop at the next update

  // The parameter block, owned by the recipe (meanings per recipe).
  int counter = 0;          // updates counted by the recipe, or the offset of a held module
  int mode = 0;             // recipe switch or frequency
  int wave = 0;             // waveform switch or frequency
  int variant = 0;          // second switch or repeat state
  int hold = 0;             // keep the envelope held
  int sub = 0;              // offset of a module to re-tune, or a tick number
  int delay = 0;            // ticks to wait before the patch is built
  int repeat = 0;           // tick number or remaining count
  float amplitude = 1;      // oscillator amplitude
  float pitch = 1;          // multiplies every frequency
  float freq = 0;           // main frequency, Hz
  float freq2 = 0;          // second frequency or sweep target, Hz
  float cutoff = 0;         // low-pass cutoff, Hz; 0 = no low-pass
  float highpass = 0;       // high-pass cutoff, Hz; 0 = none
  float q = 0;              // low-pass resonance
  float duty = 0;           // first oscillator's duty 0..1
  float duty2 = 0;          // second oscillator's duty 0..1
  float ramp_from = 0;      // sweep end points (Hz or plain values)
  float ramp_to = 0;
  float attack = 0;         // envelope times, ms
  float decay = 0;
  float sustain = 0;        // envelope sustain level 0..1
  float release = 0;        // ms
  float extra = 0;          // modulation depth, Hz
  synth_hook_fn hook = nullptr;  // per-tick function of a driven recipe
};

// Sets the slot layout: slots 0 -> 4, else at most 32; per slot 0 -> 8,
// else at most 256; a negative value keeps the current one; slots x per
// slot is kept within 256 modules. Returns the slot count when nothing
// changes, else clears the table and returns 0.
int synth_effects_init(int slots, int per_slot);
// Frees every slot at once and switches the slots' modules off (every
// effect stops), keeping the layout.
void synth_effects_clear();
int synth_effects_slots();
int synth_effects_per_slot();

// A slot running `recipe` (priority 0), or the dummy slot. Counter, mode,
// wave and variant are 0, amplitude and pitch 1.
EffectSlot* synth_effect(synth_recipe_fn recipe);
EffectSlot* synth_effect_ex(synth_recipe_fn recipe, int priority);
// The silent record handed out when no slot can be had.
EffectSlot* synth_effect_dummy();
bool synth_effect_is_dummy(const EffectSlot* slot);
int synth_effect_stop(EffectSlot* slot);  // 1, or 0 for none
// Stops every slot running `recipe`, or every slot when it is none.
void synth_effect_stop_all_func(synth_recipe_fn recipe);

// The per-tick update, run by the audio callback when a logic tick passed.
void synth_effects_update();
int synth_effects_active();      // slots whose modules still sound
int synth_effects_running();     // slots with a recipe
int synth_effects_tail_slot();   // first module after the slots
EffectSlot* synth_effects_slot(int index);  // null outside the slots

// The synthesizer the slots drive (`synraw`).
Synth* synth_effects_synth();
// Random numbers for recipes: a generator owned by the audio thread, so the
// game's own sequence never depends on what sounds.
int synth_effect_rnd(int a, int b);
float synth_effect_frnd(float a, float b);
void synth_effect_seed(uint32_t seed);
