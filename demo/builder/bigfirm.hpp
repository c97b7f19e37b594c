// The large firm of the benchmarks and of the tests that need a full year:
// a Lire year of `rows` journal rows over a chart of 6 classes, 60 groups and
// 420 accounts (customers 60001-60060, suppliers 70001-70060, the VAT
// accounts 10401 and 20301), as the demo builder's source of firm 000077.
#pragma once
#include "demo/builder/demobuild.hpp"

namespace vardo::demo {

FirmSource big_firm(int rows = 32767);

}  // namespace vardo::demo
