/*
 * Times three utility calls with Google Benchmark: the random generator stepping one state word,
 * the degree sine after its table is set up, and the float square root.
 */
#include <benchmark/benchmark.h>

#include <cstdint>

#include "qor/util/calc.h"
#include "qor/util/rnd.h"
#include "qor/util/sine.h"

namespace {

void BM_mrand(benchmark::State& state) {
  uint32_t s = 1;
  for (auto _ : state) benchmark::DoNotOptimize(mrand_ex(&s));
}
BENCHMARK(BM_mrand);

// An angle that keeps growing, as animation angles do.
void BM_sine_deg(benchmark::State& state) {
  init_sine_table();
  float angle = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sine_deg(angle));
    angle += 7.3f;
  }
}
BENCHMARK(BM_sine_deg);

void BM_calc_fsqrt(benchmark::State& state) {
  float x = 1.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(calc_fsqrt(x));
    // Stepping x gives each call a new argument, so the square root can't be computed once and
    // reused.
    x += 0.5f;
  }
}
BENCHMARK(BM_calc_fsqrt);

}  // namespace
