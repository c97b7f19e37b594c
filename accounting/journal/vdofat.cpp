// VDOFAT. Sections: slots and entries; the year's files and journals; the
// index file; classifying rows; the call (loading, recording, lists, checks,
// the viewer); the modes.
#include "accounting/journal/vdofat.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "accounting/archives/firmfiles.hpp"
#include "accounting/journal/vdoriga.hpp"
#include "accounting/journal/vpr.hpp"
#include "accounting/vat/vdorigiva.hpp"
#include "library/core/basic.hpp"
#include "library/core/procfail.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/files/dire.hpp"
#include "library/files/wtkkill.hpp"
#include "library/format/xdate.hpp"
#include "library/input/wtkmousx.hpp"
#include "library/screen/wtked100.hpp"
#include "library/screen/wtkview.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"
#include "platform/screen.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
using platform::RuntimeError;

// --- slots and entries ---------------------------------------------------------------

constexpr int kEntries = 6;
constexpr int kSlotBytes = 18;
constexpr long kMaxIndexBytes = 180000;
constexpr int kNoRow = -32768;
constexpr int kMaxRun = 255;
constexpr long kMaxRows = 32767;  // what a 2-byte row number addresses
constexpr int kRow = 128;

struct Entry {
  int row = 0;    // 0 empty; -32768 reserved; negative: a row of the other journal
  int count = 0;  // rows of the run
  bool empty() const { return row == 0 || row == kNoRow; }
  // Whether the run covers row r.
  bool covers(int r) const {
    if (empty() || (r < 0) != (row < 0)) return false;
    int a = std::abs(row), b = std::abs(r);
    return b >= a && b < a + std::max(count, 1);
  }
};
using Slot = std::array<Entry, kEntries>;

Slot decode(const std::string& bytes) {
  Slot s;
  for (int i = 0; i < kEntries; ++i) {
    s[static_cast<size_t>(i)].row = cvi(mid(bytes, i * 3 + 1, 2));
    s[static_cast<size_t>(i)].count = static_cast<unsigned char>(char_at(bytes, i * 3 + 3));
  }
  return s;
}

std::string encode(const Slot& s) {
  std::string out;
  for (const Entry& e : s) {
    out += mki(static_cast<int16_t>(e.row));
    out += static_cast<char>(e.count);
  }
  return out;
}

// Row numbers of a slot's list ordered as their signed texts sort: the rows
// of the table year's journal first, then those of the other journal, each
// ascending.
bool list_order(int a, int b) {
  if ((a < 0) != (b < 0)) return a >= 0;
  return std::abs(a) < std::abs(b);
}

// --- the year's files and journals ---------------------------------------------------

struct YearPlace {
  std::string yy;
  std::string dir;  // the firm folder with its final "\"
  std::string ext;  // "" or "." + yy
};

std::string installation_year() { return mid(state().CA, 28, 2); }

std::string with_kind(std::string dir, char kind) {
  if (dir.size() >= 5) dir[4] = kind;
  return dir;
}

YearPlace place_of(const std::string& yy) {
  const SharedState& S = state();
  if (yy == installation_year()) return {yy, S.FIRMDIR, S.YEAREXT};
  return {yy, with_kind(S.FIRMDIR, 'P'), "." + yy};
}

std::string previous_year(const std::string& yy) {
  int v = static_cast<int>(val(yy));
  v = (v + 99) % 100;
  return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10);
}

// The DOS form of a name as the channel layer gives it, "" when it cannot be used.
std::string dos_form(const std::string& name) {
  try {
    return platform::dospath::resolve(name).dos;
  } catch (const RuntimeError&) {
    return {};
  }
}

// A journal read row by row: channel 1 when it is the file open there,
// otherwise its own channel.
class Journal {
 public:
  Journal() = default;
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;
  ~Journal() { close(); }

  // Opens `name` (mode 128 on `channel` unless channel 1 holds it); SE as the open left it.
  bool open(const std::string& name, int channel) {
    close();
    name_ = name;
    std::string dos = dos_form(name);
    if (dosfile::is_open(1) && !dos.empty() && dosfile::name(1) == dos) {
      ch_ = 1;
      own_ = false;
      state().SE = 0;
      return true;
    }
    int ch = channel;
    if (!firmfiles::open(name, 128, ch, kRow)) return false;
    ch_ = ch;
    own_ = true;
    return true;
  }
  void close() {
    if (own_) firmfiles::close(ch_);
    ch_ = 0;
    own_ = false;
  }
  bool is_open() const { return ch_ != 0; }
  long records() const { return dosfile::records(ch_); }
  // Row r into `row`; false past the last whole record.
  bool get(long r, std::string& row) const {
    if (r < 1 || r > records()) return false;
    dosfile::get(ch_, r, row);
    return true;
  }
  // The first 10 characters of its folder, and its extension ("" or "." + yy).
  std::string folder() const { return left(name_, 10); }
  // Its folder with the final "\".
  std::string dir() const { return name_.substr(0, name_.rfind('\\') + 1); }
  std::string ext() const {
    std::string base = name_.substr(name_.rfind('\\') + 1);
    size_t dot = base.find('.');
    return dot == std::string::npos ? std::string() : base.substr(dot);
  }

 private:
  int ch_ = 0;
  bool own_ = false;
  std::string name_;
};

// --- the module's state ----------------------------------------------------------------

struct ModuleState {
  int index_channel = 0;   // the index file kept open between calls (0 none)
  std::string index_file;  // its name
  std::string last_table;  // folder + ext + d of the last table asked for
};
ModuleState g;

void close_index() {
  if (g.index_channel != 0 && dosfile::is_open(g.index_channel) &&
      dosfile::name(g.index_channel) == dos_form(g.index_file))
    firmfiles::close(g.index_channel);
  g.index_channel = 0;
  g.index_file.clear();
}

ModuleReset g_reset{"VDOFAT", [] {
                      close_index();
                      g = ModuleState{};
                    }};

// --- failures ---------------------------------------------------------------------------

// A failure ends the call with its status and the notices to show (each for
// its seconds), shown once the call has put the screen back.
[[noreturn]] void stop(int se, std::vector<Notice> notices) {
  ProcedureFailure f(se);
  f.notices = std::move(notices);
  throw f;
}

[[noreturn]] void open_failure(int code, int status) {
  stop(code, {{"*Controllo fatture impossibile Err=" + number_text(code) + str(status), 10}});
}

[[noreturn]] void too_many_rows() { stop(99, {{"*Controllo fatture impossibile", 10}}); }

// The other year's journal cannot be opened with status `status`.
[[noreturn]] void year_failure(const std::string& ext, int status) {
  int se = status == platform::rterr::kPathNotFound ? 0 : 99;
  if (status == platform::rterr::kPathNotFound || status == 102) stop(se, {{"*Esercizio " + ext + " inesistente", 3}});
  stop(se,
       {{"*Esercizio " + ext + " non disponibile Err=" + number_text(status), 3},
        {"*Controllo fatture " + ext + " inibito", 3}});
}

// --- the call ------------------------------------------------------------------------------

class Call {
 public:
  Call(int d, const std::string& yy) : d_(d), place_(place_of(yy)) {}

  // --- files of the table --------------------------------------------------------------
  std::string index_name(int k) const {
    return place_.dir + "VARDOF" + std::to_string(d_) + std::to_string(k) + place_.ext;
  }
  std::string file(const char* base) const { return place_.dir + base + place_.ext; }

  // The journal of the table year (channel 1 for the installation's year).
  void open_own_journal(Journal& j) const {
    std::string name = place_.dir + "INCOG1" + place_.ext;
    if (j.open(name, 3)) return;
    if (place_.yy == installation_year()) open_failure(801, state().SE);
    year_failure(place_.ext, state().SE);
  }
  // The other journal: "INCOG1." + the previous year in the "P" folder, else
  // the "E" folder's journal; none when neither exists or it is the table
  // year's own journal.
  bool open_other_journal(Journal& j) const {
    std::string own = dos_form(place_.dir + "INCOG1" + place_.ext);
    std::string yp = previous_year(place_.yy);
    for (const std::string& name :
         {with_kind(place_.dir, 'P') + "INCOG1." + yp, with_kind(place_.dir, 'E') + "INCOG1"}) {
      if (!platform::dospath::file_exists(name)) continue;
      if (dos_form(name) == own) return false;
      if (!j.open(name, 4)) year_failure(name.find('.') != std::string::npos ? "." + yp : "", state().SE);
      other_year_ = name.find('.') != std::string::npos ? yp : mid(state().CA, 28, 2);
      return true;
    }
    return false;
  }
  // The general archive beside the other journal, on channel 5 while its rows
  // are listed; a missing one ends the call as a missing journal does.
  // Channel 2 serves when it holds that archive already.
  void open_other_archive(const Journal& other, ChannelGuard& guard) const {
    std::string name = other.dir() + "ARCOG" + other.ext();
    std::string dos = dos_form(name);
    if (dosfile::is_open(2) && !dos.empty() && dosfile::name(2) == dos) return;
    int ch = 5;
    if (!firmfiles::open(name, 128, ch, kRow)) year_failure(other.ext(), state().SE);
    guard.own(ch);
  }

  // --- the index file --------------------------------------------------------------------
  void use_index(int k) {
    std::string name = index_name(k);
    if (g.index_channel != 0 && g.index_file == name && dosfile::is_open(g.index_channel)) return;
    close_index();
    int ch = 0;
    // Binary, shared; a new file (107) is a table without numbers yet.
    if (!firmfiles::open(name, 70, ch, 0) && state().SE != 107) open_failure(802, state().SE);
    state().SE = 0;
    g.index_channel = ch;
    g.index_file = name;
  }
  Slot get_slot(long n) {
    int k = static_cast<int>(n / 10000);
    use_index(k);
    std::string bytes(kSlotBytes, '\0');
    try {
      dosfile::get_bytes(g.index_channel, (n - 10000L * k) * kSlotBytes + 1, bytes);
    } catch (const RuntimeError& e) {
      open_failure(802, e.code);
    }
    return decode(bytes);
  }
  void put_slot(long n, const Slot& s) {
    int k = static_cast<int>(n / 10000);
    use_index(k);
    try {
      // A slot past the end of the file is reached by zero slots before it.
      long at = (n - 10000L * k) * kSlotBytes + 1;
      long size = dosfile::lof(g.index_channel);
      if (at > size + 1) dosfile::put_bytes(g.index_channel, size + 1, std::string(static_cast<size_t>(at - size - 1), '\0'));
      dosfile::put_bytes(g.index_channel, at, encode(s));
    } catch (const RuntimeError& e) {
      open_failure(802, e.code);
    }
  }

  // --- classifying rows ----------------------------------------------------------------
  // The table (1, 2) a row enters, 0 none; `vat` tells the VAT row from a
  // customer or supplier row (only while loading).
  static int classify(const std::string& row, const std::string& yy, bool loading, bool first_pass, bool& vat) {
    vat = false;
    if (char_at(row, 1) != 'F' || char_at(row, 2) == 'D' || char_at(row, 24) < '0') return 0;
    std::string causal = causal_entry(static_cast<int>(val(mid(row, 19, 3))));
    char mode = char_at(causal, 6);
    std::string docyear = mid(row, 33, 2);
    if (mode == '1' || mode == '2' || mode == '4') {
      if (docyear != yy) return 0;
      vat = true;
      return mode == '4' ? 2 : 1;
    }
    if (!loading) return 0;
    if (docyear != yy && !(first_pass && docyear > yy)) return 0;
    const std::string& st = state().FIRM.size() > 1 ? state().FIRM[1] : std::string();
    auto in = [&](long p, const std::string& account) {
      char c = char_at(account, 1);
      return c != '\0' && c != ' ' && c >= char_at(st, p) && c <= char_at(st, p + 1);
    };
    std::string debit = mid(row, 37, 5), credit = mid(row, 42, 5);
    if (in(198, debit) || in(198, credit)) return 1;
    if (in(203, debit) || in(203, credit)) return 2;
    return 0;
  }
  static long number_of(const std::string& row) { return static_cast<long>(val(mid(row, 24, 5))); }

  // --- recording ---------------------------------------------------------------------------
  // Row r (negative: the other journal's) into the slot of n.
  void record(long n, int r, bool vat_row) {
    Slot s = get_slot(n);
    for (const Entry& e : s)
      if (e.covers(r)) return;
    for (size_t i = 0; i < s.size(); ++i) {
      Entry& e = s[i];
      if (e.empty()) {
        if (i == 0 && !vat_row) continue;  // the first entry stays for the VAT row
        e.row = r;
        e.count = 1;
        put_slot(n, s);
        return;
      }
      if ((e.row < 0) == (r < 0) && std::abs(r) == std::abs(e.row) + e.count && e.count < kMaxRun) {
        ++e.count;
        put_slot(n, s);
        return;
      }
    }
    slot_full();
  }
  void slot_full() {
    if (warned_) return;
    warned_ = true;
    state().MSG = "1431";
    state().SE = 0;
    WTKED100();
  }

  // --- loading -------------------------------------------------------------------------------
  // Whether table d must be loaded before number n (-1: any) is looked at:
  // the marker, a missing table, another table than the last one, or the
  // number's index file grown past the slots it can hold.
  bool needs_load(long n) {
    if (g.last_table != table_id()) return true;
    if (platform::dospath::file_exists(file("VARDOFRE"))) return true;
    if (!platform::dospath::file_exists(index_name(0))) return true;
    if (n < 0) return false;
    int k = static_cast<int>(n / 10000);
    if (!platform::dospath::file_exists(index_name(k))) return false;
    use_index(k);
    return dosfile::lof(g.index_channel) > kMaxIndexBytes;
  }
  std::string table_id() const { return dos_form(place_.dir) + place_.ext + std::to_string(d_); }

  void ensure_loaded(long n = -1) {
    if (needs_load(n)) load();
    g.last_table = table_id();
  }

  void load() {
    close_index();
    // The table's own files in the firm folder, never those of the current folder.
    kill_files(place_.dir + "VARDOF" + std::to_string(d_) + "*" + place_.ext);
    // The message line as it was, cell by cell, comes back afterwards.
    int row = state().MSGROW == 0 ? 1 : state().MSGROW;
    int col = state().MSGROW == 0 ? 33 : std::clamp(state().MSGCOL, 1, 80);
    std::vector<platform::Cell> kept;
    for (int c = col; c <= 80; ++c) kept.push_back(platform::screen().get(row, c));
    int msglen = state().MSGLEN;
    state().MSG = "Caricamento tabella numeri fattura...";
    state().SE = 0;
    WTKED100();
    try {
      Journal own;
      open_own_journal(own);
      load_pass(own, true);
      own.close();
      Journal other;
      if (open_other_journal(other)) load_pass(other, false);
      use_index(0);  // the table exists, even without a number
    } catch (...) {
      restore_line(row, col, kept, msglen);
      throw;
    }
    restore_line(row, col, kept, msglen);
    kill_files(file("VARDOFRE"));
  }
  static void restore_line(int row, int col, const std::vector<platform::Cell>& kept, int msglen) {
    for (int c = col; c <= 80; ++c) {
      const platform::Cell& cell = kept[static_cast<size_t>(c - col)];
      platform::screen().put(row, c, cell.ch, cell.attr);
    }
    state().MSGLEN = msglen;
  }
  void load_pass(const Journal& j, bool first) {
    long n = j.records();
    std::string row;
    for (long r = 1; r <= n; ++r) {
      j.get(r, row);
      if (char_at(row, 1) == '\0') break;
      if (r > kMaxRows) too_many_rows();
      bool vat = false;
      if (classify(row, place_.yy, true, first, vat) != d_) continue;
      record(number_of(row), static_cast<int>(first ? r : -r), vat);
    }
  }

  // --- the slot's list -------------------------------------------------------------------------
  struct Listed {
    int row = 0;           // 0: the free first entry
    std::string text;      // the journal row
    std::string folder;    // the first 10 characters of its journal's folder
    std::string ext;       // its journal's extension ("" or "." + yy)
    bool vat = false;      // a VAT row of the table
  };
  struct List {
    std::vector<Listed> rows;
    bool page = false;     // every row lies on the page of the position
  };

  // The slot's rows (less row `without`), read again from their journals.
  List list(const Slot& s, const std::string& position, int without = 0) {
    std::vector<int> numbers;
    for (size_t i = 0; i < s.size(); ++i) {
      const Entry& e = s[i];
      if (e.empty()) {
        if (i == 0) numbers.push_back(0);
        continue;
      }
      for (int c = 0; c < std::max(e.count, 1); ++c) numbers.push_back(e.row > 0 ? e.row + c : e.row - c);
    }
    std::stable_sort(numbers.begin(), numbers.end(), list_order);
    List out;
    Journal own, other;
    ChannelGuard other_archive;
    bool other_open = false, own_open = false;
    bool any_vat = false;
    for (int r : numbers) {
      if (r == 0 || (without != 0 && r == without)) continue;
      Listed l;
      l.row = r;
      if (r > 0) {
        if (!own_open) {
          open_own_journal(own);
          own_open = true;
        }
        if (!own.get(r, l.text)) continue;
        l.text = l.text.substr(0, kRow);
        l.folder = own.folder();
        l.ext = own.ext();
      } else {
        if (!other_open) {
          if (!open_other_journal(other)) continue;
          open_other_archive(other, other_archive);
          other_open = true;
        }
        if (!other.get(-r, l.text)) continue;
        l.folder = other.folder();
        l.ext = other.ext();
      }
      bool vat = false;
      l.vat = classify(l.text, place_.yy, false, false, vat) == d_ && vat;
      any_vat = any_vat || l.vat;
      out.rows.push_back(l);
    }
    // The free first entry stands first while no VAT row of the table is there.
    if (!any_vat) out.rows.insert(out.rows.begin(), Listed{});
    out.page = !position.empty();
    for (const Listed& l : out.rows)
      if (l.row != 0 && mid(l.text, 9, 4) != left(position, 4)) out.page = false;
    return out;
  }

  // Writes the list back into the slot as runs; false (message 1431) when
  // it takes more than six entries.
  bool write_back(long n, const std::vector<int>& rows) {
    Slot s{};
    size_t used = 0;
    for (int r : rows) {
      if (r == 0) {
        if (used >= s.size()) return full_back();
        s[used++] = Entry{};
        continue;
      }
      if (used > 0) {
        Entry& last = s[used - 1];
        if (!last.empty() && (last.row < 0) == (r < 0) && std::abs(r) == std::abs(last.row) + last.count &&
            last.count < kMaxRun) {
          ++last.count;
          continue;
        }
      }
      if (used >= s.size()) return full_back();
      s[used++] = Entry{r, 1};
    }
    put_slot(n, s);
    return true;
  }
  bool full_back() {
    slot_full();
    return false;
  }
  static std::vector<int> numbers(const List& l) {
    std::vector<int> out;
    for (const Listed& r : l.rows) out.push_back(r.row);
    return out;
  }

  // --- checking ----------------------------------------------------------------------------------
  struct Verdict {
    int code = 0;
    const Listed* first = nullptr;  // the first row that differs
  };
  // Compares from row to row the customer or supplier account and, for
  // causals whose position 2 is below "1", the document date; `account` and
  // `date` are the values to start from ("" none).
  Verdict check(const List& l, std::string account, std::string date) const {
    Verdict v;
    const std::string& st = state().FIRM.size() > 1 ? state().FIRM[1] : std::string();
    auto party = [&](const std::string& a) {
      char c = char_at(a, 1);
      if (c == '\0' || c == ' ') return false;
      return (c >= char_at(st, 198) && c <= char_at(st, 199)) || (c >= char_at(st, 203) && c <= char_at(st, 204));
    };
    bool accounts = false, dates = false;
    for (const Listed& r : l.rows) {
      if (r.row == 0) continue;
      std::string a = party(mid(r.text, 37, 5)) ? mid(r.text, 37, 5) : party(mid(r.text, 42, 5)) ? mid(r.text, 42, 5) : "";
      if (!a.empty()) {
        if (!account.empty() && a != account && !accounts) {
          accounts = true;
          if (!v.first) v.first = &r;
        }
        account = a;
      }
      std::string causal = causal_entry(static_cast<int>(val(mid(r.text, 19, 3))));
      if (char_at(causal, 2) < '1') {
        std::string dd = mid(r.text, 29, 6);
        if (!date.empty() && dd != date && !dates) {
          dates = true;
          if (!v.first) v.first = &r;
        }
        date = dd;
      }
    }
    v.code = (accounts ? 1 : 0) + (dates ? 2 : 0);
    return v;
  }

  // --- listing and the viewer ---------------------------------------------------------------------
  // The rows into VARDOFAT (and VARDOFVW when `lines`).
  void write_rows(const List& l, bool lines) {
    int fat = 0;
    if (!firmfiles::open(file("VARDOFAT"), 29, fat, kRow)) open_failure(805, state().SE);
    int vw = 0;
    if (lines && !firmfiles::open(file("VARDOFVW"), 69, vw, 0)) {
      firmfiles::close(fat);
      open_failure(806, state().SE);
    }
    SharedState& S = state();
    LibraryBlock& L = lib();
    std::string wrow = L.WROW, wline = L.WLINE;
    int vatop = L.WVATOP, vatcol = L.WVATCOL, aux = L.WAUXInt, wk1 = S.WK1;
    try {
      long rec = 0;
      for (const Listed& r : l.rows) {
        if (r.row == 0) continue;
        std::string out = r.text;
        mid_assign(out, 114, pad(r.folder, 10));
        mid_assign(out, 124, pad(r.ext, 3));
        mid_assign(out, 126, mki(static_cast<int16_t>(r.row)));
        dosfile::put(fat, ++rec, out);
        if (!lines) continue;
        L.WROW = r.text;
        L.WVATOP = S.FIRM.size() > 1 && char_at(S.FIRM[1], 365) == 'E' ? 1 : 0;
        L.WVATCOL = 0;
        L.WAUXInt = 0;
        VDORIGA();
        std::string line = pad(L.WLINE, 80);
        if (r.row < 0) mid_assign(line, 9, "*");
        dosfile::print_line(vw, rtrim(line));
      }
      firmfiles::close(fat);
      if (lines) dosfile::close(vw);
    } catch (const RuntimeError& e) {
      firmfiles::close(fat);
      firmfiles::close(vw);
      L.WROW = wrow;
      open_failure(lines ? 806 : 805, e.code);
    }
    L.WROW = wrow;
    L.WLINE = wline;
    L.WVATOP = vatop;
    L.WVATCOL = vatcol;
    L.WAUXInt = aux;
    S.WK1 = wk1;
  }

  void view(const List& l, const Verdict& v) {
    int n = 0;
    bool other = false;
    for (const Listed& r : l.rows)
      if (r.row != 0) {
        ++n;
        other = other || r.row < 0;
      }
    std::string text;
    if (v.code == 1) text = "*Conto non uguale nella stessa fattura";
    else if (v.code == 2) text = "*Data fattura non uguale nella stessa fattura";
    else if (v.code == 3) text = "*Data-Conto non uguali nella stessa fattura";
    else if (n == 0) text = "Nessuna fattura con questo numero";
    else {
      text = "Registrate" + str(n) + " righe con questo n.fattura ";
      if (l.page) mid_assign(text, instr(text, "c"), "solo in questa pagina");
      if (n == 1) {
        mid_assign(text, 10, "a");
        mid_assign(text, 17, "a ");
      }
    }
    std::string desc = "08040111800807020101020000010000010105";
    if (n <= 4) mid_assign(desc, 7, "09");
    else if (n == 5) mid_assign(desc, 7, "10");
    std::string frame = "     \xDC\xDC\xDC";
    if (n > 6) frame = "        ";
    int shift = state().FLDROW - 3;
    int top = static_cast<int>(val(mid(desc, 3, 2))) + shift;
    int bottom = static_cast<int>(val(mid(desc, 7, 2))) + shift;
    if (bottom > 24) {
      int up = bottom - (state().FLDROW - 1);
      top -= up;
      bottom -= up;
    }
    auto two = [](int x) {
      x = std::clamp(x, 1, 25);
      return std::string(1, static_cast<char>('0' + x / 10)) + static_cast<char>('0' + x % 10);
    };
    mid_assign(desc, 3, two(top));
    mid_assign(desc, 7, two(bottom));
    std::string heading = "rig data cau nfatt datafatt rn  dare avere    importo  %      iva  descrizione  ";
    if (other) heading += space(8) + "*=anno " + YEAR4(other_year_);
    state().MSG = text;
    state().SE = 0;
    WTKED100();
    LibraryBlock& L = lib();
    std::string wline = L.WLINE;
    L.WLINE = file("VARDOFVW") + "#" + desc + frame + heading;
    MOUSESHOW();
    WTKVIEW();
    MOUSEHIDE();
    L.WLINE = wline;
  }

  int d_;
  YearPlace place_;
  bool warned_ = false;
  mutable std::string other_year_;

 public:
  // The parts the modes use.
  const YearPlace& place() const { return place_; }
  int table() const { return d_; }
  static void kill_files(const std::string& name) {
    std::string probe = name;
    if (!DIRE(probe)) return;
    std::string n = name;
    state().SE = -4;
    WTKKILL(n);
  }
};


// --- the modes ------------------------------------------------------------------------------

std::string two_digits_year(const std::string& key) {
  std::string yy = left(key, 2);
  return trim(yy).empty() ? installation_year() : yy;
}

std::string five_digits(long n) {
  std::string t = std::to_string(n);
  return t.size() < 5 ? std::string(5 - t.size(), '0') + t : t;
}

// Mode 0 with an empty key: the invoice-number files of both folder kinds.
void delete_tables() {
  close_index();
  g.last_table.clear();
  const std::string& dir = state().FIRMDIR;
  for (char kind : {'E', 'P'})
    for (const char* base : {"VARDOF1*.*", "VARDOF2*.*", "VARDOFRE.*", "VARDOFAT.*", "VARDOFVW.*"})
      Call::kill_files(with_kind(dir, kind) + base);
}

// The row of the first entry, with its journal's folder and extension.
std::string first_row(Call& c, const Slot& s, int& row) {
  row = s[0].empty() ? 0 : s[0].row;
  if (row == 0) return {};
  Slot one{};
  one[0] = Entry{row, 1};
  auto l = c.list(one, "");
  for (const auto& r : l.rows)
    if (r.row == row) {
      std::string out = r.text;
      mid_assign(out, 114, pad(r.folder, 10));
      mid_assign(out, 124, pad(r.ext, 3));
      return out;
    }
  return {};
}

// -51, -52: the VAT rows of the table year, in list order, against the
// position being entered.
void conflict(Call& c, const Slot& s, int& mode, std::string& key) {
  std::string position = mid(key, 8, 6);
  auto l = c.list(s, position);
  std::vector<const Call::Listed*> vat;
  for (const auto& r : l.rows)
    if (r.row > 0 && r.vat) vat.push_back(&r);
  mode = 0;
  std::string answer_key;
  const Call::Listed* answer = nullptr;
  for (const auto* r : vat)
    if (mid(r->text, 9, 6) != position) {
      answer = r;
      break;
    }
  bool follow = true;
  bool within = false;
  for (size_t i = 0; i < vat.size(); ++i) {
    std::string p = mid(vat[i]->text, 9, 6);
    if (i > 0 && p != VPR(mid(vat[i - 1]->text, 9, 6), 1)) follow = false;
    if (p == position) within = true;
  }
  if (!vat.empty()) {
    within = within || position == VPR(mid(vat.front()->text, 9, 6), -1) ||
             position == VPR(mid(vat.back()->text, 9, 6), 1);
  }
  if (!answer || (follow && within)) {
    key.clear();
    return;
  }
  mode = answer->row;
  key = answer->text;
  if (l.page) state().MSG = "-Fattura gi\x85 registrata altrove in questa pagina";
}

// -61, -62: the row being entered (date and account in the key) against the rows.
void row_check(Call& c, const Slot& s, int& mode, std::string& key) {
  std::string date = ltrim(mid(key, 8, 6));
  std::string account = trim(mid(key, 14, 5)).empty() ? std::string() : mid(key, 14, 5);
  auto l = c.list(s, "");
  auto v = c.check(l, account, date);
  mode = v.code;
  if (!v.first) {
    key.clear();
    return;
  }
  key = v.first->text;
  bool rest_empty = std::all_of(s.begin() + 1, s.end(), [](const Entry& e) { return e.empty(); });
  if (rest_empty && !s[0].empty() && s[0].count == 1) mid_assign(key, 2, "x");
  else if (s[0].empty() && !s[1].empty() && s[1].count == 1) mid_assign(key, 2, "y");
}

void table_mode(int& mode, std::string& key) {
  int m = mode;
  bool close_after = false;
  if (m >= 100 || m <= -100) {
    close_after = true;
    m += m > 0 ? -100 : 100;
  }
  std::string yy = two_digits_year(key);
  if (m == 0) {
    if (key.empty()) {
      delete_tables();
    } else {
      for (int d : {1, 2}) {
        Call c(d, yy);
        c.load();
        g.last_table = c.table_id();
      }
    }
    if (close_after) close_index();
    return;
  }
  int d = std::abs(m) % 10;
  int tens = std::abs(m) - d;
  if (d != 1 && d != 2) {
    if (close_after) close_index();
    return;
  }
  Call c(d, yy);
  long n = static_cast<long>(val(mid(key, 3, 5)));
  auto slot = [&] {
    c.ensure_loaded(n);
    return c.get_slot(n);
  };
  if (m > 0 && tens == 0) {  // reserve
    Slot s = slot();
    if (s[0].row == 0) {
      s[0] = Entry{kNoRow, 0};
      c.put_slot(n, s);
    }
  } else if (m > 0 && tens == 10) {  // remove the reservation
    Slot s = slot();
    if (s[0].row == kNoRow) c.write_back(n, Call::numbers(c.list(s, "")));
  } else if (m < 0 && tens == 0) {  // the first entry's row number
    mode = slot()[0].row;
  } else if (m < 0 && tens == 10) {  // the highest number
    c.ensure_loaded();
    mode = 0;
    key = yy + "0";
    for (int k = 9; k >= 0; --k) {
      if (!platform::dospath::file_exists(c.index_name(k))) continue;
      c.use_index(k);
      long slots = dosfile::lof(g.index_channel) / kSlotBytes;
      if (slots == 0) continue;
      long last = 10000L * k + slots - 1;
      Slot s = c.get_slot(last);
      // A reservation (-32768) is a number taken: only a first entry of 0 is empty here.
      mode = s[0].row;
      key = yy + (s[0].row == 0 ? "0" : five_digits(last));
      break;
    }
  } else if (m < 0 && tens == 20) {  // the first entry's row
    Slot s = slot();
    int row = 0;
    key = first_row(c, s, row);
    mode = key.empty() ? 0 : row;
  } else if (m < 0 && (tens == 30 || tens == 40)) {  // the rows into VARDOFAT, checked and shown
    Slot s = slot();
    std::string position = tens == 40 ? mid(key, 8, 6) : std::string();
    auto l = c.list(s, position);
    c.write_rows(l, tens == 40);
    if (tens == 30) {
      int count = 0;
      for (const auto& r : l.rows) count += r.row != 0;
      mode = count;
    } else {
      auto v = c.check(l, "", "");
      c.view(l, v);
      mode = v.code;
    }
  } else if (m < 0 && tens == 50) {
    conflict(c, slot(), mode, key);
  } else if (m < 0 && tens == 60) {
    row_check(c, slot(), mode, key);
  }
  if (close_after) close_index();
}

// A journal row in the key: recorded (n > 0), removed (n < 0) or reserved (0).
void row_mode(int n, const std::string& row) {
  std::string yy = mid(row, 33, 2);
  if (trim(yy).empty()) yy = installation_year();
  bool vat = false;
  int d = Call::classify(row, yy, false, false, vat);
  if (d == 0) return;
  if (std::abs(n) > kMaxRows) too_many_rows();
  Call c(d, yy);
  long number = Call::number_of(row);
  c.ensure_loaded(number);
  int r = yy == installation_year() ? std::abs(n) : -std::abs(n);
  if (n > 0) {
    c.record(number, r, true);
  } else if (n < 0) {
    Slot s = c.get_slot(number);
    c.write_back(number, Call::numbers(c.list(s, "", r)));
  } else {
    Slot s = c.get_slot(number);
    if (s[0].row == 0) {
      s[0] = Entry{kNoRow, 0};
      c.put_slot(number, s);
    }
  }
}

}  // namespace

void VDOFAT(int& mode, std::string& key) {
  SharedState& S = state();
  std::string jrrec = S.JRREC;
  S.SE = 0;
  try {
    if (dosfile::is_open(1) && dosfile::lof(1) == 0) return;
    if (key.size() > 18) row_mode(mode, key);
    else table_mode(mode, key);
  } catch (const ProcedureFailure& f) {
    for (const auto& [text, seconds] : f.notices) firmfiles::show(text, seconds);
    S.SE = f.status;
  } catch (const RuntimeError& e) {
    S.SE = e.code;
  }
  S.JRREC = jrrec;
}

}  // namespace vardo
