// VDOBOD. Sections: dates and years; reading the firm's years; the failure
// display; the call.
#include "accounting/archives/vdobod.hpp"

#include <array>
#include <optional>
#include <vector>

#include "accounting/archives/firmfiles.hpp"
#include "accounting/archives/vdorsx.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/format/xdate.hpp"
#include "library/input/wtkmouse.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
using platform::RuntimeError;

// --- dates and years --------------------------------------------------------------

const std::string kZeroDates(12, '0');
constexpr int kArchiveChannel = 2;
constexpr int kJournalChannel = 1;
// Close the channel first, random exclusive, an empty file counts as missing.
constexpr int kModeArchive = 128;
// Close the channel first, random exclusive.
constexpr int kModeReopen = 120;
// Random shared, an empty file counts as missing; sequential input.
constexpr int kModeTable = 18;
constexpr int kModeList = 50;

std::string first_of(const std::string& d) { return DATEKEY(left(d, 6)); }
std::string last_of(const std::string& d) { return DATEKEY(mid(d, 7, 6)); }

// Whether the dates d take the place of the latest dates l: d ends later, or
// on the same day without beginning earlier.
bool replaces(const std::string& d, const std::string& l) {
  if (last_of(d) == last_of(l)) return first_of(d) >= first_of(l);
  return last_of(d) > last_of(l);
}

bool is_zero(const std::string& d) { return val(d) == 0; }

int year_index(const std::string& yy) {
  if (yy.size() != 2 || yy[0] < '0' || yy[0] > '9' || yy[1] < '0' || yy[1] > '9') return -1;
  return (yy[0] - '0') * 10 + (yy[1] - '0');
}

// One fiscal year of the firm as the folder list gives it.
struct Year {
  std::string folder;   // "RSE00001"
  std::string yy;       // two digits (list columns 17-18)
  std::string archive;  // DOS name of its general archive
};

// The failure shown at the end: the text, its archive message, the dates.
struct Outcome {
  int status = 0;
  std::string text;
  int message = 0;
  bool show_dates = false;
};

Outcome failure(int status, const std::string& text, int message = 0) { return {status, text, message, false}; }

Outcome year_failure(const std::string& yy) {
  return failure(102, "*Esercizio " + yy + " inaccessibile", 1843);
}

// --- the failure display -----------------------------------------------------------

// Waits for a key or a click; the key's code (Enter -1, Esc 11, F1-F10 1-10).
int wait_key() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  std::string keep = L.WKEY;
  int code = 0;
  while (code == 0) {
    S.KEY = 0;
    WTKMOUSE();
    if (S.KEY != 0) {
      code = S.KEY;
    } else if (L.WKEY.size() == 2) {
      code = static_cast<unsigned char>(L.WKEY[1]) - 58;
    } else if (L.WKEY.size() == 1) {
      code = L.WKEY[0] == 13 ? -1 : L.WKEY[0] == 27 ? 11 : 100;
    }
  }
  L.WKEY = keep;
  S.KEY = code;
  return code;
}

void show_text(const std::string& text) {
  state().MSG = text;
  state().SE = 0;
  WTKED100();
}

void show_message(int number) {
  state().MSG = std::to_string(number);
  state().SE = 0;
  WTKED100();
}

// --- the call ------------------------------------------------------------------------

class BookDates {
 public:
  explicit BookDates(const std::string& code) : code_(code) {}

  // The years of the firm through the folder list; false with the outcome set.
  bool list(const std::string& folder_number) {
    std::string opt = "312";
    std::string sel = "RS?" + folder_number;
    VDORSX(opt, sel);
    SharedState& S = state();
    if (S.SHOWN != 0 || S.SE != 0) {
      int status = S.SE != 0 ? S.SE : S.SHOWN;
      outcome_ = failure(status, "*Ditta inaccessibile in uno degli esercizi Err" + number_text(status), 1843);
      return false;
    }
    int ch = 0;
    ChannelGuard guard;
    const bool opened = firmfiles::open("VARDORSX", kModeList, ch, 0);
    guard.own(ch);
    if (!opened) {
      int status = state().SE;
      outcome_ = failure(status, "*Ditta inaccessibile in uno degli esercizi Err" + number_text(status), 1843);
      return false;
    }
    try {
      while (!dosfile::eof(ch)) {
        std::string line = dosfile::line_input(ch);
        if (line.size() < 18) continue;
        Year y;
        y.folder = left(line, 8);
        y.yy = mid(line, 17, 2);
        y.archive = y.folder + "\\ARCOG" + (mid(line, 3, 1) == "P" ? "." + y.yy : "");
        years_.push_back(y);
      }
    } catch (const RuntimeError& e) {
      guard.close();
      outcome_ = failure(e.code, "*Ditta inaccessibile in uno degli esercizi Err" + number_text(e.code), 1843);
      return false;
    }
    guard.close();
    return true;
  }

  // The first pass: the latest dates, the current year and the year table.
  bool scan(bool zero, const std::string& firmdir, const std::string& yearext) {
    for (const Year& y : years_) {
      std::string r1, r3;
      if (!read_header(y, r1, r3)) {
        outcome_ = year_failure(y.yy);
        return false;
      }
      if (mid(r1, 3, 6) != code_) continue;
      std::string d = zero ? kZeroDates : mid(r1, 42, 12);
      std::string fy = fiscal_year(r1);
      bool kind_e = mid(y.folder, 3, 1) == "E";
      if (!firmdir.empty() && y.folder == mid(firmdir, 3, 8) && (kind_e ? yearext.empty() : yearext == "." + y.yy)) {
        current_ = d;
        current_fy_ = fy;
        current_yy_ = y.yy;
      }
      if (replaces(d, latest_)) latest_ = d;
      int ix = year_index(y.yy);
      if (ix >= 0) table_[static_cast<size_t>(ix)] = mid(r3, 11, 1);
    }
    return true;
  }

  // Step 4: the current year against the latest dates and the years around it.
  bool query() {
    if (current_yy_.empty()) return true;
    if (!is_zero(current_) && !is_zero(latest_)) {
      std::string start = left(current_fy_, 6);
      std::string end = mid(latest_, 7, 6);
      if (DATEKEY(end) < DATEKEY(PREVDAY(start))) {
        outcome_ = failure(109, "*Bollato dal " + SHOWDATE(NEXTDAY(end)) + " al " + SHOWDATE(PREVDAY(start)) +
                                    " non stampato",
                           1862);
        return false;
      }
      if (DATEKEY(end) >= DATEKEY(start) && DATEKEY(end) <= DATEKEY(mid(current_fy_, 7, 6)) &&
          current_ != latest_) {
        outcome_ = failure(110, "*Data ultimo bollato non aggiornata", 1851);
        outcome_.show_dates = true;
        return false;
      }
    }
    int y = year_index(current_yy_);
    if (y < 0) return true;
    auto present = [&](int k) { return table_[static_cast<size_t>((k + 100) % 100)].has_value(); };
    const std::string& link = *table_[static_cast<size_t>(y)];
    if (present(y - 2) && !present(y - 1)) {
      outcome_ = failure(111, "*Manca l'esercizio precedente", 1880);
      return false;
    }
    if (link == "8" && !present(y - 1)) {
      show_text("-Manca l'esercizio precedente");
      state().KEY = 0;
      show_message(1866);
      int key = state().KEY;
      if (key == 0) key = wait_key();
      if (key == 11 || key == 5) {
        outcome_ = failure(108, " Stampa bollato interrotta");
        return false;
      }
    }
    if (link == "9" && !present(y + 1)) {
      outcome_ = failure(112, "*Manca l'esercizio successivo", 1887);
      return false;
    }
    return true;
  }

  // Step 5: the new dates into every year whose book ends earlier, then into
  // the registers of those years.
  bool store(bool zero, const std::string& dates) {
    latest_ = dates;
    struct Updated {
      std::string yy, fy, dates;
    };
    std::vector<Updated> updated;
    std::string unreachable;
    for (const Year& y : years_) {
      int ch = kArchiveChannel;
      if (!firmfiles::open(y.archive, kModeArchive, ch, 128)) {
        if (unreachable.empty()) unreachable = y.yy;
        continue;
      }
      try {
        std::string r1;
        dosfile::get(ch, 1, r1);
        if (mid(r1, 3, 6) == code_) {
          std::string d = zero ? kZeroDates : mid(r1, 42, 12);
          if (replaces(d, latest_)) {
            latest_ = d;
          } else {
            mid_assign(r1, 42, latest_);
            dosfile::put(ch, 1, r1);
            updated.push_back({y.yy, fiscal_year(r1), latest_});
          }
        }
      } catch (const RuntimeError&) {
        if (unreachable.empty()) unreachable = y.yy;
      }
      firmfiles::close(ch);
    }
    for (const Updated& u : updated) write_register(u.yy, right(CLIPRANGE(u.dates, u.fy), 6));
    if (!unreachable.empty()) {
      outcome_ = year_failure(unreachable);
      return false;
    }
    return true;
  }

  const std::string& latest() const { return latest_; }
  const std::string& current() const { return current_; }
  Outcome& outcome() { return outcome_; }

 private:
  // Records 1 and 3 of a year's archive, opened on channel 2.
  bool read_header(const Year& y, std::string& r1, std::string& r3) {
    int ch = kArchiveChannel;
    if (!firmfiles::open(y.archive, kModeArchive, ch, 128)) return false;
    try {
      dosfile::get(ch, 1, r1);
      dosfile::get(ch, 3, r3);
    } catch (const RuntimeError&) {
      firmfiles::close(ch);
      return false;
    }
    firmfiles::close(ch);
    return true;
  }

  // The fiscal year of record 1: columns 88-93 and 94-99 when they are set,
  // else the calendar years of the period (18-19 and 24-25).
  static std::string fiscal_year(const std::string& r1) {
    if (mid(r1, 88, 2) > "00") return mid(r1, 88, 6) + mid(r1, 94, 6);
    return "0101" + mid(r1, 18, 2) + "3112" + mid(r1, 24, 2);
  }

  // Columns 75-80 of the firm's record in VARDOARC.yy; a register that cannot
  // be opened is skipped.
  void write_register(const std::string& yy, const std::string& last_day) {
    int ch = 0;
    if (!firmfiles::open("VARDOARC." + yy, kModeTable, ch, 128)) return;
    try {
      long n = dosfile::records(ch);
      for (long r = 1; r <= n; ++r) {
        std::string rec;
        dosfile::get(ch, r, rec);
        if (mid(rec, 30, 1) == " ") break;
        if (mid(rec, 30, 3) == left(code_, 3) && mid(rec, 34, 3) == right(code_, 3)) {
          mid_assign(rec, 75, last_day);
          dosfile::put(ch, r, rec);
          break;
        }
      }
    } catch (const RuntimeError&) {
      // The register stays as it was.
    }
    firmfiles::close(ch);
  }

  std::string code_;
  std::vector<Year> years_;
  std::string latest_ = kZeroDates;
  std::string current_;
  std::string current_fy_;
  std::string current_yy_;
  std::array<std::optional<std::string>, 100> table_;
  Outcome outcome_;
};

// The folder number of a firm code in the firm table VARDOCOD ("" when absent).
std::string folder_of(const std::string& code) {
  int ch = 0;
  if (!firmfiles::open(state().DATADIR + "VARDOCOD", kModeTable, ch, 20)) return {};
  std::string folder;
  try {
    long n = dosfile::records(ch);
    for (long r = 1; r <= n && folder.empty(); ++r) {
      std::string rec;
      dosfile::get(ch, r, rec);
      if (left(rec, 6) == code) folder = mid(rec, 7, 5);
    }
  } catch (const RuntimeError&) {
    folder.clear();
  }
  firmfiles::close(ch);
  return folder;
}

void reopen_current() {
  SharedState& S = state();
  if (S.FIRMDIR.empty()) return;
  int se = S.SE;
  int ch = kJournalChannel;
  firmfiles::open(S.FIRMDIR + "INCOG1" + S.YEAREXT, kModeReopen, ch, 128);
  ch = kArchiveChannel;
  firmfiles::open(S.FIRMDIR + "ARCOG" + S.YEAREXT, kModeReopen, ch, 128);
  S.SE = se;
}

void show_failure(const Outcome& o, const std::string& current, const std::string& latest) {
  show_text(o.text);
  if (o.message != 0) show_message(o.message);
  if (o.show_dates) {
    print_at(4, 56, SHOWDATE(left(current, 6)), 14, 1);
    print_at(4, 68, SHOWDATE(mid(current, 7, 6)), 14, 1);
    print_at(5, 56, SHOWDATE(left(latest, 6)), 14, 1);
    print_at(5, 68, SHOWDATE(mid(latest, 7, 6)), 14, 1);
  }
  wait_key();
}

}  // namespace

void VDOBOD(std::string& arg) {
  SharedState& S = state();
  std::string a = arg;
  bool zero = !a.empty() && a[0] == '!';
  if (zero) a.erase(0, 1);
  bool storing = a.size() == 12 || a.size() == 18;
  if (!a.empty() && a != "?" && !storing) {
    show_failure(failure(100, "*VDOBOD parametro errato"), {}, {});
    S.SE = 100;
    return;
  }
  show_text(storing ? "Aggiornamento date bollato..." : "Ricerca data ultimo bollato...");

  std::string own = S.FIRM.size() > 1 ? left(S.FIRM[1], 6) : std::string();
  std::string code = a.size() == 18 ? left(a, 6) : own;
  std::string dates = storing ? right(a, 12) : std::string();
  bool current_firm = code == own;
  std::string folder = a.size() == 18 && !current_firm ? folder_of(code) : mid(S.FIRMDIR, 6, 5);
  if (folder.size() != 5) {
    show_failure(failure(100, "*VDOBOD parametro errato"), {}, {});
    S.SE = 100;
    return;
  }

  firmfiles::close(kJournalChannel);
  firmfiles::close(kArchiveChannel);
  BookDates book(code);
  bool ok = book.list(folder) &&
            book.scan(zero, current_firm ? S.FIRMDIR : std::string(), current_firm ? S.YEAREXT : std::string());
  if (ok && a == "?") ok = book.query();
  if (ok && storing) ok = book.store(zero, dates);
  reopen_current();
  if (!ok) {
    show_failure(book.outcome(), book.current(), book.latest());
    S.SE = book.outcome().status;
    return;
  }
  arg = book.latest();
  S.SE = 0;
}

}  // namespace vardo
