// The builder's check of the demo firms' EU codes against the EU heading
// table it wrote: a code that no evaluated row of a variant names is refused.
#include <gtest/gtest.h>

#include <string>

#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"

namespace vardo::demo {
namespace {

// A written table row: level, control, items.
std::string table_row(char level, char control, const std::string& items) {
  std::string r(120, ' ');
  mid_assign(r, 81, std::string(1, level));
  mid_assign(r, 82, std::string(1, control));
  mid_assign(r, 83, items);
  return r + "\r\n";
}

FirmSource firm_with(const std::string& name) {
  FirmSource f;
  YearSource y;
  y.year = 2026;
  AccountSource a;
  a.code = "10101";
  a.name = name;
  y.accounts.push_back(a);
  f.years.push_back(y);
  return f;
}

TEST(DemoCeeCodes, EveryCodedAccountReachesARowOfEachVariant) {
  const std::string table = table_row('3', ' ', "+122") + table_row('4', '$', "+212") + table_row('2', '$', "+213") +
                            table_row('0', 'L', "+130") + table_row('3', ' ', "+100:199") + table_row('3', ' ', "-251");
  struct Case {
    const char* name;
    const char* refusal;  // "" accepted
  } cases[] = {
      {"Automezzi/122", ""},
      {"Senza codice", ""},
      {"Brevetti/150", ""},  // inside the range
      {"Oltre/212", "x: account 10101 of 2026 (code 212) reaches no row of variant 2"},
      {"Controllate/213", "x: account 10101 of 2026 (code 213) reaches no row of variant 4"},
      {"Banca/251", "x: account 10101 of 2026 (code 371) reaches no row of variant 2"},
      {"Non valutata/230", "x: account 10101 of 2026 (code 230) reaches no row of variant 2"},
      {"Riga L/130", ""},  // inside the range, though the "L" row that names it is not evaluated
  };
  for (const auto& c : cases) {
    std::string got;
    try {
      check_cee_codes(table, firm_with(c.name), "x");
    } catch (const BuildError& e) {
      got = e.what();
    }
    EXPECT_EQ(got, c.refusal) << c.name;
  }
}

}  // namespace
}  // namespace vardo::demo
