/*
 * Fills each device buffer by zeroing it and then adding, in order, the tune callback's output,
 * the wave voices and the synthesizer, and finally handing it to the post-process callback. The
 * sample rate is an atomic shared by both threads. mixaudio_set_rate writes it after restarting
 * the wave player and the synthesizer, and each callback reads it. The synthesizer renders mono
 * audio into a fixed scratch buffer, chunk by chunk, and add_synth copies each chunk into both
 * stereo channels with clamping.
 */
#include "qor/audio/mixer.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "qor/audio/synth.h"
#include "qor/audio/synth_effects.h"
#include "qor/audio/wave.h"
#include "qor/core/qor.h"

namespace {

// The mixer's record.
struct Mixer {
  std::atomic<int> rate{0};  // samples per second; set while the device is closed
  // The size is fixed, so add_synth asks syn_update for at most AUDIO_SYNTHBUF_FRAMES frames per
  // call.
  int16_t synthbuf[AUDIO_SYNTHBUF_FRAMES];  // the synthesizer's mono output (audio thread)
};
Mixer mixer;

int16_t saturate(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// Adds the synthesizer's mono output to both channels of every frame.
void add_synth(int16_t* samples, int frames) {
  for (int done = 0; done < frames;) {
    // Each chunk is whatever is left of the request, capped at the scratch size. out starts `done`
    // frames in, two samples per frame.
    const int n = std::min(frames - done, AUDIO_SYNTHBUF_FRAMES);
    syn_update(&synraw, mixer.synthbuf, n);
    int16_t* out = samples + static_cast<std::ptrdiff_t>(done) * 2;
    for (int i = 0; i < n; i++) {
      const int s = mixer.synthbuf[i];
      out[2 * i] = saturate(out[2 * i] + s);
      out[2 * i + 1] = saturate(out[2 * i + 1] + s);
    }
    done += n;
  }
}

}  // namespace

int audio_frames_for_rate(int rate) {
  return static_cast<int>(static_cast<double>(rate) / AUDIO_DEFAULT_RATE * AUDIO_DEFAULT_FRAMES);
}

void mixaudio_set_rate(int rate) {
  // An unchanged rate returns at once, because the restart below would wipe every playing wave
  // voice and synthesizer module.
  if (rate == mixer.rate.load(std::memory_order_relaxed)) return;
  wave_init(rate, 16);
  syn_init(&synraw, static_cast<unsigned>(rate), 1.0f, SYN_MODULE_COUNT);
  // The rate is stored last, with release order, so a reader that sees the new rate also sees the
  // finished set-up.
  mixer.rate.store(rate, std::memory_order_release);
}

int mixaudio_rate() { return mixer.rate.load(std::memory_order_acquire); }

void mixaudio(void*, uint8_t* stream, int bytes) {
  if (!stream || bytes <= 0) return;
  // The sources add into the buffer, so it must start silent. A trailing partial frame stays zero.
  std::memset(stream, 0, static_cast<size_t>(bytes));
  auto* samples = reinterpret_cast<int16_t*>(stream);
  // Each frame is four bytes: two channels of 16 bits.
  const int frames = bytes / 4;
  const int rate = mixer.rate.load(std::memory_order_acquire);
  if (qor_audio_fn tune = qor_zarble_callback()) tune(samples, frames, rate);
  if (qor_wave_enabled().load(std::memory_order_acquire)) wave_output_stereo(samples, frames);
  if (qor_synth_enabled().load(std::memory_order_acquire)) {
    // However many ticks passed, the slots are updated once.
    if (qor_pending_ticks().exchange(0, std::memory_order_acq_rel) != 0) synth_effects_update();
    add_synth(samples, frames);
  }
  if (qor_audio_fn post = qor_postprocess_callback()) post(samples, frames, rate);
}
