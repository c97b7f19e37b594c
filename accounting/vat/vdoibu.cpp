// Sections: the machine's state; errors; the classes from VARDOTAB; the
// month tables; classifying a row; counting a row; closing a month (the three
// margins); the report; VDOIBU.
#include "accounting/vat/vdoibu.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "accounting/archives/records.hpp"
#include "accounting/vat/vdorigiva.hpp"
#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/files/wtked004.hpp"
#include "library/format/stp.hpp"
#include "library/format/stq.hpp"
#include "library/print/wtked141.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

// --- the machine's state --------------------------------------------------------------

enum Regime { kAnalytic = 0, kFlat = 1, kGlobal = 2 };
constexpr int kMaxLines = 10;
constexpr long kKey = 15;

// A line of a regime: its key (the class entry; flat-rate: with the
// percentage at 12-13) and its amounts:
//   0 global: share of the month's sales in percent; totals line 100
//   1 sales, gross             2 purchases, gross, negative
//   3 repairs and other costs, negative; global totals: the amount carried in
//   4 margin                   5 VAT rate (from the key)
//   6 VAT in the margin        7 analytic: the correction cancelling an article's loss
struct Line {
  std::string key;
  std::array<double, 8> c{};
};

struct Table {
  std::vector<Line> lines;
  Line total;
  int current = -1;  // index of the current line, -1 none
};

struct Machine {
  int mm = 0;                  // current month, 0 unset
  int last_month = 0;          // month of the last row of the current month, 0 none
  bool quarterly = false;
  std::array<bool, 3> regime{};
  bool active = false;         // a combination code was given and no error since
  bool in_wrow = false;
  bool euro = false;
  bool month_tables = false;   // the tables of the current month exist
  std::array<Table, 3> t;
  double running = 0;          // analytic: the running total of the article
  bool armed = true;           // analytic: the article total is settled at the next row with accounts
  bool last_sale = false;      // analytic: the last sale row was one of register R7
  double carry = 0;            // global: negative margin carried into the next month
  bool loaded = false;         // the classes were read
  std::array<std::string, 10> classes;  // "U" + k + " " + rate code, "" undefined
  bool report_started = false;
  std::string indent;
};

Machine g;
ModuleReset reset_vdoibu{"VDOIBU", [] { g = Machine{}; }};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// --- errors ---------------------------------------------------------------------------

void fail(int se, const std::string& text) {
  state().SE = se;
  state().MSG = text;
  lib().WVATOP = 0;
  g.active = false;
}

// "*Errore 211 " followed by the tail.
void fail_start(int se, const std::string& tail) { fail(se, "*Errore" + str(se) + " " + tail); }

// --- the classes from VARDOTAB --------------------------------------------------------

bool load_classes() {
  auto& S = state();
  std::string name = S.DATADIR + "VARDOTAB";
  int16_t mode = 110, channel = 0, reclen = 80;
  ChannelGuard guard;
  WTKED004(name, mode, channel, reclen);
  if (S.SE != 0) {
    if (channel > 0 && dosfile::is_open(channel)) {
      // A random open creates a missing file: the empty table it made goes again.
      bool created = S.SE == 101 && dosfile::lof(channel) == 0;
      dosfile::close(channel);
      if (created) {
        try {
          dosfile::kill(name);
        } catch (const platform::RuntimeError&) {
        }
      }
    }
    fail_start(210, " lettura VARDOTAB");
    return false;
  }
  guard.own(channel);
  try {
    std::string rec;
    for (long n = 1, count = dosfile::records(channel); n <= count; ++n) {
      dosfile::get(channel, n, rec);
      if (char_at(rec, 1) != 'T') continue;
      if (char_at(rec, 9) > 'A') break;
      if (char_at(rec, 10) == 'U' && is_digit(char_at(rec, 11))) {
        int k = char_at(rec, 11) - '0';
        g.classes[static_cast<size_t>(k)] = pad("U" + mid(rec, 11, 1) + " " + mid(rec, 21, 2), kKey);
      }
    }
  } catch (const platform::RuntimeError&) {
    guard.close();
    fail_start(210, " lettura VARDOTAB");
    return false;
  }
  guard.close();
  g.loaded = true;
  return true;
}

// --- the month tables -----------------------------------------------------------------

void create_tables() {
  g.t = {};
  g.t[kGlobal].total.c[3] = g.carry;
  g.carry = 0;
  g.month_tables = true;
}

void drop_tables() {
  g.t = {};
  g.month_tables = false;
}

// Analytic: the article just ended is settled; a loss is cancelled on the
// current line's column 7.
void settle() {
  if (!g.month_tables) return;
  Table& a = g.t[kAnalytic];
  if (g.running < 0 && a.current >= 0) a.lines[static_cast<size_t>(a.current)].c[7] -= g.running;
  g.running = 0;
  g.armed = false;
}

// The regime's line of class k (flat-rate: with the register), made when new.
bool choose_line(Regime r, int k, const std::string& reg) {
  std::string key = g.classes[static_cast<size_t>(k)];
  if (key.empty()) {
    fail_start(212, " aliquota Beni usati inesistente");
    return false;
  }
  if (r == kFlat) mid_assign(key, 12, reg);
  Table& t = g.t[static_cast<size_t>(r)];
  auto it = std::find_if(t.lines.begin(), t.lines.end(), [&](const Line& l) { return l.key == key; });
  if (it == t.lines.end()) {
    if (static_cast<int>(t.lines.size()) >= kMaxLines) {
      fail_start(211, " dimensione tabelle");
      return false;
    }
    t.lines.push_back(Line{key, {}});
    it = t.lines.end() - 1;
  }
  t.current = static_cast<int>(it - t.lines.begin());
  return true;
}

// --- closing a month ------------------------------------------------------------------

double vat_in(double margin, double rate) { return fix(margin * rate / (rate + 100) + 0.5); }

void close_regime(Regime r) {
  Table& t = g.t[static_cast<size_t>(r)];
  // Lines in key order; a line keeps all its amounts, and the current line stays current.
  std::string current = t.current >= 0 ? t.lines[static_cast<size_t>(t.current)].key : std::string();
  std::sort(t.lines.begin(), t.lines.end(), [](const Line& a, const Line& b) { return a.key < b.key; });
  t.current = -1;
  for (size_t i = 0; i < t.lines.size(); ++i)
    if (!current.empty() && t.lines[i].key == current) t.current = static_cast<int>(i);

  Line& tot = t.total;
  std::array<double, 8> kept = tot.c;
  tot.c = {};
  if (r == kGlobal) {
    tot.c[2] = kept[2];
    tot.c[3] = kept[3];
  }
  double positive = 0;
  for (Line& l : t.lines) {
    l.c[4] = l.c[5] = l.c[6] = 0;
    l.c[5] = val(mid(l.key, 4, 2));
    tot.c[1] += l.c[1];
    if (l.c[1] > 0) positive += l.c[1];
  }

  if (r == kAnalytic) {
    for (Line& l : t.lines) {
      l.c[4] = l.c[1] + l.c[2] + l.c[3] + l.c[7];
      l.c[6] = std::max(0.0, vat_in(l.c[4], l.c[5]));
      tot.c[2] += l.c[2];
      tot.c[3] += l.c[3];
      tot.c[4] += l.c[4];
      tot.c[6] += l.c[6];
    }
  } else if (r == kFlat) {
    for (Line& l : t.lines) {
      double percent = val(mid(l.key, 12, 2));
      l.c[4] = fix(percent * l.c[1] / 100 + 0.5);
      if (l.c[4] > 0) l.c[6] = vat_in(l.c[4], l.c[5]);
      tot.c[4] += l.c[4];
      tot.c[6] += l.c[6];
    }
  } else {
    tot.c[0] = 100;
    const double margin = tot.c[1] + tot.c[2] + tot.c[3];
    tot.c[4] = margin;
    // Shares of the month's sales in hundredths of a percent, the remainder to
    // the first line that has one.
    std::vector<double> share(t.lines.size(), 0);
    double given = 0;
    for (size_t i = 0; i < t.lines.size(); ++i)
      if (t.lines[i].c[1] > 0) {
        share[i] = fix(t.lines[i].c[1] / positive * 10000 + 0.5);
        given += share[i];
      }
    for (size_t i = 0; i < t.lines.size(); ++i)
      if (share[i] > 0) {
        share[i] += 10000 - given;
        break;
      }
    double spread = 0;
    for (size_t i = 0; i < t.lines.size(); ++i) {
      Line& l = t.lines[i];
      l.c[0] = share[i] / 100;
      l.c[4] = fix(margin * l.c[0] / 100 + sgn(margin) * 0.5);
      spread += l.c[4];
    }
    for (Line& l : t.lines)
      if (l.c[4] != 0) {
        l.c[4] += margin - spread;
        break;
      }
    for (Line& l : t.lines) {
      if (l.c[4] > 0) l.c[6] = vat_in(l.c[4], l.c[5]);
      tot.c[6] += l.c[6];
    }
    g.carry = margin < 0 ? margin : 0;
  }
}

void close_month() {
  auto& S = state();
  if (g.armed) settle();
  lib().WAUXDbl = 0;
  if (g.month_tables)
    for (Regime r : {kAnalytic, kFlat, kGlobal}) close_regime(r);
  S.TOTL = S.TOTE = 0;
  if (g.month_tables)
    for (const Table& t : g.t) {
      S.TOTL += t.total.c[1];
      S.TOTE += t.total.c[6];
    }
  lib().WAUXDbl = S.TOTE;
}

// --- classifying and counting a row ---------------------------------------------------

void count_row(int code, JournalRow& row, const CausalEntry& causal) {
  double amount = row.value(JournalRow::kLireAmount) + row.value(JournalRow::kLireVat);
  char direction = causal.at(7);
  if (direction == '0') amount = 0;
  else if (direction == '2') amount = -amount;
  const int k = static_cast<int>(val(row.at(58, 1)));
  const std::string reg = row.at(35, 2);

  if (g.regime[kAnalytic]) {
    // An article ends at the next counted row with accounts; its loss is
    // cancelled on its own line, before a new sale chooses the line it goes to.
    if (row.at(37, 10) > "0000000000") {
      if (g.armed) settle();
    } else {
      g.armed = true;
    }
    if (code == 37 && !choose_line(kAnalytic, k, reg)) return;
    Table& a = g.t[kAnalytic];
    Line* cur = a.current >= 0 ? &a.lines[static_cast<size_t>(a.current)] : nullptr;
    if (code == 37) {
      if (cur) cur->c[1] += amount;
      g.running += amount;
    } else if (code == 34 || code == 35) {
      if (cur) cur->c[code == 34 ? 2 : 3] -= amount;
      g.running -= amount;
    }
  }
  if (g.regime[kFlat] && code == 36) {
    if (!choose_line(kFlat, k, reg)) return;
    Table& f = g.t[kFlat];
    f.lines[static_cast<size_t>(f.current)].c[1] += amount;
  }
  if (g.regime[kGlobal]) {
    Table& gl = g.t[kGlobal];
    if (code == 28) gl.total.c[2] -= amount;
    else if (code == 33) gl.total.c[3] = -amount;
    else if (code == 38) {
      if (!choose_line(kGlobal, k, reg)) return;
      gl.lines[static_cast<size_t>(gl.current)].c[1] += amount;
    }
  }
}

void take_row(int op) {
  auto& S = state();
  auto& L = lib();
  if (!g.regime[kAnalytic] && !g.regime[kFlat] && !g.regime[kGlobal]) {
    L.WVATOP = 0;
    return;
  }
  if (!g.active) {
    L.WVATOP = 0;
    return;
  }
  if (!g.month_tables) {
    create_tables();
    if (!g.loaded && !load_classes()) return;
    if (std::none_of(g.classes.begin(), g.classes.end(), [](const std::string& c) { return !c.empty(); })) {
      g.active = false;
      L.WVATOP = 0;
      return;
    }
  }

  std::string text = g.in_wrow ? L.WROW : S.JRREC;
  JournalRow row(text);
  if (row.kind() != 'F') {
    fail_start(214, " tipo record non valido");
    return;
  }
  if (g.euro) {
    row.set(47, 10, row.at(94, 10));
    row.set(59, 9, row.at(105, 9));
  }
  int month = static_cast<int>(row.value(JournalRow::kMonth));
  if (g.quarterly) month = static_cast<int>(std::trunc(static_cast<float>(month) / 3 + 0.9f)) * 3;
  const bool current = g.mm == 0 || month == g.mm;
  if (current && month != g.last_month) {
    if (g.last_month != 0 && month < g.last_month) {
      fail(213, "*Iva Beni usati: primanota fuori ordine di mese");
      return;
    }
    if (g.last_month != 0) {
      close_month();
      drop_tables();
      create_tables();
    }
    g.last_month = month;
  }

  std::string causal_text = causal_entry(row.causal_number());
  CausalEntry causal(causal_text);
  const char used = causal.at(15), vat_mode = causal.at(6);
  const bool linked = used >= '0';
  const bool sale = vat_mode == '1' || vat_mode == '3';
  const bool purchase = vat_mode == '4';
  const std::string rate = row.at(57, 2), reg = row.at(35, 2);
  const bool ucode = char_at(rate, 1) == 'U';
  const bool numeric = is_digit(char_at(reg, 1)) && is_digit(char_at(reg, 2)) && val(reg) >= 1 && sale && ucode;
  const bool r7 = reg == "R7", r8 = reg == "R8";

  int code = op;
  if (linked) code = 31;
  if ((r7 || numeric || r8) && sale) code = 30;
  if ((r7 || numeric || r8) && purchase) code = 20;
  if ((sale && !r7) || purchase || vat_mode == '2') g.last_sale = false;
  if (current && ((r7 && g.regime[kAnalytic]) || (numeric && g.regime[kFlat]) || (r8 && g.regime[kGlobal]))) {
    const int c = static_cast<int>(val(std::string(1, used)));
    // Class digits above 2 name no kind of analytic row: such rows stay linked rows (31).
    if (linked && r7 && c <= 2 && (c == 0 || g.last_sale)) code = 33 + c;
    if (linked && r8 && c == 0) code = 33;
    if (sale && ucode) {
      code = numeric ? 36 : r7 ? 37 : 38;
      if (r7) g.last_sale = true;
    }
    if (purchase && !ucode) {
      if (r7) code = 27;
      if (r8) code = 28;
    }
  }
  L.WVATOP = code;
  if (op == 11 && ((code >= 22 && code <= 29) || (code >= 32 && code <= 39))) count_row(code, row, causal);
}

// --- the report -----------------------------------------------------------------------

constexpr long kWidth = 94;

std::string amount(double v) { return STQ(v, g.euro ? "ZZZ.ZZZ.ZZ9,99-" : "ZZ.ZZZ.ZZZ.ZZ9-"); }

std::string report_line(Regime r, const Line& l, bool totals) {
  std::string line = space(kWidth);
  std::string key = pad(l.key, kKey);
  mid_assign(key, 1, "  ");
  mid_assign(line, 1, key);
  // Flat-rate and global lines leave zero purchases and costs blank.
  const bool blank_zeros = r == kFlat || (r == kGlobal && !totals);
  mid_assign(line, 17, amount(l.c[1]));
  if (!(blank_zeros && l.c[2] == 0)) mid_assign(line, 32, amount(l.c[2]));
  if (!(blank_zeros && l.c[3] == 0)) mid_assign(line, 47, amount(l.c[3]));
  mid_assign(line, 62, amount(l.c[4]));
  mid_assign(line, 77, STP(l.c[5], "ZZZ"));
  mid_assign(line, 80, amount(l.c[6]));
  if (r == kGlobal) mid_assign(line, 11, STP(l.c[0], "ZZ9,99"));
  if (r == kFlat && !totals) mid_assign(line, 33, "---forfetizzazione al " + mid(l.key, 12, 2) + "%--->");
  return line;
}

void report(int which) {
  auto& S = state();
  auto& L = lib();
  close_month();
  S.SE = 101;
  if (!g.report_started) {
    g.report_started = true;
    if (L.WLINE.size() >= 2 && L.WLINE.size() <= 10 && trim(L.WLINE).empty()) g.indent = L.WLINE;
  }
  static const char* const titles[] = {
      "                   ************** VENDITE BENI USATI REGIME ORDINARIO-ANALITICO **************",
      "                   ****************** VENDITE BENI USATI REGIME FORFETARIO *******************",
      "                   ******************** VENDITE BENI USATI REGIME GLOBALE ********************"};
  int lines = 0;
  auto print = [&](const std::string& text) {
    if (S.SE > 101) return false;
    L.WLINE = g.indent + text + "\r\n";
    S.PRTCMD = 0;
    WTKED141();
    ++lines;
    return S.SE <= 101;
  };
  for (Regime r : {kAnalytic, kFlat, kGlobal}) {
    if (which != 3 && which != r) continue;
    const Table& t = g.t[static_cast<size_t>(r)];
    if (!g.month_tables || t.lines.empty()) continue;
    std::string header = "Aliquota               Vendite       Acquisti    Riparazioni       Margine   Aliq.    Scorporo";
    std::string rule = "--------------------------------------------------------------------lordo---------------Iva---";
    if (r == kFlat) mid_assign(header, 12, "%Forfet.");
    if (r == kGlobal) {
      mid_assign(header, 12, "%Vendite");
      mid_assign(header, 50, "    Margine");
      mid_assign(rule, 50, "----riporto");
    }
    std::vector<std::string> out = {titles[r], header, rule};
    for (const Line& l : t.lines) out.push_back(report_line(r, l, false));
    out.push_back(string_of(kWidth, '-'));
    out.push_back(report_line(r, t.total, true));
    out.push_back("");
    for (const std::string& line : out)
      if (!print(line)) break;
    if (S.SE > 101) break;
  }
  L.WVATOP = -lines;
}

int regimes_with_lines() {
  bool a = g.month_tables && !g.t[kAnalytic].lines.empty();
  bool f = g.month_tables && !g.t[kFlat].lines.empty();
  bool l = g.month_tables && !g.t[kGlobal].lines.empty();
  if (a && f && l) return 8;
  if (f && l) return 7;
  if (a && l) return 6;
  if (a && f) return 5;
  if (l) return 4;
  if (f) return 3;
  if (a) return 2;
  return 0;
}

void set_regimes(int digit) {
  static const std::array<std::array<bool, 3>, 9> table = {{{false, false, false},
                                                            {false, false, false},
                                                            {true, false, false},
                                                            {false, true, false},
                                                            {false, false, true},
                                                            {true, true, false},
                                                            {true, false, true},
                                                            {false, true, true},
                                                            {true, true, true}}};
  g.regime = table[static_cast<size_t>(digit)];
  g.active = true;
  g.mm = g.last_month = 0;
  drop_tables();
  g.running = 0;
  g.last_sale = false;
  g.carry = 0;
}

}  // namespace

void VDOIBU() {
  auto& S = state();
  auto& L = lib();
  S.SE = 0;
  const int op = L.WVATOP;
  if (op == 0) {
    g = Machine{};
  } else if (op >= -12 && op <= -1) {
    if (g.mm != 0 && g.mm != -op) {
      close_month();
      drop_tables();
    }
    g.mm = -op;
  } else if (op == 1) {
    g.quarterly = true;
  } else if (op >= 2 && op <= 8) {
    set_regimes(op);
  } else if (op == 9) {
    g.in_wrow = true;
  } else if (op == 10 || op == 11) {
    take_row(op);
  } else if (op >= 12 && op <= 15) {
    report(op - 12);
  } else if (op == 18) {
    // The month is closed as for 19, so the VAT on used-goods sales comes with the regimes.
    close_month();
    L.WVATOP = regimes_with_lines();
  } else if (op == 19) {
    close_month();
  } else if (op == 90) {
    g.euro = true;
  }
}

}  // namespace vardo
