// The match record: every variable of the match in progress, one instance,
// reset by game_init. It is part of the match's snapshot (snapshot.h): a
// pointer in it points into the thing pool, which never moves.
#pragma once

#include <array>
#include <cstdint>

#include "game/match/colours.h"
#include "game/match/rules.h"

struct Thing;

constexpr int MAX_ROOM_SLOTS = 17;       // an arena has at most 9 rooms -> 17 slots
constexpr int ROOM_DECORATIONS = 32;     // remains kept per room slot (ring)
constexpr int DANGER_LIST_SIZE = 16;
constexpr int START_COUNTDOWN_TICKS = 90;
constexpr int END_COUNTDOWN_TICKS = 600;

struct Camera {
  float x, y;           // world pixels of the view centre
  float shake;          // current shake amplitude, pixels
  float shake_decay;    // factor applied to the shake each tick
};

// A remains sprite left in a room.
struct Decoration {
  float x, y;           // whole world pixels
  Rgba colour;
  int sprite;           // sprite id
  int mirror;
};

struct RoomDecorations {
  std::array<Decoration, ROOM_DECORATIONS> ring;
  int next;             // entry written next (mod 32)
};

// What happened in the match so far, for the headless runner's report and
// tests; nothing in the match reads it.
struct MatchStats {
  int deaths[2];          // times each fighter died
  int kills[2];           // opponent deaths each fighter caused with blade, sword, fist or foot
  int8_t fatal_hit_by[2]; // the fighter whose hit will kill this one, or -1
  int winner;             // the fighter who won (pool or score), or -1
};

struct GameState {
  MatchRules rules;             // fixed when the match was set up
  int game_started;             // 0 until the first start countdown began
  int start_countdown;          // ticks left; no commands while it runs
  int end_countdown;            // 0 while playing; counts down to the menu
  int game_active_room;         // room slot of the fight (0 .. 2N-2)
  int game_old_active_room;     // the active room as last handled; -1 after set-up
  Thing* player[2];             // the fighters (null while absent)
  Thing* leader;                // who may advance, or null
  Thing* loser;                 // killed last, or null
  int freeze;                   // global hit-stop, ticks
  Palette palette;              // current room palette (colour1 .. colourspecial2)
  Palette old_palette;          // the palette being blended from
  int lerp_time;                // ticks left of the palette blend (30 -> 0)
  int game_do_lerp_colours;     // request: take the active room's palette next tick
  int waterfall_count;          // waterfall cells in the active room, last room tick
  int score_shudder[2];         // 120 after a point, counting down
  int crowd_timer;              // crowd excitement 0..360
  int chant_timer;              // ticks to the next chant step
  int chant_step;               // 0..3
  // Effects that happen at most once in a while: the match tick each last
  // happened at, and whether it happened yet this match.
  uint32_t last_cheer;          // a cheer of the crowd
  uint32_t last_murmur;         // a murmur of the crowd
  int cheered;                  // 1 once last_cheer holds a tick
  int murmured;                 // 1 once last_murmur holds a tick
  uint32_t last_clash;          // the clash effect of two blades
  int clashed;                  // 1 once last_clash holds a tick
  uint32_t last_beep;           // a mine's beep (mines take turns, one a tick)
  int beeped;                   // 1 once last_beep holds a tick
  uint32_t last_creepy;         // the groan of high water
  int creeped;                  // 1 once last_creepy holds a tick
  // The waterfall hum the sound side keeps up while the fight is in a room
  // with waterfalls: on, and its pitch and level this tick.
  int hum_on;
  float hum_pitch;
  float hum_level;
  int ended;                    // 1 once the end countdown ran out: the match is over
  int game_level;               // random per match (music input)
  int seed;                     // random per match (seed colour hue)
  std::array<Thing*, DANGER_LIST_SIZE> danger_things;
  int danger_count;
  tinter_fn tinter;             // backdrop tint routine
  uint32_t game_ticks;          // match updates since game_init (+1 at the end of each)
  Camera camera;
  std::array<RoomDecorations, MAX_ROOM_SLOTS> room_info;
  MatchStats stats;
};

extern GameState game;

// The view the match is played in (world pixels): the rules' view.
float match_view_w();
float match_view_h();
