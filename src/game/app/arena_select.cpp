// Arena select: the selected arena's description over the live arena,
// arrows to step through the arenas, and LET'S FIGHT.
#include <algorithm>
#include <cstdio>

#include "game/app/cursors.h"
#include "game/app/menu_buttons.h"
#include "game/app/menus.h"
#include "game/app/shell.h"
#include "game/app/trace.h"
#include "game/app/match_screen.h"
#include "game/app/settings.h"
#include "game/match/game.h"
#include "game/render/scene.h"
#include "game/world/arena_rules.h"
#include "game/world/mapgen.h"
#include "qor/input/input.h"

namespace {

constexpr int DESCRIPTION_MARGIN = 12;   // glyph pixels kept free of the wrapped text
constexpr int DESCRIPTION_MAX = 512;     // bytes of the description text
constexpr float FIGHT_SIZE = 1.5f;       // LET'S FIGHT is larger than its cell
constexpr char ARROW_LEFT[] = "\x8c";
constexpr char ARROW_RIGHT[] = "\x8e";

void enter();
void update();
void render();
StateDef state = {enter, update, render, nullptr};

struct ArenaSelect {
  char description[DESCRIPTION_MAX] = {};
};
ArenaSelect select;

// Appends to the description; text that does not fit is cut.
void append(std::size_t* n, const char* format, const char* text) {
  if (*n >= sizeof select.description - 1) return;
  const int w = std::snprintf(select.description + *n, sizeof select.description - *n, format, text);
  if (w > 0) *n = std::min(sizeof select.description - 1, *n + static_cast<std::size_t>(w));
}

void append_number(std::size_t* n, const char* format, int value) {
  if (*n >= sizeof select.description - 1) return;
  const int w = std::snprintf(select.description + *n, sizeof select.description - *n, format, value);
  if (w > 0) *n = std::min(sizeof select.description - 1, *n + static_cast<std::size_t>(w));
}

// "NAME" - SWORDS - ... - 5 rooms, by AUTHOR.
int btn_map_desc(Button* b, ButtonEvent event) {
  if (event == ButtonEvent::draw_label) {
    std::size_t n = 0;
    select.description[0] = 0;
    append(&n, "\"%s\"", mapgen.map_name ? mapgen.map_name : "");
    append(&n, " - %s", arena_field(ArenaField::karate) ? "KARATE" : "SWORDS");
    if (arena_field(ArenaField::iron)) append(&n, "%s", " - IRON");
    if (arena_field(ArenaField::lives)) append(&n, "%s", " - LIVES");
    if (arena_field(ArenaField::no_vintrel_goal) == 0) append(&n, "%s", " - VINTREL");
    if (const int target = arena_field(ArenaField::score_target)) {
      append_number(&n, " - SCORE %d POINTS", target);
    }
    if (mapgen_room_defs() > 1) append_number(&n, " - %d rooms", mapgen_room_defs());
    if (mapgen.map_author) append(&n, "\nby %s", mapgen.map_author);
    b->text = select.description;
  }
  return main_btn_wrap(b, event);
}

// The arrows: the next or previous arena, built at once behind the page.
int btn_mode_sel(Button* b, ButtonEvent event) {
  if (event == ButtonEvent::clicked) {
    // The stored index is normalised by every build, so the step cannot overflow.
    settings[SET_ARENA] = arena_field(ArenaField::arena) + b->value;
    main_new_match();
  }
  return main_btn_framed(b, event);
}

void enter() {
  menu_common_page_setup("ARENA SELECT", nullptr, main_menu_state());
  main_buttons_default_colour();
  button_set_layout(1, 3);
  if (Button* d = button_ex(0, 0, 0, "MAP", btn_map_desc)) {
    d->disabled = 1;
    d->font_scale_x *= 0.5f;
    d->param[0] = DESCRIPTION_MARGIN;
  }
  button_set_layout(3, 6);
  Button* fight = button_ex(1, 4.5f, 0, "LET'S FIGHT", main_btn_disco);
  if (fight) {
    button_set_w(fight, fight->w * FIGHT_SIZE);
    button_set_h(fight, fight->h * FIGHT_SIZE);
    fight->target = &game_state;
  }
  button_set_layout(5, 6);
  button_ex(0, 4, -1, ARROW_LEFT, btn_mode_sel);
  button_ex(4, 4, +1, ARROW_RIGHT, btn_mode_sel);
  main_cursors_reset_to(fight);
}

void update() {
  if (!menu_common_update(main_menu_state(), K_ESC)) return;
  trace_menu_tick("arena");
}

void render() {
  game_render_begin();
  game_render();
  main_draw();
}

}  // namespace

StateDef* arena_select_state() { return &state; }
