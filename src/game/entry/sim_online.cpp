/*
 * Runs one side of an online match headlessly. It sets the impairment, tick limit and hooks, hosts
 * or joins a session, then calls net_session_frame at a real-time pace. Each playing frame gets
 * the local fighter's byte from local_command. The on_final hook gathers both fighters' bytes of
 * each final tick into the file-level run, which save_replay encodes and report sums up once the
 * loop ends. sim_online resets run before any hook or command can read it.
 */
#include "game/entry/sim_online.h"

#include <cstdio>
#include <vector>

#include "game/ai/advance.h"
#include "game/fighters/thing.h"
#include "game/match/game.h"
#include "game/match/game_state.h"
#include "game/net/net_session.h"
#include "game/net/rollback.h"
#include "game/net/net_transport.h"
#include "game/replay/replay_file.h"
#include "qor/files/file.h"
#include "qor/platform/headless/headless.h"
#include "qor/platform/wrapper.h"

namespace {

// Worked into the run's time budget: 3600 ticks gives (3600 + 600) * 1.5 / 60 + 30 = 135 seconds.
constexpr uint32_t SETTLE_SECONDS = 30;  // beyond the match's own length, the most a run may take

// State shared by the session hook, the command source and the replay writer. Its single instance
// is reset by each sim_online call.
struct Online {
  const SimConfig* config = nullptr;
  int side = 0;
  // Two bytes per final tick, fighter 0 first, in the order on_final is called. So a tick's pair
  // sits at 2t and 2t+1.
  std::vector<uint8_t> finals;  // both fighters' bytes of every final tick
};
Online run;

// Appends one tick's pair of bytes. The context pointer is not used.
void on_final(const FinalTick& f, void*) {
  run.finals.push_back(f.cmds[0]);
  run.finals.push_back(f.cmds[1]);
}

// Where the generated player leans: toward its opponent as it stands here
// (predicted or not: the byte goes out as it is read).
int toward_opponent(int side) {
  const Thing* self = game.player[side];
  const Thing* other = game.player[1 - side];
  // With no fighter of its own, side 0 leans right (1) and side 1 leans left (-1).
  if (!self) return side == 0 ? 1 : -1;
  if (!other || other->dead) return self->goal_dir;
  // Equal x counts as the opponent being to the right.
  return other->x < self->x ? -1 : 1;
}

// The local fighter's byte for the tick it will be played at.
uint8_t local_command() {
  const SimConfig& c = *run.config;
  const int side = run.side;
  // The tick the byte will be played at, not the tick now shown. This keeps the scripted index and
  // the generator's tick in step with the match.
  const uint32_t tick = rollback_next_local();
  // A side the match's computer plays sends nothing: the match ignores its
  // bytes, and the other side's prediction of them is then always right.
  if (game.rules.side[static_cast<std::size_t>(side)] != SideControl::human) return 0;
  if (c.idle[side]) return 0;
  if (c.commands) {
    // Two bytes per tick, as in finals: tick 10 for side 1 reads index 21. Reads past
    // command_bytes give 0.
    const std::size_t at = static_cast<std::size_t>(tick) * 2 + static_cast<std::size_t>(side);
    return at < c.command_bytes ? c.commands[at] : 0;
  }
  if (c.advance || c.players[side] == SimPlayer::advance) return ai_advance_command(side);
  // Depends only on seed, side, tick and lean, so both runs of one seed produce the same bytes.
  return sim_generated_command(c.seed, side, static_cast<int>(tick), toward_opponent(side));
}

bool save_replay(const char* path) {
  // The header is taken from the session, not from config, because a guest plays the host's rules.
  ReplayHeader h = replay_header_now(net_session_rules());
  h.recorded_at = net_session_started_at();
  h.ticks = net_session_final_ticks();
  h.final_hash = net_session_final_hash();
  h.flags = REPLAY_ONLINE | (net_session_finished() ? REPLAY_FINISHED : 0);
  // An unfinished match records no winner (-1).
  h.winner = static_cast<int8_t>(net_session_finished() ? game.stats.winner : -1);
  // Clamped to the bytes actually held. If the session reports 1000 ticks but finals holds 1990
  // bytes, 995 ticks are written.
  const uint32_t ticks = std::min<uint32_t>(h.ticks, static_cast<uint32_t>(run.finals.size() / 2));
  h.ticks = ticks;
  std::vector<uint8_t> bytes(replay_encoded_size(run.finals.data(), ticks));
  const std::size_t n = replay_encode(h, run.finals.data(), ticks, bytes.data(), bytes.size());
  // Fails when encoding yields no bytes or the atomic write does not report 1.
  return n > 0 && file_write_atomic(path, bytes.data(), n) == 1;
}

void report() {
  const NetPanel p = net_session_panel();
  std::printf("hash: %016llx\n", static_cast<unsigned long long>(net_session_final_hash()));
  std::printf("ticks: %u\n", net_session_final_ticks());
  if (net_session_finished() && game.stats.winner >= 0) {
    std::printf("winner: %d\n", game.stats.winner);
  } else {
    std::printf("winner: none\n");
  }
  std::printf("rollbacks: %u\n", p.rollbacks);
  std::printf("max_rollback: %d\n", p.rollback_max);
  std::printf("ticks_played_again: %u\n", rollback_stats().ticks_again);
  std::printf("stalls: %u\n", p.stalls);
  std::printf("waits: %u\n", p.waits);
  std::printf("inputs_lost: %u\n", p.inputs_lost);
  std::printf("bytes_sent: %llu\n", static_cast<unsigned long long>(p.wire_bytes_sent));
  std::printf("bytes_received: %llu\n", static_cast<unsigned long long>(p.wire_bytes_received));
  // Assumes 60 ticks a second, so 3600 ticks is 60 s. Zero ticks prints 0 rather than dividing by
  // zero.
  const double seconds = net_session_final_ticks() / 60.0;
  std::printf("bytes_per_second_sent: %.0f\n", seconds > 0 ? static_cast<double>(p.wire_bytes_sent) / seconds : 0.0);
  if (net_session_out_of_step_at() > 0) std::printf("out_of_step_at: %u\n", net_session_out_of_step_at());
  std::printf("message: %s\n", net_session_message());
  std::fflush(stdout);
}

}  // namespace

int sim_online(const SimConfig& config, const SimOnline& online) {
  // A fresh record, so a second call does not carry over finals from the last one.
  run = Online{};
  run.config = &config;
  // The host always plays fighter 1 (side 0) and the guest plays fighter 2.
  run.side = online.host ? 0 : 1;
  headless_use_real_clock(1);
  if (online.impair) {
    NetImpairment shape;
    const char* error = nullptr;
    // A bad shape ends the run with 2 before any session exists. The error text may be null.
    if (!net_impairment_parse(online.impair, &shape, &error)) {
      std::fprintf(stderr, "vintrelplus-sim: --impair %s: %s\n", online.impair, error ? error : "not understood");
      return 2;
    }
    net_set_impairment(shape);
  }
  NetSessionHooks hooks;
  hooks.on_final = on_final;
  if (config.until_end) {
    // 0 is passed when the match is to run until its own end.
    net_session_set_tick_limit(0);
  } else {
    net_session_set_tick_limit(static_cast<uint32_t>(config.ticks));
  }
  if (online.desync_at > 0) net_session_perturb_at(online.desync_at);
  bool started;
  if (online.host) {
    started = net_session_host(online.address, online.port, sim_rules(config), online.delay, hooks);
    if (started) {
      std::printf("port: %u\n", net_session_port());
      std::fflush(stdout);
    }
  } else {
    // The guest sends its own colour and computer setting from config slot 1, since it plays
    // fighter 2.
    const uint8_t colour[2] = {config.colour[1][0], config.colour[1][1]};
    started = net_session_join(online.address, side_control_of_setting(config.computer[1]), colour, online.delay,
                               hooks);
  }
  // A session that never started prints its message and returns 1. No replay or report is made.
  if (!started) {
    std::printf("message: %s\n", net_session_message());
    net_exit();
    return 1;
  }
  // Frame length in seconds. An fps of 0 or less falls back to 60.
  const double frame = 1.0 / (online.fps > 0 ? online.fps : 60);
  double limit_seconds = (config.ticks + 600) * 1.5 / 60.0 + SETTLE_SECONDS;
  const double begun = wrapper_get_seconds();
  double next = begun;
  bool advance_ready = false;
  // Draining keeps the loop turning after the match is over or failed, so pending traffic can
  // still go out.
  while ((net_session_phase() != NetPhase::over && net_session_phase() != NetPhase::failed) ||
         net_session_draining()) {
    // When the budget is exceeded, the loop leaves and breaks. The report still runs after it.
    if (wrapper_get_seconds() - begun > limit_seconds) {
      net_session_leave();
      std::fprintf(stderr, "vintrelplus-sim: the online match took too long\n");
      break;
    }
    uint8_t local = 0;
    if (net_session_phase() == NetPhase::playing) {
      // (the frames of a goodbye play nothing)
      if (!advance_ready) {
        // The play-to-win generator's skill, from the seed; its memory is
        // the local side's, which the match does not use.
        ai_advance_skills(config.seed);
        advance_ready = true;
        // A guest plays the host's match: its length too.
        if (net_session_tick_limit() > 0) {
          // Rebuilt from the host's tick limit, plus the time already spent waiting for the start.
          limit_seconds = (net_session_tick_limit() + 600) * 1.5 / 60.0 + SETTLE_SECONDS + (wrapper_get_seconds() - begun);
        }
        std::printf("playing: fighter %d\n", run.side + 1);
        std::fflush(stdout);
      }
      local = local_command();
      // The continue skips this iteration's frame and pacing. Later iterations run with a zero
      // byte until the session stops draining.
      if (online.leave_at > 0 && rollback_tick() >= online.leave_at) {
        net_session_leave();  // as a player leaves: the other side is told
        continue;             // (the goodbye is delivered meanwhile)
      }
    }
    // Called on every frame, also outside play, with byte 0.
    net_session_frame(local);
    // Deadlines build up from the start time. A late frame is not waited for, and the frames after
    // it run without delay until the schedule is caught up.
    next += frame;
    const double wait = next - wrapper_get_seconds();
    if (wait > 0) wrapper_delay(wait);
  }
  report();
  // Only a match that reached its end returns 0. A failed or timed-out session returns 1.
  const bool ok = net_session_phase() == NetPhase::over;
  // A failed replay write is only printed. It does not change the result.
  if (online.save_replay && !save_replay(online.save_replay)) {
    std::fprintf(stderr, "vintrelplus-sim: cannot write %s\n", online.save_replay);
  }
  // The session is closed before the network is shut down.
  net_session_close();
  net_exit();
  return ok ? 0 : 1;
}
