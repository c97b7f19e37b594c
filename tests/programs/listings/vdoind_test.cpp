// The journal's account index: the chains it builds, read back by the chain
// reader, on small journals made for each case and on the demo firms against
// a scan of the whole journal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/files/wtked004.hpp"
#include "library/format/xdate.hpp"
#include "library/index/vdogtd.hpp"
#include "library/money/vdoeur.hpp"
#include "platform/dosfile.hpp"
#include "programs/balance/vdocalbil.hpp"
#include "accounting/balance/vdobil.hpp"
#include "programs/frame/frame.hpp"
#include "programs/listings/vardo32run.hpp"
#include "programs/listings/vdoind.hpp"
#include "tests/programs/listings/ledgerfixture.hpp"
#include "tests/support/bigfirm.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
using std::string;
using std::vector;

// A journal row of kind "F": registration DDMM, causal, debit and credit.
string jrow(const string& ddmm, const string& causal, const string& debit, const string& credit) {
  string r = space(128);
  mid_assign(r, 1, "F ");
  mid_assign(r, 9, "010101");
  mid_assign(r, 15, ddmm);
  mid_assign(r, 19, causal);
  mid_assign(r, 37, pad(debit, 5));
  mid_assign(r, 42, pad(credit, 5));
  mid_assign(r, 47, "      1000");
  return r;
}

class IndexTest : public test::LedgerTest {
 public:
  // Firm 1 with `rows` as its journal (row n at record n; blank rows are
  // not journal rows).
  void journal(const std::map<long, string>& rows, long count) {
    open_year("000001");
    string bytes(static_cast<size_t>(count) * 128, ' ');
    for (const auto& [n, row] : rows) bytes.replace(static_cast<size_t>(n - 1) * 128, 128, pad(row, 128));
    test::put_file(host(state().FIRMDIR + "INCOG1"), bytes);
    open_year("000001");
  }
  // VDOIND over a range and period; SE.
  int build(const string& first = "00000", const string& last = "99999", int mode = 0,
            const string& from = "010126", const string& to = "311226") {
    LibraryBlock& L = lib();
    L.WFIELD = first;
    L.WPATH = last;
    L.WMASK = from;
    L.P4 = to;
    L.WMODE = mode;
    VDOIND();
    return state().SE;
  }
  // The rows of an account's chain, the index opened on 3 for the reading.
  vector<int> chain(const string& code) {
    ChannelGuard guard;
    dosfile::open(3, "INCOG1.IND", dosfile::Mode::Random, 128);
    guard.own(3);
    vector<int> rows;
    const int head = ACCFIND(code);
    string b;
    dosfile::get(3, head, b);
    if (head <= 0 || char_at(b, 1) != 'F') return rows;
    ChainReader reader(head);
    for (int r = reader.NEXTROW(); r != 0; r = reader.NEXTROW()) rows.push_back(r);
    return rows;
  }
  string block(long n) {
    ChannelGuard guard;
    dosfile::open(3, "INCOG1.IND", dosfile::Mode::Random, 128);
    guard.own(3);
    string b;
    dosfile::get(3, n, b);
    return b;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove(platform::dospath::workdir() / "INCOG1.IND", ec);
    LedgerTest::TearDown();
  }
};

vector<int> seq(int from, int to, int step = 1) {
  vector<int> v;
  for (int i = from; i <= to; i += step) v.push_back(i);
  return v;
}

TEST_F(IndexTest, ChainsOfTheCases) {
  struct Case {
    string name;
    std::map<long, string> rows;
    string first = "00000", last = "99999";
    std::map<string, vector<int>> chains;  // account: its rows
    bool no_fiscal_year = false, no_purchase_vat = false;
  };
  std::map<long, string> runs{{10, jrow("1001", "050", "10101", "10502")},
                              {11, jrow("1101", "050", "10101", "10502")},
                              {12, jrow("1201", "050", "10101", "10502")},
                              {15, jrow("1501", "050", "10101", "10502")}};
  std::map<long, string> apart;
  for (int i = 0; i < 56; ++i) apart[1 + 2 * i] = jrow("1002", "050", "10102", "");
  const Case cases[] = {
      {"a run of three and one row", runs, "00000", "99999", {{"10101", {10, 11, 12, 15}}, {"10502", {10, 11, 12, 15}}}},
      {"56 rows apart: a second block", apart, "00000", "99999", {{"10102", seq(1, 111, 2)}}},
      {"one account twice in a row",
       {{3, jrow("0101", "050", "10101", "10101")}, {4, jrow("0201", "020", "10401", "70001")}},
       "00000", "99999", {{"10101", {3, 3}}, {"10401", {4, 4}}, {"70001", {4}}}},
      {"the range", runs, "10200", "99999", {{"10101", {}}, {"10502", {10, 11, 12, 15}}}},
      {"an account missing from the key table", {{5, jrow("0101", "050", "10999", "10101")}}, "00000", "99999",
       {{"10101", {5}}}},
      {"rows after the period end, rows of another kind",
       {{1, jrow("0101", "050", "10101", "")}, {2, "C" + jrow("0101", "050", "10101", "").substr(1)},
        {3, "FD" + jrow("0101", "050", "10101", "").substr(2)}, {4, jrow("0101", "050", "10101", "")}},
       "00000", "99999", {{"10101", {1, 4}}}},
      {"no fiscal year: the journal's dates", runs, "00000", "99999", {{"10101", {10, 11, 12, 15}}}, true},
      {"a blank first VAT account ends the row",
       {{7, jrow("0101", "022", "30102", "70002")}}, "00000", "99999", {{"30102", {7}}, {"20303", {}}}, false, true},
  };
  for (const auto& c : cases) {
    journal(c.rows, 120);
    if (c.no_fiscal_year) mid_assign(state().FIRM[static_cast<size_t>(state().FIRMX)], 86, "000000000000");
    if (c.no_purchase_vat) mid_assign(state().FIRM[static_cast<size_t>(state().FIRMX)], 208, "     ");
    ASSERT_EQ(build(c.first, c.last), 0) << c.name;
    EXPECT_TRUE(dosfile::is_open(2)) << c.name;
    EXPECT_FALSE(dosfile::is_open(3)) << c.name;
    for (const auto& [code, rows] : c.chains) EXPECT_EQ(chain(code), rows) << c.name << " " << code;
  }
}

TEST_F(IndexTest, BlocksOfARunAndOfAFullHead) {
  std::map<long, string> rows{{10, jrow("1001", "050", "10101", "")},
                              {11, jrow("1101", "050", "10101", "")},
                              {12, jrow("1201", "050", "10101", "")},
                              {15, jrow("1501", "050", "10101", "")}};
  for (int i = 0; i < 56; ++i) rows[20 + 2 * i] = jrow("1002", "050", "10102", "");
  journal(rows, 200);
  ASSERT_EQ(build(), 0);
  const long records = dosfile::records(2);
  const int a = ACCFIND("10101"), b = ACCFIND("10102");
  const string head = block(a);
  EXPECT_EQ(left(head, 2), "F\x15");  // last entry at 21
  EXPECT_EQ(cvi(mid(head, 3, 2)), a);
  EXPECT_EQ(cvi(mid(head, 5, 2)), 0);
  EXPECT_EQ(mid(head, 9, 5), "10101");
  EXPECT_EQ(cvi(mid(head, 17, 2)), 10);
  EXPECT_EQ(cvi(mid(head, 19, 2)), -2);
  EXPECT_EQ(cvi(mid(head, 21, 2)), 15);
  EXPECT_EQ(mid(head, 23, 2), string(2, '\0'));
  const string full = block(b);
  EXPECT_EQ(static_cast<unsigned char>(full[1]), 125);
  EXPECT_EQ(cvi(mid(full, 5, 2)), records + 1);
  const string tail = block(records + 1);
  EXPECT_EQ(left(tail, 2), "F\x11");
  EXPECT_EQ(cvi(mid(tail, 3, 2)), b);
  EXPECT_EQ(cvi(mid(tail, 5, 2)), 0);
  EXPECT_EQ(cvi(mid(tail, 7, 2)), b);
  EXPECT_EQ(mid(tail, 9, 5), "10102");
  EXPECT_EQ(cvi(mid(tail, 17, 2)), 20 + 2 * 55);
  // An account without rows keeps the archive's record.
  EXPECT_EQ(char_at(block(ACCFIND("10201")), 1), 'C');
}

TEST_F(IndexTest, NumbersAbove32767StopTheBuild) {
  // A row above 32767 in record order and in date order.
  for (int mode : {0, -1}) {
    journal({{1, jrow("0101", "050", "10101", "")}, {32768, jrow("0201", "050", "10101", "")}}, 32768);
    EXPECT_EQ(build("00000", "99999", mode), kIndexOverflow) << mode;
  }
  // 32767 rows are still indexed.
  journal({{32767, jrow("0201", "050", "10101", "")}}, 32767);
  EXPECT_EQ(build(), 0);
  EXPECT_EQ(chain("10101"), vector<int>{32767});
  // A new block above 32767: the archive already fills the numbers.
  std::map<long, string> rows;
  for (int i = 0; i < 56; ++i) rows[1 + 2 * i] = jrow("1002", "050", "10102", "");
  journal(rows, 120);
  string arcog = test::slurp(host(state().FIRMDIR + "ARCOG"));
  dosfile::close(2);
  arcog.resize(32767 * 128, ' ');
  test::put_file(host(state().FIRMDIR + "ARCOG"), arcog);
  open_year("000001");
  EXPECT_EQ(build(), kIndexOverflow);
}

// The rows of every account, as a scan of the journal finds them: the debit
// and credit accounts, the VAT account of the causal's kind and the second
// VAT account of a causal of group "8".
std::map<string, vector<std::pair<string, int>>> scan(const string& last, const string& yy) {
  const SharedState& S = state();
  const string& firm = S.FIRM[static_cast<size_t>(S.FIRMX)];
  string window = DATEKEY(mid(firm, 86, 6)) + DATEKEY(mid(firm, 92, 6));
  if (!(right(window, 2) > "00")) window = DATEKEY(mid(firm, 12, 6)) + DATEKEY(mid(firm, 18, 6));
  std::map<string, vector<std::pair<string, int>>> out;
  const long n = dosfile::records(1);
  for (long r = 1; r <= n; ++r) {
    string row;
    dosfile::get(1, r, row);
    row = pad(row, 128);
    if (char_at(row, 1) != 'F' || char_at(row, 2) >= 'D') continue;
    const string mmdd = mid(row, 17, 2) + mid(row, 15, 2);
    const string key = (mid(window, 5, 4) > mmdd ? mid(window, 9, 4) : left(window, 4)) + mmdd;
    if (key > last) continue;
    string c = causal_entry(row, 60);
    if (val(mid(row, 19, 3)) >= 500) {
      string slots = mid(c, 50, 10);
      complete_slots(slots, c, row, yy);
      mid_assign(c, 50, slots);
    }
    vector<string> codes{mid(row, 37, 5), mid(row, 42, 5)};
    if (S.REGIME != 0) {
      if (codes[0][0] < '0') codes[0] = mid(c, 50, 5);
      if (codes[1][0] < '0') codes[1] = mid(c, 55, 5);
    }
    const int kind = static_cast<int>(val(mid(c, 6, 1)));
    const long at[] = {0, 213, 218, 213, 208};
    if (kind >= 1 && kind <= 4) {
      codes.push_back(mid(firm, at[kind], 5));
      if (char_at(c, 1) == '8') codes.push_back(mid(firm, char_at(row, 35) == 'C' ? 213 : 223, 5));
    }
    for (size_t i = 0; i < codes.size(); ++i) {
      if (codes[i][0] < '0') {
        if (i >= 2) break;
        continue;
      }
      if (ACCFIND(codes[i]) > 0) out[codes[i]].push_back({key, static_cast<int>(r)});
    }
  }
  return out;
}

// The chains of every account of the benchmarks' full Lire year (32,767
// rows), in record order and in date order, against the scan.
TEST_F(IndexTest, ChainsOfAFullYearAgainstAScan) {
  open_year("000001");
  // One record of the journal is its header: 32,766 rows fill the 32,767 records.
  const FirmYear fy = test::install_big_firm(kIndexLimit - 1);
  for (int mode : {0, -1}) {
    test::reset_all();
    script("");
    open_firm(fy);
    ASSERT_EQ(dosfile::records(1), kIndexLimit);
    ASSERT_EQ(build("00000", "99999", mode, "010101", "311201"), 0) << mode;
    const auto expected = scan(DATEKEY("311201"), "01");
    EXPECT_GT(expected.size(), 300u);
    size_t rows = 0;
    for (const auto& [code, list] : expected) {
      vector<int> want;
      for (const auto& p : list) want.push_back(p.second);
      vector<int> got = chain(code);
      if (mode < 0) {
        std::map<int, string> key_of;
        for (const auto& p : list) key_of[p.second] = p.first;
        for (size_t i = 1; i < got.size(); ++i) ASSERT_LE(key_of[got[i - 1]], key_of[got[i]]) << code;
        std::sort(got.begin(), got.end());
      }
      ASSERT_EQ(got, want) << mode << " " << code;
      rows += got.size();
    }
    EXPECT_GT(rows, 32767u) << "postings indexed";
  }
}

TEST_F(IndexTest, ChainsOfTheDemoFirmsAgainstAScan) {
  struct Firm {
    string code;
    bool current;
  } firms[] = {{"000001", true}, {"000001", false}, {"000002", true}, {"000003", true},
               {"000004", true}, {"000004", false}, {"000005", true}, {"000006", true}};
  for (const auto& f : firms) {
    for (int mode : {0, -1}) {
      open_year(f.code, f.current);
      const string& firm = state().FIRM[static_cast<size_t>(state().FIRMX)];
      string from = mid(firm, 86, 6), to = mid(firm, 92, 6);
      if (!(to > "000000")) {
        from = mid(firm, 12, 6);
        to = mid(firm, 18, 6);
      }
      const string name = f.code + (f.current ? " current " : " past ") + std::to_string(mode);
      ASSERT_EQ(build("00000", "99999", mode, from, to), 0) << name;
      const auto expected = scan(DATEKEY(to), right(to, 2));
      EXPECT_FALSE(expected.empty()) << name;
      for (const auto& [code, rows] : expected) {
        vector<int> want;
        for (const auto& p : rows) want.push_back(p.second);
        vector<int> got = chain(code);
        if (mode < 0) {
          // Date order: the same rows, their dates never going back.
          std::map<int, string> key_of;
          for (const auto& p : rows) key_of[p.second] = p.first < DATEKEY(from) ? "00000000" : p.first;
          for (size_t i = 1; i < got.size(); ++i) EXPECT_LE(key_of[got[i - 1]], key_of[got[i]]) << name << " " << code;
          std::sort(got.begin(), got.end());
        }
        EXPECT_EQ(got, want) << name << " " << code << " regime " << state().REGIME;
      }
    }
  }
}

// Each account's postings, decoded row by row over its chain for the fiscal
// year, against the balance file that the ledger print had recomputed: its
// debit and credit totals less the units the squaring added (a positive
// counter on the debit side, a negative one on the credit side).
TEST_F(IndexTest, DecodedPostingsAgainstTheBalanceFile) {
  // Differences the rules of the two computations explain: firm, year,
  // currency, account, and why.
  struct Explained {
    string firm;
    bool current;
    char currency;
    string account;
    const char* why;
  };
  // The rows converted one by one (VDOEUR) differ by a unit from the
  // balance's own conversion; the squaring's counter is then on the other
  // side, and the ledger's correction (taken from the first posting whose
  // sign it keeps) brings the card's totals to the balance file's.
  const vector<Explained> explained = {
      {"000004", false, 'E', "10401", "96578/96577 against 96577/96576: a cent on each side, counter -1"},
      {"000005", true, 'L', "10101", "15490160/0 against 15490159/-1: a Lira on the debit, counter -1"},
  };
  struct Firm {
    string code;
    bool current;
  } firms[] = {{"000001", true}, {"000001", false}, {"000002", true}, {"000003", true},
               {"000004", true}, {"000004", false}, {"000005", true}, {"000006", true}};
  vector<string> found;
  for (const auto& f : firms) {
    for (char currency : {'L', 'E'}) {
      open_year(f.code, f.current);
      const string firm = state().FIRM[static_cast<size_t>(state().FIRMX)];
      string from = mid(firm, 86, 6), to = mid(firm, 92, 6);
      if (!(mid(firm, 86, 2) > "00")) {
        from = "0101" + mid(firm, 16, 2);
        to = "3112" + mid(firm, 22, 2);
      }
      // The ledger print recomputes the balance file for the period.
      ledger({.from = from, .to = to, .first = "00000", .last = "00000", .currency = currency});
      const string bil = test::slurp(host(state().FIRMDIR + "ARCOG.BIL"));
      open_year(f.code, f.current);
      ASSERT_EQ(build("00000", "99999", 0, from, to), 0);
      frame::frame().FIRMREC = firm;
      ledger::ledger() = ledger::Ledger{};
      ledger::ledger().CURMODE = currency == 'E' ? -1 : 0;
      ledger::ledger().BALTO = to;
      ChannelGuard guard;
      dosfile::open(3, "INCOG1.IND", dosfile::Mode::Random, 128);
      guard.own(3);
      const SharedState& S = state();
      for (int i = S.KEYB; i <= S.KEYC; ++i) {
        const int n = cvi(mid(DE(i), 5, 2));
        string head;
        dosfile::get(3, n, head);
        const string code = mid(head, 9, 5);
        if (n <= 0 || char_at(head, 1) != 'F') continue;
        double debit = 0, credit = 0;
        ChainReader chain(n);
        for (;;) {
          const int r = chain.NEXTROW();
          string row;
          if (r > 0) {
            dosfile::get(1, r, row);
            row = pad(row, 128);
            VDOEUR(row);
          }
          ledger::ROWDECODE(row);
          for (const string& e : ledger::ledger().REGROWS)
            for (const auto& p : ledger::postings(e))
              if (p.code == code) (p.value() >= 0 ? debit : credit) += std::fabs(p.value());
          if (r == 0) break;
        }
        const string rec = bil.substr(static_cast<size_t>(n - 1) * 160, 160);
        const bool euro = currency == 'E';
        const double c = val(mid(rec, euro ? 157 : 153, 4));
        const double want_debit = val(mid(rec, euro ? 129 : 97, 12)) - std::max(c, 0.0);
        const double want_credit = val(mid(rec, euro ? 141 : 109, 12)) - std::max(-c, 0.0);
        if (debit == want_debit && credit == want_credit) continue;
        const string what = f.code + (f.current ? " current " : " past ") + currency + " " + code + ": " +
                            str(debit) + "/" + str(credit) + " against " + str(want_debit) + "/" + str(want_credit);
        const bool known = std::any_of(explained.begin(), explained.end(), [&](const Explained& x) {
          return x.firm == f.code && x.current == f.current && x.currency == currency && x.account == code;
        });
        if (!known) found.push_back(what);
      }
    }
  }
  EXPECT_EQ(found, vector<string>{});
}

// The squaring's correction goes into the first posting whose sign it
// keeps, and never into one whose sign it would change.
TEST_F(IndexTest, TheCorrectionKeepsThePostingsSign) {
  auto euro = [](string row, const string& cents) {
    mid_assign(row, 47, space(10));
    mid_assign(row, 94, rpad(cents, 10));
    return row;
  };
  journal({{1, euro(jrow("0101", "050", "10502", "10101"), "5000")},
           {2, euro(jrow("0201", "050", "10101", "10502"), "20000")},
           {3, euro(jrow("0301", "050", "10502", "10102"), "5000")}},
          3);
  const string dir = state().FIRMDIR;
  const int a = ACCFIND("10101"), b = ACCFIND("10102");
  const string bytes = ledger({.first = "10101", .last = "10102"}, [this, a, b, dir] {
    balance::balance_calls().vdobil = [this, a, b, dir] {
      VDOBIL();
      const auto bil = host(dir + "ARCOG.BIL");
      string s = test::slurp(bil);
      for (int n : {a, b}) s.replace(static_cast<size_t>(n - 1) * 160 + 156, 4, "9999");
      test::put_file(bil, s);
    };
  });
  // 10101: -50,00 would turn positive; 200,00 takes the 99,99.
  EXPECT_NE(bytes.find("Totali progressivi                            299,99         50,00"), string::npos) << bytes;
  // 10102: its only posting would change sign: no correction.
  EXPECT_NE(bytes.find("Totali progressivi                              0,00         50,00"), string::npos) << bytes;
}

}  // namespace
}  // namespace vardo
