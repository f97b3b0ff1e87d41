#include "qor/util/vector.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qor/core/check.h"

namespace {

unsigned char* bytes(vector* self) { return static_cast<unsigned char*>(self->data); }

unsigned char* slot(vector* self, size_t index) { return bytes(self) + index * self->item_size; }

// Resizes the storage to exactly `capacity` items (>= 1). A byte count that
// does not fit size_t is treated like a failed allocation.
void set_capacity(vector* self, size_t capacity, int line) {
  if (capacity == 0) capacity = 1;
  if (capacity > SIZE_MAX / self->item_size) qor_out_of_memory(line);
  void* data = std::realloc(self->data, capacity * self->item_size);
  if (!data) qor_out_of_memory(line);
  self->data = data;
  self->capacity = capacity;
}

// Byte offset of `p` inside the items in use, or SIZE_MAX when `p` points
// elsewhere. Lets callers pass pointers into the vector itself, which a
// reallocation or a tail move would otherwise leave dangling.
size_t offset_inside(vector* self, const void* p) {
  const uintptr_t begin = reinterpret_cast<uintptr_t>(self->data);
  const uintptr_t at = reinterpret_cast<uintptr_t>(p);
  if (at >= begin && at < begin + self->size * self->item_size) return at - begin;
  return SIZE_MAX;
}

// Moves items [index, size) up by `count` slots; storage must already fit.
void open_gap(vector* self, size_t index, size_t count) {
  std::memmove(slot(self, index + count), slot(self, index),
               (self->size - index) * self->item_size);
  self->size += count;
}

}  // namespace

vector* vector_new(size_t item_size) {
  QOR_CHECK(item_size != 0);
  vector* self = static_cast<vector*>(std::malloc(sizeof(vector)));
  if (!self) qor_out_of_memory(__LINE__);
  *self = vector{nullptr, 0, 0, item_size};
  set_capacity(self, 1, __LINE__);
  return self;
}

void vector_delete(vector* self) {
  QOR_CHECK(self);
  std::free(self->data);
  std::free(self);
}

void* vector_get(vector* self, size_t index) {
  QOR_CHECK(self);
  QOR_CHECK(self->size != 0);
  QOR_CHECK(index < self->size);
  return slot(self, index);
}

void* vector_front(vector* self) {
  QOR_CHECK(self);
  QOR_CHECK(self->size != 0);
  return slot(self, 0);
}

void* vector_back(vector* self) {
  QOR_CHECK(self);
  QOR_CHECK(self->size != 0);
  return slot(self, self->size - 1);
}

int vector_contains(vector* self, const void* key, vector_compare_fn compare) {
  QOR_CHECK(self);
  QOR_CHECK(compare);
  for (size_t i = 0; i < self->size; i++) {
    if (compare(key, slot(self, i)) == 0) return 1;
  }
  return 0;
}

int vector_empty(vector* self) {
  QOR_CHECK(self);
  return self->size == 0 ? 1 : 0;
}

size_t vector_size(vector* self) {
  QOR_CHECK(self);
  return self->size;
}

size_t vector_capacity(vector* self) {
  QOR_CHECK(self);
  return self->capacity;
}

void vector_reserve(vector* self, size_t capacity) {
  QOR_CHECK(self);
  if (capacity > self->capacity) set_capacity(self, capacity, __LINE__);
}

void vector_shrink(vector* self) {
  QOR_CHECK(self);
  // Capacity stays >= 1 so the storage is always a live allocation and
  // doubling on the next insert makes progress.
  if (self->capacity != self->size) set_capacity(self, self->size, __LINE__);
}

void vector_clear(vector* self) {
  QOR_CHECK(self);
  self->size = 0;
}

void vector_resize(vector* self, size_t size) {
  QOR_CHECK(self);
  vector_reserve(self, size);
  if (size > self->size) std::memset(slot(self, self->size), 0, (size - self->size) * self->item_size);
  self->size = size;
}

void vector_set(vector* self, size_t index, const void* item) {
  QOR_CHECK(self);
  QOR_CHECK(item);
  QOR_CHECK(index < self->size);
  std::memmove(slot(self, index), item, self->item_size);  // item may be this slot
}

void vector_insert(vector* self, size_t index, const void* item) {
  QOR_CHECK(self);
  QOR_CHECK(item);
  QOR_CHECK(index <= self->size);
  size_t inside = offset_inside(self, item);
  if (self->size == self->capacity) {
    if (self->capacity > SIZE_MAX / 2) qor_out_of_memory(__LINE__);
    set_capacity(self, self->capacity * 2, __LINE__);
  }
  open_gap(self, index, 1);
  if (inside != SIZE_MAX) {
    if (inside >= index * self->item_size) inside += self->item_size;  // moved up with the tail
    item = bytes(self) + inside;
  }
  std::memcpy(slot(self, index), item, self->item_size);
}

void vector_push_back(vector* self, const void* item) {
  QOR_CHECK(self);
  vector_insert(self, self->size, item);
}

void vector_pop_back(vector* self) {
  QOR_CHECK(self);
  QOR_CHECK(self->size != 0);
  self->size--;
}

void vector_erase(vector* self, size_t index) {
  QOR_CHECK(self);
  QOR_CHECK(index < self->size);
  vector_erase_range(self, index, index + 1);
}

void vector_erase_range(vector* self, size_t first, size_t last) {
  QOR_CHECK(self);
  QOR_CHECK(first < self->size);
  QOR_CHECK(last <= self->size);
  QOR_CHECK(first < last);
  std::memmove(slot(self, first), slot(self, last), (self->size - last) * self->item_size);
  self->size -= last - first;
}

void vector_push_back_data(vector* self, const void* items, size_t count) {
  QOR_CHECK(self);
  QOR_CHECK(items || count == 0);
  if (count == 0) return;
  QOR_CHECK(count <= SIZE_MAX - self->size);
  const size_t inside = offset_inside(self, items);
  vector_reserve(self, self->size + count);
  if (inside != SIZE_MAX) items = bytes(self) + inside;  // items before the end do not move
  std::memcpy(slot(self, self->size), items, count * self->item_size);
  self->size += count;
}

void vector_insert_data(vector* self, size_t index, const void* items, size_t count) {
  QOR_CHECK(self);
  QOR_CHECK(items || count == 0);
  QOR_CHECK(index < self->size);
  if (count == 0) return;
  QOR_CHECK(count <= SIZE_MAX - self->size);
  const size_t inside = offset_inside(self, items);
  vector_reserve(self, self->size + count);
  open_gap(self, index, count);
  if (inside == SIZE_MAX) {
    std::memcpy(slot(self, index), items, count * self->item_size);
    return;
  }
  // The source lay inside the vector: the part before `index` stayed put,
  // the part from `index` on moved up by `count` slots with the tail.
  // Neither part overlaps the gap, so two plain copies suffice.
  const size_t gap = index * self->item_size;
  const size_t total = count * self->item_size;
  const size_t before = inside < gap ? (gap - inside < total ? gap - inside : total) : 0;
  std::memcpy(bytes(self) + gap, bytes(self) + inside, before);
  std::memcpy(bytes(self) + gap + before, bytes(self) + inside + before + total, total - before);
}

void vector_sort(vector* self, vector_compare_fn compare) {
  QOR_CHECK(self);
  QOR_CHECK(compare);
  if (self->size > 1) std::qsort(self->data, self->size, self->item_size, compare);
}
