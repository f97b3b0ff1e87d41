// The two ways a match is won.
#pragma once

struct Thing;

// The match is won: the fight reached an end room of an arena with a pool
// goal, a score reached the target, or the end countdown runs.
int game_is_win_condition();
// This fighter has won: the fight is in the end room on its goal side of an
// arena with a pool goal, or its score reached the target.
int player_is_win_condition(const Thing* fighter);
