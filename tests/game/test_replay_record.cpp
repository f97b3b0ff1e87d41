// Recording and the replay library: every match the match screen plays,
// however it ends or is left, is kept in the save folder's replays/ and
// listed newest first; each verifies when played again, also in the watch
// screen at another window size; the folder keeps the newest recordings
// and every starred one; a folder that cannot be written costs the replay,
// never the game.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "game/app/controllers.h"
#include "game/audio/match_sounds.h"
#include "game/match/match_hash.h"
#include "game/match/sim.h"
#include "game/match/play_identity.h"
#include "game/replay/replay_library.h"
#include "game/replay/replay_player.h"
#include "game/replay/replay_record.h"
#include "game/replay/replay_sim.h"
#include "game/world/mapgen.h"
#include "menu_fixture.h"
#include "qor/files/file.h"

namespace {

namespace fs = std::filesystem;

constexpr int LONGEST_MATCH = 40000;  // ticks a computer match is given to end

class ReplayRecording : public MenuFixture {
 protected:
  // Player 1's attack on START, then on LET'S FIGHT.
  static void start_match() {
    tap(K_B);
    ASSERT_EQ(state_current(), arena_select_state());
    tap(K_B);
    ASSERT_EQ(state_current(), &game_state);
  }
  // Player 1 runs right, striking now and then (never on the first tick,
  // when its cursor still rests on the pause button).
  static void play(int n) {
    hold(K_D);
    for (int i = 0; i < n; i++) {
      if (i % 40 == 20) event(INPUT_PRESS, K_B);
      if (i % 40 == 25) event(INPUT_RELEASE, K_B);
      tick();
    }
    release(K_D);
    release(K_B);
    tick();
  }
  static void control_q() {
    hold(K_LCTRL);
    tick();
    tap(K_Q);
    release(K_LCTRL);
    tick();
  }
  // What `fn` writes to stderr, through a pipe (a disk limit set for the
  // test does not reach it, as it would a capture file).
  template <typename Fn>
  static std::string stderr_of(Fn fn) {
    int p[2];
    if (pipe(p) != 0) return "no pipe";
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(p[1], 2);
    fn();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(p[1]);
    std::string out;
    char buffer[512];
    ssize_t n;
    while ((n = read(p[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
    close(p[0]);
    return out;
  }
  static std::string replays() { return std::string(wrapper_file_save_path()) + REPLAY_FOLDER; }
  static std::vector<std::string> files() {
    std::vector<std::string> out;
    if (fs::exists(replays())) {
      for (const auto& e : fs::directory_iterator(replays())) out.push_back(e.path().filename().string());
    }
    return out;
  }
};

// Four matches, each ended another way: left with Ctrl+Q, played by the
// computer to its end, started afresh with F5, and left from the pause
// menu. Each is kept, the newest first, and plays again to its recorded
// state, also when watched on the watch screen in another window size.
TEST_F(ReplayRecording, EveryMatchIsKeptNewestFirstAndVerifies) {
  settings[SET_ARENA] = 2;
  settings[SET_P2_CPU] = CONTROLLER_HARD;
  main_seed_matches(31);
  start_match();
  play(400);
  control_q();
  ASSERT_EQ(state_current(), main_menu_state());
  const std::string left = replay_record_last_name();
  ASSERT_NE(left, "");

  settings[SET_P1_CPU] = CONTROLLER_HARD;
  start_match();
  int ticks = 0;
  int winner = -1;
  while (state_current() == &game_state && ticks++ < LONGEST_MATCH) {
    winner = game.stats.winner;  // the main menu sets its arena up afresh
    tick();
  }
  ASSERT_EQ(state_current(), main_menu_state()) << "the match ended by itself";
  ASSERT_GE(winner, 0);
  const std::string finished = replay_record_last_name();

  settings[SET_P1_CPU] = CONTROLLER_HUMAN;
  start_match();
  play(200);
  tap(K_F5);
  const std::string restarted = replay_record_last_name();
  play(100);
  tap(K_ESC);
  ASSERT_EQ(state_current(), paused_options_state());
  mouse_click(find("QUIT"));
  ASSERT_EQ(state_current(), main_menu_state());
  const std::string quit = replay_record_last_name();

  ASSERT_EQ(replay_library_scan(), 4);
  const std::string expected[] = {quit, restarted, finished, left};
  for (int i = 0; i < 4; i++) {
    const ReplayEntry* e = replay_library_entry(i);
    EXPECT_EQ(e->name, expected[i]) << "newest first";
    EXPECT_EQ(e->error, ReplayError::none);
    EXPECT_TRUE(e->recorded_here);
    EXPECT_EQ(e->header.rules.arena, 2);
    EXPECT_EQ(e->header.rules.side[1], SideControl::hard);
    const bool ran_out = e->name == finished;
    EXPECT_EQ((e->header.flags & REPLAY_FINISHED) != 0, ran_out) << e->name;
    EXPECT_EQ(e->header.winner, ran_out ? winner : -1) << e->name;
    EXPECT_EQ(e->header.rules.side[0], ran_out ? SideControl::hard : SideControl::human);
    // Played again headlessly (as vintrelplus-sim --replay does).
    char path[QOR_PATH_MAX];
    ASSERT_TRUE(replay_library_path(e->name, path, sizeof path));
    ReplayHeader h;
    std::vector<uint8_t> commands;
    ASSERT_EQ(replay_read_file(path, &h, &commands), ReplayError::none);
    EXPECT_GT(h.ticks, 100u);
    EXPECT_EQ(replay_play_headless(h, commands), h.final_hash) << e->name << " verifies";
  }
  EXPECT_EQ(replay_library_entry(2)->header.ticks, static_cast<uint32_t>(ticks)) << "every tick played is kept";

  // Watched in a window of another size: the oldest, played by a player.
  wrapper_set_graphics(480, 320, 0, 0);
  adjust_layout();
  state_switch(main_menu_state());
  mouse_click(find("REPLAYS"));
  ASSERT_EQ(state_current(), replay_list_state());
  tap(K_PGDN);  // one page holds all four: nothing to turn
  for (int i = 0; i < 3; i++) {  // player 1's cursor down to the fourth row
    tap(K_S);
    tick();
  }
  tap(K_B);
  ASSERT_EQ(state_current(), replay_watch_state());
  EXPECT_EQ(std::string(replay_player_path()), replays() + left);
  for (int i = 0; i < 100 && replay_player_stage() == ReplayStage::reading; i++) tick();
  ASSERT_EQ(replay_player_stage(), ReplayStage::ready);
  EXPECT_TRUE(replay_player_verified());
  tap(K_ESC);
  EXPECT_EQ(state_current(), replay_list_state());
  // Back in the list, the cursors wait on the row just watched.
  ASSERT_NE(main_cursor_button(0), nullptr);
  EXPECT_EQ(main_cursor_button(0)->value, 3);
  EXPECT_NE(std::string(under_cursor(0)).find("PLAYR v HARD"), std::string::npos);
}

// A folder that cannot be written, or a disk that fills up, costs the
// replay with one line on stderr; the game goes on and nothing half
// written is left.
TEST_F(ReplayRecording, AnUnwritableFolderCostsOnlyTheReplay) {
  enum class Fault { file_in_the_way, disk_full };
  for (const Fault fault : {Fault::file_in_the_way, Fault::disk_full}) {
    SCOPED_TRACE(fault == Fault::file_in_the_way ? "a file where the folder goes" : "the disk full");
    std::string folder = replays();
    folder.pop_back();  // without its '/'
    std::error_code ec;
    fs::remove_all(folder, ec);
    if (fault == Fault::file_in_the_way) {
      ASSERT_EQ(file_write_atomic(folder.c_str(), "x", 1), 1);
    } else {
      ASSERT_EQ(wrapper_mkdir(folder.c_str()), 0);
    }
    state_switch(main_menu_state());
    start_match();
    play(300);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    if (fault == Fault::disk_full) {
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit small = old;
      small.rlim_cur = 64;  // less than a replay's header
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    const std::string said = stderr_of(control_q);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(state_current(), main_menu_state());
    EXPECT_NE(said.find("could not be saved"), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
    EXPECT_STREQ(replay_record_last_name(), "");
    if (fault == Fault::disk_full) {
      EXPECT_TRUE(files().empty()) << "nothing half written is left";
    }
    // The game goes on, and once the folder can be written the next
    // match is kept.
    fs::remove_all(folder, ec);
    start_match();
    play(60);
    control_q();
    EXPECT_EQ(state_current(), main_menu_state());
    EXPECT_EQ(files(), std::vector<std::string>{replay_record_last_name()});
    fs::remove_all(folder, ec);
  }
}

// An online match that ends a few ticks back (where the other machine
// left): the recording cut there is kept with the state of that tick and
// verifies; a cut past what was recorded changes nothing.
TEST_F(ReplayRecording, ARecordingCutBackEndsWhereItWasCut) {
  std::vector<uint8_t> bytes;
  for (int t = 0; t < 100; t++) {
    bytes.push_back(sim_generated_command(4, 0, t, 1));
    bytes.push_back(sim_generated_command(4, 1, t, -1));
  }
  SimConfig config;
  config.arena = 1;
  config.seed = 4;
  config.ticks = 100;
  config.commands = bytes.data();
  config.command_bytes = bytes.size();
  // (The header's play identity is worked out before any match is set up.)
  replay_record_begin(sim_rules(config), REPLAY_ONLINE);
  sim_start(config);
  uint64_t at_cut = 0;
  for (std::size_t t = 0; t < 100; t++) {
    sim_step();
    replay_record_tick(bytes[2 * t], bytes[2 * t + 1]);
    if (t == 59) at_cut = game_state_hash();
  }
  sim_finish();
  replay_record_cut(120);
  EXPECT_EQ(replay_record_ticks(), 100u);
  replay_record_cut(60);
  EXPECT_EQ(replay_record_ticks(), 60u);
  ASSERT_EQ(replay_record_end_hash(false, -1, at_cut), 1);
  char path[QOR_PATH_MAX];
  ASSERT_TRUE(replay_library_path(replay_record_last_name(), path, sizeof path));
  ReplayHeader h;
  std::vector<uint8_t> commands;
  ASSERT_EQ(replay_read_file(path, &h, &commands), ReplayError::none);
  EXPECT_EQ(h.ticks, 60u);
  EXPECT_EQ(h.final_hash, at_cut);
  EXPECT_EQ(replay_play_headless(h, commands), at_cut);
}

// The watch screen's controls through their keys: pause, a tick's step,
// seeks, the speeds (heard at 1x, silent at 8x), star and delete; a file
// the reader refuses shows its sentence.
TEST_F(ReplayRecording, TheWatchScreensControls) {
  SimConfig config;  // a generated fight, with its sounds
  config.arena = 0;
  config.ticks = 1800;
  config.seed = 12;
  play_fingerprint();
  std::vector<uint8_t> sent(2 * 1800);
  config.record = sent.data();
  const uint64_t hash = sim_run(config);
  ReplayHeader h = replay_header_now(sim_rules(config));
  h.ticks = 1800;
  h.final_hash = hash;
  std::vector<uint8_t> bytes(replay_encoded_size(sent.data(), h.ticks));
  ASSERT_GT(replay_encode(h, sent.data(), h.ticks, bytes.data(), bytes.size()), 0u);
  char name[REPLAY_NAME_MAX];
  ASSERT_EQ(replay_library_store(bytes.data(), bytes.size(), h.recorded_at, name, sizeof name), 1);
  char path[QOR_PATH_MAX];
  ASSERT_TRUE(replay_library_path(name, path, sizeof path));

  replay_watch_prepare(path, replay_list_state());
  state_switch(replay_watch_state());
  for (int i = 0; i < 10 && replay_player_stage() == ReplayStage::reading; i++) tick();
  ASSERT_EQ(replay_player_stage(), ReplayStage::ready);
  EXPECT_TRUE(replay_player_verified());
  ticks(600);
  EXPECT_EQ(replay_player_tick(), 600u) << "1x: a tick a tick";
  EXPECT_GT(match_sounds_started(), 0) << "heard at 1x";
  tap(K_SPACE);
  ticks(10);
  EXPECT_EQ(replay_player_tick(), 600u) << "paused";
  tap(K_ENTER);
  EXPECT_EQ(replay_player_tick(), 601u) << "one tick on";
  tap(K_LEFT);
  EXPECT_EQ(replay_player_tick(), 301u) << "5 s back";
  EXPECT_EQ(match_sounds_started(), 0) << "a seek forgets what was heard";
  hold(K_LSHIFT);
  tap(K_RIGHT);
  release(K_LSHIFT);
  EXPECT_EQ(replay_player_tick(), 1800u) << "a minute on: the end";
  tap(K_HOME);
  for (int i = 0; i < 3; i++) {
    tap(K_PLUS);
    tick();
  }
  tap(K_SPACE);  // plays on from its own tick
  ticks(49);
  EXPECT_EQ(replay_player_tick(), 400u) << "8x";
  EXPECT_EQ(match_sounds_started(), 0) << "silent at 8x";
  // A click on the progress bar (the widest button) a quarter along it.
  tap(K_SPACE);
  const Button* bar = button_get(0);
  for (int i = 0; i < button_count(); i++) {
    if (button_get(i)->w > bar->w) bar = button_get(i);
  }
  mouse_click(button_cx(bar) - bar->half_w * 0.5f, button_cy(bar));
  EXPECT_EQ(replay_player_tick(), 450u) << "a quarter of 1800 ticks";

  tap(K_F);
  const std::string starred = std::string(replay_player_path());
  EXPECT_EQ(starred.substr(starred.size() - 9), "-star.vrp");
  EXPECT_TRUE(fs::exists(starred));
  EXPECT_FALSE(fs::exists(path));
  tap(K_DEL);
  EXPECT_EQ(state_current(), replay_watch_state()) << "SURE? waits for a second press";
  tick();
  tap(K_DEL);
  EXPECT_EQ(state_current(), replay_list_state());
  EXPECT_FALSE(fs::exists(starred));
  EXPECT_EQ(replay_library_count(), 0);

  // A file of the same name opened from elsewhere is neither starred nor
  // deleted, and neither is the library's.
  ASSERT_EQ(file_write_atomic(path, bytes.data(), bytes.size()), 1);
  const std::string elsewhere = dir.root() + "/" + name;
  ASSERT_EQ(file_write_atomic(elsewhere.c_str(), bytes.data(), bytes.size()), 1);
  replay_watch_prepare(elsewhere.c_str(), main_menu_state());
  state_switch(replay_watch_state());
  tap(K_F);
  tap(K_DEL);
  tick();
  tap(K_DEL);
  EXPECT_EQ(state_current(), replay_watch_state());
  EXPECT_TRUE(fs::exists(elsewhere) && fs::exists(path));
  tap(K_ESC);
  EXPECT_EQ(state_current(), main_menu_state());

  // Damaged: the sentence on the page.
  bytes[REPLAY_HEADER_BYTES] ^= 0x40;
  ASSERT_EQ(file_write_atomic(path, bytes.data(), bytes.size()), 1);
  replay_watch_prepare(path, replay_list_state());
  state_switch(replay_watch_state());
  EXPECT_EQ(replay_player_stage(), ReplayStage::refused);
  EXPECT_NE(find((std::string(path) + " is damaged.").c_str()), nullptr);
  tap(K_ESC);
  EXPECT_EQ(state_current(), replay_list_state());
  EXPECT_NE(std::string(under_cursor(0)).find("DAMAGED"), std::string::npos) << "and the list marks it";
}

// A small replay's bytes, recorded at `time`.
std::vector<uint8_t> small_replay(int64_t time) {
  play_fingerprint();
  ReplayHeader h = replay_header_now(MatchRules{});
  h.recorded_at = time;
  h.ticks = 10;
  const std::vector<uint8_t> commands(20, 0);
  std::vector<uint8_t> bytes(replay_encoded_size(commands.data(), h.ticks));
  replay_encode(h, commands.data(), h.ticks, bytes.data(), bytes.size());
  return bytes;
}

// The folder keeps the newest REPLAY_KEEP of the game's own unstarred
// recordings; starred ones and files put there by hand are never pruned.
// A star is part of the name and can be taken off again.
TEST(ReplayLibrary, PruningKeepsTheNewestAndEveryStarredOne) {
  ScratchDir dir;
  dir.use_xdg();
  constexpr int64_t T0 = 1770000000;  // 2026-02-02
  constexpr int MADE = REPLAY_KEEP + 5;
  std::vector<std::string> names;
  for (int i = 0; i < MADE; i++) {
    const std::vector<uint8_t> bytes = small_replay(T0 + i);
    char name[REPLAY_NAME_MAX];
    ASSERT_EQ(replay_library_store(bytes.data(), bytes.size(), T0 + i, name, sizeof name), 1);
    names.push_back(name);
  }
  EXPECT_EQ(names[0], "20260202-024000-00.vrp");
  // The same second again gets the next number.
  {
    const std::vector<uint8_t> bytes = small_replay(T0);
    char name[REPLAY_NAME_MAX];
    ASSERT_EQ(replay_library_store(bytes.data(), bytes.size(), T0, name, sizeof name), 1);
    EXPECT_STREQ(name, "20260202-024000-01.vrp");
    EXPECT_EQ(replay_library_delete(name), 1);
  }
  const std::vector<uint8_t> foreign = small_replay(T0 - 1000);
  ASSERT_EQ(file_write_atomic((std::string(replay_library_folder()) + "from a friend.vrp").c_str(), foreign.data(),
                              foreign.size()),
            1);
  // The three oldest are starred.
  for (int i = 0; i < 3; i++) {
    char starred[REPLAY_NAME_MAX];
    ASSERT_EQ(replay_library_set_star(names[static_cast<std::size_t>(i)].c_str(), true, starred, sizeof starred), 1);
    EXPECT_TRUE(replay_name_starred(starred));
    EXPECT_TRUE(replay_name_recorded_here(starred));
    names[static_cast<std::size_t>(i)] = starred;
  }
  EXPECT_EQ(names[0], "20260202-024000-00-star.vrp");

  EXPECT_EQ(replay_library_prune(REPLAY_KEEP), MADE - 3 - REPLAY_KEEP);
  ASSERT_EQ(replay_library_scan(), MADE - 2 + 1);
  EXPECT_EQ(replay_library_entry(0)->name, names.back()) << "newest first";
  EXPECT_STREQ(replay_library_entry(replay_library_count() - 1)->name, "from a friend.vrp") << "the oldest last";
  for (int i = 0; i < MADE; i++) {
    const bool kept = i < 3 || i >= 5;
    EXPECT_EQ(replay_library_find(names[static_cast<std::size_t>(i)].c_str()) >= 0, kept) << names[i];
  }
  EXPECT_EQ(replay_library_prune(REPLAY_KEEP), 0) << "nothing more to prune";

  // Unstarred, the oldest is an ordinary recording again: the first to go.
  char plain[REPLAY_NAME_MAX];
  ASSERT_EQ(replay_library_set_star(names[0].c_str(), false, plain, sizeof plain), 1);
  EXPECT_STREQ(plain, "20260202-024000-00.vrp");
  EXPECT_EQ(replay_library_set_star(plain, false, plain, sizeof plain), 0) << "already unstarred";
  EXPECT_EQ(replay_library_prune(REPLAY_KEEP), 1);
  replay_library_scan();
  EXPECT_LT(replay_library_find(plain), 0);
  EXPECT_GE(replay_library_find(names[1].c_str()), 0);
}

// A row says when, where, who, how it ended and how long; a file that
// cannot be watched says why. The arenas are named as their builders name
// them.
TEST(ReplayLibrary, RowsDescribeEachReplay) {
  ReplayEntry e{};
  std::snprintf(e.name, sizeof e.name, "%s", "20260202-024000-00.vrp");
  e.described = true;
  e.header.rules.arena = 4;
  e.header.rules.side = {SideControl::human, SideControl::easy};
  e.header.ticks = 60 * 83 + 59;
  struct Case {
    uint32_t flags;
    int8_t winner;
    ReplayError error;
    const char* ends;
  } cases[] = {
      {REPLAY_FINISHED, 1, ReplayError::none, "ROVEV EVORAZ  PLAYR v EASY  P2 WON  1:23"},
      {REPLAY_FINISHED, 0, ReplayError::none, "  P1 WON  1:23"},
      {REPLAY_FINISHED, -1, ReplayError::none, "  DRAW  1:23"},
      {0, -1, ReplayError::none, "  UNFINISHED  1:23"},
      {0, -1, ReplayError::plays_differently, "  UNFINISHED  1:23  OTHER VERSION"},
  };
  for (const Case& c : cases) {
    e.header.flags = c.flags;
    e.header.winner = c.winner;
    e.error = c.error;
    char line[160];
    replay_library_describe(e, line, sizeof line);
    const std::string s = line;
    EXPECT_EQ(s.substr(s.size() - std::string(c.ends).size()), c.ends) << s;
  }
  e.described = false;
  e.error = ReplayError::damaged;
  char line[160];
  replay_library_describe(e, line, sizeof line);
  EXPECT_STREQ(line, "20260202-024000-00.vrp  DAMAGED");

  for (int arena = 0; arena < MAPGEN_ARENA_COUNT; arena++) {
    MatchRules rules;
    rules.arena = arena;
    game_init(rules);
    EXPECT_STREQ(replay_arena_name(arena), mapgen.map_name);
  }
}

}  // namespace
