// The ledger cards' world: the listings' fixture with the fields of print
// 3201 as the demo report table's template lays them out.
#pragma once
#include <filesystem>
#include <string>

#include "programs/listings/vardo32.hpp"
#include "tests/programs/listings/listfixture.hpp"

namespace vardo::test {

class LedgerTest : public ListingTest {
 public:
  struct Card {
    std::string from = "010126", to = "311226";
    std::string first = "00000", last = "99999";
    char currency = 'E', master = 'N', names = 'N', bydate = 'N', balance = 'N', skipzero = 'N';
    std::string len = "66";
    char density = 'N';
    char dest = 'Z';
  };
  static std::string card_text(const Card& c) {
    std::string t = "000000000000%2,000000000000%3,00000%5,,99999%6,E,,,N,,,N,,,N,,,S,,,N,";
    mid_assign(t, 1, c.from);
    mid_assign(t, 16, c.to);
    mid_assign(t, 31, c.first);
    mid_assign(t, 40, c.last);
    mid_assign(t, 48, std::string(1, c.currency));
    mid_assign(t, 52, std::string(1, c.master));
    mid_assign(t, 56, std::string(1, c.names));
    mid_assign(t, 60, std::string(1, c.bydate));
    mid_assign(t, 64, std::string(1, c.balance));
    mid_assign(t, 68, std::string(1, c.skipzero));
    return t + c.len + "%r," + std::string(1, c.density) + ",,%c,1,,,%n," + std::string(1, c.dest) + "%s";
  }

  // Runs the ledger print with `c`; the bytes of its output.
  std::string ledger(const Card& c, const std::function<void()>& before = {}) {
    return print(32, card_text(c), c.dest, "SCHEDE", [&] {
      if (before) before();
      VARDO32();
    });
  }
  // Whether the run left its index in the work folder.
  static bool index_left() { return std::filesystem::exists(platform::dospath::workdir() / "INCOG1.IND"); }
  static std::filesystem::path work(const std::string& name) { return platform::dospath::workdir() / name; }
};

}  // namespace vardo::test
