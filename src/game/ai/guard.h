// The computer guard: the controller that fills a computer-driven
// fighter's sticks in place of a human's keys.
//
// Every tick it picks the nearest danger of the last tick's danger list (the
// fighters and dangerous flying swords), turns to face it and moves its
// sword arm toward the point of its body nearest to where the danger will be
// five ticks on. It never runs, jumps or attacks by choice. Its memory is
// four floats in the fighter record: threat_x/y (the danger picked this
// tick, cleared after use) and aim_x/y (the predicted point, kept and
// reused while no danger is listed).
#pragma once

struct Thing;

constexpr float GUARD_REACH = 64.0f;       // pixels: dangers aimed farther away are ignored
constexpr int GUARD_LOOK_AHEAD = 5;        // ticks of prediction
constexpr float GUARD_TURN_SLACK = 8.0f;   // pixels: no turning for a danger this close in x

// Called by game_init. The guard keeps nothing of its own between matches
// (its memory lives in the fighter records, which a match makes afresh).
void ai_init();
// Sets the fighter's axis_x and axis_y for this tick.
void ai_input(Thing* self);
