/*
 * Keeps a table of effect slots carved from the front of the synthesizer's module array, hands
 * them to sound entry points and runs each slot's recipe once per logic tick. The single `fx`
 * record holds the table, its layout, the search cursor, the counters and the recipes' random
 * state, and every function here reads or writes it. A caller takes a slot through
 * synth_effect_ex, which tries free slots first and steals only when that search returns -3, then
 * fills the parameter block. synth_effects_update later calls the recipe until it returns
 * non-zero, and finish_slot then clears the recipe and stamps end_tick. synth_effects_init resets
 * the whole table in place when the layout changes.
 */
#include "qor/audio/synth_effects.h"

#include <algorithm>
#include <array>

#include "qor/audio/synth.h"
#include "qor/core/qor.h"
#include "qor/util/rnd.h"

namespace {

// The slot table and its bookkeeping.
struct SynthEffects {
  // Entries past slot_count are never searched or updated, but init and clear still give each one
  // its first_module.
  std::array<EffectSlot, SYNTH_EFFECT_TABLE_SIZE> slots{};
  int slot_count = SYNTH_EFFECT_FIRST_SLOTS;      // slots in use, 0..32
  int per_slot = SYNTH_EFFECT_FIRST_PER_SLOT;     // modules per slot; slot_count x per_slot <= 256
  int cursor = 0;            // the slot examined last by a search
  int running = 0;           // slots with a recipe
  unsigned arrivals = 0;     // effects started so far
  unsigned last_tick = 0;    // logic tick of the last update
  unsigned last_sweep = 0;   // logic tick of the last idle sweep
  uint32_t rnd_state = 1;    // recipes' random generator (audio thread)
};
SynthEffects fx;

// Lies outside fx.slots, so the update loop never runs it; synth_effect_dummy resets it on every
// hand-out, dropping whatever a previous caller wrote.
EffectSlot dummy;

Synth* synth() { return &synraw; }

bool synth_on() { return qor_synth_enabled().load(std::memory_order_acquire) != 0; }

// True when syn_check_active over the slot's per_slot modules returns a non-negative value;
// get_effect_ex reuses a slot only if this holds and it has no recipe.
bool slot_silent(int index) {
  return syn_check_active(synth(), fx.slots[index].first_module, fx.per_slot) >= 0;
}

// Takes a slot for `recipe`: -1 when the synthesizer is off or there are no
// slots, -2 without a recipe, -3 when none is free (or, stealing, none has a
// lower priority); else the slot index.
int get_effect_ex(synth_recipe_fn recipe, bool steal, int priority) {
  // This test runs before the recipe test, so a null recipe while the synthesizer is off yields
  // -1, not -2.
  if (!synth_on() || fx.slot_count <= 0) return -1;
  if (!recipe) return -2;
  const unsigned now = qor_ticks();
  int chosen = -1;
  unsigned chosen_age = 0;
  for (int n = 0; n < fx.slot_count; n++) {
    // The cursor moves before each look, so a search starts one past the last examined slot; with
    // 4 slots and cursor 3 it visits 0, 1, 2, 3.
    fx.cursor = (fx.cursor + 1) % fx.slot_count;
    const EffectSlot& slot = fx.slots[fx.cursor];
    // Without steal, a running slot is passed over unless a stop is pending, while sounding-out
    // slots still reach the silence test.
    if (!steal && slot.recipe && slot.stop_request == 0) continue;
    if (!slot.recipe && slot_silent(fx.cursor)) {
      chosen = fx.cursor;
      break;
    }
    // Only strictly lower priorities are candidates; the one with the largest age wins, e.g. at
    // tick 500 a running slot (age 500) beats one that ended at 480 (age 20).
    if (!steal || slot.priority >= priority) continue;
    // A running slot has end tick 0 and so counts as the oldest.
    const unsigned age = now - slot.end_tick;
    if (chosen < 0 || age > chosen_age) {
      chosen = fx.cursor;
      chosen_age = age;
    }
  }
  if (chosen < 0) return -3;
  EffectSlot& slot = fx.slots[chosen];
  // A stolen running slot already counts in `running`, so the count rises only when the chosen
  // slot had no recipe.
  if (!slot.recipe) fx.running++;
  // The claim is read before the reset wipes it and is then written back one higher.
  const unsigned claim = slot.claim + 1;
  slot = EffectSlot{};
  slot.claim = claim;
  slot.first_module = chosen * fx.per_slot;
  slot.recipe = recipe;
  slot.priority = static_cast<int8_t>(std::clamp(priority, -128, 127));
  // The range is inclusive: slot 2 with 8 per slot switches off modules 16..23, silencing a stolen
  // or sounding-out patch before the new recipe builds.
  syn_enable_range(synth(), slot.first_module, slot.first_module + fx.per_slot - 1, 0);
  return chosen;
}

void finish_slot(EffectSlot& slot, unsigned now, bool silence) {
  if (silence) {
    syn_enable_range(synth(), slot.first_module, slot.first_module + fx.per_slot - 1, 0);
  }
  // Decrements only for a slot that had a recipe, so finishing a free slot through a stop request
  // leaves the count unchanged.
  if (slot.recipe) fx.running--;
  slot.recipe = nullptr;
  slot.end_tick = now;
}

}  // namespace

int synth_effects_init(int slots, int per_slot) {
  if (slots == 0) slots = SYNTH_EFFECT_DEFAULT_SLOTS;
  if (slots < 0) slots = fx.slot_count;
  if (per_slot == 0) per_slot = SYNTH_EFFECT_DEFAULT_PER_SLOT;
  if (per_slot < 0) per_slot = fx.per_slot;
  slots = std::min(slots, SYNTH_EFFECT_TABLE_SIZE);
  per_slot = std::min(per_slot, SYN_MODULE_COUNT);
  // Example: 32 slots of 16 modules need 512, more than 256, so slots becomes 256 / 16 = 16.
  if (slots * per_slot > SYN_MODULE_COUNT) slots = SYN_MODULE_COUNT / per_slot;
  // An unchanged layout leaves the table and any running effects untouched.
  if (slots == fx.slot_count && per_slot == fx.per_slot) return fx.slot_count;
  const uint32_t rnd_state = fx.rnd_state;
  fx = SynthEffects{};
  // The random state survives the reset, so recipe randomness continues its sequence.
  fx.rnd_state = rnd_state;
  fx.slot_count = slots;
  fx.per_slot = per_slot;
  for (int i = 0; i < SYNTH_EFFECT_TABLE_SIZE; i++) fx.slots[i].first_module = i * per_slot;
  return 0;
}

void synth_effects_clear() {
  // Every module under the slots is switched off before the bookkeeping is reset.
  syn_enable_range(synth(), 0, fx.slot_count * fx.per_slot - 1, 0);
  const SynthEffects kept = fx;
  fx = SynthEffects{};
  fx.slot_count = kept.slot_count;
  fx.per_slot = kept.per_slot;
  fx.rnd_state = kept.rnd_state;
  // Keeping last_tick makes an update later in the same tick still return early; arrivals,
  // running, cursor and last_sweep restart at zero.
  fx.last_tick = kept.last_tick;
  for (int i = 0; i < SYNTH_EFFECT_TABLE_SIZE; i++) {
    fx.slots[i].first_module = i * fx.per_slot;
    fx.slots[i].claim = kept.slots[i].claim;
  }
}

int synth_effects_slots() { return fx.slot_count; }
int synth_effects_per_slot() { return fx.per_slot; }

EffectSlot* synth_effect(synth_recipe_fn recipe) { return synth_effect_ex(recipe, 0); }

EffectSlot* synth_effect_ex(synth_recipe_fn recipe, int priority) {
  int index = get_effect_ex(recipe, false, priority);
  // Only -3 leads to the stealing pass; -1 and -2 fall straight through to the dummy.
  if (index == -3) index = get_effect_ex(recipe, true, priority);
  EffectSlot* slot = synth_effect_dummy();
  if (index >= 0) {
    fx.arrivals++;
    slot = &fx.slots[index];
  }
  // Applied to the dummy as well, so callers may fill either record the same way.
  slot->counter = slot->mode = slot->wave = slot->variant = 0;
  slot->amplitude = 1.0f;
  slot->pitch = 1.0f;
  return slot;
}

EffectSlot* synth_effect_dummy() {
  dummy = EffectSlot{};
  return &dummy;
}

bool synth_effect_is_dummy(const EffectSlot* slot) { return slot == &dummy; }

int synth_effect_stop(EffectSlot* slot) {
  if (!slot) return 0;
  // Only flags the slot; the next update skips the recipe and silences the modules through
  // finish_slot.
  slot->stop_request = -1;
  return 1;
}

void synth_effect_stop_all_func(synth_recipe_fn recipe) {
  for (int i = 0; i < fx.slot_count; i++) {
    if (!recipe || fx.slots[i].recipe == recipe) fx.slots[i].stop_request = -1;
  }
}

void synth_effects_update() {
  if (!synth_on() || fx.slot_count <= 0 || fx.per_slot <= 0) return;
  const unsigned now = qor_ticks();
  if (now == fx.last_tick) return;
  // Switching finished patches off once a second keeps the sample loop short.
  const bool sweep = now - fx.last_sweep >= SYNTH_EFFECT_SWEEP_TICKS;
  if (sweep) fx.last_sweep = now;
  fx.last_tick = now;
  for (int i = 0; i < fx.slot_count; i++) {
    EffectSlot& slot = fx.slots[i];
    // A pending stop on a free slot also enters here, so stopping it switches its modules off.
    if (slot.recipe || slot.stop_request) {
      if (slot.start_tick == 0) slot.start_tick = now;
      int result = -1;
      if (slot.stop_request) {
        // The stop takes precedence over the recipe and leaves result at -1, which silences the
        // slot.
        slot.stop_request = 0;
      } else {
        result = slot.recipe(&slot);
      }
      // 0 keeps the slot running, 1 lets its modules sound out, a negative result switches them
      // off.
      if (result != 0) finish_slot(slot, now, result < 0);
    } else if (sweep) {
      syn_disable_inactive(synth(), slot.first_module, fx.per_slot);
    }
  }
  // Recomputed every tick so sweeps and finished slots shorten the synthesizer's module loop.
  synth()->module_count = syn_find_last_used(synth()) + 1;
}

int synth_effects_active() {
  int n = 0;
  for (int i = 0; i < fx.slot_count; i++) {
    if (!slot_silent(i)) n++;
  }
  return n;
}

int synth_effects_running() { return fx.running; }
int synth_effects_tail_slot() { return fx.slot_count * fx.per_slot; }

EffectSlot* synth_effects_slot(int index) {
  return (index >= 0 && index < fx.slot_count) ? &fx.slots[index] : nullptr;
}

Synth* synth_effects_synth() { return synth(); }

// Draws from fx.rnd_state, which only recipes and synth_effect_seed touch.
int synth_effect_rnd(int a, int b) { return rnd_ex(&fx.rnd_state, a, b); }
float synth_effect_frnd(float a, float b) { return frnd_ex(&fx.rnd_state, a, b); }
void synth_effect_seed(uint32_t seed) { fx.rnd_state = seed; }
