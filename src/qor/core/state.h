// Application states. Exactly one StateDef is current; screens change with
// state_switch (leave the old, then enter the new).
#pragma once

using state_fn = void (*)();

// One application state: four callbacks, any of which may be null.
struct StateDef {
  state_fn enter;
  state_fn update;
  state_fn render;
  state_fn leave;
};

StateDef* state_set(StateDef* state);     // make current without callbacks
StateDef* state_switch(StateDef* state);  // leave, then enter; null ignored
void state_update();
void state_render();
StateDef* state_current();
StateDef* state_last();                   // current before the last real change
