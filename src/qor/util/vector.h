// A growable array of fixed-size items, for set-up work (the atlas packer's
// skyline, tool code). Never used during play.
//
// The record owns its storage: vector_new allocates both, vector_delete frees
// both. Items are raw bytes of item_size each and are moved with memmove, so
// only trivially copyable types belong in a vector.
//
// Every function checks its arguments with QOR_CHECK (active in release
// builds): a null record, an index out of range or an empty vector where an
// item is needed aborts with the failed expression and this file's name.
// Running out of memory prints "line N: No more memory for allocating data"
// to stderr and exits with status 1.
#pragma once

#include <cstddef>

struct vector {
  void* data;        // capacity * item_size bytes; never null while the record lives
  size_t capacity;   // items the storage holds; >= 1 and >= size
  size_t size;       // items in use
  size_t item_size;  // bytes per item; > 0
};

// qsort-style comparison: < 0, 0, > 0.
using vector_compare_fn = int (*)(const void* a, const void* b);

vector* vector_new(size_t item_size);       // empty, capacity 1
void vector_delete(vector* self);           // frees the items and the record

void* vector_get(vector* self, size_t index);
void* vector_front(vector* self);
void* vector_back(vector* self);
// 1 when compare(key, item) == 0 for some item, else 0.
int vector_contains(vector* self, const void* key, vector_compare_fn compare);
int vector_empty(vector* self);             // 1 when size is 0
size_t vector_size(vector* self);
size_t vector_capacity(vector* self);

void vector_reserve(vector* self, size_t capacity);  // grows to exactly `capacity` when larger
void vector_shrink(vector* self);                    // capacity = size (at least 1)
void vector_clear(vector* self);                     // size 0, capacity kept
void vector_resize(vector* self, size_t size);       // new items are zero bytes

// `item` points at item_size bytes; it may point into the vector itself.
void vector_set(vector* self, size_t index, const void* item);
void vector_insert(vector* self, size_t index, const void* item);  // index <= size; doubles when full
void vector_push_back(vector* self, const void* item);
void vector_pop_back(vector* self);
void vector_erase(vector* self, size_t index);
void vector_erase_range(vector* self, size_t first, size_t last);  // removes [first, last)

// `items` points at count * item_size bytes; it may point into the vector.
void vector_push_back_data(vector* self, const void* items, size_t count);
void vector_insert_data(vector* self, size_t index, const void* items, size_t count);  // index < size

void vector_sort(vector* self, vector_compare_fn compare);  // qsort, not stable
