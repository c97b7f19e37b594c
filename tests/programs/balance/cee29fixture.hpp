// The world of the EU balance sheet's tests: a demo firm opened by the menu
// stand-in, the parameter record of print 2901 from the demo report table's
// template, and VARDO29 started as the print manager leaves it.
#pragma once
#include <string>

#include "library/core/basic.hpp"
#include "programs/balance/vardo29.hpp"
#include "tests/programs/balance/balancefixture.hpp"

namespace vardo::test {

class CeeTest : public BalanceTest {
 public:
  // The fields of print 2901's template.
  struct Cee {
    std::string from = "010126", to = "311226";
    char group = 'N', activity = '0', currency = 'E', closing = 'N', detail = 'T', variant = '4', notes = '0',
         registry = 'N', lines = '1';
    std::string len = "72";
    char printer = '1';
    char dest = 'Z';
    bool condensed = false;  // "P" three places after "%q"
    bool lookup = false;     // "0" three places after "%s"
  };
  static std::string cee_text(const Cee& o) {
    std::string t = "000000000000%2,000000000000%3,N,,,,,0,,,,,,,,E,,,,N,,,,,T,,,,,0,,,,,,,0,,,,N1,72";
    mid_assign(t, 1, o.from);
    mid_assign(t, 16, o.to);
    for (auto [offset, c] : {std::pair{30, o.group}, {36, o.activity}, {45, o.currency}, {50, o.closing},
                             {56, o.detail}, {62, o.variant}, {70, o.notes}, {75, o.registry}, {76, o.lines}})
      mid_assign(t, offset + 1, std::string(1, c));
    mid_assign(t, 79, o.len);
    // The condensed letter three places after "%q", the port digit four before "%n".
    t += std::string("%q,") + (o.condensed ? "P,," : "") + std::string(1, o.printer) + ",,,%n," + o.dest + "%s";
    if (o.lookup) t += ",0";
    return t;
  }
  // Print 2901 of the firm open with `o`: the bytes of its output.
  std::string cee_print(const Cee& o, void (*entry)() = VARDO29) { return print(29, 2901, cee_text(o), o.dest, entry); }
};

}  // namespace vardo::test
