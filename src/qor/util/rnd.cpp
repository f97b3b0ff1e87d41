/*
 * Pseudo-random numbers from a 32-bit state advanced by step. Each function has an _ex form
 * working on a caller's state and a plain form using one global state, set by rnd_seed and read by
 * rnd_state, so a sequence can be replayed. Each draw takes 16 bits from one step; dice takes one
 * step per die, and choose_weighted_item_ex draws from the global state.
 */
#include "qor/util/rnd.h"

#include <cstdlib>

namespace {

uint32_t global_state = 0;

uint32_t step(uint32_t* state) {
  const uint32_t x = *state * 1103515245u + 12345u;
  *state = x ^ (x >> 1) ^ ((x & 1u) ? 0xD0000001u : 0u);
  // The upper 16 bits are returned, so results lie in 0..65535.
  return *state >> 16;
}

// |n| that stays in range for INT_MIN.
int absolute(int v) { return v < 0 ? (v == INT32_MIN ? INT32_MAX : -v) : v; }

}  // namespace

void rnd_seed(uint32_t seed) { global_state = seed; }
uint32_t rnd_state() { return global_state; }

int mrand_ex(uint32_t* state) { return static_cast<int>(step(state)); }
int mrand() { return mrand_ex(&global_state); }

int rnd_ex(uint32_t* state, int a, int b) {
  // Span computed in 64 bits so rnd(INT_MIN, INT_MAX) cannot overflow.
  const int64_t lo = a < b ? a : b;
  const int64_t span = (a < b ? static_cast<int64_t>(b) - a : static_cast<int64_t>(a) - b) + 1;
  const int64_t r = step(state);
  // r % span lies in 0..span-1 and adding lo maps it onto the range, so either argument order
  // works: rnd(6, 1) has lo 1 and span 6.
  return static_cast<int>(r % span + lo);
}
int rnd(int a, int b) { return rnd_ex(&global_state, a, b); }

float frnd_ex(uint32_t* state, float a, float b) {
  // step gives at most 65535, so results run from a to b inclusive.
  return a + (b - a) * static_cast<float>(step(state)) / 65535.0f;
}
float frnd(float a, float b) { return frnd_ex(&global_state, a, b); }

int rnd5050_ex(uint32_t* state) { return static_cast<int>(step(state) & 1u); }
int rnd5050() { return rnd5050_ex(&global_state); }

float rndsign_ex(uint32_t* state) { return (step(state) & 1u) ? -1.0f : 1.0f; }
float rndsign() { return rndsign_ex(&global_state); }

int dice_ex(uint32_t* state, int n, int sides) {
  int sum = 0;
  for (int i = 0; i < n; i++) sum += rnd_ex(state, 1, sides);
  return sum;
}
int dice(int n, int sides) { return dice_ex(&global_state, n, sides); }

int onein_ex(uint32_t* state, int n) {
  // n = 0 succeeds without drawing; a negative n counts as its magnitude.
  if (n == 0) return 1;
  return rnd_ex(state, 1, absolute(n)) == 1 ? 1 : 0;
}
int onein(int n) { return onein_ex(&global_state, n); }

int count_weighted_items(const WeightedItem* list) {
  int n = 0;
  if (!list) return 0;
  while (list[n].a != 0 || list[n].b != 0 || list[n].weight != 0) n++;
  return n;
}

const WeightedItem* choose_weighted_item_ex(const WeightedItem* list, int limit) {
  const int count = count_weighted_items(list);
  if (count == 0) return nullptr;
  int64_t sum = 0;
  for (int i = 0; i < count; i++) sum += list[i].weight;
  // A zero weight sum becomes 1 so the range stays positive; v is then 0, no running total exceeds
  // it, and null is returned.
  if (sum == 0) sum = 1;
  // A non-zero limit no larger than the sum narrows the draw to the first limit units of weight.
  // Example: weights 3, 5, 2 with limit 4: v in 0..3 picks entry 0 for 0..2 and entry 1 for 3.
  const int64_t range = (limit != 0 && limit <= sum) ? limit : sum;
  const int64_t v = rnd(0, static_cast<int>(range - 1));
  int64_t running = 0;
  for (int i = 0; i < count; i++) {
    running += list[i].weight;
    if (running > v) return &list[i];
  }
  return nullptr;
}
const WeightedItem* choose_weighted_item(const WeightedItem* list) {
  return choose_weighted_item_ex(list, 0);
}
