// The balance computation VDOBIL over firm years made by the demo builder:
// the totals it posts, the squaring of the converted currency, the rounding
// account, its filters and statuses, and what it leaves on disk when it stops.
#include "accounting/balance/vdobil.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "accounting/archives/firmheader.hpp"
#include "accounting/archives/vardotab.hpp"
#include "accounting/balance/postings.hpp"
#include "accounting/vat/vdorigiva.hpp"
#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/xdate.hpp"
#include "library/money/lira.hpp"
#include "library/money/vdoeur.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/bios.hpp"
#include "platform/codepage.hpp"
#include "platform/headless.hpp"
#include "platform/install.hpp"
#include "platform/screen.hpp"
#include "platform/syscalls.hpp"
#include "suite/standins.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/programs.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
namespace sys = platform::sys;

using test::records;
using test::slurp;

std::string two(int v) { return right("0" + std::to_string(v), 2); }

bool is_account(const std::string& r) { return r[0] == 'C' && r[8] != ' '; }
bool is_group(const std::string& r) { return r[0] == 'C' && r[8] == ' ' && r[14] != ' '; }
std::string code_of(const std::string& r) { return r[8] == ' ' ? mid(r, 14, 3) : mid(r, 9, 5); }

// The chart of the small firms of these tests.
const char* const kChart =
    "group 1 ATTIVITA'\n"
    "group 101 CREDITI\n"
    "account 10101 101 - Clienti\n"
    "account 10401 101 - IVA su acquisti\n"
    "account 10502 101 - Banca\n"
    "account 10601 101 - Cassa\n"
    "account 10602 101 - Cassa assegni\n"
    "group 2 PASSIVITA'\n"
    "group 201 DEBITI\n"
    "account 20101 201 - Capitale\n"
    "account 20301 201 - IVA su vendite\n"
    "account 70001 201 - Fornitore\n"
    "group 3 COSTI\n"
    "group 301 ACQUISTI\n"
    "account 30101 301 - Acquisti\n"
    "group 4 RICAVI\n"
    "group 401 VENDITE\n"
    "account 40101 401 - Ricavi\n";

// A firm year of the tests: firm 000021 in folder 00021, the current year.
std::string firm_source(const std::string& year_line, const std::string& status, const std::string& chart,
                        const std::string& rows, int regime = 0) {
  return "@code 000021\n@folder 00021\n@regime " + std::to_string(regime) + "\n" + year_line + "\n" + status +
         "status 110 \"PROVA SRL/\"\nstatus 208 1040120301\n" + chart + rows;
}

// A Lire year (2001) whose currency letters are "L" for the accounts and "E"
// for the stored data, so that a failed balance shows in ARCOG.
std::string lire_year(const std::string& rows, const std::string& chart = kChart) {
  return firm_source("year 2001 current lire", "status 12 010101311201\nstatus 86 010101311201\nstatus 365 LE\n",
                     chart, rows);
}

std::string euro_year(const std::string& rows, const std::string& chart = kChart, int regime = 0) {
  return firm_source("year 2026 current euro", "status 12 010126311226\nstatus 86 010126311226\n", chart, rows,
                     regime);
}

// Sales, purchases, collections and payments of a Lire year whose
// registrations of several rows convert to Euro amounts that no longer
// balance, and two accounts whose Lire balance is even while their converted
// Euro totals differ by two cents (10601 on the debit side, 10602 on the credit).
std::string lire_rows() {
  std::string rows;
  for (int k = 0; k < 60; ++k) {
    std::string date = "date=" + two(k % 28 + 1) + two(k % 12 + 1);
    long a = 100005 + 7915L * k, b = 50010 + 3335L * k, c = 33337 + 1711L * k, d = 21111 + 977L * k;
    rows += "row " + date + " causal=010 debit=10101 credit=40101 amount=" + std::to_string(a) +
            " rate=20 vat=" + std::to_string(a / 5) + "\n";
    rows += "row " + date + " causal=020 debit=30101 credit=70001 amount=" + std::to_string(b) +
            " rate=20 vat=" + std::to_string(b / 5) + "\n";
    rows += "row " + date + " causal=050 debit=10502 amount=" + std::to_string(2 * c) + "\n";
    rows += "more credit=10101 amount=" + std::to_string(c) + "\nmore credit=10101 amount=" + std::to_string(c) + "\n";
    rows += "row " + date + " causal=050 debit=70001 amount=" + std::to_string(d) + "\n";
    rows += "more debit=70001 amount=" + std::to_string(d) + "\n";
    rows += "more credit=10502 amount=" + std::to_string(2 * d) + "\n";
  }
  for (int k = 0; k < 6; ++k) {
    rows += "row date=3012 causal=050 debit=10601 credit=20101 amount=1000\n";
    rows += "row date=3012 causal=050 debit=30101 credit=10602 amount=1000\n";
  }
  rows += "row date=3112 causal=050 debit=30101 credit=10601 amount=6000\n";
  rows += "row date=3112 causal=050 debit=10602 credit=20101 amount=6000\n";
  return rows;
}

// The debit and credit posted to an account or group, in Lire (0) and Euro cents (1).
struct Sums {
  double debit[2] = {0, 0}, credit[2] = {0, 0};
  bool moved = false;
};

class Balance : public test::SuiteTest {
 protected:
  // A simulated clock: the second that the empty-file open pauses on an
  // existing ARCOG.BIL, and the five seconds of a notice, cost nothing.
  void SetUp() override {
    test::SuiteTest::SetUp();
    script("").idle_limit = 1e9;
  }
  void TearDown() override {
    sys::restore();
    test::SuiteTest::TearDown();
  }

  // Back to a program start on the same installation, between the cases of a test.
  void fresh() {
    sys::restore();
    test::reset_all();
    platform::load_installation(root_ / "vardo.conf");
    script("").idle_limit = 1e9;
  }

  SuiteTables tables() { return tables_from_vardotab(slurp(host("C:\\VARDO\\VARDOTAB.26")), "26"); }

  // Builds the firm year, lets `edit` change its records, writes it into the
  // installation and opens it as the menu does.
  void install(const std::string& source, const std::function<void(demo::YearFiles&)>& edit = {}) {
    firm_ = demo::parse_firm(source, "balance.firm");
    SuiteTables t = tables();
    files_ = demo::make_year_files(firm_, firm_.years[0], &t);
    if (edit) edit(files_);
    dir_ = "C:RSE" + firm_.folder + "\\";
    fs::remove_all(host(dir_ + "ARCOG").parent_path());
    test::write_year_files(host(dir_ + "ARCOG").parent_path(), files_);
    FirmYear fy;
    fy.code = firm_.code;
    fy.folder = firm_.folder;
    fy.regime = firm_.regime;
    fy.year = firm_.years[0].year;
    fy.current = true;
    open_firm(fy);
  }

  // Runs the balance with squaring option `option` for `period` (default:
  // the status record's current period).
  void balance(char option, int wmode = 0, const std::string& period = "", char flags = ' ') {
    lib().WROW = state().FIRM[1];
    if (!period.empty()) mid_assign(lib().WROW, 12, period);
    lib().WROW[363] = flags;
    state().CA[236] = option;
    lib().WMODE = wmode;
    lib().WSKEY = "     ";
    VDOBIL();
  }

  void name_archive() {
    state().MSG = "09AVARDOMSG";
    WTKED100();
  }

  std::vector<std::string> bil() const { return records(slurp(host(dir_ + "ARCOG.BIL")), 160); }
  std::string record_of(const std::vector<std::string>& recs, const std::string& code) const {
    for (const auto& r : recs)
      if (r[0] == 'C' && code_of(r) == code) return r;
    ADD_FAILURE() << "no record " << code;
    return std::string(160, ' ');
  }

  // What the rows of the journal post to each account and group, per
  // currency: each row completed in both currencies and decoded through the
  // shared slot function.
  std::map<std::string, Sums> reference() {
    std::map<std::string, std::string> group;
    for (const auto& r : files_.arcog)
      if (is_account(r)) group[mid(r, 9, 5)] = mid(r, 14, 3);
    std::map<std::string, Sums> out;
    const std::string kept = state().JRREC;
    for (const auto& row : files_.incog1) {
      if (row[0] != 'F' || static_cast<unsigned char>(row[1]) >= 'D') continue;
      std::string r = row;
      VDOEUR(r);
      for (int pass = 0; pass < 2; ++pass) {
        state().JRREC = r;
        RowVat d;
        VDORIGIVA(pass, d);
        for (const Posting& p : posting_slots(d).slots) {
          for (const std::string& code : {p.account, group[p.account]}) {
            Sums& s = out[code];
            (p.debit ? s.debit : s.credit)[pass] += p.amount;
            s.moved = true;
          }
        }
      }
    }
    state().JRREC = kept;
    return out;
  }

  demo::FirmSource firm_;
  demo::YearFiles files_;
  std::string dir_;
};

double amount(const std::string& r, long col) { return val(mid(r, col, 12)); }

// Both currencies of every account and group against the postings of the
// journal: the posted currency as posted, the converted one as posted plus
// the account's correction counter; groups the sums of their accounts; both
// balances even.
void expect_squared(const std::vector<std::string>& bil, const std::map<std::string, Sums>& ref, bool euro_posted) {
  int conv = euro_posted ? 0 : 1, posted = 1 - conv;
  const long cols[2][2] = {{97, 109}, {129, 141}};
  double total[2][2] = {{0, 0}, {0, 0}};
  std::map<std::string, std::array<double, 4>> groups;
  for (const auto& r : bil) {
    if (!is_account(r)) continue;
    std::string code = mid(r, 9, 5);
    auto it = ref.find(code);
    Sums s = it == ref.end() ? Sums{} : it->second;
    SCOPED_TRACE(code);
    EXPECT_EQ(amount(r, cols[posted][0]), s.debit[posted]);
    EXPECT_EQ(amount(r, cols[posted][1]), s.credit[posted]);
    double counter = val(mid(r, conv == 0 ? 153 : 157, 4));
    EXPECT_EQ(amount(r, cols[conv][0]) - amount(r, cols[conv][1]), s.debit[conv] - s.credit[conv] + counter);
    EXPECT_EQ(trim(mid(r, posted == 0 ? 153 : 157, 4)), "");
    EXPECT_EQ(trim(mid(r, 97, 24) + mid(r, 129, 24)).empty(), !s.moved);
    for (int c = 0; c < 2; ++c)
      for (int side = 0; side < 2; ++side) {
        total[c][side] += amount(r, cols[c][side]);
        groups[mid(r, 14, 3)][2 * c + side] += amount(r, cols[c][side]);
      }
  }
  for (const auto& r : bil) {
    if (!is_group(r)) continue;
    SCOPED_TRACE("group " + code_of(r));
    for (int c = 0; c < 2; ++c)
      for (int side = 0; side < 2; ++side) EXPECT_EQ(amount(r, cols[c][side]), groups[code_of(r)][2 * c + side]);
  }
  EXPECT_EQ(total[0][0], total[0][1]) << "Lire";
  EXPECT_EQ(total[1][0], total[1][1]) << "Euro";
}

TEST_F(Balance, ALireYearIsConvertedAndSquaredWithItsCorrectionsAndMarks) {
  install(lire_year(lire_rows()));
  balance('S');
  ASSERT_EQ(state().SE, 0);
  std::vector<std::string> s_run = bil();
  ASSERT_EQ(s_run.size(), files_.arcog.size());
  std::map<std::string, Sums> ref = reference();
  expect_squared(s_run, ref, false);

  // The Euro totals of the rows did not balance: the squaring moved units.
  int spread = 0;
  for (const auto& r : s_run)
    if (is_account(r)) {
      EXPECT_EQ(r[127], ' ') << "no row had Euro amounts";
      EXPECT_NE(std::string("*<>\xAE\xAF").find(r[126]), std::string::npos) << code_of(r);
      spread += static_cast<unsigned char>(r[126]) >= 0xAE;
    }
  EXPECT_GT(spread, 0);
  // Lire even, Euro two cents apart: the larger Euro column comes down.
  std::string cash = record_of(s_run, "10601"), cheques = record_of(s_run, "10602");
  EXPECT_EQ(mid(cash, 97, 24), "000000006000000000006000");
  EXPECT_EQ(mid(cash, 127, 34), "< 000000000310000000000310    -002");
  EXPECT_EQ(mid(cheques, 127, 34), "> 000000000310000000000310    0002");
  EXPECT_EQ(ref["10601"].debit[1] - ref["10601"].credit[1], 2);
  EXPECT_EQ(mid(s_run[0], 129, 18), space(18)) << "no rounding account with option S";

  // Option "X": the same squaring shows in the marks and counters only.
  balance('X');
  ASSERT_EQ(state().SE, 0);
  std::vector<std::string> x_run = bil();
  ASSERT_EQ(x_run.size(), s_run.size());
  for (size_t i = 3; i < x_run.size(); ++i) {
    const std::string& r = x_run[i];
    EXPECT_EQ(mid(r, 1, 96), mid(s_run[i], 1, 96));
    EXPECT_EQ(mid(r, 121, 8), mid(s_run[i], 121, 8)) << i;
    EXPECT_EQ(mid(r, 153, 8), mid(s_run[i], 153, 8)) << i;
    if (r[0] != 'C' || !ref.count(code_of(r))) continue;
    const Sums& s = ref[code_of(r)];
    EXPECT_EQ(amount(r, 97), s.debit[0]) << i;
    EXPECT_EQ(amount(r, 109), s.credit[0]) << i;
    EXPECT_EQ(amount(r, 129), s.debit[1]) << i;
    EXPECT_EQ(amount(r, 141), s.credit[1]) << i;
  }
  EXPECT_FALSE(fs::exists(host(dir_ + "ARCOG.BIS")));
  EXPECT_NE(mid(x_run[0], 129, 18), space(18)) << "the rounding account";
}

// A total is posted through its 12-digit text one amount at a time: the sign
// of a negative sum is lost, and so are the digits of a sum past 12.
TEST_F(Balance, TotalsKeepTwelveDigitsWithoutSignAfterEveryPosting) {
  std::string rows = "row date=1501 causal=050 debit=10601 credit=20101 amount=500\n"
                     "row date=1601 causal=050 debit=10601 credit=20101 amount=300\n";
  for (int k = 0; k < 101; ++k) rows += "row date=1701 causal=050 debit=10602 credit=20101 amount=1\n";
  // Amounts the builder's own totals could not hold, written into the rows.
  install(lire_year(rows), [](demo::YearFiles& f) {
    mid_assign(f.incog1[0], 47, "-000000500");
    for (size_t i = 2; i < 103; ++i) mid_assign(f.incog1[i], 47, "9999999999");
  });
  balance('S');
  ASSERT_EQ(state().SE, 0);
  std::vector<std::string> b = bil();
  EXPECT_EQ(mid(record_of(b, "10601"), 97, 24), "000000000800            ") << "-500, then 300";
  EXPECT_EQ(mid(record_of(b, "10602"), 97, 12), "009999999899") << "101 x 9999999999";
  EXPECT_EQ(mid(record_of(b, "20101"), 109, 12), "010000000699");
  EXPECT_EQ(mid(record_of(b, "101"), 97, 12), "010000000699");
  EXPECT_EQ(mid(record_of(b, "201"), 97, 24), "            010000000699");
}

// Rows with Lire amounts, Euro amounts or both, with VAT, gross takings and
// one-sided rows: with the posted amounts kept (option "X") every total is
// what the decoding and the slot list of each pass post, and each record is
// marked by the currencies of the rows that moved it.
TEST_F(Balance, RowsOfEitherOrBothCurrenciesPostTheirPassesAsDecoded) {
  const std::string rows =
      "row date=1501 causal=010 debit=10101 credit=40101 amount=1000000 rate=20 vat=200000\n"
      "row date=1601 causal=020 debit=30101 credit=70001 amount=733337 rate=20 vat=146667\n"
      "row date=1701 causal=050 debit=10502 credit=10101 amount=500003\n"
      "row date=1801 causal=050 debit=10601 amount=77777\nmore credit=20101 amount=77777\n"
      "row date=1901 causal=010 debit=10101 credit=40101 amount=1936270 rate=20 vat=387254\n"
      "row date=2001 causal=020 debit=30101 credit=70001 amount=1936270 rate=20 vat=387254\n";
  install(lire_year(rows), [](demo::YearFiles& f) {
    // Row 3 in Euro only; rows 6 and 7 in both currencies (within 999 Lire).
    mid_assign(f.incog1[2], 47, space(10));
    mid_assign(f.incog1[2], 94, "0000025823");
    mid_assign(f.incog1[5], 94, "0000100000");
    mid_assign(f.incog1[5], 104, "0000020000");
    mid_assign(f.incog1[6], 94, "0000100001");
    mid_assign(f.incog1[6], 104, "0000020000");
  });
  balance('X', 0, "", '+');
  ASSERT_EQ(state().SE, 0);
  std::map<std::string, Sums> ref = reference();
  std::map<std::string, std::pair<bool, bool>> marks;  // Lire rows, Euro rows
  for (const auto& row : files_.incog1) {
    if (row[0] != 'F') continue;
    for (const std::string& code : {mid(row, 37, 5), mid(row, 42, 5)}) {
      if (trim(code).empty()) continue;
      marks[code].first = marks[code].first || static_cast<unsigned char>(row[55]) >= '0';
      marks[code].second = marks[code].second || static_cast<unsigned char>(row[102]) >= '0';
    }
  }
  int checked = 0;
  for (const auto& r : bil()) {
    if (!is_account(r)) continue;
    const std::string code = code_of(r);
    SCOPED_TRACE(code);
    const Sums s = ref.count(code) ? ref[code] : Sums{};
    EXPECT_EQ(amount(r, 97), s.debit[0]);
    EXPECT_EQ(amount(r, 109), s.credit[0]);
    EXPECT_EQ(amount(r, 129), s.debit[1]);
    EXPECT_EQ(amount(r, 141), s.credit[1]);
    if (marks.count(code)) {
      EXPECT_EQ(r[126] != ' ', marks[code].first);
      EXPECT_EQ(r[127] != ' ', marks[code].second);
      ++checked;
    }
  }
  EXPECT_EQ(checked, 7);
  EXPECT_EQ(state().TOTL, 0);
  EXPECT_EQ(state().TOTE, 0);
}

TEST_F(Balance, TheDemoFirmsBalanceAsTheirSourcesPost) {
  int years = 0;
  for (const FirmYear& f : list_firm_years()) {
    SCOPED_TRACE(f.code + " " + std::to_string(f.year));
    fresh();
    open_firm(f);
    dir_ = state().FIRMDIR;
    std::vector<std::string> arcog = records(slurp(host(dir_ + "ARCOG" + f.ext)), 128);
    files_.arcog = arcog;
    files_.incog1 = records(slurp(host(dir_ + "INCOG1" + f.ext)), 128);
    bool euro = state().FIRM[1][364] == 'E';
    balance('S', 0, mid(state().FIRM[1], 86, 12));
    ASSERT_EQ(state().SE, 0);
    std::vector<std::string> b = bil();
    ASSERT_EQ(b.size(), arcog.size());
    // The general archive holds the totals the builder posted from the source.
    std::map<std::string, Sums> ref = reference();
    for (const auto& r : arcog) {
      if (!is_account(r) && !is_group(r)) continue;
      Sums& s = ref[code_of(r)];
      EXPECT_EQ(amount(r, 97), s.debit[euro]) << code_of(r);
      EXPECT_EQ(amount(r, 109), s.credit[euro]) << code_of(r);
    }
    expect_squared(b, ref, euro);
    // Class headings are not posted.
    for (const auto& r : b) {
      if (r[0] != 'C' || r[8] != ' ' || r[14] != ' ') continue;
      EXPECT_EQ(mid(r, 97, 24) + mid(r, 129, 24), space(48)) << code_of(r);
    }
    ++years;
  }
  EXPECT_GE(years, 2);
}

TEST_F(Balance, RowsAreChosenByPeriodActivityAndBalanceKind) {
  install(euro_year(
      "row date=0201 causal=001 debit=10502 credit=20101 amount=100000\n"
      "row date=1501 causal=050 reg=R2 debit=10502 amount=5000\n"
      "more reg=R1 credit=40101 amount=5000\n"
      "row date=2002 causal=050 debit=30101 credit=10502 amount=700\n"
      "row date=1003 causal=050 debit=30101 credit=10502 amount=99 state=D\n"
      "row date=3112 causal=002 debit=20101 credit=10502 amount=30000\n"));
  struct Case {
    int wmode;
    const char* period;
    const char* bank;  // 10502: Euro debit and credit
    double one_sided;  // Euro cents, with the run flag "+"
  };
  const Case cases[] = {
      {0, "", "000000105000000000030700", 0},
      {1, "", "000000005000000000030700", 0},              // no opening entries
      {2, "", "000000105000000000000700", 0},              // no closing entries
      {3, "", "000000005000000000000700", 0},              // neither
      {20, "", "000000005000            ", 5000},          // activity 2: the debit without its credit
      {10, "", "000000100000000000030700", -5000},         // activity 1: the credit without its debit
      {13, "", "            000000000700", -5000},
      {0, "010126300626", "000000105000000000000700", 0},  // up to June
      {0, "010226300626", "            000000000700", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.wmode) + " " + c.period);
    state().TOTL = state().TOTE = 7;
    balance('S', c.wmode, c.period, '+');
    ASSERT_EQ(state().SE, 0);
    EXPECT_EQ(lib().WMODE, c.wmode % 10);
    std::vector<std::string> b = bil();
    EXPECT_EQ(mid(record_of(b, "10502"), 129, 24), c.bank);
    EXPECT_EQ(state().TOTE, c.one_sided);
    EXPECT_EQ(state().TOTL, c.one_sided == 0 ? 0 : LIRA(c.one_sided));
    EXPECT_EQ(lib().WROW[363], 'S');
    EXPECT_EQ(state().FIRM[1][363], 'S');
  }
  // Without the run flag the totals are left alone; the title and the count show on row 1.
  state().TOTE = 7;
  state().MSG = "Calcolo bilancio";
  balance('S');
  EXPECT_EQ(state().TOTE, 7);
  EXPECT_EQ(state().MSG, "");
  std::string row1 = platform::screen().row_utf8(1);
  EXPECT_EQ(mid(row1, 33, 16), "Calcolo bilancio");
  EXPECT_EQ(right(row1, 5), "   21") << "the squaring counted the 21 records last";
  EXPECT_EQ(lib().WSKEY, "   21");
}

TEST_F(Balance, TheJournalDatesFoundGoIntoTheFirstRecord) {
  install(euro_year("row date=0201 causal=050 debit=10502 credit=20101 amount=100\n"
                    "row date=1511 causal=050 debit=10502 credit=20101 amount=100\n"));
  struct Case {
    const char* period;
    const char* journal;  // WROW 98-109 given
    const char* found;    // WROW 98-109 and record 1 100-111 after
  };
  const Case cases[] = {
      {"010126311226", "020126151126", "010126151126"},  // the year from 1 January: the first date too
      {"010226311226", "020126151126", ""},                // unchanged: nothing written
      {"010226311226", "100126011126", "020126151126"},  // the rows reach further
      {"010126311226", "100126011126", "010126151126"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.journal);
    lib().WROW = state().FIRM[1];
    mid_assign(state().FIRM[1], 98, c.journal);
    balance('S', 0, c.period);
    mid_assign(state().FIRM[1], 98, "020126151126");
    ASSERT_EQ(state().SE, 0);
    std::string first = bil()[0];
    EXPECT_EQ(mid(lib().WROW, 98, 12), *c.found ? c.found : c.journal);
    EXPECT_EQ(mid(first, 100, 12), *c.found ? c.found : c.journal);
  }
}

TEST_F(Balance, TheRoundingAccountIsFoundInTheChart) {
  const std::string head =
      "group 1 ATTIVITA'\ngroup 101 CREDITI\naccount 10101 101 - Clienti\n"
      "group 3 COSTI\ngroup 301 ACQUISTI\naccount 30101 301 - Acquisti\n"
      "group 4 RICAVI\ngroup 401 VENDITE\naccount 40101 401 - Ricavi\n";
  // 99998 down to 99980: ten misses end the search.
  std::string many;
  for (int a = 99980; a <= 99998; ++a) many += "account " + std::to_string(a) + " 401 - Conto\n";
  struct Case {
    const char* name;
    std::string chart;
    int regime;
    const char* found;  // record 1 columns 129-146
  };
  const Case cases[] = {
      {"by name", head + "group 5 CONTI D'ORDINE\ngroup 500 ARROTONDAMENTI EURO\n"
                         "account 99998 500 - DIFFERENZE DI ARROTONDAMENTO\n",
       0, "         550099998"},
      {"none of the last ones", head + many, 0, "5500         C/Dif"},
      {"difference type", head + "account 99997 401 D Altro\naccount 99998 401 - Altro\n", 0,
       "5500         99997"},
      {"german name", head + "account 99996 401 - RUNDUNGSDIFFERENZEN\naccount 99997 401 - Altro\n"
                             "account 99998 401 - Altro\n",
       0, "5500         99996"},
      {"no 99998", head, 0, "550099998"},
      {"other regime", head + "group 340 ARROTONDAMENTI\n", 1, "    999983340"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    install(euro_year("", c.chart, c.regime));
    balance('X');
    ASSERT_EQ(state().SE, 0);
    EXPECT_EQ(mid(bil()[0], 129, 18), pad(c.found, 18));
    // Without the kept amounts there is no rounding account.
    balance('E');
    EXPECT_EQ(mid(bil()[0], 129, 18), space(18));
  }
}

// --- Lire and Euro amounts of one row -------------------------------------------

// A key script that also keeps the screen as it stood at the first real wait.
class Recorder : public platform::HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  void poll(double timeout, std::vector<platform::InputEvent>& out) override {
    if (timeout > 0 && seen.empty()) seen = platform::screen().text_utf8();
    HeadlessBackend::poll(timeout, out);
  }
  std::string seen;
};

// Row `row` of a screen as text, in code page 437.
std::string row_of(const std::string& screen, int row) {
  std::istringstream in(screen);
  std::string line;
  for (int r = 1; r <= row && std::getline(in, line); ++r) {
  }
  return platform::codepage::utf8_to_cp437(line);
}

TEST_F(Balance, RowsWithBothCurrenciesMustAgree) {
  struct Case {
    double lire, lire_vat;  // next to 100000 cents and 22000 cents of VAT
    int wmode;
    char flags;
    int se;
    bool shown;
  };
  const double vat = 425979;  // 22000 cents at 1936.27
  const Case cases[] = {
      {1936270, vat, 0, ' ', 0, false},
      {1937269, vat, 0, ' ', 0, false},  // 999 Lire apart
      {1935271, vat - 999, 0, ' ', 0, false},
      {1937270, vat, 0, ' ', 109, true},
      {1936270, vat + 1000, 0, ' ', 109, true},
      {1937270, vat, 100, ' ', 0, true},  // review mode: shown and passed over
      {1937270, vat, 0, '-', 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lire) + " " + std::to_string(c.wmode) + c.flags);
    fresh();
    platform::bios::set_simulated_clock(2026, 12, 21, 9 * 3600);
    auto rec = std::make_unique<Recorder>(platform::parse_script("Wait 0.5 Enter"));
    Recorder* recorder = rec.get();
    platform::set_backend(std::move(rec));
    install(euro_year("row date=1501 causal=010 doc=1 debit=10101 credit=40101 amount=100000 rate=22 vat=22000\n"),
            [&](demo::YearFiles& f) {
              mid_assign(f.incog1[0], 47, right("0000000000" + number_text(c.lire), 10));
              mid_assign(f.incog1[0], 59, right("000000000" + number_text(c.lire_vat), 9));
            });
    name_archive();
    std::string journal = slurp(host(dir_ + "INCOG1"));
    balance('S', c.wmode, "", c.flags);
    EXPECT_EQ(state().SE, c.se);
    EXPECT_EQ(fs::exists(host(dir_ + "ARCOG.BIL")), c.se == 0);
    EXPECT_EQ(slurp(host(dir_ + "INCOG1")), journal);
    // Outside review mode the notice stays for the caller's message.
    EXPECT_EQ(mid(platform::screen().row_utf8(2), 33, 3) == "\u250C", c.se != 0);
    bool review = c.se == 0 && c.shown;
    EXPECT_EQ(recorder->seen.empty(), !review) << "review mode waits for a key";
    if (review) {
      const std::string& sc = recorder->seen;
      EXPECT_NE(row_of(sc, 2).find("Lire ed Euro non corrispondenti"), std::string::npos) << sc;
      EXPECT_EQ(mid(row_of(sc, 7), 40, 38), "differenze arrotondamenti impossibile!") << sc;
      EXPECT_EQ(mid(row_of(sc, 3), 44, 8), "01-01-01") << sc;
      EXPECT_EQ(mid(row_of(sc, 4), 51, 27), "    1.937.270       425.979") << sc;
      EXPECT_EQ(mid(row_of(sc, 5), 51, 27), "     1.000,00        220,00") << sc;
      // The notice is gone; no squaring after a disagreement.
      EXPECT_EQ(mid(platform::screen().row_utf8(7), 40, 10), space(10));
      EXPECT_EQ(mid(record_of(bil(), "10101"), 129, 12), "000000122000");
    }
  }
  // Review mode 100 does not compare the row its caller is showing.
  fresh();
  install(euro_year("row date=1501 causal=050 debit=10101 credit=40101 amount=100000\n"),
          [&](demo::YearFiles& f) { mid_assign(f.incog1[0], 47, "0001937270"); });
  name_archive();
  state().PAGEROW.assign(3, std::string());
  state().FIRMX2 = 2;
  for (bool same : {true, false}) {
    SCOPED_TRACE(same);
    state().PAGEROW[2] = same ? files_.incog1[0] : files_.incog1[1];
    // A notice would wait for a key that never comes and end the run.
    if (same) script("");
    else script("Wait 0.5 Enter");
    fs::remove(host(dir_ + "ARCOG.BIL"));  // no pause on an old one before the key
    balance('S', 100);
    EXPECT_EQ(state().SE, 0);
  }
}

// The count at the end of row 1 while a review notice waits: the notice and
// its removal rewrote the message line, so the count after it is shown whole.
TEST_F(Balance, TheCountShowsWholeAfterANotice) {
  class Screens : public platform::HeadlessBackend {
   public:
    using HeadlessBackend::HeadlessBackend;
    void poll(double timeout, std::vector<platform::InputEvent>& out) override {
      if (timeout > 0) seen.push_back(platform::screen().row_utf8(1));
      HeadlessBackend::poll(timeout, out);
    }
    std::vector<std::string> seen;  // row 1 at each wait
  };
  platform::bios::set_simulated_clock(2026, 12, 21, 9 * 3600);
  auto backend = std::make_unique<Screens>(platform::parse_script("Wait 0.5 Enter Wait 0.5 Enter"));
  Screens* screens = backend.get();
  platform::set_backend(std::move(backend));
  std::string rows;
  for (int k = 1; k <= 12; ++k)
    rows += "row date=" + two(k) + "01 causal=050 debit=10101 credit=40101 amount=100000\n";
  install(euro_year(rows), [](demo::YearFiles& f) {
    // Rows 10 and 12 carry Lire amounts far from their Euro amounts.
    mid_assign(f.incog1[9], 47, "0001937270");
    mid_assign(f.incog1[11], 47, "0001937270");
  });
  name_archive();
  state().MSG = "Calcolo bilancio";
  balance('S', 0, "", '-');
  EXPECT_EQ(state().SE, 0);
  std::vector<std::string> counts;
  for (const std::string& r : screens->seen)
    if (counts.empty() || counts.back() != right(r, 5)) counts.push_back(right(r, 5));
  EXPECT_EQ(counts, (std::vector<std::string>{"   10", "   12"}));
}

TEST_F(Balance, AnEvenBalanceThatCannotBeReachedIsReported) {
  // Two rows of 900 Lire against one of 1800: a cent apart in Euro, on
  // accounts too small to take it.
  const std::string rows =
      "row date=1501 causal=050 debit=10502 amount=1800\nmore credit=10101 amount=900\n"
      "more credit=20101 amount=900\n";
  for (bool euro_row : {false, true}) {
    SCOPED_TRACE(euro_row);
    fresh();
    install(lire_year(rows + "row date=1601 causal=050 debit=30101 credit=40101 amount=1\n"),
            [&](demo::YearFiles& f) {
              if (!euro_row) return;
              mid_assign(f.incog1[3], 47, space(10));
              mid_assign(f.incog1[3], 94, "0000000100");
            });
    balance('S');
    EXPECT_EQ(state().SE, 0);
    std::string row1 = platform::screen().row_utf8(1);
    EXPECT_EQ(mid(row1, 33, 33) == "*Quadratura Euro-Lire impossibile", euro_row) << row1;
    double debit = 0, credit = 0;
    for (const auto& r : bil())
      if (is_account(r)) debit += amount(r, 129), credit += amount(r, 141);
    EXPECT_EQ(credit - debit, -1);
  }
}

TEST_F(Balance, TheSpreadingGoesOnUntilThreeChecksFromTheEleventhAgree) {
  // 35 registrations of 1800 Lire = 900 + 900 over three accounts: a cent
  // apart in Euro each, three cents squared a pass, so twelve passes.
  std::string rows;
  for (int k = 0; k < 35; ++k)
    rows += "row date=" + two(k % 28 + 1) +
            "01 causal=050 debit=10502 amount=1800\nmore credit=10101 amount=900\nmore credit=20101 amount=900\n";
  install(lire_year(rows));
  balance('S');
  EXPECT_EQ(state().SE, 0);
  EXPECT_EQ(platform::screen().row_utf8(1).find("Quadratura"), std::string::npos);
  double debit = 0, credit = 0;
  for (const auto& r : bil())
    if (is_account(r)) debit += amount(r, 129), credit += amount(r, 141);
  EXPECT_EQ(credit, debit);
}

// --- statuses and what a stopped run leaves -------------------------------------

// Fault injection: the n-th read or write of the file whose name ends as
// given fails with the given errno, once; an open of such a file fails always.
struct Fault {
  const char* call = "";   // "pread", "pwrite", "open"
  const char* file = "";   // "/ARCOG", "/INCOG1", "/ARCOG.BIL", "/ARCOG.BIS"
  int nth = 1;             // the call that fails; for "pread", the read that takes in record nth (128 bytes)
  int err = EIO;
};
Fault g_fault;
int g_calls = 0;

bool names(int fd) {
  char buf[4096];
  ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof buf - 1);
  if (n <= 0) return false;
  std::string p(buf, static_cast<size_t>(n)), want = g_fault.file;
  return p.size() >= want.size() && p.compare(p.size() - want.size(), want.size(), want) == 0;
}

ssize_t faulty_pread(int fd, void* buf, size_t n, off_t at) {
  const off_t record = static_cast<off_t>(g_fault.nth - 1) * 128;
  if (std::string(g_fault.call) == "pread" && names(fd) && at <= record && record < at + static_cast<off_t>(n)) {
    errno = g_fault.err;
    return -1;
  }
  return sys::real().pread(fd, buf, n, at);
}

ssize_t faulty_pwrite(int fd, const void* buf, size_t n, off_t at) {
  if (std::string(g_fault.call) == "pwrite" && names(fd) && ++g_calls == g_fault.nth) {
    errno = g_fault.err;
    return -1;
  }
  return sys::real().pwrite(fd, buf, n, at);
}

int faulty_open(const char* path, int flags, mode_t mode) {
  std::string p = path, want = g_fault.file;
  if (std::string(g_fault.call) == "open" && p.size() >= want.size() &&
      p.compare(p.size() - want.size(), want.size(), want) == 0) {
    errno = g_fault.err;
    return -1;
  }
  return sys::real().open(path, flags, mode);
}

TEST_F(Balance, AStoppedRunLeavesTheJournalAndAllButTwoColumnsOfTheArchive) {
  // ARCOG: 3 header records, the chart; the journal: its rows and the end mark.
  const std::string rows = lire_rows();
  struct Case {
    const char* name;
    std::string keys;  // typed before the run; each record and row polled takes one
    Fault fault;
    std::function<void(demo::YearFiles&)> edit;
    int se;
    bool reached_header3;
    const char* wdocout;
    const char* counter = "";  // the progress counter at the stop: where it came
  };
  install(lire_year(rows));
  const size_t chart = files_.arcog.size(), journal = files_.incog1.size();
  auto typed = [](size_t n) { return n ? "a*" + std::to_string(n) + " Esc" : std::string("Esc"); };
  const Case cases[] = {
      {"Esc at the first header", typed(0), {}, {}, 103, false, "", "     "},
      {"Esc after the headers", typed(3), {}, {}, 103, true, "", "    3"},
      {"Esc in the journal", typed(chart + 40), {}, {}, 103, true, "", "   40"},
      {"Esc in the squaring", typed(chart + journal + 2), {}, {}, 103, true, "", "    2"},
      {"ARCOG.BIL refused", "", {"open", "/ARCOG.BIL", 1, EACCES}, {}, 75, false, ""},
      {"ARCOG unreadable", "", {"pread", "/ARCOG", 2, EIO}, {}, 57, false, ""},
      {"INCOG1 unreadable", "", {"pread", "/INCOG1", 30, EIO}, {}, 57, true, ""},
      {"ARCOG.BIS refused", "", {"open", "/ARCOG.BIS", 1, EACCES}, {}, 75, true, ""},
      {"ARCOG.BIS full", "", {"pwrite", "/ARCOG.BIS", 5, ENOSPC}, {}, 61, true, ""},
      {"ARCOG.BIL full", "", {"pwrite", "/ARCOG.BIL", 7, ENOSPC}, {}, 61, true, ""},
      {"a fourth header", "", {}, [](demo::YearFiles& f) { f.arcog.insert(f.arcog.begin() + 3, f.arcog[2]); }, 102,
       true, ""},
      {"an unknown row", "", {}, [](demo::YearFiles& f) { f.incog1[9][0] = 'Z'; }, -1, true, ""},
      {"a cancelled account", "", {},
       [](demo::YearFiles& f) {
         for (auto& r : f.arcog)
           if (mid(r, 9, 5) == "40101") r[1] = 'c';
       },
       -1, true, "40101 010101"},
      {"a cancelled group", "", {},
       [](demo::YearFiles& f) {
         for (auto& r : f.arcog)
           if (is_group(r) && mid(r, 14, 3) == "301") r[1] = 'c';
       },
       -1, true, "301 010102"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    script(c.keys);
    install(lire_year(rows), c.edit);
    const std::string incog = slurp(host(dir_ + "INCOG1")), arcog = slurp(host(dir_ + "ARCOG"));
    g_fault = c.fault;
    g_calls = 0;
    sys::table().pread = faulty_pread;
    sys::table().pwrite = faulty_pwrite;
    sys::table().open = faulty_open;
    balance('X', 0, "", '+');
    sys::restore();
    EXPECT_EQ(state().SE, c.se);
    EXPECT_EQ(lib().WDOCOUT, c.wdocout);
    if (*c.counter) {
      EXPECT_EQ(lib().WSKEY, c.counter);
    }
    EXPECT_EQ(state().MSG, "");
    EXPECT_FALSE(fs::exists(host(dir_ + "ARCOG.BIL")));
    EXPECT_FALSE(fs::exists(host(dir_ + "ARCOG.BIS")));
    EXPECT_EQ(slurp(host(dir_ + "INCOG1")), incog);
    // Record 3: column 126 the option once the copy got there; 127 takes 128's letter.
    std::string want = arcog;
    if (c.reached_header3) want[2 * 128 + 125] = 'X';
    want[2 * 128 + 126] = want[2 * 128 + 127];
    EXPECT_EQ(slurp(host(dir_ + "ARCOG")), want);
    EXPECT_EQ(arcog[2 * 128 + 126], 'L');
    EXPECT_EQ(want[2 * 128 + 126], 'E');
    EXPECT_EQ(state().FIRM[1][363], c.reached_header3 ? 'X' : ' ');
  }
  // A good run changes column 126 alone.
  fresh();
  install(lire_year(rows));
  const std::string arcog = slurp(host(dir_ + "ARCOG")), incog = slurp(host(dir_ + "INCOG1"));
  balance('X');
  EXPECT_EQ(state().SE, 0);
  std::string want = arcog;
  want[2 * 128 + 125] = 'X';
  EXPECT_EQ(slurp(host(dir_ + "ARCOG")), want);
  EXPECT_EQ(slurp(host(dir_ + "INCOG1")), incog);
  EXPECT_FALSE(fs::exists(host(dir_ + "ARCOG.BIS")));
}

// A count wider than its field shows its last digits, on the screen as in
// WSKEY: stopped at journal row 100, a field of two shows "00".
TEST_F(Balance, TheCountKeepsItsLastDigitsInANarrowField) {
  install(lire_year(lire_rows()));
  const size_t chart = files_.arcog.size();
  script("a*" + std::to_string(chart + 100) + " Esc");
  lib().WROW = state().FIRM[1];
  state().CA[236] = 'S';
  lib().WMODE = 0;
  lib().WSKEY = "  ";
  VDOBIL();
  EXPECT_EQ(state().SE, 103);
  EXPECT_EQ(lib().WSKEY, "00");
  EXPECT_EQ(right(platform::screen().row_utf8(1), 3), " 00");
}

int faulty_fstat(int fd, struct stat* st) {
  if (std::string(g_fault.call) == "fstat" && names(fd) && ++g_calls == g_fault.nth) {
    errno = g_fault.err;
    return -1;
  }
  return sys::real().fstat(fd, st);
}

int faulty_unlink(const char* path) {
  std::string p = path, want = g_fault.file;
  if (std::string(g_fault.call) == "unlink" && p.size() >= want.size() &&
      p.compare(p.size() - want.size(), want.size(), want) == 0 && ++g_calls == g_fault.nth) {
    errno = g_fault.err;
    return -1;
  }
  return sys::real().unlink(path);
}

TEST_F(Balance, AFailedWorkFileOpenLeavesNothingAndAVanishedOldFileIsARefusal) {
  struct Case {
    const char* name;
    bool old_bil;  // an ARCOG.BIL of an earlier run is there
    Fault fault;
    int se;
  };
  const Case cases[] = {
      // The open makes the file, then fails: the empty file it made goes.
      {"ARCOG.BIL made and its open failed", false, {"fstat", "/ARCOG.BIL", 1, EIO}, 57},
      {"ARCOG.BIS made and its open failed", false, {"fstat", "/ARCOG.BIS", 1, EIO}, 57},
      // Another run deleted the old file during the open's pause: it holds the new one.
      {"the old ARCOG.BIL deleted by another run", true, {"unlink", "/ARCOG.BIL", 1, ENOENT}, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    install(lire_year(lire_rows()));
    if (c.old_bil) test::put_file(host(dir_ + "ARCOG.BIL"), std::string(160, 'x'));
    g_fault = c.fault;
    g_calls = 0;
    sys::table().fstat = faulty_fstat;
    sys::table().unlink = faulty_unlink;
    balance('X');
    sys::restore();
    EXPECT_EQ(state().SE, c.se);
    EXPECT_EQ(fs::exists(host(dir_ + "ARCOG.BIL")), c.old_bil);
    EXPECT_FALSE(fs::exists(host(dir_ + "ARCOG.BIS")));
  }
}

TEST_F(Balance, ADamagedArchiveIsRefusedAndNeverBalanced) {
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
  };
  const Case cases[] = {
      {"its first bytes cut", [](std::string& a) { a.erase(0, 40); }},
      {"its first record cut", [](std::string& a) { a.erase(0, 128); }},
      {"a piece of a record after the last", [](std::string& a) { a += std::string(50, 'C'); }},
      {"a header record of another firm", [](std::string& a) { a.replace(128 + 2, 6, "000099"); }},
      {"a header record that is not one", [](std::string& a) { a[256] = 'C'; }},
      {"a zeroed header", [](std::string& a) { a.replace(0, 384, std::string(384, '\0')); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    install(lire_year(lire_rows()));
    std::string arcog = slurp(host(dir_ + "ARCOG"));
    c.damage(arcog);
    test::put_file(host(dir_ + "ARCOG"), arcog);
    balance('X');
    EXPECT_EQ(state().SE, kDamagedArchive);
    EXPECT_FALSE(fs::exists(host(dir_ + "ARCOG.BIL")));
    EXPECT_EQ(slurp(host(dir_ + "ARCOG")), arcog) << "the damaged archive is not written to";
  }
}

}  // namespace
}  // namespace vardo
