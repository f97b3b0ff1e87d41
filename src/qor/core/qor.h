// The framework core: the fixed-rate run loop, its clocks and the shared
// bytes the audio callback reads.
#pragma once

#include <atomic>
#include <cstdint>

#include "qor/core/state.h"

int qor_init();
// once == 0: loop until quit, then qor_exit and return 0.
// once != 0: one pass (render first, then due ticks), return 1.
int qor_run(int once);
void qor_exit();
void qor_quit();
int qor_is_quit();
void qor_set_quit_key(int code);   // framework key code; 0 disables
int qor_quit_key();
int qor_set_logic_rate(unsigned rate);
unsigned qor_logic_rate();
double qor_seconds();              // since qor_init
float qor_lerp(float t, float a, float b);
int qor_graphics(int w, int h, int reserved, int fullscreen);
float qor_w();
float qor_h();
int qor_init_audio_stream(int rate, int reserved);
int qor_audio_status();
int qor_enable_synth(int on);
int qor_enable_wave(int on);
int qor_fps();
void qor_pause(intptr_t v);
intptr_t qor_is_paused();
void qor_disable_render(intptr_t v);
void qor_set_errornum(intptr_t v);
intptr_t qor_errornum();
void qor_enable_resize(int on);
int qor_resize_enabled();
void qor_set_app_name(const char* name);
const char* qor_app_name();        // "unnamed" when none was set

// The application-wide tick counter (+1 per logic tick). Atomic because the
// audio thread's effect update reads it for start and end ticks.
unsigned qor_ticks();
// Counts one logic tick as the loop does around a tick's update (the tick
// counter and the pending-tick byte), for code that runs updates itself:
// the simulator and offline audio rendering.
void qor_count_tick();

// --- The tick clock --------------------------------------------------------
// The loop reads the current tick number through this one function so tests
// can drive it. Default: wrapper_get_ticks.
using qor_clock_fn = uint32_t (*)(unsigned rate);
void qor_set_clock(qor_clock_fn fn);   // null restores the default

// --- Bytes and callbacks shared with the audio thread -----------------------
// Audio callback signature: 16-bit sample buffer, frame count, sample rate.
using qor_audio_fn = void (*)(int16_t* samples, int frames, int rate);

// Incremented after every tick's update; the audio callback runs the effect
// slots' per-tick update once when it is non-zero and clears it.
std::atomic<uint8_t>& qor_pending_ticks();
std::atomic<uint8_t>& qor_synth_enabled();
std::atomic<uint8_t>& qor_wave_enabled();
void qor_set_zarble_callback(qor_audio_fn fn);
void qor_set_postprocess_callback(qor_audio_fn fn);
qor_audio_fn qor_zarble_callback();
qor_audio_fn qor_postprocess_callback();
