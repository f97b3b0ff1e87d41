/*
 * Writes 16-bit PCM WAV files in three steps that must run in order. Open writes a 44-byte header
 * with zero sizes. Write converts samples to little-endian through a stack buffer and counts
 * frames. Close seeks back and rewrites the header with the final sizes. A failed write sets
 * `failed`, after which writes return -1 and close reports -1. wav_write_file runs all three steps
 * on one buffer.
 */
#include "qor/audio/wav_file.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int HEADER_BYTES = 44;
constexpr uint32_t MAX_DATA_BYTES = 0xFFFFFFFFu - HEADER_BYTES;  // the RIFF size field's limit

void put16(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* at, uint32_t v) {
  put16(at, v & 0xFFFF);
  put16(at + 2, v >> 16);
}

void header(uint8_t out[HEADER_BYTES], int rate, int channels, uint32_t data_bytes) {
  const uint32_t block = static_cast<uint32_t>(channels) * 2;
  std::memcpy(out, "RIFF", 4);
  // The RIFF size counts every byte after its own 8-byte tag and size field, so 1000 data bytes
  // give 1036.
  put32(out + 4, data_bytes + HEADER_BYTES - 8);
  std::memcpy(out + 8, "WAVEfmt ", 8);
  put32(out + 16, 16);     // format chunk size
  put16(out + 20, 1);      // PCM
  put16(out + 22, static_cast<uint32_t>(channels));
  put32(out + 24, static_cast<uint32_t>(rate));
  // Byte rate is rate times bytes per frame: 44100 Hz stereo gives 44100 × 4 = 176400.
  put32(out + 28, static_cast<uint32_t>(rate) * block);
  put16(out + 32, block);
  put16(out + 34, 16);     // bits per sample
  std::memcpy(out + 36, "data", 4);
  put32(out + 40, data_bytes);
}

uint32_t data_bytes(const WavWriter* w) { return w->frames * static_cast<uint32_t>(w->channels) * 2; }

}  // namespace

int wav_writer_open(WavWriter* w, const char* path, int rate, int channels) {
  if (!w || !path || rate <= 0 || (channels != 1 && channels != 2)) return -1;
  *w = WavWriter{};
  w->file = std::fopen(path, "wb");
  if (!w->file) return -1;
  w->rate = rate;
  w->channels = channels;
  uint8_t h[HEADER_BYTES];
  header(h, rate, channels, 0);
  // Open still returns 1 here; the recorded failure makes the next write and the close return -1.
  if (std::fwrite(h, 1, HEADER_BYTES, w->file) != HEADER_BYTES) w->failed = true;
  return 1;
}

int wav_writer_write(WavWriter* w, const int16_t* samples, int frames) {
  if (!w || !w->file || w->failed) return -1;
  if (frames <= 0) return 1;
  const uint64_t total = static_cast<uint64_t>(w->frames) + static_cast<uint64_t>(frames);
  // The total is computed in 64 bits so frames × channels × 2 cannot wrap. On refusal `frames`
  // keeps its old count and the writer stays failed.
  if (total * static_cast<uint64_t>(w->channels) * 2 > MAX_DATA_BYTES) {
    w->failed = true;
    return -1;
  }
  // Little-endian on disk whatever the machine.
  uint8_t buffer[4096];
  const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(w->channels);
  for (std::size_t done = 0; done < count;) {
    // Each pass converts up to 2048 samples, which fill the 4096-byte buffer.
    const std::size_t n = std::min<std::size_t>(count - done, sizeof buffer / 2);
    for (std::size_t i = 0; i < n; i++) put16(buffer + 2 * i, static_cast<uint16_t>(samples[done + i]));
    if (std::fwrite(buffer, 2, n, w->file) != n) {
      w->failed = true;
      return -1;
    }
    done += n;
  }
  w->frames = static_cast<uint32_t>(total);
  return 1;
}

int wav_writer_close(WavWriter* w) {
  if (!w || !w->file) return -1;
  bool ok = !w->failed;
  uint8_t h[HEADER_BYTES];
  header(h, w->rate, w->channels, data_bytes(w));
  // The header is patched and the file closed even after a failed write, so the file ends with
  // sizes matching the frames counted.
  if (std::fseek(w->file, 0, SEEK_SET) != 0 || std::fwrite(h, 1, HEADER_BYTES, w->file) != HEADER_BYTES) {
    ok = false;
  }
  if (std::fclose(w->file) != 0) ok = false;
  w->file = nullptr;
  return ok ? 1 : -1;
}

int wav_write_file(const char* path, const int16_t* samples, int frames, int rate, int channels) {
  WavWriter w;
  if (wav_writer_open(&w, path, rate, channels) < 0) return -1;
  const int wrote = wav_writer_write(&w, samples, frames);
  const int closed = wav_writer_close(&w);
  return (wrote > 0 && closed > 0) ? 1 : -1;
}
