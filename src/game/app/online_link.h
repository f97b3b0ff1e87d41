// Online play is built into the program from a library of its own
// (src/game/online, over the network code in src/game/net): the menus and
// the start-up reach it only through this record, which the program fills
// in before it starts. Without it (the tests of the menus, the tools) there
// is no ONLINE button, and --host / --join have nothing to start.
#pragma once

#include "qor/core/state.h"

struct CommandLine;

struct OnlineLink {
  StateDef* menu = nullptr;  // the ONLINE page (HOST, JOIN)
  // The first screen for --host or --join: waiting for a player or joining
  // (the session already started, or its failure shown).
  StateDef* (*start)(const CommandLine& cl) = nullptr;
  // The program quits: a session under way is left (the other side is
  // told) and the replay of its match written.
  void (*exit)() = nullptr;
};

void online_link_set(const OnlineLink& link);
const OnlineLink& online_link();
