// What every menu page shares: defaults, colour presets, the title row and
// its navigation, and the menus' update and render.
#include "game/app/cursors.h"
#include "game/app/layout.h"
#include "game/app/menu_buttons.h"
#include "game/app/menu_sounds.h"
#include "game/app/menus.h"
#include "game/app/shell.h"
#include "game/app/match_screen.h"
#include "game/match/game.h"
#include "game/match/game_state.h"
#include "game/render/gfx.h"
#include "game/render/scene.h"
#include "qor/gfx/sprite.h"
#include "qor/gfx/sprite_batch.h"
#include "qor/gfx/turtle.h"
#include "qor/platform/wrapper.h"

namespace {

constexpr float BOX_MARGIN = 4.0f;      // view pixels between the screen edge and the buttons
constexpr int PLAYER1_LINK = 17;        // link values naming the player they belong to
constexpr int PLAYER2_LINK = 18;
constexpr float TITLE_SHARE = 0.6f;     // of the title row left between the navigation buttons
constexpr float BACKDROP_DIM = 0.5f;    // share of the arena's brightness kept behind a page

const char ARROW_LEFT[] = {MENU_GLYPH_LEFT, 0};
const char ARROW_RIGHT[] = {MENU_GLYPH_RIGHT, 0};

float margin_x() { return game_w > 0.0f ? BOX_MARGIN / game_w : 0.0f; }
float margin_y() { return game_h > 0.0f ? BOX_MARGIN / game_h : 0.0f; }

// The backdrop darkened: a black veil of the solid backing sprite over the
// whole display.
void dim_backdrop(float keep) {
  const Sprite* s = sprite_get(glyphs_id + MENU_BACKING_SPRITE);
  if (s->w <= 0 || s->h <= 0) return;
  const Turtle saved = turtle_save();
  turtle_set_angle(0);
  turtle_set_pos_unscaled(wrapper_display_w() * 0.5, wrapper_display_h() * 0.5);
  turtle_set_scalex(static_cast<double>(wrapper_display_w()) / s->w);
  turtle_set_scaley(static_cast<double>(wrapper_display_h()) / s->h);
  turtle_set_rgba(0, 0, 0, 1.0f - keep);
  sprite_batch_plot(s, 0, SPRITE_BATCH_NORMAL);
  turtle_restore(saved);
}

}  // namespace

void main_buttons_box() {
  button_set_box(margin_x(), margin_y(), 1.0f - margin_x(), 1.0f - margin_y());
}

void menu_bottom_box() {
  const float c = margin_y();
  button_set_box(margin_x(), c + (1.0f - 2.0f * c) / 6.0f, 1.0f - margin_x(), 1.0f - c);
}

void main_buttons_start() {
  turtle_set_scale(global_scale);
  buttons_start();
  buttons_set_font(&font8x8);
  buttons_set_sprites(glyphs_id);
  buttons_set_font_scale(1.0f);
  main_buttons_box();
  button_set_layout(4, 4);
  buttons_set_pulse(0.2f, 1.0f);
  buttons_set_action(main_btn_framed);
  buttons_set_default_backing(MENU_BACKING_SPRITE);
  buttons_set_default_shrink(3.0f);
  buttons_set_default_squeeze(1000.0f, 1.0f);
  buttons_set_click_defaults(0, 1, 0);
  buttons_set_fade(1.0f);
  buttons_set_fg_additive(0);
  buttons_set_bg_additive(0);
  buttons_bg(1, 0.5f, 0.5f, 1);
  buttons_fg(1, 1, 1, 1);
  buttons_hi_bg(0.5f, 0.5f, 1, 1);
  buttons_hi_fg(1, 1, 1, 1);
  buttons_dis_bg(0, 0, 0, 0.25f);
  buttons_dis_fg(1, 1, 1, 1);
}

void main_buttons_default_colour() {
  buttons_bg(1, 0.5f, 0.5f, 1);
  buttons_fg(1, 1, 1, 1);
}
void main_buttons_action_colour() {
  buttons_bg(1, 0.5f, 1, 1);
  buttons_fg(1, 1, 1, 1);
}
void main_buttons_link_colour() {
  buttons_bg(0.5f, 1, 0.5f, 1);
  buttons_fg(1, 1, 1, 1);
}
void main_buttons_warning_colour() {
  buttons_bg(1, 0.25f, 0.25f, 1);
  buttons_fg(1, 1, 0.25f, 1);
}

Button* menu_button_title(const char* text) {
  button_set_layout(1, 7);
  Button* b = button(0, 0, 0, text);
  if (!b) return nullptr;
  b->backing = 0;
  b->label = 1;
  b->font_scale_x *= 2.0f;
  // A long title is narrowed to the row's middle three fifths, between the
  // navigation buttons at its ends.
  button_set_squeeze_x(b, TITLE_SHARE, 1.0f);
  return b;
}

Button* menu_button_label(float column, float row, const char* text) {
  Button* b = button(column, row, 0, text);
  if (b) b->label = 1;
  return b;
}

Button* menu_button_link(float column, float row, const char* text, StateDef* state) {
  main_buttons_link_colour();
  Button* b = button_ex(column, row, 0, text, btn_player_filter);
  if (b) b->target = state;
  main_buttons_default_colour();
  return b;
}

Button* menu_button_nav(const char* text, int right, StateDef* state) {
  button_set_layout(5, 7);
  main_buttons_link_colour();
  const char* label = text ? text : (right ? ARROW_RIGHT : ARROW_LEFT);
  Button* b = button(right ? 4.0f : 0.0f, 0, 0, label);
  if (b) b->target = state;
  main_buttons_default_colour();
  return b;
}

Button* menu_common_nav_bar(const char* text, StateDef* state) {
  if (!game.game_started) return menu_button_nav(nullptr, 0, state);
  Button* back = menu_button_nav(text, 0, state);
  menu_button_nav(nullptr, 1, match_owner_screen());
  return back;
}

Button* menu_common_page_setup(const char* title, const char* text, StateDef* state) {
  main_buttons_start();
  menu_button_title(title);
  Button* nav = menu_common_nav_bar(text, state);
  menu_bottom_box();
  return nav;
}

int menu_common_update(StateDef* target, int key) {
  StateDef* here = state_current();
  if (main_update_with_buttons(3)) state_switch(here);  // the page follows the new display size
  if (state_current() != here) return 0;
  if (key && target && keydown(key)) {
    state_switch(target);
    return 0;
  }
  if (!game.game_started) {
    main_match_tick(0);
  } else if (match_owner().behind) {
    match_owner().behind();  // a match that cannot wait (online) goes on behind the page
  }
  return state_current() == here ? 1 : 0;
}

void menu_common_render() {
  game_render_begin();
  game_render();
  dim_backdrop(BACKDROP_DIM);
  turtle_set_rgba(1, 1, 1, 1);
  main_draw();
}

int btn_player_filter(Button* b, ButtonEvent event) {
  if (event == ButtonEvent::clicked && (b->value == PLAYER1_LINK || b->value == PLAYER2_LINK)) {
    const int pointer = b->clicking - 1;
    const int player = pointer - CURSOR_POINTER_BASE;
    if (player >= 0 && player < CURSOR_PLAYERS && player != b->value - PLAYER1_LINK) {
      menu_sound_refuse();
      main_cursor_spin(player);
      return 0;
    }
  }
  return main_btn_framed(b, event);
}
