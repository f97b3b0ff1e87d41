// What decides how this build plays, so that an old replay or another
// machine's game can be checked to play the same before it is trusted:
//
// - the play fingerprint: the arenas (every room's text, ambience and
//   palettes, every arena's rules) and the rules of play (the constants of
//   fighters and things, and PLAY_RULES_VERSION, which a change of play
//   that touches neither raises);
// - the probe hash: the state after a fixed short match in every arena
//   (generated fights, and the computer opponent), which also tells a build
//   that computes floating point differently (another compiler, flags,
//   fused multiply-add) from this one.
//
// Both are worked out once, the first time they are asked for. Working
// them out sets matches up: ask first before a match is set up (the game
// does at start-up, the runner before its match).
#pragma once

#include <cstdint>

// Raised whenever the rules of play change on purpose in a way the
// fingerprint's tables do not show.
constexpr uint32_t PLAY_RULES_VERSION = 2;

// The program's version ("0.1.0").
const char* game_version();
uint64_t play_fingerprint();
uint64_t play_probe_hash();
