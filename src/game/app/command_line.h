// The program's command line: a pure parser into a plain record, the help
// and version texts, and the step that writes the chosen values into the
// settings record after the settings file has been read.
//
//   vintrelplus [--viewer | --replay FILE | --host [PORT] | --join HOST[:PORT]]
//               [--arena N] [--window | --fullscreen] [--cpu0 [LEVEL]]
//               [--cpu1 [LEVEL]] [--seed N] [--help] [--version]
//
// Values may follow their option as the next argument or after '='
// ("--arena 2", "--arena=2"). A later option overrides an earlier one.
#pragma once

#include <cstdint>

// What the program does after parsing.
enum class CommandLineAction {
  run,      // start the game with the record's choices
  help,     // print the usage text to stdout, exit 0
  version,  // print the version line to stdout, exit 0
  error,    // print the message and the usage to stderr, exit 2
};

enum class WindowChoice {
  stored,      // as the settings file says
  window,      // force a window
  fullscreen,  // force full screen
};

constexpr int COMMAND_LINE_FIGHTERS = 2;
constexpr int32_t COMMAND_LINE_STORED = -1;  // a field left as the settings file says
constexpr int32_t COMMAND_LINE_NO_HOST = -1;  // host_port: not hosting

struct CommandLine {
  CommandLineAction action = CommandLineAction::run;
  bool viewer = false;                     // open the arena viewer instead of the menus
  const char* replay = nullptr;            // watch this replay file first (points into argv)
  int32_t arena = COMMAND_LINE_STORED;     // 0..MAPGEN_ARENA_COUNT-1, or stored
  WindowChoice window = WindowChoice::stored;
  // Per fighter: the value of its "computer-controlled" settings field (0 =
  // human, 1.. = a computer level), or stored.
  int32_t cpu[COMMAND_LINE_FIGHTERS] = {COMMAND_LINE_STORED, COMMAND_LINE_STORED};
  // Online play, straight from the start: --host waits for a player on this
  // UDP port (0: a free one the system picks; --host alone: the game's
  // default port); --join joins the host at this address ("host" or
  // "host:port", points into argv; the join screen checks it and says what
  // is wrong with it).
  int32_t host_port = COMMAND_LINE_NO_HOST;
  const char* join = nullptr;
  // Tests: every new match is played from this seed (else a fresh one each).
  bool seed_fixed = false;
  uint32_t seed = 0;
};


// Parses argv[1..argc-1] into *out (reset first) and returns out->action.
// For help and version, `message` receives the text to print; for an error,
// a one-line reason. `message` is always terminated (cut to message_size).
CommandLineAction command_line_parse(int argc, const char* const* argv, CommandLine* out,
                                     char* message, int message_size);

// The usage text (several lines, ending in a newline).
const char* command_line_usage();
// "vintrelplus <version>".
const char* command_line_version();

// Remembers the parsed record for the start-up (set by main before the app
// starts; the default record until then).
void command_line_set_current(const CommandLine& cl);
const CommandLine& command_line_current();

// Writes the record's choices into the settings fields; fields it leaves
// stored are not touched. Called right after the settings file is read.
// (The seed and the online choices are not settings: the start-up takes
// them from the record.)
void command_line_apply(const CommandLine& cl);
