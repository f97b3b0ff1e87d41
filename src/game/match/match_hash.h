// A fingerprint of the match: the thing pool, the match record and the tile
// map, hashed
// field by field (never raw memory or addresses), so two runs that behave
// the same give the same value on any build of the game.
#pragma once

#include <cstdint>

uint64_t game_state_hash();
