// A match allocates nothing per tick. This program replaces the global
// operator new and delete (and, outside the sanitizer builds, malloc and
// its family) with counting versions, plays a real match through the
// runner (generated fights, and the computer opponent on both sides),
// renders its sound effects offline and
// draws every frame, and expects no allocation at all in the match updates
// and the sound over 10,000 ticks after a warm-up (drawing only grows its
// sprite batches to their working size).
//
// VINTREL_ALLOC_TRACE=1 prints a backtrace of the first allocation counted.
#include <execinfo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <new>
#include <vector>

#include "game/audio/match_sounds.h"
#include "game/audio/sounds.h"
#include "game/match/game_state.h"
#include "game/match/play_identity.h"
#include "game/match/sim.h"
#include "game/replay/replay_player.h"
#include "game/replay/replay_record.h"
#include "game/render/scene.h"
#include "qor/audio/offline_render.h"
#include "qor/core/qor.h"
#include "qor/config.h"
#include "qor/gfx/atlas.h"
#include "qor/gfx/particles.h"
#include "qor/util/rnd.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VINTREL_COUNT_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VINTREL_COUNT_MALLOC 0
#endif
#endif
#ifndef VINTREL_COUNT_MALLOC
#define VINTREL_COUNT_MALLOC 1
#endif

namespace {

struct AllocCounter {
  std::atomic<bool> counting{false};  // only allocations while set are counted
  std::atomic<long> count{0};         // allocations counted
  bool trace = false;                 // print a backtrace of the first one in a tick
  std::atomic<bool> in_tick{false};   // set outside drawing
  std::atomic<bool> traced{false};
};
AllocCounter counter;

void note_allocation() {
  if (!counter.counting.load(std::memory_order_relaxed)) return;
  counter.count.fetch_add(1, std::memory_order_relaxed);
  if (counter.trace && counter.in_tick.load() && !counter.traced.exchange(true)) {
    // backtrace_symbols_fd writes straight to the descriptor, without malloc.
    void* frames[32];
    const int n = backtrace(frames, 32);
    static const char head[] = "first allocation during the counted ticks:\n";
    if (write(2, head, sizeof head - 1) < 0) return;
    backtrace_symbols_fd(frames, n, 2);
  }
}

}  // namespace

#if VINTREL_COUNT_MALLOC
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) {
  note_allocation();
  return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
  note_allocation();
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
  note_allocation();
  return __libc_realloc(p, n);
}
void* aligned_alloc(std::size_t align, std::size_t n) {
  note_allocation();
  return __libc_memalign(align, n);
}
int posix_memalign(void** out, std::size_t align, std::size_t n) {
  note_allocation();
  void* p = __libc_memalign(align, n);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
void free(void* p) { __libc_free(p); }
}
#endif

namespace {
// The allocator under operator new, which must not count a second time.
void* raw_malloc(std::size_t n) {
#if VINTREL_COUNT_MALLOC
  return __libc_malloc(n);
#else
  return std::malloc(n);
#endif
}
}  // namespace

// Every global operator new counts; each form pairs with its delete.
void* operator new(std::size_t n) {
  note_allocation();
  void* p = raw_malloc(n ? n : 1);
  if (!p) std::abort();
  return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  note_allocation();
  return raw_malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void* operator new(std::size_t n, std::align_val_t a) {
  note_allocation();
  void* p = std::aligned_alloc(static_cast<std::size_t>(a), (n + static_cast<std::size_t>(a) - 1) &
                                                              ~(static_cast<std::size_t>(a) - 1));
  if (!p) std::abort();
  return p;
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

constexpr int WARMUP_TICKS = 3000;    // every pool, batch and voice reaches its working size
constexpr int COUNTED_TICKS = 10000;
constexpr int RATE = 22050;

// What the match did while it was counted, so the test knows it measured
// fights, particles and sounds and not an idle arena.
struct Window {
  AudioRender render;
  int16_t buffer[AUDIO_RENDER_MAX_TICK_FRAMES * 2];
  long tick_allocations = 0;   // in match updates and sound mixing
  long frame_allocations = 0;  // in drawing
  int batch_capacity[2] = {};  // quads of atlas 0's batches when counting began
  int deaths_at_start = 0;
  int most_particles = 0;
  long loud_frames = 0;        // ticks with any sound
};

// Allocations counted since the last call.
long take_count() { return counter.count.exchange(0); }

void after_tick(int tick, void* user) {
  Window& w = *static_cast<Window*>(user);
  if (tick == WARMUP_TICKS) {
    w.deaths_at_start = game.stats.deaths[0] + game.stats.deaths[1];
    for (int b = 0; b < 2; b++) w.batch_capacity[b] = atlas_get(0)->batches[b].capacity;
    take_count();
    counter.in_tick = true;
    counter.counting = true;
  }
  if (tick == WARMUP_TICKS + COUNTED_TICKS) {
    counter.counting = false;
    w.tick_allocations += take_count();
    return;
  }
  w.tick_allocations += take_count();  // the match update just played
  match_sounds_after_tick();
  w.tick_allocations += take_count();  // its sounds started
  const int frames = audio_render_mix(&w.render, w.buffer, AUDIO_RENDER_MAX_TICK_FRAMES);
  w.tick_allocations += take_count();
  counter.in_tick = false;
  game_render_begin();
  game_render();
  w.frame_allocations += take_count();
  counter.in_tick = true;
  if (tick < WARMUP_TICKS) return;
  for (int i = 0; i < frames * 2; i++) {
    if (w.buffer[i] != 0) {
      w.loud_frames++;
      break;
    }
  }
  if (particle_pool.count > w.most_particles) w.most_particles = particle_pool.count;
}

// One counted match: which arena, which seed, and who plays each side (the
// generator, or the computer at a level).
struct Case {
  const char* name;
  int arena;
  uint32_t seed;
  int computer[2];
};
constexpr Case CASES[] = {
    {"generated fight in the spike arena: falls, spikes and sword fights", 2, 11, {0, 0}},
    {"the computer opponent, HARD against NORMAL in PIRATES (no winner yet)", 0, 5, {4, 3}},
};

TEST(NoAllocation, TenThousandTicksOfFightingWithParticlesAndSound) {
  const char* trace = std::getenv("VINTREL_ALLOC_TRACE");
  counter.trace = trace && *trace && *trace != '0';
  if (counter.trace) {
    void* warm[4];
    backtrace(warm, 4);  // loads the unwinder now, not inside the counted ticks
  }

  ASSERT_EQ(sim_prepare_art(), 1);
  ASSERT_GT(qor_init_audio_stream(RATE, 0), 0);
  sound_init();
  sound_seed(5);
  ASSERT_GT(qor_enable_synth(1), 0);
  static Window windows[std::size(CASES)];
  for (std::size_t i = 0; i < std::size(CASES); i++) {
    const Case& c = CASES[i];
    SCOPED_TRACE(c.name);
    Window& w = windows[i];
    ASSERT_EQ(audio_render_begin(&w.render, RATE, 60), 1);

    SimConfig config;
    config.arena = c.arena;
    config.seed = c.seed;
    config.computer[0] = c.computer[0];
    config.computer[1] = c.computer[1];
    config.ticks = WARMUP_TICKS + COUNTED_TICKS + 1;  // the last one only stops the count
    config.after_tick = after_tick;
    config.user = &w;
    sim_run(config);
    counter.counting = false;

    EXPECT_EQ(w.tick_allocations, 0) << "allocations during " << COUNTED_TICKS
                                     << " match ticks (VINTREL_ALLOC_TRACE=1 shows where)";
    // Drawing allocates only when a sprite batch grows past its largest size
    // so far (a batch keeps its buffer and grows in steps up to its limit):
    // at most one allocation per growth step, never one per frame.
    int steps = 0;
    for (int b = 0; b < 2; b++) {
      steps += (atlas_get(0)->batches[b].capacity - w.batch_capacity[b]) / SPRITE_BATCH_GROW;
    }
    EXPECT_LE(w.frame_allocations, steps) << "allocations while drawing " << COUNTED_TICKS
                                          << " frames";
    // The counted ticks had fights, particles and sound.
    EXPECT_GT(game.stats.deaths[0] + game.stats.deaths[1], w.deaths_at_start);
    EXPECT_GT(w.most_particles, 20);
    EXPECT_GT(w.loud_frames, COUNTED_TICKS / 10);
  }
  qor_enable_synth(0);
}

// Recording a match and watching a replay allocate nothing either: the
// recorder keeps its commands in a fixed buffer, and the player's key
// frames and the snapshot a seek unpacks into are taken when the replay is
// opened.
TEST(NoAllocation, RecordingAndWatchingAReplay) {
  ASSERT_EQ(sim_prepare_art(), 1);
  play_fingerprint();
  constexpr int TICKS = 3000;
  std::vector<uint8_t> sent(2 * TICKS);
  SimConfig config;
  config.arena = 4;
  config.seed = 3;
  config.ticks = TICKS;
  config.record = sent.data();
  sim_start(config);
  replay_record_begin(game.rules, 0);
  take_count();
  counter.counting = true;
  for (int t = 0; t < TICKS; t++) {
    sim_step();
    replay_record_tick(sent[2 * static_cast<std::size_t>(t)], sent[2 * static_cast<std::size_t>(t) + 1]);
  }
  counter.counting = false;
  EXPECT_EQ(take_count(), 0) << "allocations while recording";
  EXPECT_EQ(replay_record_ticks(), static_cast<uint32_t>(TICKS));
  replay_record_abandon();
  sim_finish();

  ReplayHeader h = replay_header_now(sim_rules(config));
  h.ticks = TICKS;
  replay_player_open_replay(h, sent);
  replay_player_read_all();
  ASSERT_EQ(replay_player_stage(), ReplayStage::ready);
  take_count();
  counter.counting = true;
  uint32_t draw = 99;
  for (int i = 0; i < 20; i++) {
    for (int t = 0; t < 60; t++) replay_player_step();
    replay_player_seek(static_cast<uint32_t>(mrand_ex(&draw)) % (TICKS + 1));
  }
  counter.counting = false;
  EXPECT_EQ(take_count(), 0) << "allocations while watching and seeking";
  replay_player_close();
}

}  // namespace
