/*
 * Drives mixaudio directly, one logic tick at a time, and keeps running tick and frame totals in
 * AudioRender. A tick's length is the difference of two rounded-down frame positions, so rounding
 * never builds up over a long render. audio_render_begin must run first: it sets both rates and
 * rejects a tick longer than the buffer audio_render_ticks keeps on the stack.
 */
#include "qor/audio/offline_render.h"

#include "qor/audio/mixer.h"
#include "qor/audio/wav_file.h"
#include "qor/core/qor.h"

namespace {

// Frames from the start to the end of tick `t` (exclusive of later ticks).
uint64_t frames_until(const AudioRender* r, uint64_t t) {
  // At 22050 Hz and 60 ticks a second, ticks 1 and 2 end at frames 367 and 735, so the second tick
  // spans 368 frames.
  return t * static_cast<uint64_t>(r->rate) / r->logic_rate;
}

}  // namespace

int audio_render_begin(AudioRender* r, int rate, unsigned logic_rate) {
  if (!r || rate <= 0 || logic_rate == 0) return -1;
  // The longest tick is the rate divided by logic_rate, rounded up. For example, 22050 / 60 gives
  // 368, and it must fit AUDIO_RENDER_MAX_TICK_FRAMES.
  if ((static_cast<uint64_t>(rate) + logic_rate - 1) / logic_rate >
      static_cast<uint64_t>(AUDIO_RENDER_MAX_TICK_FRAMES)) {
    return -1;
  }
  *r = AudioRender{};
  r->rate = rate;
  r->logic_rate = logic_rate;
  return 1;
}

int audio_render_tick_frames(const AudioRender* r) {
  if (!r || r->logic_rate == 0) return 0;
  return static_cast<int>(frames_until(r, r->ticks + 1) - frames_until(r, r->ticks));
}

int audio_render_tick(AudioRender* r, int16_t* out, int capacity) {
  // The capacity is checked before the tick is counted, so a refused call changes neither the
  // game's tick count nor the render totals.
  if (!r || !out || audio_render_tick_frames(r) > capacity) return -1;
  qor_count_tick();
  return audio_render_mix(r, out, capacity);
}

int audio_render_mix(AudioRender* r, int16_t* out, int capacity) {
  const int frames = audio_render_tick_frames(r);
  if (!out || frames > capacity) return -1;
  mixaudio(nullptr, reinterpret_cast<uint8_t*>(out), frames * 4);
  r->ticks++;
  r->frames += static_cast<uint64_t>(frames);
  return frames;
}

int64_t audio_render_ticks(AudioRender* r, int ticks, audio_tick_fn fn, void* user, WavWriter* wav) {
  if (!r) return -1;
  // The buffer holds two samples per frame for stereo.
  int16_t buffer[AUDIO_RENDER_MAX_TICK_FRAMES * 2];
  int64_t total = 0;
  for (int t = 0; t < ticks; t++) {
    if (fn) fn(user, r->ticks);
    const int frames = audio_render_tick(r, buffer, AUDIO_RENDER_MAX_TICK_FRAMES);
    if (frames < 0) return -1;
    if (wav && wav_writer_write(wav, buffer, frames) < 0) return -1;
    total += frames;
  }
  return total;
}
