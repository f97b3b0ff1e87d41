/*
 * Keeps the global settings record, its defaults and its little-endian file image. settings_load
 * decodes the file over the record, and settings_write_file encodes the record and writes it
 * whole. A short file replaces only the fields it reaches, so the rest keep what the record held
 * before.
 */
#include "game/app/settings.h"

#include <cstdio>

#include "qor/files/file.h"

std::array<int32_t, SETTINGS_COUNT> settings{};

void settings_set_defaults() {
  settings.fill(0);
  settings[SET_WINDOW_W] = 960;
  settings[SET_WINDOW_H] = 640;
  settings[SET_MUSIC] = 1;
  settings[SET_SOUND] = 1;
  settings[SET_P1_COLOUR0] = 2;
  settings[SET_P2_COLOUR0] = 1;
  settings[SET_TUNE] = -1;
  settings[SET_P1_COLOUR1] = 5;
  settings[SET_P2_COLOUR1] = 0;
  // Stored as delay + 1, so the default 2 lands as 3 in the record.
  settings_set_net_delay(SET_NET_DELAY_DEFAULT);
  for (int pad : {SET_P1_PAD, SET_P2_PAD}) {
    settings[pad + 0] = 1;   // left stick
    settings[pad + 1] = 0;   // right stick
    settings[pad + 2] = 1;   // D-pad
    settings[pad + 3] = 15;  // dead zone, percent
  }
}

int settings_decode(const uint8_t* bytes, std::size_t size) {
  if (!bytes) return 0;
  // Only whole 4-byte fields count: 10 bytes decode 2 fields, and the last 2 bytes are dropped.
  std::size_t fields = size / 4;
  if (fields > SETTINGS_COUNT) fields = SETTINGS_COUNT;
  for (std::size_t i = 0; i < fields; i++) {
    const uint8_t* b = bytes + i * 4;
    // Little-endian: the bytes C0 03 00 00 give 960.
    const uint32_t v = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                       static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    settings[i] = static_cast<int32_t>(v);
  }
  return static_cast<int>(fields);
}

void settings_encode(uint8_t out[SETTINGS_FILE_BYTES]) {
  for (int i = 0; i < SETTINGS_COUNT; i++) {
    const uint32_t v = static_cast<uint32_t>(settings[i]);
    out[i * 4 + 0] = static_cast<uint8_t>(v);
    out[i * 4 + 1] = static_cast<uint8_t>(v >> 8);
    out[i * 4 + 2] = static_cast<uint8_t>(v >> 16);
    out[i * 4 + 3] = static_cast<uint8_t>(v >> 24);
  }
}

int settings_load() {
  // No file yet is the first start: defaults, and nothing to report.
  const char* path = file_save_path(SETTINGS_FILE_NAME);
  // The result is -1 both when no save folder is known and when no file exists yet.
  if (!path || !file_exists(path)) return -1;
  FileHandle f = file_open_save_read(SETTINGS_FILE_NAME);
  if (!f) return -1;
  uint8_t image[SETTINGS_FILE_BYTES];
  const std::size_t got = file_read_fully(f, image, sizeof image);
  file_close(f);
  return settings_decode(image, got);
}

void settings_set_net_delay(int32_t delay) {
  // Out-of-range input falls back to the default, so 7 stores 3; 0 stores 1, which keeps a zero
  // field meaning never chosen.
  settings[SET_NET_DELAY] = (delay >= 0 && delay <= SET_NET_DELAY_MAX ? delay : SET_NET_DELAY_DEFAULT) + 1;
}

int32_t settings_net_delay() {
  const int32_t stored = settings[SET_NET_DELAY];
  // A stored 3 reads as 2; a stored 0 or 9 reads as the default without changing the record.
  return stored >= 1 && stored <= SET_NET_DELAY_MAX + 1 ? stored - 1 : SET_NET_DELAY_DEFAULT;
}

int settings_write_file() {
  const char* target = file_save_path(SETTINGS_FILE_NAME);
  if (!target || !target[0]) return 0;  // no save folder: nothing to write
  uint8_t image[SETTINGS_FILE_BYTES];
  settings_encode(image);
  // Any result but 1 counts as failure, returned as -1, distinct from 0 for no save folder.
  if (file_write_atomic(target, image, sizeof image) != 1) {
    std::fprintf(stderr, "vintrelplus: could not save %s; the previous settings are kept\n",
                 SETTINGS_FILE_NAME);
    return -1;
  }
  return 1;
}
