// Fuzz target: the room text builder. An input defines an arena of 1..9
// rooms: their ambiences, then their 33 x 12 texts, one room character per
// input byte (any character the builder knows, or one it does not). The
// arena is laid into the tile map, every room slot is reset, the fighters
// are placed in a room the input picks (before the resets, as a match
// set-up makes them), and the arena runs idle for a few
// ticks (room ticks, tile actions, ambience) and draws one frame.
#include <cmath>
#include <cstring>

#include "fuzz/fuzz_target.h"
#include "game/app/layout.h"
#include "game/app/settings.h"
#include "game/app/shell.h"
#include "game/fighters/death.h"
#include "game/fighters/thing.h"
#include "game/match/colours.h"
#include "game/match/game.h"
#include "game/match/game_state.h"
#include "game/render/gfx.h"
#include "game/render/scene.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "game/world/tiledef.h"
#include "qor/gfx/particles.h"
#include "qor/input/input.h"
#include "qor/platform/wrapper.h"
#include "qor/util/rnd.h"
#include "qor/util/sine.h"

namespace {

// Every character the builder lays, then a few it does not know (laid as
// empty background). A byte picks one by its value modulo the count.
constexpr char ROOM_CHARS[] = " !#()*+-12:=?@ACEFGHIKLNOPQSTWXYZ^_`cefilmqstuvwx|~%a0\x7f";
constexpr int CHAR_COUNT = static_cast<int>(sizeof ROOM_CHARS - 1);
constexpr int IDLE_TICKS = 3;
constexpr int MAX_INPUT = 12 + MAPGEN_MAX_ROOMS * MAPGEN_ROOM_CELLS;

void prepare() {
  wrapper_file_program_dir_from_system();
  init_sine_table();
  fuzz_require(load_gfx() != GFX_SPRITES_MISSING);
  input_init();
  shell_reset();
  settings_set_defaults();
  wrapper_set_graphics(960, 640, 0, 0);
  layout_forget();
  adjust_layout();
}

bool inside_map(const Thing& t) {
  return std::isfinite(t.x) && std::isfinite(t.y) && t.x >= 0.0f &&
         t.x <= static_cast<float>(map_pixels_w());
}

}  // namespace

const FuzzPieces fuzz_pieces = {nullptr, 0, 0, MAX_INPUT};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static bool ready = false;
  if (!ready) {
    prepare();
    ready = true;
  }
  FuzzBytes in{data, size};
  rnd_seed(in.u16() + 1u);
  const int rooms = in.range(1, MAPGEN_MAX_ROOMS);
  int ambience[MAPGEN_MAX_ROOMS];
  for (int r = 0; r < rooms; r++) ambience[r] = in.range(0, 9);
  static char texts[MAPGEN_MAX_ROOMS][MAPGEN_ROOM_CELLS + 1];
  for (int r = 0; r < rooms; r++) {
    for (int c = 0; c < MAPGEN_ROOM_CELLS; c++) texts[r][c] = ROOM_CHARS[in.byte() % CHAR_COUNT];
    texts[r][MAPGEN_ROOM_CELLS] = 0;
  }
  const int active = in.byte();

  // A fresh match record around the new arena, as a match set-up leaves it.
  game = GameState{};
  game.tinter = tinter_flat;
  game.game_old_active_room = -1;
  game.stats.winner = -1;
  particles_init();
  tiledef_init();
  things_reset();
  mapdef_start();
  for (int r = 0; r < rooms; r++) {
    roomdef(texts[r]);
    mapgen.room_templates[static_cast<std::size_t>(r)].ambience = ambience[r];
  }
  fuzz_require(mapgen_lay_map() == 1);
  const int slots = game_room_count();
  fuzz_require(slots == 2 * rooms - 1);

  // The fighters first, as a match set-up makes them: room resets may fill
  // the thing pool with what they spawn, but never take a fighter's place.
  game.game_active_room = active % slots;
  for (int i = 0; i < 2; i++) {
    Thing* f = player_new(i);
    fuzz_require(f != nullptr);
    f->x = (game.game_active_room + 0.5f) * mapgen.room_pixel_w + (i ? 28.0f : -28.0f);
    game.player[i] = f;
  }
  for (int s = 0; s < slots; s++) reset_room(s);
  for (int i = 0; i < 2; i++) {
    find_good_spot(game.player[i], i);
    fuzz_require(inside_map(*game.player[i]));
  }
  game.camera.x = (game.player[0]->x + game.player[1]->x) * 0.5f;
  game.camera.y = (game.player[0]->y + game.player[1]->y) * 0.5f;
  tiledef_update();
  for (int t = 0; t < IDLE_TICKS; t++) game_update(0);
  for (const Thing& t : thing_pool.things) {
    if (t.slot) fuzz_require(std::isfinite(t.x) && std::isfinite(t.y));
  }
  game_render_begin();
  game_render();
  return 0;
}
