// A fingerprint of the match: every part of its snapshot that can change
// play, hashed field by field (never raw memory or addresses), so two runs
// that behave the same give the same value on any build of the game. One
// figure per part says where two runs that differ part.
#pragma once

#include <cstdint>

enum class HashPart : uint8_t {
  match,      // the match record: rules, countdowns, rooms, leader, crowd, camera, remains
  things,     // the thing pool: fighters, swords, hazards, mines
  particles,  // the live particles in drawing order, the shown texts
  map,        // the tile map's cells
  arena,      // the arena's rules and the scores
  colours,    // the fighters' colours
  random,     // the game's random generator
  ai,         // what the computer players remember
};
constexpr int HASH_PART_COUNT = 8;

struct StateHashes {
  uint64_t part[HASH_PART_COUNT];
};

// The hash of the whole match (of the part hashes, in order).
uint64_t game_state_hash();
StateHashes game_state_hashes();
uint64_t game_state_hash_of(const StateHashes& parts);
const char* hash_part_name(HashPart part);
