// The program's command line: a pure parser into a plain record, the help
// and version texts, and the step that writes the chosen values into the
// settings record after the settings file has been read.
//
//   vintrelplus [--viewer | --replay FILE] [--arena N] [--window | --fullscreen]
//               [--cpu0 [LEVEL]] [--cpu1 [LEVEL]] [--help] [--version]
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

struct CommandLine {
  CommandLineAction action = CommandLineAction::run;
  bool viewer = false;                     // open the arena viewer instead of the menus
  const char* replay = nullptr;            // watch this replay file first (points into argv)
  int32_t arena = COMMAND_LINE_STORED;     // 0..MAPGEN_ARENA_COUNT-1, or stored
  WindowChoice window = WindowChoice::stored;
  // Per fighter: the value of its "computer-controlled" settings field (0 =
  // human, 1.. = a computer level), or stored.
  int32_t cpu[COMMAND_LINE_FIGHTERS] = {COMMAND_LINE_STORED, COMMAND_LINE_STORED};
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
void command_line_apply(const CommandLine& cl);
