#include "game/ai/sense.h"

#include <cmath>

#include "game/ai/nav.h"
#include "game/match/game_state.h"

namespace {

constexpr float FLYING_SPEED_SQ = 0.5f;   // a loose sword this fast is dangerous (after its cooldown)
constexpr float LYING_SPEED_SQ = 0.5f;    // a sword this slow can be picked up
constexpr float MINE_BLAST = 36.0f;       // a mine kills within 24 px and throws within 32
constexpr float RUN_OUT_SPEED = 1.5f;     // px/tick a fighter gets away from a mine at ...
constexpr float RUN_OUT_MARGIN = 6.0f;    // ... with these ticks to spare
constexpr float HAZARD_DX = 20.0f;        // a hazard this close across ...
constexpr float HAZARD_ABOVE = 80.0f;     // ... and at most this far above falls on the player
constexpr float HAZARD_LEVEL = 12.0f;     // px: a hazard this close in height is on the player's floor ...
constexpr float HAZARD_CLOSE = 28.0f;     // ... and this close across, rolling at the player, reaches it
constexpr float HAZARD_ROLLING = 0.2f;    // px/tick: slower than this a hazard lies still
constexpr int THREAT_HORIZON = 40;        // ticks ahead a flying sword is followed

bool coming_at(const Thing* s, const Thing* self) {
  const float dx = self->x - s->x;
  if (std::fabs(dx) < 8.0f) return std::fabs(self->y - 8.0f - s->y) < 24.0f;
  return dx * s->vx > 0.0f;
}

bool dangerous(const Thing* s) {
  return s->kind == ThingKind::sword && s->cooldown == 0 &&
         s->vx * s->vx + s->vy * s->vy >= FLYING_SPEED_SQ;
}

}  // namespace

void ai_sight_reset(AiSight* sight) { *sight = AiSight{}; }

void ai_sight_record(AiSight* sight, const Thing* self, const Thing* o, uint32_t tick) {
  AiSeen& s = sight->ring[tick % AI_SIGHT_RING];
  s = AiSeen{};
  s.tick = tick;
  if (o && !o->dead) {
    s.alive = true;
    s.x = o->x;
    s.y = o->y;
    s.vx = o->vx;
    s.vy = o->vy;
    s.arm = o->arm;
    s.arm_target = o->arm_target;
    s.tip_x = o->tip_x;
    s.tip_y = o->tip_y;
    s.facing = o->facing;
    s.unarmed = o->unarmed != 0;
    s.on_floor = (o->bumped & BUMP_FLOOR) != 0;
    s.pose = o->pose;
    s.action = o->action;
    s.state = o->state_fn;
  }
  if (!sight->any || tick < sight->first_tick) sight->first_tick = tick;
  sight->any = true;
  // Flying swords: remember when each was first seen coming.
  for (int slot = 1; slot < THING_POOL_SIZE; slot++) {
    const Thing* t = thing_at(slot);
    uint32_t& since = sight->sword_since[static_cast<std::size_t>(slot)];
    if (self && t && dangerous(t) && coming_at(t, self)) {
      if (since == 0) since = tick + 1;
    } else {
      since = 0;
    }
  }
}

const AiSeen& ai_sight_recall(const AiSight* sight, uint32_t tick, int delay) {
  uint32_t want = delay > 0 && tick >= static_cast<uint32_t>(delay) ? tick - static_cast<uint32_t>(delay) : 0;
  if (want < sight->first_tick) want = sight->first_tick;
  if (want > tick) want = tick;
  // A tick without a sight (the ring has a gap): the latest one stands in.
  const AiSeen& s = sight->ring[want % AI_SIGHT_RING];
  return s.tick == want ? s : sight->ring[tick % AI_SIGHT_RING];
}

bool ai_sense_flying_sword(const AiSight* sight, const Thing* self, uint32_t tick, int delay,
                           AiThreat* out) {
  int best = THREAT_HORIZON + 1;
  for (int slot = 1; slot < THING_POOL_SIZE; slot++) {
    const uint32_t since = sight->sword_since[static_cast<std::size_t>(slot)];
    if (since == 0 || tick + 1 < since + static_cast<uint32_t>(delay)) continue;
    const Thing* s = thing_at(slot);
    if (!s) continue;
    const float dx = std::fabs(self->x - s->x);
    const float speed = std::fabs(s->vx);
    const int ticks = speed > 0.1f ? static_cast<int>(dx / speed) : (dx < 12.0f ? 0 : THREAT_HORIZON);
    if (ticks < best) {
      best = ticks;
      *out = AiThreat{s->x, s->y, s->vx, s->vy, ticks};
    }
  }
  return best <= THREAT_HORIZON;
}

bool ai_sense_sword_loose(const Thing* s) {
  if (!s || s->kind != ThingKind::sword || thing_roomnum(s->x) != game.game_active_room) return false;
  const bool slow = s->vx * s->vx + s->vy * s->vy <= LYING_SPEED_SQ;
  return slow || s->cooldown != 0;  // flying: not yet
}

const Thing* ai_sense_loose_sword(const Thing* self, float max_dx) {
  const Thing* best = nullptr;
  float best_d = max_dx;
  for (int slot = 1; slot < THING_POOL_SIZE; slot++) {
    const Thing* s = thing_at(slot);
    if (!ai_sense_sword_loose(s)) continue;
    // Climbing costs more than walking: height counts double.
    const float d = std::fabs(s->x - self->x) + 2.0f * std::fabs(s->y - self->y);
    if (d < best_d) {
      best = s;
      best_d = d;
    }
  }
  return best;
}

bool ai_sense_floor_danger(float x, float y, int* away, int* fuse) {
  *fuse = -1;
  // Mines: the one that blows first among those whose blast reaches (x, y)
  // and that leave just the time to run out of reach.
  for (int slot = 1; slot < THING_POOL_SIZE; slot++) {
    const Thing* t = thing_at(slot);
    if (!t || t->kind != ThingKind::mine) continue;
    const float dx = x - t->x, dy = y - t->y;
    const float d = std::sqrt(dx * dx + dy * dy);
    const float time_to_leave = (MINE_BLAST - d) / RUN_OUT_SPEED + RUN_OUT_MARGIN;
    if (d >= MINE_BLAST || static_cast<float>(t->cooldown) > time_to_leave) continue;
    if (*fuse < 0 || t->cooldown < *fuse) {
      *fuse = t->cooldown;
      *away = dx < 0 ? -1 : 1;
    }
  }
  if (*fuse >= 0) return true;
  for (int slot = 1; slot < THING_POOL_SIZE; slot++) {
    const Thing* t = thing_at(slot);
    if (!t) continue;
    const float dx = x - t->x, dy = y - t->y;
    // A hazard falling from above, or one rolling up close on this floor
    // (one lying still is a cell the ways go around).
    const bool falling =
        !nav_hazard_lying(t) && dy > HAZARD_LEVEL && dy < HAZARD_ABOVE && std::fabs(dx) < HAZARD_DX;
    const bool rolling = std::fabs(dy) <= HAZARD_LEVEL && std::fabs(dx) < HAZARD_CLOSE &&
                         t->vx * (dx < 0 ? -1.0f : 1.0f) > HAZARD_ROLLING;
    if (t->kind == ThingKind::hazard && (falling || rolling)) {
      *away = dx < 0 ? -1 : 1;
      return true;
    }
  }
  return false;
}
