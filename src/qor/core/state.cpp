#include "qor/core/state.h"

namespace {

StateDef default_state = {nullptr, nullptr, nullptr, nullptr};

struct StateMachine {
  StateDef* current = &default_state;  // never null
  StateDef* last = nullptr;            // current before the last real change
};
StateMachine machine;

}  // namespace

StateDef* state_set(StateDef* state) {
  if (state) machine.current = state;
  return machine.current;
}

StateDef* state_switch(StateDef* state) {
  if (!state) return machine.current;
  if (machine.current->leave) machine.current->leave();
  // leave may itself have switched; compare against what is current now.
  if (state != machine.current) machine.last = machine.current;
  machine.current = state;
  if (state->enter) state->enter();
  return machine.current;
}

void state_update() {
  if (machine.current->update) machine.current->update();
}

void state_render() {
  if (machine.current->render) machine.current->render();
}

StateDef* state_current() { return machine.current; }
StateDef* state_last() { return machine.last; }
