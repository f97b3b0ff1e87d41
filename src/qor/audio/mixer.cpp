#include "qor/audio/mixer.h"

#include <atomic>
#include <cstring>

#include "qor/core/qor.h"

namespace {

std::atomic<int> mix_rate{0};  // written before the device starts

}  // namespace

int audio_frames_for_rate(int rate) {
  return static_cast<int>(static_cast<double>(rate) / AUDIO_DEFAULT_RATE * AUDIO_DEFAULT_FRAMES);
}

void mixaudio_set_rate(int rate) { mix_rate.store(rate); }

void mixaudio(void*, uint8_t* stream, int bytes) {
  if (!stream || bytes <= 0) return;
  std::memset(stream, 0, static_cast<size_t>(bytes));
  auto* samples = reinterpret_cast<int16_t*>(stream);
  const int frames = bytes / 4;
  const int rate = mix_rate.load(std::memory_order_relaxed);
  if (qor_audio_fn tune = qor_zarble_callback()) tune(samples, frames, rate);
  if (qor_audio_fn post = qor_postprocess_callback()) post(samples, frames, rate);
}
