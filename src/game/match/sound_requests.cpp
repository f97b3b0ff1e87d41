/*
 * Collects one tick's sound requests in a single file-level list. Each sfx_ call takes the next
 * slot through request, stamps it with the tick set by sfx_begin_tick, and returns a pointer that
 * the setters below adjust in place. sfx_begin_tick must run before a tick's calls, because it
 * empties the list and sets the stamp; sfx_begin_match bumps the match counter and starts again at
 * tick 0. Once SOUND_REQUESTS_MAX slots are taken, later calls are counted as dropped and all
 * share the one scratch record.
 */
#include "game/match/sound_requests.h"

namespace {

struct SoundRequests {
  SoundRequestList tick;   // the requests of the tick being played
  SoundRequest scratch{};  // handed out when the list is full; never played
};
SoundRequests requests;

// Never returns null, so callers may adjust the result unchecked; a dropped request's adjustments
// land on the scratch record, which the next dropped call overwrites. Every field is reset: level
// and pitch to -1 (as the recipe makes them), the three scales to 1, priority to 0 and style to
// plain.
SoundRequest* request(SoundKind kind, float a, float b, float c) {
  SoundRequestList& t = requests.tick;
  SoundRequest* r = &requests.scratch;
  if (t.count < SOUND_REQUESTS_MAX) {
    r = &t.list[static_cast<std::size_t>(t.count++)];
  } else {
    t.dropped++;
  }
  *r = SoundRequest{kind, SoundStyle::plain, 0, t.tick, a, b, c, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
  return r;
}

}  // namespace

void sfx_begin_match() {
  requests.tick.match++;
  sfx_begin_tick(0);
}

void sfx_begin_tick(uint32_t tick) {
  requests.tick.count = 0;
  requests.tick.dropped = 0;
  requests.tick.tick = tick;
}

const SoundRequestList& sfx_requests() { return requests.tick; }

SoundRequest* sfx_noise(float freq, float decay) { return request(SoundKind::noise, freq, decay, 0.0f); }
SoundRequest* sfx_thump(float freq) { return sfx_thump_ex(freq, 0); }
SoundRequest* sfx_thump_ex(float freq, int priority) {
  SoundRequest* r = request(SoundKind::thump, freq, 0.0f, 0.0f);
  r->priority = static_cast<int8_t>(priority);
  return r;
}
SoundRequest* sfx_pip(float pitch, float decay) { return request(SoundKind::pip, pitch, decay, 0.0f); }
SoundRequest* sfx_fm(float freq, float freq2, float extra) { return request(SoundKind::fm, freq, freq2, extra); }
SoundRequest* sfx_ringmod(float pitch, float decay) { return request(SoundKind::ringmod, pitch, decay, 0.0f); }
SoundRequest* sfx_respawn_warble() { return request(SoundKind::respawn_warble, 0.0f, 0.0f, 0.0f); }
SoundRequest* sfx_rumble(float length) { return request(SoundKind::rumble, length, 0.0f, 0.0f); }
SoundRequest* sfx_creepy(float freq) { return request(SoundKind::creepy, freq, 0.0f, 0.0f); }
SoundRequest* sfx_sword_ching(float volume, float noise) {
  return request(SoundKind::sword_ching, volume, noise, 0.0f);
}
SoundRequest* sfx_whistle(int count, float volume) {
  return request(SoundKind::whistle, static_cast<float>(count), volume, 0.0f);
}

void sfx_set_level(SoundRequest* r, float amplitude) {
  if (r) r->level = amplitude;
}
void sfx_set_pitch(SoundRequest* r, float pitch) {
  if (r) r->pitch = pitch;
}
// The scale setters multiply, so two sfx_scale_decay(r, 0.5f) calls leave decay_scale at 0.25,
// while the level and pitch setters overwrite.
void sfx_scale_decay(SoundRequest* r, float k) {
  if (r) r->decay_scale *= k;
}
void sfx_scale_pitch(SoundRequest* r, float k) {
  if (r) r->pitch_scale *= k;
}
void sfx_scale_cutoff(SoundRequest* r, float k) {
  if (r) r->cutoff_scale *= k;
}
