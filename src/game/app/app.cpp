#include "game/app/app.h"

#include <cstdio>

#include "qor/core/intro.h"
#include "qor/core/qor.h"

namespace {

constexpr const char* APP_NAME = "vintrelplus";
constexpr int WINDOW_W = 960;   // 240 x 160 view at scale 4
constexpr int WINDOW_H = 640;

struct Args {
  int argc = 0;       // stored, not interpreted
  char** argv = nullptr;
};
Args args;

}  // namespace

void main_set_args(int argc, char** argv) {
  args.argc = argc;
  args.argv = argv;
  qor_set_app_name(APP_NAME);
}
int main_argc() { return args.argc; }
char** main_argv() { return args.argv; }

int app_state_init() {
  if (qor_graphics(WINDOW_W, WINDOW_H, 0, 0) < 0) {
    std::fprintf(stderr, "%s: cannot open the game window\n", APP_NAME);
    return -1;
  }
  // Until the menus exist the framework's intro is the first screen.
  state_switch(qor_intro_state());
  return 1;
}

int app_run() { return qor_run(0); }

void app_state_exit() {}
