// The program's entry point: start, run, stop.
#include <cstdio>

#include "game/app/app.h"
#include "game/app/layout.h"
#include "qor/core/qor.h"

int main(int argc, char** argv) {
  main_set_args(argc, argv);
  if (qor_init() < 0) return 1;
  if (app_state_init() < 0) {
    qor_exit();
    return 1;
  }
  app_run();
  app_state_exit();
  qor_exit();
  return main_window_lost() ? 1 : 0;
}
