// Fuzz target: the settings file. Any bytes are decoded over the record as
// the loader decodes "settings.zusk", then every part of the game that
// reads a stored value reads it: the key and button bindings (labels and
// polling with every key and button held), the controller options, the
// fighter colours, the window size and layout, the arena index, the tune
// choice and the music and sound switches.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "fuzz/fuzz_target.h"
#include "game/app/commands.h"
#include "game/app/layout.h"
#include "game/app/settings.h"
#include "game/audio/music.h"
#include "game/match/colours.h"
#include "game/match/rules.h"
#include "game/world/arena_rules.h"
#include "game/world/mapgen.h"
#include "qor/input/input.h"
#include "qor/platform/headless/headless.h"

namespace {

// A settings file is 452 bytes; a little more shows that the rest is ignored.
constexpr int MAX_INPUT = static_cast<int>(SETTINGS_FILE_BYTES) + 16;

// Every key held and every button of both controllers held, sticks pushed
// to a corner: each stored binding that can match does.
void hold_everything() {
  input_init();
  headless_set_joy_count(2);
  for (int key = 0; key < K_COUNT; key++) {
    InputEvent e{};
    e.state = INPUT_PRESS;
    e.key = key;
    input_add_event(&e);
    input_update_events();
  }
  for (int p = 0; p < 2; p++) {
    JoyState* js = input_joy(p);
    if (!js) continue;
    for (uint8_t& b : js->buttons) b = INPUT_HELD | INPUT_WENT_DOWN;
    for (float& a : js->axes) a = p ? -1.0f : 1.0f;
  }
}

bool finite(const Rgba& c) {
  return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

void check_bindings() {
  for (int p = 0; p < CMD_PLAYERS; p++) {
    for (int s = 0; s < CMD_SLOTS; s++) {
      for (int w = 0; w < CMD_BINDINGS; w++) {
        const char* label = main_key_mapping_label(p, s, w, "-");
        fuzz_require(label != nullptr && std::strlen(label) <= 7);
      }
    }
    const uint8_t cmds = main_player_poll_cmds(p, CMD_POLL_HELD);
    fuzz_require((cmds & 0x80) == 0);
    main_player_poll_cmds(p, CMD_POLL_EDGE);
  }
}

void check_colours() {
  constexpr int fields[2][2] = {{SET_P1_COLOUR0, SET_P1_COLOUR1}, {SET_P2_COLOUR0, SET_P2_COLOUR1}};
  for (int f = 0; f < 2; f++) {
    for (int second = 0; second < 2; second++) {
      game_set_player_colour_index(f, second, settings[fields[f][second]]);
      fuzz_require(finite(game_player_colour(f, second)));
    }
  }
}

void check_window() {
  if (main_open_start_window(settings[SET_FULLSCREEN], settings[SET_WINDOW_W],
                             settings[SET_WINDOW_H]) < 0) {
    return;
  }
  layout_forget();
  adjust_layout();
  fuzz_require(global_scale >= 2.0f && std::isfinite(game_w) && std::isfinite(game_h));
  fuzz_require(game_w > 0.0f && game_h > 0.0f);
}

}  // namespace

const FuzzPieces fuzz_pieces = {nullptr, 0, 0, MAX_INPUT};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static bool ready = false;
  if (!ready) {
    hold_everything();
    ready = true;
  }
  settings_set_defaults();
  main_setup_default_mappings();
  const int fields = settings_decode(data, size);
  fuzz_require(fields == static_cast<int>(std::min<std::size_t>(size / 4, SETTINGS_COUNT)));

  // The record encodes back to the bytes it was read from.
  uint8_t image[SETTINGS_FILE_BYTES];
  settings_encode(image);
  fuzz_require(std::memcmp(image, data, static_cast<std::size_t>(fields) * 4) == 0);

  check_bindings();
  check_colours();
  check_window();
  // The online input delay is always one the session takes.
  fuzz_require(settings_net_delay() >= 0 && settings_net_delay() <= SET_NET_DELAY_MAX);

  // The stored arena, as a match takes it into its rules and the builder
  // defines it.
  const int32_t stored_arena = settings[SET_ARENA];
  MatchRules rules;
  rules.arena = stored_arena;
  arena_set_field(ArenaField::arena, match_rules_sanitized(rules).arena);
  mapgen_init();
  const int32_t arena = arena_field(ArenaField::arena);
  fuzz_require(arena >= 0 && arena < MAPGEN_ARENA_COUNT);
  fuzz_require(stored_arena < 0 || arena == stored_arena % MAPGEN_ARENA_COUNT);

  // The tune choice names a file (a missing one plays nothing).
  main_update_tune(0);
  return 0;
}
