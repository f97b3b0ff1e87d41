// The audio device: opened once, running until shutdown, calling mixaudio
// on SDL's audio thread.
#include <cstdio>

#include <SDL.h>

#include "qor/audio/mixer.h"
#include "qor/core/qor.h"
#include "qor/platform/wrapper.h"

namespace {

// The device record (main thread).
struct Audio {
  int open = 0;         // 1 while the device runs
  int rate = 0;         // current sample rate
  bool locked = false;  // the main thread holds the device lock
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
  // Closing waits for the callback, and the callback waits for the lock.
  wrapper_audio_unlock();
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
  // The device is closed here, so the synthesizer and voices can start afresh.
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
  wrapper_audio_unlock();
  if (!audio.open) return;
  SDL_CloseAudio();
  audio.open = 0;
}

int wrapper_sound_rate() { return audio.open ? audio.rate : 0; }

int wrapper_audio_lock() {
  if (audio.locked) return 1;
  if (!audio.open) return 0;
  SDL_LockAudio();
  audio.locked = true;
  return 0;
}

int wrapper_audio_unlock() {
  if (!audio.locked) return 0;
  audio.locked = false;
  SDL_UnlockAudio();
  return 1;
}
