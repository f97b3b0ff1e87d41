// Controls of the headless platform (tests, the simulator, benchmarks):
// a clock the caller sets, no window, backend calls counted.
#pragma once

#include <cstdint>

// The clock, in milliseconds since the platform started. wrapper_yield and
// wrapper_delay advance it, so a free-running loop makes progress.
void headless_set_ms(uint64_t ms);
void headless_advance_ms(uint64_t ms);
uint64_t headless_ms();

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
void headless_reset();
