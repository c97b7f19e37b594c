#include "programs/printmgr/jrncheck.hpp"

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/xdate.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

constexpr long kFirstRow = 27;
constexpr long kStep = 26;

struct Walk {
  std::string fiscal;       // DDMMYYDDMMYY
  long count = 0;           // records in the journal
  bool resorted = true;
};

// Record r of the journal into JRREC; past the end an "F" record after every
// date, and the journal counts as re-sorted from then on. Returns its date
// key, or "" for a record that carries no date.
std::string read_dated(Walk& w, long r) {
  auto& S = state();
  if (r > w.count) {
    w.resorted = true;
    return "99999999";
  }
  dosfile::get(1, r, S.JRREC);
  if (char_at(S.JRREC, 1) != 'F') return {};
  return FISCALKEY(mid(S.JRREC, 15, 4), w.fiscal);
}

// True when a row dated on `target` is not yet printed.
bool unprinted_row(Walk& w, const std::string& target) {
  auto& S = state();
  long r = kFirstRow, previous = 0;
  // Sampling.
  for (;;) {
    const std::string key = read_dated(w, r);
    if (key.empty()) {
      ++r;
      continue;
    }
    if (key >= target) {
      if (previous) r = previous;
      break;
    }
    previous = r;
    r += kStep;
  }
  // Record by record.
  bool seen = false;
  for (;; ++r) {
    const std::string key = read_dated(w, r);
    if (key.empty()) continue;
    if (key == target) {
      seen = true;
      if (r <= w.count && char_at(S.JRREC, 2) == ' ') return true;
    }
    if (r > w.count) return false;
    if (w.resorted && (key > target || (seen && key != target))) return false;
  }
}

}  // namespace

void JRNCHECK(int k) {
  auto& S = state();
  auto& L = lib();
  std::string& row = L.WROW;
  const std::string d = mid(row, 46, 6);
  S.MSG = "Controllo primanota " + pad(mid(d, 1, 2), 2) + "/" + pad(mid(d, 3, 2), 2) + "/" + pad(mid(d, 5, 2), 2) +
          " dopo stampa bollato";
  S.SE = 0;
  WTKED100();

  Walk w;
  w.resorted = char_at(row, 237) != 'D';
  w.fiscal = mid(row, 86, 2) > "00" ? mid(row, 86, 12)
                                    : "0101" + mid(row, 16, 2) + "3112" + mid(row, 22, 2);
  const std::string target = DATEKEY(d);
  bool found = true;
  try {
    w.count = dosfile::is_open(1) ? dosfile::records(1) : 0;
    found = unprinted_row(w, target);
  } catch (const platform::RuntimeError&) {
    return;  // the journal cannot be read: the mark stays
  }
  if (found) return;
  if (row.size() >= 76) row[75] = '0';
  if (k >= 0 && static_cast<size_t>(k) < S.FIRM.size() && S.FIRM[static_cast<size_t>(k)].size() >= 76)
    S.FIRM[static_cast<size_t>(k)][75] = '0';
}

}  // namespace vardo
