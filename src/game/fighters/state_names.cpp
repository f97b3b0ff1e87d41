// The action states by number and name, for the state hash and the trace
// (function addresses differ from run to run).
#include "game/fighters/combat.h"
#include "game/fighters/fighter_states.h"

namespace {

struct NamedState {
  thing_state_fn fn;
  const char* name;
};

constexpr NamedState STATES[] = {
    {player_anim_stance, "stance"}, {player_anim_run, "run"},       {player_anim_jump, "jump"},
    {player_anim_duck, "duck"},     {player_anim_dead, "dead"},     {player_anim_vintrel, "vintrel"},
    {player_anim_nothing, "idle"},  {player_anim_stun, "stun"},     {player_anim_stab, "stab"},
    {player_anim_throw, "throw"},   {player_anim_punch, "punch"},   {player_anim_kick, "kick"},
};

}  // namespace

int player_state_number(thing_state_fn fn) {
  if (!fn) return 0;
  for (int i = 0; i < static_cast<int>(sizeof STATES / sizeof STATES[0]); i++) {
    if (STATES[i].fn == fn) return i + 1;
  }
  return 255;
}

const char* player_state_name(thing_state_fn fn) {
  const int n = player_state_number(fn);
  if (n == 0) return "none";
  return n == 255 ? "other" : STATES[n - 1].name;
}
