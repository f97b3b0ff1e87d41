// The error screen after a caught fault: "* PROBLEM *", the report in a red
// box over the arena, and OK back to the main menu. For its first
// ERROR_LOCK_TICKS ticks the players' cursors stay locked, so a button held
// at the moment of the fault cannot dismiss it.
#include "game/app/crash.h"
#include "game/app/match_screen.h"
#include "game/app/cursors.h"
#include "game/app/menu_buttons.h"
#include "game/app/menus.h"
#include "game/app/shell.h"
#include "game/app/trace.h"
#include "game/audio/sounds.h"
#include "game/match/game.h"
#include "game/render/scene.h"
#include "game/app/match_screen.h"
#include "game/replay/replay_record.h"
#include "qor/config.h"
#include "qor/core/qor.h"
#include "qor/input/input.h"

namespace {

constexpr int RESET_AFTER_FAULTS = 2;   // more consecutive faults than this rebuild the match
constexpr float ALARM_DECAY = 3000;     // ms: the alarm lasts as long as the lock
constexpr float ALARM_DUTY = 1.0f;      // the modulator's shape
constexpr float ALARM_DUTY2 = 0.75f;    // the carrier's shape
constexpr ButtonColour REPORT_BG = {1, 0, 0, 0.75f};  // the red box behind the report

void signal_enter();
void enter();
void update();
void render();
StateDef signal_variant = {signal_enter, update, render, nullptr};
StateDef shown = {enter, update, render, nullptr};

struct ErrorScreen {
  int lock_timer = 0;  // ticks left with the cursors locked; set by each fault
};
ErrorScreen screen;

// A shredding crash and a falling alarm whose pitch rises with each
// consecutive fault.
void play_alarm(int consecutive) {
  sound_shred(1, 1000);
  EffectSlot* alarm = sound_fm(5, 500, 125);
  alarm->pitch = static_cast<float>(consecutive);
  alarm->decay = ALARM_DECAY;
  alarm->duty = ALARM_DUTY;
  alarm->duty2 = ALARM_DUTY2;
}

void signal_enter() {
  // A match broken off by a fault inside a tick cannot be played again to
  // the state it is left in: its recording is dropped (an online match is
  // left as well, the other side told).
  if (match_owner().broken) match_owner().broken();
  replay_record_abandon();
  screen.lock_timer = ERROR_LOCK_TICKS;
  const int consecutive = crash_count_fault();
  play_alarm(consecutive);
  // Faults in quick succession, or one on every tick, may come from the
  // match itself: start a new one (its rules from the settings, a seed of
  // its own: nothing of the faulty match is kept).
  if (consecutive > RESET_AFTER_FAULTS || crash_rebuild_due()) {
    main_new_match();
    crash_match_rebuilt();
  }
  state_switch(&shown);
}

void enter() {
  qor_set_quit_key(0);  // Escape leads to the main menu, whatever screen faulted
  main_buttons_start();
  menu_button_title("* PROBLEM *");
  Button* ok = menu_button_nav("OK", 0, main_menu_state());
  menu_bottom_box();
  main_cursors_reset_to(ok);
  button_set_layout(1, 1);
  error_set_string();
  if (Button* report = button_ex(0, 0, 0, error_report(), main_btn_wrap)) {
    report->disabled = 1;
    report->dis_bg = REPORT_BG;
  }
}

void update() {
  main_cursors_disable(0);
  if (screen.lock_timer > 0) {
    main_cursors_disable(1);
    screen.lock_timer--;
  } else {
    crash_calm();
  }
  if (menu_common_update(main_menu_state(), K_ESC)) trace_menu_tick("error");
  crash_error_screen_ran();
}

void render() {
  game_render_begin();
  game_render();
  main_draw();
}

}  // namespace

StateDef* error_signal_state() { return &signal_variant; }
StateDef* error_state() { return &shown; }
int error_lock_ticks_left() { return screen.lock_timer; }
