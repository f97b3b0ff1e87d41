// The watch screen: a replay played in the match view with the normal
// scene, sound and music, under a bar of controls.
//
// On entry the replay is opened (replay/replay_player.h): a file the reader
// refuses shows its sentence; else the first pass runs a slice a tick
// (READ_SLICE ticks) while the match races by silently behind "READING",
// then the replay plays from its start.
//
// Controls, on screen and on keys:
//   back          the back button, Escape or Backspace
//   pause/play    PAUSE/PLAY, Space
//   one tick      STEP, Enter (pauses first)
//   speed         - and + (1/4x, 1/2x, 1x, 2x, 4x, 8x), the minus and plus keys
//   seek          the progress bar: a click or a drag anywhere on it; a
//                 cursor's attack 5 s on, jump 5 s back; Left/Right 5 s
//                 (with Shift 1 min), Home/End the start and the end
//   star          STAR/UNSTAR, F
//   delete        DELETE then SURE? (or Delete twice): the file goes and
//                 the screen returns
// (star and delete only for a replay of the library: not for a file opened
// from elsewhere with --replay).
// Sounds are heard at 1x and slower, one tick at a time as the match is
// shown; faster speeds and seeks are silent (the hum stops too), and after
// a seek the sound side forgets what it played, so ticks watched again are
// heard again.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/app/cursors.h"
#include "game/app/layout.h"
#include "game/app/match_screen.h"
#include "game/app/menu_buttons.h"
#include "game/app/menus.h"
#include "game/app/shell.h"
#include "game/app/trace.h"
#include "game/audio/match_sounds.h"
#include "game/audio/music.h"
#include "game/fighters/command_bits.h"
#include "game/match/game_state.h"
#include "game/render/gfx.h"
#include "game/render/scene.h"
#include "game/replay/replay_library.h"
#include "game/replay/replay_player.h"
#include "qor/config.h"
#include "qor/core/qor.h"
#include "qor/gfx/sprite.h"
#include "qor/gfx/sprite_batch.h"
#include "qor/gfx/turtle.h"
#include "qor/input/input.h"

namespace {

constexpr uint32_t READ_SLICE = 1200;        // ticks of the first pass per screen tick
constexpr uint32_t TICKS_PER_SECOND = 60;
constexpr uint32_t SEEK_STEP = 5 * TICKS_PER_SECOND;      // a seek key or a cursor's click
constexpr uint32_t SEEK_STEP_LONG = 60 * TICKS_PER_SECOND; // with Shift
constexpr int DELETE_CONFIRM_TICKS = 180;    // SURE? waits this long for the second press
// Speeds in quarter ticks per screen tick, and their names.
constexpr int SPEEDS[] = {1, 2, 4, 8, 16, 32};
constexpr const char* SPEED_NAMES[] = {"0.25", "0.5", "1", "2", "4", "8"};
constexpr const char* SPEED_LABELS[] = {"1/4X", "1/2X", "1X", "2X", "4X", "8X"};
constexpr int SPEED_COUNT = static_cast<int>(std::size(SPEEDS));
static_assert(std::size(SPEED_NAMES) == SPEED_COUNT && std::size(SPEED_LABELS) == SPEED_COUNT);
constexpr int NORMAL_SPEED = 2;              // 1x
constexpr int QUARTERS = 4;                  // quarter ticks in a tick
constexpr int AUDIBLE_SPEED_MAX = NORMAL_SPEED;  // faster is silent
// The page: 8 columns, 12 rows over the whole screen.
constexpr float COLUMNS = 8.0f;
constexpr float ROWS = 12.0f;
constexpr float FONT_WIDTH = 0.5f;           // control labels in half-width letters
constexpr float BAR_FILL_ALPHA = 0.85f;

void enter();
void update();
void render();
void leave();
StateDef state = {enter, update, render, leave};

struct Watch {
  char path[QOR_PATH_MAX] = {};     // the file to open on entry / being watched
  StateDef* back = nullptr;         // where back leads
  bool paused = false;
  int speed = NORMAL_SPEED;         // index into SPEEDS
  int quarters = 0;                 // quarter ticks owed to the next screen tick
  bool hum_stopped = false;         // the hum was let go (paused, fast, seeking)
  int delete_timer = 0;             // ticks SURE? still waits
  bool starred = false;
  bool stage_shown_ready = false;   // the page was built for the ready stage
  char sentence[QOR_PATH_MAX + 128] = {};
  char info[160] = {};
  char time_text[48] = {};
  char status[64] = {};
};
Watch watch;

const char* file_name(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// --- What the controls do -----------------------------------------------------

void stop_hum() {
  if (!watch.hum_stopped) match_sounds_stop_hum();
  watch.hum_stopped = true;
}

// After a seek: nothing heard of the ticks passed, and the ticks watched
// again are heard again.
void seek_to(uint32_t tick) {
  replay_player_seek(tick);
  match_sounds_reset();
  stop_hum();
  game_music_inputs();
}

void seek_by(int64_t ticks) {
  const int64_t at = static_cast<int64_t>(replay_player_tick()) + ticks;
  seek_to(static_cast<uint32_t>(std::clamp<int64_t>(at, 0, replay_player_ticks())));
}

// One tick shown: played, and heard when the speed lets it be.
void show_tick(bool audible) {
  if (!replay_player_step()) return;
  if (audible) {
    match_sounds_after_tick();
    watch.hum_stopped = false;
  } else {
    stop_hum();
  }
  game_music_inputs();
}

void toggle_pause() {
  if (replay_player_at_end() && watch.paused) seek_to(0);  // play again from the start
  watch.paused = !watch.paused;
  watch.quarters = 0;
}

void step_one() {
  watch.paused = true;
  show_tick(true);
}

void change_speed(int by) {
  watch.speed = std::clamp(watch.speed + by, 0, SPEED_COUNT - 1);
  watch.quarters = 0;
}

// Star and delete work on the replays of the library only (a file opened
// from elsewhere with --replay is left alone).
bool in_library() {
  char path[QOR_PATH_MAX];
  return replay_library_path(file_name(watch.path), path, sizeof path) && std::strcmp(path, watch.path) == 0;
}

void toggle_star() {
  if (!in_library()) return;
  char name[REPLAY_NAME_MAX];
  const char* current = file_name(watch.path);
  if (replay_library_set_star(current, !watch.starred, name, sizeof name) < 0) return;
  // The file is in the library: its new path.
  char path[QOR_PATH_MAX];
  if (replay_library_path(name, path, sizeof path)) {
    std::snprintf(watch.path, sizeof watch.path, "%s", path);
    replay_player_set_path(path);
  }
  watch.starred = replay_name_starred(name);
}

void go_back() {
  replay_list_returning(file_name(watch.path));
  state_switch(watch.back ? watch.back : main_menu_state());
}

void delete_replay() {
  if (!in_library()) return;
  if (watch.delete_timer == 0) {
    watch.delete_timer = DELETE_CONFIRM_TICKS;
    return;
  }
  watch.delete_timer = 0;
  if (replay_library_delete(file_name(watch.path)) == 1) go_back();
}

// Plays the ticks due this screen tick at the speed chosen.
void play_on() {
  if (watch.paused || main_is_paused() || replay_player_at_end()) {
    stop_hum();
    if (replay_player_at_end()) watch.paused = true;
    return;
  }
  watch.quarters += SPEEDS[watch.speed];
  const int due = watch.quarters / QUARTERS;
  watch.quarters %= QUARTERS;
  const bool audible = watch.speed <= AUDIBLE_SPEED_MAX;
  for (int i = 0; i < due; i++) show_tick(audible);
}

// --- The buttons ----------------------------------------------------------------

// A sprite of the font sheet stretched over w x h display pixels centred at
// (x, y), in the turtle's colour.
void plot_box(float x, float y, float w, float h) {
  const Sprite* s = sprite_get(glyphs_id + MENU_BACKING_SPRITE);
  if (s->w <= 0 || s->h <= 0 || w <= 0.0f || h <= 0.0f) return;
  const Turtle saved = turtle_save();
  turtle_set_angle(0);
  turtle_set_pos_unscaled(x, y);
  turtle_set_scalex(w / s->w);
  turtle_set_scaley(h / s->h);
  sprite_batch_plot(s, 0, SPRITE_BATCH_NORMAL);
  turtle_restore(saved);
}

uint32_t tick_at(const Button* b, float x) {
  const float left = button_cx(b) - b->half_w;
  const float share = b->half_w > 0.0f ? std::clamp((x - left) / (2.0f * b->half_w), 0.0f, 1.0f) : 0.0f;
  return static_cast<uint32_t>(share * static_cast<float>(replay_player_ticks()) + 0.5f);
}

// The progress bar: the part played filled; the time over it. A pointer
// pressed or dragged on it seeks to where it is; a cursor's attack seeks
// 5 s on, its jump 5 s back.
int btn_progress(Button* b, ButtonEvent event) {
  switch (event) {
    case ButtonEvent::pressed:
    case ButtonEvent::held:
      // Only the mouse presses and drags (the cursors click).
      seek_to(tick_at(b, b->click_x));
      return 0;
    case ButtonEvent::clicked:
      if (b->clicking - 1 >= CURSOR_POINTER_BASE) {
        seek_by((b->click_mode & CMD_JUMP) ? -static_cast<int64_t>(SEEK_STEP) : SEEK_STEP);
      } else {
        seek_to(tick_at(b, b->click_x));
      }
      return 1;
    case ButtonEvent::draw_backing: {
      const float w = 2.0f * b->half_w, h = 2.0f * b->half_h;
      const Turtle saved = turtle_save();
      turtle_set_rgba(0.1f, 0.1f, 0.2f, BAR_FILL_ALPHA * buttons_fade());
      plot_box(button_cx(b), button_cy(b), w, h);
      const uint32_t ticks = replay_player_ticks();
      const float done = ticks > 0 ? static_cast<float>(replay_player_tick()) / static_cast<float>(ticks) : 1.0f;
      turtle_set_rgba(0.5f, 0.5f, 1.0f, BAR_FILL_ALPHA * buttons_fade());
      plot_box(button_cx(b) - b->half_w + w * done * 0.5f, button_cy(b), w * done, h);
      turtle_restore(saved);
      main_btn_frame_draw_ex(b, 1.0f);
      return 1;
    }
    case ButtonEvent::draw_label: {
      const uint32_t s = replay_player_tick() / TICKS_PER_SECOND, total = replay_player_ticks() / TICKS_PER_SECOND;
      std::snprintf(watch.time_text, sizeof watch.time_text, "%u:%02u / %u:%02u", s / 60, s % 60, total / 60,
                    total % 60);
      button_draw_text(b, watch.time_text, 1.0f);
      return 1;
    }
    case ButtonEvent::created:
    case ButtonEvent::update:
      return 0;
  }
  return 0;
}

// What each control button does, by its value.
enum class Control : int { back, pause, step, slower, faster, star, remove };

int btn_control(Button* b, ButtonEvent event) {
  if (event == ButtonEvent::draw_label) {
    const char* text = b->text;
    switch (static_cast<Control>(b->value)) {
      case Control::pause: text = watch.paused ? "PLAY" : "PAUSE"; break;
      case Control::star: text = watch.starred ? "UNSTAR" : "STAR"; break;
      case Control::remove: text = watch.delete_timer > 0 ? "SURE?" : "DELETE"; break;
      case Control::back:
      case Control::step:
      case Control::slower:
      case Control::faster: break;
    }
    button_draw_text(b, text, button_draw_shrink(b));
    return 1;
  }
  if (event != ButtonEvent::clicked) return main_btn_framed(b, event);
  const int r = main_btn_framed(b, event);  // the click's sound
  // Back and a confirmed delete leave the screen: the page is then another's.
  switch (static_cast<Control>(b->value)) {
    case Control::back: go_back(); break;
    case Control::pause: toggle_pause(); break;
    case Control::step: step_one(); break;
    case Control::slower: change_speed(-1); break;
    case Control::faster: change_speed(+1); break;
    case Control::star: toggle_star(); break;
    case Control::remove: delete_replay(); break;
  }
  return r;
}

int btn_speed(Button* b, ButtonEvent event) {
  if (event == ButtonEvent::draw_label) {
    button_draw_text(b, SPEED_LABELS[watch.speed], button_draw_shrink(b));
    return 1;
  }
  return main_btn_framed(b, event);
}

int btn_status(Button* b, ButtonEvent event) {
  if (event == ButtonEvent::draw_label) {
    if (replay_player_stage() == ReplayStage::reading) {
      std::snprintf(watch.status, sizeof watch.status, "READING %d%%",
                    static_cast<int>(replay_player_read_progress() * 100.0f));
    } else {
      std::snprintf(watch.status, sizeof watch.status, "%s%s", replay_player_verified() ? "VERIFIED" : "DIFFERS",
                    replay_player_at_end() ? "  END" : "");
    }
    button_draw_text(b, watch.status, button_draw_shrink(b));
    return 1;
  }
  return main_btn_framed(b, event);
}

Button* control(float column, Control what, const char* text, button_fn fn = btn_control) {
  Button* b = button_ex(column, ROWS - 1, static_cast<int>(what), text, fn);
  if (b) b->font_scale_x *= FONT_WIDTH;
  return b;
}

void refused_layout() {
  main_buttons_start();
  menu_button_title("REPLAY");
  Button* back = menu_button_nav(nullptr, 0, watch.back ? watch.back : main_menu_state());
  menu_bottom_box();
  button_set_layout(1, 3);
  main_buttons_warning_colour();
  if (Button* b = button_ex(0, 0.5f, 0, watch.sentence, main_btn_wrap)) {
    b->disabled = 1;
    b->font_scale_x *= FONT_WIDTH;
  }
  main_buttons_default_colour();
  main_cursors_reset_to(back);
}

void watch_layout() {
  main_buttons_start();
  button_set_layout(COLUMNS, ROWS);
  buttons_set_pulse(0.0f, 1.0f);
  const ReplayHeader& h = replay_player_header();
  std::snprintf(watch.info, sizeof watch.info, "%s  %s v %s", replay_arena_name(h.rules.arena),
                replay_side_label(h.rules.side[0]), replay_side_label(h.rules.side[1]));
  button_set_layout(2, ROWS);
  if (Button* b = menu_button_label(0, 0, watch.info)) {
    b->backing = 0;
    b->font_scale_x *= FONT_WIDTH;
  }
  button_set_layout(4, ROWS);
  if (Button* b = button_ex(3, 0, 0, "", btn_status)) {
    b->label = 1;
    b->backing = 0;
    b->font_scale_x *= FONT_WIDTH;
  }
  button_set_layout(1, ROWS);
  if (Button* bar = button_ex(0, ROWS - 2, 0, "", btn_progress)) {
    bar->font_scale_x *= FONT_WIDTH;
    bar->no_pulse = 1;
  }
  button_set_layout(COLUMNS, ROWS);
  main_buttons_link_colour();
  control(0, Control::back, "BACK");
  main_buttons_action_colour();
  Button* pause = control(1, Control::pause, "PAUSE");
  control(2, Control::step, "STEP");
  main_buttons_default_colour();
  control(3, Control::slower, "-");
  if (Button* speed = control(4, Control::slower, "", btn_speed)) speed->label = 1;
  control(5, Control::faster, "+");
  main_buttons_action_colour();
  Button* star = control(6, Control::star, "STAR");
  main_buttons_warning_colour();
  Button* remove = control(7, Control::remove, "DELETE");
  main_buttons_default_colour();
  if (!in_library()) {
    if (star) star->disabled = 1;
    if (remove) remove->disabled = 1;
  }
  main_cursors_reset_to(pause);
}

void layout() {
  switch (replay_player_stage()) {
    case ReplayStage::refused: refused_layout(); break;
    case ReplayStage::closed:
    case ReplayStage::reading:
    case ReplayStage::ready: watch_layout(); break;
  }
  watch.stage_shown_ready = replay_player_stage() == ReplayStage::ready;
}

// --- Keys -----------------------------------------------------------------------

void keys() {
  if (keydown(K_SPACE)) toggle_pause();
  if (keydown(K_ENTER) || keydown(K_KP_ENTER)) step_one();
  if (keydown(K_MINUS) || keydown(K_KP_MINUS)) change_speed(-1);
  if (keydown(K_PLUS) || keydown(K_EQUALS) || keydown(K_KP_PLUS)) change_speed(+1);
  const int64_t step = keyshift() ? SEEK_STEP_LONG : SEEK_STEP;
  if (keydown(K_LEFT)) seek_by(-step);
  if (keydown(K_RIGHT)) seek_by(step);
  if (keydown(K_HOME)) seek_to(0);
  if (keydown(K_END)) seek_to(replay_player_ticks());
  if (keydown(K_F)) toggle_star();
  if (keydown(K_DEL)) delete_replay();
}

void trace() {
  ReplayTraceLine line{};
  switch (replay_player_stage()) {
    case ReplayStage::closed:
    case ReplayStage::refused: line.state = "refused"; break;
    case ReplayStage::reading: line.state = "reading"; break;
    case ReplayStage::ready: line.state = "ready"; break;
  }
  line.tick = replay_player_tick();
  line.ticks = replay_player_ticks();
  line.paused = watch.paused ? 1 : 0;
  line.speed = SPEED_NAMES[watch.speed];
  line.verified = replay_player_stage() == ReplayStage::ready ? (replay_player_verified() ? 1 : 0) : -1;
  line.starred = watch.starred ? 1 : 0;
  line.keys = replay_player_key_frames();
  line.file = file_name(watch.path);
  trace_replay_tick(line);
}

// --- The state -----------------------------------------------------------------

void enter() {
  qor_set_quit_key(0);  // Escape goes back
  watch.paused = false;
  watch.speed = NORMAL_SPEED;
  watch.quarters = 0;
  watch.delete_timer = 0;
  watch.hum_stopped = false;
  watch.starred = replay_name_starred(file_name(watch.path));
  stop_hum();
  const ReplayError e = replay_player_open(watch.path);
  if (e != ReplayError::none) {
    replay_error_sentence(e, watch.path, watch.sentence, sizeof watch.sentence);
    std::fprintf(stderr, "vintrelplus: %s\n", watch.sentence);
  }
  main_set_pointer_activity(0);
  layout();
}

void update() {
  const StateDef* here = state_current();
  if (main_update_with_buttons(3)) layout();
  if (state_current() != here) return;
  if (keydown(K_ESC) || keydown(K_BS)) {
    go_back();
    return;
  }
  if (watch.delete_timer > 0) watch.delete_timer--;
  switch (replay_player_stage()) {
    case ReplayStage::closed:
    case ReplayStage::refused:
      if (!game.game_started) main_match_tick(0);  // the arena behind the page, as behind the menus
      break;
    case ReplayStage::reading:
      if (replay_player_read(READ_SLICE)) {
        match_sounds_reset();
        game_music_inputs();
      }
      break;
    case ReplayStage::ready:
      if (!watch.stage_shown_ready) layout();
      keys();
      if (state_current() != here) return;  // deleted
      play_on();
      break;
  }
  trace();
}

void render() {
  if (replay_player_stage() == ReplayStage::refused) {
    menu_common_render();
    return;
  }
  game_render_frame();
}

void leave() {
  stop_hum();
  replay_player_close();
  // The menus get their arena again, idle behind them.
  main_new_match();
}

}  // namespace

StateDef* replay_watch_state() { return &state; }

void replay_watch_prepare(const char* path, StateDef* back) {
  std::snprintf(watch.path, sizeof watch.path, "%s", path ? path : "");
  watch.back = back;
}
