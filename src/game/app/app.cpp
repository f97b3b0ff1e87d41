#include "game/app/app.h"

#include <cstdio>

#include "game/app/command_line.h"
#include "game/app/commands.h"
#include "game/app/crash.h"
#include "game/app/greetz.h"
#include "game/app/layout.h"
#include "game/app/menus.h"
#include "game/app/online_link.h"
#include "game/app/preview_state.h"
#include "game/app/settings.h"
#include "game/app/shell.h"
#include "game/app/trace.h"
#include "game/audio/music.h"
#include "game/audio/sounds.h"
#include "game/match/colours.h"
#include "game/app/match_screen.h"
#include "game/match/game.h"
#include "game/match/play_identity.h"
#include "game/app/replay_env.h"
#include "game/render/gfx.h"
#include "qor/audio/zarble.h"
#include "qor/core/qor.h"
#include "qor/gfx/turtle.h"
#include "qor/platform/wrapper.h"
#include "qor/util/rnd.h"

namespace {

constexpr const char* APP_NAME = "vintrelplus";
constexpr int AUDIO_RATE = 22050;

struct Args {
  int argc = 0;       // only --viewer is looked for
  char** argv = nullptr;
};
Args args;

}  // namespace

void main_set_args(int argc, char** argv) {
  args.argc = argc;
  args.argv = argv;
  qor_set_app_name(APP_NAME);
}
int main_argc() { return args.argc; }
char** main_argv() { return args.argv; }

int main_wants_viewer() { return command_line_current().viewer ? 1 : 0; }

int app_state_init() {
  qor_set_app_name(APP_NAME);
  qor_init_audio_stream(AUDIO_RATE, 0);
  sound_init();
  qor_enable_synth(1);
  qor_set_logic_rate(60);
  zarble_reset();
  wrapper_show_cursor(0);
  shell_reset();
  // No tune is current yet; the random pick and the sound effects' random
  // pitches and spacing draw from generators of their own, seeded from the
  // game's start-up seed without advancing the game's generator.
  music_reset(rnd_state());
  sound_seed(rnd_state() ^ 0x9e3779b9u);
  main_tally_tunes();

  trace_open_from_env();
  settings_set_defaults();
  main_setup_default_mappings();
  settings_load();
  command_line_apply(command_line_current());
  if (command_line_current().seed_fixed) main_fix_match_seed(command_line_current().seed);

  if (main_open_start_window(settings[SET_FULLSCREEN], settings[SET_WINDOW_W],
                             settings[SET_WINDOW_H]) < 0) {
    wrapper_fatal_message("cannot open the game window");
    return -1;
  }
  adjust_layout();

  if (load_gfx() == GFX_SPRITES_MISSING) return -1;
  // What this build plays like (replays and online matches are checked
  // against it), worked out before the first match is set up: it plays
  // short matches of its own.
  play_fingerprint();
  replay_open_from_env();
  game_set_player_colour_index(0, 0, settings[SET_P1_COLOUR0]);
  game_set_player_colour_index(0, 1, settings[SET_P1_COLOUR1]);
  game_set_player_colour_index(1, 0, settings[SET_P2_COLOUR0]);
  game_set_player_colour_index(1, 1, settings[SET_P2_COLOUR1]);
  greetz_load();
  // The stored sound switch is honoured from the start.
  sound_apply_settings();
  turtle_reset();
  game_set_exit_state(main_menu_state());
  const CommandLine& cl = command_line_current();
  const bool online = cl.host_port != COMMAND_LINE_NO_HOST || cl.join;
  if (online && online_link().start) {
    // Straight to hosting or joining, the menus' arena behind the page.
    main_new_match();
    state_switch(online_link().start(cl));
  } else if (const char* replay = cl.replay) {
    // A replay named on the command line is watched first; back leads to
    // the main menu (set up behind it).
    main_new_match();  // the arena behind the page, should the file be refused
    replay_watch_prepare(replay, main_menu_state());
    state_switch(replay_watch_state());
  } else {
    state_switch(main_wants_viewer() ? preview_state() : main_menu_state());
  }
  return 1;
}

int app_run() {
  crash_install();
  // The recovery point: a fault in a tick jumps back here and the loop goes
  // on in the error screen. This frame outlives every tick, and nothing
  // between it and a tick has a destructor for the jump to skip.
  if (sigsetjmp(crash_recovery_point(), 1) != 0) crash_recover();
  const int result = qor_run(0);
  // Past the loop a fault must not jump into a frame that is gone.
  crash_remove();
  return result;
}

int save_settings() {
  settings[SET_FULLSCREEN] = wrapper_fullscreen();
  settings[SET_P1_COLOUR0] = game_player_colour_index(0, 0);
  settings[SET_P1_COLOUR1] = game_player_colour_index(0, 1);
  settings[SET_P2_COLOUR0] = game_player_colour_index(1, 0);
  settings[SET_P2_COLOUR1] = game_player_colour_index(1, 1);
  settings[SET_WINDOW_W] = main_remembered_w();
  settings[SET_WINDOW_H] = main_remembered_h();
  // Saving waits for the disk (the file is synced before it replaces the
  // old one). Inside a tick the loop holds the audio device lock; let go of
  // it meanwhile so the audio thread plays on. The write touches no sound
  // state.
  const int held = wrapper_audio_unlock();
  const int result = settings_write_file();
  if (held) wrapper_audio_lock();
  return result;
}

void app_state_save() { save_settings(); }
void app_state_exit() {
  if (online_link().exit) online_link().exit();  // an online match is left, the other side told
  match_screen_close_replay();  // quitting during a match: its replay, left unfinished
  save_settings();
  trace_close();
}

void main_update_settings() {
  qor_set_zarble_callback(settings[SET_MUSIC] ? zarbleplayer_callback : nullptr);
  qor_enable_synth(settings[SET_SOUND] ? 1 : 0);
}
