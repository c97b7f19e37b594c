// The periodic VAT settlement: the demo firm's periods summed by hand, the
// rules of posting on small firms made by the demo builder, the annual firm's
// calendar year, the refusals and the cache after a failure.
#include <gtest/gtest.h>

#include <map>

#include "accounting/vat/vdoicr.hpp"
#include "accounting/vat/vdoiva.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/stz.hpp"
#include "library/money/euro.hpp"
#include "platform/syscalls.hpp"
#include "tests/accounting/vat/vatfixture.hpp"

namespace vardo {
namespace {

using std::string;

// An accumulator that no row moved stays blank.
const char* const kNone = "            ";

struct Figures {
  const char* output;   // 260-271
  const char* input;    // 272-283
  const char* carried;  // 284-295
  double balance;       // WAUX
  const char* out;      // WSKEY
};

void expect(const Figures& f, const string& what) {
  const string& w = lib().WROW;
  EXPECT_EQ(mid(w, 260, 12), f.output) << what;
  EXPECT_EQ(mid(w, 272, 12), f.input) << what;
  EXPECT_EQ(mid(w, 284, 12), f.carried) << what;
  EXPECT_EQ(lib().WAUXDbl, f.balance) << what;
  EXPECT_EQ(lib().WSKEY, f.out) << what;
}

// The cells of a computation up to month `last`, with the given balances.
std::vector<string> computed(int last, std::map<int, double> balances) {
  std::vector<string> out(12);
  for (int m = 1; m <= last; ++m) out[static_cast<size_t>(m - 1)] = STZ(balances[m], 12);
  return out;
}

class Settlement : public test::VatTest {
 protected:
  void open_demo_firm() {
    open_firm(FirmYear{"000001", "00001", 0, 2026, true, "", ""});
    credit("25", 0);
  }
};

// The demo's ordinary firm, period by period. Worked out from its source:
//   Jan  sale 220000; purchases 88000, I40 fuel 1760 of 4400, I50 phone 1100
//        of 2200; the EU purchases (registers C) 55000, 39600 and 33000 on
//        both sides; a supplier's credit note on a 2025 invoice -11000; a
//        purchase with VAT due on payment (register "N") 66000; the
//        takings' VAT 11000; the deferred invoice of January registered in
//        February 22000; nothing of the deferred invoice of December 2025,
//        of the "G" rows, of the sale with VAT due on collection and its
//        collection, nor of the "V" variation, which only a quarterly firm's
//        fourth quarter takes
//   Feb  split-payment sale 440000 (the reverse-charge sale has no VAT)
//   Mar  a supplier's credit note: input VAT -11000; a self-invoice 8800
//   Apr  a credit note to a customer: output VAT -22000
//   May  a purchase whose VAT is not deductible: nothing
//   Jun  subcontract 176000; Jul sales 66000 and 88000; Sep EU purchase
//        26400 on both sides, sale 100000; Oct purchase 33000; Nov sale
//        660000; Dec sale 50000; quarterly, the fourth quarter also the "V"
//        variation of January, input 2200
TEST_F(Settlement, DemoFirmMonthByMonthAndQuarterByQuarter) {
  open_demo_firm();
  struct Case {
    const char* periodicity;
    const char* request;
    const char* month;  // 256-257 afterwards
    Figures f;
  };
  const Case cases[] = {
      {"0", "0126", "01", {" 00000358600", " 00000295460", " 00000000000", 63140, " 00000000000"}},
      {"0", "0226", "02", {" 00000440000", kNone, " 00000000000", 440000, " 00000000000"}},
      {"0", "0326", "03", {" 00000008800", "-00000011000", " 00000000000", 19800, " 00000000000"}},
      {"0", "0426", "04", {"-00000022000", kNone, " 00000000000", -22000, " 00000022000"}},
      {"0", "0526", "05", {kNone, kNone, " 00000022000", -22000, " 00000022000"}},
      {"0", "0626", "06", {kNone, " 00000176000", " 00000022000", -198000, " 00000198000"}},
      {"0", "0726", "07", {" 00000154000", kNone, " 00000198000", -44000, " 00000044000"}},
      {"0", "0926", "09", {" 00000126400", " 00000026400", " 00000044000", 56000, " 00000000000"}},
      {"0", "1026", "10", {kNone, " 00000033000", " 00000000000", -33000, " 00000033000"}},
      {"0", "1126", "11", {" 00000660000", kNone, " 00000033000", 627000, " 00000000000"}},
      {"0", "1226", "12", {" 00000050000", kNone, " 00000000000", 50000, " 00000000000"}},
      // Quarterly: any month of the quarter asks for the quarter.
      {"1", "0226", "03", {" 00000807400", " 00000284460", " 00000000000", 522940, " 00000000000"}},
      {"1", "0526", "06", {"-00000022000", " 00000176000", " 00000000000", -198000, " 00000198000"}},
      {"1", "0726", "09", {" 00000280400", " 00000026400", " 00000198000", 56000, " 00000000000"}},
      {"1", "1126", "12", {" 00000710000", " 00000035200", " 00000000000", 674800, " 00000000000"}},
  };
  for (const Case& c : cases) {
    mid_assign(state().FIRM[1], 252, c.periodicity);
    settle(c.request);
    string what = string(c.periodicity) + "/" + c.request;
    EXPECT_EQ(state().SE, 0) << what << " " << state().MSG;
    EXPECT_EQ(state().MSG, "") << what;
    EXPECT_EQ(mid(lib().WROW, 256, 4), string(c.month) + right(c.request, 2)) << what;
    expect(c.f, what);
  }
}

// The demo's professional (regime 6: the causals' deductible percentages do
// not apply), quarterly: Q1 fees 110000 against the collaboration 33000 and
// the whole telephone VAT 1320; Q2 fees 176000 against 44000 + 17600 +
// 13200; Q3 a collaboration 22000 less its credit note 4400, a fee 22000 and
// a commission 44000, carried as a credit into Q4. With a pro-rata of 80 %
// each input VAT counts for trunc(0.8 x VAT + 0.5).
TEST_F(Settlement, DemoProfessionalQuarterByQuarter) {
  open_firm(FirmYear{"000003", "00003", 6, 2026, true, "", ""});
  credit("25", 0);
  struct Case {
    const char* prorata;
    const char* request;
    Figures f;
  };
  const Case cases[] = {
      {"000", "0326", {" 00000110000", " 00000034320", " 00000000000", 75680, " 00000000000"}},
      {"000", "0626", {" 00000176000", " 00000074800", " 00000000000", 101200, " 00000000000"}},
      {"000", "0926", {kNone, " 00000083600", " 00000000000", -83600, " 00000083600"}},
      {"000", "1226", {kNone, kNone, " 00000083600", -83600, " 00000083600"}},
      {"080", "0326", {" 00000110000", " 00000027456", " 00000000000", 82544, " 00000000000"}},
      {"080", "0626", {" 00000176000", " 00000059840", " 00000000000", 116160, " 00000000000"}},
      {"080", "1226", {kNone, kNone, " 00000066880", -66880, " 00000066880"}},
  };
  for (const Case& c : cases) {
    mid_assign(state().FIRM[1], 296, c.prorata);
    settle(c.request);
    string what = string(c.prorata) + "/" + c.request;
    EXPECT_EQ(state().SE, 0) << what << " " << state().MSG;
    EXPECT_EQ(mid(lib().WROW, 256, 4), c.request) << what;
    expect(c.f, what);
  }
}

// The demo's firm whose fiscal year runs from July (VAT by calendar year):
// 2026 takes the rows of January to June from the fiscal year 2025/26, kept
// in Lire (the March sale, converted), and those from July from 2026/27:
// the July purchase 99000 carried, the September sale 396000 less the
// purchase 12000 and the credit (285000, as the demo's settlement row says),
// the November sale 209000.
TEST_F(Settlement, DemoFirmWithAJulyFiscalYearSettlesTheCalendarYear) {
  open_firm(FirmYear{"000004", "00004", 0, 2026, true, "", ""});
  credit("25", 0);
  settle("1126");
  EXPECT_EQ(state().SE, 0) << state().MSG;
  EXPECT_EQ(mid(lib().WROW, 256, 4), "1126");
  expect({" 00000209000", kNone, " 00000000000", 209000, " 00000000000"}, "November");
  const double march = EURO(12345679 + 2716049) - EURO(12345679);
  EXPECT_GT(march, 0);
  std::map<int, double> balances = {{3, march}, {7, -99000}, {8, -99000}, {9, 285000}, {11, 209000}};
  EXPECT_EQ(cells(), computed(11, balances));
  EXPECT_NE(ucase(platform::dosfile::name(1)).find("INCOG1.ANN"), string::npos);
}

TEST_F(Settlement, TheCacheHoldsThePeriodsOfTheLastComputation) {
  open_demo_firm();
  settle("1126");
  // Each cell: the period's balance, plus the previous cell when that was a credit.
  const std::vector<string> monthly = {
      " 000000063140", " 000000440000", " 000000019800", "-000000022000", "-000000022000", "-000000198000",
      "-000000044000", "-000000044000", " 000000056000", "-000000033000", " 000000627000", ""};
  EXPECT_EQ(cells(), monthly);
  EXPECT_EQ(cache().size(), 156u);

  mid_assign(state().FIRM[1], 252, "1");
  settle("0826");
  const std::vector<string> quarterly = {"", "", " 000000522940", "", "", "-000000198000",
                                         "", "", " 000000056000", "", "", ""};
  EXPECT_EQ(cells(), quarterly);
}

// A small firm year: calendar fiscal year, monthly VAT, the usual VAT accounts.
string small_firm(int year, const string& status, const string& rows, bool euro = true,
                  const string& code = "000009") {
  string yy = test::two(year);
  return "@code " + code + "\n@folder 00009\n@regime 0\nyear " + std::to_string(year) + " current " +
         (euro ? "euro" : "lire") + "\nstatus 12 0101" + yy + "3112" + yy + "\nstatus 86 0101" + yy + "3112" + yy +
         "\nstatus 208 10401203012030220303\nstatus 252 0\nstatus 253 0\n" + status +
         "group 1 ATTIVITA'\naccount 60001 1 - CLIENTE\naccount 70001 1 - FORNITORE\n"
         "account 10401 1 - IVA ACQUISTI\naccount 10402 1 - ERARIO IVA\naccount 10502 1 - BANCA\n"
         "account 20301 1 - IVA VENDITE\naccount 20302 1 - IVA SOSPESA\naccount 20303 1 - IVA SPLIT\n"
         "account 40101 1 - RICAVI\naccount 30101 1 - COSTI\n" +
         rows;
}
string sale(const string& date, double vat, const string& extra = "") {
  return "row date=" + date + " causal=010 debit=60001 credit=40101 amount=100000 rate=22 vat=" +
         std::to_string(static_cast<long>(vat)) + " " + extra + "\n";
}
string purchase(const string& date, double vat, const string& extra = "") {
  return "row date=" + date + " causal=020 debit=30101 credit=70001 amount=100000 rate=22 vat=" +
         std::to_string(static_cast<long>(vat)) + " " + extra + "\n";
}

class PostingRules : public test::VatTest {
 protected:
  // Back to a program start; `remove` drops the firm's folders as well.
  void fresh(bool remove = true) {
    test::reset_all();
    platform::bios::set_simulated_clock(2026, 12, 21, 9 * 3600);
    start_program();
    if (!remove) return;
    std::filesystem::remove_all(host("C:\\VARDO\\RSE00009"));
    std::filesystem::remove_all(host("C:\\VARDO\\RSP00009"));
  }
};

TEST_F(PostingRules, PeriodsThresholdsCreditsAndSchemesOfSmallFirms) {
  const string no_credit_98 = "status 337 \"98 00000000000\"\n";
  const string no_credit_25 = "status 337 \"25 00000000000\"\n";
  const string other_firm = small_firm(2026, no_credit_25, sale("1001", 99999), true, "000008");
  struct Case {
    const char* what;
    int year;
    bool euro;
    string status, rows;
    const char* request;
    Figures f;
    const char* cell;  // the request month's cell; nullptr: no cache
    std::vector<string> others = {};
  };
  const Case cases[] = {
      {"Lire: 30000 is too small to pay and goes on", 1999, false, no_credit_98, sale("1501", 30000), "0299",
       {kNone, kNone, "-00000030000", 30000, "-00000030000"}, " 000000000000"},
      {"Lire: 60000 is paid", 1999, false, no_credit_98, sale("1501", 60000), "0199",
       {" 00000060000", kNone, " 00000000000", 60000, " 00000000000"}, " 000000060000"},
      {"Lire: 50499 is not above the threshold", 1999, false, no_credit_98, sale("1501", 50499), "0199",
       {" 00000050499", kNone, " 00000000000", 50499, "-00000050499"}, " 000000050499"},
      {"Euro: 2608 cents go on", 2026, true, no_credit_25, sale("1501", 2608), "0126",
       {" 00000002608", kNone, " 00000000000", 2608, "-00000002608"}, " 000000002608"},
      {"Euro: 2609 cents are paid", 2026, true, no_credit_25, sale("1501", 2609), "0126",
       {" 00000002609", kNone, " 00000000000", 2609, " 00000000000"}, " 000000002609"},
      {"a credit of any size goes on", 2026, true, no_credit_25, purchase("1501", 120000), "0126",
       {kNone, " 00000120000", " 00000000000", -120000, " 00000120000"}, "-000000120000"},
      {"working year 98: the prior-year credit enters January, no cache", 1998, false,
       "status 337 \"97 00000100000\"\n", sale("1501", 30000), "0198",
       {" 00000030000", kNone, " 00000100000", -70000, " 00000070000"}, nullptr},
      {"working year 99: the credit enters, the cache leaves it out", 1999, false, "status 337 \"98 00000100000\"\n",
       sale("1501", 30000), "0199", {" 00000030000", kNone, " 00000100000", -70000, " 00000070000"},
       " 000000030000"},
      {"a credit at 31/12/1999 does not enter", 1999, false, "status 337 \"99 00000100000\"\n", sale("1501", 30000),
       "0199", {" 00000030000", kNone, " 00000000000", 30000, "-00000030000"}, " 000000030000"},
      {"working year 05: the firm's credit does not enter", 2005, true, "status 337 \"04 00000100000\"\n",
       sale("1501", 30000), "0105", {" 00000030000", kNone, " 00000000000", 30000, " 00000000000"},
       " 000000030000"},
      {"pro-rata 080 in year 99: 800 of 1000 deducted", 1999, false, no_credit_98 + "status 296 080\n",
       purchase("1501", 1000), "0199", {kNone, " 00000000800", " 00000000000", -800, " 00000000800"},
       "-000000000800"},
      {"pro-rata 080 in year 97: 200 of 1000 deducted", 1997, false, "status 337 \"96 00000000000\"\nstatus 296 080\n",
       purchase("1501", 1000), "0197", {kNone, " 00000000200", " 00000000000", -200, " 00000000200"}, nullptr},
      {"pro-rata 080 in year 26: 800", 2026, true, no_credit_25 + "status 296 080\n", purchase("1501", 1000), "0126",
       {kNone, " 00000000800", " 00000000000", -800, " 00000000800"}, "-000000000800"},
      {"a causal with 1 at 17 moves the VAT, not the cell", 2026, true, no_credit_25,
       "row date=1501 causal=056 debit=60001 credit=40101 amount=100000 rate=22 vat=5000\n", "0126",
       {" 00000005000", kNone, " 00000000000", 5000, " 00000000000"}, " 000000000000"},
      {"flat 50%: a sale posts half its VAT, purchases nothing", 2026, true, no_credit_25 + "status 301 50\n",
       sale("1501", 1000) + purchase("2001", 400), "0126",
       {" 00000000500", kNone, " 00000000000", 500, "-00000000500"}, " 000000000500"},
      {"rows of another firm in the journal are ignored", 2026, true, no_credit_25, sale("1501", 30000), "0126",
       {" 00000030000", kNone, " 00000000000", 30000, " 00000000000"}, " 000000030000", {other_firm}},
      {"a register C purchase: its VAT on both sides", 2026, true, no_credit_25, purchase("1501", 1000, "reg=C1"),
       "0126", {" 00000001000", " 00000001000", " 00000000000", 0, " 00000000000"}, " 000000000000"},
      {"year 93: a register C purchase owes its VAT in its month", 1993, false, "status 337 \"92 00000000000\"\n",
       purchase("1501", 1000, "reg=C1"), "0193", {" 00000001000", kNone, " 00000000000", 1000, "-00000001000"},
       nullptr},
      {"year 93: ... and deducts it in the next", 1993, false, "status 337 \"92 00000000000\"\n",
       purchase("1501", 1000, "reg=C1"), "0293", {kNone, " 00000001000", "-00000001000", 0, " 00000000000"},
       nullptr},
      {"register F counts in the previous month", 2026, true, no_credit_25, sale("1003", 10000, "reg=FD"), "0226",
       {" 00000010000", kNone, " 00000000000", 10000, " 00000000000"}, " 000000010000"},
      {"register F: not in its own month", 2026, true, no_credit_25, sale("1003", 10000, "reg=FD"), "0326",
       {kNone, kNone, " 00000000000", 0, " 00000000000"}, " 000000000000"},
      {"rate V: nothing before the fourth quarter", 2026, true, no_credit_25 + "status 252 1\n",
       "row date=1502 causal=020 debit=30101 credit=70001 amount=100000 rate=V1 vat=1000\n", "0326",
       {kNone, kNone, " 00000000000", 0, " 00000000000"}, " 000000000000"},
      {"rate V: posted in the fourth quarter", 2026, true, no_credit_25 + "status 252 1\n",
       "row date=1502 causal=020 debit=30101 credit=70001 amount=100000 rate=V1 vat=1000\n", "1226",
       {kNone, " 00000001000", " 00000000000", -1000, " 00000001000"}, "-000000001000"},
      {"rate V: never for a monthly firm", 2026, true, no_credit_25,
       "row date=1502 causal=020 debit=30101 credit=70001 amount=100000 rate=V1 vat=1000\n", "1226",
       {kNone, kNone, " 00000000000", 0, " 00000000000"}, " 000000000000"},
      {"takings: the VAT is split off the gross amount", 2026, true, no_credit_25,
       "row date=1501 causal=030 debit=10502 credit=40101 amount=12200 rate=22\n", "0126",
       {" 00000002200", kNone, " 00000000000", 2200, "-00000002200"}, " 000000002200"},
      {"a use of the credit lowers the VAT payable, not the cell", 2026, true, "status 337 \"25 00000100000\"\n",
       sale("1501", 60000) + "row date=1601 causal=052 debit=10401 credit=10402 amount=40000\n", "0126",
       {" 00000060000", " 00000040000", " 00000000000", 20000, " 00000000000"}, " 000000060000"},
  };
  for (const Case& c : cases) {
    fresh();
    auto firm = write_firm(small_firm(c.year, c.status, c.rows, c.euro), c.others);
    open(firm, c.year);
    settle(c.request);
    EXPECT_EQ(state().SE, 0) << c.what << ": " << state().MSG;
    EXPECT_EQ(state().MSG, "") << c.what;
    expect(c.f, c.what);
    int month = static_cast<int>(val(left(c.request, 2)));
    if (c.cell)
      EXPECT_EQ(mid(cache(), 13 * month - 12, 13), c.cell) << c.what;
    else
      EXPECT_EQ(cache(), "") << c.what;
  }
}

TEST_F(Settlement, APlusControlCharacterDeletesTheFirmsVardoflFiles) {
  open_demo_firm();
  for (const char* f : {"VARDOFL1", "VARDOFL.26", "VARDOFX"}) std::ofstream(host("C:RSE00001\\") / f) << "x";
  lib().WROW = state().FIRM[1];
  mid_assign(lib().WROW, 256, "0126+");
  VDOIVA();
  EXPECT_EQ(state().SE, 0);
  EXPECT_FALSE(std::filesystem::exists(host("C:RSE00001\\") / "VARDOFL1"));
  EXPECT_FALSE(std::filesystem::exists(host("C:RSE00001\\") / "VARDOFL.26"));
  EXPECT_TRUE(std::filesystem::exists(host("C:RSE00001\\") / "VARDOFX"));
}

TEST_F(Settlement, RefusalsLeaveTheirMessageForTheCaller) {
  open_demo_firm();
  struct Case {
    const char* what;
    const char* annual;   // 251
    const char* sorted;   // 237
    const char* request;
    const char* credit;   // 337-350
    int se;
    const char* msg;
  };
  const Case cases[] = {
      {"no prior-year credit entered", "1", " ", "0326", "              ", 207,
       "*Inserire prima l'Iva a credito esercizio prec."},
      {"a period of another year", "1", " ", "0325", "25 00000000000", 210, "*Calcolo IVA non disponibile. Err=-20"},
      {"annual firm, journal not in date order", "2", "D", "0326", "25 00000000000", 209,
       "*Primanota non in ordine di data"},
      {"annual firm, no period", "2", " ", "0000", "25 00000000000", 210, "*Calcolo IVA non disponibile. Err= 0"},
      {"annual firm, both", "6", "D", "0000", "25 00000000000", 210, "*Calcolo IVA non disponibile. Err= 0"},
  };
  for (const Case& c : cases) {
    string& firm = state().FIRM[1];
    mid_assign(firm, 251, c.annual);
    mid_assign(firm, 237, c.sorted);
    mid_assign(firm, 337, c.credit);
    settle(c.request);
    EXPECT_EQ(state().SE, c.se) << c.what;
    EXPECT_EQ(state().MSG, c.msg) << c.what;
    EXPECT_EQ(mid(lib().WROW, 256, 40), mid(firm, 256, 4) == c.request ? mid(firm, 256, 40) : c.request + mid(firm, 260, 36))
        << c.what;
    EXPECT_EQ(cache(), "") << c.what;
  }
}

TEST_F(Settlement, ACausalTableWithoutCausalsOrCodesIsRefusedNeverReadAsNoVat) {
  struct Table {
    const char* what;
    string bytes;
  };
  string only_codes, only_causals;
  const string good = test::slurp(host("C:\\VARDO\\VARDOTAB"));
  for (size_t at = 0; at + 80 <= good.size(); at += 80) {
    string rec = good.substr(at, 80);
    if (rec[0] == 'T' && rec[8] == 'A') only_codes += rec;
    if (rec[0] == 'T' && rec[8] >= '0' && rec[8] <= '9') only_causals += rec;
  }
  const Table tables[] = {
      {"empty", ""},
      {"zeroed", string(80 * 40, '\0')},
      {"garbage", string(80 * 40, '\x5a')},
      {"no causals", only_codes},
      {"no codes", only_causals},
  };
  const FirmYear firms[] = {
      {"000001", "00001", 0, 2026, true, "", ""},
      {"000002", "00002", 1, 2026, true, "", ""},
      {"000003", "00003", 6, 2026, true, "", ""},
  };
  for (const Table& t : tables) {
    for (const char* name : {"C:\\VARDO\\VARDOTAB", "C:\\VARDO\\VARDOTAB.26"}) test::put_file(host(name), t.bytes);
    for (const FirmYear& f : firms) {
      platform::dosfile::close_all();
      open_firm(f);
      credit("25", 0);
      settle("0326");
      EXPECT_EQ(state().SE, 210) << t.what << ", firm " << f.code;
      EXPECT_EQ(state().MSG, "*Calcolo IVA non disponibile. Err=-21") << t.what << ", firm " << f.code;
    }
  }
}

TEST_F(PostingRules, ASettlementCausalWithoutItsSidePostsNothingAndWarns) {
  auto firm = write_firm(small_firm(
      2026, "status 337 \"25 00000000000\"\n",
      sale("1501", 30000) + "row date=2001 causal=057 debit=10401 credit=10402 amount=777777\n"));
  open(firm, 2026);
  settle("0126");
  EXPECT_EQ(state().SE, 0);
  EXPECT_EQ(state().MSG, "-Causale 057: manca il segno Iva, movimento non conteggiato");
  expect({" 00000030000", kNone, " 00000000000", 30000, " 00000000000"}, "sale only");
  EXPECT_EQ(mid(lib().WROW, 248, 12), mid(state().FIRM[1], 248, 8) + "0126");
  EXPECT_EQ(mid(cache(), 1, 13), " 000000030000");
}

// A firm whose fiscal year runs from July to June (VAT by calendar year):
// 2025/26 in the past-years folder, 2026/27 current. Sales: Sep 2025 10000,
// Mar 2026 20000 (fiscal year 2025/26); Sep 2026 40000, Mar 2027 80000.
string july_firm(const string& credit_current, const string& credit_past) {
  auto year = [](int y, bool current, const string& credit, const string& rows) {
    string a = test::two(y), b = test::two(y + 1);
    return "year " + std::to_string(y) + (current ? " current" : " past") + " euro\nstatus 12 0107" + a + "3006" + b +
           "\nstatus 86 0107" + a + "3006" + b +
           "\nstatus 208 10401203012030220303\nstatus 251 2\nstatus 252 0\nstatus 253 0\nstatus 337 \"" + credit +
           "\"\ngroup 1 ATTIVITA'\naccount 60001 1 - CLIENTE\naccount 20301 1 - IVA VENDITE\n"
           "account 40101 1 - RICAVI\naccount 10401 1 - IVA ACQUISTI\n" +
           rows;
  };
  return "@code 000009\n@folder 00009\n@regime 0\n" +
         year(2026, true, credit_current, sale("1509", 40000) + sale("1503", 80000)) +
         year(2025, false, credit_past, sale("1509", 10000) + sale("1503", 20000));
}

TEST_F(PostingRules, AnAnnualFirmSettlesTheCalendarYearOfItsCredit) {
  struct Case {
    const char* what;
    int open_year;
    const char* credit_current;
    const char* credit_past;
    const char* control;  // 260
    const char* request;
    int se;
    const char* msg;
    const char* computed;                // 256-259 afterwards
    const char* credit_after;            // 337-350 afterwards
    std::vector<string> cells;
  };
  const string none = "";
  const Case cases[] = {
      {"November: the current fiscal year's calendar year 2026", 2026, "25 00000100000", "24 00000000000", " ",
       "1126", 0, "", "1126", "25 00000100000", computed(11, {{3, 20000}, {9, 40000}})},
      {"March of 2027 needs the credit of 2026: December 2026 instead", 2026, "25 00000100000", "24 00000000000",
       " ", "0327", 0, "", "1226", "25 00000100000", computed(12, {{3, 20000}, {9, 40000}})},
      {"a credit of neither year", 2026, "24 00000100000", "24 00000000000", " ", "1126", 207,
       "*Inserire prima l'Iva a credito al 31/12/26", "1126", "24 00000100000", {}},
      {"the past year settles 2025", 2025, "25 00000100000", "24 00000000000", " ", "0326", 0, "", "1225",
       "24 00000000000", computed(12, {{9, 10000}})},
      {"the past year's stale credit: the record of the next year's archive", 2025, "24 00000055500",
       "23 00000000000", " ", "0326", 0, "", "1225", "24 00000055500", computed(12, {{9, 10000}})},
      {"recompute the year given at 258-259, whatever the credit", 2026, "20 00000100000", "24 00000000000", "<",
       "0327", 0, "", "0327", "20 00000100000", computed(3, {{3, 80000}})},
  };
  for (const Case& c : cases) {
    fresh();
    auto firm = write_firm(july_firm(c.credit_current, c.credit_past));
    open(firm, c.open_year);
    lib().WROW = state().FIRM[1];
    mid_assign(lib().WROW, 256, c.request);
    mid_assign(lib().WROW, 260, c.control);
    VDOIVA();
    EXPECT_EQ(state().SE, c.se) << c.what;
    EXPECT_EQ(state().MSG, c.msg) << c.what;
    EXPECT_EQ(mid(lib().WROW, 256, 4), c.computed) << c.what;
    EXPECT_EQ(mid(lib().WROW, 337, 14), c.credit_after) << c.what;
    if (c.se != 0) continue;
    EXPECT_EQ(cells(), c.cells) << c.what;
    // The annual journal stays on channel 1 for the caller.
    EXPECT_EQ(ucase(platform::dosfile::name(1)).find("INCOG1.ANN") != string::npos, true) << c.what;
  }
}

TEST_F(PostingRules, ThePriorYearCreditRecordOfAnotherYear) {
  auto firm = write_firm(july_firm("25 00000100000", "24 00000033300"));
  struct Case {
    const char* what;
    int open_year;
    const char* field;
    const char* result;
    const char* path;
  };
  const Case cases[] = {
      {"the open year's own credit", 2026, "25", "", ""},
      {"no later year than the current one", 2026, "26", "", ""},
      {"the year before, from the past-years folder", 2026, "24", "24 00000033300", "C:RSP00009\\ARCOG.25"},
      {"a year the archive does not hold", 2026, "23", "", "C:RSP00009\\ARCOG.25"},
      {"from a past year: the current-years archive", 2025, "25", "25 00000100000", "C:RSE00009\\ARCOG"},
      {"an archive that does not exist", 2025, "23", "", ""},
  };
  for (const Case& c : cases) {
    fresh(false);
    open(firm, c.open_year);
    lib().WFIELD = c.field;
    lib().WPATH = "x";
    VDOICR();
    EXPECT_EQ(lib().WFIELD, c.result) << c.what;
    EXPECT_EQ(lib().WPATH, c.path) << c.what;
  }
  EXPECT_FALSE(std::filesystem::exists(host("C:RSP00009\\ARCOG.24")));

  // Writing: the record is rewritten only when it holds the year given.
  fresh(false);
  open(firm, 2026);
  for (const char* field : {"24 00000044400", "23 00000099900"}) {
    lib().WFIELD = field;
    VDOICR();
  }
  EXPECT_EQ(lib().WFIELD, "");
  string past = test::slurp(host("C:RSP00009\\ARCOG.25"));
  EXPECT_EQ(mid(past, 256 + 99, 14), "24 00000044400");
}

// Journal reads (128 bytes) counted; the one numbered g_fail_at fails with EIO.
int g_reads = 0, g_fail_at = 0;
ssize_t failing_pread(int fd, void* buf, size_t n, off_t at) {
  if (n == 128 && ++g_reads == g_fail_at) {
    errno = EIO;
    return -1;
  }
  return platform::sys::real().pread(fd, buf, n, at);
}

TEST_F(Settlement, AFailureKeepsOnlyTheCompletedPeriodsAndTheNextCallRecomputes) {
  open_demo_firm();
  struct Restore {
    ~Restore() { platform::sys::restore(); }
  } restore;
  platform::sys::table().pread = failing_pread;
  g_reads = 0;
  g_fail_at = -1;
  settle("1126");
  const int reads = g_reads;
  const std::vector<string> clean = cells();
  ASSERT_EQ(clean[10].empty(), false);

  // A read that fails anywhere in the run: the cells of the periods completed
  // before it are kept, the period under way and every later one are blank.
  int kept_before = 0;
  bool some_kept = false;
  for (int n = 1; n <= reads; ++n) {
    g_reads = 0;
    g_fail_at = n;
    settle("1126");
    string what = "read " + std::to_string(n);
    ASSERT_EQ(state().SE, 57) << what;
    EXPECT_EQ(state().MSG, "*Calcolo IVA non disponibile. Err= 57") << what;
    std::vector<string> got = cells();
    int kept = 0;
    while (kept < 12 && !got[static_cast<size_t>(kept)].empty()) ++kept;
    for (int m = 0; m < 12; ++m)
      EXPECT_EQ(got[static_cast<size_t>(m)], m < kept ? clean[static_cast<size_t>(m)] : "") << what << " month " << m + 1;
    EXPECT_LT(kept, 11) << what;
    EXPECT_GE(kept, kept_before) << what;
    kept_before = kept;
    some_kept = some_kept || kept > 0;
  }
  EXPECT_TRUE(some_kept);

  // The next call computes every period again.
  g_fail_at = -1;
  settle("1126");
  EXPECT_EQ(state().SE, 0);
  EXPECT_EQ(cells(), clean);
}

TEST_F(PostingRules, VentilationAndMarginSchemeResultsGoToTheOutputVat) {
  add_table_lines(
      "code U1 rate=22 text=\"22 BENI USATI\"\n"
      "causal 560 list=0 kind=0 vat=0 sign=1 rules=33 used=1 text=\"COSTO BENE USATO\"\n");
  struct Case {
    const char* what;
    string status, rows;
    const char* request;
    Figures f;
    const char* cell;
  };
  // Ventilation: purchases for resale of 600000 gross at 22 % and 400000 at
  // 10 % split the takings of 1500000 as 900000 and 600000, whose VAT is
  // 900000 - 737705 and 600000 - 545455: 216840 in all.
  const string purchases =
      "row date=1001 causal=020 debit=30101 credit=70001 amount=491803 rate=22 vat=108197\n"
      "row date=1201 causal=020 debit=30101 credit=70001 amount=363636 rate=10 vat=36364\n";
  const string takings = "row date=3101 causal=030 debit=10502 credit=40101 amount=1500000\n";
  // Margin scheme, analytic: an article sold for 1500000 that cost 1000000 has
  // a margin of 500000 with VAT trunc(500000 x 22 / 122 + 0.5) = 90164.
  const string article =
      "row date=1003 causal=010 reg=R7 debit=60001 credit=40101 amount=1500000 rate=U1\n"
      "row date=1003 causal=560 reg=R7 amount=1000000\n";
  const string credit = "status 337 \"25 00000000000\"\n";
  const Case cases[] = {
      {"ventilated takings", credit + "status 245 AAAA\nstatus 253 1\n", purchases + takings, "0126",
       {" 00000216840", " 00000144561", " 00000000000", 72279, " 00000000000"}, " 000000072279"},
      {"a month without takings", credit + "status 245 AAAA\nstatus 253 1\n", purchases + takings, "0226",
       {" 00000000000", kNone, " 00000000000", 0, " 00000000000"}, " 000000000000"},
      {"without ventilation the takings have no rate to split", credit, purchases + takings, "0126",
       {kNone, " 00000144561", " 00000000000", -144561, " 00000144561"}, "-000000144561"},
      {"the margin of an article", credit + "status 229 2\n", article + purchase("2003", 10000), "0326",
       {" 00000090164", " 00000010000", " 00000000000", 80164, " 00000000000"}, " 000000080164"},
      {"margin-scheme rows are not posted as VAT rows", credit + "status 229 2\n", article, "0226",
       {" 00000000000", kNone, " 00000000000", 0, " 00000000000"}, " 000000000000"},
  };
  for (const Case& c : cases) {
    fresh();
    auto firm = write_firm(small_firm(2026, c.status, c.rows));
    open(firm, 2026);
    settle(c.request);
    EXPECT_EQ(state().SE, 0) << c.what << ": " << state().MSG;
    expect(c.f, c.what);
    int month = static_cast<int>(val(left(c.request, 2)));
    EXPECT_EQ(mid(cache(), 13 * month - 12, 13), c.cell) << c.what;
  }
}

}  // namespace
}  // namespace vardo
