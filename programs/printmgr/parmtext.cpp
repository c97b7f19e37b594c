// Sections: finding the record in CA; the defaults of the maps; old records;
// R3001 and R3002; the field exits.
#include "programs/printmgr/parmtext.hpp"

#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/screen/screentext.hpp"

namespace vardo {
namespace {

using uchar = unsigned char;

uchar at(const std::string& s, long p) { return static_cast<uchar>(char_at(s, p)); }

std::string four_digits(int n) { return right("0000" + number_text(n), 4); }

// --- finding the record in CA ----------------------------------------------------------------------

struct Place {
  long start = 0;   // 0: CA holds no record of the map
  long length = 0;
};

// The text of record "$" + code in CA: from 6 after the mark up to the next
// "$" (or the end of CA), less a final ",".
Place find_record(const std::string& ca, const std::string& key) {
  Place p;
  const long mark = instr(ca, key);
  if (mark == 0) return p;
  p.start = mark + 6;
  const long next = instr(p.start, ca, "$");
  p.length = next > 0 ? next - p.start : static_cast<long>(ca.size()) - p.start + 1;
  if (p.length < 0) p.length = 0;
  if (p.length > 0 && char_at(ca, p.start + p.length - 1) == ',') --p.length;
  return p;
}

// --- the defaults of the maps ------------------------------------------------------------------------

void defaults_2101(std::string& t) {
  const std::string year = mid(state().CA, 28, 2);
  mid_assign(t, 1, (year >= "00" && year <= "49" ? "20" : "19") + year);
}

void defaults_2102(const std::string& t) {
  const std::string per_sheet = mid(t, 17, 1);
  print_at(22, 42, per_sheet == "1" ? "indirizzi per foglio.........." : "file di " + per_sheet + " indirizzi per foglio",
           1, 7);
}

void defaults_2501(std::string& t) {
  const bool caller6 = state().CALLPGM == 6;
  const uchar first = at(t, 1);
  if (caller6 ? first < 'T' : (first >= 'T' || first == 'C')) mid_assign(t, 1, caller6 ? "U" : "N");
  const long density = instr(t, "%c");
  if (density > 3) mid_assign(t, density - 3, caller6 ? "N" : "C");
  mid_assign(t, 9, " ");
}

void defaults_2601(std::string& t) {
  const int next = (static_cast<int>(val(mid(t, 22, 2))) + 1) % 100;
  mid_assign(t, 22, right("0" + number_text(next), 2));
}

void defaults_2701(std::string& t) {
  if (mid(t, 31, 3) == "999") return;
  if (state().REGIME == 0) {
    if (at(t, 31) >= '5') {
      mid_assign(t, 31, "000");
      mid_assign(t, 35, "499");
    }
  } else if (at(t, 35) < '5') {
    mid_assign(t, 31, "500");
    mid_assign(t, 35, "599");
  }
}

void defaults_3801(std::string& t, const MapInts& MI) {
  const std::string letter = state().REGIME > 2 ? "E" : "G";
  print_at(14, 35, letter, 6 - MI[255], 7);
  print_at(14, 40, letter, 6 - MI[255], 7);
  if (mid(t, 55, 1) != letter) {
    mid_assign(t, 55, letter + "1 ");
    mid_assign(t, 59, letter + "99");
  }
}

void map_defaults(std::string& t, MapInts& MI) {
  switch (MI[16]) {
    case 2101: defaults_2101(t); break;
    case 2102: defaults_2102(t); break;
    case 2501: defaults_2501(t); break;
    case 2601: defaults_2601(t); break;
    case 2701: defaults_2701(t); break;
    case 3801: defaults_3801(t, MI); break;
    default: break;
  }
}

// --- old records ---------------------------------------------------------------------------------------

// A record kept before the form had its own mark ("_%s" with "_") is brought to
// the present form: laser "L" becomes "T" and the density compressed when the
// record has a density, a page length of 6x becomes 70; the mark then becomes "*".
void convert_old_record(std::string& t) {
  const long mark = instr(t, "_%s");
  const long dest = instr(t, "%n");
  if (mark == 0 || dest == 0 || char_at(t, dest + 3) == 'A') return;
  const std::string before = t;
  if (const long density = instr(t, "%c")) {
    if (char_at(t, dest + 3) == 'L') mid_assign(t, dest + 3, "T");
    const long letter = density - (char_at(t, density - 5) == ',' ? 4 : 3);
    if (letter >= 1) mid_assign(t, letter, "C");
  }
  long lines = instr(t, "%r");
  if (lines == 0) lines = instr(t, "%q");
  if (lines > 2 && char_at(t, lines - 2) == '6') mid_assign(t, lines - 2, "70");
  if (t != before) mid_assign(t, mark, "*");
}

}  // namespace

// --- R3001 and R3002 -------------------------------------------------------------------------------------

void R3001(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  MI[19] = 1;
  if (MI[526] == MI[16]) return;
  MI[526] = MI[16];
  MS[80] = "$" + four_digits(MI[16]);
  const Place place = find_record(S.CA, MS[80]);
  MI[461] = static_cast<int>(place.start);
  MI[462] = static_cast<int>(place.length);
  if (place.start == 0) {
    // Without its record the form edits nothing that could be written back.
    MS[7].clear();
    return;
  }
  std::string t;
  if (!MS[87].empty()) {
    t = MS[87];
    MS[87].clear();
  } else if (MI[478] != 0) {
    if (S.PAGEROW.size() > 28) {
      t = S.PAGEROW[28];
      S.PAGEROW[28].clear();
    }
  } else {
    t = mid(S.CA, place.start, place.length);
  }
  map_defaults(t, MI);
  convert_old_record(t);
  MS[7] = t;
}

void R3002(MapInts& MI, MapTexts& MS) {
  R3001(MI, MS);
  mid_assign(MS[7], 1, space(6));
  mid_assign(MS[7], 16, space(6));
}

// --- the field exits -------------------------------------------------------------------------------------

void R3015(MapInts& MI, MapTexts& MS) {
  MI[19] = 3;
  std::string shown = string_of(MI[173], '_');
  mid_assign(shown, 1, rtrim(MS[1]));
  for (char& c : shown)
    if (c == '/') c = ',';
  MS[5] = shown;
}

void R3017(MapInts& MI, MapTexts& MS) {
  MI[19] = 1;
  if (MI[478] == 0) mid_assign(MS[7], MI[180], "N");
}

void R3026(MapInts& MI, MapTexts& MS) {
  MI[19] = 1;
  mid_assign(MS[7], 100, "S");
}

void R3030(MapInts& MI, MapTexts& MS) {
  MI[19] = 1;
  if (MI[52] != 1) return;
  MS[7] = MS[87];
  if (mid(MS[7], 537, 8) == "00000000") mid_assign(MS[7], 537, space(8));
}

}  // namespace vardo
