// Crash recovery: the error texts and the report, the error screen's
// counters and page (driven through the real state switches), and real
// faults caught by the real run loop. Every test that makes a real fault
// runs it in a child process (a death test), so the test program keeps its
// own signal handlers and state whatever happens.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "game/app/app.h"
#include "game/app/crash.h"
#include "game/app/menu_buttons.h"
#include "game/audio/sounds.h"
#include "game/entry/fault_hook.h"
#include "menu_fixture.h"
#include "qor/gfx/particles.h"

namespace {

constexpr const char* REPORT_HEAD = "Dang, it BROKE. Maybe because:\n\n";
constexpr const char* REPORT_TAIL =
    "\n\nYou should let Brackmoor know about this! Contact us through the vintrelplus issue tracker.";
constexpr int CAUGHT[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;  // the handlers share the thread's stack
#else
constexpr bool SANITIZED = false;
#endif

TEST(ErrorText, NamesTheKindOfFault) {
  struct Case {
    int signal;
    const char* text;
  };
  const Case cases[] = {
      {SIGSEGV, "RISKY CODE"}, {SIGBUS, "RISKY CODE"},    {SIGFPE, "BAD AT MATH"},
      {SIGILL, "BAD CODE"},    {SIGABRT, "CHECK FAILED"}, {0, "CHECK FAILED"},
      {SIGTTOU, "CHECK FAILED"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(error_set_signal(c.signal), c.text) << c.signal;
    EXPECT_STREQ(error_text(), c.text) << c.signal;
  }
}

TEST(Report, FirstMemoryFaultWithoutContext) {
  crash_reset();
  error_set_signal(SIGSEGV);
  crash_count_fault();
  const int n = error_set_string();
  const std::string want = std::string(REPORT_HEAD) + "RISKY CODE  (0) [1x] " + REPORT_TAIL;
  EXPECT_EQ(error_report(), want);
  EXPECT_EQ(n, static_cast<int>(want.size()));
}

TEST(Report, NamesTheContextAndCountsEveryFault) {
  crash_reset();
  error_set_signal(SIGABRT);
  for (int i = 0; i < 3; i++) crash_count_fault();
  error_set_context("vector.cpp", "index < size", 42);
  error_set_string();
  EXPECT_EQ(error_report(),
            std::string(REPORT_HEAD) + "CHECK FAILED index < size (42) [3x] vector.cpp" + REPORT_TAIL);
  crash_reset();
}

TEST(Report, ALongContextIsCutAndTheBufferStaysTerminated) {
  crash_reset();
  error_set_signal(SIGFPE);
  const std::string place(3 * CRASH_REPORT_SIZE, 'p');
  error_set_context(place.c_str(), nullptr, 7);
  EXPECT_EQ(error_set_string(), CRASH_REPORT_SIZE - 1);
  const std::string report = error_report();
  EXPECT_EQ(report.size(), static_cast<std::size_t>(CRASH_REPORT_SIZE - 1));
  EXPECT_EQ(report.rfind(std::string(REPORT_HEAD) + "BAD AT MATH  (7) [0x] ppp", 0), 0u);
  EXPECT_EQ(report.back(), 'p');
  crash_reset();
}

// The handler is ours for exactly the five fault signals while installed,
// and what was there before comes back.
TEST(Handlers, InstalledForTheFaultSignalsAndRemovedAgain) {
  struct sigaction before[5], during[5], after[5];
  for (int i = 0; i < 5; i++) sigaction(CAUGHT[i], nullptr, &before[i]);
  struct sigaction ttou_before, ttou_during;
  sigaction(SIGTTOU, nullptr, &ttou_before);
  ASSERT_EQ(crash_install(), 1);
  for (int i = 0; i < 5; i++) sigaction(CAUGHT[i], nullptr, &during[i]);
  sigaction(SIGTTOU, nullptr, &ttou_during);
  crash_remove();
  for (int i = 0; i < 5; i++) sigaction(CAUGHT[i], nullptr, &after[i]);
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(during[i].sa_sigaction, sighandler) << CAUGHT[i];
    EXPECT_EQ(during[i].sa_flags & SA_SIGINFO, SA_SIGINFO) << "tells who sent it";
    EXPECT_EQ(during[i].sa_flags & SA_RESETHAND, 0) << "stays installed after a fault";
    EXPECT_EQ(during[i].sa_flags & SA_ONSTACK, SANITIZED ? 0 : SA_ONSTACK) << CAUGHT[i];
    EXPECT_EQ(after[i].sa_handler, before[i].sa_handler) << CAUGHT[i];
  }
  EXPECT_EQ(ttou_during.sa_handler, ttou_before.sa_handler) << "job control is not a fault";
  EXPECT_EQ(crash_installed(), 0);
}

// --- The error screen, through the real state switches -----------------------------

class ErrorScreen : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    crash_reset();
  }
  void TearDown() override {
    crash_reset();
    MenuFixture::TearDown();
  }
  // What crash recovery does after a fault (without the signal).
  static void fault() {
    error_set_signal(SIGSEGV);
    state_switch(error_signal_state());
  }
  static void start_match() {
    tap(K_B);
    tap(K_B);
    ASSERT_EQ(state_current(), &game_state);
    ASSERT_EQ(game.game_started, 1);
  }
};

TEST_F(ErrorScreen, ShowsTheReportInARedBoxUnderTheTitle) {
  fault();
  ASSERT_EQ(state_current(), error_state());
  ASSERT_NE(find("* PROBLEM *"), nullptr);
  const Button* report = nullptr;
  for (int i = 0; i < button_count(); i++) {
    if (button_get(i)->text == error_report()) report = button_get(i);
  }
  ASSERT_NE(report, nullptr);
  EXPECT_TRUE(report->disabled);
  EXPECT_EQ(report->callback, main_btn_wrap);
  EXPECT_FLOAT_EQ(report->dis_bg.r, 1.0f);
  EXPECT_FLOAT_EQ(report->dis_bg.a, 0.75f);
  EXPECT_EQ(std::string(error_report()).rfind(std::string(REPORT_HEAD) + "RISKY CODE  (0) [1x]", 0),
            0u);
  EXPECT_STREQ(under_cursor(0), "OK");
  EXPECT_STREQ(under_cursor(1), "OK");
}

TEST_F(ErrorScreen, CursorsStayLockedForTheLockTimeThenOkLeadsToTheMainMenu) {
  fault();
  for (int t = 0; t < ERROR_LOCK_TICKS; t++) {
    tap(K_B);  // player 1's attack on OK
    ASSERT_EQ(state_current(), error_state()) << "tick " << t;
    ASSERT_TRUE(main_cursor_disabled(0));
    ASSERT_TRUE(main_cursor_disabled(1));
  }
  EXPECT_EQ(error_lock_ticks_left(), 0);
  tick();
  EXPECT_FALSE(main_cursor_disabled(0));
  tap(K_B);
  EXPECT_EQ(state_current(), main_menu_state());
}

TEST_F(ErrorScreen, EscapeLeadsToTheMainMenuAtOnce) {
  start_match();
  fault();
  tap(K_ESC);
  EXPECT_EQ(state_current(), main_menu_state());
}

TEST_F(ErrorScreen, ThreeFaultsWithinTheLockRebuildTheMatch) {
  start_match();
  fault();
  ticks(60);
  fault();
  ticks(ERROR_LOCK_TICKS - 1);
  EXPECT_EQ(crash_counts().consecutive, 2);
  EXPECT_EQ(game.game_started, 1) << "two faults leave the match as it was";
  fault();
  EXPECT_EQ(crash_counts().consecutive, 3);
  EXPECT_EQ(crash_counts().total, 3);
  EXPECT_EQ(game.game_started, 0) << "the third rebuilds it";
}

TEST_F(ErrorScreen, AFaultAfterACalmScreenStartsCountingAgain) {
  start_match();
  fault();
  fault();
  ticks(ERROR_LOCK_TICKS + 1);  // the screen stayed up for its whole lock
  EXPECT_EQ(crash_counts().consecutive, 0);
  fault();
  EXPECT_EQ(crash_counts().consecutive, 1);
  EXPECT_EQ(crash_counts().total, 3);
  EXPECT_EQ(game.game_started, 1) << "no rebuild after a calm screen";
}

// --- Real faults through the real loop, in child processes ----------------------

// What a child's script saw while the loop ran.
struct Script {
  int updates = 0;                // updates of the faulting screen
  void (*make_fault)() = nullptr; // run by the faulting screen's third update
  int error_updates = 0;          // error screen updates since its last entry
  int error_faults_left = 0;      // faults still to make in the error screen's second update
  int entries = 0;                // error screens entered (faults counted)
  int loop_ticks = 0;
  int lock_free = 1;              // 0 once the audio lock was found held between ticks
  int reset_seen = 0;             // the match was found rebuilt on the error screen
  std::string text;               // error text seen on the first error screen
  std::string report;
  state_fn error_update = nullptr;
};
Script script;

void faulting_update() {
  if (++script.updates == 3 && script.make_fault) script.make_fault();
}
void faulting_leave() { fault_make(FaultKind::segv); }
StateDef faulting = {nullptr, faulting_update, nullptr, nullptr};
StateDef faulting_on_leave = {nullptr, faulting_update, nullptr, faulting_leave};

// The error screen's update, faulting in its second update after each entry
// while faults are left.
void error_update_with_faults() {
  if (++script.error_updates == 2 && script.error_faults_left > 0) {
    script.error_faults_left--;
    fault_make(FaultKind::segv);
  }
  script.error_update();
}

void key_event(int state, int key) {
  InputEvent e{};
  e.state = state;
  e.key = key;
  input_add_event(&e);
}

// Runs at the start of every tick: watches the screens, leaves the error
// screen with Escape once its lock is over and quits from the main menu.
void watch_tick() {
  script.loop_ticks++;
  StateDef* now = state_current();
  // Each fault counts one; a fault on the error screen enters it again.
  if (now == error_state() && crash_counts().total != script.entries) {
    script.entries = crash_counts().total;
    script.error_updates = 0;
    if (script.entries == 1) {
      script.text = error_text();
      script.report = error_report();
    }
    if (crash_counts().consecutive == 3 && game.game_started == 0) script.reset_seen = 1;
  }
  // Between ticks the loop holds no lock: the audio thread may mix.
  if (wrapper_audio_lock() != 0) script.lock_free = 0;
  wrapper_audio_unlock();
  if (now == error_state() && error_lock_ticks_left() == 0) {
    key_event(INPUT_PRESS, K_ESC);
    key_event(INPUT_RELEASE, K_ESC);
  }
  if ((now == main_menu_state() && script.entries > 0) || script.loop_ticks > 5000) qor_quit();
}

class CrashLoop : public MenuFixture {
 protected:
  // In the child: the framework started as the program starts it, sound
  // on, the menus' world, then `first` as the screen the loop begins with.
  static void start(StateDef* first) {
    qor_set_clock(nullptr);
    qor_init();
    qor_init_audio_stream(AUDIO_DEFAULT_RATE, 0);
    sound_init();
    qor_enable_synth(1);
    crash_reset();
    script = Script{};
    script.error_update = error_state()->update;
    headless_set_event_hook(watch_tick);
    game_reset();
    game_start();
    state_switch(first);
  }
};

#define CHILD_EXPECT(cond)                                                        \
  do {                                                                            \
    if (!(cond)) {                                                                \
      std::fprintf(stderr, "child check failed: %s (line %d)\n", #cond, __LINE__); \
      std::_Exit(3);                                                              \
    }                                                                             \
  } while (0)

TEST_F(CrashLoop, EachKindOfFaultShowsTheErrorScreenAndTheGameGoesOn) {
  struct Case {
    const char* name;
    void (*make)();
    const char* text;
  };
  const Case cases[] = {
      {"null write", [] { fault_make(FaultKind::segv); }, "RISKY CODE"},
      {"unbacked page", [] { fault_make(FaultKind::bus); }, "RISKY CODE"},
      {"division by zero", [] { fault_make(FaultKind::fpe); }, "BAD AT MATH"},
      {"illegal instruction", [] { fault_make(FaultKind::ill); }, "BAD CODE"},
      {"abort", [] { fault_make(FaultKind::abort); }, "CHECK FAILED"},
      {"failed framework check", [] { fault_make(FaultKind::check); }, "CHECK FAILED"},
      {"stack overflow", [] { fault_make(FaultKind::stack); }, "RISKY CODE"},
      {"own check", [] { return_to_signal_recovery_point(); }, "CHECK FAILED"},
  };
  for (const Case& c : cases) {
    if (SANITIZED && std::strcmp(c.name, "stack overflow") == 0) continue;
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          struct sigaction before;
          sigaction(SIGSEGV, nullptr, &before);
          start(&faulting);
          script.make_fault = c.make;
          app_run();
          CHILD_EXPECT(script.entries == 1);
          CHILD_EXPECT(script.text == c.text);
          CHILD_EXPECT(script.report.rfind(std::string(REPORT_HEAD) + c.text + "  (0) [1x] ", 0) == 0);
          CHILD_EXPECT(script.lock_free);
          CHILD_EXPECT(state_current() == main_menu_state());
          CHILD_EXPECT(crash_counts().total == 1);
          CHILD_EXPECT(crash_counts().consecutive == 0);
          struct sigaction after;
          sigaction(SIGSEGV, nullptr, &after);
          CHILD_EXPECT(after.sa_handler == before.sa_handler);
          CHILD_EXPECT(!crash_installed());
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "caught");
  }
}

TEST_F(CrashLoop, ThreeQuickFaultsAreNoStormAndRebuildTheMatch) {
  EXPECT_EXIT(
      {
        start(&faulting);
        script.make_fault = [] { fault_make(FaultKind::fpe); };
        error_state()->update = error_update_with_faults;
        script.error_faults_left = 2;
        app_run();
        CHILD_EXPECT(script.entries == 3);
        CHILD_EXPECT(script.reset_seen);
        CHILD_EXPECT(crash_counts().total == 3);
        CHILD_EXPECT(state_current() == main_menu_state());
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "fault 3, 3 consecutive");
}

TEST_F(CrashLoop, MoreThanTenFaultsWithoutACalmScreenEndTheProgram) {
  EXPECT_EXIT(
      {
        start(&faulting);
        script.make_fault = [] { fault_make(FaultKind::segv); };
        error_state()->update = error_update_with_faults;
        script.error_faults_left = 1000;
        app_run();
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(1),
      "fault 10, 10 consecutive.*gave up: 11 faults came without a calm error screen\n"
      "Dang, it BROKE. Maybe because:\n\nRISKY CODE  \\(0\\) \\[11x\\]");
}

TEST_F(CrashLoop, AFaultWhileRecoveringEndsTheProgram) {
  EXPECT_EXIT(
      {
        start(&faulting_on_leave);
        script.make_fault = [] { fault_make(FaultKind::abort); };
        app_run();
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(1), "gave up: a fault came while recovering from the previous one");
}

// A fault on every tick of the match behind the menus, which the error
// screen runs too: the second fault comes in a row, and the match is
// rebuilt rather than the program ended; the fresh match runs clean and
// the game goes on.
int background_faults = 0;
void fault_in_background_match(Particle*) {
  background_faults++;
  fault_make(FaultKind::segv);
}

TEST_F(CrashLoop, AFaultOnEveryTickOfTheMatchBehindTheMenusRebuildsIt) {
  EXPECT_EXIT(
      {
        start(main_menu_state());
        CHILD_EXPECT(game.game_started == 0);
        Particle* p = particle_new();
        CHILD_EXPECT(p != nullptr);
        p->life = 1000000;
        p->update = fault_in_background_match;
        app_run();
        CHILD_EXPECT(background_faults == 2);
        CHILD_EXPECT(script.entries == 2);
        CHILD_EXPECT(crash_counts().total == 2);
        for (const Particle& q : particle_pool.particles) CHILD_EXPECT(q.update != fault_in_background_match);
        CHILD_EXPECT(script.lock_free);
        CHILD_EXPECT(state_current() == main_menu_state());
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "fault 2, 2 consecutive");
}

// The faulty build's second key: a fault in the match and another in every
// update of the error screen. The second one in a row rebuilds the match;
// the third shows that did not help.
TEST_F(CrashLoop, FaultsInARowAfterTheMatchWasRebuiltEndTheProgram) {
  EXPECT_EXIT(
      {
        start(&game_state);
        setenv("VINTREL_TEST_FAULT", "segv", 1);
        CHILD_EXPECT(fault_hook_install() == 1);
        key_event(INPUT_PRESS, K_LCTRL);
        key_event(INPUT_PRESS, K_LSHIFT);
        key_event(INPUT_PRESS, K_F11);
        app_run();
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(1),
      "caught RISKY CODE \\(fault 1, 1 consecutive\\).*"
      "caught RISKY CODE \\(fault 2, 2 consecutive\\).*"
      "gave up: faults came in a row, before the error screen had run a tick, even after the "
      "match was rebuilt\n"
      "Dang, it BROKE. Maybe because:\n\nRISKY CODE  \\(0\\) \\[3x\\]");
}

// A fault signal that another process sends (kill -SEGV, kill -ABRT) is
// not a fault of the game's code: the signal's own action ends the program
// instead of the error screen showing. Sent here from a child process
// during a screen's update.
int outside_signal = 0;
void signal_from_another_process() {
  const pid_t game_pid = getpid();
  const pid_t sender = fork();
  if (sender == 0) {
    kill(game_pid, outside_signal);
    _exit(0);
  }
  int status = 0;
  while (sender > 0 && waitpid(sender, &status, 0) < 0) {
  }
}

TEST_F(CrashLoop, FaultSignalsFromAnotherProcessAreNotFaults) {
  for (int sig : {SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(sig);
    EXPECT_EXIT(
        {
          outside_signal = sig;
          start(&faulting);
          script.make_fault = signal_from_another_process;
          app_run();
          std::_Exit(0);
        },
        ::testing::KilledBySignal(sig), "");
  }
}

TEST(CrashThreads, AFaultOnAnotherThreadEndsTheProgram) {
  EXPECT_EXIT(
      {
        crash_install();
        std::thread audio([] { fault_make(FaultKind::segv); });
        audio.join();
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGSEGV), "RISKY CODE \\(signal 11\\) outside the main thread");
}

TEST(FaultHook, NamesOfTheFaults) {
  EXPECT_EQ(fault_kind_from_name("segv"), FaultKind::segv);
  EXPECT_EQ(fault_kind_from_name("stack"), FaultKind::stack);
  EXPECT_EQ(fault_kind_from_name("SEGV"), FaultKind::none);
  EXPECT_EQ(fault_kind_from_name(nullptr), FaultKind::none);
  unsetenv("VINTREL_TEST_FAULT");
  EXPECT_EQ(fault_hook_install(), 0) << "nothing to make";
}

}  // namespace
