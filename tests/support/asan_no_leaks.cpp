// Linked into the programs that start SDL video: Mesa and libdbus keep
// allocations past exit that LeakSanitizer cannot attribute, so leak checks
// stay on only for the programs that never open a GL context.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
