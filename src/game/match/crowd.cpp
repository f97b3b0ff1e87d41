// Entry points whose effects are not built yet (the crowd and its sounds):
//   do_cheer
#include "game/match/crowd.h"

void do_cheer(float) {}
