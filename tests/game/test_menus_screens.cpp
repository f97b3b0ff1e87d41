// The menu screens played through their real updates: the way between
// screens and into and out of a match, what each page offers, and the
// settings its buttons change.
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

#include "game/app/controllers.h"
#include "game/match/match_hash.h"
#include "game/match/sim.h"
#include "qor/util/rnd.h"
#include "menu_fixture.h"
#include "game/audio/music.h"
#include "game/fighters/thing.h"
#include "game/world/mapgen.h"
#include "qor/files/file.h"
#include "qor/gfx/sprite_batch.h"

namespace {

// What the scripted players of a match press: a function of the match tick.
uint8_t scripted(int fighter) {
  return sim_generated_command(3, fighter, static_cast<int>(game.game_ticks), fighter == 0 ? 1 : -1);
}

class MenuScreens : public MenuFixture {
 protected:
  // A match started from the menus, played 600 ticks with a pause in the
  // middle; with `meddle` the window changes size (F1), goes full screen
  // (F11) and the pause menu's options change. Returns the match's hash.
  static uint64_t paused_match(bool meddle) {
    main_seed_matches(1234);
    tap(K_B);
    tap(K_B);
    EXPECT_EQ(state_current(), &game_state);
    game_set_command_source(scripted);
    ticks(300);
    // Each key takes a tick of the match; the plain run plays them too.
    if (meddle) {
      tap(K_F1);
      tap(K_F11);
    } else {
      ticks(2);
    }
    tap(K_ESC);
    EXPECT_EQ(state_current(), paused_options_state());
    if (meddle) {
      mouse_click(find("CPU2"));
      mouse_click(find("Sound"));
      settings[SET_P2_CPU] = CONTROLLER_HARD;
    }
    tap(K_ESC);
    EXPECT_EQ(state_current(), &game_state);
    ticks(300);
    game_set_command_source(nullptr);
    return game_state_hash();
  }

  // Player 1's attack on START, then on LET'S FIGHT: the way into a match.
  static void start_match_with_keys() {
    tap(K_B);
    ASSERT_EQ(state_current(), arena_select_state());
    tap(K_B);
    ASSERT_EQ(state_current(), &game_state);
  }
};

Button* bound_to(int field) {
  for (int i = 0; i < button_count(); i++) {
    if (button_get(i)->bound == &settings[field]) return button_get(i);
  }
  return nullptr;
}

TEST_F(MenuScreens, EscapeQuitsTheMainMenuAndGoesBackEverywhereElse) {
  EXPECT_EQ(qor_quit_key(), K_ESC) << "the main menu quits on Escape";
  EXPECT_STREQ(under_cursor(0), "START") << "the cursors wait on START";
  EXPECT_STREQ(under_cursor(1), "START");
  tap(K_B);
  ASSERT_EQ(state_current(), arena_select_state());
  EXPECT_EQ(qor_quit_key(), 0);
  tap(K_ESC);
  EXPECT_EQ(state_current(), main_menu_state());
  state_switch(options_state());
  tap(K_ESC);
  EXPECT_EQ(state_current(), main_menu_state());
}

// A match keeps its rules: options changed and the window resized during
// it change nothing of it (they take effect from the next match).
TEST_F(MenuScreens, OptionsAndWindowChangedDuringAMatchLeaveItAlone) {
  const uint64_t plain = paused_match(false);
  state_switch(main_menu_state());
  EXPECT_EQ(paused_match(true), plain);
  EXPECT_NE(game_w, 240.0f) << "the window did change";
  state_switch(main_menu_state());
  tap(K_B);
  tap(K_B);
  EXPECT_EQ(game.rules.side[1], SideControl::hard) << "the next match takes the new setting";
}

TEST_F(MenuScreens, IntoTheMatchThePauseMenuAndBack) {
  start_match_with_keys();
  EXPECT_EQ(game.game_started, 1);
  EXPECT_EQ(game.start_countdown, 90);
  tap(K_ESC);
  ASSERT_EQ(state_current(), paused_options_state());
  // Over a match the page offers QUIT on the left and a way back on the right.
  ASSERT_NE(find("QUIT"), nullptr);
  ASSERT_NE(find("\x8e"), nullptr);
  EXPECT_STREQ(under_cursor(0), "QUIT");
  const int countdown = game.start_countdown;
  ticks(10);
  EXPECT_EQ(game.start_countdown, countdown) << "the match waits behind the pause menu";
  tap(K_ESC);
  ASSERT_EQ(state_current(), &game_state) << "Escape resumes";
  EXPECT_EQ(game.game_started, 1);
  tap(K_ESC);
  mouse_click(find("\x8e"));
  EXPECT_EQ(state_current(), &game_state) << "so does the right arrow";
  tap(K_ESC);
  tap(K_B);  // player 1's cursor on QUIT
  EXPECT_EQ(state_current(), main_menu_state());
  EXPECT_EQ(game.game_started, 0) << "the main menu starts the arena afresh";
}

TEST_F(MenuScreens, OptionsWithoutAMatchHaveOnlyTheBackArrow) {
  state_switch(options_state());
  EXPECT_EQ(find("QUIT"), nullptr);
  EXPECT_EQ(find("\x8e"), nullptr);
  EXPECT_NE(find("\x8c"), nullptr);
  EXPECT_STREQ(under_cursor(0), "\x8c");
  tap(K_B);
  EXPECT_EQ(state_current(), main_menu_state());
}

TEST_F(MenuScreens, TheMenuCommandOpensThePauseMenuDuringPlay) {
  start_match_with_keys();
  ticks(95);  // the start countdown holds the fighters' commands
  ASSERT_EQ(game.start_countdown, 0);
  EXPECT_EQ(main_cursor_disabled(0), 1) << "the cursors sleep during play";
  hold(K_P);
  tick();
  release(K_P);
  EXPECT_EQ(state_current(), paused_options_state());
}

TEST_F(MenuScreens, ControlQAndTheMatchsEndReturnToTheMainMenu) {
  start_match_with_keys();
  hold(K_LCTRL);
  tick();
  tap(K_Q);
  release(K_LCTRL);
  tick();
  EXPECT_EQ(state_current(), main_menu_state());
  start_match_with_keys();
  game.end_countdown = 1;
  tick();
  EXPECT_EQ(state_current(), main_menu_state());
}

TEST_F(MenuScreens, ArenaArrowsStepTheArenaAndTheDescriptionFollows) {
  tap(K_B);
  ASSERT_EQ(state_current(), arena_select_state());
  // The arrows carry their step as their value (the back arrow's is 0).
  auto arrow = [](int step) {
    for (int i = 0; i < button_count(); i++) {
      if (button_get(i)->value == step && button_get(i)->text) return button_get(i);
    }
    return static_cast<Button*>(nullptr);
  };
  struct Case {
    int step;
    int arena;
  };
  const Case cases[] = {{+1, 1}, {+1, 2}, {-1, 1}, {-1, 0}, {-1, 4}};
  for (const Case& c : cases) {
    ASSERT_NE(arrow(c.step), nullptr);
    mouse_click(arrow(c.step));
    ASSERT_EQ(state_current(), arena_select_state());
    EXPECT_EQ(arena_field(ArenaField::arena), c.arena) << "the builder wraps -1 to 4";
    state_render();
    const Button* desc = button_get(2);  // title, back arrow, then the description
    ASSERT_NE(desc->text, nullptr);
    const std::string quoted = std::string("\"") + mapgen.map_name + "\"";
    EXPECT_EQ(std::string(desc->text).rfind(quoted, 0), 0u) << desc->text;
    // The room count shows only for arenas of more than one room.
    EXPECT_EQ(std::string(desc->text).find(" rooms") != std::string::npos, mapgen_room_defs() > 1)
        << desc->text;
  }
}

TEST_F(MenuScreens, EitherSideCanBeSwitchedToTheComputer) {
  Button* p1 = bound_to(SET_P1_CPU);
  ASSERT_NE(p1, nullptr);
  tick();  // past the main menu's first tick
  mouse_click(p1);
  EXPECT_EQ(settings[SET_P1_CPU], CONTROLLER_DEFAULT_COMPUTER) << "no level chosen yet";
  EXPECT_EQ(p1->on, 1);
  // Player 2 with its cursor: right to its colour button, up to its switch.
  tap(K_RIGHT);
  tap(K_UP);
  ASSERT_EQ(main_cursor_button(1), bound_to(SET_P2_CPU));
  tap(K_PERIOD);
  EXPECT_EQ(settings[SET_P2_CPU], CONTROLLER_DEFAULT_COMPUTER);
  mouse_click(p1);
  EXPECT_EQ(settings[SET_P1_CPU], 0);
}

TEST_F(MenuScreens, TheOptionsChooseEachSidesComputerLevel) {
  settings[SET_P2_CPU] = CONTROLLER_GUARD;  // an old file: player 2 is the guard
  state_switch(options_state());
  tick();
  Button* cpu1 = find("CPU1");
  Button* cpu2 = find("CPU2");
  ASSERT_NE(cpu1, nullptr);
  ASSERT_NE(cpu2, nullptr);
  // Player 1 at the keys: the choice is kept for later, the side stays its player's.
  mouse_click(cpu1);
  EXPECT_EQ(controller_computer_choice(0), CONTROLLER_HARD);
  EXPECT_EQ(settings[SET_P1_CPU], CONTROLLER_HUMAN);
  mouse_click(cpu1);
  EXPECT_EQ(controller_computer_choice(0), CONTROLLER_GUARD) << "HARD wraps to GUARD";
  mouse_click(cpu1, 2);
  EXPECT_EQ(controller_computer_choice(0), CONTROLLER_HARD) << "the right button steps back";
  // Player 2 played by the computer plays at the new level at once.
  mouse_click(cpu2);
  EXPECT_EQ(settings[SET_P2_CPU], CONTROLLER_HARD) << "from NORMAL, the default";
  EXPECT_EQ(controller_computer_choice(0), CONTROLLER_HARD) << "sides are apart";

  // The options save on leaving; the main menu's switch hands player 1 to HARD.
  state_switch(main_menu_state());
  settings_set_defaults();
  ASSERT_EQ(settings_load(), SETTINGS_COUNT);
  EXPECT_EQ(controller_computer_choice(0), CONTROLLER_HARD);
  EXPECT_EQ(settings[SET_P2_CPU], CONTROLLER_HARD);
  tick();
  Button* p1 = bound_to(SET_P1_CPU);
  ASSERT_NE(p1, nullptr);
  mouse_click(p1);
  EXPECT_EQ(settings[SET_P1_CPU], CONTROLLER_HARD);
  // A damaged choice byte reads as the default level.
  settings[SET_CPU_CHOICES] = 0x7f7f;
  EXPECT_EQ(controller_computer_choice(0), CONTROLLER_DEFAULT_COMPUTER);
  EXPECT_EQ(controller_computer_choice(1), CONTROLLER_DEFAULT_COMPUTER);
}

TEST_F(MenuScreens, ColourButtonsStepForwardAndBackWithTheRightButton) {
  tick();
  Button* colour = find("\x89");  // player 1's main colour
  ASSERT_NE(colour, nullptr);
  const int before = game_player_colour_index(0, 0);
  mouse_click(colour);
  EXPECT_EQ(game_player_colour_index(0, 0), before + 1);
  const Rgba now = game_player_colour(0, 0);
  EXPECT_EQ(game.player[0]->colour.r, now.r) << "the fighter behind the menu changes too";
  mouse_click(colour, 2);
  EXPECT_EQ(game_player_colour_index(0, 0), before);
}

TEST_F(MenuScreens, TheTuneChoiceWrapsThroughRandom) {
  state_switch(options_state());
  Button* tune = bound_to(SET_TUNE);
  ASSERT_NE(tune, nullptr);
  ASSERT_EQ(settings[SET_TUNE], -1);
  const int count = main_tally_tunes();
  ASSERT_GT(count, 1);
  mouse_click(tune->x - 10, tune->y);
  EXPECT_EQ(settings[SET_TUNE], count - 1) << "left of random is the last tune";
  mouse_click(tune->x + 10, tune->y);
  EXPECT_EQ(settings[SET_TUNE], -1) << "right of the last tune is random";
  settings[SET_TUNE] = 5000;  // a stored value out of range is brought back first
  mouse_click(tune->x + 10, tune->y);
  EXPECT_EQ(settings[SET_TUNE], -1);
}

TEST_F(MenuScreens, SoundAndMusicCheckMarksSwitchTheSettings) {
  state_switch(options_state());
  mouse_click(find("Sound"));
  EXPECT_EQ(settings[SET_SOUND], 0);
  EXPECT_EQ(qor_synth_enabled().load(), 0) << "applied at once";
  mouse_click(find("Music"));
  EXPECT_EQ(settings[SET_MUSIC], 0);
  EXPECT_EQ(qor_zarble_callback(), nullptr);
  mouse_click(find("Sound"));
  EXPECT_EQ(settings[SET_SOUND], 1);
}

// The credits scroller draws letters once the text has scrolled in, and
// nothing at all (rather than dividing by zero) without a text.
TEST_F(MenuScreens, TheScrollerDrawsNothingWithoutACreditsText) {
  ticks(400);  // long enough for the text to scroll in
  SpriteBatch& batch = test_batch0();
  batch.count = 0;
  main_draw_text_scroller(0.75f, 10);
  EXPECT_EQ(batch.count, 0);
  state_render();  // the whole main menu with an empty text
  const char text[] = "HELLO";
  greetz_build(text, sizeof text - 1, "");
  batch.count = 0;
  main_draw_text_scroller(0.75f, 10);
  EXPECT_GT(batch.count, 5) << "the text repeats across the screen";
  batch.count = 0;
}

// The credits scroller shares the top row with the options icon: at every
// window size and every moment of its scroll, no letter it draws touches a
// button of the main menu, and it still shows most of its row.
TEST_F(MenuScreens, TheScrollerKeepsClearOfEveryButton) {
  const char text[] = "THE VINTRELPLUS DEVELOPERS SEND THEIR GREETINGS TO EVERY SWORD FIGHTER";
  greetz_build(text, sizeof text - 1, "");
  struct Size {
    int w, h;
  };
  for (const Size size : {Size{960, 640}, Size{1440, 960}, Size{480, 320}, Size{1920, 1080}}) {
    SCOPED_TRACE(testing::Message() << size.w << "x" << size.h);
    wrapper_set_graphics(size.w, size.h, 0, 0);
    layout_forget();
    adjust_layout();
    state_switch(main_menu_state());
    ASSERT_NE(button_count(), 0);
    SpriteBatch& batch = test_batch0();
    int letters = 0;
    float rightmost = 0;
    for (int t = 0; t < 600; t++) {
      tick();
      batch.count = 0;
      main_draw_text_scroller(0.75f, 10);
      for (int q = 0; q < batch.count; q++) {
        const SpriteQuad& quad = batch.quads[q];
        float x0 = quad.v[0].x, x1 = x0, y0 = quad.v[0].y, y1 = y0;
        for (const BatchVertex& v : quad.v) {
          x0 = std::min(x0, v.x);
          x1 = std::max(x1, v.x);
          y0 = std::min(y0, v.y);
          y1 = std::max(y1, v.y);
        }
        if (t >= 300) letters++;
        rightmost = std::max(rightmost, x1);
        for (int i = 0; i < button_count(); i++) {
          const Button* b = button_get(i);
          const float bx = b->x + b->offset_x, by = b->y + b->offset_y;
          const bool apart = x1 <= bx - b->w / 2 || x0 >= bx + b->w / 2 || y1 <= by - b->h / 2 ||
                             y0 >= by + b->h / 2;
          ASSERT_TRUE(apart) << "tick " << t << ": a letter at (" << x0 << ", " << y0 << ") - (" << x1
                             << ", " << y1 << ") over button " << i << " ("
                             << (b->text ? b->text : "the options icon") << ")";
        }
      }
    }
    // Half a row of letters a frame at least (the row is game_w / 8 cells).
    EXPECT_GT(letters, 300 * game_w / 16) << "the text runs along most of the row";
    EXPECT_GT(rightmost, size.w * 0.6f) << "up to the icon";
  }
  test_batch0().count = 0;
}

// F5 in a match starts it afresh: a new start countdown, and the mouse
// cursor (shown while the mouse was used) hidden until it moves again.
TEST_F(MenuScreens, F5InAMatchStartsItAfresh) {
  state_switch(&game_state);
  ticks(100);
  ASSERT_EQ(game.start_countdown, 0);
  main_set_pointer_activity(100);
  tap(K_F5);
  EXPECT_EQ(state_current(), &game_state);
  EXPECT_GT(game.start_countdown, 87);
  EXPECT_EQ(main_pointer_activity(), 0);
}

// --- Saving while the audio thread plays ------------------------------------------

// Every fsync of this test program comes through fsync below: while armed,
// it notes whether the main thread held the audio device lock.
struct SyncWatch {
  int armed = 0;
  int calls = 0;       // syncs while armed
  int under_lock = 0;  // of them, syncs with the device lock held
};
SyncWatch sync_watch;

uint32_t save_tick = 0;
uint32_t save_clock(unsigned) { return save_tick; }

// Leaving the options saves the settings inside a tick of the real loop,
// which holds the audio device lock around a tick's update. Saving waits
// for the disk; the audio thread must not wait with it.
TEST_F(MenuScreens, SavingTheSettingsLetsTheAudioThreadPlayOn) {
  save_tick = 1000;
  qor_set_clock(save_clock);
  ASSERT_EQ(qor_init(), 1);
  qor_set_logic_rate(60);
  qor_disable_render(1);
  ASSERT_EQ(qor_init_audio_stream(22050, 0), 1);
  state_switch(options_state());
  qor_set_quit_key(0);
  sync_watch = SyncWatch{};
  sync_watch.armed = 1;
  event(INPUT_PRESS, K_ESC);
  event(INPUT_RELEASE, K_ESC);
  save_tick++;
  qor_run(1);
  sync_watch.armed = 0;
  EXPECT_EQ(state_current(), main_menu_state());
  EXPECT_TRUE(file_exists(file_save_path(SETTINGS_FILE_NAME)));
  EXPECT_GE(sync_watch.calls, 1) << "the settings file was synced";
  EXPECT_EQ(sync_watch.under_lock, 0) << "the audio thread waited for the disk";
  EXPECT_EQ(wrapper_audio_lock(), 0) << "the loop let go of the lock after the tick";
  wrapper_audio_unlock();
  qor_disable_render(0);
  qor_exit();
  qor_set_clock(nullptr);
}

}  // namespace

extern "C" int fsync(int fd) {
  if (sync_watch.armed) {
    sync_watch.calls++;
    if (wrapper_audio_lock() == 1) {
      sync_watch.under_lock++;
    } else {
      wrapper_audio_unlock();
    }
  }
  return static_cast<int>(syscall(SYS_fsync, fd));
}
