// Deliberate faults, for testing crash recovery. Built into the test
// programs and into vintrelplus-faulty (the game compiled with
// VINTREL_FAULT_HOOK), never into the shipped vintrelplus.
//
// In vintrelplus-faulty, VINTREL_TEST_FAULT names the fault (read once at
// start-up): segv, bus, fpe, ill, abort, check (a failed framework check)
// or stack (the main stack overflows). During a match:
//   Ctrl+Shift+F12  makes that fault in the match's update;
//   Ctrl+Shift+F11  makes it, and again in every update of the error
//                   screen that follows: faults in a row, which go on
//                   after the match is rebuilt and so end the program
//                   (crash.h).
#pragma once

enum class FaultKind { none, segv, bus, fpe, ill, abort, check, stack };

// The kind named `name` (the words above); none for null or anything else.
FaultKind fault_kind_from_name(const char* name);
// Makes the fault now, in this thread. Returns only for FaultKind::none.
void fault_make(FaultKind kind);

// Reads VINTREL_TEST_FAULT and wraps the match's and the error screen's
// updates with the key combinations. Returns 1 when installed, 0 when the
// variable is unset or names no fault (a line on stderr then).
int fault_hook_install();
// Removes the wrapping again (tests).
void fault_hook_remove();
