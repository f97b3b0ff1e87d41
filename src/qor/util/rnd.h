// The random generator every piece of game randomness goes through. Its exact
// sequence decides how a match plays, so the step must never change.
//
// Step: x = state * 1103515245 + 12345 (mod 2^32);
//       state = x ^ (x >> 1) ^ (x odd ? 0xD0000001 : 0); r = state >> 16.
// Functions ending in _ex work on a caller-owned state.
#pragma once

#include <cstdint>

void rnd_seed(uint32_t seed);
uint32_t rnd_state();

int mrand();                                    // 0..65535
int mrand_ex(uint32_t* state);
int rnd(int a, int b);                          // a..b inclusive, either order
int rnd_ex(uint32_t* state, int a, int b);
float frnd(float a, float b);                   // a + (b - a) * r / 65535
float frnd_ex(uint32_t* state, float a, float b);
int rnd5050();
int rnd5050_ex(uint32_t* state);
float rndsign();                                // -1 when bit 0 of r is set, else +1
float rndsign_ex(uint32_t* state);
int dice(int n, int sides);
int dice_ex(uint32_t* state, int n, int sides);
int onein(int n);                               // 1 for n == 0 (no draw)
int onein_ex(uint32_t* state, int n);

// A weighted item: the third int is the weight. Lists end with {0, 0, 0}.
struct WeightedItem {
  int a, b, weight;
};
const WeightedItem* choose_weighted_item(const WeightedItem* list);
const WeightedItem* choose_weighted_item_ex(const WeightedItem* list, int limit);
int count_weighted_items(const WeightedItem* list);
