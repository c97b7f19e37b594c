// Sections: the totals display; R7027, the incomplete rows.
#include "programs/printmgr/invtotals.hpp"

#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/stp.hpp"
#include "library/format/stq.hpp"
#include "library/input/wtksleep.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "programs/printmgr/exitscreen.hpp"
#include "programs/printmgr/formcells.hpp"
#include "programs/printmgr/invcheck.hpp"
#include "programs/printmgr/invgrid.hpp"
#include "programs/printmgr/invrows.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

constexpr const char* kLirePicture = "ZZZ.ZZZ.ZZZ.ZZ9";
constexpr const char* kEuroPicture = "ZZ.ZZZ.ZZ9,99";

std::string read_row(int rec) {
  std::string buf;
  dosfile::get(inventory_rows_channel(), rec, buf);
  return buf;
}

// Paints text so that it ends at column `end`.
void paint_to(int row, int end, const std::string& text, int fg, int bg) {
  formcells::paint(row, end - static_cast<int>(text.size()) + 1, text, fg, bg);
}

// The first notice: the totals must balance, and with several accounts the
// accounts whose rows come first.
void first_notice(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  MI[523] = -1;
  formcells::show("1434");
  if (MI[524] <= 1) return;
  formcells::show("1529");
  formcells::paint(9, 35, number_text(MI[524]), 0, 7);
  formcells::paint(12, 41, left(MS[171], 33) + ",", 0, 7);
  formcells::paint(13, 41, left(MS[172], 33), 0, 7);
  if (MI[524] > 2) formcells::paint(14, 7, "e cos\x8d via.", 0, 7);
  float t = 0;
  do {
    t = -60;
    WTKSLEEP(t);
  } while (t == 0);
  S.MSG.clear();
  S.SE = 0;
  WTKED100();
}

// A difference under its picture with one leading blank, cut to `width`.
std::string difference(double d, const char* picture, long width, bool euro) {
  std::string t = " " + ltrim(euro ? STQ(d, picture) : STP(d, std::string(picture)));
  if (static_cast<long>(t.size()) > width) t = right(t, width);
  if (!euro && t.size() == 11) t = " " + t;
  return t;
}

}  // namespace

// --- the totals display ----------------------------------------------------------------------------

void INVTOTALS(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  const int rec = MI[51] + MI[159];
  if (rec < 1) return;  // no row under the cursor: not the grid
  if (MI[523] == 0) first_notice(MI, MS);
  if (MI[527] == 0) {
    MI[445] = 21;
    MI[448] = 21;
    MI[470] = 0;
    MI[471] = 0;
    MI[472] = -1;
    PAREGGIO(MI, MS);
    MI[472] = MI[51];
    MI[473] = MI[52];
    paint_to(24, 66, mid(STP(val(MS[111]), std::string(kLirePicture)), 3), 10, 1);
    paint_to(24, 79, STQ(val(MS[112]), kEuroPicture), 10, 1);
    // The print's own text, kept while the grid holds the rows in MS(7).
    const std::string& text = MS[87].empty() ? MS[7] : MS[87];
    if (char_at(text, 47) == 'E') MI[529] = -1;
  }
  formcells::paint(22, 2, number_text(rec), 0, 5);
  paint_to(22, 66, STP(S.TOTL, std::string(kLirePicture)), 15, 5);
  paint_to(22, 79, STQ(S.TOTE, kEuroPicture), 15, 5);
  formcells::paint(23, 55, string_of(12, '\xc4'), 15, 5);
  formcells::paint(23, 68, string_of(12, '\xc4'), 15, 5);
  paint_to(23, 66, difference(val(MS[111]) - S.TOTL, kLirePicture, 13, false), 15, 5);
  paint_to(23, 79, difference(val(MS[112]) - S.TOTE, kEuroPicture, 12, true), 15, 5);

  if (rec > 1) {
    const std::string prev = read_row(rec - 1);
    MS[2] = mid(prev, MI[180], MI[181]);
    // From the Lire amount on, the display form of the previous row's value.
    if (MI[52] >= 4) MS[2] = amount_shown(MI, MS, MI[52], MS[2], val(MS[2]));
  }

  MI[470] = -rec;
  MI[471] = 0;
  MI[472] = MI[51];
  MI[473] = MI[52];
  PAREGGIO(MI, MS);
  if (!S.MSG.empty()) {
    formcells::show(S.MSG);
  } else if (S.MSGLEN != 0) {
    formcells::show("");
  }
}

// --- R7027 -------------------------------------------------------------------------------------------

void R7027(MapInts& MI, MapTexts& MS) {
  const int key = MI[41];
  const int rec = MI[51] + MI[159];
  if (key == 11 || key == 17 || key == 18 || rec < 1) return;
  const std::string row = read_row(rec);
  MS[66] = row;
  const bool empty = trim(MS[1]).empty();
  auto filled = [&](long from, long to) { return !trim(mid(row, from, to - from + 1)).empty(); };
  std::string msg;
  const std::string missing = "-Dato mancante";
  switch (MI[52]) {
    case 1:
      if (empty && (key == -1 || key == 19)) msg = missing;
      break;
    case 2:
      if (empty && filled(46, 79)) msg = missing;
      break;
    case 3:
      if (empty && (filled(43, 44) || filled(54, 79))) msg = missing;
      if (!empty && !filled(42, 43)) msg = "-Manca l'Unit\x85 di Misura";
      break;
    case 4:
    case 5: {
      const bool leaving = key >= 1 && key != 19;
      if (MI[52] == 4 && !leaving) break;
      if (empty && leaving && filled(43, 52)) msg = missing;
      if (!empty && !filled(46, 52)) msg = "-Manca la Quantit\x85";
      break;
    }
    default: break;
  }
  // Shown whatever it is: no warning clears the line and MI(40), so that the
  // amount exit after this one takes the value as accepted.
  exit_message(MI, msg);
}

}  // namespace vardo
