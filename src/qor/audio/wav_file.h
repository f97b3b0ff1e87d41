// Writing 16-bit PCM WAV files: streamed a block at a time, or a whole
// buffer at once. Samples are interleaved by channel; the header's sizes
// are patched when the file is closed.
#pragma once

#include <cstdint>
#include <cstdio>

struct WavWriter {
  FILE* file = nullptr;
  int rate = 0;            // samples per second
  int channels = 0;        // 1 or 2
  uint32_t frames = 0;     // frames written so far
  bool failed = false;     // a write failed; close reports it
};

// 1 when the file was created, -1 otherwise (bad arguments, no file).
int wav_writer_open(WavWriter* w, const char* path, int rate, int channels);
// Appends `frames` frames; 1, or -1 once any write failed.
int wav_writer_write(WavWriter* w, const int16_t* samples, int frames);
// Patches the sizes and closes; 1 when every byte reached the file.
int wav_writer_close(WavWriter* w);
// The whole file in one call; 1 on success.
int wav_write_file(const char* path, const int16_t* samples, int frames, int rate, int channels);
