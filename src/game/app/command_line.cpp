/*
 * Turns the program's arguments into a CommandLine record, keeps the record main hands over, and
 * copies its lasting choices into the settings. command_line_parse walks argv once, left to right,
 * taking an option's value either as "--name=value" or from the next argument, and stops at the
 * first error, --help or --version with the action telling which. The message buffer receives the
 * error, usage or version text. Once every argument is read, it refuses more than one first
 * screen. command_line_set_current stores the record that command_line_current returns later, and
 * command_line_apply writes the arena, window and controller choices into the settings.
 */
#include "game/app/command_line.h"

#include <cstdio>
#include <cstring>

#include "game/app/controllers.h"
#include "game/app/settings.h"
#include "game/net/net_limits.h"
#include "game/world/mapgen.h"

#ifndef VINTREL_VERSION
#error "VINTREL_VERSION must name the program's version (set by the build)"
#endif

namespace {

constexpr const char* PROGRAM = "vintrelplus";
// The usage and error texts spell these values out, so changing either constant stops the build
// until the texts are brought in line.
static_assert(MAPGEN_ARENA_COUNT == 5, "the texts below name arenas 0 to 4");
static_assert(NET_DEFAULT_PORT == 25700, "the usage text names the default port");

constexpr const char* USAGE =
    "Usage: vintrelplus [OPTION]...\n"
    "A two-player side-view sword-fighting game.\n"
    "\n"
    "  --viewer          open the arena viewer instead of the menus\n"
    "  --replay FILE     watch the replay FILE, then go on to the menus\n"
    "  --arena N         play arena N (0 to 4)\n"
    "  --window          play in a window\n"
    "  --fullscreen      play full screen\n"
    "  --cpu0 [LEVEL]    who plays fighter 1: human, guard (the computer only\n"
    "                    guards), or the computer at easy, normal or hard;\n"
    "                    normal when LEVEL is left out\n"
    "  --cpu1 [LEVEL]    the same for fighter 2\n"
    "  --host [PORT]     host an online match: wait for a player on UDP port\n"
    "                    PORT (25700 when left out, 0 for any free port)\n"
    "  --join HOST[:PORT]\n"
    "                    join the online match hosted at HOST (a name or an\n"
    "                    IPv4 address; port 25700 when left out)\n"
    "  --seed N          for tests: every new match is played from seed N\n"
    "  --help            print this text and exit\n"
    "  --version         print the version and exit\n"
    "\n"
    "Choices made here (but the seed and the online ones) are kept in the\n"
    "settings like those of the options screen. See vintrelplus(6) for keys,\n"
    "files and environment variables.\n";

struct CommandLineModule {
  // Default-constructed until command_line_set_current is called, so readers before then see no
  // options given.
  CommandLine current;  // the record main handed over; defaults until then
};
CommandLineModule module;

// snprintf into the caller's buffer, tolerating a null or empty one.
template <typename... Args>
void say(char* message, int size, const char* fmt, Args... args) {
  // A null buffer or a size of zero or less writes nothing; otherwise snprintf cuts long text and
  // always ends it with a NUL.
  if (!message || size <= 0) return;
  std::snprintf(message, static_cast<std::size_t>(size), fmt, args...);
}

// "--name" or "--name=value": returns 1 and points *value at the text after
// '=' (or null) when arg names the option, else 0.
bool option_is(const char* arg, const char* name, const char** value) {
  const std::size_t n = std::strlen(name);
  // Only a prefix match so far: "--arenas" matches "--arena" here, but it is refused below because
  // the character after the name is neither NUL nor '='.
  if (std::strncmp(arg, name, n) != 0) return false;
  if (arg[n] == '\0') {
    *value = nullptr;
    return true;
  }
  if (arg[n] == '=') {
    *value = arg + n + 1;
    return true;
  }
  return false;
}

// A whole decimal number of at most 9 digits (no sign, no blanks).
bool parse_count(const char* text, int32_t* out) {
  if (!text || !text[0]) return false;
  int32_t v = 0;
  int digits = 0;
  for (const char* c = text; *c; c++) {
    // Nine digits keep v below 1000000000, under the int32_t maximum, so the sum cannot overflow;
    // "1234567890" and "-1" are both refused.
    if (*c < '0' || *c > '9' || ++digits > 9) return false;
    v = v * 10 + (*c - '0');
  }
  *out = v;
  return true;
}

// A UDP port, 0..65535 (0: any free one).
bool parse_port(const char* text, int32_t* out) {
  int32_t v = 0;
  // parse_count never yields a negative value, so only the upper bound needs a check: "65536"
  // fails.
  if (!parse_count(text, &v) || v > 65535) return false;
  *out = v;
  return true;
}

// A whole decimal number 0..4294967295 (no sign, no blanks).
bool parse_seed(const char* text, uint32_t* out) {
  if (!text || !text[0]) return false;
  uint64_t v = 0;
  int digits = 0;
  for (const char* c = text; *c; c++) {
    // At most ten digits fit easily in 64 bits; the range check below then refuses, for example,
    // "4294967296".
    if (*c < '0' || *c > '9' || ++digits > 10) return false;
    v = v * 10 + static_cast<uint64_t>(*c - '0');
  }
  if (v > 0xFFFFFFFFull) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

CommandLineAction fail(CommandLine* out, char* message, int size, const char* reason,
                       const char* arg) {
  // For example: "vintrelplus: no such arena (0 to 4) '7'".
  say(message, size, "%s: %s '%s'", PROGRAM, reason, arg);
  out->action = CommandLineAction::error;
  return out->action;
}

}  // namespace

const char* command_line_usage() { return USAGE; }

const char* command_line_version() { return "vintrelplus " VINTREL_VERSION; }

CommandLineAction command_line_parse(int argc, const char* const* argv, CommandLine* out,
                                     char* message, int message_size) {
  *out = CommandLine{};
  // A successful run leaves an empty message rather than whatever the buffer held before.
  say(message, message_size, "%s", "");
  for (int i = 1; i < argc; i++) {
    const char* arg = argv[i];
    if (!arg) continue;
    const char* value = nullptr;
    // Options that take their value from here increment i, so that argument is not parsed again as
    // an option.
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;

    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      // Help and version end the parse: what follows them is not looked at.
      *out = CommandLine{};
      out->action = CommandLineAction::help;
      say(message, message_size, "%s", USAGE);
      return out->action;
    }
    if (std::strcmp(arg, "--version") == 0) {
      *out = CommandLine{};
      out->action = CommandLineAction::version;
      say(message, message_size, "%s\n", command_line_version());
      return out->action;
    }
    if (std::strcmp(arg, "--viewer") == 0) {
      out->viewer = true;
    } else if (std::strcmp(arg, "--window") == 0) {
      out->window = WindowChoice::window;
    } else if (std::strcmp(arg, "--fullscreen") == 0) {
      out->window = WindowChoice::fullscreen;
    } else if (option_is(arg, "--replay", &value)) {
      if (!value) {
        if (!next) return fail(out, message, message_size, "a file must follow", arg);
        value = next;
        i++;
      }
      // Catches "--replay=" and an empty next argument alike.
      if (!value[0]) return fail(out, message, message_size, "a file must follow", arg);
      out->replay = value;
    } else if (option_is(arg, "--arena", &value)) {
      if (!value) {
        if (!next) return fail(out, message, message_size, "a number must follow", arg);
        value = next;
        i++;
      }
      int32_t n = 0;
      // parse_count accepts no sign, so the accepted range is 0 to MAPGEN_ARENA_COUNT - 1.
      if (!parse_count(value, &n) || n >= MAPGEN_ARENA_COUNT) {
        return fail(out, message, message_size, "no such arena (0 to 4)", value);
      }
      out->arena = n;
    } else if (option_is(arg, "--cpu0", &value) || option_is(arg, "--cpu1", &value)) {
      // Both names are six characters long and have already matched, so arg[5] is '0' or '1' and
      // fighter is 0 or 1.
      const int fighter = arg[5] - '0';
      int32_t level = CONTROLLER_DEFAULT_COMPUTER;
      if (value) {
        level = controller_of_name(value);
        if (level < 0) return fail(out, message, message_size, "no such controller", value);
      } else if (controller_of_name(next) >= 0) {
        // The level is optional, so only a known name is taken from the next argument.
        level = controller_of_name(next);
        i++;
      }
      out->cpu[fighter] = level;
    } else if (option_is(arg, "--host", &value)) {
      int32_t port = NET_DEFAULT_PORT;
      if (value) {
        if (!parse_port(value, &port)) return fail(out, message, message_size, "no such port (0 to 65535)", value);
      } else if (next && next[0] >= '0' && next[0] <= '9') {
        // The port is optional: a number after --host is its port.
        if (!parse_port(next, &port)) return fail(out, message, message_size, "no such port (0 to 65535)", next);
        i++;
      }
      out->host_port = port;
    } else if (option_is(arg, "--join", &value)) {
      if (!value) {
        if (!next) return fail(out, message, message_size, "an address must follow", arg);
        value = next;
        i++;
      }
      if (!value[0]) return fail(out, message, message_size, "an address must follow", arg);
      out->join = value;
    } else if (option_is(arg, "--seed", &value)) {
      if (!value) {
        if (!next) return fail(out, message, message_size, "a number must follow", arg);
        value = next;
        i++;
      }
      if (!parse_seed(value, &out->seed)) return fail(out, message, message_size, "no such seed (0 to 4294967295)", value);
      // The flag is kept separately because 0 is itself a valid seed.
      out->seed_fixed = true;
    } else if (arg[0] == '-') {
      return fail(out, message, message_size, "unknown option", arg);
    } else {
      return fail(out, message, message_size, "unexpected argument", arg);
    }
  }
  // One first screen: the viewer, a replay, hosting or joining.
  const bool host = out->host_port != COMMAND_LINE_NO_HOST;
  // The fixed order decides the message: "--join h --viewer" reports "choose one of '--viewer' and
  // '--join'".
  const char* firsts[] = {out->viewer ? "--viewer" : nullptr, out->replay ? "--replay" : nullptr,
                          host ? "--host" : nullptr, out->join ? "--join" : nullptr};
  const char* first = nullptr;
  for (const char* f : firsts) {
    if (!f) continue;
    if (first) {
      say(message, message_size, "%s: choose one of '%s' and '%s'", PROGRAM, first, f);
      out->action = CommandLineAction::error;
      return out->action;
    }
    first = f;
  }
  out->action = CommandLineAction::run;
  return out->action;
}

// The replay and join strings point into argv, so argv must outlive the stored record.
void command_line_set_current(const CommandLine& cl) { module.current = cl; }

const CommandLine& command_line_current() { return module.current; }

void command_line_apply(const CommandLine& cl) {
  // COMMAND_LINE_STORED marks an option that was not given, which leaves the value loaded from the
  // settings file in place.
  if (cl.arena != COMMAND_LINE_STORED) settings[SET_ARENA] = cl.arena;
  if (cl.window != WindowChoice::stored) {
    settings[SET_FULLSCREEN] = cl.window == WindowChoice::fullscreen ? 1 : 0;
  }
  for (int f = 0; f < COMMAND_LINE_FIGHTERS; f++) {
    // The controller of fighter f goes into the settings slot f places after SET_P1_CPU.
    if (cl.cpu[f] != COMMAND_LINE_STORED) settings[SET_P1_CPU + f] = cl.cpu[f];
  }
}
