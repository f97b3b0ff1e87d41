// The signal plumbing of crash recovery, the report and the fault counters.
#include "game/app/crash.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "game/app/menus.h"
#include "qor/config.h"
#include "qor/core/qor.h"
#include "qor/core/state.h"
#include "qor/gfx/atlas.h"
#include "qor/gfx/draw.h"
#include "qor/gfx/poly.h"
#include "qor/gfx/turtle.h"
#include "qor/input/input.h"
#include "qor/platform/wrapper.h"

namespace {

// The signals that mean a fault of the code that received them.
constexpr int CAUGHT_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int CAUGHT_COUNT = sizeof CAUGHT_SIGNALS / sizeof CAUGHT_SIGNALS[0];
static_assert(CAUGHT_COUNT == 5, "every fault signal has its saved action");

struct SignalText {
  int signal;
  const char* text;
};
constexpr SignalText SIGNAL_TEXTS[] = {
    {SIGSEGV, "RISKY CODE"},  // invalid memory access
    {SIGBUS, "RISKY CODE"},   // access to memory that has no backing
    {SIGFPE, "BAD AT MATH"},
    {SIGILL, "BAD CODE"},
};
constexpr const char* OTHER_SIGNAL_TEXT = "CHECK FAILED";  // abort, or any other signal

constexpr const char* REPORT_FORMAT =
    "Dang, it BROKE. Maybe because:\n\n%s %s (%d) [%dx] %s\n\n"
    "You should let Brackmoor know about this! Contact %s";
constexpr const char* CONTACT = "us through the vintrelplus issue tracker.";

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer can only clean the stack the jump leaves when the jump
// starts on that stack.
constexpr bool USE_SIGNAL_STACK = false;
#else
constexpr bool USE_SIGNAL_STACK = true;
#endif

// The process-wide crash record. The fields the handler reads on any
// thread are atomics; the signal number it writes for the main thread after
// the jump is a volatile sig_atomic_t.
struct Crash {
  std::atomic<pid_t> main_thread{0};  // kernel id of the thread that recovers
  std::atomic<int> armed{0};          // 1 while the handlers are ours and app_run's frame lives
  volatile sig_atomic_t signal = 0;   // number of the last caught signal; 0 = none (an own check)
  int installed = 0;                  // 1 between crash_install and crash_remove
  int recovering = 0;                 // 1 from a jump until the error screen has entered
  int awaiting_calm = 0;              // 1 from a jump until the error screen finished an update
  int rebuild_due = 0;                // 1: a fault came in a row; the next error screen rebuilds the match
  int rebuilt = 0;                    // 1 from that rebuild until the error screen finished an update
  CrashCounts counts = {0, 0};
  const char* error_text = "";        // description of the last fault, static text
  const char* context_place = nullptr;   // not owned; null = empty
  const char* context_detail = nullptr;  // not owned; null = empty
  int context_line = 0;
  char report[CRASH_REPORT_SIZE] = {};   // terminated at its last byte at the latest
  struct sigaction previous[CAUGHT_COUNT] = {};  // actions before crash_install
  stack_t previous_stack = {};        // signal stack before crash_install
  int stack_installed = 0;            // 1 when previous_stack must be restored
};
Crash crash;

sigjmp_buf recovery_point;
alignas(16) char signal_stack[CRASH_SIGNAL_STACK_SIZE];

const char* text_for(int signal) {
  for (const SignalText& s : SIGNAL_TEXTS) {
    if (s.signal == signal) return s.text;
  }
  return OTHER_SIGNAL_TEXT;
}

// --- Async-signal-safe output for the handler ------------------------------------

void write_all(const char* text, std::size_t n) {
  while (n > 0) {
    const ssize_t w = write(STDERR_FILENO, text, n);
    if (w <= 0) return;
    text += w;
    n -= static_cast<std::size_t>(w);
  }
}

void write_text(const char* text) { write_all(text, std::strlen(text)); }

void write_number(int v) {
  char digits[12];
  int n = 0;
  unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
  do {
    digits[sizeof digits - 1 - n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0 && n < 11);
  if (v < 0) digits[sizeof digits - 1 - n++] = '-';
  write_all(digits + sizeof digits - n, static_cast<std::size_t>(n));
}

void set_default_action(int signal) {
  struct sigaction dfl = {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(signal, &dfl, nullptr);
}

// Whether the signal was sent by another process (kill, a debugger, a
// terminal) rather than raised by this process's own code: the kernel
// reports a fault with a positive code; abort and raise in this process
// send with their own process id.
bool sent_by_another_process(const siginfo_t* info) {
  if (!info || info->si_code > 0) return false;
  const bool has_sender =
      info->si_code == SI_USER || info->si_code == SI_QUEUE || info->si_code == SI_TKILL;
  return !has_sender || info->si_pid != getpid();
}

// A fault this thread cannot recover from: one line, then the default
// action. The signal stays blocked until the handler returns, so the
// raised signal ends the program then (a real fault would also recur).
void end_outside_main_thread(int signal) {
  write_text(qor_app_name());
  write_text(": ");
  write_text(text_for(signal));
  write_text(" (signal ");
  write_number(signal);
  write_text(") outside the main thread's run loop; the program ends\n");
  set_default_action(signal);
  raise(signal);
}

// --- Giving up ------------------------------------------------------------------------

[[noreturn]] void give_up(const char* reason) {
  crash.armed.store(0);
  for (int s : CAUGHT_SIGNALS) set_default_action(s);
  crash.counts.total++;  // the report counts the fault that ended it
  error_set_string();
  write_text(qor_app_name());
  write_text(": crash recovery gave up: ");
  write_text(reason);
  write_text("\n");
  write_text(crash.report);
  write_text("\n");
  // The process data may be corrupt: nothing is saved, no exit handler runs.
  _exit(1);
}

void check_storm() {
  if (crash.recovering) give_up("a fault came while recovering from the previous one");
  if (qor_is_quit()) give_up("a fault came while the game was closing");
  // A fault in a row may come from the match behind the menus, which the
  // error screen runs on every tick too: the match is rebuilt first, and
  // only faults that go on in a row after that end the program.
  if (crash.awaiting_calm) {
    if (crash.rebuilt) give_up("faults came in a row, before the error screen had run a tick, "
                               "even after the match was rebuilt");
    crash.rebuild_due = 1;
  }
  if (crash.counts.consecutive >= CRASH_STORM_FAULTS) {
    char reason[96];
    std::snprintf(reason, sizeof reason, "%d faults came without a calm error screen",
                  crash.counts.consecutive + 1);
    give_up(reason);
  }
}

// A frame half drawn at the fault: its blending, texture and matrices, its
// queued quads and polygons, and the turtle are all set afresh.
void reset_drawing() {
  draw_reset();
  for (int n = 0; n < ATLAS_COUNT; n++) {
    for (SpriteBatch& b : atlas_get(n)->batches) {
      b.count = 0;
      b.last = nullptr;
    }
  }
  poly_draw_start();
  turtle_reset();
}

}  // namespace

int crash_install() {
  if (crash.installed) return 1;
  crash.main_thread.store(gettid());
  crash.stack_installed = 0;
  if (USE_SIGNAL_STACK) {
    stack_t ss = {};
    ss.ss_sp = signal_stack;
    ss.ss_size = sizeof signal_stack;
    if (sigaltstack(&ss, &crash.previous_stack) == 0) crash.stack_installed = 1;
  }
  struct sigaction sa = {};
  sa.sa_sigaction = sighandler;
  sigemptyset(&sa.sa_mask);
  // With the sender's details, so a signal sent from outside is told apart.
  sa.sa_flags = SA_SIGINFO | (crash.stack_installed ? SA_ONSTACK : 0);
  for (int i = 0; i < CAUGHT_COUNT; i++) {
    if (sigaction(CAUGHT_SIGNALS[i], &sa, &crash.previous[i]) != 0) {
      std::fprintf(stderr, "%s: cannot catch signal %d; faults will end the game\n", qor_app_name(),
                   CAUGHT_SIGNALS[i]);
      for (int j = 0; j < i; j++) sigaction(CAUGHT_SIGNALS[j], &crash.previous[j], nullptr);
      if (crash.stack_installed) sigaltstack(&crash.previous_stack, nullptr);
      crash.stack_installed = 0;
      return -1;
    }
  }
  crash.installed = 1;
  crash.armed.store(1);
  return 1;
}

void crash_remove() {
  if (!crash.installed) return;
  crash.armed.store(0);
  for (int i = 0; i < CAUGHT_COUNT; i++) sigaction(CAUGHT_SIGNALS[i], &crash.previous[i], nullptr);
  if (crash.stack_installed) sigaltstack(&crash.previous_stack, nullptr);
  crash.stack_installed = 0;
  crash.installed = 0;
}

int crash_installed() { return crash.installed; }

sigjmp_buf& crash_recovery_point() { return recovery_point; }

void sighandler(int signal, siginfo_t* info, void*) {
  if (sent_by_another_process(info)) {
    // Not a fault of the code that runs: the signal does what it would
    // without the game's handlers (it stays blocked until this returns).
    set_default_action(signal);
    raise(signal);
    return;
  }
  if (crash.armed.load() == 1 && gettid() == crash.main_thread.load()) {
    crash.signal = signal;
    siglongjmp(recovery_point, 1);
  }
  end_outside_main_thread(signal);
}

void return_to_signal_recovery_point() {
  if (crash.armed.load() != 1 || gettid() != crash.main_thread.load()) return;
  crash.signal = 0;
  siglongjmp(recovery_point, 1);
}

void crash_recover() {
  error_set_signal(crash.signal);
  check_storm();
  crash.recovering = 1;
  crash.awaiting_calm = 1;
  // The faulted tick may have held the device lock; the audio thread waits
  // for it.
  wrapper_audio_unlock();
  // The key that went down in the faulted tick must not act again.
  input_clear_events();
  reset_drawing();
  // The switch runs like a tick's update: under the device lock, because
  // the error screen's enter starts sounds and may rebuild the match.
  wrapper_audio_lock();
  state_switch(error_signal_state());
  wrapper_audio_unlock();
  crash.recovering = 0;
  std::fprintf(stderr, "%s: caught %s (fault %d, %d consecutive); showing the error screen\n",
               qor_app_name(), crash.error_text, crash.counts.total, crash.counts.consecutive);
}

const char* error_set_signal(int signal) {
  crash.error_text = text_for(signal);
  return crash.error_text;
}

const char* error_text() { return crash.error_text; }

void error_set_context(const char* place, const char* detail, int line) {
  crash.context_place = place;
  crash.context_detail = detail;
  crash.context_line = line;
}

int error_set_string() {
  const int n = std::snprintf(crash.report, sizeof crash.report, REPORT_FORMAT, crash.error_text,
                              crash.context_detail ? crash.context_detail : "",
                              crash.context_line, crash.counts.total,
                              crash.context_place ? crash.context_place : "", CONTACT);
  crash.report[sizeof crash.report - 1] = 0;
  if (n < 0) {
    crash.report[0] = 0;
    return 0;
  }
  return std::min(n, static_cast<int>(sizeof crash.report) - 1);
}

const char* error_report() { return crash.report; }

int crash_count_fault() {
  crash.counts.total++;
  crash.counts.consecutive++;
  return crash.counts.consecutive;
}

void crash_calm() { crash.counts.consecutive = 0; }
void crash_error_screen_ran() {
  crash.awaiting_calm = 0;
  crash.rebuilt = 0;
}
int crash_rebuild_due() { return crash.rebuild_due; }
void crash_match_rebuilt() {
  crash.rebuild_due = 0;
  crash.rebuilt = 1;
}
CrashCounts crash_counts() { return crash.counts; }

void crash_reset() {
  crash.signal = 0;
  crash.recovering = 0;
  crash.awaiting_calm = 0;
  crash.rebuild_due = 0;
  crash.rebuilt = 0;
  crash.counts = {0, 0};
  crash.error_text = "";
  crash.context_place = nullptr;
  crash.context_detail = nullptr;
  crash.context_line = 0;
  crash.report[0] = 0;
}
