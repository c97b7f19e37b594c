// Sections: the run's state; R3007, the notes files; R3020, year and month;
// R3023, the totals; R3028, the currency letter; R4004, amounts on display.
#include "programs/printmgr/firmdata.hpp"

#include <string>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/format/stp.hpp"
#include "library/format/stq.hpp"
#include "library/format/xdate.hpp"
#include "library/money/euro.hpp"
#include "library/money/lira.hpp"
#include "platform/dospath.hpp"
#include "programs/printmgr/parmtext.hpp"
#include "programs/printmgr/sto.hpp"
#include "programs/printmgr/wtked63.hpp"

namespace vardo {
namespace {

// --- the run's state ---------------------------------------------------------------------------

struct Run {
  bool letter_taken = false;  // R3023 took its first currency letter
  bool position_set = false;  // R4004 put the form on the last record
};
Run g_run;
// Both flags fall back with a new form, so its first currency letter and its starting record are
// worked out afresh.
FormReset g_form_reset{"firmdata", [] { g_run = Run{}; }};
ModuleReset g_reset{"firmdata", [] { g_run = Run{}; }};

// Without a firm record this is an empty text, so callers need no test of their own.
std::string firm() {
  const auto& F = state().FIRM;
  return F.size() > 1 ? F[1] : std::string();
}

// The field's value in MS(7).
std::string field_text(const MapInts& MI, const MapTexts& MS) { return mid(MS[7], MI[180], MI[181]); }
// At most MI(181) characters are replaced from MI(180) on, which leaves the neighbouring fields of
// MS(7) alone.
void set_field(const MapInts& MI, MapTexts& MS, const std::string& text) { mid_assign(MS[7], MI[180], text, MI[181]); }

}  // namespace

// --- R3007, the notes files ------------------------------------------------------------------------

void R3007(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  MI[19] = 1;
  const bool asked = mid(MS[7], MI[180], 1) == "1";
  std::string name;
  // Map 2901 is checked whatever the answer, the other two only after a "1". No name means the
  // answer stays as it is.
  switch (MI[16]) {
    case 2901: name = "VARDOTNI"; break;
    case 2801: if (asked) name = "VARDOTNB"; break;
    case 2802:
      if (asked && MI[52] == 15) name = "VARDOTNR";
      if (asked && MI[52] == 16) name = "VARDOTNL";
      break;
    default: break;
  }
  if (name.empty()) return;
  const std::string file = S.FIRMDIR + name + (S.YEAREXT.empty() ? "." : S.YEAREXT);
  // An answer asking for notes that do not exist is turned into "2".
  if (!platform::dospath::file_exists(file)) mid_assign(MS[7], MI[180], "2");
}

// --- R3020, year and month -------------------------------------------------------------------------

void R3020(MapInts& MI, MapTexts& MS) {
  R3001(MI, MS);
  const std::string f = firm();
  const std::string yy = mid(state().CA, 28, 2);
  if (MI[52] == 1) {
    // The next year is found by adding 1 to the full number, so 1999 is followed by 2000. With
    // "03" and MI(530) below 50 the pair is 2003 and 2004.
    int year = 1900 + static_cast<int>(val(yy)), next = year + 1;
    if (MI[530] < 50) {
      year += 100;
      next += 100;
    }
    std::string target = number_text(year);
    // Above "00" the field may keep either year of the pair; otherwise the current year is forced.
    if (mid(f, 92, 2) > "00") {
      if (field_text(MI, MS) == number_text(next)) target = number_text(next);
    } else {
      MI[174] = 0;
    }
    if (field_text(MI, MS) != target) set_field(MI, MS, target);
    return;
  }
  if (trim(field_text(MI, MS)).empty()) set_field(MI, MS, "01");
  // With MI(481) the month already in the field stays; without it the month is always worked out
  // again below.
  if (MI[481] != 0) return;
  std::string date = "01" + mid(f, 256, 2) + yy;
  const std::string journal = mid(f, 104, 6);
  // A firm with no journal date yet has nothing to cap the month at.
  if (val(journal) != 0 && DATEKEY(date) > DATEKEY(journal)) date = journal;
  if (char_at(f, 252) > '0') date = QUARTERLAST(date);
  set_field(MI, MS, mid(date, 3, 2));
}

// --- R3023, the totals -------------------------------------------------------------------------------

void R3023(MapInts& MI, MapTexts& MS) {
  auto& L = lib();
  MI[19] = 3;
  const std::string f = firm();
  L.WAUXDbl = val(MI[52] == 6 ? mid(f, 52, 12) : mid(f, 64, 12));
  const bool calendar = left(MS[7], 4) == "0101";
  const std::string firm_letter = char_at(f, 361) == 'E' ? "E" : "L";
  std::string letter = mid(MS[7], 104, 1);
  // The proposed letter is set on the first call alone; later calls read column 104 again, so a
  // letter changed in the form is kept and the total follows it.
  if (!g_run.letter_taken) {
    g_run.letter_taken = true;
    letter = firm_letter;
    const std::string years = mid(MS[7], 5, 2);
    if (calendar && years >= "02" && years <= "50") letter = "E";
  }
  const char kind = char_at(f, 251);
  if (calendar && kind != '2' && kind != '3' && kind != '6' && kind != '7') L.WAUXDbl = 0;
  const bool euro = letter == "E";
  // The total is in the firm's own currency until here and is converted only when the wanted
  // letter differs.
  if (firm_letter == "E" && !euro) L.WAUXDbl = LIRA(L.WAUXDbl);
  if (firm_letter != "E" && euro) L.WAUXDbl = EURO(L.WAUXDbl);
  // A euro total counts hundredths, so 123456 is shown as 1234,56; a lira total is whole.
  MS[5] = euro ? STP(L.WAUXDbl / 100, "_ZZZZZZZZ9,99") : STP(L.WAUXDbl, "_ZZZZZZZZZZZ9");
  mid_assign(MS[7], 104, letter);
}

// --- R3028, the currency letter --------------------------------------------------------------------

void R3028(MapInts& MI, MapTexts& MS) {
  MI[19] = 1;
  // While a cursor move is pending in MI(204) the letter is left untouched.
  if (MI[204] != 0) return;
  const std::string year = mid(firm(), 22, 2);
  const std::string now = mid(MS[7], MI[180], 1);
  std::string letter = "L";
  // Year "03" keeps an "A" and turns anything else into "E"; year "01" gives "L" even over an "A".
  if (year >= "02" && year <= "49") letter = now == "A" ? "A" : "E";
  mid_assign(MS[7], MI[180], letter);
}

// --- R4004, amounts on display -----------------------------------------------------------------------

namespace {

// Fields 4 and 5: the amount WAUX under the picture of its currency.
void amount_field(MapInts& MI, MapTexts& MS, bool euro) {
  auto& L = lib();
  MI[19] = 3;
  // Otherwise the amount already in WAUX is shown, so it must have been set before this call.
  if (MI[46] == 4) L.WAUXDbl = val(MS[1]);
  // An empty value is shown as blanks of the picture's width, 12 or 13, while an entered zero is
  // shown through the 9 of the other picture.
  if (trim(MS[1]).empty()) {
    MS[3] = euro ? "Z.ZZZ.ZZZ,ZZ" : "Z.ZZZ.ZZZ.ZZZ";
    MS[5] = space(euro ? 12 : 13);
  } else {
    MS[3] = euro ? "Z.ZZZ.ZZ9,99" : "Z.ZZZ.ZZZ.ZZ9";
    MS[5] = euro ? STQ(L.WAUXDbl, MS[3]) : STP(L.WAUXDbl, std::string(MS[3]));
  }
  // A change recorded in MI(45), as field 3 does below, is passed on as this field's own change
  // mark.
  MI[39] = MI[45];
}

}  // namespace

void R4004(MapInts& MI, MapTexts& MS) {
  MI[19] = 0;
  switch (MI[52]) {
    case 3:
      MI[19] = 3;
      if (!trim(MS[1]).empty()) {
        MS[1] = STO(MS[1], ",");
        // The change marks are set only when the text really differs, so showing the same value
        // again is no change.
        if (MS[5] != MS[1]) {
          MS[5] = MS[1];
          MI[39] = -1;
          MI[45] = -1;
        }
      }
      break;
    case 4: amount_field(MI, MS, false); break;
    case 5: amount_field(MI, MS, true); break;
    default: break;
  }
  const int n = MI[158];
  // Done once per form, so later calls do not pull the user back. Records come in blocks of 15: n
  // = 32 gives block start 31 and offset 1. MI(204) then sends the cursor to field 1 through
  // R5001.
  if (!g_run.position_set && n > 0) {
    g_run.position_set = true;
    MI[200] = MI[16];
    MI[201] = 1;
    MI[202] = (n - 1) / 15 * 15 + 1;
    MI[203] = (n - 1) % 15;
    MI[204] = 1;
  }
}

}  // namespace vardo
