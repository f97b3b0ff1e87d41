/*
 * Fingerprints the match state as eight separate 64-bit hashes, one per HashPart, so two runs that
 * diverge can be told apart and the first differing area named. Each part function builds its own
 * Fnv64 over one area: the match record, the thing pool, the live particles and shown texts, the
 * tile map, the arena rules, the player colours, the random generator and the computer sides'
 * memory. Pointers go in as pool slot numbers and the tinter as a small code, so the result does
 * not depend on addresses. game_state_hash folds the eight part values into one.
 */
#include "game/match/match_hash.h"

#include <cstring>

#include "game/ai/play_side.h"
#include "game/fighters/fighter_states.h"
#include "game/fighters/thing.h"
#include "game/match/colours.h"
#include "game/match/game_state.h"
#include "game/render/game_particles.h"
#include "game/world/arena_rules.h"
#include "game/world/map.h"
#include "qor/gfx/particles.h"
#include "qor/util/fnv.h"
#include "qor/util/rnd.h"

namespace {

using Hasher = Fnv64;

void hash_rgba(Hasher& h, const Rgba& c) {
  h.add(c.r);
  h.add(c.g);
  h.add(c.b);
  h.add(c.a);
}

// Fields are fed one by one in a fixed order, not as the record's bytes. The state function
// pointer goes in as player_state_number, not as an address. A field added to Thing has no effect
// on the hash until it is added here.
void hash_thing(Hasher& h, const Thing& t) {
  h.add(t.slot);
  h.add(static_cast<uint8_t>(t.kind));
  h.add(t.layer);
  h.add(t.frame);
  h.add(t.frame2);
  h.add(t.frame3);
  h.add(t.owner);
  h.add(t.sword_colour);
  h.add(t.freeze);
  h.add(t.state_a);
  h.add(t.state_b);
  h.add(t.hidden);
  h.add(t.unarmed);
  h.add(t.ghost);
  h.add(t.no_gravity);
  h.add(t.no_move);
  h.add(t.dead);
  h.add(t.icon_timer);
  h.add(t.icon);
  h.add(t.x);
  h.add(t.y);
  h.add(t.old_x);
  h.add(t.old_y);
  h.add(t.vx);
  h.add(t.vy);
  h.add(t.tip_vx);
  h.add(t.tip_vy);
  h.add(t.push_x);
  h.add(t.push_y);
  h.add(t.hand_x);
  h.add(t.hand_y);
  h.add(t.tip_x);
  h.add(t.tip_y);
  h.add(t.radius);
  h.add(t.events);
  h.add(t.events_old);
  h.add(t.pose);
  h.add(t.timer);
  h.add(t.action);
  h.add(t.events_new);
  h.add(t.stage);
  h.add(t.cooldown);
  h.add(t.count);
  h.add(t.state_c);
  h.add(t.state_d);
  h.add(t.phase);
  h.add(t.facing);
  h.add(t.shake);
  h.add(t.health);
  h.add(t.room);
  h.add(t.goal_dir);
  h.add(t.room_exit);
  h.add(t.cmds_old);
  h.add(t.cmds);
  h.add(t.jump_press);
  h.add(t.attack_press);
  h.add(t.axis_x);
  h.add(t.axis_y);
  h.add(t.bumped_old);
  h.add(t.bumped);
  h.add(t.thrust);
  h.add(t.reach);
  h.add(t.angle);
  h.add(t.wobble);
  h.add(t.arm);
  h.add(t.arm_smooth);
  h.add(t.arm_target);
  h.add(t.clash);
  h.add(t.spin_angle);
  h.add(t.threat_x);
  h.add(t.threat_y);
  h.add(t.aim_x);
  h.add(t.aim_y);
  hash_rgba(h, t.colour);
  hash_rgba(h, t.colour2);
  h.add(player_state_number(t.state_fn));
}

// Null maps to 0, the free-slot number, so an absent fighter and an empty pointer hash alike.
int slot_of(const Thing* t) { return t ? t->slot : 0; }

void hash_rules(Hasher& h, const MatchRules& r) {
  h.add(r.arena);
  h.add(r.seed);
  for (SideControl s : r.side) h.add(static_cast<uint8_t>(s));
  for (const auto& fighter : r.colour) {
    for (uint8_t c : fighter) h.add(c);
  }
  h.add(r.view_w);
  h.add(r.view_h);
  h.add(r.skip_countdown);
}

void hash_palette(Hasher& h, const Palette& p) {
  for (const Rgb& c : p.c) {
    h.add(c.r);
    h.add(c.g);
    h.add(c.b);
  }
}

uint64_t match_part() {
  Hasher h;
  const GameState& g = game;
  hash_rules(h, g.rules);
  h.add(g.game_started);
  h.add(g.start_countdown);
  h.add(g.end_countdown);
  h.add(g.game_active_room);
  h.add(g.game_old_active_room);
  // The same thing in the same slot hashes alike across runs, whatever its address.
  h.add(slot_of(g.player[0]));
  h.add(slot_of(g.player[1]));
  h.add(slot_of(g.leader));
  h.add(slot_of(g.loser));
  h.add(g.freeze);
  hash_palette(h, g.palette);
  hash_palette(h, g.old_palette);
  h.add(g.lerp_time);
  h.add(g.game_do_lerp_colours);
  h.add(g.waterfall_count);
  h.add(g.score_shudder[0]);
  h.add(g.score_shudder[1]);
  h.add(g.crowd_timer);
  h.add(g.chant_timer);
  h.add(g.chant_step);
  // The five effect ticks, then their five flags; this order is part of the hash.
  for (uint32_t t : {g.last_cheer, g.last_murmur, g.last_clash, g.last_beep, g.last_creepy}) h.add(t);
  for (int flag : {g.cheered, g.murmured, g.clashed, g.beeped, g.creeped}) h.add(flag);
  h.add(g.hum_on);
  h.add(g.hum_pitch);
  h.add(g.hum_level);
  h.add(g.ended);
  h.add(g.game_level);
  h.add(g.seed);
  h.add(g.danger_count);
  // Only the first danger_count entries go in, so stale entries past the count are left out. The
  // DANGER_LIST_SIZE bound stops an oversized count from reading past the array.
  for (int i = 0; i < g.danger_count && i < DANGER_LIST_SIZE; i++) h.add(slot_of(g.danger_things[static_cast<std::size_t>(i)]));
  // The tinter is a function pointer, so it is hashed as 1 for tinter_flat, 2 for tinter_gradient3
  // and 0 for any other routine.
  h.add(g.tinter == tinter_flat ? 1 : g.tinter == tinter_gradient3 ? 2 : 0);
  h.add(g.game_ticks);
  h.add(g.camera.x);
  h.add(g.camera.y);
  h.add(g.camera.shake);
  h.add(g.camera.shake_decay);
  // Every room slot's whole ring goes in, whether or not an entry was ever written. Decoration
  // sprite ids are not fed in.
  for (const RoomDecorations& room : g.room_info) {
    h.add(room.next);
    for (const Decoration& d : room.ring) {
      h.add(d.x);
      h.add(d.y);
      hash_rgba(h, d.colour);
      h.add(d.mirror);
    }
  }
  h.add(g.stats.deaths[0]);
  h.add(g.stats.deaths[1]);
  h.add(g.stats.kills[0]);
  h.add(g.stats.kills[1]);
  h.add(g.stats.fatal_hit_by[0]);
  h.add(g.stats.fatal_hit_by[1]);
  h.add(g.stats.winner);
  return h.h;
}

// The pool is walked in slot order and free records (slot 0) are skipped, so what freed things
// leave behind does not count.
uint64_t things_part() {
  Hasher h;
  for (const Thing& t : thing_pool.things) {
    if (t.slot != 0) hash_thing(h, t);
  }
  h.add(thing_pool.things_allocated);
  h.add(thing_pool.latest);
  return h.h;
}

// The live particles in drawing order (not their sprite ids, which depend
// on the art loaded), and the texts they show.
uint64_t particles_part() {
  Hasher h;
  const ParticlePool& pool = particle_pool;
  h.add(pool.order_count);
  h.add(pool.count);
  h.add(pool.latest);
  h.add(pool.serial);
  // Entries are read through the drawing order for order_count entries, so pool records outside
  // that order never enter the hash.
  const int16_t* order = particle_order();
  for (int i = 0; i < pool.order_count; i++) {
    const Particle& p = pool.particles[static_cast<std::size_t>(order[i])];
    h.add(p.id);
    h.add(p.serial);
    h.add(p.x);
    h.add(p.y);
    h.add(p.vx);
    h.add(p.vy);
    h.add(p.angle);
    h.add(p.spin);
    h.add(p.size);
    h.add(p.value);
    h.add(p.state);
    h.add(p.aux[0]);
    h.add(p.aux[1]);
    h.add(p.aux[2]);
    h.add(p.aux[3]);
    h.add(p.auxf[0]);
    h.add(p.auxf[1]);
    h.add(p.auxf[2]);
    h.add(p.auxf[3]);
    h.add(p.r);
    h.add(p.g);
    h.add(p.b);
    h.add(p.a);
    h.add(p.delay);
    h.add(p.life);
    h.add(p.age);
    h.add(p.tag);
    h.add(p.layer);
  }
  for (const auto& text : shown_texts.texts) h.bytes(text, sizeof text);
  h.add(shown_texts.next);
  return h.h;
}

uint64_t map_part() {
  Hasher h;
  for (int row = 0; row < map_tiles_h(); row++) {
    for (int col = 0; col < map_tiles_w(); col++) {
      // Cells go in row by row as raw bytes; a position for which map_tile returns null adds
      // nothing.
      if (const TileCell* cell = map_tile(col, row)) h.bytes(cell, sizeof *cell);
    }
  }
  return h.h;
}

uint64_t arena_part() {
  Hasher h;
  for (int32_t f : arena_rules.field) h.add(f);
  return h.h;
}

uint64_t colours_part() {
  Hasher h;
  for (const Rgba& c : player_colours.table) hash_rgba(h, c);
  for (int i : player_colours.index) h.add(i);
  return h.h;
}

uint64_t random_part() {
  Hasher h;
  // Only the generator's state goes in, so two runs whose generators stand at the same point hash
  // alike.
  h.add(rnd_state());
  return h.h;
}

// What a computer player of the match remembers that decides its next
// choices: its generator, its plan and its timings. (A side the match does
// not play by itself gets its commands from outside, whatever made them.)
uint64_t ai_part() {
  Hasher h;
  for (int i = 0; i < 2; i++) {
    const SideControl control = game.rules.side[static_cast<std::size_t>(i)];
    // Only sides the computer plays at easy, normal or hard add anything; with two human sides
    // this part stays at the hasher's starting value.
    if (control != SideControl::easy && control != SideControl::normal && control != SideControl::hard) continue;
    const AiSide& s = ai_memory.side[i];
    h.add(s.rng);
    h.add(s.target_col);
    h.add(s.target_row);
    h.add(s.planned_at);
    h.add(static_cast<uint8_t>(s.planned));
    h.add(static_cast<uint8_t>(s.step.move));
    h.add(s.step.col);
    h.add(s.step.row);
    h.add(static_cast<uint8_t>(s.backing));
    h.add(static_cast<uint8_t>(s.flying));
    h.add(static_cast<int8_t>(s.guard));
    h.add(static_cast<int8_t>(s.aim));
    h.add(s.decide_at);
    h.add(s.strike_at);
    h.add(s.misjudge);
    h.add(s.waited);
    h.add(s.patience);
    h.add(s.hop_until);
    h.add(s.no_way);
    h.add(s.wander_until);
    h.add(s.still_ticks);
    h.add(s.fetch_sword);
    h.add(s.last_tick);
    h.add(s.sight.first_tick);
    h.add(static_cast<uint8_t>(s.sight.any));
  }
  return h.h;
}

}  // namespace

// Each part is kept separate, so comparing two StateHashes shows which areas diverged.
StateHashes game_state_hashes() {
  StateHashes s{};
  s.part[static_cast<int>(HashPart::match)] = match_part();
  s.part[static_cast<int>(HashPart::things)] = things_part();
  s.part[static_cast<int>(HashPart::particles)] = particles_part();
  s.part[static_cast<int>(HashPart::map)] = map_part();
  s.part[static_cast<int>(HashPart::arena)] = arena_part();
  s.part[static_cast<int>(HashPart::colours)] = colours_part();
  s.part[static_cast<int>(HashPart::random)] = random_part();
  s.part[static_cast<int>(HashPart::ai)] = ai_part();
  return s;
}

// Parts are folded in index order, so the same eight values always give the same result.
uint64_t game_state_hash_of(const StateHashes& parts) {
  Hasher h;
  for (uint64_t p : parts.part) h.add(p);
  return h.h;
}

uint64_t game_state_hash() { return game_state_hash_of(game_state_hashes()); }

// Labels for reports; "?" is returned for a value outside the listed cases.
const char* hash_part_name(HashPart part) {
  switch (part) {
    case HashPart::match: return "match";
    case HashPart::things: return "things";
    case HashPart::particles: return "particles";
    case HashPart::map: return "map";
    case HashPart::arena: return "arena";
    case HashPart::colours: return "colours";
    case HashPart::random: return "random";
    case HashPart::ai: return "ai";
  }
  return "?";
}
