// Controls of the headless platform (tests, the simulator, benchmarks):
// a clock the caller sets, no window, backend calls counted.
#pragma once

#include <cstdint>

// The clock, in milliseconds since the platform started. wrapper_yield and
// wrapper_delay advance it, so a free-running loop makes progress.
void headless_set_ms(uint64_t ms);
void headless_advance_ms(uint64_t ms);
uint64_t headless_ms();
// On: the clock is the machine's real one (wrapper_delay sleeps), for a
// headless program that talks to another over the network in real time.
void headless_use_real_clock(int on);

void headless_set_desktop(int w, int h);
int headless_flips();                      // buffer swaps so far
// Called once per wrapper_handle_events, so a test can queue a tick's events.
void headless_set_event_hook(void (*hook)());
// Slots below n count as connected joysticks.
void headless_set_joy_count(int n);
// 0 makes the next audio open fail (as on a machine without a sound card).
void headless_set_audio_available(int available);
// Plays the audio device's part: one callback (mixaudio) under the device
// lock, as the platform's audio thread would run it. Any thread.
void headless_audio_callback(uint8_t* stream, int bytes);
// Resets every headless setting and counter.
// The next n calls of wrapper_set_graphics fail (answer -1, nothing changes),
// as a display that refuses a mode would.
void headless_fail_graphics(int n);
void headless_reset();

// The arrays of the last polygon submission (valid until the drawing code
// refills them), so tests can look at the triangles a frame would draw.
struct HeadlessPolygons {
  const float* xyz;         // x, y, z per vertex
  const uint8_t* rgba;      // r, g, b, a per vertex
  const uint16_t* indices;  // three per triangle
  int index_count;          // 0 before any submission
};
HeadlessPolygons headless_last_polygons();
