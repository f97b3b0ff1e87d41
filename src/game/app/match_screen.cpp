// The application state that runs a match, with its one button: the pause
// button in the top right corner, which a player reaches by holding the
// menu command.
#include "game/app/match_screen.h"

#include <cstdint>
#include <ctime>

#include "game/app/commands.h"
#include "game/app/controllers.h"
#include "game/app/cursors.h"
#include "game/app/menus.h"
#include "game/app/replay_env.h"
#include "game/app/settings.h"
#include "game/app/shell.h"
#include "game/app/trace.h"
#include "game/audio/match_sounds.h"
#include "game/audio/music.h"
#include "game/fighters/command_bits.h"
#include "game/match/colours.h"
#include "game/match/game.h"
#include "game/match/game_state.h"
#include "game/match/play_identity.h"
#include "game/render/scene.h"
#include "game/replay/replay_record.h"
#include "qor/core/qor.h"
#include "qor/input/input.h"
#include "qor/ui/buttons.h"
#include "qor/util/rnd.h"

namespace {

constexpr char PAUSE_GLYPH[] = "\x8f";
constexpr int END_SKIPPABLE_BELOW = 420;  // a start press ends the end countdown from here
constexpr int SLOW_MOTION_STEP = 16;      // F9: the match advances every 16th tick
// Presses that a held key could make again after the pause menu closes.
constexpr uint8_t PRESS_BITS = CMD_ATTACK | CMD_JUMP;

struct MatchScreen {
  StateDef* exit_state = nullptr;  // where a finished match returns to
  // Press bits held when play resumed (the key that closed the pause menu
  // among them): kept from the match until they are let go.
  uint8_t held_at_resume[2] = {0, 0};
  bool resumed = false;            // the first tick after the pause menu is still to come
  // The seeds of new matches: a sequence of their own, so nothing a match
  // or the arena behind the menus draws changes the next match's seed.
  uint32_t seeds = 0;
  bool seeded = false;             // seeds holds a state (else it is taken from the clock)
  bool seed_fixed = false;         // every new match is played from fixed_seed
  uint32_t fixed_seed = 0;
  MatchOwner owner;                // the match's owner when another screen plays it
  bool owned = false;              // owner is set
};
MatchScreen screen;

}  // namespace

void match_screen_layout() {
  main_buttons_start();
  button_set_layout(5, 7);
  buttons_fg(1, 1, 1, 1);
  Button* pause = button(4, 0, 0, PAUSE_GLYPH);
  if (pause) {
    pause->backing = 0;
    pause->target = paused_options_state();
  }
  main_cursors_reset_to(pause);
}

namespace {

// A fresh seed for a new match.
uint32_t fresh_seed() {
  if (screen.seed_fixed) return screen.fixed_seed;
  if (!screen.seeded) main_seed_matches(static_cast<uint32_t>(std::time(nullptr)) * 2654435761u ^ rnd_state());
  const uint32_t hi = static_cast<uint32_t>(mrand_ex(&screen.seeds));
  return hi << 16 | static_cast<uint32_t>(mrand_ex(&screen.seeds));
}

// The players' command bytes for this tick, from the key mapping. The menu
// command wakes the cursors and clicks the button under the player's
// cursor (the pause button); a press held since play resumed is kept from
// the match until it is let go. The bytes given go to `given`.
void give_commands(uint8_t given[2]) {
  uint8_t cmds[2];
  for (int i = 0; i < 2; i++) {
    uint8_t c = static_cast<uint8_t>(main_player_poll_cmds(i, CMD_POLL_HELD));
    if (screen.resumed) screen.held_at_resume[i] = c & PRESS_BITS;
    screen.held_at_resume[i] &= c;
    if (c & CMD_MENU) {
      main_cursors_disable(0);
      main_cursor_navigate(i, CMD_ATTACK);
    }
    cmds[i] = static_cast<uint8_t>(c & ~screen.held_at_resume[i]);
  }
  screen.resumed = false;
  game_set_commands(cmds[0], cmds[1]);
  given[0] = cmds[0];
  given[1] = cmds[1];
}

// Ends the recording of the match being played, if any, and writes it:
// finished when the match ran to its end (its banner shown), else left.
void close_recording(bool finished) {
  if (!replay_record_active()) return;
  replay_record_end(finished, finished ? game.stats.winner : -1);
}

// The recorded bytes of a tick: what the human sides were given, nothing
// for a side the computer plays.
void record_tick(const uint8_t given[2]) {
  uint8_t c[2];
  for (std::size_t i = 0; i < 2; i++) c[i] = game.rules.side[i] == SideControl::human ? given[i] : 0;
  replay_record_tick(c[0], c[1]);
}

void enter() {
  qor_set_quit_key(0);  // Escape opens the pause menu instead of quitting
  if (game.game_started) {
    screen.resumed = true;  // back from the pause menu
  } else {
    // What this build plays like goes into the replay's header; working it
    // out plays matches of its own, so it is done before this one is set up
    // (the game does it at start-up: then this costs nothing).
    play_fingerprint();
    if (replay_active()) {
      replay_start_match();
    } else {
      main_new_match();
    }
    // A fresh match: the mouse cursor stays hidden until the mouse moves.
    main_set_pointer_activity(0);
    game_start();
    replay_record_begin(game.rules, 0);
  }
  match_screen_layout();
}

void update() {
  if (main_update_with_buttons(3)) match_screen_layout();
  if (state_current() != &game_state) return;  // the pause button was clicked
  if (keydown(K_ESC)) {
    state_switch(paused_options_state());
    return;
  }
  if (keydown(K_F5)) {  // the match afresh; the one left is recorded as it stands
    close_recording(false);
    game.game_started = 0;
    enter();
    return;
  }
  if (keyctrl() && keydown(K_Q)) {
    game_leave();
    return;
  }
  uint8_t given[2] = {0, 0};
  if (replay_active()) {
    replay_give_commands(given);
  } else {
    give_commands(given);
  }
  if (main_match_tick(1)) record_tick(given);
  trace_match_tick("match");
  if (main_pointer_activity() > 0) main_set_pointer_activity(main_pointer_activity() - 1);
  // Skipping the banner of a won match ends it as its end countdown would.
  const bool skipped = game.end_countdown > 0 && game.end_countdown < END_SKIPPABLE_BELOW && main_check_start();
  if (game_match_ended() || skipped) {
    close_recording(true);
    game_leave();
  }
}

void render() { game_render_frame(); }

}  // namespace

StateDef game_state = {enter, update, render, nullptr};

void game_set_exit_state(StateDef* state) { screen.exit_state = state; }

void game_leave() {
  close_recording(false);
  match_sounds_stop_hum();
  if (screen.exit_state) state_switch(screen.exit_state);
}

MatchRules main_match_rules() {
  MatchRules r;
  r.arena = settings[SET_ARENA];
  r.seed = fresh_seed();
  for (int i = 0; i < 2; i++) {
    r.side[static_cast<std::size_t>(i)] = side_control_of_setting(settings[SET_P1_CPU + i]);
    for (int second = 0; second < 2; second++) {
      r.colour[static_cast<std::size_t>(i)][static_cast<std::size_t>(second)] =
          static_cast<uint8_t>(game_player_colour_index(i, second));
    }
  }
  return r;
}

void main_seed_matches(uint32_t seed) {
  screen.seeds = seed;
  screen.seeded = true;
}

void main_fix_match_seed(uint32_t seed) {
  screen.seed_fixed = true;
  screen.fixed_seed = seed;
}

void main_new_match() {
  // A match left through the pause menu is still being recorded: it ends
  // here, before the new match replaces it.
  close_recording(false);
  game_init(main_match_rules());
  settings[SET_ARENA] = game.rules.arena;  // wrapped into 0..4
}

int main_match_tick(int active) {
  // The cursors sleep during play; a held menu command keeps them awake.
  if (active) main_cursors_disable(1);
  if (main_slow_motion() && qor_ticks() % SLOW_MOTION_STEP != 0) return 0;
  if (main_is_paused()) return 0;
  game_update(active);
  match_sounds_after_tick();
  game_music_inputs();
  return 1;
}

void match_screen_close_replay() { close_recording(false); }

void match_owner_set(const MatchOwner* owner) {
  screen.owned = owner != nullptr;
  screen.owner = owner ? *owner : MatchOwner{};
}

const MatchOwner& match_owner() { return screen.owner; }

StateDef* match_owner_screen() { return screen.owned && screen.owner.screen ? screen.owner.screen : &game_state; }
