#include "game/match/sim.h"

#include "game/app/commands.h"
#include "game/app/layout.h"
#include "game/app/settings.h"
#include "game/app/shell.h"
#include "game/match/game.h"
#include "game/match/match_hash.h"
#include "game/world/arena_rules.h"
#include "game/world/mapgen.h"
#include "qor/input/input.h"
#include "qor/platform/wrapper.h"
#include "qor/util/rnd.h"
#include "qor/util/sine.h"

namespace {

constexpr int SIM_WINDOW_W = 960;   // a 240 x 160 view at scale 4
constexpr int SIM_WINDOW_H = 640;
constexpr int HOLD_TICKS = 12;      // generated commands are held this long

struct Sim {
  const SimConfig* config = nullptr;
  int tick = 0;
};
Sim sim;

uint8_t command_for(int fighter) {
  const SimConfig& c = *sim.config;
  uint8_t cmds = 0;
  if (c.commands) {
    const std::size_t at = static_cast<std::size_t>(sim.tick) * 2 + fighter;
    cmds = at < c.command_bytes ? c.commands[at] : 0;
  } else {
    cmds = sim_generated_command(c.seed, fighter, sim.tick);
  }
  if (c.record) c.record[static_cast<std::size_t>(sim.tick) * 2 + fighter] = cmds;
  return cmds;
}

}  // namespace

uint8_t sim_generated_command(uint32_t seed, int fighter, int tick) {
  // A player holds a choice for a while: one choice per hold period, drawn
  // from its own generator state seeded by (seed, fighter, period).
  uint32_t state = seed * 2654435761u ^ static_cast<uint32_t>(fighter + 1) * 40503u ^
                   static_cast<uint32_t>(tick / HOLD_TICKS) * 2246822519u;
  mrand_ex(&state);
  uint8_t cmds = 0;
  switch (rnd_ex(&state, 0, 5)) {
    case 0: break;
    case 1:
    case 2: cmds |= CMD_RIGHT; break;
    case 3:
    case 4: cmds |= CMD_LEFT; break;
    case 5: cmds |= CMD_DOWN; break;
  }
  // Jump and attack are pressed in short taps inside the hold.
  if (onein_ex(&state, 3) && tick % HOLD_TICKS < 4) cmds |= CMD_JUMP;
  if (onein_ex(&state, 4) && tick % HOLD_TICKS >= 6 && tick % HOLD_TICKS < 9) cmds |= CMD_ATTACK;
  return cmds;
}

uint64_t sim_run(const SimConfig& config) {
  sim.config = &config;
  sim.tick = 0;
  init_sine_table();
  input_init();
  shell_reset();
  settings_set_defaults();
  main_setup_default_mappings();
  arena_set_field(ArenaField::arena, config.arena);
  wrapper_set_graphics(SIM_WINDOW_W, SIM_WINDOW_H, 0, 0);
  layout_forget();
  adjust_layout();
  mapgen_set_view(SIM_WINDOW_W, SIM_WINDOW_H);
  rnd_seed(config.seed);
  game_init();
  game_start();
  game_set_command_source(command_for);
  for (sim.tick = 0; sim.tick < config.ticks; sim.tick++) {
    game_update(1);
    if (config.after_tick) config.after_tick(config.user);
  }
  game_set_command_source(nullptr);
  sim.config = nullptr;
  return game_state_hash();
}
