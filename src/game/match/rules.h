// The rules of one match: everything from outside the match that decides
// how it plays, fixed when it starts. A match is a pure function of its
// rules and the two fighters' command bytes, so two machines (or a replay)
// that agree on the rules and the commands play the same match.
//
// The match never reads the settings, the window or the clock: the screens
// that start a match fill these in (the menus from the settings, the
// headless runner from its options, a replay from its file, an online match
// from the host).
#pragma once

#include <array>
#include <cstdint>

// Who plays a fighter. The values are those of the computer-control
// settings (fields 8 and 9).
enum class SideControl : uint8_t {
  human = 0,   // the command bytes the match is given
  guard = 1,   // the computer guard, which only guards
  easy = 2,    // the computer opponent that plays to win, at its levels
  normal = 3,
  hard = 4,
};
constexpr int SIDE_CONTROL_COUNT = 5;

// The view every match is played in when nothing else is asked for: the
// window sizes the game offers all show 240 x 160 world pixels.
constexpr int MATCH_VIEW_W = 240;
constexpr int MATCH_VIEW_H = 160;
// Views a match accepts (a larger one would let the camera show more than
// a room; a smaller one is no game).
constexpr int MATCH_VIEW_MIN_W = 120;
constexpr int MATCH_VIEW_MAX_W = 528;
constexpr int MATCH_VIEW_MIN_H = 80;
constexpr int MATCH_VIEW_MAX_H = 192;

struct MatchRules {
  int32_t arena = 0;          // arena index 0..4 (a negative one is the last, others wrap)
  uint32_t seed = 1;          // the game's random generator at the start
  std::array<SideControl, 2> side = {SideControl::human, SideControl::human};
  // Fighter colour indices (0..13): [fighter][0 main, 1 second].
  std::array<std::array<uint8_t, 2>, 2> colour = {{{0, 3}, {1, 4}}};
  // The view the match is played in, world pixels: where the camera stops,
  // how far away a fighter comes back, where room life appears and how far
  // a computer player strays all depend on it. Each screen shows the match
  // in its own window around this view.
  int16_t view_w = MATCH_VIEW_W;
  int16_t view_h = MATCH_VIEW_H;
  uint8_t skip_countdown = 0;  // 1: play starts at once (tests, headless runs)
};

// The side control a computer-control setting asks for: 0 a player, 2..4
// the opponent's levels, any other value (an old or damaged file) the guard.
SideControl side_control_of_setting(int32_t value);
// Every value in range as stored (arena 0..4, sides, colours, view, the
// countdown flag): rules from a file or a peer that are not are refused.
bool match_rules_valid(const MatchRules& rules);
// The rules made safe to play: sides, colours and view brought into range.
// Whatever arrives from a file or a peer goes through this first.
MatchRules match_rules_sanitized(const MatchRules& rules);
