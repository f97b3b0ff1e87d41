// Death, leadership and respawn of fighters.
//
// The fighter who dies becomes the loser and its opponent the leader, who
// may advance through the rooms. A dead fighter comes back after 120 ticks
// in front of the leader, on a free floor of the active room.
#pragma once

struct Thing;

constexpr int RESPAWN_PROTECTION_TICKS = 15;  // no hit lands after a respawn

void player_die(Thing* fighter);
// Places the fighter `distance` pixels in front of its opponent (toward the
// opponent's goal) and brings it back in the jump state. 0 when the match is
// already won.
int player_respawn(Thing* fighter, float distance);
// The respawn with its effects; `statue` leaves a skeleton where it died.
int player_respawn_self(Thing* fighter, int statue);
// Moves the fighter above a free floor tile of the active room, away from
// the opponent's column, stepping away from (or with `backward`, toward) its
// goal. 1 when a tile was found.
int find_good_spot(Thing* fighter, int backward);
