// VDOBIL, the balance computation.
//
// Map: helpers; the run's state (Run); set-up; phase 1, the copy of the
// chart; phase 2, the posting of the journal; phase 3a, the squaring of
// single-currency accounts; phase 3b, the spreading of the differences; the
// end of a good run with the rounding-difference account scan; the failure
// path; VDOBIL.
//
// ARCOG.BIL is held in memory for the whole run (the channel is open
// exclusively, so nobody else can read it meanwhile) and written once at the
// end of a good run. ARCOG.BIS, when the option keeps the posted amounts, is
// written during phase 3a and read back at the end.
#include "accounting/balance/vdobil.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "accounting/archives/firmheader.hpp"
#include "accounting/balance/postings.hpp"
#include "accounting/journal/vdorn.hpp"
#include "accounting/vat/vdorigiva.hpp"
#include "library/core/basic.hpp"
#include "library/core/procfail.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked004.hpp"
#include "library/format/stp.hpp"
#include "library/format/xdate.hpp"
#include "library/index/vdogtd.hpp"
#include "library/input/wtkwait.hpp"
#include "library/money/lira.hpp"
#include "library/money/vdoeur.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/keyboard.hpp"
#include "platform/runerror.hpp"
#include "platform/screen.hpp"

namespace vardo {

std::string correction_text(double units) {
  long long u = static_cast<long long>(fix(units));
  std::string digits = string_of(4, '0') + number_text(static_cast<double>(u < 0 ? -u : u));
  if (u >= 0) return right(digits, 4);
  std::string out = right(digits, 3);
  out.insert(out.begin(), '-');
  return out;
}

namespace {

namespace dosfile = platform::dosfile;
using BR = BalanceRecord;

// Characters compared in code page 437 order.
unsigned char uc(char c) { return static_cast<unsigned char>(c); }

// The kinds of journal rows: "A" to "F", "H" and "X".
bool known_row_kind(char k) { return (k >= 'A' && k <= 'F') || k == 'H' || k == 'X'; }

constexpr char kLeftGuillemet = '\xAE';   // "«": debit raised by the spreading
constexpr char kRightGuillemet = '\xAF';  // "»": credit lowered by the spreading

// The columns of one currency in a balance record.
struct Columns {
  Field debit, credit, correction;
};
constexpr Columns kLire{BR::kLireDebit, BR::kLireCredit, BR::kLireCorrection};
constexpr Columns kEuro{BR::kEuroDebit, BR::kEuroCredit, BR::kEuroCorrection};

// A table by 64-bit key with open addressing, for the few hundred codes and
// dates a balance looks up once per row: no division, no node per entry.
template <typename V>
class KeyTable {
 public:
  V* find(uint64_t key) {
    if (slots_.empty()) return nullptr;
    for (size_t i = home(key);; i = (i + 1) & mask()) {
      Slot& s = slots_[i];
      if (!s.used) return nullptr;
      if (s.key == key) return &s.value;
    }
  }
  // The entry of a key not in the table yet.
  V& insert(uint64_t key) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    size_t i = home(key);
    while (slots_[i].used) i = (i + 1) & mask();
    ++count_;
    slots_[i].used = true;
    slots_[i].key = key;
    return slots_[i].value;
  }

 private:
  struct Slot {
    bool used = false;
    uint64_t key = 0;
    V value{};
  };
  size_t mask() const { return slots_.size() - 1; }
  size_t home(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    shift_ = 64 - static_cast<int>(std::countr_zero(slots_.size()));
    count_ = 0;
    for (Slot& s : old)
      if (s.used) insert(s.key) = std::move(s.value);
  }
  std::vector<Slot> slots_;
  size_t count_ = 0;
  int shift_ = 64;
};

// Adds `amount` to a 12-digit total (a blank total counts as 0).
void add_to(std::string& rec, Field f, double amount) {
  BR r(rec);
  r.set_digits(f, r.value(f) + amount);
}

void add_correction(std::string& rec, Field f, double units) {
  BR r(rec);
  r.set(f, correction_text(r.value(f) + units));
}

struct Run {
  SharedState& S = state();
  LibraryBlock& L = lib();

  // Set-up.
  char option = 'S';
  bool keep = false;         // the posted amounts are kept through ARCOG.BIS
  bool review = false;       // Lire/Euro disagreements are shown and passed over
  bool was_review_mode = false;  // WMODE came as 100
  bool return_totals = false;    // run flag "+"
  int activity = 0;
  int kind = 0;              // balance kind 0-9
  std::string bil_name, bis_name;
  int bil = 0, bis = 0;      // channels, 0 = not open
  bool bil_made = false, bis_made = false;  // this run opened (and so owns) the file
  std::string period_from, period_to, journal_first, journal_last;  // YYYYMMDD keys

  // The balance file in memory, record i at index i - 1.
  std::vector<std::string> recs;
  double one_sided[2] = {0, 0};  // Lire, Euro cents
  bool dates_changed = false;
  bool disagreement = false;     // review mode saw a disagreement: no squaring

  // Phase 2: the decoding of a row.
  RowVat decoded;

  // Phase 3.
  double diff_lire = 0, diff_euro = 0;  // differences still to spread (credit - debit)

  // The count right-aligned in WSKEY's width (its last digits when wider),
  // shown at the end of row 1. A count one above the last shown is that text
  // counted up in place; WSKEY takes the whole text and the screen only the
  // cells that changed, while nothing else wrote to the screen meanwhile (its
  // generation tells): the cells, the cursor and WSKEY end as a print of the
  // whole text leaves them.
  long shown_count = -1;        // the count last printed, -1 = none
  std::string shown_text;       // its text
  uint64_t shown_generation = 0;
  void progress(long n) {
    if (L.WSKEY.empty()) return;
    const size_t w = L.WSKEY.size();
    const int col = 81 - static_cast<int>(w);
    platform::Screen& screen = platform::screen();
    if (n == shown_count + 1 && shown_count >= 0 && screen.generation() == shown_generation &&
        shown_text.size() == w) {
      // Counted up from the right: nines become zeros, the first other digit
      // or blank takes one more; a carry past the left edge is dropped.
      size_t from = w;
      while (from > 0) {
        char& c = shown_text[--from];
        if (c == '9') {
          c = '0';
          continue;
        }
        c = c == ' ' ? '1' : static_cast<char>(c + 1);
        break;
      }
      std::char_traits<char>::copy(L.WSKEY.data(), shown_text.data(), w);
      print_at(1, col + static_cast<int>(from), std::string_view(L.WSKEY).substr(from), 7, 0);
    } else {
      char digits[24];
      const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
      const size_t k = static_cast<size_t>(end - digits);
      if (n >= 0 && ec == std::errc()) {
        if (k >= w) L.WSKEY.replace(0, w, end - w, w);
        else L.WSKEY.replace(0, w, w - k, ' ').replace(w - k, k, digits, k);
      } else {
        L.WSKEY = rpad(number_text(static_cast<double>(n)), static_cast<long>(w));
      }
      print_at(1, col, L.WSKEY, 7, 0);
      shown_text = L.WSKEY;
    }
    shown_count = L.WSKEY.size() == w && n >= 0 ? n : -1;
    shown_generation = screen.generation();
  }

  // A key read without waiting; Esc stops the run.
  void poll_escape() {
    if (!platform::peek_input()) return;
    if (auto k = platform::keyboard::take(); k && k->ch == 27) fail(103);
  }

  // Opens a work file empty and exclusive on a free channel. A file that the
  // open refused is not this run's: the failure path leaves it alone, but one
  // that the failed open itself made goes again. A file that another run
  // deleted during the open's pause is that run's: refused, 70.
  void open_work(const std::string& name, int& channel, bool& made) {
    std::string n = name;
    int16_t mode = 129, ch = 0, len = static_cast<int16_t>(BR::kLength);
    const bool existed = platform::dospath::file_exists(name);
    WTKED004(n, mode, ch, len);
    if (S.SE != 0) {
      const int se = S.SE == platform::rterr::kFileNotFound ? platform::rterr::kPermissionDenied : S.SE;
      if (!existed) drop_if_empty(name);
      fail(se);
    }
    channel = ch;
    made = true;
  }

  // The balance record of an ARCOG record number from the index, or nullptr
  // when the number lies outside the copied records.
  std::string* record(int n) {
    if (n < 1 || static_cast<size_t>(n) > recs.size()) return nullptr;
    return &recs[static_cast<size_t>(n) - 1];
  }

  // --- set-up ----------------------------------------------------------------------

  void set_up() {
    FirmStatus firm(L.WROW);
    char o = char_at(S.CA, 237);
    option = o == ' ' || o == '\0' ? 'S' : o;
    bool euro_firm = firm.at(365) == 'E';
    keep = option == 'X' || (option == 'N' && euro_firm) || (option == 'L' && !euro_firm);
    if (L.WMODE == 100) {
      review = was_review_mode = true;
      L.WMODE = 0;
    }
    char flags = firm.at(364);
    return_totals = flags == '+';
    if (flags == '+' || flags == '-') review = true;
    if (L.WMODE >= 10) {
      activity = L.WMODE / 10;
      L.WMODE %= 10;
    }
    kind = L.WMODE;

    bil_name = S.FIRMDIR + "ARCOG.BIL";
    bis_name = S.FIRMDIR + "ARCOG.BIS";
    open_work(bil_name, bil, bil_made);
    if (!S.MSG.empty()) {
      WTKED100();
      // The title stays until the next message blanks the whole line.
      S.MSGLEN = 81 - S.MSGCOL;
    }
    firm.set(364, option);

    period_from = DATEKEY(firm.get(FirmStatus::kPeriodFrom));
    period_to = DATEKEY(firm.get(FirmStatus::kPeriodTo));
    journal_first = DATEKEY(firm.get(FirmStatus::kJournalFirst));
    journal_last = DATEKEY(firm.get(FirmStatus::kJournalLast));
  }

  // --- phase 1: the chart ---------------------------------------------------------

  void copy_chart() {
    long n = dosfile::records(2);
    int headers = 0;
    std::string rec;
    for (long i = 1; i <= n; ++i) {
      dosfile::get(2, i, rec);
      if (uc(rec[0]) < 'A') break;
      poll_escape();
      progress(i);
      std::string out = pad(left(rec, 120), BR::kLength);
      if (rec[0] == 'A') {
        if (++headers > 3) fail(102);
        // Columns 9-128: the status positions of this header record, as far
        // as WROW holds them.
        long first = status_position(headers, 9);
        std::string part = mid(L.WROW, first, 120);
        mid_assign(out, 9, space(120));
        mid_assign(out, 9, part, static_cast<long>(part.size()));
        if (headers == 3) {
          char letter = char_at(L.WROW, 364);
          if (S.FIRM.size() > 1 && S.FIRM[1].size() >= static_cast<size_t>(kStatusLength))
            S.FIRM[1][363] = letter;
          rec[125] = letter;
          dosfile::put(2, i, rec);
        }
      } else {
        headers = 0;
        if (rec[0] == 'C') mid_assign(out, 97, space(24));
      }
      recs.push_back(out);
    }
  }

  // --- phase 2: the journal --------------------------------------------------------

  // Shows a disagreement; in review mode with the row's position and amounts.
  void show_disagreement(const JournalRow& row, double lire, double lire_vat, double euro, double euro_vat) {
    S.MSG = "1420";
    S.SE = 0;
    WTKED100();
    if (!review) return;
    print_at(7, 40, "differenze arrotondamenti impossibile!", 0, 3);
    print_at(3, 44, row.at(9, 2) + "-" + row.at(11, 2) + "-" + row.at(13, 2), 0, 7);
    print_at(4, 51, STP(lire, "Z.ZZZ.ZZZ.ZZ9") + " " + STP(lire_vat, "Z.ZZZ.ZZZ.ZZZ"), 15, 0);
    print_at(5, 51, STP(euro / 100, "ZZ.ZZZ.ZZ9,99") + " " + STP(euro_vat / 100, "ZZ.ZZZ.ZZZ,ZZ"), 15, 0);
    for (;;) {
      platform::wait_input(1.0);
      if (platform::keyboard::take()) break;
    }
    S.MSG.clear();
    WTKED100();
  }

  // Whether the Lire and Euro amounts of a row with both agree within 999 Lire.
  void check_currencies(const JournalRow& row) {
    if (was_review_mode && static_cast<size_t>(S.FIRMX2) < S.PAGEROW.size() &&
        row.at(3, 12) == mid(S.PAGEROW[static_cast<size_t>(S.FIRMX2)], 3, 12))
      return;
    double lire = row.value(JournalRow::kLireAmount), lire_vat = row.value(JournalRow::kLireVat);
    double euro = row.value(JournalRow::kEuroAmount), euro_vat = row.value(JournalRow::kEuroVat);
    if (std::fabs(lire - LIRA(euro)) <= 999 && std::fabs(lire_vat - LIRA(euro_vat)) <= 999) return;
    show_disagreement(row, lire, lire_vat, euro, euro_vat);
    if (!review) fail(109);
    disagreement = true;
  }

  // Phase 2 keeps the four totals of every record as numbers and writes their
  // texts once, at the end of the phase. Each posting still takes exactly
  // what reading its column would give after the write before it: a sum
  // whose whole units lie below 10^12 reads back as itself (its 12 digits);
  // any other goes through the column's text, as a posting written at once
  // would (the sign and the digits past 12 are lost there).
  static constexpr Field kTotalColumns[4] = {BR::kLireDebit, BR::kLireCredit, BR::kEuroDebit, BR::kEuroCredit};
  struct Totals {
    double value[4] = {0, 0, 0, 0};
    unsigned posted = 0;  // bit c: column c was posted, and its text is to be written
    unsigned marks = 0;   // bit 0: a row with Lire amounts moved it ("*" at 127), bit 1: one with Euro amounts (128)
  };
  std::vector<Totals> totals;  // one for each record of recs

  // Adds a posting to column `column` of record i and its row's currency marks.
  void add_total(size_t i, int column, double amount, unsigned marks) {
    Totals& t = totals[i];
    t.marks |= marks;
    const unsigned bit = 1u << column;
    if (!(t.posted & bit)) {
      t.value[column] = BR(recs[i]).value(kTotalColumns[column]);
      t.posted |= bit;
    }
    const double sum = t.value[column] + amount;
    const double units = std::fabs(fix(sum));
    if (units < 1e12) {
      t.value[column] = units;
    } else {
      BR r(recs[i]);
      r.set_digits(kTotalColumns[column], sum);
      t.value[column] = r.value(kTotalColumns[column]);
    }
  }

  // Writes the texts of the totals that phase 2 posted, and the marks.
  void write_totals() {
    for (size_t i = 0; i < totals.size(); ++i) {
      BR r(recs[i]);
      for (int c = 0; c < 4; ++c)
        if (totals[i].posted & (1u << c)) r.set_digits(kTotalColumns[c], totals[i].value[c]);
      if (totals[i].marks & 1) recs[i][126] = '*';
      if (totals[i].marks & 2) recs[i][127] = '*';
    }
    totals.clear();
  }

  // The records that a posting on an account moves: the account's own and
  // its group's, as indexes into recs. The index and the chart do not change
  // during phase 2, so each account is looked up once.
  struct Target {
    size_t account, group;
  };
  KeyTable<Target> targets;  // by code_key
  Target uncached{0, 0};     // the last code too long for a key

  // The code's characters and its length in one number (codes have at most 5).
  static uint64_t code_key(std::string_view code) {
    uint64_t bytes = 0;
    if (code.size() == 5) std::memcpy(&bytes, code.data(), 5);  // the usual width, copied at once
    else if (!code.empty()) std::memcpy(&bytes, code.data(), std::min<size_t>(code.size(), 7));
    return bytes << 8 | code.size();
  }

  const Target& target(std::string_view account) {
    const uint64_t key = code_key(account);
    const bool cached = account.size() <= 7;
    if (const Target* t = cached ? targets.find(key) : nullptr) return *t;
    auto missing = [&](std::string_view code) {
      L.WDOCOUT = std::string(code) + " " + JournalRow(S.JRREC).get(JournalRow::kPosition);
      fail(-1);
    };
    const int a = ACCFIND(account);
    const std::string* rec = record(a);
    if (!rec) missing(account);
    const std::string group = mid(*rec, 14, 3);
    const int g = ACCFIND(group);
    if (!record(g)) missing(group);
    const Target t{static_cast<size_t>(a) - 1, static_cast<size_t>(g) - 1};
    if (!cached) {
      uncached = t;
      return uncached;
    }
    return targets.insert(key) = t;
  }

  // Posts one slot amount on a record and on its group record, and marks
  // both with the currencies of the row (Totals::marks).
  void post(const Target& t, double amount, bool debit, int pass, unsigned marks) {
    const int column = 2 * pass + (debit ? 0 : 1);
    add_total(t.account, column, amount, marks);
    add_total(t.group, column, amount, marks);
  }

  // Posts the row in JRREC in both passes, the Lire pass first. The row is
  // decoded and its slots found once (neither depends on the pass); each
  // pass prices the slots with its own amounts and posts them in slot order,
  // as a decoding and a slot list of each pass on the same row would. A slot's
  // records are looked up when it first posts, so that a code the index does
  // not hold stops the run at the same posting as it would there. Changes
  // JRREC 35-46.
  void post_row(unsigned marks) {
    const RowAmountRules rules = decode_row(decoded);
    const PostingPlan plan(decoded);
    Target found[4];
    bool known[4] = {false, false, false, false};
    for (int pass = 0; pass < 2; ++pass) {
      decode_amounts(rules, pass, decoded);
      one_sided[pass] += plan.one_sided(decoded.taxable);
      for (size_t i = 0; i < plan.size(); ++i) {
        double amount;
        if (!plan.amount(i, decoded, amount)) continue;
        if (!known[i]) {
          found[i] = target(plan[i].account());
          known[i] = true;
        }
        post(found[i], amount, plan[i].debit, pass, marks);
      }
    }
  }

  // A row date in the fiscal year (DDMMYY), its key and whether it lies in
  // the period, for each DDMM the rows hold (the fiscal year and the period
  // do not change during the phase).
  struct RowDate {
    std::string text, key;
    uint64_t order;  // key_order(key)
    bool in_period;
  };
  // A key of 8 characters as a number that orders as the text does; 0 for
  // another length (and for 8 CHR(0)), which the texts then compare.
  static uint64_t key_order(const std::string& key) {
    if (key.size() != 8) return 0;
    uint64_t v;
    std::memcpy(&v, key.data(), 8);
    return __builtin_bswap64(v);
  }
  uint64_t first_order = 0, last_order = 0;  // key_order of journal_first and journal_last
  KeyTable<RowDate> row_dates;  // by the four characters
  const RowDate& row_date(std::string_view ddmm, const std::string& fiscal) {
    uint32_t k = 0;
    if (ddmm.size() == 4) std::memcpy(&k, ddmm.data(), 4);
    else return row_date_of(std::string(ddmm), fiscal, odd_date);
    if (const RowDate* d = row_dates.find(k)) return *d;
    return row_date_of(std::string(ddmm), fiscal, row_dates.insert(k));
  }
  RowDate odd_date;  // a DDMM of another length than 4 (a short row)
  const RowDate& row_date_of(const std::string& ddmm, const std::string& fiscal, RowDate& d) const {
    d.text = FISCALDATE(ddmm, fiscal);
    d.key = DATEKEY(d.text);
    d.order = key_order(d.key);
    d.in_period = !(d.key < period_from || d.key > period_to);
    return d;
  }

  // Whether a row's firm field holds the firm code (six characters, compared at once).
  static bool of_firm(std::string_view field, const std::string& code) {
    if (field.size() == 6 && code.size() == 6) return std::memcmp(field.data(), code.data(), 6) == 0;
    return field == code;
  }

  void post_journal() {
    const std::string firm_code = left(L.WROW, 6);
    const std::string fiscal = mid(L.WROW, 86, 12);
    totals.assign(recs.size(), Totals{});
    first_order = key_order(journal_first);
    last_order = key_order(journal_last);
    // The journal's whole rows, measured again when the reading reaches them.
    long rows = dosfile::records(1);
    for (long n = 1;; ++n) {
      poll_escape();
      if (n > rows) rows = dosfile::records(1);
      if (n <= rows) dosfile::get(1, n, S.JRREC);
      else S.JRREC.assign(JournalRow::kLength, '\0');
      JournalRow row(S.JRREC);
      if (n > rows || row.is_end()) break;
      if (!known_row_kind(row.kind())) fail(-1);
      progress(n);
      if (row.kind() != 'F' || uc(row.row_state()) >= 'D' || !of_firm(row.view(JournalRow::kFirm), firm_code)) continue;
      if (activity && VDORN(S.JRREC) != activity) continue;
      if (kind > 0) {
        char d = char_at(causal_entry(row.causal_number()), CausalEntry::kBalanceKind.pos);
        if (uc(d) > '0' && (val(std::string_view(&d, 1)) == kind || kind == 3)) continue;
      }
      if (row.at(57) == 'G') {
        row.set(JournalRow::kLireVat, "");
        row.set(JournalRow::kEuroVat, "");
      }
      bool had_lire = uc(row.at(56)) >= '0', had_euro = uc(row.at(103)) >= '0';
      if (had_lire && had_euro) check_currencies(row);
      VDOEUR(S.JRREC);

      const RowDate& date = row_date(row.view(JournalRow::kDate), fiscal);
      const std::string& key = date.key;
      if (date.order && first_order ? date.order < first_order : key < journal_first) {
        journal_first = key;
        first_order = date.order;
        FirmStatus(L.WROW).set(FirmStatus::kJournalFirst, date.text);
        dates_changed = true;
      } else if (date.order && last_order ? date.order > last_order : key > journal_last) {
        journal_last = key;
        last_order = date.order;
        FirmStatus(L.WROW).set(FirmStatus::kJournalLast, date.text);
        dates_changed = true;
      }
      if (!date.in_period) continue;
      // The posting changes columns 35-46 of the row, which nothing reads
      // afterwards: the next row read replaces the whole row, and VDOBIL
      // gives the caller's row back at the end.
      post_row((had_lire ? 1u : 0u) | (had_euro ? 2u : 0u));
    }
    write_totals();
  }

  // --- phase 3a: accounts kept in one currency ----------------------------------------

  bool is_account(const std::string& rec) const { return rec[0] == 'C' && uc(rec[8]) >= '0'; }

  // The group record of an account during the squaring; nullptr (left alone)
  // when the index does not hold it.
  std::string* group_of(const std::string& rec) { return record(ACCFIND(mid(rec, 14, 3))); }

  void square_accounts() {
    for (size_t i = 0; i < recs.size(); ++i) {
      poll_escape();
      progress(static_cast<long>(i + 1));
      if (bis) dosfile::put(bis, static_cast<long>(i + 1), recs[i]);
      std::string& rec = recs[i];
      if (rec[0] != 'C' || uc(rec[1]) >= 'c') continue;
      BR r(rec);
      if (!is_account(rec)) {
        diff_lire += r.value(BR::kLireCredit) - r.value(BR::kLireDebit);
        diff_euro += r.value(BR::kEuroCredit) - r.value(BR::kEuroDebit);
        continue;
      }
      bool lire_mark = rec[126] != ' ', euro_mark = rec[127] != ' ';
      if (lire_mark == euro_mark) continue;
      // Lire posted: the Euro columns were converted, and the other way round.
      const Columns& posted = lire_mark ? kLire : kEuro;
      const Columns& conv = lire_mark ? kEuro : kLire;
      if (r.value(posted.debit) != r.value(posted.credit)) continue;
      double cd = r.value(conv.debit), cc = r.value(conv.credit);
      if (cd == cc) continue;
      double d = cd - cc;
      (lire_mark ? diff_euro : diff_lire) += d;
      Field lowered = d > 0 ? conv.debit : conv.credit;
      r.set_digits(lowered, d > 0 ? cc : cd);
      rec[lire_mark ? 126 : 127] = d > 0 ? '<' : '>';
      // A lowered debit counts down, a lowered credit up.
      add_correction(rec, conv.correction, -d);
      if (std::string* g = group_of(rec)) add_to(*g, lowered, -std::fabs(d));
    }
  }

  // --- phase 3b: spreading the differences --------------------------------------------

  // Returns true when the differences could not all be spread.
  bool spread(bool& lire_seen, bool& euro_seen) {
    double t = 100;
    int passes = 0;
    bool first = true;
    double prev_e[2] = {0, 0}, prev_l[2] = {0, 0};
    std::vector<double> thresholds;
    for (;;) {
      const double start_l = diff_lire, start_e = diff_euro;
      for (std::string& rec : recs) {
        if (!is_account(rec)) continue;
        char m127 = rec[126], m128 = rec[127];
        bool c127, c128;
        if (first) {
          c127 = m127 == '*';
          c128 = m128 == '*';
          lire_seen = lire_seen || m127 != ' ';
          euro_seen = euro_seen || m128 != ' ';
        } else {
          c127 = uc(m127) >= uc(kLeftGuillemet);
          c128 = uc(m128) >= uc(kLeftGuillemet);
        }
        if ((start_e != 0 && c127) == (start_l != 0 && c128)) continue;
        // Lire posted (127): the Euro columns take the unit, else the Lire ones.
        const Columns& c = c127 ? kEuro : kLire;
        BR r(rec);
        double debit = r.value(c.debit), credit = r.value(c.credit);
        if (debit == credit || (debit <= t && credit <= t) || std::fabs(debit - credit) <= t) continue;
        int u = sgn(c127 ? start_e : start_l);
        char& mark = rec[c127 ? 126 : 127];
        Field moved = debit > t ? c.debit : c.credit;
        double change = debit > t ? u : -u;
        r.set_digits(moved, r.value(moved) + change);
        mark = debit > t ? kLeftGuillemet : kRightGuillemet;
        (c127 ? diff_euro : diff_lire) -= u;
        add_correction(rec, c.correction, u);
        if (std::string* g = group_of(rec)) add_to(*g, moved, change);
        if (diff_lire == 0 && diff_euro == 0) break;
      }
      if (diff_lire == 0 && diff_euro == 0) return false;
      // A difference back at a value of the two passes before: the threshold halves.
      auto repeats = [](double d, const double* prev) { return d != 0 && (d == prev[0] || d == prev[1]); };
      if (repeats(diff_euro, prev_e) || repeats(diff_lire, prev_l)) t = fix(t / 2);
      prev_e[1] = prev_e[0];
      prev_e[0] = diff_euro;
      prev_l[1] = prev_l[0];
      prev_l[0] = diff_lire;
      first = false;
      if (t <= 1) return true;
      if (++passes < 11) continue;
      // The threshold at each check from the 11th on: three alike give up.
      thresholds.push_back(t);
      size_t k = thresholds.size();
      bool steady = k >= 3 && thresholds[k - 1] == thresholds[k - 2] && thresholds[k - 2] == thresholds[k - 3];
      if (steady || passes > 30) return true;
    }
  }

  void square() {
    if (keep) open_work(bis_name, bis, bis_made);
    square_accounts();
    if (diff_lire == 0 && diff_euro == 0) return;
    bool lire_seen = false, euro_seen = false;
    if (!spread(lire_seen, euro_seen)) return;
    char currency = char_at(L.WROW, 365);
    if ((currency == 'E' && !lire_seen) || (currency == 'L' && !euro_seen)) return;
    S.MSG = "*Quadratura Euro-Lire impossibile";
    WTKED100();
    WTKWAIT(5);
  }

  // --- the end of a good run -------------------------------------------------------------

  // Finds the account on which a printed balance shows the rounding
  // difference, and its class and group, over the index entries 3..KEYN.
  void rounding_scan(std::string& rec1) {
    const int regime = S.REGIME;
    std::string cls = "3", grp = "300", acc = "99998";
    if (regime == 1 || regime == 2) grp = "340";
    else if (regime != 0) {
      cls = "4";
      grp = "430";
    }
    bool cls_ok = false, grp_ok = false, acc_ok = false;
    int misses = 1;
    std::string arc;
    auto name_of = [&](const std::string& entry) {
      dosfile::get(2, cvi(mid(entry, 5, 2)), arc);
      return mid(arc, 18, 31);
    };
    for (int n = 3; n <= S.KEYN && !acc_ok;) {
      std::string e = DE(n);
      int next = n + 1;
      if (uc(e[8]) < 'c') {
        std::string key = rpad(number_text(cvs(e)), 7);
        if (key[1] == '1' && uc(key[3]) > '2') {
          std::string name;
          if (!cls_ok && right(key, 3) == "000") {
            name = name_of(e);
            bool memorandum = (instr(name, "ORD") && instr(name, "ONT")) || instr(name, "EPILOGAT");
            if (memorandum || (regime > 0 && key[3] == cls[0])) {
              cls_ok = true;
            } else if (regime == 0) {
              cls = right(number_text(val(cls) + 1), 1);
              grp[0] = cls[0];
            }
          }
          if (!grp_ok && key[6] == '1' && mid(key, 4, 3) == grp) {
            if (name.empty()) name = name_of(e);
            if (instr(name, "EURO") || regime > 0) grp_ok = true;
            else grp = right(string_of(3, '0') + number_text(val(grp) + 1), 3);
          }
        } else if (key[1] == '2' && mid(key, 3, 5) == acc) {
          std::string name = name_of(e);
          if (arc[16] == 'D' || (instr(name, "DIFFERENZ") && (instr(name, "ARROTONDA") || instr(name, "RUNDUNG")))) {
            acc_ok = true;
          } else if (++misses > 10) {
            acc = "C/Dif";
            acc_ok = true;
          } else {
            acc = right(string_of(5, '0') + number_text(val(acc) - 1), 5);
            next = std::max(3, n - (misses - 1));
          }
        }
      }
      n = next;
    }
    BR r(rec1);
    r.set(cls_ok ? BR::kRoundClassConfirmed : BR::kRoundClass, cls);
    r.set(grp_ok ? BR::kRoundGroupConfirmed : BR::kRoundGroup, grp);
    r.set(acc_ok ? BR::kRoundAccountConfirmed : BR::kRoundAccount, acc);
  }

  void finish() {
    FirmStatus firm(L.WROW);
    if (firm.at(12, 4) == "0101" && firm.at(86, 4) == "0101" && firm.at(98, 4) != "0101") {
      firm.set(98, 4, "0101");
      dates_changed = true;
    }
    if (!recs.empty() && dates_changed) BR(recs[0]).set(BR::kJournalDates, firm.at(98, 12));
    if (bis) {
      std::string kept;
      for (size_t i = 3; i < recs.size(); ++i) {
        dosfile::get(bis, static_cast<long>(i + 1), kept);
        mid_assign(recs[i], 97, mid(kept, 97, 24));
        mid_assign(recs[i], 129, mid(kept, 129, 24));
      }
      dosfile::close(bis);
      bis = 0;
      dosfile::kill(bis_name);
    }
    if (!recs.empty()) {
      BR(recs[0]).set(129, 18, "");
      if (keep) rounding_scan(recs[0]);
    }
    for (size_t i = 0; i < recs.size(); ++i) dosfile::put(bil, static_cast<long>(i + 1), recs[i]);
    dosfile::close(bil);
    bil = 0;
  }

  // --- failure ------------------------------------------------------------------------

  // Removes a work file of this run; one that cannot go (another user holds
  // it) is left to them.
  static void drop(int& channel, const std::string& name) {
    try {
      if (channel) dosfile::close(channel);
      channel = 0;
      if (platform::dospath::file_exists(name)) dosfile::kill(name);
    } catch (const platform::RuntimeError&) {
    }
  }

  // Removes an empty work file that nobody holds (one a failed open made).
  static void drop_if_empty(const std::string& name) {
    try {
      if (!platform::dospath::file_exists(name)) return;
      const int ch = dosfile::freefile();
      dosfile::open(ch, name, dosfile::open_kind(1), BR::kLength);
      const long length = dosfile::lof(ch);
      dosfile::close(ch);
      if (length == 0) dosfile::kill(name);
    } catch (const platform::RuntimeError&) {
    }
  }

  // The failure path: this run's work files go.
  void undo() {
    if (bis_made) drop(bis, bis_name);
    if (bil_made) drop(bil, bil_name);
    // The year's currency letter goes back to the letter of the stored data.
    try {
      if (dosfile::records(2) >= 3) {
        std::string rec3;
        dosfile::get(2, 3, rec3);
        rec3[126] = rec3[127];
        dosfile::put(2, 3, rec3);
      }
    } catch (const platform::RuntimeError&) {
    }
  }
};

}  // namespace

void VDOBIL() {
  assert(dosfile::is_open(1) && dosfile::is_open(2) && "VDOBIL works on the open journal (1) and general archive (2)");
  SharedState& S = state();
  LibraryBlock& L = lib();
  const std::string jrrec = S.JRREC, arrec = S.ARREC;
  L.WDOCOUT.clear();
  Run run;
  int se = 0;
  try {
    // A damaged general archive is never balanced (nor written to).
    if (firm_archive_fault(2) != 0) throw ProcedureFailure{kDamagedArchive};
    run.set_up();
    run.copy_chart();
    run.post_journal();
    if (!run.disagreement) run.square();
    run.finish();
  } catch (const ProcedureFailure& e) {
    se = e.status;
  } catch (const platform::RuntimeError& e) {
    se = e.code;
  }
  if (se != 0 && se != kDamagedArchive) run.undo();
  if (run.return_totals) {
    S.TOTL = run.one_sided[0];
    S.TOTE = run.one_sided[1];
  }
  S.JRREC = jrrec;
  S.ARREC = arrec;
  S.MSG.clear();
  S.SE = se;
}

}  // namespace vardo
