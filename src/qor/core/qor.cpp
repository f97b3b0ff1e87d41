#include "qor/core/qor.h"

#include <cmath>
#include <ctime>

#include "qor/audio/synth_effects.h"
#include "qor/core/intro.h"
#include "qor/gfx/atlas.h"
#include "qor/gfx/draw.h"
#include "qor/gfx/turtle.h"
#include "qor/input/input.h"
#include "qor/platform/wrapper.h"
#include "qor/util/rnd.h"
#include "qor/util/sine.h"

namespace {

// The framework's process-wide record.
struct Qor {
  int initialised = 0;
  int quit = 0;                     // set by qor_quit, the quit key, a close request
  int quit_key = 0;                 // framework key code; 0 = none
  unsigned logic_rate = QOR_DEFAULT_LOGIC_RATE;  // ticks per second
  unsigned rate_seen = 0;           // rate on the previous loop pass (0 = none yet)
  uint32_t rate_base_tick = 0;      // tick number when the rate was last set
  uint32_t processed = 0;           // ticks run so far, in tick-clock numbers
  int frames = 0;                   // frames rendered in the current second
  int last_second = 0;              // last whole second seen
  int fps = 0;                      // frames in the last whole second
  intptr_t pause = 0;
  intptr_t disable_render = 0;
  intptr_t errornum = 0;
  const char* app_name = nullptr;   // not owned
  double start_time = 0;            // wrapper seconds at qor_init
  int audio_status = 0;             // result of opening the audio device
  int resize_enabled = 0;
  qor_clock_fn clock = nullptr;     // null = wrapper_get_ticks
};
Qor q;

// Shared with the audio thread.
std::atomic<unsigned> tick_counter{0};
std::atomic<uint8_t> pending_ticks{0};
std::atomic<uint8_t> synth_enabled{0};
std::atomic<uint8_t> wave_enabled{0};
std::atomic<qor_audio_fn> zarble_callback{nullptr};
std::atomic<qor_audio_fn> postprocess_callback{nullptr};

uint32_t tick_now() { return q.clock ? q.clock(q.logic_rate) : wrapper_get_ticks(q.logic_rate); }

void count_frame() {
  q.frames++;
}

// One logic tick: events in, update, edges out.
void run_tick() {
  q.processed++;
  wrapper_handle_events();
  input_update_events();
  if (q.quit_key != 0 && (input_key_state(q.quit_key) & INPUT_WENT_DOWN)) q.quit = 1;
  // The audio callback must never see a patch half made by this update.
  // The tick counter and the pending byte change under the same lock: a
  // callback sees both before the tick or both after it. (A callback that
  // saw the new tick number with the previous tick's pending byte would run
  // the effects' update for this tick before it started, and then skip
  // the effects this tick starts until the next one.)
  wrapper_audio_lock();
  tick_counter.fetch_add(1, std::memory_order_relaxed);
  state_update();
  pending_ticks.fetch_add(1, std::memory_order_release);
  wrapper_audio_unlock();
  input_clear_events();
}

void render_frame() {
  state_render();
  draw_flip();
  count_frame();
}

}  // namespace

int qor_init() {
  if (q.initialised) return 1;
  q.quit = 0;  // a fresh start begins a fresh run
  q.audio_status = 0;
  pending_ticks.store(0);
  synth_enabled.store(0);
  wave_enabled.store(0);
  q.resize_enabled = 0;
  zarble_callback.store(nullptr);
  postprocess_callback.store(nullptr);
  q.quit_key = K_ESC;
  rnd_seed(static_cast<uint32_t>(std::time(nullptr)));
  input_init();
  if (wrapper_init() < 0) return -1;
  synth_effects_init(0, 0);
  atlas_init();
  init_sine_table();
  turtle_home();
  qor_set_logic_rate(QOR_DEFAULT_LOGIC_RATE);
  q.start_time = wrapper_get_seconds();
  state_set(qor_intro_state());
  q.initialised = 1;
  return 1;
}

int qor_run(int once) {
  if (!q.initialised) {
    const int result = qor_init();
    if (result < 0) return result;
    wrapper_set_graphics(0, 0, 0, 0);
  }
  while (!q.quit) {
    const uint32_t now = tick_now();
    if (q.logic_rate != q.rate_seen) {
      q.rate_seen = q.logic_rate;
      q.processed = q.rate_base_tick;
    }
    // Unsigned difference, so the tick clock may wrap.
    int due = static_cast<int32_t>(now - q.processed);
    if (due > QOR_MAX_CATCHUP_TICKS) {
      // Drop the backlog: the ticks that do run then put the count ahead of
      // the clock, so the next few tick periods run nothing.
      q.processed = now;
      due = QOR_MAX_CATCHUP_TICKS;
    }
    if (once && !q.disable_render) render_frame();
    const int second = static_cast<int>(wrapper_get_seconds());
    for (int i = 0; i < due; i++) run_tick();
    if (!once && due > 0 && !q.disable_render) render_frame();
    if (second > q.last_second) {
      q.fps = q.frames;
      q.last_second = second;
      q.frames = 0;
    }
    if (once) return 1;
    wrapper_yield();
  }
  qor_exit();
  return 0;
}

void qor_exit() {
  if (!q.initialised) return;
  atlas_exit();
  wrapper_exit();
  q.initialised = 0;
}

void qor_quit() { q.quit = 1; }
int qor_is_quit() { return q.quit; }
void qor_set_quit_key(int code) { q.quit_key = code; }
int qor_quit_key() { return q.quit_key; }

int qor_set_logic_rate(unsigned rate) {
  q.logic_rate = rate;
  if (wrapper_set_logic_rate(rate) < 0) return -1;
  const uint32_t now = tick_now();
  q.rate_base_tick = now;
  q.processed = now;
  tick_counter.store(now, std::memory_order_relaxed);
  return 1;
}
unsigned qor_logic_rate() { return q.logic_rate; }

double qor_seconds() { return wrapper_get_seconds() - q.start_time; }
float qor_lerp(float t, float a, float b) { return (1.0f - t) * a + t * b; }

int qor_graphics(int w, int h, int reserved, int fullscreen) {
  return wrapper_set_graphics(w, h, reserved, fullscreen) > 0 ? 1 : -1;
}
float qor_w() { return static_cast<float>(wrapper_display_w()); }
float qor_h() { return static_cast<float>(wrapper_display_h()); }

int qor_init_audio_stream(int rate, int reserved) {
  q.audio_status = wrapper_sound_init(rate, reserved);
  return q.audio_status;
}
int qor_audio_status() { return q.audio_status; }

int qor_enable_synth(int on) {
  if (q.audio_status <= 0) return q.audio_status;
  synth_enabled.store(static_cast<uint8_t>(on), std::memory_order_release);
  return 1;
}
int qor_enable_wave(int on) {
  if (q.audio_status <= 0) return q.audio_status;
  wave_enabled.store(static_cast<uint8_t>(on), std::memory_order_release);
  return 1;
}

int qor_fps() { return q.fps; }
void qor_pause(intptr_t v) { q.pause = v; }
intptr_t qor_is_paused() { return q.pause; }
void qor_disable_render(intptr_t v) { q.disable_render = v; }
void qor_set_errornum(intptr_t v) { q.errornum = v; }
intptr_t qor_errornum() { return q.errornum; }
void qor_enable_resize(int on) { q.resize_enabled = on; }
int qor_resize_enabled() { return q.resize_enabled; }
void qor_set_app_name(const char* name) { q.app_name = name; }
const char* qor_app_name() { return q.app_name ? q.app_name : "unnamed"; }

unsigned qor_ticks() { return tick_counter.load(std::memory_order_relaxed); }

void qor_count_tick() {
  tick_counter.fetch_add(1, std::memory_order_relaxed);
  pending_ticks.fetch_add(1, std::memory_order_release);
}

void qor_set_clock(qor_clock_fn fn) { q.clock = fn; }

std::atomic<uint8_t>& qor_pending_ticks() { return pending_ticks; }
std::atomic<uint8_t>& qor_synth_enabled() { return synth_enabled; }
std::atomic<uint8_t>& qor_wave_enabled() { return wave_enabled; }
void qor_set_zarble_callback(qor_audio_fn fn) { zarble_callback.store(fn); }
void qor_set_postprocess_callback(qor_audio_fn fn) { postprocess_callback.store(fn); }
qor_audio_fn qor_zarble_callback() { return zarble_callback.load(); }
qor_audio_fn qor_postprocess_callback() { return postprocess_callback.load(); }
