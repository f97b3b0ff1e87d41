/*
 * Reports fatal errors on stderr: an allocation failure exits with status 1, while a failed check
 * flushes stderr and aborts.
 */
#include "qor/core/check.h"

#include <cstdio>
#include <cstdlib>

void qor_out_of_memory(int line) {
  std::fprintf(stderr, "line %d: No more memory for allocating data\n", line);
  std::exit(1);
}

void qor_check_failed(const char* expr, const char* file, int line) {
  std::fprintf(stderr, "check failed: \"%s\" in %s:%d\n", expr, file, line);
  std::fflush(stderr);
  std::abort();
}
