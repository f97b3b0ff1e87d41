// The replay list: the kept replays (replay/replay_library.h), newest first,
// LIST_ROWS to a page over the live arena. A row opens the watch screen on
// its replay; a replay that cannot be watched is marked in its row (and
// opening it shows why). The arrows under the rows turn the pages (so do
// Page Up and Page Down); the back arrow or Escape returns to the main menu.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/app/cursors.h"
#include "game/app/menu_buttons.h"
#include "game/app/menus.h"
#include "game/app/shell.h"
#include "game/app/trace.h"
#include "game/replay/replay_library.h"
#include "qor/config.h"
#include "qor/input/input.h"

namespace {

constexpr int LIST_ROWS = 7;              // replays on a page
constexpr int ROW_TEXT_MAX = 128;         // bytes of a row's line
constexpr float ROW_FONT_WIDTH = 0.5f;    // rows are written in half-width letters
constexpr char STAR_GLYPH = '*';
constexpr char ARROW_LEFT[] = {MENU_GLYPH_LEFT, 0};
constexpr char ARROW_RIGHT[] = {MENU_GLYPH_RIGHT, 0};

void enter();
void update();
StateDef state = {enter, update, menu_common_render, nullptr};

struct ReplayList {
  int page = 0;                                // first row shown: page * LIST_ROWS
  int count = 0;                               // entries of the last listing
  bool returning = false;                      // entered back from the watch screen
  char returning_name[REPLAY_NAME_MAX] = {};   // the replay watched last
  char rows[LIST_ROWS][ROW_TEXT_MAX] = {};     // the rows' lines
  char page_label[32] = {};
  char path[QOR_PATH_MAX] = {};                // the file a row opens
};
ReplayList list;

int pages() { return std::max(1, (list.count + LIST_ROWS - 1) / LIST_ROWS); }

void layout();

// A row: its replay, watched on a click.
int btn_row(Button* b, ButtonEvent event) {
  if (event == ButtonEvent::clicked) {
    const ReplayEntry* e = replay_library_entry(b->value);
    if (e && replay_library_path(e->name, list.path, sizeof list.path)) {
      replay_watch_prepare(list.path, &state);
    }
  }
  return main_btn_framed(b, event);
}

// The page arrows: the page before or after, the cursors staying on the arrow.
int btn_page(Button* b, ButtonEvent event) {
  const int r = main_btn_framed(b, event);
  if (event == ButtonEvent::clicked) {
    list.page = std::clamp(list.page + b->value, 0, pages() - 1);
    const int value = b->value;
    layout();
    for (int i = 0; i < button_count(); i++) {
      if (button_get(i)->callback == btn_page && button_get(i)->value == value) main_cursors_reset_to(button_get(i));
    }
  }
  return r;
}

Button* row_button(int row, int index) {
  const ReplayEntry* e = replay_library_entry(index);
  if (!e) return nullptr;
  char line[ROW_TEXT_MAX - 4];  // after the star's place
  replay_library_describe(*e, line, sizeof line);
  std::snprintf(list.rows[row], sizeof list.rows[row], " %c %s", e->starred ? STAR_GLYPH : ' ', line);
  if (e->error != ReplayError::none) {
    main_buttons_warning_colour();
  } else if (e->starred) {
    main_buttons_action_colour();
  }
  Button* b = button_ex(0, static_cast<float>(row), index, list.rows[row], btn_row);
  main_buttons_default_colour();
  if (!b) return nullptr;
  b->target = replay_watch_state();
  b->font_scale_x *= ROW_FONT_WIDTH;
  b->align = BUTTON_ALIGN_LEFT;
  button_set_squeeze_x(b, 0.95f, 1.0f);  // a long line is narrowed to the row
  return b;
}

void layout() {
  main_buttons_start();
  menu_button_title("REPLAYS");
  Button* back = menu_button_nav(nullptr, 0, main_menu_state());
  menu_bottom_box();
  button_set_layout(1, LIST_ROWS + 1);
  Button* first = nullptr;
  Button* returned = nullptr;
  for (int row = 0; row < LIST_ROWS; row++) {
    const int index = list.page * LIST_ROWS + row;
    Button* b = row_button(row, index);
    if (!b) break;
    if (!first) first = b;
    const ReplayEntry* e = replay_library_entry(index);
    if (list.returning && std::strcmp(e->name, list.returning_name) == 0) returned = b;
  }
  if (list.count == 0) menu_button_label(0, 1, "NO REPLAYS YET");
  button_set_layout(5, LIST_ROWS + 1);
  if (pages() > 1) {
    button_ex(0, LIST_ROWS, -1, ARROW_LEFT, btn_page);
    std::snprintf(list.page_label, sizeof list.page_label, "%d/%d", list.page + 1, pages());
    menu_button_label(2, LIST_ROWS, list.page_label);
    button_ex(4, LIST_ROWS, +1, ARROW_RIGHT, btn_page);
  }
  main_cursors_reset_to(returned ? returned : (first ? first : back));
}

void enter() {
  list.count = std::max(0, replay_library_scan());
  if (list.returning) {
    const int at = replay_library_find(list.returning_name);
    if (at >= 0) list.page = at / LIST_ROWS;
  } else {
    list.page = 0;
  }
  list.page = std::clamp(list.page, 0, pages() - 1);
  layout();
  list.returning = false;
}

void update() {
  if (keydown(K_PGUP) || keydown(K_PGDN)) {
    const int page = std::clamp(list.page + (keydown(K_PGDN) ? 1 : -1), 0, pages() - 1);
    if (page != list.page) {
      list.page = page;
      layout();
    }
  }
  if (!menu_common_update(main_menu_state(), K_ESC)) return;
  const ReplayEntry* newest = replay_library_entry(0);
  trace_replays_tick(list.count, list.page, newest ? newest->name : nullptr);
}

}  // namespace

StateDef* replay_list_state() { return &state; }

void replay_list_returning(const char* name) {
  list.returning = true;
  std::snprintf(list.returning_name, sizeof list.returning_name, "%s", name ? name : "");
}
