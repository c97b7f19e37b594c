// Sections: the table's records; building and opening the table; the check
// of a row; update and removal; messages; VDOFFR.
#include "journalentry/vdoffr.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <vector>

#include "accounting/journal/wtkedffr.hpp"
#include "journalentry/jeclass.hpp"
#include "journalentry/jerow.hpp"
#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/files/dire.hpp"
#include "library/files/wtked004.hpp"
#include "library/input/keypause.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"
#include "platform/screen.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
using platform::RuntimeError;

constexpr int kTable = 5;
constexpr int kRecLen = 30;
constexpr size_t kMostEntries = 30;
constexpr int kCounterCol = 75, kCounterLen = 6;

// What the routine keeps between calls.
struct Memory {
  std::string last_row;  // the row passed last
  int last_code = 0;     // the code shown at the last check
  bool stale = false;    // a file error left the table in doubt: rebuild it
  bool painted = false;  // a finding's text and positions stand on rows 1-2
};
Memory g;
ModuleReset reset_vdoffr{"VDOFFR", [] { g = {}; }};

std::string closing_record() { return string_of(25, 'Z') + space(kRecLen - 25); }

std::string table_name() {
  const SharedState& S = state();
  return S.FIRMDIR + "VARDOFFR" + S.YEAREXT;
}

void delete_table() {
  std::string name = table_name();
  if (DIRE(name)) dosfile::kill(name);
}

// --- the table's records --------------------------------------------------------------

// The reference after "FT" (or "FT.") of a row's description, "" when none.
std::string reference(std::string row) {
  int pos = 0, len = 0;
  WTKEDFFR(pos, len, row);
  if (pos == 0) return "";
  const long skip = char_at(row, pos + 2) == '.' ? 3 : 2;
  return mid(row, pos + skip, len - skip);
}

bool supplier(const std::string& account, const std::string& letters) {
  return !account.empty() && letters.size() == 2 && account[0] >= letters[0] && account[0] <= letters[1];
}

std::string entry_of(const std::string& row, const std::string& ref, long record) {
  const std::string letters = mid(firm_status(), 203, 2);
  std::string account = "00000";
  for (long col : {37L, 42L})
    if (supplier(mid(row, col, 5), letters)) {
      account = mid(row, col, 5);
      break;
    }
  const long packed = record >= 32768 ? 32767 - record : record;
  return account + pad(mid(row, 33, 2), 2) + pad(ref, 12) + pad(mid(row, 9, 6), 6) +
         (JECAUCLS(row) == -2 ? "f" : "m") + chr(48 + static_cast<int>(val(mid(row, 31, 2)))) +
         chr(48 + static_cast<int>(val(mid(row, 29, 2)))) + mki(static_cast<int16_t>(packed));
}

std::string key_of(const std::string& e) { return left(e, 19); }
std::string sort_key(const std::string& e) { return left(e, 25); }
std::string position_of(const std::string& e) { return mid(e, 20, 6); }

// The counter of records read, at row 1 from column 75; what stood there
// comes back when the reading ends.
class Counter {
 public:
  Counter() {
    const platform::Screen& scr = platform::screen();
    for (int i = 0; i < kCounterLen; ++i) saved_[static_cast<size_t>(i)] = scr.get(1, kCounterCol + i);
  }
  ~Counter() { clear(); }
  void show(long n) {
    shown_ = true;
    print_at(1, kCounterCol, rpad(number_text(static_cast<double>(n)), kCounterLen), 15, 0);
  }
  void clear() {
    if (!shown_) return;
    platform::Screen& scr = platform::screen();
    for (int i = 0; i < kCounterLen; ++i)
      scr.put(1, kCounterCol + i, saved_[static_cast<size_t>(i)].ch, saved_[static_cast<size_t>(i)].attr);
    shown_ = false;
  }

 private:
  std::array<platform::Cell, kCounterLen> saved_{};
  bool shown_ = false;
};

// --- building and opening the table -----------------------------------------------------

// Every journal row of kind "F", state below "D", with a reference, except
// the row at `skip_position`, sorted; the closing record last.
void build_table(const std::string& skip_position, Counter& counter) {
  SharedState& S = state();
  S.MSG = "Creazione tabella fatture fornitori...";
  S.SE = 0;
  WTKED100();
  S.SE = 0;
  std::vector<std::string> entries;
  std::string rec;
  const long n = dosfile::is_open(1) ? dosfile::records(1) : 0;
  for (long r = 1; r <= n; ++r) {
    dosfile::get(1, r, rec);
    counter.show(r);
    if (char_at(rec, 1) != 'F' || char_at(rec, 2) >= 'D' || mid(rec, 9, 6) == skip_position) continue;
    const std::string ref = reference(rec);
    if (!ref.empty()) entries.push_back(entry_of(rec, ref, r));
  }
  // The same order and the same records that inserting them one by one
  // would give: sorted by characters 1-25, a later equal entry replacing.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const std::string& a, const std::string& b) { return sort_key(a) < sort_key(b); });
  std::vector<std::string> table;
  for (const std::string& e : entries) {
    if (!table.empty() && sort_key(table.back()) == sort_key(e))
      table.back() = e;
    else
      table.push_back(e);
  }
  table.push_back(closing_record());
  for (size_t i = 0; i < table.size(); ++i) dosfile::put(kTable, static_cast<long>(i) + 1, table[i]);
  S.MSG.clear();
  WTKED100();
}

// Opens the table on channel 5, building it when it is new or of the older
// layout. Returns the status of the open (0 when the table is ready).
int open_table(ChannelGuard& guard, const std::string& skip_position, Counter& counter) {
  SharedState& S = state();
  for (int round = 0; round < 2; ++round) {
    std::string name = table_name();
    int16_t mode = 120, ch = kTable, len = kRecLen;
    WTKED004(name, mode, ch, len);
    if (S.SE != 0 && S.SE != 102) return S.SE;
    guard.own(kTable);
    std::string first;
    if (S.SE == 0 && dosfile::records(kTable) > 0) {
      dosfile::get(kTable, 1, first);
      const char c = char_at(first, 24);
      if (c != ' ' && c != 'f' && c != 'm') return 0;
      // An older layout: deleted and built again.
      guard.close();
      pause_or_key(1);
      delete_table();
      continue;
    }
    S.SE = 0;
    build_table(skip_position, counter);
    return 0;
  }
  return 0;
}

// --- the check of a row ---------------------------------------------------------------

struct Entry {
  std::string position;
  char kind;  // f/m, upper case for the row under test
};

// The place of a journal position in the journal's order of rows: 25 rows
// a page, pages 01-99 a volume. Row 25 of a page and row 01 of the next one
// are neighbours, and so are rows 24 and 25.
long row_index(const std::string& position) {
  const long volume = static_cast<long>(val(mid(position, 1, 2)));
  const long page = static_cast<long>(val(mid(position, 3, 2)));
  const long row = static_cast<long>(val(mid(position, 5, 2)));
  return (volume * 99 + page - 1) * 25 + row - 1;
}

struct Finding {
  int code = 0;
  int others = 0;           // registrations without the row under test
  std::string positions;    // their first positions, "," between them
};

Finding check(const std::string& mine, Counter& counter) {
  Finding f;
  const std::string key = key_of(mine);
  const Entry own{position_of(mine), static_cast<char>(std::toupper(static_cast<unsigned char>(char_at(mine, 26))))};
  std::vector<Entry> list;
  bool own_in = false;
  std::string e;
  const long n = dosfile::records(kTable);
  for (long r = 1; r <= n; ++r) {
    dosfile::get(kTable, r, e);
    counter.show(r);
    const std::string k = key_of(e);
    if (k > key) break;
    if (k != key || position_of(e) == own.position) continue;
    if (!own_in && position_of(e) > own.position) {
      list.push_back(own);
      own_in = true;
    }
    list.push_back({position_of(e), char_at(e, 26)});
  }
  if (!own_in) list.push_back(own);
  if (list.size() > kMostEntries) {
    f.code = 95;
    return f;
  }
  int invoices = 0, movements = 0;
  bool own_group_moves = false;
  std::vector<std::string> firsts;
  size_t i = 0;
  while (i < list.size()) {
    size_t j = i + 1;
    while (j < list.size() && row_index(list[j].position) - row_index(list[j - 1].position) <= 1) ++j;
    bool invoice = false, move = false, has_own = false;
    for (size_t k = i; k < j; ++k) {
      const char c = list[k].kind;
      if (c == 'f' || c == 'F') invoice = true;
      else move = true;
      if (c == 'F' || c == 'M') has_own = true;
    }
    invoices += invoice ? 1 : 0;
    movements += move ? 1 : 0;
    if (has_own) own_group_moves = move;
    else firsts.push_back(list[i].position);
    i = j;
  }
  const bool own_move = own.kind == 'M';
  const int other_moves = movements - (own_group_moves ? 1 : 0);
  if (own_move && invoices == 0) f.code = other_moves > 0 ? 91 : 90;
  if (invoices > 1) f.code = 92;
  if (own_move && invoices > 0 && other_moves > 0) f.code = 93;
  if (trim(mid(mine, 6, 2)).empty()) f.code = 94;
  f.others = static_cast<int>(firsts.size());
  for (size_t k = 0; k < firsts.size() && k < 6; ++k) f.positions += (k ? "," : "") + firsts[k];
  if (firsts.size() > 6) f.positions += "...";
  return f;
}

// --- update and removal ----------------------------------------------------------------

void update(const std::string& mine) {
  const long n = dosfile::records(kTable);
  std::string e;
  long r = 1;
  for (; r <= n; ++r) {
    dosfile::get(kTable, r, e);
    if (sort_key(e) >= sort_key(mine)) break;
  }
  if (r <= n && sort_key(e) == sort_key(mine)) {
    dosfile::put(kTable, r, mine);
    return;
  }
  for (long k = n; k >= r; --k) {
    dosfile::get(kTable, k, e);
    dosfile::put(kTable, k + 1, e);
  }
  dosfile::put(kTable, r, mine);
}

// The entry goes; the records after it move down one place, the last one
// staying as it was (a second closing record).
void remove(const std::string& mine) {
  const long n = dosfile::records(kTable);
  std::string e;
  for (long r = 1; r <= n; ++r) {
    dosfile::get(kTable, r, e);
    if (sort_key(e) > sort_key(mine)) return;
    if (sort_key(e) != sort_key(mine)) continue;
    for (long k = r; k < n; ++k) {
      dosfile::get(kTable, k + 1, e);
      dosfile::put(kTable, k, e);
    }
    return;
  }
}

// --- messages --------------------------------------------------------------------------

// "alla riga" becomes "alle righe" from character `at` when several
// registrations are listed.
std::string several(std::string text, long at, bool plural) {
  if (plural) mid_assign(text, at, "e righe");
  return text;
}

void show(const Finding& f, const std::string& ref) {
  SharedState& S = state();
  const std::string shown_ref = rtrim(ref);
  const bool plural = f.others > 1;
  std::string text;
  switch (f.code) {
    case 90:
      text = "-Fattura " + shown_ref + " inesistente per questo " + (shown_ref.size() < 6 ? "Fornitore" : "Forn.");
      break;
    case 91:
      text = several("Fattura inesistente, anche alla riga:", 31, plural);
      if (shown_ref.size() < 10) text = "Fattura " + shown_ref + " " + mid(text, 9);
      break;
    case 92:
      text = several("Fattura presente anche alla riga :", 27, plural);
      break;
    case 93:
      text = several("Registrazioni su questa fattura anche alla riga:", 42, plural);
      break;
    case 94:
      text = "-Manca data fattura: controllo impossibile";
      break;
    case 95:
      text = "-N.fattura pi\x97 di" + str(static_cast<double>(kMostEntries)) + " volte Controllo impossibile";
      break;
    default:
      text = f.code < 90 ? "*Controllo fatture fornitore. Errore" + str(f.code) : "*Errore di gestione di file VARDOFFR";
      break;
  }
  const bool listed = f.code >= 91 && f.code <= 93;
  S.MSG = listed ? "3355" : text;
  S.SE = f.code;
  S.SHOWN = g.last_code;
  WTKED100();
  // The same finding reported at the previous check again: the user confirms.
  S.SE = f.code == g.last_code && f.code >= 90 && f.code <= 95 ? 0 : f.code;
  if (listed) {
    print_at(1, 32, pad(text, 49), 15, 0);
    print_at(2, 32, pad(f.positions, 49), 15, 0);
    g.painted = true;
  }
  g.last_code = f.code;
}

}  // namespace

// --- VDOFFR ------------------------------------------------------------------------------

void VDOFFR(int& record, std::string& row) {
  SharedState& S = state();
  S.SE = 0;
  const std::string ref = reference(row);
  if (ref.empty()) {
    record = 0;
    return;
  }
  if (g.painted) {
    // The previous finding's text and positions go.
    print_at(1, 32, space(49), 7, 0);
    print_at(2, 32, space(49), 7, 0);
    g.painted = false;
  }
  const std::string saved_jrrec = S.JRREC;
  Counter counter;
  ChannelGuard guard;
  Finding f;
  try {
    if (g.stale || (char_at(row, 2) == 'P' && row != g.last_row)) delete_table();
    g.stale = false;
    g.last_row = row;
    f.code = open_table(guard, mid(row, 9, 6), counter);
    const std::string mine = entry_of(row, ref, record);
    if (f.code == 0 && record != -1 && mid(row, 33, 2) == mid(S.CA, 28, 2)) f = check(mine, counter);
    counter.clear();
    if (f.code != 0) show(f, ref);
    else g.last_code = 0;
    if (f.code != 0 && (f.code < 90 || f.code > 95)) {
      S.SE = f.code;
    } else if (S.SE == 0) {
      if (record > 0) update(mine);
      if (record == -1) remove(mine);
    }
  } catch (const RuntimeError& e) {
    counter.clear();
    f = {};
    f.code = e.code;
    show(f, ref);
    S.SE = e.code;
  }
  // A file error leaves the table in doubt: the next call builds it anew.
  if (f.code != 0 && (f.code < 90 || f.code > 95)) g.stale = true;
  try {
    guard.close();
  } catch (const RuntimeError&) {
    g.stale = true;
  }
  S.JRREC = saved_jrrec;
}

}  // namespace vardo
