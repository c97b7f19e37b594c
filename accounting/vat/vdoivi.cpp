// Sections: the machine's state; errors; the rate table and VARDOIVI; taking
// a row; the computation (shares, takings, VAT, the pick rule); months and
// the December adjustment; totals; the report; the transfer list; VDOIVI.
#include "accounting/vat/vdoivi.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "accounting/archives/records.hpp"
#include "accounting/vat/vdorigiva.hpp"
#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked004.hpp"
#include "library/format/stp.hpp"
#include "library/format/stq.hpp"
#include "library/format/stz.hpp"
#include "library/print/wtked141.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

// --- the machine's state --------------------------------------------------------------

constexpr int kRates = 22;
constexpr int kCausals = 200;

// Kinds of a register table.
enum Kind { kPurchases = 0, kTakings = 1, kShares = 2, kVat = 3 };

// One kind of a register table, by rate index -1..22: 0 the total, 1-22 the
// rates, -1 what the months already settled carry (December computation).
struct Column {
  std::array<double, kRates + 2> v{};
  double& operator[](int i) { return v[static_cast<size_t>(i + 1)]; }
  double operator[](int i) const { return v[static_cast<size_t>(i + 1)]; }
};

struct Table {
  std::array<Column, 4> k;
};

struct Machine {
  int yy = -1;             // year of the computation (two digits), -1 unset
  int mm = 0;              // month of the computation, 0 unset
  bool december = false;   // mm = 12: the annual adjustment
  bool quarterly = false;
  bool separate = false;   // one table per register
  bool in_wrow = false;    // rows in WROW instead of JRREC
  bool euro = false;
  int registers = 0;       // n, the firm's ventilation registers
  int used = 0;            // register tables 1..used (n when separate, else 1)
  int last_month = 0;      // month of the last row seen, 0 none
  bool tables = false;     // created at the first row of a reset cycle
  std::vector<Table> t;    // 0 = all registers together, 1..used
  // Rates of the rate codes, index -9..22 ("V"d at -d), single precision.
  std::array<float, kRates + 10> rate{};
  std::array<bool, kCausals> purchase_causal{}, takings_causal{};
  std::array<float, kRates + 1> rate_list{};  // 1..22: the code rate index i stands for
  // Takings by the sales account they were posted to, for the transfer list.
  std::vector<std::pair<std::string, double>> accounts;
  bool report_started = false;
  std::string indent;
};

Machine g;
ModuleReset reset_vdoivi{"VDOIVI", [] { g = Machine{}; }};

float rate_of(int code) { return code >= -9 && code <= kRates ? g.rate[static_cast<size_t>(code + 9)] : 0.0f; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// --- errors ---------------------------------------------------------------------------

void fail(int se, const std::string& text) {
  state().SE = se;
  state().MSG = text;
}

// "*Errore 210 " followed by the tail.
void fail_start(int se, const std::string& tail) { fail(se, "*Errore" + str(se) + " " + tail); }

std::string year_text() { return right("0" + std::to_string(g.yy < 0 ? 0 : g.yy), 2); }

// --- the rate table and VARDOIVI ------------------------------------------------------

// The rates from CODETAB: an entry whose first two characters read as 1-22
// gives that index the rate of characters 3-6 (hundredths), or the code
// number itself when they hold 0; "V" + digit d gives index -d its rate.
void load_rates() {
  const auto& codes = state().CODETAB;
  for (size_t k = 1; k < codes.size(); ++k) {
    const std::string& e = codes[k];
    double hundredths = val(mid(e, 3, 4)) / 100;
    if (char_at(e, 1) == 'V' && is_digit(char_at(e, 2))) {
      g.rate[static_cast<size_t>(9 - (char_at(e, 2) - '0'))] = static_cast<float>(hundredths);
      continue;
    }
    double n = val(left(e, 2));
    if (n >= 1 && n <= kRates) {
      int i = static_cast<int>(n);
      g.rate[static_cast<size_t>(i + 9)] = static_cast<float>(hundredths == 0 ? i : hundredths);
    }
  }
}

// A causal line: the ranges flag causals in the list of the line's kind.
void take_causal_line(const std::string& line) {
  auto& list = line[0] == 'A' ? g.purchase_causal : g.takings_causal;
  for (long p = 14; char_at(line, p) >= '0'; p += 8) {
    std::string lo = mid(line, p, 3), hi = mid(line, p + 4, 3);
    if (char_at(lo, 1) >= '5') {
      mid_assign(lo, 1, "1");
      mid_assign(hi, 1, "1");
    }
    long from = static_cast<long>(val(lo)), to = static_cast<long>(val(hi));
    for (long n = std::max(0L, from); n <= to && n < kCausals; ++n) list[static_cast<size_t>(n)] = true;
  }
}

// A rate line: false (and 211) when a code is not a rate code 1-22 with a rate.
bool take_rate_line(const std::string& line) {
  for (int i = 1; i <= kRates; ++i) {
    std::string code = mid(line, 14 + 3 * (i - 1), 2);
    double c = val(code);
    g.rate_list[static_cast<size_t>(i)] = static_cast<float>(c);
    if (c != 0 && (c != std::trunc(c) || c < 1 || c > kRates || rate_of(static_cast<int>(c)) == 0)) {
      fail(211, "*Aliquota ventilazione " + code + " non prevista");
      return false;
    }
  }
  return true;
}

// Reads VARDOIVI (read, shared). False after an error (SE, MSG set).
bool load_table() {
  auto& S = state();
  std::string name = S.DATADIR + "VARDOIVI";
  int16_t mode = 50, channel = 0, reclen = 0;
  WTKED004(name, mode, channel, reclen);
  if (S.SE != 0) {
    if (channel > 0 && dosfile::is_open(channel)) dosfile::close(channel);
    fail_start(210, " lettura VARDOIVI");
    return false;
  }
  const std::string yy = year_text();
  char section = 0;
  bool section_done = false, causal_taken = false, rate_taken = false, exact_rate = false, ok = true;
  try {
    while (ok && !dosfile::eof(channel)) {
      std::string line = dosfile::line_input(channel);
      if (char_at(line, 1) == '-') {
        section = char_at(line, 14);
        section_done = false;
        continue;
      }
      if (section_done || (section != 'c' && section != 'a')) continue;
      if (char_at(line, 1) != 'A' && char_at(line, 1) != 'V') continue;
      std::string year = mid(line, 10, 2);
      if (year != "**" && year != yy) continue;
      if (section == 'c') {
        take_causal_line(line);
        causal_taken = true;
      } else {
        ok = take_rate_line(line);
        rate_taken = true;
        if (year == yy) exact_rate = true;
      }
      if (year == yy) section_done = true;
    }
  } catch (const platform::RuntimeError&) {
    ok = false;
    fail_start(210, " lettura VARDOIVI");
  }
  dosfile::close(channel);
  if (!ok) return false;
  if (!causal_taken || !rate_taken) {
    fail(215, "*Anno " + yy + ": ventilazione non elaborabile");
    return false;
  }
  if (g.december && !exact_rate) {
    fail(212, "*Anno " + yy + ": conguaglio ventilazione impossibile");
    return false;
  }
  return true;
}

// --- the computation ------------------------------------------------------------------

// The fractional part of a value as its decimal text shows it (the digits
// after the point), 0 for a whole number.
double fraction(double w) {
  std::string t = number_text(w);
  long p = instr(t, ".");
  return p ? val("." + mid(t, p + 1)) : 0.0;
}

// The rate that receives one unit of a rounding difference: among the rates
// with purchases, in ascending index, the one whose w has the largest
// fractional part below 0.5 (1 minus it when the difference is negative); a
// later rate replaces the chosen one only when strictly larger; without any,
// the last rate with purchases.
int pick(const std::array<double, kRates + 1>& w, const Column& purchases, bool negative) {
  int chosen = 0, last = 0;
  double best = -1;
  for (int i = 1; i <= kRates; ++i) {
    if (purchases[i] == 0) continue;
    last = i;
    double f = fraction(w[static_cast<size_t>(i)]);
    if (negative) f = 1 - f;
    if (f < 0.5 && f > best) {
      best = f;
      chosen = i;
    }
  }
  return chosen ? chosen : last;
}

// Hands a whole difference out one unit at a time. `units` holds the rounded
// values; the chosen rate's w is set to 0.
void hand_out(double difference, std::array<double, kRates + 1>& w, std::array<double, kRates + 1>& units,
              const Column& purchases) {
  for (double d = fix(difference); d != 0; d -= sgn(d)) {
    int i = pick(w, purchases, d < 0);
    if (i == 0) return;
    units[static_cast<size_t>(i)] += sgn(d);
    w[static_cast<size_t>(i)] = 0;
  }
}

// The shares of the purchases, in ten-thousandths handed out so that they
// sum to 1.
void compute_shares(Table& t) {
  Column& p = t.k[kPurchases];
  Column& s = t.k[kShares];
  std::array<double, kRates + 1> w{}, u{};
  double sum = 0;
  for (int i = 1; i <= kRates; ++i) {
    s[i] = 0;
    if (p[i] == 0) continue;
    w[static_cast<size_t>(i)] = p[i] / p[0] * 10000;
    u[static_cast<size_t>(i)] = fix(w[static_cast<size_t>(i)] + sgn(w[static_cast<size_t>(i)]) * 0.5);
    sum += u[static_cast<size_t>(i)];
  }
  hand_out(10000 - sum, w, u, p);
  sum = 0;
  for (int i = 1; i <= kRates; ++i) {
    s[i] = u[static_cast<size_t>(i)] / 10000;
    sum += u[static_cast<size_t>(i)];
  }
  s[0] = sum / 10000;
}

void compute(Table& t) {
  Column& p = t.k[kPurchases];
  Column& tk = t.k[kTakings];
  Column& s = t.k[kShares];
  Column& v = t.k[kVat];
  p[0] = 0;
  for (int i = 1; i <= kRates; ++i) p[0] += p[i];
  if (p[0] == 0) {
    // Nothing ventilated: no shares, no VAT.
    for (int i = 1; i <= kRates; ++i) tk[i] = 0;
    for (int i = 0; i <= kRates; ++i) s[i] = v[i] = 0;
    return;
  }
  compute_shares(t);
  const double total = tk[0];
  std::array<double, kRates + 1> w{}, part{};
  double sum = 0;
  for (int i = 1; i <= kRates; ++i) {
    if (p[i] == 0) continue;
    w[static_cast<size_t>(i)] = total * s[i];
    part[static_cast<size_t>(i)] = fix(w[static_cast<size_t>(i)] + sgn(w[static_cast<size_t>(i)]) * 0.5);
    sum += part[static_cast<size_t>(i)];
  }
  hand_out(total - sum, w, part, p);
  v[0] = 0;
  for (int i = 1; i <= kRates; ++i) {
    tk[i] = part[static_cast<size_t>(i)];
    v[i] = 0;
    if (p[i] == 0) continue;
    // The rate and its constants in single precision, as the table keeps them.
    float divisor = rate_of(i) / 100.0f + 1.0f;
    v[i] = tk[i] - fix(tk[i] / static_cast<double>(divisor) + sgn(tk[i]) * 0.5);
    v[0] += v[i];
  }
}

// Every register table, then table 0 as their sum; with more than one
// table, its shares follow from its own purchases.
void compute_all() {
  for (int r = 1; r <= g.used; ++r) compute(g.t[static_cast<size_t>(r)]);
  Table& all = g.t[0];
  all = Table{};
  for (int r = 1; r <= g.used; ++r)
    for (int k = 0; k < 4; ++k)
      for (int i = -1; i <= kRates; ++i) all.k[static_cast<size_t>(k)][i] += g.t[static_cast<size_t>(r)].k[static_cast<size_t>(k)][i];
  if (g.used > 1) {
    if (all.k[kPurchases][0] != 0) compute_shares(all);
    else
      for (int i = 0; i <= kRates; ++i) all.k[kShares][i] = 0;
  }
}

void compute_table(int r) {
  if (r == 0) compute_all();
  else compute(g.t[static_cast<size_t>(r)]);
}

// --- months and the December adjustment -----------------------------------------------

// The month just ended is settled: its takings, shares and VAT move into
// column -1; the purchases stay (year to date).
void close_month() {
  compute_all();
  for (Table& t : g.t)
    for (int k = kTakings; k <= kVat; ++k) {
      Column& c = t.k[static_cast<size_t>(k)];
      c[-1] += c[0];
      for (int i = 0; i <= kRates; ++i) c[i] = 0;
    }
}

// December starts: the takings total starts from the year's settled takings,
// and the purchases of each rate move to the index their rate-list code gives.
void start_december() {
  for (Table& t : g.t) {
    t.k[kTakings][0] = t.k[kTakings][-1];
    Column& p = t.k[kPurchases];
    for (int i = 1; i <= kRates; ++i) {
      int to = static_cast<int>(g.rate_list[static_cast<size_t>(i)]);
      if (to == i || to < 1 || to > kRates) continue;
      p[to] += p[i];
      p[i] = 0;
    }
  }
}

// A December computation asked for its results while the rows seen so far
// stop before December: the last month is settled and December started, so
// that the result is the adjustment of the year so far.
void catch_up_december() {
  if (!g.december || g.last_month == 0 || g.last_month == g.mm) return;
  close_month();
  start_december();
  g.last_month = g.mm;
}

// --- taking a row ---------------------------------------------------------------------

void create_tables() {
  g.tables = true;
  g.used = g.separate ? std::max(1, g.registers) : 1;
  g.t.assign(static_cast<size_t>(g.used + 1), Table{});
  load_rates();
}

void take_row() {
  auto& S = state();
  auto& L = lib();
  L.WVATOP = 0;
  if (!g.tables) {
    create_tables();
    if (!load_table()) return;
  }
  std::string text = g.in_wrow ? L.WROW : S.JRREC;
  JournalRow row(text);
  if (row.kind() != 'F') {
    fail_start(214, " tipo record non valido");
    return;
  }
  if (row.row_state() == 'D') return;
  if (g.euro) {
    row.set(47, 10, row.at(94, 10));
    row.set(59, 9, row.at(105, 9));
  }
  int month = static_cast<int>(row.value(JournalRow::kMonth));
  if (g.quarterly) month = static_cast<int>(std::trunc(static_cast<float>(month) / 3 + 0.9f)) * 3;
  if (month > g.mm) return;
  if (g.last_month != 0 && month < g.last_month) {
    fail(213, "*Iva in ventilazione e primanota fuori ordine");
    return;
  }
  if (month != g.last_month) {
    if (g.last_month != 0 && g.december) {
      close_month();
      if (month == g.mm) start_december();
    }
    g.last_month = month;
  }

  // The causal: takings or purchases of a ventilated causal.
  int number = row.causal_number();
  std::string causal = causal_entry(number);
  CausalEntry c(causal);
  char vat_mode = c.at(6);
  bool takings = vat_mode == '3', purchase = vat_mode == '4';
  if (!takings && !purchase) return;
  if (takings && month != g.mm && !g.december) return;
  L.WVATOP = purchase ? 40 : 41;
  int listed = number >= 500 ? number % 100 + 100 : number;
  if (listed < 0 || listed >= kCausals) return;
  if (!(purchase ? g.purchase_causal : g.takings_causal)[static_cast<size_t>(listed)]) return;
  char direction = c.at(7);
  if (direction != '1' && direction != '2') return;

  // The rate: "V"d stands for the two digits of its rate; other letter codes do not count.
  std::string code = row.at(57, 2);
  if (char_at(code, 1) >= 'A') {
    if (char_at(code, 1) != 'V' || !is_digit(char_at(code, 2))) return;
    code = STZ(rate_of(-(char_at(code, 2) - '0')), 102);
  }
  int rate_code = 0;
  if (purchase) {
    if (!is_digit(char_at(code, 1)) || !is_digit(char_at(code, 2)) || val(code) < 1 || val(code) > kRates) {
      fail(211, "*Aliquota ventilazione " + code + " non prevista");
      return;
    }
    rate_code = static_cast<int>(val(code));
    if (g.rate_list[static_cast<size_t>(rate_code)] == 0) return;
  } else if (code != "  ") {
    return;
  }

  // The register.
  if (row.at(35) != 'R') row.set(35, 2, "R1");
  int reg = static_cast<int>(val(row.at(36, 1)));
  if (reg < 1 || reg > g.registers) return;
  Table& t = g.t[static_cast<size_t>(std::min(reg, g.used))];
  L.WVATOP += 10;

  int index = 0;
  if (purchase)
    index = g.december && month == g.mm ? static_cast<int>(g.rate_list[static_cast<size_t>(rate_code)]) : rate_code;
  double amount = row.value(JournalRow::kLireAmount) + (purchase ? row.value(JournalRow::kLireVat) : 0);
  if (direction == '2') amount = -amount;
  t.k[purchase ? kPurchases : kTakings][index] += amount;
  if (takings) {
    std::string account = direction == '2' ? row.at(37, 5) : row.at(42, 5);
    auto it = std::find_if(g.accounts.begin(), g.accounts.end(), [&](const auto& e) { return e.first == account; });
    if (it == g.accounts.end()) g.accounts.emplace_back(account, amount);
    else it->second += amount;
  }
}

// --- totals ---------------------------------------------------------------------------

bool table_exists(int r) { return g.tables && r <= g.used; }

void totals(int r) {
  auto& S = state();
  S.TOTL = S.TOTE = 0;
  if (!table_exists(r)) return;
  catch_up_december();
  compute_table(r);
  const Table& t = g.t[static_cast<size_t>(r)];
  S.TOTL = t.k[kTakings][0];
  S.TOTE = t.k[kVat][0];
  if (g.december) {
    S.TOTL -= t.k[kTakings][-1];
    S.TOTE -= t.k[kVat][-1];
  }
  S.TOTL -= S.TOTE;
}

// --- printing -------------------------------------------------------------------------

void start_report() {
  state().SE = 101;
  if (g.report_started) return;
  g.report_started = true;
  const std::string& w = lib().WLINE;
  if (w.size() >= 2 && w.size() <= 10 && trim(w).empty()) g.indent = w;
}

// Sends one line through the print driver; false once printing has stopped.
bool print(const std::string& text, int& lines) {
  auto& S = state();
  if (S.SE > 101) return false;
  lib().WLINE = g.indent + text + "\r\n";
  S.PRTCMD = 0;
  WTKED141();
  ++lines;
  return S.SE <= 101;
}

std::string amount_mask() { return g.euro ? "ZZZ.ZZZ.ZZ9,99-" : "ZZ.ZZZ.ZZZ.ZZ9-"; }
std::string amount(double v) { return STQ(v, amount_mask()); }

// An amount whose last place is column col + 13: a leading blank is dropped,
// otherwise it starts one column to the left.
void amount_at(std::string& line, long col, double v) {
  std::string a = amount(v);
  if (char_at(a, 1) == ' ') mid_assign(line, col, mid(a, 2));
  else mid_assign(line, col - 1, a);
}

// --- the report -----------------------------------------------------------------------

constexpr long kReportWidth = 86;

std::string report_line(const std::string& code, double purchases, double share, double takings, double vat) {
  std::string line = space(kReportWidth);
  mid_assign(line, 4, code);
  amount_at(line, 17, purchases);
  mid_assign(line, 37, STP(share * 100, "ZZ9,99-"));
  amount_at(line, 45, takings);
  amount_at(line, 59, takings - vat);
  amount_at(line, 73, vat);
  return line;
}

void report(int r) {
  auto& L = lib();
  start_report();
  int lines = 0;
  L.WVATOP = 0;
  if (!table_exists(r)) return;
  catch_up_december();
  compute_table(r);
  const Table& t = g.t[static_cast<size_t>(r)];
  const Column &p = t.k[kPurchases], &tk = t.k[kTakings], &s = t.k[kShares], &v = t.k[kVat];

  std::string title = "                  ************** VENTILAZIONE D'IMPOSTA SULLE VENDITE ***************";
  if (g.december) mid_assign(title, 57, "RICALCOLO ANNUALE ");
  std::vector<std::string> out = {
      title,
      "                       Acquisti annuali                    Corrispettivi",
      "                  -------------------------   ---------------------------------------",
      "Aliquota               Lordo       Percento        Lordo     Imponibile       Imposta",
      string_of(85, '-')};
  for (int i = 1; i <= kRates; ++i)
    if (p[i] != 0) out.push_back(report_line(right("0" + std::to_string(i), 2), p[i], s[i], tk[i], v[i]));
  out.push_back(string_of(85, '-'));
  out.push_back("");
  out.push_back(report_line("  ", p[0], s[0], tk[0], v[0]));
  if (g.december) {
    std::string settled = space(18) + "Iva periodi precedenti in detrazione";
    settled = pad(settled, kReportWidth);
    mid_assign(settled, 58, amount(-(tk[-1] - v[-1])));
    mid_assign(settled, 73, mid(amount(-v[-1]), 2));
    out.push_back(settled);
    std::string net = pad(space(18) + "Iva in ventilazione netta dicembre", kReportWidth);
    if (g.quarterly) mid_assign(net, 45, "4.trimestre");
    mid_assign(net, 72, amount(v[0] - v[-1]));
    out.push_back(net);
  }
  for (const std::string& line : out)
    if (!print(line, lines)) break;
  L.WVATOP = -lines;
}

// --- the transfer list ----------------------------------------------------------------

void transfer_list() {
  auto& S = state();
  auto& L = lib();
  start_report();
  std::string causal = "248", vat_account = "C/Iva", sales_account = "Vend.";
  if (L.WFIELD.size() >= 5) vat_account = left(L.WFIELD, 5);
  if (L.WFIELD.size() == 10) {
    sales_account = right(L.WFIELD, 5);
    causal = "599";
  }
  std::vector<std::pair<std::string, double>> list;
  list.swap(g.accounts);
  double sum = 0;
  for (const auto& e : list) sum += e.second;
  // Nothing to move from: no lines (and no ratio to divide by).
  if (list.empty() || sum == 0) return;
  const double total = S.TOTE;
  const double ratio = total / sum;

  int lines = 0;
  if (!print("Storno Iva ventilata da Conti vendite, da eseguire in Primanota:\r\n", lines)) return;
  if (!print("Causale  Conto  Conto   Iva da girare ", lines)) return;
  if (!print("---------dare---avere-----------------", lines)) return;
  double given = 0;
  for (size_t n = 0; n < list.size(); ++n) {
    double takings = list[n].second;
    double a = n + 1 < list.size() ? fix(takings * ratio + sgn(takings) * 0.5) : total - given;
    given += a;
    std::string from = list[n].first == "     " ? sales_account : list[n].first, to = vat_account;
    if (a < 0) std::swap(from, to);
    std::string line = space(38);
    mid_assign(line, 2, causal);
    mid_assign(line, 10, from);
    mid_assign(line, 17, to);
    mid_assign(line, 24, amount(std::fabs(a)));
    if (!print(line, lines)) return;
  }
  if (!print(space(23) + string_of(15, '-'), lines)) return;
  print(space(23) + amount(total), lines);
}

}  // namespace

void VDOIVI() {
  auto& S = state();
  auto& L = lib();
  S.SE = 0;
  const int op = L.WVATOP;
  if (op == 0) {
    g = Machine{};
  } else if (op >= -9999 && op <= -13) {
    g.yy = -op % 100;
  } else if (op >= -12 && op <= -1) {
    g.mm = -op;
    g.december = g.mm == 12;
  } else if (op >= 1 && op <= 3) {
    g.quarterly = true;
  } else if (op == 7 || op == 8) {
    g.separate = true;
  } else if (op == 9) {
    g.in_wrow = true;
  } else if (op >= 11 && op <= 18) {
    g.registers = op - 10;
  } else if (op == 19) {
    take_row();
  } else if (op >= 20 && op <= 28) {
    report(op - 20);
  } else if (op >= 30 && op <= 38) {
    totals(op - 30);
  } else if (op == 39) {
    transfer_list();
  } else if (op == 90) {
    g.euro = true;
  }
}

}  // namespace vardo
