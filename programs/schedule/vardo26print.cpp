// The print of VARDO26: WORKA2's open records in their final order.
//
// Sections: headings; the amount columns; the print loop with its detail
// lines and the line, period and year totals.
//
// Totals SCHTOT(level, column): levels 0 line, 1 period (month, fortnight or
// account), 2 year (or the whole period); columns 1 debits and 2 credits of
// the level, 3 and 4 the progressive debits and credits, 5 the balance. Every
// record adds to every level; columns 1 and 2 of a level start again once
// the level is printed, columns 3 to 5 run through the whole print.
#include <array>
#include <cmath>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/stp.hpp"
#include "library/format/xdate.hpp"
#include "platform/dosfile.hpp"
#include "programs/frame/frame.hpp"
#include "programs/schedule/vardo26run.hpp"
#include "programs/schedule/vdoconto.hpp"

namespace vardo::schedule {
namespace {

namespace dosfile = platform::dosfile;

std::string firm_code(const std::string& firm) { return left(firm, 3) + "." + mid(firm, 4, 3); }

// The firm's name: 110-181 up to the first "/", 39 characters without one.
std::string firm_name(const std::string& firm) {
  const std::string text = pad(mid(firm, 110, 72), 72);
  const long slash = instr(text, "/");
  return slash > 0 ? left(text, slash - 1) : left(text, 39);
}

// DD/MM/YY of a YYYYMMDD key.
std::string show_key(const std::string& key) { return SHOWDATE(mid(key, 7, 2) + mid(key, 5, 2) + left(key, 4)); }

// Writes `text` at column `col`, the line widened as needed.
void put(std::string& line, long col, const std::string& text) {
  if (static_cast<long>(line.size()) < col + static_cast<long>(text.size()) - 1)
    line = pad(line, col + static_cast<long>(text.size()) - 1);
  mid_assign(line, col, text);
}

bool in_range(const std::string& a, int range) {
  const std::string r = mid(run().CUSTRANGE, range * 10 + 1, 10);
  return r.size() == 10 && a >= left(r, 5) && a <= right(r, 5);
}

}  // namespace

// --- headings -------------------------------------------------------------------------------

void build_headings() {
  const Run& R = run();
  frame::FrameState& f = frame::frame();
  const int W = R.LINEWIDTH, H = R.SHIFT;
  std::vector<std::string> h(6, space(W));
  h[0].clear();
  put(h[1], 1, firm_code(f.FIRMREC));
  put(h[1], 10, firm_name(f.FIRMREC));
  put(h[1], H + 58,
      "* Scadenziario Debiti/Crediti dal " + SHOWDATE(left(R.PERIOD, 6)) + " al " + SHOWDATE(mid(R.PERIOD, 7, 6)));
  put(h[1], H + 114, "pag.");
  put(h[2], H + 58, "* formato: ");
  put(h[2], H + 69,
      R.FORMAT == 'C'   ? "per Conti e scadenza"
      : R.FORMAT == 'M' ? "riepilogo mensile"
      : R.FORMAT == 'Q' ? "riepilogo quindicinale"
                        : "analitico per scadenza");
  if (R.ONLYDEBT) put(h[2], H + 78, ", solo Debiti         ");
  if (R.ONLYCRED) put(h[2], H + 78, ", solo Crediti        ");
  put(h[3], 1, string_of(H + 56, '-') + " --------MENSILE--------" + " -------PROGRESSIVO------- ----SALDO---");
  put(h[4], 1, "pagina conto descrizione");
  put(h[4], H + 30, "n.doc.  data   SCADENZA pag     debiti      crediti       debiti      crediti");
  put(h[5], 1, string_of(H + 56, '-') + " " + string_of(23, '-') + " " + string_of(25, '-') + " " + string_of(12, '-'));
  if (R.ONLYDEBT || R.ONLYCRED) {
    put(h[3], H + 108, space(12));
    put(h[5], H + 108, space(12));
  }
  if (R.ONLYDEBT) {
    put(h[4], H + 74, space(7));
    put(h[4], H + 100, space(7));
  }
  if (R.ONLYCRED) {
    put(h[4], H + 62, space(7));
    put(h[4], H + 88, space(7));
  }
  if (R.FMTSUM) {
    put(h[4], 1, space(H + 41));
    put(h[4], H + 54, space(3));
  }
  for (size_t i = 1; i < h.size(); ++i) h[i] = rpad(left(h[i], W), W);
  f.HDR = h;
}

namespace {

// --- the print ----------------------------------------------------------------------------------

struct Printer {
  SharedState& S = state();
  LibraryBlock& L = lib();
  Run& R = run();
  frame::FrameState& f = frame::frame();
  std::array<std::array<double, 6>, 3> T{};  // SCHTOT(level, column)
  std::string text;          // the line being built
  std::string prev_key;      // K of the record before
  std::string prev_due;      // its due key
  std::string last_due;      // the last due key of the year
  int lines = 0;             // lines of the period
  bool stopped = false;      // the driver stopped

  std::string picture() const { return R.EURO ? "ZZZ.ZZZ.ZZ9,99-" : "ZZ.ZZZ.ZZZ.ZZZ-"; }

  bool hidden(int column, bool period_of_account) const {
    if (column == 5 && (R.ONLYDEBT || R.ONLYCRED)) return true;
    if ((column == 2 || column == 4) && R.ONLYDEBT) return true;
    if ((column == 1 || column == 3) && R.ONLYCRED) return true;
    return period_of_account && column <= 2;
  }

  std::string amount_text(int column, double v) const {
    std::string pic = picture();
    if (column < 5) pic.pop_back();
    if (v == 0) return space(static_cast<long>(pic.size()));
    return STP(R.EURO ? v / 100 : v, pic);
  }

  // The five columns of a level into `line`, right-aligned from the line's
  // end; columns that would overwrite the text's first `text_len` columns are
  // left to `over` (a continuation line).
  void columns(std::string& line, int level, bool period_of_account, bool star, long text_len, std::string* over) {
    line = pad(line, R.LINEWIDTH);
    long end = R.LINEWIDTH;
    for (int c = 5; c >= 1; --c) {
      const std::string a = hidden(c, period_of_account) ? space(c == 5 ? 15 : 14) : amount_text(c, T[level][c]);
      const long start = end - static_cast<long>(a.size()) + 1;
      bool clash = false;
      for (long i = 0; i < static_cast<long>(a.size()); ++i)
        if (a[static_cast<size_t>(i)] != ' ' && start + i <= text_len && char_at(line, start + i) != ' ') clash = true;
      std::string& target = clash && over ? *over : line;
      target = pad(target, R.LINEWIDTH);
      mid_assign(target, start, a);
      if (star && a.find_first_not_of(' ') != std::string::npos) put(target, end + 1, "*");
      end = start;
    }
  }

  // A line out through the page-break writer; `hold` keeps it on the page.
  bool out(const std::string& line, bool hold) {
    if (stopped) return false;
    if (hold) f.LINECNT = static_cast<int16_t>(-f.LINECNT);
    L.WLINE = line;
    frame::PAGEBREAK();
    if (S.SE > 101) stopped = true;
    return !stopped;
  }

  void reset(int level) { T[level][1] = T[level][2] = 0; }

  bool in_period(const std::string& due) const { return due >= R.STARTKEY; }

  void line_totals() {
    // A line is printed for amounts of its own in a shown column (the
    // progressive columns alone would print lines of hidden amounts).
    const bool shown = (!hidden(1, false) && T[0][1] != 0) || (!hidden(2, false) && T[0][2] != 0);
    if (in_period(prev_due) && shown) {
      ++lines;
      if (!R.FMTSUM) {
        std::string line = text, over;
        columns(line, 0, false, false, 67 + R.SHIFT, &over);
        out(line, false);
        if (!over.empty()) out(over, true);
      }
    }
    reset(0);
    text.clear();
  }

  void period_totals() {
    const bool by_date = !R.FMTACC && !R.FMTSUM;
    if (lines > 0) {
      if (R.FMTACC && lines < 2) {
        out("", false);
      } else {
        if (by_date) out(space(R.SHIFT + 57) + string_of(24, '-'), true);
        std::string line = space(R.LINEWIDTH);
        if (!R.FMTACC) {
          put(line, R.SHIFT + 45, show_key(prev_due));
          put(line, R.SHIFT + 33, R.FMTQ ? "Totale  al" : "Totale mese    ");
        }
        columns(line, 1, R.FMTACC, R.FMTACC, 0, nullptr);
        out(line, !R.FMTSUM);
      }
    }
    lines = 0;
    reset(1);
  }

  void year_totals() {
    const std::string year = left(prev_key, 4);
    bool all_zero = true;
    for (int c = 1; c <= 5; ++c)
      if (T[2][c] != 0) all_zero = false;
    if (!(year.size() == 4 && year[0] == '0' && all_zero)) {
      std::string line = space(R.LINEWIDTH);
      put(line, R.SHIFT + 33, R.FMTACC ? "Totale del periodo" : "Totale anno     " + year);
      if (R.ENDKEY < DATEKEY(mid(R.JPERIOD, 7, 6)) && !last_due.empty())
        put(line, R.SHIFT + 33, "Totale al   " + show_key(last_due));
      if (!year.empty() && year[0] == '0') {
        put(line, R.SHIFT + 33, "Riporto al  " + SHOWDATE(PREVDAY(left(R.PERIOD, 6))));
        if (R.FMTACC) put(line, R.SHIFT + 33, "Totale al ");
      }
      columns(line, 2, false, false, 0, nullptr);
      out(line, false);
    }
    reset(2);
    last_due.clear();
  }

  // The account's name, or for an account that is neither customer nor
  // supplier, when the row's other account is one, its first word (7) + "-"
  // + the other's name. `linked` says the second.
  std::string name_of(const std::string& rec, const std::string& account, bool& linked) {
    linked = false;
    L.WFIELD = account;
    VDOCONTO();
    std::string name = L.WPATH;
    if (in_range(account, 0) || in_range(account, 1)) return name;
    const std::string other = mid(rec, 37, 5) == account ? mid(rec, 42, 5) : mid(rec, 37, 5);
    if (!(in_range(other, 0) || in_range(other, 1))) return name;
    L.WFIELD = other;
    VDOCONTO();
    const long blank = instr(name, " ");
    linked = true;
    return left(blank > 0 ? left(name, blank - 1) : name, 7) + "-" + L.WPATH;
  }

  void detail(const std::string& rec, const std::string& due) {
    ++R.printed;
    const double s = signed_amount(rec);
    for (int l = 0; l < 3; ++l) T[l][s > 0 ? 1 : 2] += std::fabs(s);
    for (int l = 0; l < 3; ++l) {
      T[l][s > 0 ? 3 : 4] += std::fabs(s);
      T[l][5] += s;
    }
    if (R.FMTSUM || !in_period(due)) return;
    const int H = R.SHIFT;
    const std::string account = mid(rec, 82, 5);
    text = space(67 + H);
    put(text, 1, mid(rec, 9, 6));
    put(text, 8, account);
    bool linked = false;
    put(text, 14, left(name_of(rec, account, linked), 16 + H));
    const char cls = record_class(rec), st = char_at(rec, 81);
    const std::string causal = pad(left([&] {
      const auto& c = S.CAUSAL;
      const long n = std::lround(val(mid(rec, 19, 3)));
      return n >= 0 && n < static_cast<long>(c.size()) ? c[static_cast<size_t>(n)] : std::string();
    }(), 59), 59);
    const bool cust = in_range(account, 0), supp = in_range(account, 1);
    const bool excess = cls == '9' && ((cust && s < 0) || (supp && s > 0));
    if (!excess) {
      const std::string ref = mid(rec, 87, 6);
      const double number = val(ref);
      if (ref != "999999" && !(number == 0 && char_at(rec, 28) == ' ')) {
        const std::string n = number_text(number);
        put(text, H + 35 - static_cast<long>(n.size()), n);
      }
      put(text, H + 36, SHOWDATE(mid(rec, 29, 6)));
      put(text, H + 45, show_key(due));
    }
    std::string note;
    long at = H + 21;
    if (st == 'c' || st == 'd') {
      note = " Residuo ";
      if (cls == '7' || cls == '8') {
        put_note(H + 13, note);
        note.clear();
      }
    }
    if (cls == '7') note = " Insoluto";
    if (cls == '8') note = " Nota accr";
    if (note.empty() && (cls == '5' || cls == '6' || cls == '9') && !linked) {
      if (excess) {
        note = " Eccedenza pagamento";
        if (f.SHEETOUT) mid_assign(note, 15, space(6));
      } else if (causal[2] == '9') {
        note = " Bilancio";
      } else {
        note = " " + rtrim(mid(causal, 20, 23));
        note = left(note, 2) + lcase(mid(note, 3));
      }
    }
    if (!note.empty() && !linked) put_note(at, note);
    const char t = char_at(rec, 35);
    put(text, H + 54, t == 'T' || t == 'U' ? "riba" : t == 'V' ? "trat" : "rd");
  }

  // A note: over the name and the document number, over the date columns
  // only where they are blank.
  void put_note(long col, const std::string& note) {
    const long dates = R.SHIFT + 36;
    for (long i = 0; i < static_cast<long>(note.size()); ++i) {
      const long p = col + i;
      if (p > static_cast<long>(text.size())) text = pad(text, p);
      if (p < dates || char_at(text, p) == ' ') text[static_cast<size_t>(p - 1)] = note[static_cast<size_t>(i)];
    }
  }

  std::string key_of(const std::string& rec, const std::string& due) const {
    std::string head = due;
    if (R.FMTACC) {
      head = left(due, 4);
      if (head > "00" && head < "99") head = "1111";
    }
    return head + mid(rec, 82, 11) + mid(rec, 29, 7);
  }

  size_t period_len() const { return R.FMTACC ? 9 : R.FMTQ ? 8 : 6; }

  // The totals that a change from the previous key to `key` closes.
  void close_groups(const std::string& key) {
    if (prev_key.empty()) return;
    if (key != prev_key) line_totals();
    if (left(key, static_cast<long>(period_len())) != left(prev_key, static_cast<long>(period_len())))
      period_totals();
    if (left(key, 4) != left(prev_key, 4)) year_totals();
  }

  void print() {
    std::string rec;
    const std::string end_marker = string_of(255, '\xff');
    for (long r = 1; r <= R.final_records && !stopped; ++r) {
      dosfile::get(3, r, rec);
      const std::string due = mid(rec, 94, 8);
      if (!due.empty() && due[0] == '9') break;
      const std::string key = key_of(rec, due);
      close_groups(key);
      if (stopped) return;
      detail(rec, due);
      S.SE = 101;
      prev_key = key;
      prev_due = due;
      if (in_period(due)) last_due = due;
    }
    if (!stopped) close_groups(end_marker);
  }
};

}  // namespace

bool print_schedule() {
  Printer p;
  p.print();
  return !p.stopped;
}

}  // namespace vardo::schedule
