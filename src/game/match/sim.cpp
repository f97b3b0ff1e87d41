#include "game/match/sim.h"

#include "game/ai/advance.h"
#include "game/ai/opponent.h"
#include "game/ai/play_side.h"
#include "game/fighters/command_bits.h"
#include "game/fighters/thing.h"
#include "game/match/game.h"
#include "game/match/game_state.h"
#include "game/match/match_hash.h"
#include "game/render/gfx.h"
#include "qor/core/qor.h"
#include "qor/util/rnd.h"
#include "qor/util/sine.h"

namespace {

constexpr int HOLD_TICKS = 12;      // generated commands are held this long

struct Sim {
  int played = 0;  // match updates of the last run
  const SimConfig* config = nullptr;
  int tick = 0;
  bool branch = false;          // commands come from branch_state instead (not recorded)
  uint32_t branch_state = 0;
};
Sim sim;

// Where the generated player leans: toward its living opponent, else toward
// its own goal.
int direction_to_opponent(int fighter) {
  const Thing* self = game.player[fighter & 1];
  const Thing* other = game.player[(fighter + 1) & 1];
  if (!self) return fighter == 0 ? 1 : -1;
  if (!other || other->dead) return self->goal_dir;
  return other->x < self->x ? -1 : 1;
}

uint8_t command_for(int fighter) {
  const SimConfig& c = *sim.config;
  if (sim.branch) return static_cast<uint8_t>(mrand_ex(&sim.branch_state) & 0x3f);
  uint8_t cmds = 0;
  if (c.idle[fighter & 1]) {
    cmds = 0;
  } else if (c.commands) {
    const std::size_t at = static_cast<std::size_t>(sim.tick) * 2 + fighter;
    cmds = at < c.command_bytes ? c.commands[at] : 0;
  } else {
    const SimPlayer p = c.advance ? SimPlayer::advance : c.players[fighter & 1];
    switch (p) {
      case SimPlayer::generated:
        cmds = sim_generated_command(c.seed, fighter, sim.tick, direction_to_opponent(fighter));
        break;
      case SimPlayer::advance: cmds = ai_advance_command(fighter); break;
      // The computer opponent plays these sides from the rules (sim_rules);
      // it is never asked for commands.
      case SimPlayer::easy:
      case SimPlayer::normal:
      case SimPlayer::hard: break;
    }
  }
  if (c.record) c.record[static_cast<std::size_t>(sim.tick) * 2 + fighter] = cmds;
  return cmds;
}

}  // namespace

uint8_t sim_generated_command(uint32_t seed, int fighter, int tick, int toward) {
  // A player holds a choice for a while: one choice per hold period, drawn
  // from its own generator state seeded by (seed, fighter, period). It leans
  // toward its opponent, so the two keep meeting and fighting.
  uint32_t state = seed * 2654435761u ^ static_cast<uint32_t>(fighter + 1) * 40503u ^
                   static_cast<uint32_t>(tick / HOLD_TICKS) * 2246822519u;
  mrand_ex(&state);
  const uint8_t ahead = toward < 0 ? CMD_LEFT : CMD_RIGHT;
  const uint8_t back = toward < 0 ? CMD_RIGHT : CMD_LEFT;
  uint8_t cmds = 0;
  switch (rnd_ex(&state, 0, 9)) {
    case 0: break;
    case 1:
    case 2:
    case 3:
    case 4: cmds |= ahead; break;
    case 5:
    case 6: cmds |= back; break;
    case 7: cmds |= CMD_DOWN; break;
    case 8: cmds |= ahead | CMD_UP; break;
    case 9: cmds |= ahead | CMD_DOWN; break;
  }
  // Jump and attack are pressed in short taps inside the hold; now and then
  // attack is held through the hold (a throw when running).
  const int in_hold = tick % HOLD_TICKS;
  if (onein_ex(&state, 3) && in_hold < 4) cmds |= CMD_JUMP;
  const int attack = rnd_ex(&state, 0, 5);
  if (attack <= 1 && in_hold >= 6 && in_hold < 9) cmds |= CMD_ATTACK;
  if (attack == 2) cmds |= CMD_ATTACK;
  return cmds;
}

int sim_ticks_played() { return sim.played; }

int sim_prepare_art() {
  if (gfx_loaded()) return 1;
  return load_gfx() != GFX_SPRITES_MISSING ? 1 : 0;
}

MatchRules sim_rules(const SimConfig& config) {
  MatchRules rules;
  rules.arena = config.arena;
  rules.seed = config.seed;
  rules.skip_countdown = config.skip_countdown ? 1 : 0;
  rules.view_w = static_cast<int16_t>(config.view_w);
  rules.view_h = static_cast<int16_t>(config.view_h);
  rules.colour = config.colour;
  for (std::size_t i = 0; i < 2; i++) {
    SideControl side = side_control_of_setting(config.computer[i]);
    if (!config.advance) {
      switch (config.players[i]) {
        case SimPlayer::generated:
        case SimPlayer::advance: break;
        case SimPlayer::easy: side = SideControl::easy; break;
        case SimPlayer::normal: side = SideControl::normal; break;
        case SimPlayer::hard: side = SideControl::hard; break;
      }
    }
    rules.side[i] = side;
  }
  return rules;
}

void sim_start(const SimConfig& config) {
  sim.config = &config;
  sim.tick = 0;
  init_sine_table();
  sim_prepare_art();
  game_init(sim_rules(config));
  game_start();
  // The play-to-win generator draws its players' skill and seeds their
  // memory from the runner's seed; a side the computer opponent plays keeps
  // what the match's set-up gave it (ai_advance_reset leaves it), so the
  // runner plays the match exactly as the game (and a replay of it) does.
  ai_advance_reset(config.seed);
  game_set_command_source(command_for);
}

void sim_step() {
  qor_count_tick();  // as the main loop counts each tick before its update
  sim.tick = static_cast<int>(game.game_ticks);
  game_update(1);
}

void sim_branch(bool on, uint32_t seed) {
  sim.branch = on;
  sim.branch_state = seed;
}

void sim_finish() {
  sim.branch = false;
  game_set_command_source(nullptr);
  sim.config = nullptr;
}

uint64_t sim_run(const SimConfig& config) {
  sim_start(config);
  int played = 0;
  for (; played < config.ticks; played++) {
    sim_step();
    if (config.after_tick) config.after_tick(played, config.user);
    if (config.until_end && game_match_ended()) {
      played++;
      break;
    }
  }
  sim.played = played;
  sim_finish();
  return game_state_hash();
}
