// The headless platform: the same interface as the SDL one, with no window,
// no devices and a clock under the caller's control.
#include <pthread.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <cstring>

#include "qor/audio/mixer.h"
#include "qor/core/qor.h"
#include "qor/gfx/draw.h"
#include "qor/input/input.h"
#include "qor/platform/headless/headless.h"
#include "qor/platform/common/plat_msg.h"
#include "qor/platform/wrapper.h"

namespace {

// State of the fake display, devices and clock; headless_reset restores every field to these
// values.
struct Headless {
  uint64_t ms = 0;            // the clock
  int display_w = 640;
  int display_h = 480;
  int desktop_w = 1920;
  int desktop_h = 1080;
  int fullscreen = 0;
  int flips = 0;
  int graphics_failures = 0;  // wrapper_set_graphics calls still to fail
  int joy_count = 0;
  int audio_available = 1;
  int audio_open = 0;
  int audio_rate = 0;
  // Tracked separately because std::mutex cannot say whether it is held, and a second lock from
  // the same thread would deadlock.
  int audio_locked = 0;       // the main thread holds audio_mutex
  void (*event_hook)() = nullptr;
  char* clipboard = nullptr;  // malloc'd copy
};
Headless h;

// Stands for the audio device's lock: held by the main thread around each
// tick and by headless_audio_callback around each mix.
std::mutex audio_mutex;

// The real clock instead of h.ms (headless_use_real_clock); it stays on
// through headless_reset, as a program setting.
bool real_clock = false;
std::chrono::steady_clock::time_point real_start;

// Answers the caller-set clock, or, with the real clock on, the milliseconds since
// headless_use_real_clock switched it on.
uint64_t now_ms() {
  if (!real_clock) return h.ms;
  const auto since = std::chrono::steady_clock::now() - real_start;
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

}  // namespace

void headless_use_real_clock(int on) {
  // The start point is taken only when switching from off to on, so repeated calls with on do not
  // restart the real clock.
  if (on && !real_clock) real_start = std::chrono::steady_clock::now();
  real_clock = on != 0;
}

void headless_set_ms(uint64_t ms) { h.ms = ms; }
void headless_advance_ms(uint64_t ms) { h.ms += ms; }
uint64_t headless_ms() { return h.ms; }
void headless_set_desktop(int w, int hh) {
  h.desktop_w = w;
  h.desktop_h = hh;
}
int headless_flips() { return h.flips; }
void headless_set_event_hook(void (*hook)()) { h.event_hook = hook; }
void headless_set_joy_count(int n) { h.joy_count = n < 0 ? 0 : (n > INPUT_JOY_COUNT ? INPUT_JOY_COUNT : n); }
void headless_set_audio_available(int available) { h.audio_available = available; }
void headless_fail_graphics(int n) { h.graphics_failures = n; }
void headless_reset() {
  // The lock is released before h is overwritten; otherwise audio_locked would read 0 while
  // audio_mutex stayed held.
  wrapper_audio_unlock();
  std::free(h.clipboard);
  h = Headless{};
}

int wrapper_init() {
  // Only a replier is registered, and it answers every message with -1000; with no poster,
  // plat_msg_poster_send answers 0.
  plat_msg_set_replier([](PlatMsg*) { return -1000; });
  return 1;
}

void wrapper_exit() {
  wrapper_sound_exit();
  h.joy_count = 0;
}

int wrapper_set_graphics(int w, int hh, int, int fullscreen) {
  // Each failure consumes one count and leaves the mode unchanged, as headless_fail_graphics asks.
  if (h.graphics_failures > 0) {
    h.graphics_failures--;
    return -1;
  }
  h.display_w = w ? w : h.desktop_w;
  h.display_h = hh ? hh : h.desktop_h;
  // A zero size means the desktop size, halved in a window: with a 1920x1080 desktop, (0, 0)
  // windowed gives 960x540 and fullscreen 1920x1080. Halving covers both sides, so (800, 0)
  // windowed gives 400x540.
  if (!fullscreen && (w == 0 || hh == 0)) {
    h.display_w /= 2;
    h.display_h /= 2;
  }
  h.fullscreen = fullscreen;
  draw_reset();
  // Passing 0, 0 gives scale 1 on both axes.
  wrapper_reset_opengl_matrix(0, 0);
  return 1;
}

void wrapper_fatal_message(const char* text) {
  std::fprintf(stderr, "%s: %s\n", qor_app_name(), text);
}

int wrapper_set_fullscreen(int on) {
  // Nothing to do when the state already matches; otherwise the current size is set again, which a
  // pending headless_fail_graphics count can refuse.
  if ((on != 0) == (h.fullscreen != 0)) return 1;
  return wrapper_set_graphics(h.display_w, h.display_h, 0, on);
}

void wrapper_flip_screen() { h.flips++; }
int wrapper_display_w() { return h.display_w; }
int wrapper_display_h() { return h.display_h; }
int wrapper_desktop_w() { return h.desktop_w; }
int wrapper_desktop_h() { return h.desktop_h; }
int wrapper_fullscreen() { return h.fullscreen; }
void wrapper_show_cursor(int) {}

double wrapper_get_seconds() { return static_cast<double>(now_ms()) / 1000.0; }
uint32_t wrapper_get_ticks(unsigned rate) {
  // The product goes through 128 bits so a large clock times the rate cannot overflow before the
  // division: 1500 ms at rate 60 gives 90 ticks.
  return static_cast<uint32_t>(static_cast<unsigned __int128>(now_ms()) * rate / 1000u);
}
int wrapper_set_logic_rate(unsigned) { return 0; }
void wrapper_yield() {
  // One millisecond a call, so a loop that waits by yielding sees time pass.
  if (!real_clock) h.ms += 1;
}
void wrapper_delay(double seconds) {
  // Rejects zero, negatives and NaN alike. The fake clock advances by whole milliseconds: 0.0166 s
  // adds 16.
  if (!(seconds > 0)) return;
  if (real_clock) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  } else {
    h.ms += static_cast<uint64_t>(seconds * 1000.0);
  }
}

void wrapper_handle_events() {
  if (h.event_hook) h.event_hook();
}
int wrapper_joy_count() { return h.joy_count; }
JoyState* wrapper_check_joy(int slot) {
  // The joystick record comes from the input module whatever the connected count is.
  if (slot < 0 || slot >= INPUT_JOY_COUNT) return nullptr;
  return input_joy(slot);
}

int wrapper_sound_init(int rate, int frames) {
  // Zero rate and frames with the device open means keep it as it is.
  if (rate == 0 && frames == 0 && h.audio_open) return 2;
  wrapper_audio_unlock();
  if (!h.audio_available) return -1;
  h.audio_rate = rate ? rate : AUDIO_DEFAULT_RATE;
  mixaudio_set_rate(h.audio_rate);
  h.audio_open = 1;
  return 1;
}
void wrapper_sound_exit() {
  wrapper_audio_unlock();
  h.audio_open = 0;
}
int wrapper_sound_rate() { return h.audio_open ? h.audio_rate : 0; }

int wrapper_audio_lock() {
  // A second lock while held answers 1 without touching the mutex; with no device open nothing is
  // locked and the answer is 0.
  if (h.audio_locked) return 1;
  if (!h.audio_open) return 0;
  audio_mutex.lock();
  h.audio_locked = 1;
  return 0;
}

int wrapper_audio_unlock() {
  // Answers 1 only when this call released the mutex.
  if (!h.audio_locked) return 0;
  h.audio_locked = 0;
  audio_mutex.unlock();
  return 1;
}

void headless_audio_callback(uint8_t* stream, int bytes) {
  // Blocks while the main thread holds the lock around its tick, as a real audio thread would.
  std::lock_guard<std::mutex> hold(audio_mutex);
  mixaudio(nullptr, stream, bytes);
}

int wrapper_run_thread(wrapper_thread_fn fn, void* data) {
  struct Start {
    wrapper_thread_fn fn;
    void* data;
  };
  // The start record goes on the heap because it must outlive this call; the new thread copies it
  // and frees it before running fn.
  auto* start = static_cast<Start*>(std::malloc(sizeof(Start)));
  if (!start) return 0;
  start->fn = fn;
  start->data = data;
  auto body = [](void* arg) -> void* {
    Start s = *static_cast<Start*>(arg);
    std::free(arg);
    s.fn(s.data);
    return nullptr;
  };
  pthread_t thread;
  if (pthread_create(&thread, nullptr, body, start) != 0) {
    std::free(start);
    return 0;
  }
  // Detached: nothing ever joins the thread, and its end is not reported.
  pthread_detach(thread);
  return 1;
}

int wrapper_set_clipboard_text(const char* text) {
  // The old text is freed before it is replaced; null leaves the clipboard empty.
  std::free(h.clipboard);
  h.clipboard = text ? strdup(text) : nullptr;
  return 0;
}
int wrapper_copy_data_to_clipboard(int, const char* text) { return wrapper_set_clipboard_text(text); }
// Always a fresh copy, "" when empty, which the caller frees with wrapper_free_text.
char* wrapper_clipboard_text() { return strdup(h.clipboard ? h.clipboard : ""); }
void wrapper_free_text(char* text) { std::free(text); }
int wrapper_is_clipboard_text() { return h.clipboard && h.clipboard[0] ? 1 : 0; }
