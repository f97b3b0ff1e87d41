// Always-on argument checks for framework code.
//
// Unlike assert() these stay active in release builds: a failed check prints
// the expression and where it was checked, then aborts, so a bad index is
// reported instead of silently corrupting memory.
#pragma once

[[noreturn]] void qor_check_failed(const char* expr, const char* file, int line);

// A failed allocation the program cannot go on without: prints
// "line N: No more memory for allocating data" and exits with status 1.
[[noreturn]] void qor_out_of_memory(int line);

#define QOR_CHECK(expr) \
  ((expr) ? (void)0 : qor_check_failed(#expr, __FILE__, __LINE__))
