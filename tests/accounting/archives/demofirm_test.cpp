// The ordinary demo firm and the suite tables as the builder writes them, and
// the registrations it refuses.
#include <gtest/gtest.h>

#include <filesystem>

#include "accounting/archives/firmheader.hpp"
#include "accounting/archives/vardotab.hpp"
#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;

using test::records;
using test::slurp;

class DemoFirm : public test::SuiteTest {
 protected:
  std::string account(const std::vector<std::string>& arcog, const std::string& code) {
    for (const auto& r : arcog)
      if (r[0] == 'C' && (code.size() == 5 ? mid(r, 9, 5) == code : mid(r, 9, 1) == " " && trim(mid(r, 14, 3)) == code))
        return r;
    ADD_FAILURE() << "no record " << code;
    return std::string(128, ' ');
  }
};

TEST_F(DemoFirm, TheGeneralArchiveHoldsThePostedTotals) {
  auto arcog = records(slurp(host("C:RSE00001\\ARCOG")), 128);
  struct Want {
    const char* code;
    const char* debit;
    const char* credit;
  };
  // Worked out by hand from the firm's source.
  const Want wants[] = {
      // input VAT: 22% purchases, I40 and I50 shares, EU purchases, the deferred ones, "N" and "V" rows, a credit note
      {"10401", "000000588060", "000000350460"},
      {"30202", "000000032640", "000000000000"},  // fuel with I40: 60% of the VAT is a cost; a "V" variation
      {"30301", "000000085400", "000000000000"},  // non-deductible VAT on the cost; a self-invoice's gross
      {"20303", "000000440000", "000000440000"},  // split payment: VAT taken back, then settled
      // the public body owes the taxable amount only of its split-payment sales, all of the other sale, which it paid
      {"60003", "000002544000", "000000244000"},
      {"20302", "000000044000", "000000044000"},  // VAT due on collection, taken off when collected
      {"70002", "000000000000", "000000700000"},  // the EU supplier: no VAT in its account
      {"70004", "000000000000", "000000017200"},  // "G": the row's VAT field is not posted
      {"10102", "            ", "            "},  // never moved
      {"203", "000001964600", "000002325800"},    // a group totals its accounts
      {"3", "000002784140", "000000100000"},      // a class heading its groups' accounts
  };
  for (const Want& w : wants) {
    std::string r = account(arcog, w.code);
    EXPECT_EQ(mid(r, 97, 12), w.debit) << w.code;
    EXPECT_EQ(mid(r, 109, 12), w.credit) << w.code;
  }
  double debit = 0, credit = 0;
  for (const auto& r : arcog)
    if (r[0] == 'C' && r[8] != ' ') {
      debit += val(mid(r, 97, 12));
      credit += val(mid(r, 109, 12));
    }
  EXPECT_EQ(debit, credit);
  // Customers and suppliers carry fiscal data and personal-data records.
  std::string beta = account(arcog, "60002");
  EXPECT_EQ(mid(beta, 81, 16), "     09234560150");
  EXPECT_EQ(cvd(mid(beta, 121, 8)), 9234560150.0);
  int persons = 0;
  for (const auto& r : arcog) persons += r[0] == 'D';
  EXPECT_EQ(persons, 9);
}

TEST_F(DemoFirm, TheStatusRecordAndTheBoundBook) {
  auto arcog = records(slurp(host("C:RSE00001\\ARCOG")), 128);
  std::string status = status_from_header("000001", {arcog[0], arcog[1], arcog[2]});
  FirmStatus st(status);
  EXPECT_EQ(st.firm_name(), "ALFA COSTRUZIONI SRL");
  EXPECT_EQ(st.get(FirmStatus::kPeriod), "010126311226");
  EXPECT_EQ(st.get(FirmStatus::kJournalFirst) + st.get(FirmStatus::kJournalLast), "020126311226");
  EXPECT_EQ(st.get(FirmStatus::kBookDates), "010126300626");
  EXPECT_EQ(st.get(FirmStatus::kBookDebit), st.get(FirmStatus::kBookCredit));
  EXPECT_GT(st.value(FirmStatus::kBookDebit), 0);
  EXPECT_EQ(st.get(FirmStatus::kCustomerLetters) + st.get(FirmStatus::kSupplierLetters), "6677");
  EXPECT_EQ(st.get(FirmStatus::kVatPurchases), "10401");
  EXPECT_EQ(st.get(FirmStatus::kVatSecond), "20303");
  EXPECT_NE(st.at(237), 'D');
  EXPECT_EQ(st.get(FirmStatus::kVatPeriodicity), "0");
  EXPECT_EQ(st.get(FirmStatus::kVatPeriod), "1126");
  EXPECT_TRUE(st.euro());

  // Rows up to the book's end are printed, with their page and line; the last one's line is in the status.
  auto journal = records(slurp(host("C:RSE00001\\INCOG1")), 128);
  std::string last_bound;
  for (const auto& r : journal) {
    if (r[0] != 'F') continue;
    bool bound = mid(r, 17, 2) <= "06";
    EXPECT_EQ(r[1], bound ? 'A' : ' ') << mid(r, 9, 6);
    EXPECT_EQ(trim(mid(r, 114, 9)).empty(), !bound) << mid(r, 9, 6);
    if (bound) last_bound = r;
  }
  EXPECT_EQ(val(st.get(FirmStatus::kBookPage)), val(mid(last_bound, 114, 4)));
  EXPECT_GE(val(st.get(FirmStatus::kBookLine)), val(mid(last_bound, 118, 5)));
  EXPECT_EQ(journal.back()[0], '\0');
}

TEST_F(DemoFirm, TheTableFileAndItsCopies) {
  std::string base = slurp(host("C:\\VARDO\\VARDOTAB"));
  EXPECT_EQ(slurp(host("C:\\VARDO\\VARDOTAB.26")), base);
  EXPECT_EQ(slurp(host("C:\\VARDO\\VARDOTAB.25")), base);
  auto recs = records(base, 80);
  ASSERT_GE(recs.size(), 120u);
  // Codes, then one block of terms, spare records, the causals from record 120 in ascending order.
  std::string kinds;
  for (const auto& r : recs) kinds += r[8] >= '0' && r[8] <= '9' ? '9' : r[8];
  EXPECT_EQ(kinds.find('9'), 119u);
  EXPECT_LT(kinds.rfind('A'), kinds.find('P'));
  EXPECT_LT(kinds.rfind('P'), kinds.find('X'));
  for (size_t i = 120; i < recs.size(); ++i) EXPECT_LT(mid(recs[i - 1], 9, 3), mid(recs[i], 9, 3));
  for (const auto& r : recs) {
    EXPECT_EQ(r[0], 'T');
    if (r[8] == 'P') {
      EXPECT_EQ(r[69] != ' ', mid(r, 65, 9) == "fine mese") << r;
    }
  }

  SuiteTables t = tables_from_vardotab(base, "26");
  EXPECT_EQ(t.codetab[0], "26");
  auto code = [&](const std::string& c) {
    for (const auto& e : t.codetab)
      if (left(e, 2) == c) return e;
    return std::string();
  };
  EXPECT_EQ(left(code("10"), 7), "101000 ");
  EXPECT_EQ(left(code("N6"), 7), "N60000E");
  EXPECT_EQ(left(code("NA"), 7), "NA0000+");
  EXPECT_EQ(recs[static_cast<size_t>(cvi(mid(code("N6"), 8, 2)) - 1)].substr(9, 2), "N6");
  ASSERT_GT(t.causal.size(), 600u);
  EXPECT_EQ(t.causal[22].substr(0, 9), "8   14132");
  EXPECT_EQ(mid(t.causal[503], 47, 13), "50%30201     ");
  EXPECT_EQ(mid(t.causal[520], 50, 10), "*    -    ");
  EXPECT_EQ(t.causal[3], "");
  // Ordinary causals fit every regime; from 500 each names the regimes' kind digits.
  for (size_t n = 1; n < t.causal.size(); ++n) {
    if (t.causal[n].empty()) continue;
    EXPECT_EQ(t.causal[n][11] == ' ', n < 500) << n;
  }
}

TEST_F(DemoFirm, TheFirmRegistersListEveryYear) {
  for (auto [file, folder] : {std::pair{"C:\\VARDO\\VARDOARC.26", "E00001"}, std::pair{"C:\\VARDO\\VARDOARC.25", "P00001"}}) {
    auto recs = records(slurp(host(file)), 128);
    ASSERT_FALSE(recs.empty()) << file;
    EXPECT_EQ(mid(recs[0], 23, 6), folder);
    EXPECT_EQ(mid(recs[0], 30, 7), "000.001");
    EXPECT_EQ(mid(recs[0], 59, 4), "0101");
    EXPECT_NE(std::string("cst").find(recs[0][89]), std::string::npos);
  }
}

// A small firm year posted with the demo's causal table.
class Registrations : public test::SuiteTest {
 protected:
  demo::FirmSource firm(const std::string& rows) {
    std::string text =
        "@code 000009\n@folder 00009\n@regime 0\nyear 2026 current euro\n"
        "status 86 010126311226\nstatus 208 10401203012030220303\n"
        "group 1 ATTIVITA'\n"
        "account 60001 1 - CLIENTE\naccount 10401 1 - IVA ACQUISTI\naccount 10502 1 - BANCA\n"
        "account 20301 1 - IVA VENDITE\naccount 40101 1 - RICAVI\naccount 30101 1 - COSTI\n" +
        rows;
    return demo::parse_firm(text, "test.firm");
  }
  SuiteTables tables() { return tables_from_vardotab(slurp(host("C:\\VARDO\\VARDOTAB.26")), "26"); }
};

TEST_F(Registrations, UnbalancedOrUnpostableRegistrationsAreRefused) {
  SuiteTables t = tables();
  struct Case {
    const char* rows;
    const char* error;  // "" = accepted
  };
  const Case cases[] = {
      {"row date=1501 causal=010 debit=60001 credit=40101 amount=1000 rate=22 vat=220\n", ""},
      {"row date=1501 causal=050 debit=10502 amount=1000\nmore credit=40101 amount=600\n"
       "more credit=30101 amount=400\n",
       ""},
      {"row date=1501 causal=050 debit=10502 amount=1000\nmore credit=40101 amount=600\n",
       "registration at line 14 does not balance: debit 1000, credit 600"},
      {"row date=1501 causal=050 debit=10502 amount=1000\nrow date=1601 causal=050 credit=40101 amount=1000\n",
       "registration at line 14 does not balance"},
      {"row date=1501 causal=020 debit=30101 credit=99999 amount=1000 rate=22 vat=220\n",
       "slot 2 posts to account '99999', which is not in the chart"},
      {"row date=1501 causal=022 reg=R1 debit=30101 credit=10502 amount=1000 rate=22 vat=220\n",
       "slot 4 posts to account '20303', which is not in the chart"},
      {"row date=3112 causal=050 debit=10502 amount=5 state=D\n", ""},  // rows not posted
      {"row date=0101 causal=050 debit=10502 amount=5 kind=X\n", ""},
      {"row date=0113 causal=050 debit=10502 credit=40101 amount=5\n", "outside the fiscal year"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    demo::FirmSource f = firm(c.rows);
    std::string error;
    try {
      demo::make_year_files(f, f.years[0], &t);
    } catch (const demo::BuildError& e) {
      error = e.what();
    }
    if (*c.error) EXPECT_NE(error.find(c.error), std::string::npos) << error;
    else EXPECT_EQ(error, "");
  }
  // Without a causal table a sale posts its gross amount to both accounts; the
  // shared state is left as it was.
  demo::FirmSource f = firm(cases[0].rows);
  state().REGIME = 4;
  state().JRREC = "kept";
  demo::YearFiles plain = demo::make_year_files(f, f.years[0]);
  EXPECT_EQ(mid(plain.arcog[3 + 1], 97, 24), "000000001220000000000000");  // 60001
  EXPECT_EQ(mid(plain.arcog[3 + 5], 97, 24), "000000000000000000001220");  // 40101
  demo::YearFiles posted = demo::make_year_files(f, f.years[0], &t);
  EXPECT_EQ(mid(posted.arcog[3 + 5], 97, 24), "000000000000000000001000");
  EXPECT_EQ(mid(posted.arcog[3 + 4], 97, 24), "000000000000000000000220");  // 20301
  EXPECT_EQ(state().REGIME, 4);
  EXPECT_EQ(state().JRREC, "kept");
  EXPECT_TRUE(state().CAUSAL.empty());
}

TEST_F(Registrations, FiscalCodesAndVatNumbersAreChecked) {
  struct Case {
    const char* line;
    bool accepted;
  };
  const Case cases[] = {
      {"account 60002 1 - BETA | VIA VERDI 3 | vat=09234560150", true},
      {"account 60002 1 - BETA | VIA VERDI 3 | vat=09234560151", false},
      {"account 60002 1 - BETA | VIA VERDI 3 | vat=09234560151 wrong=vat", true},
      {"account 60002 1 - BETA | VIA VERDI 3 | vat=09234560150 wrong=vat", false},
      {"account 70002 1 - KAPPA | MUENCHEN | vat=DE123456789", true},
      {"account 60005 1 - ROSSI | VIA ROMA | fiscal=RSSMRA80A01F205X", true},
      {"account 60005 1 - ROSSI | VIA ROMA | fiscal=RSSMRA80A01F205Y", false},
      {"person 60001 fiscal=RSSMRA80A01F205Y name=ROSSI+MARIO", false},
      {"person 60001 fiscal=RSSMRA80A01F205Y name=ROSSI+MARIO wrong=fiscal", true},
      {"status 187 08123450150", true},
      {"status 187 08123450151", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    demo::FirmSource f = firm(std::string(c.line) + "\n");
    bool ok = true;
    try {
      demo::make_year_files(f, f.years[0]);
    } catch (const demo::BuildError&) {
      ok = false;
    }
    EXPECT_EQ(ok, c.accepted);
  }
}

TEST_F(Registrations, AFirmYearWithoutItsRegisterRecordIsRefused) {
  fs::path src = root_ / "src";
  fs::copy(VARDO_DEMO_SOURCES, src, fs::copy_options::recursive);
  fs::remove(src / "tables" / "VARDOARC.25.rec");
  try {
    demo::build_installation(src, root_ / "other");
    FAIL() << "built without VARDOARC.25";
  } catch (const demo::BuildError& e) {
    EXPECT_NE(std::string(e.what()).find("no record P00001 000.001 in VARDOARC.25"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace vardo
