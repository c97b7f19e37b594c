// Sections: helpers; the run and its set-up; the annual firm's year and
// journal; the cache; the period loop; the journal scan; posting one row; the
// end of the run.
#include "accounting/vat/vdoiva.hpp"

#include <cstdint>
#include <string>

#include "accounting/archives/records.hpp"
#include "accounting/archives/vardotab.hpp"
#include "accounting/vat/vdoibu.hpp"
#include "accounting/vat/vdoicr.hpp"
#include "accounting/vat/vdoivi.hpp"
#include "accounting/vat/vdorigiva.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked004.hpp"
#include "library/files/wtkkill.hpp"
#include "library/format/stz.hpp"
#include "library/format/xdate.hpp"
#include "library/input/wtkwait.hpp"
#include "library/money/vdoeur.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

// --- helpers ------------------------------------------------------------------------------

constexpr double kEuroThreshold = 2608;   // a balance above it is paid (Euro cents)
constexpr double kLireThreshold = 50499;  // the same in whole Lire
constexpr long kCacheLength = kVatCacheLength;
constexpr long kCellWidth = 13;           // sign place + 12 digits
constexpr int kNoTables = -21;            // error number of 210: the causal table has no causals or no codes
const std::string kNothingCarried = " 00000000000";
// 0.99 as the run-time keeps it in single precision.
const double kRoundUp = static_cast<double>(0.99f);

std::string two(int n) {
  n = ((n % 100) + 100) % 100;
  return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}
// The year before yy, "99" before "00".
std::string year_before(const std::string& yy) { return two(static_cast<int>(val(yy)) + 99); }
int quarter_of(int month) { return static_cast<int>(fix(month / 3.0 + 0.9)); }
unsigned char u(char c) { return static_cast<unsigned char>(c); }
bool annual_kind(char c) { return c == '2' || c == '3' || c == '6' || c == '7'; }

// Runs one operation of a VAT step machine; false when it left a status
// above 200, which ends the computation.
bool ventilation_step(int op) {
  lib().WVATOP = op;
  VDOIVI();
  return state().SE <= 200;
}
bool margin_step(int op) {
  lib().WVATOP = op;
  VDOIBU();
  return state().SE <= 200;
}

// Shows `text` on the message line for ten seconds; SE and MSG stay as they were.
void show_for_ten_seconds(const std::string& text) {
  SharedState& S = state();
  const int se = S.SE;
  const std::string msg = S.MSG;
  S.MSG = text;
  WTKED100();
  WTKWAIT(10);
  S.SE = se;
  S.MSG = msg;
}

// --- the run ---------------------------------------------------------------------------------

class Settlement {
 public:
  void run();

 private:
  bool setup();
  bool compute();
  bool choose_year();
  void open_cache();
  bool period(int M);
  bool scan(int M, int P, double& cell);
  void post(const RowVat& d, const std::string& causal, int R, int P, double& cell);
  void add(long accumulator, double amount);
  void finish();

  SharedState& s_ = state();
  LibraryBlock& L_ = lib();
  std::string& W_ = lib().WROW;

  std::string yy_;          // working year
  int wy_ = 0;              // its value
  bool euro_ = false, annual_ = false, quarterly_ = false, recompute_ = false, flat_ = false;
  int step_ = 1;            // months in a period
  int last_ = 0;            // last month to compute
  int ventilation_ = 0;     // ventilation registers
  int margin_ = 0;          // used-goods combination digit
  double prorata_ = 1;      // share of the input VAT of document kinds 1 and 4

  int cache_channel_ = 0;   // 0 = no cache
  std::string cells_;       // record 1 of VARDOFCN

  bool first_scan_ = true;  // the first period's scan is still to come or running
  bool out_of_order_ = false;
  bool c_flag_ = false;     // a C-row was left for another period
  long next_start_ = 1;
  std::string warning_;     // a causal that could not be posted
};

void Settlement::run() {
  if (!setup()) return;
  try {
    compute();
  } catch (const platform::RuntimeError& e) {
    // The journal (or the cache) failed under the scan.
    s_.SE = e.code;
    s_.MSG = "*Calcolo IVA non disponibile. Err=" + str(e.code);
  }
  finish();
  if (s_.SE == 0 && s_.MSG.empty()) s_.MSG = warning_;
}

// Steps that may return before anything was started; false = return now.
bool Settlement::setup() {
  L_.WSKEY = mid(W_, 339, 12);
  s_.SE = 0;
  yy_ = mid(W_, 86, 2) > "00" ? mid(W_, 90, 2) : mid(W_, 16, 2);
  wy_ = static_cast<int>(val(yy_));
  euro_ = char_at(W_, 365) == 'E';
  annual_ = annual_kind(char_at(W_, 251));
  quarterly_ = char_at(W_, 252) != '0';

  if (char_at(W_, 260) == '+') {
    std::string files = s_.FIRMDIR + "VARDOFL*.*";
    WTKKILL(files);
    s_.SE = 0;
  } else if (char_at(W_, 260) == '<') {
    recompute_ = true;
    mid_assign(W_, 260, "+");
  }

  int error = 0;
  if (annual_) {
    if (char_at(W_, 237) == 'D') {
      s_.MSG = "*Primanota non in ordine di data";
      s_.SE = 209;
    }
    if (!(mid(W_, 256, 4) > "0000")) s_.SE = 210;
  } else if (mid(W_, 258, 2) != mid(W_, 22, 2)) {
    s_.SE = 210;
    error = -20;
  }
  // Tables without causals or codes would post no VAT at all: refused.
  if (s_.SE == 0 && !tables_usable(s_.CAUSAL, s_.CODETAB)) {
    s_.SE = 210;
    error = kNoTables;
  }
  if (s_.SE == 210) s_.MSG = "*Calcolo IVA non disponibile. Err=" + str(error);
  if (s_.SE != 0) return false;

  step_ = quarterly_ ? 3 : 1;
  int month = static_cast<int>(val(mid(W_, 256, 2)));
  last_ = quarterly_ ? 3 * quarter_of(month) : month;
  if (char_at(W_, 253) == '0') ventilation_ = 0;
  else if (u(char_at(W_, 247)) < 'A') ventilation_ = 5;
  else ventilation_ = static_cast<int>(val(mid(W_, 253, 1)));
  int digit = static_cast<int>(val(mid(W_, 229, 1)));
  margin_ = digit >= 2 && digit <= 8 ? digit : 0;
  flat_ = mid(W_, 301, 2) > "00";
  prorata_ = val(mid(W_, 296, 3)) / 100;
  if (wy_ >= 51 && wy_ <= 97) prorata_ = 1 - prorata_;
  else if (prorata_ == 0) prorata_ = 1;
  return true;
}

bool Settlement::compute() {
  if (margin_ > 0) {
    if (!margin_step(0) || !margin_step(margin_)) return false;
    if (quarterly_ && !margin_step(1)) return false;
    if (euro_ && !margin_step(90)) return false;
  }
  if (char_at(W_, 340) == ' ' || char_at(W_, 340) == '\0') {
    s_.MSG = "*Inserire prima l'Iva a credito esercizio prec.";
    s_.SE = 207;
    return false;
  }
  if (annual_ && !choose_year()) return false;
  if (wy_ < 50 || yy_ == "99") open_cache();
  if (wy_ < 50 || mid(W_, 337, 2) == "99") L_.WSKEY = kNothingCarried;

  for (int M = step_; M <= last_; M += step_)
    if (!period(M)) return false;
  return true;
}

// --- the annual firm's year and journal ---------------------------------------------

// The calendar year to compute, whose previous year must be the credit's;
// then the annual journal of that year on channel 1.
bool Settlement::choose_year() {
  std::string year;
  for (int tries = 0;; ++tries) {
    int retry = 0;
    if (recompute_) {
      year = mid(W_, 258, 2);
    } else {
      const std::string p = mid(W_, 252, 1);
      int first_end = static_cast<int>(val(mid(PERIODEND(p + mid(W_, 88, 4)), 3, 2)));
      int last_end = static_cast<int>(val(mid(PERIODEND(p + mid(W_, 94, 4)), 3, 2)));
      if (first_end == last_ && last_end == last_) {
        year = two(static_cast<int>(val(mid(W_, 337, 2))) + 1);
        retry = last_;
      } else if (last_end < last_) {
        year = mid(W_, 90, 2);
        retry = step_;
      } else {
        year = mid(W_, 96, 2);
        retry = 12;
      }
    }
    if (recompute_ || mid(W_, 337, 2) == year_before(year)) break;
    if (tries == 0) {
      last_ = retry;
      continue;
    }
    if (tries == 1) {
      L_.WFIELD = year_before(year);
      VDOICR();
      if (!L_.WFIELD.empty()) {
        s_.SE = 0;
        mid_assign(W_, 337, pad(L_.WFIELD, 14));
        L_.WSKEY = mid(W_, 339, 12);
        continue;
      }
    }
    s_.MSG = "*Inserire prima l'Iva a credito al 31/12/" + year_before(year);
    s_.SE = 207;
    return false;
  }

  mid_assign(W_, 258, year);
  std::string name = s_.FIRMDIR + "INCOG1@" + mid(W_, 86, 12) + year;
  int16_t mode = 820, channel = 1, reclen = 128;
  WTKED004(name, mode, channel, reclen);
  if (s_.SE == 201) s_.SE = 0;
  return s_.SE == 0;
}

// --- the cache ----------------------------------------------------------------------------------

}  // namespace

int open_vat_cache(int& channel) {
  SharedState& S = state();
  std::string name = S.FIRMDIR + "VARDOFCN" + S.YEAREXT;
  int16_t mode = 20, ch = 0, reclen = static_cast<int16_t>(kVatCacheLength);
  WTKED004(name, mode, ch, reclen);
  if (S.SE == 102) S.SE = 0;  // made now: an empty cache
  if (S.SE != 0) {
    if (dosfile::is_open(ch)) dosfile::close(ch);
    return S.SE;
  }
  channel = ch;
  return 0;
}

namespace {

void Settlement::open_cache() {
  int channel = 0;
  if (const int se = open_vat_cache(channel); se != 0) {
    s_.SE = 0;
    show_for_ten_seconds("*VARDOFCN accesso inibito Err=" + number_text(se));
    return;
  }
  cache_channel_ = channel;
  cells_ = space(kCacheLength);
}

// --- the period loop ------------------------------------------------------------------------

bool Settlement::period(int M) {
  // The cell starts from the previous period's credit, when it had one.
  double cell = 0;
  if (M > step_) {
    std::string previous = mid(cells_, kCellWidth * (M - step_) - 12, kCellWidth);
    if (char_at(previous, 1) == '-') cell = val(previous);
  }

  if (ventilation_ > 0) {
    const char kind = char_at(W_, 245);
    const int registers = u(kind) < 'A' ? 15 : 10 + static_cast<int>(val(mid(W_, 253, 1)));
    const int separate = u(kind) < 'B' ? 6 : u(kind) <= 'J' ? 7 : 8;
    const int year4 = static_cast<int>(val(mid(DATE8(mid(W_, 18, 6)), 5, 4)));
    const int ops[] = {0, static_cast<int>(val(mid(W_, 252, 1))), registers, separate, -year4, -M};
    for (int op : ops)
      if (!ventilation_step(op)) return false;
    if (euro_ && !ventilation_step(90)) return false;
  }
  if (margin_ > 0 && !margin_step(-M)) return false;

  mid_assign(W_, 256, two(M));
  const int P = quarterly_ ? quarter_of(M) : M;
  mid_assign(W_, 260, space(24) + pad(L_.WSKEY, 12));

  if (!scan(M, P, cell)) return false;

  // The VAT of the special schemes goes to the output VAT.
  auto fold_in = [&](bool (*step)(int), int op) {
    const double totl = s_.TOTL, tote = s_.TOTE;
    L_.WAUXDbl = tote;
    if (!step(op)) return false;
    add(260, s_.TOTE);
    cell += s_.TOTE;
    s_.TOTL = totl;
    s_.TOTE = tote;
    return true;
  };
  if (ventilation_ > 0 && !fold_in(ventilation_step, 30)) return false;
  if (margin_ > 0 && !fold_in(margin_step, 19)) return false;

  const double B = val(mid(W_, 260, 12)) - val(mid(W_, 272, 12)) - val(mid(W_, 284, 12));
  L_.WAUXDbl = B;
  L_.WSKEY = STZ(-B, 11);
  if (B > (euro_ ? kEuroThreshold : kLireThreshold)) L_.WSKEY = kNothingCarried;

  // Only a complete period gets its cell.
  if (cache_channel_ != 0) mid_assign(cells_, kCellWidth * M - 12, STZ(cell, 12));
  return true;
}

// --- the journal scan ---------------------------------------------------------------------

bool Settlement::scan(int M, int P, double& cell) {
  JournalRow row(s_.JRREC);
  const bool first = first_scan_;
  const bool limited = !first && !out_of_order_;
  long start = next_start_;
  if (first || out_of_order_ || ventilation_ > 0 || M == last_) start = 1;
  const std::string firm = mid(W_, 1, 6);

  long after_previous = 0, after_current = 0;  // first rows of a later period
  int previous_month = -1;
  // The scan only reads the journal: its length is measured once, not at each row.
  const long rows = dosfile::records(1);
  long r = start;
  for (;; ++r) {
    if (r < 1 || r > rows) {
      s_.JRREC.assign(128, '\0');
      break;
    }
    dosfile::get(1, r, s_.JRREC);
    if (u(row.at(1)) < 'A') break;
    if (row.at(1) != 'F' || u(row.at(2)) >= 'D' || row.get(JournalRow::kFirm) != firm) continue;

    // 1-2. Both currencies; Euro firms count the cents in the Lire columns.
    VDOEUR(s_.JRREC);
    if (euro_) {
      mid_assign(s_.JRREC, 47, mid(s_.JRREC, 94, 10));
      mid_assign(s_.JRREC, 59, mid(s_.JRREC, 105, 9));
    }
    if (row.at(57) == 'G') {
      mid_assign(s_.JRREC, 59, space(9));
      mid_assign(s_.JRREC, 104, space(10));
    }
    // 3. Registers "F" (counted in the previous month) and "N".
    if (row.at(35) == 'F') {
      const int m = static_cast<int>(row.value(JournalRow::kMonth));
      mid_assign(s_.JRREC, 15, "01" + two(m - 1));
      mid_assign(s_.JRREC, 35, "R");
      if (row.at(36) == 'D') mid_assign(s_.JRREC, 36, "1");
    } else if (row.at(35) == 'N') {
      mid_assign(s_.JRREC, 35, "R");
      if (row.at(36) == 'S' || row.at(36) == 'P') {
        mid_assign(s_.JRREC, 36, "1");
        if (ventilation_ > 0 && ventilation_ < 5) mid_assign(s_.JRREC, 36, std::string(1, static_cast<char>('1' + ventilation_)));
      }
    }

    const int m = static_cast<int>(row.value(JournalRow::kMonth));
    const int R = quarterly_ ? quarter_of(m) : m;
    if (after_previous == 0 && R > P - 1) after_previous = r;
    if (after_current == 0 && R > P) after_current = r;
    if (limited && R > P) break;

    // 4. The special schemes see every row; the margin scheme may keep it.
    if (ventilation_ > 0 && !ventilation_step(19)) return false;
    if (margin_ > 0) {
      if (!margin_step(11)) return false;
      if (L_.WVATOP > 19) continue;
    }

    // 5. Decoding and posting.
    RowVat d;
    VDORIGIVA(0, d, SettlementReading{ventilation_});
    std::string causal = d.causal_text + mid(pad(causal_entry(row.causal_number()), 17), 12, 6);
    post(d, causal, R, P, cell);

    // 6. The first scan finds out whether the journal is in month order.
    if (first) {
      if (previous_month >= 0 && m < previous_month) out_of_order_ = true;
      previous_month = m;
    }
  }
  next_start_ = (first || c_flag_) ? after_previous : after_current;
  if (next_start_ == 0) next_start_ = r;
  first_scan_ = false;
  return true;
}

// --- posting one row -----------------------------------------------------------------------

void Settlement::add(long accumulator, double amount) {
  mid_assign(W_, accumulator, STZ(val(mid(W_, accumulator, 12)) + amount, 11));
}

void Settlement::post(const RowVat& d, const std::string& causal, int R, int P, double& cell) {
  const char mode = d.vat_mode;
  if (mode == '0' || mode == '2') return;
  JournalRow row(s_.JRREC);
  const bool c_row = mode == '4' && row.at(35) == 'C';
  if (c_row && (R != P || yy_ == "93")) c_flag_ = true;
  const double A = d.taxable, T = d.vat, D = T - d.nondeductible;

  // What is posted: (VAT mode, extra sign, amount base X).
  struct Part {
    char mode;
    int sign;
    double x;
  } parts[2];
  int n = 0;
  const bool v_rate = row.at(57) == 'V';
  const bool current = v_rate ? (quarterly_ && P == 4) : R == P;
  if (current) {
    if (!c_row) {
      parts[n++] = {mode, 1, D};
    } else {
      parts[n++] = {'1', -1, T};
      if (yy_ != "93") parts[n++] = {'4', 1, D};
    }
  } else if (!v_rate && c_row && R == P - 1 && yy_ == "93") {
    parts[n++] = {'4', 1, D};
  }
  if (n == 0) return;

  // The flat base: an exemption code with a percentage takes it of the taxable amount.
  double Y = D;
  if (u(row.at(57)) >= 'A') {
    const std::string code = row.at(57, 2);
    const auto& table = s_.CODETAB;
    for (size_t i = 1; i < table.size(); ++i) {
      if (left(table[i], 2) != code) continue;
      const std::string seven = pad(left(table[i], 7), 7);
      if (seven[6] == 'E' || seven[6] == 'e') Y = fix(val(mid(seven, 3, 4)) * A / 10000 + kRoundUp);
      break;
    }
  }
  const int f = u(char_at(causal, 8)) <= '2' ? 1 : -1;
  const bool settled = char_at(causal, 17) == '1' || char_at(causal, 17) == '7';

  for (int i = 0; i < n; ++i) {
    const Part& p = parts[i];
    if (p.x == 0 && u(p.mode) < '5' && !flat_) continue;
    long accumulator = 0;
    int sign = p.sign;
    double amount = 0;
    if (u(p.mode) >= '5') {
      // A settlement movement: its side is position 7 of the causal.
      const char side = char_at(causal, 7);
      if (side != '1' && side != '2') {
        if (warning_.empty())
          warning_ = "-Causale " + row.at(19, 3) + ": manca il segno Iva, movimento non conteggiato";
        continue;
      }
      accumulator = 248 + 12 * (side - '0');
      amount = A;
    } else if (p.mode == '1' || p.mode == '3') {
      accumulator = 260;
      amount = p.x;
    } else if (p.mode == '4') {
      accumulator = 272;
      sign = -sign;
      amount = (d.document_kind == '1' || d.document_kind == '4') ? fix(p.x * prorata_ + 0.5) : p.x;
    } else {
      continue;
    }
    if (flat_) {
      if (p.mode == '4') continue;
      if (row.at(35) != 'R') mid_assign(s_.JRREC, 35, "R1");
      const int reg = static_cast<int>(val(row.at(36, 1)));
      amount = fix(val(mid(W_, 297 + 4 * reg, 2)) * Y / 100 + 0.5);
    }
    const double signed_amount = amount * f * sign;
    add(accumulator, signed_amount);
    if (cache_channel_ != 0 && !settled) cell += accumulator == 272 ? -signed_amount : signed_amount;
  }
}

// --- the end of the run ---------------------------------------------------------------------

void Settlement::finish() {
  if (margin_ > 0) {
    const int se = s_.SE;
    const std::string msg = s_.MSG;
    margin_step(0);
    s_.SE = se;
    s_.MSG = msg;
  }
  if (cache_channel_ == 0) return;
  const int channel = cache_channel_;
  cache_channel_ = 0;
  try {
    dosfile::put(channel, 1, cells_);
    dosfile::close(channel);
  } catch (const platform::RuntimeError& e) {
    if (dosfile::is_open(channel)) dosfile::close(channel);
    show_for_ten_seconds("*VARDOFCN accesso inibito Err=" + number_text(e.code));
  }
}

}  // namespace

void VDOIVA() { Settlement().run(); }

}  // namespace vardo
