// The duplicate-VAT check over account header lines in RWVCLIFO (mode 7).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "programs/cflist/vardo25l.hpp"
#include "tests/programs/cflist/cflfixture.hpp"

namespace vardo::test {
namespace {

using namespace cflist;
namespace dosfile = platform::dosfile;

class Vdodop : public CflistTest {
 protected:
  // Builds one 128-character record. The direct writes count from 0 and mid_assign from 1, so the
  // letter at h[16] sits in column 17, just before the name at column 18. The VAT number goes in
  // at both 86 and 97.
  static std::string header(const std::string& code, char type, const std::string& name, const std::string& vat) {
    std::string h(128, ' ');
    h[0] = 'C';
    mid_assign(h, 9, code);
    h[16] = type;
    mid_assign(h, 18, name);
    mid_assign(h, 86, vat);
    mid_assign(h, 97, vat);
    return h;
  }
  // The records are joined without separators, so each must be exactly the 128 bytes that the file
  // is opened with. The file has to be open under number 7 before VDODOP runs, since WMODE names
  // that number.
  void run_check(const std::vector<std::string>& recs) {
    open();
    std::string bytes;
    for (const auto& r : recs) bytes += r;
    put_file(host("RWVCLIFO"), bytes);
    dosfile::open(7, "RWVCLIFO", dosfile::Mode::Random, 128);
    lib().WMODE = 7;
    lib().WKEY = "6677";
    VDODOP();
    dosfile::close(7);
  }
};

TEST_F(Vdodop, CustomersSharingAVatNumber) {
  run_check({
      header("60001", ' ', "ALFA SRL/VIA ROMA 1", "12345670017"),
      header("60002", ' ', "BETA SPA", "12345670017"),
      header("70001", ' ', "GAMMA SRL", "12345670017"),   // a supplier: not a duplicate of a customer
      header("70002", ' ', "DELTA SRL", "0000000000X"),   // not ending in a digit
      header("70003", ' ', "EPSILON SRL", "0000000000X"),
      header("70004", 'C', "CUMULATIVO", "77777777777"),  // cumulative accounts take no part
      header("70005", 'C', "CUMULATIVO", "77777777777"),
      header("60003", ' ', "ZETA SNC", "00000000000"),
      header("60004", ' ', "ETA SNC", "00000000000"),
  });
  // The report has no line ends: each entry is 67 padded columns plus 28 of notice and number, 95
  // in all, after a blank entry of the same width. The name is cut at its slash.
  const std::string want = std::string(95, ' ') +
                           pad("60001 ALFA SRL", 67) + "**p.Iva uguale** 12345670017" +
                           pad("60002 BETA SPA", 67) + "**p.Iva uguale** 12345670017";
  EXPECT_EQ(file("RWVERDOP"), want);
  // A second call in the same run does nothing.
  std::filesystem::remove(host("RWVERDOP"));
  // The input is opened again with its duplicates still in it, so an empty report can only mean
  // that the call did nothing.
  dosfile::open(7, "RWVCLIFO", dosfile::Mode::Random, 128);
  VDODOP();
  dosfile::close(7);
  EXPECT_EQ(file("RWVERDOP"), "");
}

TEST_F(Vdodop, ThreeEqualAndNoDuplicate) {
  run_check({
      header("60001", ' ', "A", "11111111111"),
      header("60002", ' ', "B", "11111111111"),
      header("60003", ' ', "C", "11111111111"),
  });
  EXPECT_EQ(file("RWVERDOP").size(), 4u * 95) << "an empty line and the three accounts";
  // The check works once per run. Without a fresh Run the next call would do nothing, and the
  // empty report expected below would prove nothing.
  R() = cflist::Run{};
  std::filesystem::remove(host("RWVERDOP"));
  run_check({header("60001", ' ', "A", "11111111111"), header("70001", ' ', "B", "11111111111")});
  EXPECT_EQ(file("RWVERDOP"), "");
}

}  // namespace
}  // namespace vardo::test
