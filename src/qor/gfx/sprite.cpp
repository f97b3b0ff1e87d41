/*
 * Keeps a fixed table of sprite records handed out in order, so ids are table indices. Lookup
 * masks the id into the table's power-of-two size, so any int reaches some record.
 */
#include "qor/gfx/sprite.h"

#include <cstdint>

namespace {

static_assert((SPRITE_TABLE_SIZE & (SPRITE_TABLE_SIZE - 1)) == 0, "ids are masked");

struct SpriteTable {
  Sprite records[SPRITE_TABLE_SIZE] = {};  // index = sprite id
  int count = 0;                           // records handed out, 0..SPRITE_TABLE_SIZE
};
SpriteTable table;

}  // namespace

Sprite* sprite_alloc() {
  if (table.count >= SPRITE_TABLE_SIZE) return nullptr;
  return &table.records[table.count++];
}

Sprite* sprite_last() {
  if (table.count >= SPRITE_TABLE_SIZE) return nullptr;
  // Gives the next free record without claiming it.
  return &table.records[table.count];
}

// The mask wraps ids: SPRITE_TABLE_SIZE maps to 0, and -1 maps to the last record.
Sprite* sprite_get(int id) { return &table.records[id & (SPRITE_TABLE_SIZE - 1)]; }

int sprite_get_id(const Sprite* s) {
  const uintptr_t begin = reinterpret_cast<uintptr_t>(table.records);
  const uintptr_t at = reinterpret_cast<uintptr_t>(s);
  // A pointer outside the records gives -1.
  if (at < begin || at >= begin + sizeof table.records) return -1;
  return static_cast<int>((at - begin) / sizeof(Sprite));
}

int sprite_count() { return table.count; }

void sprites_reset() {
  for (Sprite& s : table.records) s = Sprite{};
  table.count = 0;
}
