// vintrelplus-duel: plays computer players against each other without a
// window, to measure and to watch them.
//
//   vintrelplus-duel --table SEEDS [--ticks N] [--jobs N]
//       every arena, SEEDS seeds each, for the pairings of the opponent
//       levels (HARD against the random generator, HARD against EASY,
//       NORMAL against EASY, HARD against HARD, the play-to-win generator
//       against itself); sides alternate with the seed. Prints the table.
//   vintrelplus-duel --arena A --seed S --p0 WHO --p1 WHO [--ticks N]
//                    [--show EVERY] [--from TICK]
//       one match; WHO is random, idle, advance, easy, normal or hard. --show
//       draws the active room as text every EVERY ticks (from tick --from);
//       --show -1 draws the whole strip once, --show -2 the ways out of
//       every cell of every room.
//
// Every match stops when it is over (its end countdown ran out) or after
// --ticks match updates (36000, ten minutes, by default).
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/ai/nav.h"
#include "game/fighters/fighter_states.h"
#include "game/fighters/thing.h"
#include "game/match/game.h"
#include "game/match/game_state.h"
#include "game/match/sim.h"
#include "game/world/arena_rules.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "game/world/tiledef.h"
#include "qor/platform/wrapper.h"

namespace {

constexpr int ARENAS = 5;
constexpr int DEFAULT_TICKS = 36000;
constexpr int MAX_SEEDS = 1000;

struct Who {
  const char* name;
  SimPlayer player;
};
constexpr Who WHO[] = {{"random", SimPlayer::generated},
                       {"idle", SimPlayer::generated},  // sends nothing (SimConfig::idle)
                       {"advance", SimPlayer::advance},
                       {"easy", SimPlayer::easy},
                       {"normal", SimPlayer::normal},
                       {"hard", SimPlayer::hard}};

bool parse_who(const char* text, SimPlayer* out, bool* idle) {
  for (const Who& w : WHO) {
    if (text && std::strcmp(text, w.name) == 0) {
      *out = w.player;
      *idle = std::strcmp(w.name, "idle") == 0;
      return true;
    }
  }
  return false;
}

// One match's outcome.
struct Result {
  int winner;  // 0, 1, or -1 (none within the ticks)
  int ticks;   // match updates played
  int deaths[2];
};

// One fighter on one tick, for the account of a death.
struct Glimpse {
  int tick;
  float x, y, vx, arm;
  const char* state;
  int facing, unarmed, cmds, dead;
  unsigned action, events;
};
constexpr int GLIMPSES = 10;

struct Watch {
  int every = 0;
  int from = 0;
  bool deaths = false;                  // tell how every death came about
  int trace_from = -1, trace_to = -1;   // one line per tick in this range
  Glimpse last[GLIMPSES][2] = {};       // the last ticks, ring
  int was_dead[2] = {0, 0};
  int room_lo = 1 << 30, room_hi = -1;  // active rooms the fight reached
  int last_room = -1;                   // the active room on the last tick
  int advances = 0;                     // room changes
  int leader_deaths = 0, other_deaths = 0;  // deaths of the fighter who led, and of the other
  const Thing* last_leader = nullptr;
  int entered[MAX_ROOM_SLOTS] = {};     // times the fight entered each room slot
  int lost[MAX_ROOM_SLOTS] = {};        // times the leader died in each room slot
  int alive_last[2] = {1, 1};
  int lead_ticks[2] = {0, 0};           // ticks each fighter led
};

char cell_char(int col, int row) {
  const TileCell* c = map_tile(col, row);
  if (!c) return ' ';
  if (c->kind == TILE_SPIKES) return 'x';
  if (c->kind == TILE_MINE) return 'm';
  if (c->kind == TILE_FOUNTAIN) return static_cast<char>('0' + c->param);
  if (c->kind == TILE_VINTREL || c->kind == TILE_VINTREL_BODY) return 'V';
  const TileDef& d = tiledef(c->kind);
  if (d.liquid) return '~';
  if (d.solid) return '#';
  return '.';
}

void draw_room(int tick) {
  const int room = game.game_active_room;
  const int first = room * MAPGEN_ROOM_W;
  char rows[MAPGEN_ROOM_H][MAPGEN_ROOM_W + 1];
  for (int r = 0; r < MAPGEN_ROOM_H; r++) {
    for (int c = 0; c < MAPGEN_ROOM_W; c++) rows[r][c] = cell_char(first + c, r);
    rows[r][MAPGEN_ROOM_W] = 0;
  }
  for (int slot = 1; slot < THING_POOL_SIZE; slot++) {
    const Thing* t = thing_at(slot);
    if (!t) continue;
    const int c = static_cast<int>(std::floor(t->x / tile_w())) - first;
    const int r = static_cast<int>(std::floor((t->y - 1.0f) / tile_h()));
    if (c < 0 || c >= MAPGEN_ROOM_W || r < 0 || r >= MAPGEN_ROOM_H) continue;
    char ch = '?';
    if (t->kind == ThingKind::fighter) ch = static_cast<char>((t->dead ? 'a' : 'A') + (t->owner & 1));
    if (t->kind == ThingKind::sword) ch = '/';
    if (t->kind == ThingKind::hazard) ch = 'K';
    if (t->kind == ThingKind::mine) ch = 'M';
    rows[r][c] = ch;
  }
  std::printf("tick %d room %d leader %d score %d:%d\n", tick, room,
              game.leader ? game.leader->owner : -1, arena_score(0), arena_score(1));
  for (int r = 0; r < MAPGEN_ROOM_H; r++) std::printf("  |%s|\n", rows[r]);
  for (int i = 0; i < 2; i++) {
    const Thing* f = game.player[i];
    if (!f) continue;
    std::printf("  %c x %.1f y %.1f v %.2f %.2f %s%s arm %.0f hp %d dead %d cmds %02x\n", 'A' + i, f->x, f->y,
                f->vx, f->vy, player_state_name(f->state_fn), f->unarmed ? " unarmed" : "", f->arm,
                f->health, f->dead, f->cmds);
  }
}

// The whole strip, room slot by room slot, left to right.
void draw_map() {
  for (int slot = 0; slot * MAPGEN_ROOM_W < map_tiles_w(); slot++) {
    std::printf("slot %d\n", slot);
    for (int r = 0; r < MAPGEN_ROOM_H; r++) {
      std::printf("  |");
      for (int c = 0; c < MAPGEN_ROOM_W; c++) std::putchar(cell_char(slot * MAPGEN_ROOM_W + c, r));
      std::printf("|\n");
    }
  }
}

// For every room slot of the arena: which standable cells have a way out
// through the right edge ('>'), the left edge ('<'), both ('*'), or neither
// ('!'), into a cell of the next room from which the way goes on; in an end
// room a way to the pool counts for both.
void draw_nav_map() {
  Thing probe{};
  probe.kind = ThingKind::fighter;
  const int rooms = map_tiles_w() / MAPGEN_ROOM_W;
  for (int slot = 0; slot < rooms; slot++) {
    game.game_active_room = slot;
    std::printf("slot %d\n", slot);
    for (int r = 0; r < MAPGEN_ROOM_H; r++) {
      std::printf("  |");
      for (int c = 0; c < MAPGEN_ROOM_W; c++) {
        const int col = slot * MAPGEN_ROOM_W + c;
        if (!nav_standable(col, r)) {
          std::putchar(cell_char(col, r) == '.' ? ' ' : cell_char(col, r));
          continue;
        }
        probe.x = (static_cast<float>(col) + 0.5f) * static_cast<float>(tile_w());
        probe.y = static_cast<float>((r + 1) * tile_h()) - 0.15f;
        const bool pool = nav_plan(&probe, NAV_POOL, -1).move != NavMove::none;
        const bool right = pool || nav_plan_exit(&probe, 1).move != NavMove::none;
        const bool left = pool || nav_plan_exit(&probe, -1).move != NavMove::none;
        std::putchar(right && left ? '*' : (right ? '>' : (left ? '<' : '!')));
      }
      std::printf("|\n");
    }
  }
}

void watch_tick(int tick, void* user) {
  Watch* w = static_cast<Watch*>(user);
  if (game.game_active_room < w->room_lo) w->room_lo = game.game_active_room;
  if (game.game_active_room > w->room_hi) w->room_hi = game.game_active_room;
  if (game.leader) w->lead_ticks[game.leader->owner & 1]++;
  if (w->last_room >= 0 && game.game_active_room != w->last_room) {
    w->advances++;
    w->entered[game.game_active_room]++;
  }
  w->last_room = game.game_active_room;
  for (int i = 0; i < 2; i++) {
    const Thing* f = game.player[i];
    const int alive = f && !f->dead;
    if (w->alive_last[i] && !alive) {
      if (w->last_leader == f) {
        w->leader_deaths++;
        w->lost[game.game_active_room]++;
      } else {
        w->other_deaths++;
      }
    }
    w->alive_last[i] = alive;
  }
  w->last_leader = game.leader;
  if (tick >= w->trace_from && tick <= w->trace_to) {
    std::printf("  %5d", tick);
    for (int j = 0; j < 2; j++) {
      const Thing* f = game.player[j];
      if (!f) continue;
      std::printf(" | %c x %6.1f y %5.1f v %5.2f %5.2f %-6s f%+d arm %4.0f %s act %04x c %02x", 'A' + j, f->x, f->y,
                  f->vx, f->vy, player_state_name(f->state_fn), f->facing, f->arm, f->unarmed ? "u" : "s", f->action,
                  f->cmds);
    }
    std::printf("\n");
  }
  if (w->deaths) {
    for (int i = 0; i < 2; i++) {
      const Thing* f = game.player[i];
      if (!f) continue;
      w->last[tick % GLIMPSES][i] = Glimpse{tick, f->x, f->y, f->vx, f->arm, player_state_name(f->state_fn),
                                            f->facing, f->unarmed, f->cmds, f->dead, f->action, f->events};
    }
    for (int i = 0; i < 2; i++) {
      const Thing* f = game.player[i];
      if (!f) continue;
      if (f->dead && !w->was_dead[i]) {
        std::printf("death of %c at tick %d (room %d, hidden %d, y %.0f):\n", 'A' + i, tick, game.game_active_room,
                    f->hidden, f->y);
        for (int k = GLIMPSES - 1; k >= 0; k--) {
          const int t = tick - k;
          if (t < 0) continue;
          const Glimpse* g = w->last[t % GLIMPSES];
          std::printf("  %5d", t);
          for (int j = 0; j < 2; j++) {
            std::printf(" | %c x %6.1f y %5.1f vx %5.2f %-6s f%+d arm %4.0f %s act %04x ev %06x c %02x", 'A' + j,
                        g[j].x, g[j].y, g[j].vx, g[j].state, g[j].facing, g[j].arm, g[j].unarmed ? "u" : "s",
                        g[j].action, g[j].events, g[j].cmds);
          }
          std::printf("\n");
        }
      }
      w->was_dead[i] = f->dead != 0;
    }
  }
  if (w->every == -1 && tick == 0) draw_map();
  if (w->every == -2 && tick == 0) draw_nav_map();
  if (w->every > 0 && tick >= w->from && tick % w->every == 0) draw_room(tick);
}

Result play(int arena, uint32_t seed, SimPlayer p0, SimPlayer p1, int ticks, Watch* watch,
            const bool* idle = nullptr) {
  SimConfig config;
  if (idle) {
    config.idle[0] = idle[0];
    config.idle[1] = idle[1];
  }
  config.arena = arena;
  config.seed = seed;
  config.ticks = ticks;
  config.until_end = true;
  if (p0 == SimPlayer::advance && p1 == SimPlayer::advance) config.advance = true;
  config.players[0] = p0;
  config.players[1] = p1;
  if (watch) {
    config.after_tick = watch_tick;
    config.user = watch;
  }
  sim_run(config);
  Result r{};
  r.winner = game.stats.winner;
  r.ticks = sim_ticks_played();
  r.deaths[0] = game.stats.deaths[0];
  r.deaths[1] = game.stats.deaths[1];
  return r;
}

// A pairing of the table: `first` is the side whose wins are counted.
struct Pairing {
  const char* label;
  SimPlayer first, second;
};
constexpr Pairing PAIRINGS[] = {
    {"HARD vs random", SimPlayer::hard, SimPlayer::generated},
    {"HARD vs EASY", SimPlayer::hard, SimPlayer::easy},
    {"NORMAL vs EASY", SimPlayer::normal, SimPlayer::easy},
    {"HARD vs HARD", SimPlayer::hard, SimPlayer::hard},
    {"advance vs advance", SimPlayer::advance, SimPlayer::advance},
};
constexpr int PAIRING_COUNT = static_cast<int>(sizeof PAIRINGS / sizeof PAIRINGS[0]);

// Per pairing and arena: wins of the first side, wins of the second, and
// matches that ended (with a winner) within the ticks.
struct Cell {
  int wins_first = 0, wins_second = 0, ended = 0, matches = 0;
  long long end_ticks = 0;  // summed over the ended matches
};

// Plays matches [from, to) of the flat job list (pairing, arena, seed) and
// writes one line per match to `out`.
void run_jobs(int seeds, int ticks, int from, int to, FILE* out) {
  for (int job = from; job < to; job++) {
    const int pairing = job / (ARENAS * seeds);
    const int arena = (job / seeds) % ARENAS;
    const int seed = job % seeds + 1;
    const Pairing& p = PAIRINGS[pairing];
    // Sides alternate with the seed, so neither side's start decides.
    const bool swap = seed % 2 == 0;
    const Result r = play(arena, static_cast<uint32_t>(seed), swap ? p.second : p.first,
                          swap ? p.first : p.second, ticks, nullptr);
    int first_won = 0, second_won = 0;
    if (r.winner >= 0) {
      const bool first_is_0 = !swap;
      first_won = (r.winner == 0) == first_is_0;
      second_won = !first_won;
    }
    std::fprintf(out, "%d %d %d %d %d %d\n", pairing, arena, seed, first_won, second_won, r.ticks);
    std::fflush(out);
  }
}

int table(int seeds, int ticks, int jobs) {
  const int total = PAIRING_COUNT * ARENAS * seeds;
  char path[64];
  std::snprintf(path, sizeof path, "/tmp/vintrel-duel-%d", static_cast<int>(getpid()));
  FILE* out = std::fopen(path, "w+");
  if (!out) return 1;
  int workers = 0;
  for (int w = 0; w < jobs; w++) {
    const pid_t pid = fork();
    if (pid == 0) {
      FILE* mine = std::fopen(path, "a");
      if (!mine) _exit(1);
      setvbuf(mine, nullptr, _IOLBF, 0);
      run_jobs(seeds, ticks, total * w / jobs, total * (w + 1) / jobs, mine);
      std::fclose(mine);
      _exit(0);
    }
    if (pid > 0) workers++;
  }
  for (int w = 0; w < workers; w++) wait(nullptr);
  static Cell cells[PAIRING_COUNT][ARENAS];
  std::rewind(out);
  int pairing, arena, seed, a, b, t;
  while (std::fscanf(out, "%d %d %d %d %d %d", &pairing, &arena, &seed, &a, &b, &t) == 6) {
    Cell& c = cells[pairing][arena];
    c.matches++;
    c.wins_first += a;
    c.wins_second += b;
    if (a || b) {
      c.ended++;
      c.end_ticks += t;
    }
  }
  std::fclose(out);
  std::remove(path);
  std::printf("| pairing | PIRATES | SWORD CAVERNS | SPIKE SNIPERS | ONE WAY FUNCTION | ROVEV EVORAZ | all |\n");
  std::printf("| --- | --- | --- | --- | --- | --- | --- |\n");
  for (int p = 0; p < PAIRING_COUNT; p++) {
    const bool same = PAIRINGS[p].first == PAIRINGS[p].second;
    std::printf("| %s |", PAIRINGS[p].label);
    Cell all;
    for (int ar = 0; ar < ARENAS; ar++) {
      const Cell& c = cells[p][ar];
      all.wins_first += c.wins_first;
      all.wins_second += c.wins_second;
      all.ended += c.ended;
      all.matches += c.matches;
      all.end_ticks += c.end_ticks;
      if (same) {
        std::printf(" %d/%d ended, ~%lld s |", c.ended, c.matches, c.ended ? c.end_ticks / c.ended / 60 : 0);
      } else {
        std::printf(" %d–%d (%d none) |", c.wins_first, c.wins_second, c.matches - c.ended);
      }
    }
    if (same) {
      std::printf(" %d/%d ended (%.0f%%) |\n", all.ended, all.matches, 100.0 * all.ended / all.matches);
    } else {
      std::printf(" %d–%d (%.0f%% won) |\n", all.wins_first, all.wins_second,
                  100.0 * all.wins_first / all.matches);
    }
  }
  return 0;
}

int usage() {
  std::fprintf(stderr,
               "usage: vintrelplus-duel --table SEEDS [--ticks N] [--jobs N]\n"
               "       vintrelplus-duel --arena A --seed S --p0 WHO --p1 WHO [--ticks N]"
               " [--show EVERY] [--from TICK]\n"
               "WHO: random, idle, advance, easy, normal, hard\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int seeds = 0, ticks = DEFAULT_TICKS, jobs = 1, arena = 0;
  uint32_t seed = 1;
  SimPlayer p[2] = {SimPlayer::hard, SimPlayer::hard};
  bool idle[2] = {false, false};
  Watch watch;
  for (int i = 1; i + 1 < argc; i += 2) {
    const char* v = argv[i + 1];
    if (std::strcmp(argv[i], "--table") == 0) {
      seeds = std::atoi(v);
    } else if (std::strcmp(argv[i], "--ticks") == 0) {
      ticks = std::atoi(v);
    } else if (std::strcmp(argv[i], "--jobs") == 0) {
      jobs = std::atoi(v);
    } else if (std::strcmp(argv[i], "--arena") == 0) {
      arena = std::atoi(v);
    } else if (std::strcmp(argv[i], "--seed") == 0) {
      seed = static_cast<uint32_t>(std::strtoul(v, nullptr, 10));
    } else if (std::strcmp(argv[i], "--p0") == 0) {
      if (!parse_who(v, &p[0], &idle[0])) return usage();
    } else if (std::strcmp(argv[i], "--p1") == 0) {
      if (!parse_who(v, &p[1], &idle[1])) return usage();
    } else if (std::strcmp(argv[i], "--show") == 0) {
      watch.every = std::atoi(v);
    } else if (std::strcmp(argv[i], "--trace") == 0) {
      std::sscanf(v, "%d-%d", &watch.trace_from, &watch.trace_to);
    } else if (std::strcmp(argv[i], "--deaths") == 0) {
      watch.deaths = std::atoi(v) != 0;
    } else if (std::strcmp(argv[i], "--from") == 0) {
      watch.from = std::atoi(v);
    } else {
      return usage();
    }
  }
  if (argc % 2 == 0 || seeds > MAX_SEEDS || ticks <= 0 || jobs < 1) return usage();
  wrapper_file_program_dir_from_system();
  if (!sim_prepare_art()) return 1;
  if (seeds > 0) return table(seeds, ticks, jobs);
  const Result r = play(arena, seed, p[0], p[1], ticks, &watch, idle);
  std::printf("winner: %d ticks: %d deaths: %d %d kills: %d %d rooms %d..%d of %d led: %d %d"
              " room changes %d deaths of leader %d of others %d\n",
              r.winner, r.ticks, r.deaths[0], r.deaths[1], game.stats.kills[0], game.stats.kills[1], watch.room_lo,
              watch.room_hi, map_tiles_w() / MAPGEN_ROOM_W, watch.lead_ticks[0], watch.lead_ticks[1],
              watch.advances, watch.leader_deaths, watch.other_deaths);
  if (watch.every == -3) {
    for (int room = 0; room < map_tiles_w() / MAPGEN_ROOM_W; room++) {
      std::printf("  room %2d entered %3d leader died %3d\n", room, watch.entered[room], watch.lost[room]);
    }
  }
  return 0;
}
