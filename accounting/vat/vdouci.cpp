// Sections: table lines; the settlement recomputed; the settlement lines;
// the walk with the running balances; printing; VDOUCI.
#include "accounting/vat/vdouci.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "accounting/vat/vdocr.hpp"
#include "accounting/vat/vdoiva.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked004.hpp"
#include "library/format/stq.hpp"
#include "library/format/stz.hpp"
#include "library/format/xdate.hpp"
#include "library/input/wtkwait.hpp"
#include "library/print/wtked141.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/keyboard.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

constexpr long kWidth = 128;   // a table line
constexpr long kPrinted = 104; // the columns that are printed
constexpr long kCacheLength = kVatCacheLength;

// Two digits even for a negative n: 3 gives "03", and -1 becomes 99 instead of a character below
// "0".
std::string two(int n) {
  n = ((n % 100) + 100) % 100;
  return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

// Shows `text` on the message line; SE stays as it was.
void show(const std::string& text) {
  SharedState& S = state();
  const int se = S.SE;
  S.MSG = text;
  WTKED100();
  S.SE = se;
}

void wait_for_a_key() {
  for (;;) {
    platform::wait_input(1);
    if (platform::keyboard::take()) return;
  }
}

// --- table lines ----------------------------------------------------------------------------

class History {
 public:
  History(const std::string& date, double& credit, int& lines, int pagelen)
      : date_(date), credit_(credit), lines_(lines), pagelen_(pagelen) {}
  void run();

 private:
  std::string amount(double v) const { return STQ(v, mask_); }
  // A line of type `type` dated `ddmmyy` with its amount.
  std::string entry(const std::string& ddmmyy, char type, double value) const;
  void recompute();
  void settlement_lines();
  void walk();
  void print();
  void finish();

  SharedState& s_ = state();
  LibraryBlock& L_ = lib();
  const std::string date_;
  // The caller's own variable: walk compares settlements with it, and finish overwrites it when
  // nothing is printed.
  double& credit_;
  int& lines_;
  const int pagelen_;

  // A reference into FIRM, so FIRM must have its element 1 before a History is built and must not
  // be resized while one lives.
  std::string& firm_ = state().FIRM[1];
  std::string mask_;
  std::string indent_;
  // Entries 0 and 1 are headings, 2 is the credit, and uses and settlements follow from 3; with
  // neither credit nor uses a single line remains.
  std::vector<std::string> t_;  // the table
  size_t last_ = 0;             // its last line
  double credit_amount_ = 0;    // the prior-year credit
  double N_ = 0, U_ = 0;        // not yet used; used and still available
  bool overuse_ = false;
  std::string note_;
  int cache_channel_ = 0;
};

// The amount is stored twice: edited by the mask at 58 for the reader, and as plain digits at 114,
// from which walk computes. Columns 105-113, date then type, are its sort key.
std::string History::entry(const std::string& ddmmyy, char type, double value) const {
  std::string l = space(kWidth);
  mid_assign(l, 1, SHOWDATE(ddmmyy));
  mid_assign(l, 58, amount(value));
  mid_assign(l, 105, DATEKEY(ddmmyy));
  mid_assign(l, 113, std::string(1, type));
  mid_assign(l, 114, STZ(value, 12));
  return l;
}

// --- the settlement recomputed ----------------------------------------------------------------

// VDOIVA for the date's period on a copy of FIRM(1); the library cells that
// the settlement uses as scratch are kept.
void History::recompute() {
  show("Controllo utilizzo Credito Iva...");
  const int wvatop = L_.WVATOP;
  const std::string wfield = L_.WFIELD, wpath = L_.WPATH, wmask = L_.WMASK, p4 = L_.P4, wout = L_.WOUT,
                    wdoc = L_.WDOC;
  L_.WROW = firm_;
  // The period is set in the copy only, so FIRM(1) keeps its own: date 310324 puts "0324" at 256.
  mid_assign(L_.WROW, 256, mid(date_, 3, 4));
  VDOIVA();
  if (!s_.MSG.empty()) {
    const int se = s_.SE;
    WTKED100();
    wait_for_a_key();
    s_.SE = se;
  }
  L_.WVATOP = wvatop;
  L_.WFIELD = wfield;
  L_.WPATH = wpath;
  L_.WMASK = wmask;
  L_.P4 = p4;
  L_.WOUT = wout;
  L_.WDOC = wdoc;
  // The results are copied back only when FIRM(1) already stands on the computed period; otherwise
  // another period's results would be overwritten.
  if (mid(firm_, 256, 4) == mid(L_.WROW, 256, 4)) mid_assign(firm_, 256, mid(L_.WROW, 256, 40));
}

// --- the settlement lines ----------------------------------------------------------------------

void History::settlement_lines() {
  auto open = [&]() -> bool {
    int channel = 0;
    if (const int se = open_vat_cache(channel); se != 0) {
      show("*VARDOFCN accesso inibito Err=" + number_text(se));
      WTKWAIT(10);
      return false;
    }
    cache_channel_ = channel;
    return true;
  };

  recompute();
  if (!open()) return;
  std::string cells;
  dosfile::get(cache_channel_, 1, cells);
  const int month = static_cast<int>(val(mid(date_, 3, 2)));
  // Each month has a cell of 13 characters: March starts at 13 * 3 - 12 = 27. Only the cell's
  // second character is tested, and the unsigned cast keeps codes above 127 from passing as blank.
  auto blank = [&] { return static_cast<unsigned char>(char_at(mid(cells, 13 * month - 12, 13), 2)) <= ' '; };
  if (blank()) {
    dosfile::close(cache_channel_);
    cache_channel_ = 0;
    if (!(mid(firm_, 256, 5) == mid(date_, 3, 4) + " " && char_at(firm_, 253) == '0')) recompute();
    if (open()) dosfile::get(cache_channel_, 1, cells);
    s_.SE = -2;
    show("*VARDOFCN accesso inibito Err=-2");
    WTKWAIT(10);
    return;
  }
  // Monthly or quarterly steps. With step 3 and a date in July the loop takes months 3 and 6 only,
  // as the third quarter is not complete.
  const int step = char_at(firm_, 252) == '0' ? 1 : 3;
  for (int m = step; m <= month; m += step) {
    // Dated at the month's end, a settlement sorts after the uses of its month; on the same day
    // type "9" still follows "1" and "7".
    const std::string last_day = MONTHLAST(two(m) + mid(date_, 5, 2));
    t_.push_back(entry(last_day, '9', val(mid(cells, 13 * m - 12, 13))));
  }
}

// --- the walk with the running balances ---------------------------------------------------------

void History::walk() {
  // The headings stay out of the sort. The credit line has blanks for a date, which sort before
  // digits, so it stays at index 2 and sets N_ before any use is taken off.
  std::stable_sort(t_.begin() + 2, t_.end(),
                   [](const std::string& a, const std::string& b) { return mid(a, 105, 9) < mid(b, 105, 9); });
  const bool describe = credit_amount_ != 0;  // without a credit the lines keep their error texts
  const std::string date_key = DATEKEY(date_);
  bool extinguished = false;
  last_ = 2;
  auto describe_as = [&](std::string& l, const std::string& text) {
    if (!describe) return;
    mid_assign(l, 10, space(48));
    mid_assign(l, 10, text);
  };
  for (size_t i = 2; i < t_.size(); ++i) {
    std::string& l = t_[i];
    // Read from the unedited copy at 114, since the amount at 58 is rewritten below for
    // settlements.
    const double value = val(mid(l, 114, 13));
    switch (char_at(l, 113)) {
      case '0':
        N_ = value;
        break;
      // A use moves its value from N_ to U_: credit 1000 and use 400 leave N_ 600 and U_ 400. A
      // negative value moves it back. Uses without a credit drive N_ below 0 and so set overuse_
      // too, though their text is left alone.
      case '1':
        N_ -= value;
        U_ += value;
        // A new use can give later settlements something to draw on, so they count again for the
        // end of the table.
        extinguished = false;
        last_ = i;
        if (N_ == 0) {
          describe_as(l, "Utilizzo totale del Credito Iva         ");
        } else if (N_ > 0) {
          describe_as(l, value < 0 ? "Storno utilizzo del Credito Iva         " : "Utilizzo parziale del Credito Iva       ");
        } else {
          overuse_ = true;
          describe_as(l, "**Errore** utilizzo eccessivo in detrazione Iva");
        }
        break;
      case '7':
        U_ -= value;
        extinguished = false;
        last_ = i;
        if (U_ >= 0) {
          describe_as(l, value < 0 ? "Storno utilizzo in compensazione di altri tributi"
                                   : "Utilizzo in compensazione di altri tributi");
        } else {
          overuse_ = true;
          describe_as(l, "**Errore** utilizzo eccessivo per altri tributi");
        }
        break;
      case '9': {
        // Once the credit is totally extinguished the line no longer counts
        // for the end of the table nor for the note; it is still described.
        if (!extinguished) {
          last_ = i;
          // The line carries the last day of its month, so the note needs a date_ on that day as
          // well as an amount other than the caller's.
          if (pagelen_ != 0 && mid(l, 105, 8) == date_key && value != credit_)
            note_ = "Liquidazione Iva al netto dell'utilizzo del Credito Iva  " + amount(value);
        }
        // A settlement draws at most what is available: value 500 with U_ 300 takes 300 and leaves
        // 0. A negative settlement takes nothing.
        double taken = std::min(std::max(value, 0.0), U_);
        U_ -= taken;
        if (U_ == 0 && N_ == 0) {
          describe_as(l, "Liquidazione Iva: credito totalmente estinto ");
          extinguished = true;
        } else if (U_ == 0) {
          describe_as(l, "Liquidazione Iva: credito disponibile estinto");
        } else {
          describe_as(l, "Liquidazione Iva: quota di credito utilizzata");
        }
        // The amount shown becomes the part drawn from the credit, not the whole settlement.
        mid_assign(l, 58, amount(taken));
        break;
      }
      default:
        break;
    }
    // The credit line itself gets no running balances.
    if (i >= 3) {
      mid_assign(l, 74, amount(U_));
      mid_assign(l, 90, amount(N_));
    }
  }
}

// --- printing ------------------------------------------------------------------------------------

void History::print() {
  auto out = [&](const std::string& text) {
    if (s_.SE > 101) return;
    L_.WLINE = text;
    s_.PRTCMD = 0;
    WTKED141();
  };
  // The status that lets out send its first line; once the driver raises it above 101, the
  // remaining calls do nothing.
  s_.SE = 101;
  lines_ += 2;
  const int count = static_cast<int>(last_) + 1;
  std::string first = indent_ + note_ + "\r\n";
  // The table is kept together: with 50 lines used, 9 table lines and a page of 60, 52 + 9 = 61
  // brings a form feed. It follows the note, so the note stays on the old page.
  if (lines_ + count > pagelen_) first += "\f";
  out(first);
  for (size_t i = 0; i <= last_ && i < t_.size(); ++i) {
    // The cut at column 104 keeps the sort key, type and unedited amount off the paper.
    out(indent_ + rtrim(left(t_[i], kPrinted)) + "\r\n");
    ++lines_;
  }
}

// Every way out of run passes here, failures included, so the cache channel is released and the
// journal reopened in each case.
void History::finish() {
  if (pagelen_ == 0) credit_ = U_;
  if (cache_channel_ != 0) {
    dosfile::close(cache_channel_);
    cache_channel_ = 0;
  }
  // Channel 1 back on the firm's journal.
  const int se = s_.SE;
  dosfile::close(1);
  std::string name = s_.FIRMDIR + "INCOG1" + s_.YEAREXT;
  int16_t mode = 10, channel = 1, reclen = 128;
  WTKED004(name, mode, channel, reclen);
  // The earlier status survives a successful reopening; a failed one replaces it.
  if (s_.SE == 0) s_.SE = se;
}

// --- VDOUCI ---------------------------------------------------------------------------------------

void History::run() {
  if (pagelen_ != 0) {
    const std::string& w = L_.WLINE;
    // The indent is taken now because WLINE is cleared next and later serves as the print buffer.
    if (w.size() >= 2 && w.size() <= 10 && trim(w).empty()) indent_ = w;
  }
  L_.WLINE.clear();
  // Both masks are 15 characters wide, which fits the amount columns at 58, 74 and 90.
  mask_ = char_at(firm_, 365) == 'E' ? "ZZZ.ZZZ.ZZ9,99-" : "ZZ.ZZZ.ZZZ.ZZ9-";

  std::string list;
  const double credit = credit_amount_ = VDOCR(list);
  // For this credit year the available amount starts from columns 339-350, with a negative figure
  // taken as 0.
  if (mid(firm_, 337, 2) == "98") U_ = std::max(0.0, val(mid(firm_, 339, 12)));
  if (s_.SE != 0) return finish();

  t_.push_back(pad("Utilizzo del credito IVA al 31/12 dell'anno precedente"
                   "                     Utilizzato   "
                   "   Non ancora   ",
                   kWidth));
  t_.push_back(pad("--data-- --descrizione" + string_of(34, '-') + " ------Importo--" + " --disponibile--" +
                       " --utilizzato---",
                   kWidth));
  std::string head = space(kWidth);
  mid_assign(head, 1, "31/12/" + mid(firm_, 337, 2) + " Credito Iva dell'anno precedente");
  mid_assign(head, 58, amount(credit));
  mid_assign(head, 113, "0");
  mid_assign(head, 114, STZ(credit, 12));
  t_.push_back(head);

  // The uses up to the date's month.
  const std::string month = mid(date_, 3, 2);
  std::string row;
  for (long at = 1; at + 1 <= static_cast<long>(list.size()); at += 2) {
    // Record numbers are unsigned 16-bit: cvi gives -25536 for record 40000, and the cast restores
    // it. A zero ends the list.
    const long n = static_cast<uint16_t>(cvi(mid(list, at, 2)));
    if (n == 0) break;
    try {
      // The rows are read before settlement_lines runs, because the settlement may leave another
      // file on channel 1.
      dosfile::get(1, n, row);
    } catch (const platform::RuntimeError& e) {
      s_.SE = e.code;
      return finish();
    }
    const char cls = credit_use_class(row);
    // Months compare correctly as text because both have two digits.
    if (!cls || mid(row, 17, 2) > month) continue;
    t_.push_back(entry(mid(row, 15, 4) + mid(date_, 5, 2), cls, credit_use_amount(row, cls)));
  }

  const bool uses = t_.size() > 3;
  // walk is skipped here, as it expects the two headings and the credit line.
  if (credit == 0 && !uses) {
    t_.resize(1);
    t_[0] = pad("Nessun credito Iva al 31/12 dell'anno precedente", kWidth);
    last_ = 0;
  } else {
    if (credit == 0) {
      for (size_t i = 2; i < t_.size(); ++i) {
        mid_assign(t_[i], 10, i == 2 ? "***Nessun credito Iva !!***" : "***Errore di utilizzo !!***");
        // Clears what is left of the credit line's title, which reaches column 41 while the new
        // text ends at 36.
        mid_assign(t_[i], 37, space(20));
      }
    } else if (!uses) {
      mid_assign(t_[2], 10, "Credito Iva non utilizzato           ");
    } else {
      // Settlements are added only when there is both a credit and a use. If the cache cannot be
      // opened, walk still runs on the uses alone.
      try {
        settlement_lines();
      } catch (const platform::RuntimeError& e) {
        s_.SE = e.code;
        return finish();
      }
    }
    walk();
  }

  if (pagelen_ != 0) {
    if (overuse_) show("1307");
    print();
  }
  finish();
}

}  // namespace

void VDOUCI(const std::string& date, double& credit, int& lines, int pagelen) {
  // Must come before the construction, which binds a reference to FIRM[1].
  if (state().FIRM.size() < 2) state().FIRM.resize(2);
  History(date, credit, lines, pagelen).run();
}

}  // namespace vardo
