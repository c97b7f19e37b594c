// The world of the balance sheet's tests: a demo firm opened by the menu
// stand-in, the parameter record of print 2801 from the demo report table's
// template, and VARDO28 started as the print manager leaves it.
#pragma once
#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "programs/balance/vardo28.hpp"
#include "tests/programs/balance/balancefixture.hpp"

namespace vardo::test {

class SheetTest : public BalanceFixture {
 public:
  // The fields of print 2801's template.
  struct Sheet {
    std::string from = "010126", to = "311226";
    char group = 'N', activity = '0', currency = 'E', excl = 'N', layout = 'D', lang = 'I', shown = 'S',
         codes = 'N', bysign = 'N';
    std::string cs = "NN";
    char place = '0', detail = '0', notes = '0', reg = 'N', reglines = '1';
    std::string len = "72";
    char dest = 'Z';
    std::string lookup = "";  // after "%s": "," + the lookup digit
    bool inventory = false;   // the request letter "I"
  };
  static std::string sheet_text(const Sheet& o) {
    std::string t =
        "000000000000%2,000000000000%3,N,,,,,0,,,,,,,,E,,,,,N,,,,,D,,,,,,,,I,,,,,S,,,,,,,,N,,,N,,,,NN,,,,,,,,,,,,0,,,,,0,,,,0,,,,N1,";
    mid_assign(t, 1, o.from);
    mid_assign(t, 16, o.to);
    for (auto [offset, c] : {std::pair{30, o.group}, {36, o.activity}, {45, o.currency}, {51, o.excl}, {57, o.layout},
                             {66, o.lang}, {72, o.shown}, {81, o.codes}, {85, o.bysign}, {104, o.place},
                             {110, o.detail}, {115, o.notes}, {120, o.reg}, {121, o.reglines}})
      mid_assign(t, offset + 1, std::string(1, c));
    mid_assign(t, 91, o.cs);
    return t + o.len + "%q,1,,,%n," + std::string(1, o.dest) + "%s" + o.lookup;
  }
  // Print 2801 (2802 for the inventory book) of the firm open: its output.
  std::string sheet(const Sheet& o) {
    if (o.inventory) current_firm_record()[240] = 'I';
    return print(28, o.inventory ? 2802 : 2801, sheet_text(o), o.dest, VARDO28);
  }
  static std::filesystem::path golden28(const std::string& name) {
    return std::filesystem::path(__FILE__).parent_path() / "golden28" / name;
  }
};

}  // namespace vardo::test
