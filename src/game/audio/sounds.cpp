/*
 * Sets up the synthesizer's effect slots and master volume, then offers one builder per recipe:
 * each takes a slot from synth_effect (or synth_effect_ex with a priority), writes that recipe's
 * parameters and returns the slot for the caller to adjust further. A record of its own holds a
 * random generator apart from the game's and the tick of the last ching, which limits chings to
 * one per framework tick. sound_init resets that record, so sound_seed must come after it. The
 * helpers at the end change a slot already started.
 */
#include "game/audio/sounds.h"

#include "game/app/settings.h"
#include "game/world/arena_rules.h"
#include "qor/audio/synth.h"
#include "qor/audio/synth_recipes.h"
#include "qor/core/qor.h"
#include "qor/platform/wrapper.h"
#include "qor/util/rnd.h"

namespace {

// Handed to synth_effects_init in sound_init; MASTER_VOLUME goes to synraw under the same lock.
constexpr int EFFECT_SLOTS = 12;
constexpr int MODULES_PER_SLOT = 8;
constexpr float MASTER_VOLUME = 0.7f;

constexpr float C6_HZ = 1046.528f;  // the pip's and the pulse's note
constexpr float C2_HZ = 65.408f;    // the duty pulse's default note

// The blade's ching: a triangle ring-modulated by an unrelated frequency
// leaves the sum and difference tones (about 2.7 and 5.7 kHz), bright
// partials with no common fundamental, like struck metal; a short decay to
// a low sustain is the strike, the long release the ring.
constexpr float CHING_HZ = 1500.0f;        // struck tone, falling slightly
constexpr float CHING_FALL_HZ = 1440.0f;
// Written into the ringmod slot's mode field (sound_ringmod's default there is 60); with the 1500
// Hz tone it gives 4170 + 1500 = 5670 Hz and 4170 - 1500 = 2670 Hz, the figures above.
constexpr int CHING_RING_HZ = 4170;        // ring modulator
constexpr float CHING_ATTACK_MS = 1.0f;
constexpr float CHING_DECAY_MS = 45.0f;
constexpr float CHING_SUSTAIN = 0.3f;
constexpr float CHING_RELEASE_MS = 420.0f;
constexpr float CHING_HIGHPASS_HZ = 1200.0f;  // drops the faint low difference tones
constexpr float CHING_HISS_HZ = 7000.0f;     // the scrape under the ching
constexpr float CHING_HISS_DECAY_MS = 60.0f;
constexpr float CHING_HISS_HIGHPASS_HZ = 3000.0f;

constexpr float DTMF_COLUMN_HZ[4] = {1209.0f, 1336.0f, 1477.0f, 1633.0f};
constexpr float DTMF_ROW_HZ[4] = {697.0f, 770.0f, 852.0f, 941.0f};

// The entry points' own state (main thread).
struct Sound {
  uint32_t rnd_state = 0x5eed;  // random pitches and spacing, apart from the game's sequence
  unsigned ching_tick = 0;      // framework tick of the last ching
  bool chinged = false;         // a ching has sounded (ching_tick is valid)
};
Sound sound;

}  // namespace

void sound_init() {
  // The callback may already run: change the slots and the volume under
  // the device lock.
  const int held = wrapper_audio_lock();
  synth_effects_init(EFFECT_SLOTS, MODULES_PER_SLOT);
  syn_vol(&synraw, MASTER_VOLUME);
  // The lock result tells whether it was already held (as inside a tick); only a lock taken here
  // is released, so a caller holding it keeps it.
  if (!held) wrapper_audio_unlock();
  // This also puts rnd_state back to its start value and forgets the last ching, so a seed given
  // before sound_init is lost.
  sound = Sound{};
}

void sound_apply_settings() { qor_enable_synth(settings[SET_SOUND] ? 1 : 0); }

void sound_seed(uint32_t seed) {
  sound.rnd_state = seed;
  // The recipes' generator belongs to the audio thread.
  const int held = wrapper_audio_lock();
  // The recipes' generator gets the seed mixed with a fixed constant, so it does not run in step
  // with rnd_state.
  synth_effect_seed(seed ^ 0x9e3779b9u);
  if (!held) wrapper_audio_unlock();
}

EffectSlot* sound_noise(float freq, float decay) {
  EffectSlot* e = synth_effect(synth_effect_noise);
  e->freq = freq;
  e->attack = 2;
  e->decay = decay;
  e->cutoff = 10000;
  e->highpass = 0;
  e->mode = 0;
  return e;
}

EffectSlot* sound_thump(float freq) { return sound_thump_ex(freq, 0); }

EffectSlot* sound_thump_ex(float freq, int priority) {
  EffectSlot* e = synth_effect_ex(synth_effect_thump, priority);
  e->freq = freq;
  e->attack = 2;
  e->decay = 250;
  e->cutoff = 1000;
  // Scales whatever level the slot came with rather than setting one.
  e->amplitude *= 0.9f;
  e->repeat = 15;
  e->sub = 4;
  e->wave = 2;
  e->duty = 0.5f;
  return e;
}

EffectSlot* sound_shred(float pitch, float release) {
  EffectSlot* e = synth_effect(synth_effect_shred);
  e->attack = 2;
  e->decay = 5;
  e->sustain = 0.5f;
  // Zero asks for the default: release 0 becomes 250, pitch 0 becomes 1.
  e->release = release != 0 ? release : 250;
  e->freq = 250;
  e->freq2 = 4;
  e->cutoff = 10000;
  e->pitch = pitch != 0 ? pitch : 1;
  return e;
}

namespace {

// Shared by pip and pulse, which differ only in recipe and cutoff (10000 against 5000); priority 0
// unless sound_pip_ex passes one.
EffectSlot* tone_burst(synth_recipe_fn recipe, float pitch, float decay, float cutoff,
                       int priority = 0) {
  EffectSlot* e = synth_effect_ex(recipe, priority);
  e->pitch = pitch;
  e->decay = decay;
  e->freq = C6_HZ;
  e->attack = 2;
  e->duty = 0.5f;
  e->cutoff = cutoff;
  e->amplitude *= 0.9f;
  return e;
}

}  // namespace

EffectSlot* sound_pip(float pitch, float decay) {
  return tone_burst(synth_effect_pip, pitch, decay, 10000);
}

EffectSlot* sound_pip_ex(float pitch, float decay, int priority) {
  return tone_burst(synth_effect_pip, pitch, decay, 10000, priority);
}

EffectSlot* sound_pulse(float pitch, float decay) {
  return tone_burst(synth_effect_pulse, pitch, decay, 5000);
}

EffectSlot* sound_fm(float freq, float freq2, float extra) {
  EffectSlot* e = synth_effect(synth_effect_fm);
  e->freq = freq;
  e->freq2 = freq2;
  e->extra = extra;
  e->attack = 10;
  e->decay = 500;
  e->duty = 0;
  e->duty2 = 0.5f;
  e->amplitude *= 0.9f;
  return e;
}

EffectSlot* sound_ringmod(float pitch, float decay) {
  EffectSlot* e = synth_effect(synth_effect_ringmod);
  e->pitch = pitch;
  // A decay of 0 becomes 15.
  e->decay = decay != 0 ? decay : 15;
  e->attack = 2;
  e->duty = 0.5f;
  e->duty2 = 0.5f;
  e->mode = 60;
  e->freq = 1500;
  e->freq2 = 1500;
  e->cutoff = 10000;
  return e;
}

EffectSlot* sound_warble(warble_hook_fn hook) {
  EffectSlot* e = synth_effect(synth_effect_warble);
  e->attack = 2;
  e->decay = 2;
  e->sustain = 0.99f;
  e->release = 25;
  e->hook = hook;
  e->duty = 0.5f;
  e->duty2 = 0;
  return e;
}

EffectSlot* sound_dtmf(int column, int row, float decay) {
  EffectSlot* e = synth_effect(synth_effect_dtmf);
  // The & 3 wraps any index into the four-entry tables: column 5 gives 1336 Hz, row -1 gives 941
  // Hz.
  e->freq = DTMF_COLUMN_HZ[column & 3];
  e->freq2 = DTMF_ROW_HZ[row & 3];
  e->attack = 2;
  e->decay = decay;
  e->amplitude = 0.25f;
  e->release = 2;
  e->sustain = 0.99f;
  return e;
}

EffectSlot* sound_rumble(float length) {
  EffectSlot* e = synth_effect(synth_effect_rumble);
  // The rumble carries its length in the amplitude field.
  e->amplitude = length;
  return e;
}

EffectSlot* sound_duty_pulse(float freq) {
  EffectSlot* e = synth_effect(synth_effect_duty_pulse);
  e->attack = 5;
  e->decay = 500;
  e->duty = 1.0f;
  e->duty2 = 0.75f;
  // A freq of 0 becomes C2_HZ.
  e->freq = freq != 0 ? freq : C2_HZ;
  return e;
}

EffectSlot* sound_ruffle(float freq, float freq2, float decay) {
  EffectSlot* e = synth_effect(synth_effect_ruffle);
  e->freq = freq;
  e->freq2 = freq2 != 0 ? freq2 : 10;
  e->attack = 10;
  e->decay = decay;
  e->sustain = 0;
  e->release = 0;
  return e;
}

EffectSlot* sound_crunch() {
  EffectSlot* e = synth_effect(synth_effect_crunch);
  e->amplitude *= 0.9f;
  return e;
}

EffectSlot* sound_fm_growl(float freq, float decay) {
  EffectSlot* e = synth_effect(synth_effect_growl);
  e->freq = freq;
  e->q = 0.9f;
  e->ramp_from = 2000;
  e->ramp_to = 200;
  // The cutoff follows the note: freq 100 gives a 300 Hz cutoff.
  e->cutoff = 3 * freq;
  e->decay = decay;
  return e;
}

EffectSlot* sound_creepy(float freq) {
  EffectSlot* e = synth_effect(synth_effect_creepy);
  e->attack = 2;
  e->freq = freq;
  e->decay = 2000;
  e->freq2 = 1;
  e->duty = 0.5f;
  e->cutoff = 10000;
  return e;
}

EffectSlot* sound_dummy() { return synth_effect_dummy(); }

EffectSlot* sound_sword_ching(float volume, float noise) {
  const unsigned now = qor_ticks();
  // The chinged flag is needed because tick 0 is a valid ching_tick; without it a first ching at
  // tick 0 would be dropped as a repeat.
  if (sound.chinged && sound.ching_tick == now) return sound_dummy();
  sound.chinged = true;
  sound.ching_tick = now;
  // The pitch comes from the module's own generator, so a ching never moves the game's sequence;
  // the ringmod defaults are then overwritten field by field.
  EffectSlot* ring = sound_ringmod(frnd_ex(&sound.rnd_state, 0.9f, 1.2f), CHING_DECAY_MS);
  ring->amplitude = volume;
  ring->freq = CHING_HZ;
  ring->freq2 = CHING_FALL_HZ;
  ring->mode = CHING_RING_HZ;
  ring->attack = CHING_ATTACK_MS;
  ring->sustain = CHING_SUSTAIN;
  ring->release = CHING_RELEASE_MS;
  ring->highpass = CHING_HIGHPASS_HZ;
  if (noise != 0) {
    EffectSlot* hiss = sound_noise(CHING_HISS_HZ, CHING_HISS_DECAY_MS);
    hiss->highpass = CHING_HISS_HIGHPASS_HZ;
    // For example volume 1 and noise 0.5 give a hiss at 0.375.
    hiss->amplitude = volume * noise * 0.75f;
  }
  return ring;
}

void respawn_warble(EffectSlot* slot) {
  if (!slot) return;
  // The note is 440 Hz plus a multiple of 55: a draw of 4 gives 660 Hz.
  slot->freq = 440.0f + 55.0f * static_cast<float>(synth_effect_rnd(1, 16));
  // A delay of 0 or less counts as 1, so the division below never divides by zero.
  const float length = slot->delay > 0 ? static_cast<float>(slot->delay) : 1.0f;
  // The level grows with the counter: counter 10 over a delay of 40 gives 0.125; pitch switches
  // between 6 and 2 as bit 1 of the counter changes, every two counts.
  slot->amplitude = static_cast<float>(slot->counter) / length * 0.5f;
  slot->pitch = (slot->counter & 2) ? 6.0f : 2.0f;
}

EffectSlot* do_whistle(int count, float volume) {
  if (arena_field(ArenaField::score_target) == 0) return sound_dummy();
  EffectSlot* e = synth_effect(synth_effect_whistling);
  e->repeat = count;
  // The spacing is drawn from the module's own generator, not the game's.
  e->delay = rnd_ex(&sound.rnd_state, 15, 30);
  e->amplitude = volume * 0.25f;
  e->priority = -1;
  return e;
}

void sound_set_level(EffectSlot* slot, float amplitude) {
  if (slot) slot->amplitude = amplitude;
}

void sound_set_pitch(EffectSlot* slot, float pitch) {
  if (slot) slot->pitch = pitch;
}

void sound_scale_decay(EffectSlot* slot, float k) {
  // The dummy slot is skipped so that no caller changes the shared silent record; decay and
  // release scale together, so k = 2 on a ching makes its 420 ms release 840 ms.
  if (!slot || synth_effect_is_dummy(slot)) return;
  slot->decay *= k;
  slot->release *= k;
}

void sound_scale_pitch(EffectSlot* slot, float k) {
  if (!slot || synth_effect_is_dummy(slot)) return;
  slot->pitch *= k;
}
