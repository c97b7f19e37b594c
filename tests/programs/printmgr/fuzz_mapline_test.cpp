// A fuzz target for the map-line parser and the first two phases of the
// interpreter, run from GoogleTest over a seed corpus and bounded, seeded
// mutations of it (GCC has no libFuzzer; the target keeps its signature).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "library/core/progswitch.hpp"
#include "platform/console.hpp"
#include "platform/runerror.hpp"
#include "programs/printmgr/mapline.hpp"
#include "programs/printmgr/wtked62.hpp"
#include "programs/printmgr/wtked63.hpp"
#include "tests/programs/printmgr/mapfixture.hpp"

namespace vardo {
namespace {

using test::map_line;

// The parser on one line: no crash, no access outside a buffer; only run-time error 9.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  std::string next = line.size() > 40 ? line.substr(line.size() / 2) : line;
  std::string l = cut_comment(line);
  if (continues(l)) join_continuation(l, next);
  l = expand_repeats(l);
  MapInts MI(kMapInts);
  for (int offset : {kFieldLevel, kGroupLevel, kMapLevel, kPreludeLevel}) {
    for (const StatementGroup& g : parse_groups(l)) {
      try {
        apply_group(g, offset, MI);
      } catch (const platform::RuntimeError& e) {
        if (e.code != 9) throw;
      }
    }
  }
  index_entry(l, 1);
  return 0;
}

const std::vector<std::string> kSeeds = {
    map_line(" Anno:", "D01080444050000000104R1901R3901,C10700R7001;R0016 'commento"),
    map_line(" righe", "D05100111050000101008 E041110R3001,"),
    map_line("", "M2501902051120000000G0106050511000101000001R0019,C00701"),
    map_line("", "C31502P1001002C01401112000000203"),
    map_line("", "F30008VARDOMAP.IND"),
    map_line("", "E99999-D-1-1-1-1-1-1E-9"),
};

std::string mutate(std::string s, std::mt19937& rng) {
  static const std::string alphabet = "CDEGMPRAFX0123456789-,;' \x1a\xc4>";
  const int edits = 1 + static_cast<int>(rng() % 8);
  for (int i = 0; i < edits; ++i) {
    const size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
    switch (rng() % 4) {
      case 0: s.insert(at, 1, alphabet[rng() % alphabet.size()]); break;
      case 1: if (at < s.size()) s.erase(at, 1 + rng() % 5); break;
      case 2: if (at < s.size()) s[at] = static_cast<char>(rng() % 256); break;
      default: s.insert(at, s.substr(at / 2, rng() % 30)); break;
    }
  }
  return s.size() > 600 ? s.substr(0, 600) : s;
}

TEST(MapLineFuzz, SeedsAndMutations) {
  std::mt19937 rng(20261221);
  for (const std::string& seed : kSeeds) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(seed.data()), seed.size());
    for (int i = 0; i < 400; ++i) {
      std::string m = mutate(seed, rng);
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(m.data()), m.size());
    }
  }
}

// Phases 1 and 2 (and what follows up to the first edit) on mutated map files:
// the run ends, stops through end_suite, or ends on the used-up script.
using MapFileFuzz = test::SuiteTest;

TEST_F(MapFileFuzz, MutatedMapFiles) {
  std::mt19937 rng(7);
  std::vector<std::string> base = test::prelude();
  base.push_back(map_line(" Prova", "M250100000000000000"));
  base.push_back(map_line(" Anno:", "D01080444050000000104"));
  base.push_back(map_line(" Testo:", "D02080644050000000506,"));
  base.push_back(map_line(" seguito", "C00701R0005;"));
  base.push_back(map_line("", "M25020"));
  for (int i = 0; i < 60; ++i) {
    std::vector<std::string> lines = base;
    const size_t k = 2 + rng() % (lines.size() - 2);
    lines[k] = mutate(lines[k], rng);
    test::open_map(lines);
    set_exit_table({{5, [](MapInts&, MapTexts&) {}}});
    script("Wait 0.1 Esc");
    int ch = 3, map = -2501;
    try {
      WTKED62(ch, map);
    } catch (const SuiteEnd&) {
    } catch (const platform::RunEnded&) {
    }
    EXPECT_GE(map, 0);
  }
}

}  // namespace
}  // namespace vardo
