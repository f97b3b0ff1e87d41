// Deliberate faults and the keys that make them in vintrelplus-faulty.
#include "game/entry/fault_hook.h"

#include <signal.h>
#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/app/menus.h"
#include "game/app/shell.h"
#include "game/app/match_screen.h"
#include "qor/core/check.h"
#include "qor/input/input.h"

namespace {

struct KindName {
  FaultKind kind;
  const char* name;
};
constexpr KindName KIND_NAMES[] = {
    {FaultKind::segv, "segv"},   {FaultKind::bus, "bus"},     {FaultKind::fpe, "fpe"},
    {FaultKind::ill, "ill"},     {FaultKind::abort, "abort"}, {FaultKind::check, "check"},
    {FaultKind::stack, "stack"},
};
static_assert(sizeof KIND_NAMES / sizeof KIND_NAMES[0] == 7, "every fault has its name");

// The faults are made by the machine, not by the sanitizers: their checks
// would report a null store or a division by zero and end the program
// before the fault happened.
#define FAULT_CODE __attribute__((noinline, no_sanitize("address", "undefined")))

FAULT_CODE void write_through_null() {
  volatile int* volatile p = nullptr;
  *p = 1;
}

FAULT_CODE void divide_by_zero() {
  volatile int zero = 0;
  volatile int one = 1;
  volatile int quotient = one / zero;
  (void)quotient;
}

FAULT_CODE void illegal_instruction() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_trap();  // ud2
#else
  raise(SIGILL);
#endif
}

// Reads a mapped page that has no file behind it: the mapping covers a page
// of an empty file.
FAULT_CODE void read_past_a_file() {
  std::FILE* f = std::tmpfile();
  void* page = f ? mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fileno(f), 0) : MAP_FAILED;
  if (page == MAP_FAILED) {
    raise(SIGBUS);
    return;
  }
  volatile char c = *static_cast<volatile char*>(page);
  (void)c;
}

FAULT_CODE void failed_check() {
  volatile int three = 3;
  QOR_CHECK(three == 4);
}

// Each level keeps a kilobyte of stack; the depth test cannot be decided
// at compile time, so the call is not turned into a loop.
FAULT_CODE int recurse(int depth) {
  volatile char pad[1024];
  pad[0] = static_cast<char>(depth);
  volatile int limit = -1;
  if (depth == limit) return pad[0];
  return recurse(depth + 1) + pad[0];
}

struct FaultHook {
  FaultKind kind = FaultKind::none;     // what the keys make
  int again = 0;                        // 1: fault in every update of the error screen too
  state_fn match_update = nullptr;      // the wrapped updates; null while not installed
  state_fn error_update = nullptr;
};
FaultHook hook;

bool combination(int key) { return keydown(key) && keyctrl() && keyshift(); }

void match_update() {
  if (combination(K_F11)) {
    hook.again = 1;
    fault_make(hook.kind);
  }
  if (combination(K_F12)) fault_make(hook.kind);
  hook.match_update();
}

void error_update() {
  if (hook.again) fault_make(hook.kind);
  hook.error_update();
}

}  // namespace

FaultKind fault_kind_from_name(const char* name) {
  if (!name) return FaultKind::none;
  for (const KindName& k : KIND_NAMES) {
    if (std::strcmp(name, k.name) == 0) return k.kind;
  }
  return FaultKind::none;
}

void fault_make(FaultKind kind) {
  switch (kind) {
    case FaultKind::none:
      return;
    case FaultKind::segv:
      write_through_null();
      break;
    case FaultKind::bus:
      read_past_a_file();
      break;
    case FaultKind::fpe:
      divide_by_zero();
      break;
    case FaultKind::ill:
      illegal_instruction();
      break;
    case FaultKind::abort:
      std::abort();
    case FaultKind::check:
      failed_check();
      break;
    case FaultKind::stack:
      recurse(0);
      break;
  }
}

int fault_hook_install() {
  const char* name = std::getenv("VINTREL_TEST_FAULT");
  if (!name) return 0;
  const FaultKind kind = fault_kind_from_name(name);
  if (kind == FaultKind::none) {
    std::fprintf(stderr, "VINTREL_TEST_FAULT=%s names no fault (segv, bus, fpe, ill, abort, check, stack)\n",
                 name);
    return 0;
  }
  hook.kind = kind;
  hook.again = 0;
  if (!hook.match_update) {
    hook.match_update = game_state.update;
    hook.error_update = error_state()->update;
    game_state.update = match_update;
    error_state()->update = error_update;
  }
  return 1;
}

void fault_hook_remove() {
  if (!hook.match_update) return;
  game_state.update = hook.match_update;
  error_state()->update = hook.error_update;
  hook = FaultHook{};
}
