// The demo firms' prints checked against each other: every figure that two
// prints (or a print and its own lines) both show must agree to the cent.
// The checks compare prints with prints, never with fixed demo figures, so
// they hold whatever rows the demo firms carry.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/print/wtked141.hpp"
#include "platform/office.hpp"
#include "programs/cflist/vardo25.hpp"
#include "programs/balance/vardo30.hpp"
#include "programs/books/books.hpp"
#include "programs/books/vardo31.hpp"
#include "programs/listings/vardo32.hpp"
#include "tests/programs/balance/balancefixture.hpp"
#include "tests/programs/balance/cee29fixture.hpp"
#include "tests/programs/books/bookoptions.hpp"
#include "tests/programs/cflist/cflfixture.hpp"
#include "tests/programs/costrev/costrevfixture.hpp"
#include "tests/programs/listings/ledgerfixture.hpp"
#include "tests/programs/vat/vat35fixture.hpp"

namespace vardo {
namespace {

using std::string;
using std::vector;

// An amount as the prints write it: "1.234,56", "1.234", a trailing "-" for
// a negative one (or a leading one, as some pictures put it; a trailing "+"
// marks a positive one). Its value in the print's smallest unit (cents when it has
// decimals); nothing when the text is not an amount, or has no decimals and
// `cents` asks for them.
std::optional<long long> amount(const string& text, bool cents = true) {
  static const std::regex with_cents(R"((-?)(\d{1,3}(?:\.\d{3})*),(\d\d)([-+]?))");
  static const std::regex whole(R"((-?)(\d{1,3}(?:\.\d{3})*)([-+]?))");
  std::smatch m;
  string digits, sign;
  if (std::regex_match(text, m, with_cents)) {
    digits = m[2].str() + m[3].str();
    sign = m[1].str() + m[4].str();
  } else if (!cents && std::regex_match(text, m, whole)) {
    digits = m[2];
    sign = m[1].str() + m[3].str();
  } else {
    return std::nullopt;
  }
  long long v = 0;
  for (char c : digits)
    if (c != '.') v = v * 10 + (c - '0');
  if (sign.size() > 1) return std::nullopt;  // a sign on both sides
  return sign == "-" ? -v : v;
}

// An amount of a print line and the column (from 1) of its last digit.
struct Figure {
  long long value;
  size_t end;
};

// The amounts of a line, left to right: the words between blanks that read
// as amounts.
vector<Figure> figures(const string& line, bool cents = true) {
  vector<Figure> out;
  for (size_t p = 0; p < line.size();) {
    if (line[p] == ' ') {
      ++p;
      continue;
    }
    size_t e = line.find(' ', p);
    if (e == string::npos) e = line.size();
    string word = line.substr(p, e - p);
    if (word.size() > 1 && word.back() == '*') word.pop_back();  // a total's mark
    // A negative amount's sign may touch the next column ("500,00-10").
    const size_t sign = word.find('-', 1);
    if (!amount(word, cents) && sign != string::npos && sign + 1 < word.size()) word.resize(sign + 1);
    if (auto v = amount(word, cents)) out.push_back({*v, p + word.size() - (word.back() == '-' || word.back() == '+' ? 1 : 0)});
    p = e;
  }
  return out;
}

// The amount of `fs` whose last digit is at column `end`, if any.
std::optional<long long> at_column(const vector<Figure>& fs, size_t end) {
  for (const Figure& f : fs)
    if (f.end == end) return f.value;
  return std::nullopt;
}

// The lines of a print: each ends with a carriage return; form feeds and the
// printer's control bytes at a line's start are left out.
vector<string> print_lines(const string& bytes) {
  vector<string> out;
  string cur;
  for (char ch : bytes) {
    if (ch == '\r') {
      size_t k = cur.find_first_not_of("\n\f\x12\x0f\x14");
      out.push_back(k == string::npos ? string() : cur.substr(k));
      cur.clear();
    } else {
      cur += ch;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

bool has(const string& line, const char* text) { return line.find(text) != string::npos; }

class CrossCheck : public test::LedgerTest {
 protected:
  void open_period(const string& firm, bool current) { open_year(firm, current); }

  // The journal book (print 3101) of the firm open, trial, between two dates
  // with the carried totals `debit` and `credit` (12 digits, cents).
  string journal(const string& from, const string& to, const string& debit = "000000000000",
                 const string& credit = "000000000000") {
    SharedState& S = state();
    const string text = pad(test::book_options(from, to, debit, credit), 110) + record('Z');
    S.P21 = static_cast<int>(S.CA.size()) + 7;
    S.P22 = static_cast<int>(text.size());
    S.CA += pad("$3101," + text, 160);
    S.PRTCODE = 3101;
    try {
      run(31, [&] {
        open_output();
        state().PRTCMD = 101;
        WTKED141();
        state().SE = state().SHOWN = 101;
        VARDO31();
      });
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << "\n" << test::screen_text(1) << "\n" << test::screen_text(25);
    }
    string bytes = test::slurp(host("C:\\VARDO\\OUT.TXT"));
    std::error_code ec;
    std::filesystem::remove(host("C:\\VARDO\\OUT.TXT"), ec);
    if (!bytes.empty() && bytes.back() == '\x1a') bytes.pop_back();
    return bytes;
  }
  // The trial balance (print 3001) of the firm open between two dates.
  string trial_balance(const string& from, const string& to) {
    test::BalanceTest::Balance o;
    o.from = from;
    o.to = to;
    return print(30, test::BalanceTest::balance_text(o), 'Z', "BILVARDO", VARDO30);
  }
  // The ledger cards (print 3201) of every account between two dates.
  string cards(const string& from, const string& to) {
    Card c;
    c.from = from;
    c.to = to;
    return ledger(c);
  }
};

// --- The journal book ------------------------------------------------------

// Its carried totals at the top of each page follow from the rows printed
// before; the final totals are the first carried totals plus every row's
// amount, and debit equals credit.
TEST_F(CrossCheck, JournalBookTotalsAreItsRowsAndBalance) {
  struct Case {
    string firm, from, to, debit = "000000000000", credit = "000000000000";
  } cases[] = {
      {"000001", "010126", "310126", "000001234560", "000001234560"},
      {"000001", "010126", "311226"},
      {"000001", "010726", "310726"},
      {"000003", "010126", "310326"},
      {"000005", "010126", "311226"},
      {"000006", "010126", "311226"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firm + " " + c.from + "-" + c.to);
    open_period(c.firm, true);
    const vector<string> lines = print_lines(journal(c.from, c.to, c.debit, c.credit));
    // The last totals line gives the two amount columns. The book closes
    // each month with its totals, which carry on to the next month.
    std::optional<Figure> tot_d, tot_c;
    for (const string& l : lines)
      if (has(l, "Totali")) {
        const vector<Figure> fs = figures(l);
        ASSERT_EQ(fs.size(), 2u) << l;
        tot_d = fs[0];
        tot_c = fs[1];
      }
    ASSERT_TRUE(tot_d) << "the book prints its totals: " << state().MSG;
    std::optional<long long> carried_d, carried_c;
    long long d = 0, cr = 0;
    int rows = 0;
    for (const string& l : lines) {
      const vector<Figure> fs = figures(l);
      if (has(l, "Riporto") || has(l, "Totali")) {
        ASSERT_EQ(fs.size(), 2u) << l;
        if (!carried_d) {
          // The first carried totals: what the book starts from.
          ASSERT_TRUE(has(l, "Riporto")) << l;
          carried_d = d = fs[0].value;
          carried_c = cr = fs[1].value;
        } else {
          EXPECT_EQ(fs[0].value, d) << "debit carried and totalled: " << l;
          EXPECT_EQ(fs[1].value, cr) << "credit carried and totalled: " << l;
        }
        if (has(l, "Totali")) {
          EXPECT_EQ(fs[0].value, fs[1].value) << "the book's debit and credit totals: " << l;
        }
        continue;
      }
      if (auto v = at_column(fs, tot_d->end)) d += *v, ++rows;
      if (auto v = at_column(fs, tot_c->end)) cr += *v, ++rows;
    }
    EXPECT_GT(rows, 0);
    ASSERT_TRUE(carried_d);
    EXPECT_EQ(*carried_d, *carried_c) << "the carried totals balance";
  }
}

// --- The trial balance and the ledger cards ---------------------------------

// A trial balance read back: its accounts' balances (debit positive) and its
// sections' totals and balances.
struct TrialBalance {
  std::map<string, long long> accounts;  // account code -> balance
  struct Section {
    string title;
    char kind = ' ';  // the first digit of its accounts' codes
    long long sums[4] = {0, 0, 0, 0};  // the group totals' four columns
    std::optional<vector<long long>> totals;  // the "Totali" line
    std::optional<long long> balance;  // the "Saldo" line, debit positive
  };
  vector<Section> sections;
};

// The amount columns of the balance print: balance debit and credit, progressive
// debit and credit (their last digits).
constexpr size_t kBalanceColumns[4] = {59, 74, 89, 104};

TrialBalance read_balance(const vector<string>& lines) {
  static const std::regex account(R"( \d{3}  (\d{5}) .*)");
  static const std::regex group(R"([ *]\d{3}     .*)");
  TrialBalance b;
  TrialBalance::Section cur;
  long long net = 0, prog[2] = {0, 0};  // the group's accounts so far
  bool open = false;
  for (const string& l : lines) {
    std::smatch m;
    const vector<Figure> fs = figures(l);
    long long col[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) col[k] = at_column(fs, kBalanceColumns[k]).value_or(0);
    if (std::regex_match(l, m, account)) {
      open = true;
      EXPECT_EQ(col[0] - col[1], col[2] - col[3]) << "balance = progressive debit - credit: " << l;
      b.accounts[m[1]] = col[0] - col[1];
      cur.kind = m[1].str()[0];
      net += col[0] - col[1];
      prog[0] += col[2];
      prog[1] += col[3];
    } else if (std::regex_match(l, group) && !fs.empty()) {
      // A group's totals: its accounts' net balance in one of the balance
      // columns, and their progressive totals; the section adds up its groups.
      EXPECT_EQ(col[0] - col[1], net) << "group balance: " << l;
      EXPECT_EQ(col[2], prog[0]) << "group progressive debit: " << l;
      EXPECT_EQ(col[3], prog[1]) << "group progressive credit: " << l;
      for (int k = 0; k < 4; ++k) cur.sums[k] += col[k];
      net = prog[0] = prog[1] = 0;
    } else if (l.rfind("            Totali", 0) == 0) {
      cur.totals = vector<long long>(col, col + 4);
    } else if (l.rfind("            Saldo ", 0) == 0 && open) {
      cur.title = trim(l.substr(18, 30));
      if (auto v = at_column(fs, kBalanceColumns[0])) cur.balance = *v;
      if (auto v = at_column(fs, kBalanceColumns[1])) cur.balance = -*v;
      b.sections.push_back(cur);
      cur = {};
      open = false;
    }
  }
  return b;
}

// The closing balance of each ledger card (debit positive), by account code.
std::map<string, long long> read_cards(const vector<string>& lines) {
  static const std::regex head(R"( *\d{3}\.\d{3}  .{50,60}?(\d{5}) .*)");
  std::map<string, long long> out;
  string code;
  long long tot_d = 0, tot_c = 0;
  size_t debit_end = 0, credit_end = 0;
  for (const string& l : lines) {
    std::smatch m;
    if (std::regex_match(l, m, head)) {
      code = m[1];
      continue;
    }
    const vector<Figure> fs = figures(l);
    if (has(l, "Totali progressivi") && fs.size() == 2) {
      tot_d = fs[0].value;
      tot_c = fs[1].value;
      debit_end = fs[0].end;
      credit_end = fs[1].end;
    } else if (l.find("Saldo---") != string::npos && fs.size() == 1 && !code.empty()) {
      // A debit balance under the debit column, a credit one under the credit column.
      EXPECT_TRUE(fs[0].end == debit_end || fs[0].end == credit_end) << l;
      const long long v = fs[0].end == credit_end ? -fs[0].value : fs[0].value;
      EXPECT_EQ(v, tot_d - tot_c) << "card " << code << ": balance = progressive debit - credit";
      out[code] = v;
    }
  }
  return out;
}

TEST_F(CrossCheck, TrialBalanceBalancesAndAgreesWithTheLedgerCards) {
  struct Case {
    string firm;
    bool current;
    string from, to;
    bool whole_year = true;
  } cases[] = {
      {"000001", true, "010126", "311226"},
      {"000001", true, "010326", "300626", false},
      {"000001", false, "010125", "311225"},
      {"000002", true, "010126", "311226"},
      {"000003", true, "010126", "311226"},
      {"000004", true, "010726", "300627"},
      {"000005", true, "010126", "311226"},
      {"000006", true, "010126", "311226"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firm + (c.current ? " " : " past ") + c.from + "-" + c.to);
    open_period(c.firm, c.current);
    const TrialBalance b = read_balance(print_lines(trial_balance(c.from, c.to)));
    ASSERT_FALSE(b.sections.empty()) << state().MSG;
    long long prog_d = 0, prog_c = 0, patrimonial = 0, economic = 0;
    for (const TrialBalance::Section& s : b.sections) {
      SCOPED_TRACE(s.title);
      if (s.totals) {
        for (int k = 0; k < 4; ++k) EXPECT_EQ((*s.totals)[k], s.sums[k]) << "section total, column " << k + 1;
      }
      ASSERT_TRUE(s.balance);
      EXPECT_EQ(*s.balance, s.sums[0] - s.sums[1]) << "section balance = its debit - credit balances";
      prog_d += s.sums[2];
      prog_c += s.sums[3];
      // Accounts 1 and 2 are patrimonial ones, 3 and 4 economic ones.
      (s.kind <= '2' ? patrimonial : economic) += *s.balance;
    }
    EXPECT_EQ(prog_d, prog_c) << "total progressive debits = credits";
    EXPECT_EQ(patrimonial, -economic) << "assets - liabilities = revenues - costs";

    // Every account's balance is its ledger card's closing balance. (The
    // cards' balances are progressive from the start of the year, the trial
    // balance's of the period alone: they agree over a whole year.)
    if (!c.whole_year) continue;
    open_period(c.firm, c.current);
    const std::map<string, long long> cards = read_cards(print_lines(this->cards(c.from, c.to)));
    EXPECT_FALSE(cards.empty()) << state().MSG;
    for (const auto& [code, balance] : b.accounts) {
      auto it = cards.find(code);
      if (it == cards.end()) {
        EXPECT_EQ(balance, 0) << "account " << code << " has a balance but no card";
        continue;
      }
      EXPECT_EQ(it->second, balance) << "account " << code;
    }
  }
}

// --- The VAT register of a simplified firm's book -----------------------------

// Firm 2 keeps a single register: its book prints each month's rows with
// the month's taxable and VAT totals under them.
TEST_F(CrossCheck, RegisterBookTotalsAreItsRows) {
  struct Case {
    string from, to;
  } cases[] = {{"010126", "310326"}, {"010126", "311226"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from + "-" + c.to);
    open_period("000002", true);
    const vector<string> lines = print_lines(journal(c.from, c.to));
    // The totals lines give the two amount columns.
    size_t taxable_end = 0, vat_end = 0;
    for (const string& l : lines)
      if (l.rfind("                               Totali", 0) == 0) {
        const vector<Figure> fs = figures(l);
        ASSERT_EQ(fs.size(), 2u) << l;
        taxable_end = fs[0].end;
        vat_end = fs[1].end;
        break;
      }
    ASSERT_NE(taxable_end, 0u) << "the register prints its totals";
    long long taxable = 0, vat = 0;
    int totals = 0;
    for (const string& l : lines) {
      const vector<Figure> fs = figures(l);
      if (l.rfind("                               Totali", 0) == 0) {
        EXPECT_EQ(at_column(fs, taxable_end).value_or(0), taxable) << l;
        EXPECT_EQ(at_column(fs, vat_end).value_or(0), vat) << l;
        taxable = vat = 0;
        ++totals;
        continue;
      }
      // A row line begins with its number and its journal position.
      if (l.size() < 14 || l[8] != '-' || l[11] != '-') continue;
      taxable += at_column(fs, taxable_end).value_or(0);
      vat += at_column(fs, vat_end).value_or(0);
    }
    EXPECT_GT(totals, 0);
  }
}

// --- The periodic VAT registers and their settlement ---------------------------

class VatCrossCheck : public test::Vat35Test {
 protected:
  string registers(const string& firm, const string& from, const string& to, const string& keys = "") {
    run35(firm, ' ', test::vat_options(from, to, ' ', ' ', 'E'), [&] {
      if (!keys.empty()) script(keys);
    });
    string text = test::slurp(host("C:\\VARDO\\OUT.TXT"));
    std::error_code ec;
    std::filesystem::remove(host("C:\\VARDO\\OUT.TXT"), ec);
    if (!text.empty() && text.back() == '\x1a') text.pop_back();
    return text;
  }
};

// The VAT amounts of a recap's totals line: the four column pairs of taxable
// and VAT end at columns 29 + 14k and 43 + 14k... : the VAT of pair k (from 0)
// ends at 43 + 28k.
long long recap_vat(const string& totals, int first, int count) {
  long long sum = 0;
  for (int k = first; k < first + count; ++k) sum += at_column(figures(totals), 43 + 28 * k).value_or(0);
  return sum;
}

// The statutory book of the same period is not set beside these registers
// figure by figure: for firms with a journal it prints no VAT columns, and a
// simplified firm's single register carries every posting's amount in its
// taxable column (openings, receipts, payments) and leaves out the VAT that
// ventilation works out for the takings.
//
// Each register's period total is its total line plus the deferred-VAT lines
// that precede it; each recap's settlement takes the sales VAT (the invoices',
// the takings' and the EU purchases' VAT columns) and the purchase VAT (the
// resale and other goods' columns) from the recap's totals.
TEST_F(VatCrossCheck, SettlementTakesTheRecapsTotalsAndRegistersAddUp) {
  struct Case {
    string firm, from, to, keys = "";
    bool sales = true;  // the sales VAT of the settlement is the recap's alone
  } cases[] = {
      {"000001", "010126", "310126"},
      {"000001", "010226", "280226"},
      {"000001", "010326", "310326"},
      {"000001", "010726", "310726"},
      // Used goods and ventilated takings: the settlement's sales VAT starts
      // from the margin scheme's VAT, which the recap's columns do not show.
      {"000002", "010126", "310326", "Wait 5 Enter Wait 5 Enter", false},
      {"000004", "010726", "310726"},
      {"000005", "010126", "310126"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firm + " " + c.from + "-" + c.to);
    real_steps = true;
    const vector<string> lines = print_lines(registers(c.firm, c.from, c.to, c.keys.empty() ? "Wait 5 Enter Wait 5 Enter" : c.keys));
    int settlements = 0;
    // Register totals.
    std::optional<vector<Figure>> total_line;
    long long period[2] = {0, 0};
    // Recap totals.
    enum { None, Purchases, Sales } section = None;
    bool rows = false, rule = false;
    long long purchase_vat = 0, sales_vat = 0, row3 = 0;
    bool have_row3 = false;
    for (size_t i = 0; i < lines.size(); ++i) {
      const string& l = lines[i];
      const vector<Figure> fs = figures(l);
      // Registers.
      if (l.rfind("Fatture rientranti nella liquidazione", 0) == 0) {
        total_line = fs;
        period[0] = at_column(fs, 78).value_or(0);
        period[1] = at_column(fs, 95).value_or(0);
      } else if (total_line && (l.rfind("Fatture con Iva differita dal mese attuale", 0) == 0 ||
                                l.rfind("Totale imponibile fatture ad esigibilita' differita incassate", 0) == 0 ||
                                l.rfind("Totale IVA fatture ad esigibilita' differita non liquidata", 0) == 0)) {
        period[0] += at_column(fs, 78).value_or(0);
        period[1] += at_column(fs, 95).value_or(0);
      } else if (total_line && l.rfind("Totale fatture di vendita del periodo", 0) == 0) {
        EXPECT_EQ(at_column(fs, 78).value_or(0), period[0]) << "taxable: " << l;
        EXPECT_EQ(at_column(fs, 95).value_or(0), period[1]) << "VAT: " << l;
        total_line.reset();
      }
      // Recaps.
      // The sales heading also names the EU purchases, which count among them.
      if (has(l, "* VENDITE *")) {
        section = Sales, rows = rule = false;
      } else if (l.rfind("                  *", 0) == 0 && has(l, "* ACQUISTI")) {
        section = Purchases, rows = rule = false;
      }
      if (section != None) {
        if (l.rfind("Aliquota", 0) == 0) {
          rows = true;
        } else if (rows && l.rfind("                  -", 0) == 0) {
          rule = true;
        } else if (rule && !trim(l).empty()) {
          (section == Purchases ? purchase_vat : sales_vat) = recap_vat(l, 0, section == Purchases ? 2 : 3);
          section = None;
          rows = rule = false;
        }
      }
      // The settlement.
      if (l.rfind("IVA SULLE VENDITE DEL PERIODO SUCCESSIVO", 0) == 0) {
        ASSERT_TRUE(have_row3);
        row3 += fs.empty() ? 0 : fs.back().value;
      } else if (l.rfind("IVA SULLE VENDITE DEL PERIODO", 0) == 0) {
        row3 = fs.empty() ? 0 : fs.back().value;
        have_row3 = true;
      } else if (l.rfind("IVA SUGLI ACQUISTI DETRAIBILI DEL PERIODO", 0) == 0) {
        ++settlements;
        const long long row5 = fs.empty() ? 0 : -fs.back().value;
        EXPECT_EQ(row5, purchase_vat) << "purchase VAT: " << l;
        if (c.sales) {
          EXPECT_TRUE(have_row3);
          EXPECT_EQ(row3, sales_vat) << "sales VAT (with the deferred next month's)";
        }
        // The next recap starts afresh (a recap's own page headings repeat
        // within it, so they do not mark its start).
        purchase_vat = sales_vat = row3 = 0;
        have_row3 = false;
      }
    }
    EXPECT_GT(settlements, 0);
  }
}

// --- The cost/revenue statement ----------------------------------------------

// Each section's "TOTALE" line is the sum of the section's lines, in the
// fiscal and in the accounting column, and the closing line (the difference,
// or the income or loss) is the positive total less the negative one.
class CostrevCrossCheck : public test::CostrevTest {};

TEST_F(CostrevCrossCheck, StatementTotalsAreTheirLines) {
  constexpr size_t kFiscal = 66, kBooks = 101;
  struct Case {
    string firm;
    char collective = 'N';
  } cases[] = {{"000002"}, {"000003"}, {"000001", 'S'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firm + " " + c.collective);
    open_year(c.firm, true);
    Options o;
    o.collective = c.collective;
    const vector<string> lines = print_lines(print(o));
    static const std::regex coded(R"([A-Z]{2}\d+ +(.*))");
    long long sums[2] = {0, 0};
    vector<long long> totals;  // the sections' fiscal totals, in order
    bool section = false;
    for (const string& l : lines) {
      std::smatch m;
      if (has(l, "COMPONENTI POSITIVI:") || has(l, "COMPONENTI NEGATIVI:")) {
        section = true;
        sums[0] = sums[1] = 0;
        continue;
      }
      if (!section || !std::regex_match(l, m, coded)) {
        if (!totals.empty() && totals.size() % 2 == 0 && std::regex_match(l, m, coded)) {
          // The line after a pair of sections: their difference.
          const vector<Figure> fs = figures(l);
          if (auto v = at_column(fs, kFiscal)) {
            EXPECT_EQ(*v, totals[totals.size() - 2] - totals.back()) << l;
            totals.clear();
          }
        }
        continue;
      }
      const vector<Figure> fs = figures(l);
      const long long fiscal = at_column(fs, kFiscal).value_or(0), books = at_column(fs, kBooks).value_or(0);
      if (has(l, "TOTALE")) {
        EXPECT_EQ(fiscal, sums[0]) << "fiscal column: " << l;
        EXPECT_EQ(books, sums[1]) << "accounting column: " << l;
        totals.push_back(fiscal);
        section = false;
      } else {
        sums[0] += fiscal;
        sums[1] += books;
      }
    }
    EXPECT_TRUE(totals.empty()) << "every pair of sections is followed by its difference";
  }
}

// --- The customer/supplier list --------------------------------------------

// Each side's total line counts its accounts and adds up their documents,
// taxable amounts and VAT. (The list's amounts are whole Euro, each class
// rounded on its own, so they are not compared with the VAT registers' cents.)
class CflistCrossCheck : public test::CflistTest {};

TEST_F(CflistCrossCheck, SideTotalsAreTheirAccounts) {
  struct Case {
    string firm;
    char kind;
  } cases[] = {{"000001", 'L'}, {"000003", 'L'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firm + " " + c.kind);
    clock(2026, 12, 21);
    open(c.firm);
    parameters(2501, list_text(c.kind));
    mid_assign(state().CA, 28, "26");
    open_output();
    state().CALLPGM = 3;
    script("Wait 0.5 Enter");
    run(25, VARDO25);
    EXPECT_TRUE(platform::office::settle(30));
    string bytes = file("C:\\VARDO\\OUT.TXT");
    std::error_code ec;
    std::filesystem::remove(host("C:\\VARDO\\OUT.TXT"), ec);
    const vector<string> lines = print_lines(bytes);
    static const std::regex account(R"(\d{5} .*)");
    long long accounts = 0, sums[3] = {0, 0, 0};
    int sides = 0;
    for (const string& l : lines) {
      const vector<Figure> fs = figures(l, false);
      if (has(l, "Totali fatturato per conto")) {
        // A side's list begins: what came before (the accounts set aside) is not its own.
        accounts = sums[0] = sums[1] = sums[2] = 0;
      } else if (l.rfind("----------Totale ", 0) == 0) {
        ASSERT_EQ(fs.size(), 4u) << l;
        EXPECT_EQ(fs[0].value, accounts) << "accounts: " << l;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(fs[k + 1].value, sums[k]) << "column " << k + 1 << ": " << l;
        accounts = sums[0] = sums[1] = sums[2] = 0;
        ++sides;
      } else if (std::regex_match(l, account)) {
        // Count, taxable and VAT end at columns 44, 55 and 66.
        ++accounts;
        for (int k = 0; k < 3; ++k) sums[k] += at_column(fs, 44 + 11 * k).value_or(0);
      }
    }
    EXPECT_GT(sides, 0) << state().MSG;
  }
}

// --- The EU balance sheet ---------------------------------------------------

// Assets equal liabilities (the result among them), in both years' columns;
// the result of the balance sheet is the result of the income statement,
// and this year's is the trial balance's revenues less costs.
class EuCrossCheck : public test::CeeTest {};

TEST_F(EuCrossCheck, EuBalanceBalancesAndAgreesWithTheTrialBalance) {
  struct Case {
    string firm;
    char variant;
  } cases[] = {{"000001", '4'}, {"000001", '2'}, {"000005", '4'}, {"000006", '4'}};
  // (Firm 4 keeps its two years in Lire and Euro, which the print refuses to
  // set side by side.)
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firm + " " + c.variant);
    open_year(c.firm);
    Balance o;
    const TrialBalance tb = read_balance(print_lines(balance(o)));
    long long economic = 0;
    for (const TrialBalance::Section& s : tb.sections)
      if (s.kind >= '3' && s.balance) economic += *s.balance;

    open_year(c.firm);
    state().FIRM[static_cast<size_t>(state().FIRMX)][240] = 'C';  // the print manager's request letter
    Cee e;
    e.variant = c.variant;
    string bytes;
    try {
      bytes = cee_print(e);
    } catch (const std::exception& x) {
      ADD_FAILURE() << x.what() << "\n" << test::screen_text(1) << "\n" << test::screen_text(25);
      continue;
    }
    const vector<string> lines = print_lines(bytes);
    std::optional<vector<Figure>> assets, liabilities, result_sheet, result_statement;
    for (const string& l : lines) {
      const string t = trim(l);
      if (t.rfind("ATTIVO ", 0) == 0 || t.rfind("TOTALE ATTIVO ", 0) == 0) assets = figures(l);
      if (t.rfind("PASSIVO ", 0) == 0 || t.rfind("TOTALE PASSIVO ", 0) == 0) liabilities = figures(l);
      if (has(l, "Utile (perdita) dell'esercizio")) (has(l, "IX -") ? result_sheet : result_statement) = figures(l);
    }
    ASSERT_TRUE(assets && liabilities) << state().MSG;
    ASSERT_EQ(assets->size(), liabilities->size());
    for (size_t k = 0; k < assets->size(); ++k) EXPECT_EQ((*assets)[k].value, (*liabilities)[k].value) << "column " << k + 1;
    ASSERT_TRUE(result_sheet && result_statement);
    ASSERT_EQ(result_sheet->size(), result_statement->size());
    ASSERT_FALSE(result_sheet->empty());
    for (size_t k = 0; k < result_sheet->size(); ++k)
      EXPECT_EQ((*result_sheet)[k].value, (*result_statement)[k].value) << "result, column " << k + 1;
    EXPECT_EQ((*result_statement)[0].value, -economic) << "this year's result = the trial balance's revenues - costs";
  }
}

}  // namespace
}  // namespace vardo
