// The demo firms 2 to 5 as the builder writes them: every year in its folder,
// in the firm table and in the year's register; the firm whose fiscal year
// starts in July with a Lire year; the group member that matches firm 1.
#include <gtest/gtest.h>

#include <filesystem>

#include "accounting/archives/firmheader.hpp"
#include "library/core/basic.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;

using test::records;
using test::slurp;

class DemoFirms : public test::SuiteTest {
 protected:
  std::string status(const std::string& dos, const std::string& code) {
    auto a = records(slurp(host(dos)), 128);
    return status_from_header(code, {a[0], a[1], a[2]});
  }
};

TEST_F(DemoFirms, EveryYearIsInItsFolderTheFirmTableAndItsRegister) {
  struct Firm {
    const char* code;
    int regime;
    const char* fiscal26;  // fiscal years of the "E" and the "P" archive
    const char* fiscal25;
    char currency25;
  };
  const Firm firms[] = {
      {"000002", 1, "010126311226", "010125311225", 'E'},
      {"000003", 6, "010126311226", "010125311225", 'E'},
      {"000004", 0, "010726300627", "010725300626", 'L'},
      {"000005", 0, "010126311226", "010125311225", 'E'},
  };
  auto cod = records(slurp(host("C:\\VARDO\\VARDOCOD")), 20);
  for (const Firm& f : firms) {
    SCOPED_TRACE(f.code);
    std::string folder = std::string("0") + right(f.code, 4);
    bool listed = false;
    for (const auto& r : cod) listed = listed || (left(r, 11) == f.code + folder && r[11] == '0' + f.regime);
    EXPECT_TRUE(listed);
    std::string e = status("C:RSE" + folder + "\\ARCOG", f.code);
    std::string p = status("C:RSP" + folder + "\\ARCOG.25", f.code);
    EXPECT_EQ(mid(e, 86, 12), f.fiscal26);
    EXPECT_EQ(mid(p, 86, 12), f.fiscal25);
    EXPECT_EQ(e[364], 'E');
    EXPECT_EQ(p[364], f.currency25);
    EXPECT_TRUE(fs::exists(host("C:RSE" + folder + "\\INCOG1")));
    EXPECT_TRUE(fs::exists(host("C:RSP" + folder + "\\INCOG1.25")));
    // The register of each year holds the firm with its fiscal-year start and
    // the last day of its bound book in that year.
    for (auto [yy, st, kind] : {std::tuple{"26", e, "E"}, std::tuple{"25", p, "P"}}) {
      bool found = false;
      for (const auto& r : records(slurp(host(std::string("C:\\VARDO\\VARDOARC.") + yy)), 128)) {
        if (mid(r, 23, 6) != kind + folder) continue;
        found = true;
        EXPECT_EQ(mid(r, 30, 7), left(f.code, 3) + "." + right(f.code, 3));
        EXPECT_EQ(mid(r, 59, 4), mid(st, 86, 4));
        EXPECT_EQ(mid(r, 75, 6), mid(st, 46, 6));
      }
      EXPECT_TRUE(found) << yy;
    }
  }
}

TEST_F(DemoFirms, TheFirmWithAJulyYearKeepsItsPastYearInLire) {
  std::string p = status("C:RSP00004\\ARCOG.25", "000004");
  std::string e = status("C:RSE00004\\ARCOG", "000004");
  EXPECT_NE(std::string("2367").find(p[250]), std::string::npos);  // an annual firm: VAT by calendar year
  EXPECT_EQ(e[248], '8');                                           // the current year needs the previous one
  EXPECT_EQ(p[248], '9');                                           // and the previous year the next one
  // Lire rows carry whole Lire at 47-56 and no Euro amount; Euro rows the other way round.
  auto lire = records(slurp(host("C:RSP00004\\INCOG1.25")), 128);
  auto euro = records(slurp(host("C:RSE00004\\INCOG1")), 128);
  for (const auto& r : lire)
    if (r[0] == 'F') {
      EXPECT_NE(trim(mid(r, 47, 10)), "");
      EXPECT_EQ(trim(mid(r, 94, 10)), "");
    }
  for (const auto& r : euro)
    if (r[0] == 'F') {
      EXPECT_EQ(trim(mid(r, 47, 10)), "");
      EXPECT_NE(trim(mid(r, 94, 10)), "");
    }
  // Invoice 1 of 2026 stands in the Lire year, invoices 2 and 3 of 2026 in the Euro year.
  auto invoices = [](const std::vector<std::string>& rows) {
    std::string out;
    for (const auto& r : rows)
      if (r[0] == 'F' && mid(r, 19, 3) == "010") out += mid(r, 24, 5) + "/" + mid(r, 33, 2) + " ";
    return out;
  };
  EXPECT_EQ(invoices(lire), "00014/25 00001/26 ");
  EXPECT_EQ(invoices(euro), "00002/26 00003/26 ");
}

TEST_F(DemoFirms, TheGroupMemberMatchesFirmOne) {
  for (const char* yy : {"", ".25"}) {
    SCOPED_TRACE(yy);
    std::string kind = *yy ? "P" : "E";
    auto one = records(slurp(host("C:RS" + kind + "00001\\ARCOG" + yy)), 128);
    auto five = records(slurp(host("C:RS" + kind + "00005\\ARCOG" + yy)), 128);
    // What the collective archive compares: record 2 columns 80-109 and 122, record 3 column 128.
    EXPECT_EQ(mid(five[1], 80, 30), mid(one[1], 80, 30));
    EXPECT_EQ(five[1][121], one[1][121]);
    EXPECT_EQ(five[2][127], one[2][127]);
    EXPECT_EQ(mid(five[0], 92, 2), mid(one[0], 92, 2));  // the same year
    EXPECT_EQ(five[1][125], '2');                         // its activity in the group
  }
}

}  // namespace
}  // namespace vardo
