// The text helpers sit under every record field and every printed figure.
#include <benchmark/benchmark.h>

#include "library/core/basic.hpp"

static void NumberText(benchmark::State& st) {
  double x = 1234567.89;
  for (auto _ : st) {
    benchmark::DoNotOptimize(vardo::number_text(x));
    x += 0.01;
  }
}
BENCHMARK(NumberText);

static void Val(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(vardo::val("  0000123456 "));
}
BENCHMARK(Val);
