// The due-date work records of VARDO26.
//
// Sections: instalments; amounts of a work record; the first stage (journal
// rows to WORKA1); the second (merge and settlement by document, WORKA1 in
// key order to WORKA2); the third (settlement per account, final order).
#include <cmath>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked004.hpp"
#include "library/format/xdate.hpp"
#include "library/index/sortcore.hpp"
#include "library/index/wtked106.hpp"
#include "library/money/vdoeur.hpp"
#include "library/screen/screentext.hpp"
#include "library/taxcodes/wtked036.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/keyboard.hpp"
#include "programs/frame/frame.hpp"
#include "programs/schedule/vardo26.hpp"
#include "programs/schedule/vardo26run.hpp"
#include "programs/schedule/vdoconto.hpp"

namespace vardo::schedule {
namespace {

namespace dosfile = platform::dosfile;

constexpr int kWorkA1 = 4;  // WORKA1's channel
constexpr int kWorkA2 = 3;  // WORKA2's channel
constexpr double kSettled = 5;  // a residual below this counts as settled

bool zero(double v) { return std::fabs(v) < 0.5; }

// DDMMYYYY of a YYYYMMDD key.
std::string long_date(const std::string& key) { return mid(key, 7, 2) + mid(key, 5, 2) + left(key, 4); }

// The same day `day` (clipped to the month's length) of the month after the
// one of `key`.
std::string month_step(const std::string& key, int day) {
  int y = static_cast<int>(val(left(key, 4)));
  int m = static_cast<int>(val(mid(key, 5, 2))) + 1;
  if (m < 1) m = 1;
  if (m > 12) {
    m = 1;
    ++y;
  }
  const int d = std::max(1, std::min(day, month_length(m, y)));
  auto two = [](int v) { return right("0" + std::to_string(v), 2); };
  return right("000" + std::to_string(y % 10000), 4) + two(m) + two(d);
}

bool escape_pressed() {
  platform::peek_input();
  auto k = platform::keyboard::take();
  return k && k->ch == 27;
}

// A counter at row 1, column 74, and Esc: false when the run stops (SE 103).
bool progress(long n) {
  if (n % 64 != 0) return true;
  print_at(1, 74, rpad(std::to_string(n), 6), 7, 0);
  if (!escape_pressed()) return true;
  state().SE = 103;
  return false;
}

// A work file opened empty on its channel; false with the message when it cannot be.
bool open_work(const char* base, int channel) {
  SharedState& S = state();
  std::string name = base + S.YEAREXT;
  int16_t mode = 129, ch = static_cast<int16_t>(channel), len = static_cast<int16_t>(kRecord);
  WTKED004(name, mode, ch, len);
  if (S.SE == 0) return true;
  S.SE = 0;
  S.MSG = "*File di lavoro non accessibile";
  return false;
}

// --- the sort, on the library's cells -----------------------------------------------------------

void sort_start(long expected, int keylen) {
  LibraryBlock& L = lib();
  L.WSREC = -static_cast<int>(std::max<long>(1, std::min<long>(expected, 15000)));
  L.WSKEY = space(keylen);
  L.WSORD = 0;
  WTKED106();
}

// Feeds record `rec`; false (SE 105) past what a sort can number.
bool sort_feed(long rec, const std::string& digits, int keylen) {
  LibraryBlock& L = lib();
  if (rec > sortcore::kMaxEntries) {
    state().SE = kTooManyRecords;
    return false;
  }
  L.WSKEY = space(keylen);
  WTKED036(digits);
  L.WSREC = static_cast<int>(rec);
  WTKED106();
  return true;
}

// The next record number in order, 0 at the end, -1 (SE 106) past `count`.
long sort_next(long count) {
  LibraryBlock& L = lib();
  L.WSREC = 0;
  WTKED106();
  const long rec = L.WSREC;
  if (rec < 0 || rec > count) {
    state().SE = kRecordPastEnd;
    return -1;
  }
  return rec;
}

// Reads a sort to its end, so that the next one starts afresh.
void sort_drain() {
  LibraryBlock& L = lib();
  for (int i = 0; i <= sortcore::kMaxEntries; ++i) {
    L.WSREC = 0;
    WTKED106();
    if (L.WSREC == 0) break;
  }
}

const std::string& causal_of(const std::string& row) {
  static const std::string none;
  const auto& c = state().CAUSAL;
  const long n = std::lround(val(mid(row, 19, 3)));
  return n >= 0 && n < static_cast<long>(c.size()) ? c[static_cast<size_t>(n)] : none;
}

}  // namespace

// --- instalments ----------------------------------------------------------------------------

std::vector<Instalment> instalments(const std::string& docdate, double total, const std::string& terms) {
  const char kind = terms.empty() ? ' ' : terms[0];
  const std::string list = rtrim(mid(terms, 2));
  const long n = std::max<long>(1, (static_cast<long>(list.size()) + 2) / 3);
  std::vector<Instalment> out;
  std::string key = DATEKEY(docdate);
  int anchor = static_cast<int>(val(mid(key, 7, 2)));
  bool month_run = false;
  double before = 0, rest = total;
  for (long i = 0; i < n; ++i) {
    const double count = val(mid(list, i * 3 + 1, 3));
    const double step = count - before;
    before = count;
    if (step == 30) {
      if (!month_run) anchor = static_cast<int>(val(mid(key, 7, 2)));
      key = month_step(key, anchor);
      month_run = true;
    } else {
      key = DATEKEY(ADDDAYS(long_date(key), static_cast<int>(step)));
      month_run = false;
    }
    Instalment t;
    t.due = mid(key, 7, 2) + mid(key, 5, 2) + mid(key, 3, 2);
    if (kind != ' ') t.due = MONTHLAST(t.due);
    if (n == 1) {
      t.amount = total;
    } else if (i < n - 1) {
      t.amount = fix(total / static_cast<double>(n) + 0.5);
      rest -= t.amount;
    } else {
      t.amount = rest;
    }
    out.push_back(t);
  }
  return out;
}

// --- amounts of a work record ----------------------------------------------------------------------

double signed_amount(const std::string& rec) {
  const double v = val(mid(rec, 47, 10)) + val(mid(rec, 59, 9));
  const char s = char_at(rec, 81);
  return s == '-' || s == 'd' ? -v : v;
}

namespace {

// Ten characters of a whole amount: zero-filled, "-" first when negative.
std::string ten(double v) {
  const std::string digits = number_text(std::fabs(fix(v)));
  const std::string body = right(string_of(10, '0') + digits, v < 0 ? 9 : 10);
  return v < 0 ? "-" + body : body;
}

}  // namespace

void put_amount(std::string& rec, double v, char positive, char negative) {
  if (rec.size() < static_cast<size_t>(kRecord)) rec = pad(rec, kRecord);
  mid_assign(rec, 47, ten(std::fabs(v)));
  mid_assign(rec, 59, space(9));
  rec[80] = v < 0 ? negative : positive;
}

// --- the second stage -----------------------------------------------------------------------------

void merge_group(std::vector<std::string>& recs) {
  std::vector<std::string> out;
  for (std::string& r : recs) {
    if (!out.empty()) {
      std::string& last = out.back();
      const char c = record_class(r);
      if (instr("12348", std::string(1, c)) && c == record_class(last) && mid(r, 94, 8) == mid(last, 94, 8) &&
          mid(r, 29, 6) == mid(last, 29, 6) && mid(r, 82, 11) == mid(last, 82, 11)) {
        put_amount(last, signed_amount(last) + signed_amount(r));
        continue;
      }
    }
    out.push_back(std::move(r));
  }
  recs = std::move(out);
}

void settle_group(std::vector<std::string>& recs) {
  // Two blocks of class sets; the first of a block with members that sums to
  // zero settles its members. The second block ends with each class alone.
  static const char* kFirst[] = {"12349", "79", "89", "569"};
  static const char* kSecond[] = {"12348", "123478", "78"};
  auto settle_first_zero = [&](const std::vector<std::string>& sets) {
    for (const std::string& set : sets) {
      bool members = false;
      double sum = 0;
      for (const std::string& r : recs)
        if (set.find(record_class(r)) != std::string::npos) {
          members = true;
          sum += signed_amount(r);
        }
      if (!members || !zero(sum)) continue;
      for (std::string& r : recs)
        if (set.find(record_class(r)) != std::string::npos) r[80] = '=';
      return;
    }
  };
  const std::vector<std::string> first(std::begin(kFirst), std::end(kFirst));
  std::vector<std::string> second(std::begin(kSecond), std::end(kSecond));
  for (char c = '1'; c <= '9'; ++c) second.emplace_back(1, c);
  // Both blocks judge the group as it came.
  std::vector<std::string> before = recs;
  settle_first_zero(first);
  std::vector<std::string> after_first = recs;
  recs = before;
  settle_first_zero(second);
  for (size_t i = 0; i < recs.size(); ++i)
    if (after_first[i][80] == '=') recs[i][80] = '=';

  // Open documents before the first payment paired with equal and opposite payments.
  size_t first_pay = recs.size();
  for (size_t i = 0; i < recs.size(); ++i)
    if (record_class(recs[i]) == '9') {
      first_pay = i;
      break;
    }
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < first_pay; ++i) {
      if (!is_open(recs[i])) continue;
      for (size_t j = first_pay; j < recs.size(); ++j) {
        if (!is_open(recs[j]) || record_class(recs[j]) != '9') continue;
        if (pass == 0 && mid(recs[i], 29, 6) != mid(recs[j], 29, 6)) continue;
        if (!zero(signed_amount(recs[i]) + signed_amount(recs[j]))) continue;
        recs[i][80] = recs[j][80] = '=';
        break;
      }
    }
}

// --- the third stage --------------------------------------------------------------------------------

namespace {

// `payer` (a payment pool or a credit note, signed) set against the open
// items in order: an item of the opposite sign smaller than what is left is
// settled, a larger one keeps the residual. Returns what is left.
double take_from(double payer, std::vector<std::string>& recs, const std::vector<size_t>& items) {
  for (size_t i : items) {
    if (zero(payer)) break;
    std::string& r = recs[i];
    if (!is_open(r)) continue;
    const double s = signed_amount(r);
    if (!((s > 0 && payer < 0) || (s < 0 && payer > 0))) continue;
    if (std::fabs(s) <= std::fabs(payer)) {
      r[80] = '=';
      payer += s;
    } else {
      const double residual = s + payer;
      payer = 0;
      if (std::fabs(residual) < kSettled)
        r[80] = '=';
      else
        put_amount(r, residual, 'c', 'd');
    }
  }
  return payer;
}

}  // namespace

void settle_account(std::vector<std::string>& recs) {
  double pool = 0;
  long last_payment = -1;
  std::vector<size_t> items, notes;
  for (size_t i = 0; i < recs.size(); ++i) {
    std::string& r = recs[i];
    if (!is_open(r)) continue;
    const char c = record_class(r);
    if (c == '9') {
      pool += signed_amount(r);
      r[80] = '=';
      last_payment = static_cast<long>(i);
    } else if (c == '8') {
      notes.push_back(i);
    } else {
      items.push_back(i);
    }
  }
  pool = take_from(pool, recs, items);
  if (last_payment >= 0 && std::fabs(pool) >= kSettled) {
    // What the payments left over stays open on the last of them.
    std::string& r = recs[static_cast<size_t>(last_payment)];
    put_amount(r, pool);
    mid_assign(r, 35, "DV");
    mid_assign(r, 94, char_at(r, 34) != ' ' ? DATEKEY(mid(r, 29, 6)) : mid(r, 102, 8));
  }
  // Runs of consecutive open items that cancel out.
  std::vector<size_t> open;
  for (size_t i : items)
    if (is_open(recs[i])) open.push_back(i);
  for (size_t a = 0; a < open.size(); ++a) {
    double sum = 0;
    for (size_t b = a; b < open.size(); ++b) {
      sum += signed_amount(recs[open[b]]);
      if (!zero(sum)) continue;
      for (size_t k = a; k <= b; ++k) recs[open[k]][80] = '=';
      a = b;
      break;
    }
  }
  // Credit notes left open against the open items of the opposite sign.
  for (size_t n : notes) {
    std::string& note = recs[n];
    const double amount = signed_amount(note);
    const double left_over = take_from(amount, recs, items);
    if (std::fabs(left_over) < kSettled)
      note[80] = '=';
    else if (left_over != amount)
      put_amount(note, left_over, 'c', 'd');
  }
}

// --- the first stage --------------------------------------------------------------------------------

namespace {

struct Stage1 {
  SharedState& S = state();
  LibraryBlock& L = lib();
  Run& R = run();
  long count = 0;  // records written

  bool write(const std::string& rec) {
    if (count + 1 > sortcore::kMaxEntries) {
      S.SE = kTooManyRecords;
      return false;
    }
    ++count;
    dosfile::put(kWorkA1, count, rec);
    return sort_feed(count, mid(rec, 82, 5) + "0" + mid(rec, 87, 6) + mid(rec, 93, 1), 7);
  }

  // The class of the row for the account of `side` (+1 debit, -1 credit).
  char classify(const std::string& row, const std::string& causal, bool balance_row, int side, char sign) const {
    const char c1 = causal[0], c2 = causal[1], c6 = causal[5];
    const bool cust = R.ISCUST, supp = R.ISSUPP;
    if (balance_row) return side > 0 ? '5' : '6';
    if ((cust || supp) && c6 >= '1' && c6 <= '4') {
      if (c1 == '2' || c1 == '6' || lookup_cells().NAFLAG) return '8';
      return c6;
    }
    if (cust && c2 == '9') return '7';
    if (!cust && !supp && ((side > 0 && sign == '+') || (side < 0 && sign == '-'))) return side > 0 ? '5' : '6';
    if (((cust && side > 0) || (supp && side < 0)) && instr("DETU", std::string(1, char_at(row, 35))))
      return side > 0 ? '5' : '6';
    return '9';
  }

  bool row(std::string row, bool previous) {
    const std::string& period = previous ? R.PREVPERIOD : R.JPERIOD;
    row = pad(row, 128);
    VDOEUR(row);
    if (R.EURO) {
      mid_assign(row, 47, mid(row, 94, 10));
      mid_assign(row, 59, right(mid(row, 104, 10), 9));
    }
    lookup_cells().NAFLAG = 0;
    S.JRREC = row;
    if (S.REGIME != 0) CAUSFILL();
    row = S.JRREC;
    const std::string causal = pad(left(causal_of(row), 19), 19);
    const bool balance_row = causal[2] == '9';
    for (int side : {1, -1}) {
      const std::string account = mid(row, side > 0 ? 37 : 42, 5);
      if (!selected(account, "   ", false)) continue;
      const bool cust = R.ISCUST, supp = R.ISSUPP;
      L.WFIELD = account;
      VDOCONTO();
      if (S.SE != 0) continue;
      S.SE = 0;
      const int ix = lookup_cells().ACCIX;
      const char sign = ix >= 0 && ix < static_cast<int>(R.BALSIGN.size()) ? R.BALSIGN[static_cast<size_t>(ix)] : ' ';
      if (sign != '+' && sign != '-') continue;
      R.ISCUST = cust;
      R.ISSUPP = supp;
      if (balance_row) {
        if (causal[13] == '2') {
          S.MSG = "*Bilancio di chiusura: stampa impossibile";
          return false;
        }
        if (R.both_journals && !previous) continue;
      }
      std::string w = pad(left(row, 80), kRecord);
      if (supp && causal[0] == '8' && (char_at(row, 35) == 'C' || R.HASACC223)) mid_assign(w, 59, space(9));
      const char cls = classify(row, causal, balance_row, side, sign);
      // The reference with its blanks read as zeros: a number written from
      // column 24 leaves 23 blank, and would otherwise never be above "000000".
      std::string ref = mid(row, 23, 6);
      for (char& c : ref)
        if (c == ' ') c = '0';
      if (!(ref > "000000")) ref = "999999";
      if (balance_row) ref = "000000";
      w[80] = side > 0 ? ' ' : '-';
      mid_assign(w, 82, account);
      mid_assign(w, 87, ref);
      w[92] = cls;
      mid_assign(w, 102, FISCALKEY(mid(row, 15, 4), period));
      if ((cust || supp) && cls >= '1' && cls <= '4' && (ref == "999999" || char_at(row, 34) == ' '))
        R.missing_document = true;
      // The document date.
      const bool dated = char_at(row, 34) != ' ';
      if (balance_row) {
        mid_assign(w, 35, "DV");
        mid_assign(w, 29, previous && R.both_journals ? PREVDAY(left(period, 6)) : left(period, 6));
      } else if (!(dated && cls < '7')) {
        mid_assign(w, 29, FISCALDATE(mid(row, 15, 4), period));
      }
      if (cls == '9') {
        mid_assign(w, 35, "  ");
        mid_assign(w, 94, space(8));
        if (!write(w)) return false;
        continue;
      }
      // The payment terms.
      std::string code = mid(w, 35, 2);
      const char c2 = causal[1], c6 = causal[5];
      if (!balance_row) {
        if (cust && (code[0] == 'T' || code[0] == 'U') && c6 >= '1' && c6 <= '3') code = "TV";
        if (c2 >= '1' && c2 <= '4') code = "TV";
        if (c2 >= '5' && c2 <= '8') code = "VV";
      }
      const std::string fallback = cust ? R.DEFCUST : supp ? R.DEFSUPP : std::string("  ");
      if (code == "  ") {
        code = pad(fallback, 2);
        if (code == "  ") {
          if (((cls == '5' || cls == '6') && dated) || cls >= '7')
            code = "DV";
          else if (c6 == '2')
            code = "D4";
        }
      }
      int t = term_index(code);
      if (t == 0 && !(char_at(row, 70) >= '0' && char_at(row, 70) <= '9')) {
        t = term_index(mid(row, 68, 2));
        if (t) code = mid(row, 68, 2);
      }
      if (t == 0) {
        t = term_index(fallback);
        if (t) code = fallback;
      }
      mid_assign(w, 35, pad(code, 2));
      // The instalments.
      const double total = val(mid(w, 47, 10)) + val(mid(w, 59, 9));
      const std::vector<Instalment> parts =
          t > 0 ? instalments(mid(w, 29, 6), total, R.TERMTEXT[static_cast<size_t>(t)])
                : std::vector<Instalment>{{mid(w, 29, 6), total}};
      for (const Instalment& p : parts) {
        std::string rec = w;
        if (parts.size() > 1) {
          mid_assign(rec, 47, ten(p.amount));
          mid_assign(rec, 59, space(9));
        }
        mid_assign(rec, 94, DATEKEY(p.due));
        if (!write(rec)) return false;
      }
    }
    return true;
  }

  bool journal(int channel, bool previous) {
    std::string rec;
    for (long r = 1, n = dosfile::records(channel); r <= n; ++r) {
      R.step = 1;
      if (!progress(r)) return false;
      dosfile::get(channel, r, rec);
      const char kind = char_at(rec, 1);
      if (kind == 'E' || kind == '\0') break;
      if (kind != 'F' || char_at(rec, 2) > 'B') continue;
      if (!row(rec, previous)) return false;
    }
    return true;
  }
};

}  // namespace

bool build_work_records() {
  SharedState& S = state();
  Run& R = run();
  if (!open_work("WORKA1", kWorkA1)) return false;
  sort_start(dosfile::records(1), 7);
  Stage1 s;
  if (R.both_journals) {
    const bool ok = s.journal(3, true);
    dosfile::close(3);
    if (!ok) return false;
  }
  if (!s.journal(1, false)) return false;
  R.work_records = s.count;
  S.SE = 0;
  return true;
}

// --- the second stage, WORKA1 in key order to WORKA2 --------------------------------------------------

bool settle_by_document() {
  SharedState& S = state();
  Run& R = run();
  R.step = 2;
  if (!open_work("WORKA2", kWorkA2)) {
    sort_drain();
    return false;
  }
  long out = 0;
  std::vector<std::string> group;
  auto flush = [&] {
    merge_group(group);
    settle_group(group);
    for (const std::string& r : group) dosfile::put(kWorkA2, ++out, r);
    group.clear();
  };
  std::string rec;
  for (long n = 0;; ++n) {
    if (!progress(n)) {
      sort_drain();
      return false;
    }
    const long r = sort_next(R.work_records);
    if (r < 0) {
      sort_drain();
      return false;
    }
    if (r == 0) break;
    dosfile::get(kWorkA1, r, rec);
    if (!group.empty() && mid(rec, 82, 11) != mid(group.back(), 82, 11)) flush();
    group.push_back(rec);
  }
  flush();
  R.final_records = out;
  S.SE = 0;
  return true;
}

// --- the third stage ---------------------------------------------------------------------------------------

namespace {

// The due key of the print, and the final sort key, of an open record.
std::string final_due(std::string& rec) {
  const Run& R = run();
  std::string due = mid(rec, 94, 8);
  if (due == space(8)) due = mid(rec, 102, 8);
  if (!R.FMTACC && due < R.STARTKEY) due = "00000000";
  if (due > R.ENDKEY) due = "99999999";
  if (R.FMTQ && due != "00000000" && due != "99999999") {
    const int y = static_cast<int>(val(left(due, 4))), m = static_cast<int>(val(mid(due, 5, 2)));
    const int d = static_cast<int>(val(mid(due, 7, 2)));
    const int to = d <= 15 ? 15 : month_length(std::max(1, std::min(m, 12)), y);
    mid_assign(due, 7, right("0" + std::to_string(to), 2));
  }
  mid_assign(rec, 94, due);
  if (!R.FMTACC) return due;
  return std::string(due == "99999999" ? "99" : "11") + mid(rec, 82, 5) + "0" + due;
}

// The records of channel `from` in the order of the sort, written one after
// the other to channel `to`; `out` counts them. False (SE 106) on a record
// number past `count`.
bool copy_in_order(long count, int from, int to, long& out) {
  std::string rec;
  for (;;) {
    const long r = sort_next(count);
    if (r < 0) {
      sort_drain();
      return false;
    }
    if (r == 0) return true;
    dosfile::get(from, r, rec);
    dosfile::put(to, ++out, rec);
  }
}

}  // namespace

bool settle_by_account() {
  SharedState& S = state();
  Run& R = run();
  R.step = 3;
  // Open records by account, payments first, credit notes, then by due date.
  sort_start(R.final_records, 7);
  std::string rec;
  for (long r = 1; r <= R.final_records; ++r) {
    if (!progress(r)) return false;
    dosfile::get(kWorkA2, r, rec);
    if (!is_open(rec)) continue;
    const char c = record_class(rec);
    const std::string due = mid(rec, 94, 8) == space(8) ? "00000000" : mid(rec, 94, 8);
    if (!sort_feed(r, mid(rec, 82, 5) + (c == '9' ? "0" : c == '8' ? "1" : "2") + due, 7)) return false;
  }
  if (!open_work("WORKA1", kWorkA1)) {
    sort_drain();
    return false;
  }
  long copied = 0;
  if (!copy_in_order(R.final_records, kWorkA2, kWorkA1, copied)) return false;
  // Each account settled; its open records into the final sort.
  R.step = 4;
  sort_start(copied, R.FMTACC ? 8 : 4);
  std::vector<std::string> account;
  long first = 1;
  auto flush = [&]() -> bool {
    settle_account(account);
    for (size_t i = 0; i < account.size(); ++i) {
      std::string& a = account[i];
      const long at = first + static_cast<long>(i);
      if (is_open(a)) {
        const std::string key = final_due(a);
        if (!sort_feed(at, key, R.FMTACC ? 8 : 4)) return false;
      }
      dosfile::put(kWorkA1, at, a);
    }
    first += static_cast<long>(account.size());
    account.clear();
    return true;
  };
  for (long r = 1; r <= copied; ++r) {
    if (!progress(r)) return false;
    dosfile::get(kWorkA1, r, rec);
    if (!account.empty() && mid(rec, 82, 5) != mid(account.back(), 82, 5) && !flush()) return false;
    account.push_back(rec);
  }
  if (!flush()) return false;
  R.step = 5;
  if (!open_work("WORKA2", kWorkA2)) {
    sort_drain();
    return false;
  }
  long out = 0;
  if (!copy_in_order(copied, kWorkA1, kWorkA2, out)) return false;
  R.final_records = out;
  S.SE = 0;
  return true;
}

}  // namespace vardo::schedule
