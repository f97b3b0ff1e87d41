// A fingerprint of the match: the thing pool, the match record, the tile
// map, the live particles and the random generator's state, hashed field by
// field (never raw memory or addresses), so two runs that behave
// the same give the same value on any build of the game.
#pragma once

#include <cstdint>

uint64_t game_state_hash();
