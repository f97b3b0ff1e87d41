// The main menu scene, a frame at a time: one tick of its update (the idle
// match behind the menu, the cursors and the buttons) and one render (the
// arena, the title, the credits scroller, the buttons and cursors) on the
// headless platform, in each arena. A frame at 60 frames a second has
// 16.7 ms; the menu must stay far below that so the live arena never
// stutters. The update and the render are also timed alone.
#include <benchmark/benchmark.h>

#include "game/app/greetz.h"
#include "game/app/layout.h"
#include "game/app/menus.h"
#include "game/app/settings.h"
#include "game/app/commands.h"
#include "game/app/shell.h"
#include "game/match/sim.h"
#include "game/world/arena_rules.h"
#include "qor/core/qor.h"
#include "qor/core/state.h"
#include "qor/input/input.h"
#include "qor/platform/wrapper.h"
#include "qor/util/sine.h"

namespace {

constexpr int WARM_UP_TICKS = 600;  // the credits text has scrolled across by then

void tick() {
  qor_count_tick();
  input_update_events();
  state_update();
  input_clear_events();
}

// The main menu of arena `arena` in a 960 x 640 window, run until the
// scroller is full.
void enter_main_menu(int arena) {
  static const bool ready = [] {
    wrapper_file_program_dir_from_system();
    init_sine_table();
    return sim_prepare_art() == 1;
  }();
  (void)ready;
  settings_set_defaults();
  main_setup_default_mappings();
  arena_set_field(ArenaField::arena, arena);
  shell_reset();
  wrapper_set_graphics(960, 640, 0, 0);
  layout_forget();
  adjust_layout();
  greetz_load();
  state_switch(main_menu_state());
  for (int i = 0; i < WARM_UP_TICKS; i++) tick();
}

void BM_MainMenuFrame(benchmark::State& state) {
  enter_main_menu(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    tick();
    state_render();
  }
  state.SetItemsProcessed(state.iterations());  // items = frames
}
BENCHMARK(BM_MainMenuFrame)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

void BM_MainMenuUpdate(benchmark::State& state) {
  enter_main_menu(0);
  for (auto _ : state) tick();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MainMenuUpdate)->Unit(benchmark::kMicrosecond);

void BM_MainMenuRender(benchmark::State& state) {
  enter_main_menu(0);
  for (auto _ : state) state_render();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MainMenuRender)->Unit(benchmark::kMicrosecond);

}  // namespace
