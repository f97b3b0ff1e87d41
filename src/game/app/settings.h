// The settings record: 113 signed 32-bit fields that the whole game reads
// directly, and their file "settings.zusk" in the save folder (the raw
// record, 113 little-endian int32 in index order, 452 bytes).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr int SETTINGS_COUNT = 113;
constexpr std::size_t SETTINGS_FILE_BYTES = SETTINGS_COUNT * 4;  // 452
constexpr const char* SETTINGS_FILE_NAME = "settings.zusk";

// Field indices.
constexpr int SET_FULLSCREEN = 0;     // non-zero = full screen
constexpr int SET_WINDOW_W = 1;       // window width, pixels
constexpr int SET_WINDOW_H = 2;       // window height, pixels
constexpr int SET_MUSIC = 3;          // tune player on
constexpr int SET_SOUND = 4;          // sound effects on
constexpr int SET_P1_COLOUR0 = 5;     // fighter colour indices (main, second)
constexpr int SET_P2_COLOUR0 = 6;
constexpr int SET_TUNE = 7;           // -1 = a random tune per match, else its number
constexpr int SET_P1_CPU = 8;         // fighter driven by the computer
constexpr int SET_P2_CPU = 9;
constexpr int SET_P1_COLOUR1 = 10;
constexpr int SET_P2_COLOUR1 = 11;
constexpr int SET_CPU_CHOICES = 12;   // computer levels chosen in the options, a byte a side
constexpr int SET_P1_MAPPING = 13;    // 10 commands x 2 bindings x (mode, key)
constexpr int SET_P1_PAD = 53;        // left stick, right stick, D-pad, dead zone %
constexpr int SET_P2_MAPPING = 57;
constexpr int SET_P2_PAD = 97;
constexpr int SET_ARENA = 101;        // selected arena (wrapped into 0..4 by the builder)
constexpr int SET_UNUSED = 102;       // 102..112 hold nothing but field 106 (kept as read: the file stays 452 bytes)
// Online play: the input delay + 1 (1..5); 0 or anything else reads as the
// default. Older files kept arena rules in 102..112, and always 0 here.
constexpr int SET_NET_DELAY = 106;
constexpr int SET_MAPPING_FIELDS = 40;
constexpr int SET_PAD_FIELDS = 4;
constexpr int SET_UNUSED_FIELDS = 11;
// The input delay of online play: the ticks between a key press and the
// tick it is played at on both machines (more hides a slower line).
constexpr int32_t SET_NET_DELAY_MAX = 4;
constexpr int32_t SET_NET_DELAY_DEFAULT = 2;
static_assert(SET_P1_MAPPING + SET_MAPPING_FIELDS == SET_P1_PAD);
static_assert(SET_P1_PAD + SET_PAD_FIELDS == SET_P2_MAPPING);
static_assert(SET_P2_MAPPING + SET_MAPPING_FIELDS == SET_P2_PAD);
static_assert(SET_P2_PAD + SET_PAD_FIELDS == SET_ARENA);
static_assert(SET_ARENA + 1 == SET_UNUSED && SET_UNUSED + SET_UNUSED_FIELDS == SETTINGS_COUNT);
static_assert(SET_NET_DELAY > SET_UNUSED && SET_NET_DELAY < SETTINGS_COUNT);

extern std::array<int32_t, SETTINGS_COUNT> settings;

// Zeroes the record and sets every default except the key mappings.
void settings_set_defaults();
// Decodes a file image over the record: whole 4-byte fields only, bytes past
// 452 ignored. Returns the number of fields replaced.
int settings_decode(const uint8_t* bytes, std::size_t size);
// Encodes the record as its 452-byte file image.
void settings_encode(uint8_t out[SETTINGS_FILE_BYTES]);
// Reads "settings.zusk" from the save folder over the record; -1 when absent.
int settings_load();
// The input delay of online play, 0..SET_NET_DELAY_MAX: the stored value
// less one, or the default for 0 (never chosen) and for one out of range (a
// damaged file). The record keeps what was read, as it does for every
// field.
int32_t settings_net_delay();
void settings_set_net_delay(int32_t delay);
// Writes the record as "settings.zusk" through a temporary file renamed over
// the old one; on any failure the old file stays as it was. 1 on success.
int settings_write_file();
