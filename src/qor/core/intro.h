// The framework's own intro state: three green triangles turning on a
// pulsing green screen. Shown when an application runs the loop without
// switching to a state of its own.
#pragma once

#include "qor/core/state.h"

StateDef* qor_intro_state();
