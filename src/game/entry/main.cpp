// The program's entry point: read the command line, start, run, stop.
#include <cstdio>

#include "game/app/app.h"
#include "game/app/command_line.h"
#include "game/app/layout.h"
#include "game/online/online.h"
#include "qor/core/qor.h"
#ifdef VINTREL_FAULT_HOOK
#include "game/entry/fault_hook.h"
#endif

namespace {

constexpr int EXIT_USAGE = 2;  // the command line could not be understood

}  // namespace

int main(int argc, char** argv) {
  CommandLine cl;
  char message[2048];
  switch (command_line_parse(argc, argv, &cl, message, sizeof message)) {
    case CommandLineAction::help:
    case CommandLineAction::version:
      std::fputs(message, stdout);
      return 0;
    case CommandLineAction::error:
      std::fprintf(stderr, "%s\n%s", message, command_line_usage());
      return EXIT_USAGE;
    case CommandLineAction::run:
      break;
  }
  command_line_set_current(cl);
  online_install();  // the ONLINE page, --host and --join

  main_set_args(argc, argv);
  if (qor_init() < 0) return 1;
  if (app_state_init() < 0) {
    qor_exit();
    return 1;
  }
#ifdef VINTREL_FAULT_HOOK
  fault_hook_install();  // vintrelplus-faulty: keys that make faults (fault_hook.h)
#endif
  app_run();
  app_state_exit();
  qor_exit();
  return main_window_lost() ? 1 : 0;
}
