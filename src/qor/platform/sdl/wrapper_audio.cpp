// The audio device: opened once, running until shutdown, calling mixaudio.
#include <cstdio>

#include <SDL.h>

#include "qor/audio/mixer.h"
#include "qor/core/qor.h"
#include "qor/platform/wrapper.h"

namespace {

struct Audio {
  int open = 0;   // 1 while the device runs
  int rate = 0;   // current sample rate
  bool locked = false;  // the main thread holds the device lock
  int lock_depth = 0;   // nested wrapper_audio_lock calls not yet unlocked
};
Audio audio;

}  // namespace

int wrapper_sound_init(int rate, int frames) {
  if (rate == 0 && frames == 0) {
    if (audio.open) return 2;
    rate = AUDIO_DEFAULT_RATE;
  }
  if (rate == 0) rate = AUDIO_DEFAULT_RATE;
  if (frames == 0) frames = audio_frames_for_rate(rate);
  if (audio.open) {
    SDL_CloseAudio();
    audio.open = 0;
  }
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "%s: no audio (%s); playing silent\n", qor_app_name(), SDL_GetError());
    return -1;
  }
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_S16LSB;
  want.channels = 2;
  want.samples = static_cast<Uint16>(frames);
  want.callback = mixaudio;
  audio.rate = rate;
  mixaudio_set_rate(rate);
  if (SDL_OpenAudio(&want, nullptr) != 0) {
    std::fprintf(stderr, "%s: cannot open the audio device (%s); playing silent\n",
                 qor_app_name(), SDL_GetError());
    return -1;
  }
  audio.open = 1;
  SDL_PauseAudio(0);
  return 1;
}

void wrapper_sound_exit() {
  if (!audio.open) return;
  SDL_CloseAudio();
  audio.open = 0;
}

int wrapper_sound_rate() { return audio.open ? audio.rate : 0; }

// Nested pairs are allowed (a module's hand-over inside the tick's hold):
// only the outermost pair takes and releases the device lock.
void wrapper_audio_lock() {
  if (audio.lock_depth++ == 0 && audio.open) {
    SDL_LockAudio();
    audio.locked = true;
  }
}

void wrapper_audio_unlock() {
  if (audio.lock_depth == 0 || --audio.lock_depth != 0) return;
  if (audio.locked) {
    SDL_UnlockAudio();
    audio.locked = false;
  }
}
