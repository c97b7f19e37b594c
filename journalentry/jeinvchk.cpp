#include "journalentry/jeinvchk.hpp"

#include <cctype>

#include "accounting/journal/vpr.hpp"
#include "journalentry/jeclass.hpp"
#include "journalentry/jerow.hpp"
#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/format/xdate.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"

namespace vardo {
namespace {

// Between calls, for the running program.
struct Memory {
  int row = 0;          // FIRMX2 of the previous call
  int field = 0;        // JEW1 of the previous call, 0 = forgotten
  int group = 0;        // field group of the last finding: 1 fields 4-5, 2 fields 6-8, 0 none
  bool numbered = false;  // the previous call showed a message of the archive
  int outcome = 0;      // SE that the previous display left
};
Memory g;
ModuleReset reset_jeinvchk{"JEINVCHK", [] { g = {}; }};

constexpr int kBlack = 0, kWhite = 7, kYellow = 14;

struct Finding {
  bool found = false;
  int detail = 0;        // 1 account differs, 2 date differs, 3 both; 0 none
  std::string position;  // vvpprr of the other row
};

// What the message box shows beside a detail code, at column 48 of rows 5 and 6.
void paint_detail(int detail, int side) {
  const std::string account = side == -1 ? "-Conto Cliente" : "-Conto Fornitore";
  if (detail == 1 || detail == 3) print_at(5, 48, account, kBlack, kWhite);
  if (detail == 2) print_at(5, 48, "-Data fattura", kBlack, kWhite);
  if (detail == 3) print_at(6, 48, "-Data fattura", kBlack, kWhite);
}

// The other row's volume, page and row at row 4, columns 62, 65 and 68.
void paint_position(const std::string& pos) {
  print_at(4, 62, mid(pos, 1, 2), kYellow, kWhite);
  print_at(4, 65, mid(pos, 3, 2), kYellow, kWhite);
  print_at(4, 68, mid(pos, 5, 2), kYellow, kWhite);
}

}  // namespace

void JEINVCHK() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const int field = S.JEW1;
  if (field < 4 || field > 8 || char_at(firm_status(), 352) != ' ') {
    g.field = 0;
    return;
  }
  const std::string saved_msg = S.MSG;
  S.MSG.clear();
  const std::string row = current_row();
  std::string copy = pad(left(row, 80), 80);
  std::string key = mid(copy, 33, 2) + mid(copy, 24, 5);

  // The edited value put in.
  if (field == 4) {
    const std::string number = pad(right(L.WFIELD, 5), 5);
    if (mid(key, 3, 5) != number) {
      g.group = 0;
      key = left(key, 2) + number;
      mid_assign(copy, 24, number);
    }
    if (left(key, 2) == "  " && char_at(row, 2) == 'N') key = space(7);
  } else if (field == 5) {
    const std::string date = pad(right(L.WFIELD, 6), 6);
    if (mid(row, 29, 6) != date) {
      g.group = 0;
      key = right(date, 2) + mid(key, 3, 5);
      mid_assign(copy, 29, date);
    }
  } else {
    const long col = field * 5 + 2;
    const std::string text = pad(L.WFIELD, 5);
    if (mid(copy, col, 5) != text) {
      g.group = 0;
      mid_assign(copy, col, text);
    }
  }
  if (S.FIRMX2 != g.row) {
    g.group = 0;
    g.row = S.FIRMX2;
    g.field = 0;
  }
  const bool fresh = field != g.field && S.KEY != 5 && S.KEY != 8 && S.KEY != 11;

  Finding f;
  int side = 0, pay = 0;
  const bool skip = S.KEY == 11 || S.KEY == 17 || S.KEY == 18 || key == space(7);
  if (!skip) {
    side = JECFSIDE(copy);
    const int cls = JECAUCLS(copy);
    const std::string position = mid(copy, 9, 6);
    // Asks VDOFAT with `mode`; a hit at the row itself (state "x" or above,
    // columns 3-14 its own) is no finding.
    auto ask = [&](int mode, std::string k, bool with_detail, bool positive) {
      JEINVFIND(mode, k);
      if (positive ? mode <= 0 : mode == 0) return;
      if (positive && char_at(k, 2) >= 'x' && mid(k, 3, 12) == mid(copy, 3, 12)) return;
      f.found = true;
      f.detail = with_detail ? mode : 0;
      f.position = mid(k, 9, 6);
    };
    if (side < 0 && cls == 0) {
      // A payment or receipt that refers to an invoice.
      pay = JEPAYKIND(copy);
      bool no_date = false;
      const std::string current = mid(S.CA, 28, 2);
      if (left(key, 2) == "  ") {
        no_date = true;
        key = current + mid(key, 3, 5);
      } else if (YEAR4(left(key, 2)) > YEAR4(current)) {
        key = current + mid(key, 3, 5);
      }
      if (isdigit(static_cast<unsigned char>(char_at(key, 3)))) {
        int mode = side - 100;
        std::string k = key;
        JEINVFIND(mode, k);
        if (mode == 0) {
          f.found = true;
          S.MSG = "-Attenzione: la fattura" + str(val(mid(key, 3, 5))) + " non esiste!";
          if (no_date)
            S.MSG = pay != 0 ? "-Manca data: controlli impossibili" : "-Manca data fattura: controlli impossibili";
        } else if (field >= 6 && fresh) {
          ask(side - 60, key + JEDOCDATE(copy) + JECFACC(copy), true, false);
        }
      } else {
        f.found = true;
        S.MSG = "-Manca numero fattura: controlli impossibili";
      }
    }
    if ((cls == -1 || cls == -2) && fresh && (field <= 6 || side < 0)) {
      // An invoice registration: the number elsewhere, or its rows disagreeing.
      if (field <= 6)
        ask(cls - 150, key + position, false, true);
      else
        ask(side - 60, key + JEDOCDATE(copy) + JECFACC(copy), true, true);
    }
  }

  // One finding per field group until something changes.
  if (f.found) {
    const int grp = field <= 5 ? 1 : 2;
    if (g.group == grp) {
      f = {};
      S.MSG.clear();
    } else {
      g.group = grp;
    }
  }
  if (f.found) {
    if (f.detail != 0)
      S.MSG = f.position == VPR(mid(copy, 9, 6), -1) || pay != 0 ? "720" : "636";
    else if (S.MSG.empty())
      S.MSG = "602";
  }

  // The display.
  if (field != g.field) g.outcome = 0;
  std::string restore = saved_msg;
  if (f.found || g.numbered) {
    const std::string shown = S.MSG;
    S.SHOWN = g.outcome;
    S.SE = 0;  // the editor's status is no message of its own
    WTKED100();
    const bool numbered = !shown.empty() && shown.size() <= 4 &&
                          shown.find_first_not_of("0123456789") == std::string::npos;
    g.numbered = numbered;
    if (numbered) {
      S.SE = 11;
      restore.clear();
      if (f.detail != 0)
        paint_detail(f.detail, side);
      else
        paint_position(f.position);
    }
    g.outcome = S.SE;
  }
  g.field = field;
  if (field == 8 && !f.found) g.field = 0;
  S.MSG = restore;
}

}  // namespace vardo
