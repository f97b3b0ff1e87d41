// The command line: what each argument list asks for, what reaches the
// settings record, and the texts printed for help, version and mistakes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/command_line.h"
#include "game/app/controllers.h"
#include "game/app/settings.h"

namespace {

struct Parsed {
  CommandLineAction action;
  CommandLine cl;
  std::string message;
};

// Puts the program name in front so the list reads like argv, where the first entry is not an
// option. The record is then pre-filled with viewer true and arena 3, so every expectation also
// shows that command_line_parse resets the whole record rather than only writing the options it
// sees. The message is read back as a C string; the run cases check that it comes back empty on
// success.
Parsed parse(std::vector<const char*> args) {
  args.insert(args.begin(), "vintrelplus");
  Parsed p{};
  char message[2048];
  // A stale record must not leak into the result.
  p.cl.viewer = true;
  p.cl.arena = 3;
  p.action = command_line_parse(static_cast<int>(args.size()), args.data(), &p.cl, message,
                                sizeof message);
  p.message = message;
  return p;
}

// S marks a field the command line left alone: arena and both cpu slots hold it unless named.
// ApplyWritesOnlyTheChosenFields shows that command_line_apply keeps the stored setting for such a
// field.
constexpr int32_t S = COMMAND_LINE_STORED;

// Every case here is a successful run. A repeated option keeps its last value: arena 1 then 2
// gives 2, and --fullscreen then --window gives window. A bare --cpu0 or --cpu1 gives
// CONTROLLER_DEFAULT_COMPUTER, while a level name gives its number: human 0, guard 1, easy 2,
// normal 3 and hard 4.
TEST(CommandLine, ChoicesForTheGame) {
  struct Case {
    std::vector<const char*> args;
    bool viewer;
    int32_t arena;
    WindowChoice window;
    int32_t cpu0, cpu1;
  };
  const Case cases[] = {
      {{}, false, S, WindowChoice::stored, S, S},
      {{"--viewer"}, true, S, WindowChoice::stored, S, S},
      {{"--arena", "0"}, false, 0, WindowChoice::stored, S, S},
      {{"--arena=4"}, false, 4, WindowChoice::stored, S, S},
      {{"--arena", "1", "--arena", "2"}, false, 2, WindowChoice::stored, S, S},
      {{"--window"}, false, S, WindowChoice::window, S, S},
      {{"--fullscreen"}, false, S, WindowChoice::fullscreen, S, S},
      {{"--fullscreen", "--window"}, false, S, WindowChoice::window, S, S},
      {{"--cpu0"}, false, S, WindowChoice::stored, CONTROLLER_DEFAULT_COMPUTER, S},
      {{"--cpu1", "guard"}, false, S, WindowChoice::stored, S, 1},
      {{"--cpu1=human"}, false, S, WindowChoice::stored, S, 0},
      {{"--cpu0", "easy", "--cpu1=hard"}, false, S, WindowChoice::stored, 2, 4},
      {{"--cpu1", "normal"}, false, S, WindowChoice::stored, S, 3},
      {{"--cpu0", "human", "--cpu1"}, false, S, WindowChoice::stored, 0, CONTROLLER_DEFAULT_COMPUTER},
      // A bare --cpu0 does not swallow the option after it.
      {{"--cpu0", "--arena", "3"}, false, 3, WindowChoice::stored, CONTROLLER_DEFAULT_COMPUTER, S},
      {{"--viewer", "--arena=2", "--fullscreen", "--cpu0=guard", "--cpu1", "guard"},
       true, 2, WindowChoice::fullscreen, 1, 1},
  };
  // SCOPED_TRACE attaches the joined argument list to every failure below, so a failing row is
  // named in the output.
  for (const Case& c : cases) {
    std::string line;
    for (const char* a : c.args) line += std::string(a) + " ";
    SCOPED_TRACE(line);
    const Parsed p = parse(c.args);
    EXPECT_EQ(p.action, CommandLineAction::run);
    EXPECT_EQ(p.message, "");
    EXPECT_EQ(p.cl.viewer, c.viewer);
    EXPECT_EQ(p.cl.arena, c.arena);
    EXPECT_EQ(p.cl.window, c.window);
    EXPECT_EQ(p.cl.cpu[0], c.cpu0);
    EXPECT_EQ(p.cl.cpu[1], c.cpu1);
  }
}

// --replay takes the next argument (or the text after '=') as a file,
// whatever it looks like, and leaves the settings alone.
TEST(CommandLine, AReplayFileToWatch) {
  struct Case {
    std::vector<const char*> args;
    const char* file;
  };
  const Case cases[] = {
      {{}, nullptr},
      {{"--replay", "a.vrp"}, "a.vrp"},
      {{"--replay=/tmp/b c.vrp"}, "/tmp/b c.vrp"},
      {{"--replay", "--arena"}, "--arena"},
      {{"--replay", "a.vrp", "--arena", "2", "--replay", "b.vrp"}, "b.vrp"},
  };
  // replay is a pointer that stays null without --replay. Both sides are turned into strings so
  // that null compares equal to the empty expected text.
  for (const Case& c : cases) {
    const Parsed p = parse(c.args);
    ASSERT_EQ(p.action, CommandLineAction::run);
    EXPECT_EQ(p.cl.replay ? std::string(p.cl.replay) : "", c.file ? c.file : "");
  }
  // Applied over freshly defaulted settings, a replay record must leave every field as it was,
  // because the file lives only in the command-line record.
  settings_set_defaults();
  const auto before = settings;
  command_line_apply(parse({"--replay", "a.vrp"}).cl);
  EXPECT_EQ(settings, before);
}

// Online play straight from the start, and the seed of tests: none of them
// reaches the settings.
TEST(CommandLine, HostJoinAndSeed) {
  // NO marks that --host was not given. A bare --host takes port 25700, while an explicit 0 stays
  // 0, so 0 cannot serve as the absent marker.
  constexpr int32_t NO = COMMAND_LINE_NO_HOST;
  struct Case {
    std::vector<const char*> args;
    int32_t host_port;
    const char* join;
    bool seed_fixed;
    uint32_t seed;
    int32_t arena;
  };
  // The edges are range checks: port 65535 and seed 4294967295 (the largest uint32_t) are accepted
  // here, while 65536 and 4294967296 are rejected in MistakesAreNamed.
  const Case cases[] = {
      {{}, NO, nullptr, false, 0, S},
      {{"--host"}, 25700, nullptr, false, 0, S},
      {{"--host", "0"}, 0, nullptr, false, 0, S},
      {{"--host=4000"}, 4000, nullptr, false, 0, S},
      {{"--host", "65535", "--arena", "2"}, 65535, nullptr, false, 0, 2},
      // The port is optional: the option after a bare --host is its own.
      {{"--host", "--arena", "1"}, 25700, nullptr, false, 0, 1},
      {{"--join", "127.0.0.20"}, NO, "127.0.0.20", false, 0, S},
      {{"--join=host.example:4000"}, NO, "host.example:4000", false, 0, S},
      // Checked by the join page, which says what is wrong with it.
      {{"--join", "not an address"}, NO, "not an address", false, 0, S},
      {{"--seed", "0"}, NO, nullptr, true, 0, S},
      {{"--seed=4294967295", "--host"}, 25700, nullptr, true, 4294967295u, S},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const char* a : c.args) line += std::string(a) + " ";
    SCOPED_TRACE(line);
    const Parsed p = parse(c.args);
    ASSERT_EQ(p.action, CommandLineAction::run) << p.message;
    EXPECT_EQ(p.cl.host_port, c.host_port);
    EXPECT_EQ(p.cl.join ? std::string(p.cl.join) : "", c.join ? c.join : "");
    EXPECT_EQ(p.cl.seed_fixed, c.seed_fixed);
    // The seed is compared only when fixed, since without --seed its value is not part of what the
    // parser promises.
    if (c.seed_fixed) {
      EXPECT_EQ(p.cl.seed, c.seed);
    }
    EXPECT_EQ(p.cl.arena, c.arena);
  }
  settings_set_defaults();
  const auto before = settings;
  // Join, seed and host apply to the session started from this record, not to stored settings, so
  // neither call may change a field.
  command_line_apply(parse({"--join", "h", "--seed", "7"}).cl);
  command_line_apply(parse({"--host", "0"}).cl);
  EXPECT_EQ(settings, before);
}

// Every case must end in error with a one-line message that quotes, in single quotes, the text at
// fault. An unknown option or a missing value quotes the option itself. A bad value, including an
// empty one after '=', quotes the value. An empty --replay= or --join= quotes the whole argument.
// Options that cannot be combined (viewer with replay or host, host with join, join with replay)
// quote the later one.
TEST(CommandLine, MistakesAreNamed) {
  struct Case {
    std::vector<const char*> args;
    const char* named;  // the message quotes the offending text
  };
  const Case cases[] = {
      {{"--bogus"}, "'--bogus'"},
      {{"-x"}, "'-x'"},
      {{"arena"}, "'arena'"},
      {{"--arena"}, "'--arena'"},
      {{"--arena", "5"}, "'5'"},
      {{"--arena", "-1"}, "'-1'"},
      {{"--arena="}, "''"},
      {{"--arena", "2x"}, "'2x'"},
      {{"--arena", "99999999999"}, "'99999999999'"},
      {{"--arenas", "2"}, "'--arenas'"},
      {{"--cpu0=expert"}, "'expert'"},
      {{"--cpu2"}, "'--cpu2'"},
      // Only a known level is taken from the next argument; anything else is
      // an argument of its own, and the game takes none.
      {{"--cpu0", "expert"}, "'expert'"},
      {{"--viewer", "--windowed"}, "'--windowed'"},
      {{"--replay"}, "'--replay'"},
      {{"--replay="}, "'--replay='"},
      {{"--viewer", "--replay", "a.vrp"}, "'--replay'"},
      {{"--host", "65536"}, "'65536'"},
      {{"--host=x"}, "'x'"},
      {{"--host="}, "''"},
      {{"--join"}, "'--join'"},
      {{"--join="}, "'--join='"},
      {{"--host", "--join", "h"}, "'--join'"},
      {{"--join", "h", "--replay", "a.vrp"}, "'--replay'"},
      {{"--viewer", "--host"}, "'--host'"},
      {{"--seed"}, "'--seed'"},
      {{"--seed", "4294967296"}, "'4294967296'"},
      {{"--seed", "-3"}, "'-3'"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const char* a : c.args) line += std::string(a) + " ";
    SCOPED_TRACE(line);
    const Parsed p = parse(c.args);
    EXPECT_EQ(p.action, CommandLineAction::error);
    EXPECT_NE(p.message.find(c.named), std::string::npos) << p.message;
    // find('\n') returning npos proves the message is a single line with no trailing newline.
    EXPECT_EQ(p.message.find('\n'), std::string::npos) << "one line";
  }
}

TEST(CommandLine, HelpAndVersionEndTheParse) {
  // --help stops the parse before --bogus is seen, and the arena given before it is not left in
  // the record.
  const Parsed help = parse({"--arena", "2", "--help", "--bogus"});
  EXPECT_EQ(help.action, CommandLineAction::help);
  EXPECT_EQ(help.message, command_line_usage());
  EXPECT_EQ(help.cl.arena, S) << "nothing else is chosen";
  EXPECT_EQ(parse({"-h"}).action, CommandLineAction::help);

  // Every option is listed in the usage text.
  for (const char* option : {"--viewer", "--replay", "--arena", "--window", "--fullscreen", "--cpu0",
                             "--cpu1", "--host", "--join", "--seed", "--help", "--version"}) {
    EXPECT_NE(help.message.find(option), std::string::npos) << option;
  }
  // Each level name in CONTROLLER_NAMES must appear in the usage, so adding a level without
  // documenting it fails here.
  for (const ControllerName& level : CONTROLLER_NAMES) {
    EXPECT_NE(help.message.find(level.name), std::string::npos) << level.name;
  }

  const Parsed version = parse({"--version", "--bogus"});
  EXPECT_EQ(version.action, CommandLineAction::version);
  // The version text gets a newline appended. It must start with "vintrelplus " and carry
  // something after that space.
  EXPECT_EQ(version.message, std::string(command_line_version()) + "\n");
  EXPECT_EQ(version.message.rfind("vintrelplus ", 0), 0u);
  EXPECT_GT(version.message.size(), std::string("vintrelplus \n").size());
}

TEST(CommandLine, MessageIsCutToItsBuffer) {
  const char* args[] = {"vintrelplus", "--help"};
  char small[16];
  // Filling the buffer with 'x' first means an unterminated result would read past the usage
  // prefix. The expected 15 characters show the text is cut at size - 1 and terminated.
  std::fill(std::begin(small), std::end(small), 'x');
  CommandLine cl;
  EXPECT_EQ(command_line_parse(2, args, &cl, small, sizeof small), CommandLineAction::help);
  EXPECT_EQ(std::string(small), std::string(command_line_usage()).substr(0, sizeof small - 1));
  // No buffer at all is allowed too.
  EXPECT_EQ(command_line_parse(2, args, &cl, nullptr, 0), CommandLineAction::help);
}

TEST(CommandLine, ApplyWritesOnlyTheChosenFields) {
  settings_set_defaults();
  // Non-default values are seeded so that any write by command_line_apply shows up against before.
  settings[SET_ARENA] = 3;
  settings[SET_FULLSCREEN] = 1;
  settings[SET_P1_CPU] = 1;
  settings[SET_P2_CPU] = 0;
  const auto before = settings;

  command_line_apply(CommandLine{});
  EXPECT_EQ(settings, before) << "a bare command line changes nothing";

  // --window stores 0 in SET_FULLSCREEN, and a bare --cpu1 stores CONTROLLER_DEFAULT_COMPUTER in
  // SET_P2_CPU.
  const Parsed p = parse({"--arena", "0", "--window", "--cpu1"});
  ASSERT_EQ(p.action, CommandLineAction::run);
  command_line_apply(p.cl);
  EXPECT_EQ(settings[SET_ARENA], 0);
  EXPECT_EQ(settings[SET_FULLSCREEN], 0);
  EXPECT_EQ(settings[SET_P1_CPU], 1) << "not named: as stored";
  EXPECT_EQ(settings[SET_P2_CPU], CONTROLLER_DEFAULT_COMPUTER);
  // Every field other than the three named is compared against the snapshot, so a stray write
  // anywhere fails here.
  for (int f = 0; f < SETTINGS_COUNT; f++) {
    if (f == SET_ARENA || f == SET_FULLSCREEN || f == SET_P2_CPU) continue;
    EXPECT_EQ(settings[f], before[f]) << "field " << f;
  }

  command_line_apply(parse({"--fullscreen", "--cpu0", "human"}).cl);
  EXPECT_EQ(settings[SET_FULLSCREEN], 1);
  EXPECT_EQ(settings[SET_P1_CPU], 0);
  // settings is global, so it is restored to defaults to keep later tests independent of this one.
  settings_set_defaults();
}

TEST(CommandLine, CurrentRecordIsWhatMainHandedOver) {
  const Parsed p = parse({"--viewer", "--arena", "1"});
  // command_line_current returns the record last handed to command_line_set_current. Ending with a
  // blank record leaves no viewer flag for later tests.
  command_line_set_current(p.cl);
  EXPECT_TRUE(command_line_current().viewer);
  EXPECT_EQ(command_line_current().arena, 1);
  command_line_set_current(CommandLine{});
  EXPECT_FALSE(command_line_current().viewer);
}

}  // namespace
