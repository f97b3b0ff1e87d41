// Crash recovery: a fault of the main thread while the run loop runs (a bad
// memory access, an arithmetic fault, an illegal instruction, the abort of
// a failed framework check) does not end the program. The signal handler
// jumps back to the recovery point kept in app_run's frame, and the loop
// goes on in the error screen ("* PROBLEM *") with a short report.
//
//   int app_run() {
//     crash_install();
//     if (sigsetjmp(crash_recovery_point(), 1) != 0) crash_recover();
//     const int result = qor_run(0);
//     crash_remove();
//     return result;
//   }
//
// What keeps the jump sound:
// - The handlers (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) are installed
//   with sigaction while app_run runs and the previous actions come back
//   when it returns, so no fault after the loop can jump into a dead frame.
// - The handler only records the signal number and jumps; siglongjmp also
//   restores the signal mask, so the same fault can be caught again.
// - A fault signal sent by another process (kill -SEGV, a debugger) is not
//   a fault of the game's code: it takes the signal's default action.
// - Only the thread that installed the handlers (the main thread) recovers.
//   A fault on another thread (the audio thread) writes one line to stderr
//   and ends the program through the signal's default action.
// - The handlers run on a stack of their own, so the overflow of the main
//   stack is caught too (not in AddressSanitizer builds, which keep the
//   handlers on the thread's stack so the jump can clean the stack's
//   poisoned areas).
// - No frame between app_run and a faulting point holds an object with a
//   destructor: the jump skips destructors. Tick code keeps to plain data
//   and explicit lock/unlock pairs.
// - The recovery lets go of the audio device lock if the faulted tick held
//   it, forgets the tick's key edges and resets the drawing state.
//
// The recovery gives up, prints the report to stderr and ends the program
// with status 1 (the previous actions restored to the defaults first) when
// faults storm:
// - a fault while the recovery itself runs (the faulted screen's leave, the
//   error screen's enter), or while the loop is closing;
// - faults in a row that go on after the match was rebuilt. A fault in a
//   row comes before the error screen shown for the previous fault has
//   finished one update: a fault that repeats every tick of the error
//   screen, of the shell work every screen shares, or of the match behind
//   the menus (which the error screen runs too). The first one in a row
//   has the error screen rebuild the match; one more in a row after that
//   ends the program;
// - more than CRASH_STORM_FAULTS consecutive faults (faults since an error
//   screen last stayed up for its whole lock time), whatever their spacing.
// Three quick faults, each after its error screen has run a tick, are not a
// storm: the third resets the match instead.
#pragma once

#include <signal.h>

#include <csetjmp>

// The counters the error screen keeps.
struct CrashCounts {
  int total;        // faults caught since start
  int consecutive;  // faults since an error screen last stayed up for its lock time
};

// Records the calling thread as the one that recovers and installs the
// handlers (and their stack). Returns 1, or -1 when a handler could not be
// installed (then none is, and faults end the program as usual).
int crash_install();
// Restores the actions (and signal stack) that were in place before
// crash_install. Nothing happens when the handlers are not installed.
void crash_remove();
// 1 while the handlers are installed.
int crash_installed();
// The recovery point, set by app_run with sigsetjmp(point, 1).
sigjmp_buf& crash_recovery_point();
// Run by app_run after a jump: gives up on a storm (see above); otherwise
// lets go of the audio device lock, drops the faulted tick's key edges,
// resets the drawing state and switches to the error screen's signal
// variant (leave of the faulted screen, then the error screen's enter).
void crash_recover();
// The signal handler (installed with SA_SIGINFO): records the signal and
// jumps to the recovery point; on any other thread than the recorded one,
// ends the program; a signal sent by another process takes its default
// action.
void sighandler(int signal, siginfo_t* info, void* context);
// Jumps to the recovery point as a fault would (for an application's own
// checks); the error text is "CHECK FAILED". Does nothing while the
// handlers are not installed.
void return_to_signal_recovery_point();

// The description of a signal: "RISKY CODE" (SIGSEGV, SIGBUS), "BAD AT MATH"
// (SIGFPE), "BAD CODE" (SIGILL), "CHECK FAILED" for any other (SIGABRT).
// Makes it the current error text and returns it.
const char* error_set_signal(int signal);
const char* error_text();  // the current error text; "" before any fault
// A place and a detail of a failed check, and its line. The strings are
// not copied and must outlive the report; null means empty.
void error_set_context(const char* place, const char* detail, int line);
// Formats the report into its buffer (CRASH_REPORT_SIZE bytes, always
// terminated) and returns its length.
int error_set_string();
const char* error_report();

// The error screen's counting: one more fault (both counters); returns the
// consecutive count.
int crash_count_fault();
// The error screen stayed up for its lock time: consecutive faults end.
void crash_calm();
// The error screen finished an update: a later fault is no longer "in a row".
void crash_error_screen_ran();
// 1 when the last fault came in a row and the match has not been rebuilt
// for it yet; the error screen then rebuilds it and says so with
// crash_match_rebuilt (from then until it finishes an update, another
// fault in a row ends the program).
int crash_rebuild_due();
void crash_match_rebuilt();
CrashCounts crash_counts();
// Forgets the counters, the context and the report (start-up and tests).
void crash_reset();
