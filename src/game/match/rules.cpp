/*
 * Turns computer-control settings into side controls, and checks or repairs match rules that
 * arrive from outside the match.
 */
#include "game/match/rules.h"

#include <algorithm>

#include "game/match/colours.h"
#include "game/world/mapgen.h"

SideControl side_control_of_setting(int32_t value) {
  if (value == 0) return SideControl::human;
  // Only 2 to 4 pass through unchanged, so 1 and every unknown value become the guard.
  if (value >= static_cast<int32_t>(SideControl::easy) && value <= static_cast<int32_t>(SideControl::hard)) {
    return static_cast<SideControl>(value);
  }
  return SideControl::guard;
}

bool match_rules_valid(const MatchRules& r) {
  if (r.arena < 0 || r.arena >= MAPGEN_ARENA_COUNT) return false;
  for (SideControl s : r.side) {
    if (static_cast<int>(s) >= SIDE_CONTROL_COUNT) return false;
  }
  for (const auto& fighter : r.colour) {
    for (uint8_t c : fighter) {
      if (c >= PLAYER_COLOUR_COUNT) return false;
    }
  }
  if (r.view_w < MATCH_VIEW_MIN_W || r.view_w > MATCH_VIEW_MAX_W) return false;
  if (r.view_h < MATCH_VIEW_MIN_H || r.view_h > MATCH_VIEW_MAX_H) return false;
  // The countdown flag is valid only as 0 or 1.
  return r.skip_countdown <= 1;
}

MatchRules match_rules_sanitized(const MatchRules& rules) {
  MatchRules r = rules;
  // As the builder wraps a stored index: negative is the last arena.
  r.arena = r.arena < 0 ? MAPGEN_ARENA_COUNT - 1 : r.arena % MAPGEN_ARENA_COUNT;
  for (SideControl& s : r.side) s = side_control_of_setting(static_cast<int32_t>(s));
  for (auto& fighter : r.colour) {
    for (uint8_t& c : fighter) c = static_cast<uint8_t>(c % PLAYER_COLOUR_COUNT);
  }
  r.view_w = static_cast<int16_t>(std::clamp<int>(r.view_w, MATCH_VIEW_MIN_W, MATCH_VIEW_MAX_W));
  r.view_h = static_cast<int16_t>(std::clamp<int>(r.view_h, MATCH_VIEW_MIN_H, MATCH_VIEW_MAX_H));
  // Any non-zero flag becomes 1, so the result passes match_rules_valid.
  r.skip_countdown = r.skip_countdown ? 1 : 0;
  return r;
}
