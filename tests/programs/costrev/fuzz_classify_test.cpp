// A fuzz target for the classification of journal rows: a causal text and a
// row, selected, coded, matched and added, then the totals; run from
// GoogleTest over seeds and bounded, seeded mutations (GCC has no
// libFuzzer; the target keeps its signature). Never a crash, never a run-time
// error, never a write to the journal.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "library/core/state.hpp"
#include "programs/costrev/vardo38l.hpp"
#include "programs/costrev/vardo38r.hpp"
#include "tests/programs/costrev/costrevfixture.hpp"

namespace vardo {
namespace {

using std::string;
using test::causal;
using test::journal_row;
using test::RowData;

// The first 60 bytes are the causal text of causal 700, the rest the row.
// (The signature of a libFuzzer target; the name is the binary's own, which holds others.)
int classify_one_input(const uint8_t* data, size_t size) {
  const string in(reinterpret_cast<const char*>(data), size);
  state().CAUSAL[700] = in.substr(0, std::min<size_t>(60, in.size()));
  string row = in.size() > 60 ? in.substr(60) : string();
  string line;
  if (costrev::select_row(row, line)) costrev::classify(row, line);
  return 0;
}

const std::vector<string> kSeeds = {
    causal("00000100000", "", "40101") + journal_row({.amount = 100000, .desc = "G2 vendita"}),
    causal("00001400000", "30201") + journal_row({.amount = 10000, .vat = 2000, .rate = "22", .desc = "I40 D50 G20"}),
    causal("00500300000", "*", "-") + journal_row({.amount = 12200, .rate = "22", .desc = "601 storno"}),
    causal("0000000800001") + journal_row({.causal = "010", .reg = "N3", .doc = "01234", .docdate = "010125"}),
    causal("0000020000002", "30201") + journal_row({.causal = "750", .desc = "I100 R3 E15$", .reg = "SR"}),
};

string mutate(string s, std::mt19937& rng) {
  static const string alphabet = "0123456789GEBDIRX*-$/ ,.SNC";
  const int edits = 1 + static_cast<int>(rng() % 10);
  for (int i = 0; i < edits; ++i) {
    const size_t at = s.empty() ? 0 : rng() % s.size();
    switch (rng() % 3) {
      case 0: if (at < s.size()) s[at] = alphabet[rng() % alphabet.size()]; break;
      case 1: if (at < s.size()) s[at] = static_cast<char>(rng() % 256); break;
      default: if (at < s.size()) s.erase(at, 1 + rng() % 3); break;
    }
  }
  return s;
}

class ClassifyFuzz : public test::CostrevTest {};

TEST_F(ClassifyFuzz, SeedsAndMutations) {
  std::mt19937 rng(20261227);
  for (int regime : {1, 2, 4}) {
    open_year("000002");
    Statement& g = statement();
    g = Statement{};
    g.REGIME = regime;
    g.PROFESSIONAL = regime > 2;
    g.YEAR = "2026";
    g.YY = "26";
    g.LINES = g.PROFESSIONAL ? &costrev::professional_lines() : &costrev::firm_lines();
    g.ROLES = costrev::build_role_map(*g.LINES);
    frame::frame().FIRMREC = pad(current_firm_record(), 366);
    frame::frame().PERIOD = "010126311226";
    costrev::build_account_codes();
    if (state().CAUSAL.size() < 1000) state().CAUSAL.resize(1000);
    const auto journal = host(state().FIRMDIR + "INCOG1" + state().YEAREXT);
    const string before = test::slurp(journal);
    for (const string& seed : kSeeds) {
      classify_one_input(reinterpret_cast<const uint8_t*>(seed.data()), seed.size());
      for (int i = 0; i < 300; ++i) {
        const string m = mutate(seed, rng);
        classify_one_input(reinterpret_cast<const uint8_t*>(m.data()), m.size());
      }
    }
    costrev::compute_totals();
    EXPECT_EQ(test::slurp(journal), before) << regime;
  }
}

}  // namespace
}  // namespace vardo
