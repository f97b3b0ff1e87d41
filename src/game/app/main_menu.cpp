// The main menu: the title over the live arena, the credits scroller,
// START, REPLAYS and ONLINE, each side's player/computer switch, the fighters' colour
// buttons and the options icon.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/app/app.h"
#include "game/app/controllers.h"
#include "game/app/cursors.h"
#include "game/app/greetz.h"
#include "game/app/layout.h"
#include "game/app/menu_buttons.h"
#include "game/app/menus.h"
#include "game/app/online_link.h"
#include "game/app/settings.h"
#include "game/app/shell.h"
#include "game/app/trace.h"
#include "game/audio/music.h"
#include "game/fighters/thing.h"
#include "game/match/colours.h"
#include "game/app/match_screen.h"
#include "game/match/game.h"
#include "game/match/game_state.h"
#include "game/render/gfx.h"
#include "game/render/scene.h"
#include "game/render/text.h"
#include "qor/core/qor.h"
#include "qor/gfx/glyphs.h"
#include "qor/gfx/turtle.h"
#include "qor/gfx/sprite_batch.h"
#include "qor/input/input.h"
#include "qor/platform/wrapper.h"
#include "qor/util/sine.h"

namespace {

constexpr const char* TITLE = "VARARU-";
constexpr float TITLE_SCALE_X = 3.0f;    // times the UI scale
constexpr float TITLE_SCALE_Y = 6.0f;
constexpr float TITLE_Y = 8.0f;          // in the title's scaled units
constexpr float SCROLLER_SPEED = 0.75f;  // view pixels per UI tick
constexpr float SCROLLER_Y = 10.0f;      // view pixels
constexpr int SCROLLER_CELL = 8;         // view pixels per character
constexpr float SCROLLER_GAP = 2.0f;     // view pixels kept free around every button
constexpr float SHARED_ROW_LETTERS = 0.6f;  // letter width of REPLAYS and ONLINE, side by side

// Colour buttons: which fighter and which of its two colours.
constexpr char GLYPH_COLOUR0[] = "\x89";
constexpr char GLYPH_COLOUR1[] = "\x8a";

void enter();
void update();
void render();
void leave();
StateDef state = {enter, update, render, leave};

struct MainMenu {
  int changed = 0;  // 1 when a setting changed since the page was entered
  char label[16] = {};
};
MainMenu menu;

// "PLAYR 1" / "CPU 2": the side's controller; a click hands the side to the
// computer at the level chosen in the options, or back to its player (the
// level stays chosen for next time).
int human_btn_toggle(Button* b, ButtonEvent event) {
  if (event == ButtonEvent::draw_label) {
    std::snprintf(menu.label, sizeof menu.label, "%s %d", b->on ? "CPU" : "PLAYR", b->value);
    button_draw_text(b, menu.label, button_draw_shrink(b));
    return 1;
  }
  if (event == ButtonEvent::clicked && b->bound) {
    const int fighter = b->value - 1;
    if (*b->bound != CONTROLLER_HUMAN) {
      controller_set_computer_choice(fighter, *b->bound);
      *b->bound = CONTROLLER_HUMAN;
    } else {
      *b->bound = controller_computer_choice(fighter);
    }
    b->on = *b->bound != CONTROLLER_HUMAN ? 1 : 0;
    menu.changed = 1;
    return main_btn_framed(b, event);
  }
  return main_btn_toggle(b, event);
}

// Steps one colour of one fighter: forward, or back for the right mouse
// button and a cursor's jump.
int btn_player_colour(Button* b, ButtonEvent event) {
  const int fighter = b->value;
  const int second = b->param[0];
  if (event == ButtonEvent::clicked) {
    game_inc_player_colour_ex(fighter, second, (b->click_mode & 0x02) ? -1 : 1);
    if (Thing* f = game.player[fighter]) {
      f->colour = game_player_colour(fighter, 0);
      f->colour2 = game_player_colour(fighter, 1);
    }
    menu.changed = 1;
  } else if (event == ButtonEvent::draw_label) {
    const Rgba c = game_player_colour(fighter, second);
    turtle_set_rgba(c.r, c.g, c.b, c.a * buttons_fade());
    button_draw_text(b, b->text, button_draw_shrink(b));
    return 1;
  }
  return main_btn_framed(b, event);
}

void colour_button(float column, int fighter, int second) {
  Button* b = button_ex(column, 5, fighter, second ? GLYPH_COLOUR1 : GLYPH_COLOUR0, btn_player_colour);
  if (b) b->param[0] = second;
}

void main_layout() {
  main_buttons_start();
  button_set_layout(6, 7);
  buttons_fg(1, 1, 1, 1);
  if (Button* icon = button_ex(5, 0, 0, nullptr, main_btn_icon)) {
    icon->backing = 0;
    icon->target = options_state();
  }
  menu_bottom_box();
  button_set_layout(3, 6);
  buttons_bg(1, 0.25f, 0.25f, 1);
  Button* start = button_ex(1, 4.5f, 0, "START", main_btn_disco);
  if (start) start->target = arena_select_state();
  // The kept replays, right above START (a cursor's up from START), and
  // online play beside them when the program has it.
  main_buttons_link_colour();
  if (online_link().menu) {
    // Two halves of START's width, in narrower letters.
    button_set_layout(6, 6);
    if (Button* replays = button(2, 3.5f, 0, "REPLAYS")) {
      replays->target = replay_list_state();
      replays->font_scale_x *= SHARED_ROW_LETTERS;
    }
    if (Button* online = button(3, 3.5f, 0, "ONLINE")) {
      online->target = online_link().menu;
      online->font_scale_x *= SHARED_ROW_LETTERS;
    }
    button_set_layout(3, 6);
  } else if (Button* replays = button(1, 3.5f, 0, "REPLAYS")) {
    replays->target = replay_list_state();
  }
  buttons_bg(0.5f, 0.5f, 0.5f, 1);
  if (Button* b = button_ex(0, 4, 1, nullptr, human_btn_toggle)) b->bound = &settings[SET_P1_CPU];
  if (Button* b = button_ex(2, 4, 2, nullptr, human_btn_toggle)) b->bound = &settings[SET_P2_CPU];
  main_buttons_default_colour();
  button_set_layout(6, 6);
  colour_button(1, 0, 0);
  colour_button(0, 0, 1);
  colour_button(4, 1, 0);
  colour_button(5, 1, 1);
  main_cursors_reset_to(start);
}

void enter() {
  main_new_match();
  game_pick_random_tune();
  game_set_exit_state(&state);
  menu.changed = 0;
  main_layout();
  main_set_click_guard(1);
  qor_set_quit_key(K_ESC);
}

void update() {
  if (keydown(K_F5)) {
    state_switch(&state);
    return;
  }
  // The guard is counted down after the buttons had their turn, so the
  // mouse is ignored for the first tick on this screen: a release that
  // follows the click which led here cannot press START as well.
  const int guard = main_click_guard();
  if (main_update_with_buttons(3)) main_layout();
  if (guard > 0 && main_click_guard() == guard) main_set_click_guard(guard - 1);
  if (state_current() != &state) return;
  main_match_tick(0);
  trace_menu_tick("menu");
  if (keyctrl() && keydown(K_Q)) qor_quit();
}

void draw_title() {
  const Turtle saved = turtle_save();
  turtle_set_angle(0);
  turtle_set_scalex(TITLE_SCALE_X * global_scale);
  turtle_set_scaley(TITLE_SCALE_Y * global_scale);
  turtle_set_posx_unscaled(wrapper_display_w() * 0.5);
  turtle_set_posy_unscaled(TITLE_Y * turtle.scale_y);
  // A drop shadow one UI pixel down and right, whatever the title's scale.
  const Turtle at = turtle_save();
  turtle_set_pos_unscaled(at.x + global_scale, at.y + global_scale);
  turtle_set_rgba(0, 0, 0, 1);
  plot_text_noshadow(TITLE, GLYPHS_ALIGN_CENTRE);
  turtle_restore(at);
  turtle_set_rgba(1, 1, 1, 1);
  plot_text_noshadow(TITLE, GLYPHS_ALIGN_CENTRE);
  turtle_restore(saved);
}

void render() {
  game_render_begin();
  game_render();
  draw_title();
  turtle_set_scale(global_scale);
  main_draw_text_scroller(SCROLLER_SPEED, SCROLLER_Y);
  main_draw();
}

void leave() {
  buttons_start();
  qor_set_quit_key(0);
  main_set_click_guard(0);  // the guard is this screen's: other screens take the mouse at once
  if (menu.changed) app_state_save();
  menu.changed = 0;
}

// A letter's extent, display pixels: the glyph cell (SCROLLER_CELL square)
// with its left middle at the turtle, tilted either way by up to `angle`.
struct Extent {
  double x0, y0, x1, y1;
};

Extent letter_extent(double angle) {
  const double s = turtle.scale_x != 0.0 ? std::fabs(turtle.scale_x) : 1.0;
  const double c = std::fabs(cosine_deg(angle));
  const double n = std::fabs(sine_deg(angle));
  const double half = SCROLLER_CELL * 0.5;
  return {turtle.x - s * half * n, turtle.y - s * (half * c + SCROLLER_CELL * n),
          turtle.x + s * (SCROLLER_CELL * c + half * n), turtle.y + s * (half * c + SCROLLER_CELL * n)};
}

// How visible a letter may be so the scroller stays clear of every button
// on the page (the options icon shares its row): 0 when it would touch a
// button or come within SCROLLER_GAP of one, rising to 1 over the cell
// before that, so letters fade out ahead of a button instead of passing
// over it.
float scroller_clearance(const Extent& e) {
  const double s = turtle.scale_x != 0.0 ? std::fabs(turtle.scale_x) : 1.0;
  const double gap = SCROLLER_GAP * s;
  const double fade = SCROLLER_CELL * s;
  double nearest = fade;
  for (int i = 0; i < button_count(); i++) {
    const Button* b = button_get(i);
    const double bx = b->x + b->offset_x;
    const double by = b->y + b->offset_y;
    const double x0 = bx - b->w * 0.5 - gap, x1 = bx + b->w * 0.5 + gap;
    const double y0 = by - b->h * 0.5 - gap, y1 = by + b->h * 0.5 + gap;
    if (e.y1 <= y0 || e.y0 >= y1) continue;  // above or below the button's band
    const double apart = std::max(x0 - e.x1, e.x0 - x1);  // negative: they overlap
    nearest = std::min(nearest, apart);
  }
  return static_cast<float>(std::clamp(nearest / fade, 0.0, 1.0));
}

}  // namespace

StateDef* main_menu_state() { return &state; }

void main_draw_text_scroller(float speed, float y) {
  const int length = greetz_length();
  if (length <= 0) return;  // nothing to scroll (and nothing to divide by)
  const char* text = greetz_text();
  const Turtle saved = turtle_save();
  const double scale = turtle.scale_x != 0.0 ? turtle.scale_x : 1.0;
  const int cells = static_cast<int>(std::floor(game_w * 0.125f + 4.0f));
  const double offset = static_cast<double>(main_ui_ticks()) * speed;
  const double fraction = std::fmod(offset, SCROLLER_CELL);
  for (int j = 0; j < cells; j++) {
    const long long first = static_cast<long long>(std::floor(j + offset / SCROLLER_CELL)) - cells;
    const long long m = first % length;  // truncated: the text has not arrived yet while negative
    // Each letter bobs and tilts with the wave at the previous cell's place.
    const double phase = 4.0 * (turtle.x / scale) - 3.0 * game.game_ticks;
    const double angle = 15.0 * sine_deg(phase + 90.0);
    turtle_set_angle(angle);
    turtle_set_pos(SCROLLER_CELL * j - 16 - fraction, y + 3.0 * sine_deg(phase));
    if (m < 0) continue;
    const float alpha = scroller_clearance(letter_extent(angle));
    if (alpha <= 0.0f) continue;
    turtle_set_rgba(0.5f + 0.5f * sine_deg(phase), 0.5f + 0.5f * sine_deg(phase + 120),
                    0.5f + 0.5f * sine_deg(phase + 240), alpha);
    glyphs_batch_plot_ex(&font8x8, text + m, 1, GLYPHS_ALIGN_LEFT, SPRITE_BATCH_NORMAL);
  }
  turtle_restore(saved);
}
