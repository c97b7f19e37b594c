// The text helpers sit under every record field and every printed figure:
// each benchmark reports the time of one call.
#include <benchmark/benchmark.h>

#include "library/core/basic.hpp"

// Amounts with decimals (the slower path: a rounding to 15 digits).
static void NumberText(benchmark::State& st) {
  double x = 1234567.89;
  for (auto _ : st) {
    benchmark::DoNotOptimize(vardo::number_text(x));
    x += 0.01;
  }
}
BENCHMARK(NumberText);

// Whole amounts, as the records hold them.
static void NumberTextWhole(benchmark::State& st) {
  double x = 1234567;
  for (auto _ : st) {
    benchmark::DoNotOptimize(vardo::number_text(x));
    x += 1;
  }
}
BENCHMARK(NumberTextWhole);

static void Val(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(vardo::val("  0000123456 "));
}
BENCHMARK(Val);

static void ValDecimal(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(vardo::val("-1234.56"));
}
BENCHMARK(ValDecimal);
