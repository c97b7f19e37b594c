// Sections: the sheet; the field checks; the layout.
#include "programs/printmgr/r7015.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "programs/printmgr/exitscreen.hpp"
#include "programs/printmgr/formcells.hpp"
#include "programs/printmgr/markers.hpp"
#include "programs/printmgr/wtked63.hpp"

namespace vardo {
namespace {

constexpr int kF5 = 5, kEsc = 11, kLeftAtStart = 17, kBackspaceAtStart = 18, kGoOn = 19;
// Sizes in millimetres. The messages in dimension_refused spell the same numbers out as text, so a
// change here must be made there too.
constexpr int kMinHeight = 17, kMaxHeight = 102, kMinCompressed = 50, kMinNormal = 83, kMaxWidth = 126;

// What the layout keeps while one form runs: compressed print required by
// the labels across, the width typed last on field 5 (-1: none yet) and the
// second margin as the printing program takes it.
struct Layout {
  // Set when field 3 asks for 3 to 6 labels across and cleared by other counts; field 8 reads it
  // to warn against normal print.
  bool required = false;
  int last_width = -1;
  int second_margin = 0;
};
Layout g_layout;
// The layout is static and outlives a call; this registers, under the form's name, the function
// that puts it back to its defaults.
FormReset g_form_reset{"R7015", [] { g_layout = Layout{}; }};

// --- the sheet -----------------------------------------------------------------------------

struct Sheet {
  int across, height, width, top, page, down;
};

// Reads the record text as stored in MS[7]. The field being typed may not be there yet, so layout
// puts the new value over the one read here.
Sheet read_sheet(const std::string& t) {
  return {static_cast<int>(val(mid(t, 17, 1))), static_cast<int>(val(mid(t, 25, 3))),
          static_cast<int>(val(mid(t, 29, 3))), static_cast<int>(val(mid(t, 33, 1))),
          static_cast<int>(val(mid(t, 61, 2))), static_cast<int>(val(mid(t, 66, 2)))};
}

// 12 when MI[255] is 0, 9 when it is 1.
int light_red(const MapInts& MI) { return 12 - 3 * MI[255]; }

// A number right-aligned in n places; a leading blank shows as "_".
std::string shown(const std::string& value) {
  // Stops at the first character that is not a blank: " 65" becomes "_65", and an all-blank text
  // becomes all underscores.
  std::string s = value;
  for (char& c : s) {
    if (c != ' ') break;
    c = '_';
  }
  return s;
}

// The labels that fit down a page; -1 when the height cannot be used.
int labels_down(const Sheet& s) {
  // Also keeps a height of 0 away from the division below.
  if (s.height < kMinHeight) return -1;
  // Lines left on the page, at six to the inch, turned into millimetres and divided by the label
  // height. The 0.2 forgives a small shortfall: 66 lines, top 1 and 34 mm give 7.97 + 0.2, hence 8
  // labels.
  const double fit = (s.page - (s.top - 1) - 2) * 25.4 / (s.height * 6.0) + 0.2;
  return static_cast<int>(std::floor(fit));
}

// --- the field checks ------------------------------------------------------------------------

bool in_range(char c, char lo, char hi) { return c >= lo && c <= hi; }

// Field 1 takes a letter from either of the firm's two ranges; field 2 must lie in the same range
// as the letter already stored from field 1, so one run cannot mix the two.
bool letters_refused(MapInts& MI, MapTexts& MS) {
  const auto& S = state();
  const std::string firm = S.FIRM.size() > 1 ? S.FIRM[1] : std::string();
  const char c_lo = char_at(firm, 198), c_hi = char_at(firm, 199);
  const char s_lo = char_at(firm, 203), s_hi = char_at(firm, 204);
  const char letter = char_at(MS[1], 1);
  if (MI[52] == 1) {
    if (in_range(letter, c_lo, c_hi) || in_range(letter, s_lo, s_hi)) {
      MI[41] = kGoOn;
      return false;
    }
    return true;
  }
  // Leaving field 2 backwards is let through unchecked, so that the first letter can still be
  // corrected.
  if (MI[41] == kLeftAtStart || MI[41] == kBackspaceAtStart) return false;
  const char first = char_at(MS[7], 1);
  return !((in_range(first, c_lo, c_hi) && in_range(letter, c_lo, c_hi)) ||
           (in_range(first, s_lo, s_hi) && in_range(letter, s_lo, s_hi)));
}

void sheet_text(MapInts& MI, MapTexts& MS) {
  const std::string v = trim(MS[1]);
  // With one label across the width has no use: field 5 is skipped and shown as "___". Other
  // values open it again, in case it was skipped before.
  if (v == "1") {
    formcells::skip_field(MI, 5);
    paint_field(MI, MS, 5, "___", 7, 0);
  } else {
    formcells::open_field(MI, 5);
  }
  if (val(v) > 0) {
    const std::string text = v == "1" ? "indirizzi per foglio.........." : "file di " + v + " indirizzi per foglio";
    paint(MI, MS, 22, 42, text, 1, 7);
  }
}

// Fields 4 and 5 against their limits; true when refused.
bool dimension_refused(MapInts& MI, MapTexts& MS, bool compressed) {
  const double v = lib().WAUXDbl;
  const bool height = MI[52] == 4;
  const int lo = height ? kMinHeight : compressed ? kMinCompressed : kMinNormal;
  const int hi = height ? kMaxHeight : kMaxWidth;
  if (v < lo) {
    exit_message(MI, height ? std::string("*Minimo") + " 17" + " millimetri"
                            : std::string("*Minimo") + " 83" + " per Normale," + " 50" + " per Compresso");
    // An empty or zero entry gets the minimum painted into the field, 17 as "_17"; another low
    // value stays as typed.
    if (v == 0) paint(MI, MS, MI[21], MI[22], shown(right("   " + number_text(lo), 3)), 7, 0);
  } else if (v > hi) {
    exit_message(MI, "*Massimo" + std::string(height ? " 102" : " 126") + " millimetri");
  } else {
    // Kept only once accepted, so field 8 does not test a refused width.
    if (!height) g_layout.last_width = static_cast<int>(v);
    return false;
  }
  MI[40] = 99;
  return true;
}

// --- the layout --------------------------------------------------------------------------------

void layout(MapInts& MI, MapTexts& MS, bool compressed) {
  auto& S = state();
  S.SE = 0;
  const int f = MI[52];
  // Fields 4 and 5 were checked through WAUXDbl and are read from there again; the others come
  // from the typed text.
  const int value = static_cast<int>(f == 4 || f == 5 ? lib().WAUXDbl : val(MS[1]));
  Sheet s = read_sheet(MS[7]);
  std::string warning;
  int proposal = 0;
  bool recompute = false;
  switch (f) {
    case 3:
      s.across = value;
      if (value == 5 || value == 6) {
        proposal = 50;
        warning = "-Valido solo su foglio largo e in compresso!";
      } else if (value == 3 || value == 4) {
        // Three across proposes 65 mm, four to six propose 50, and all of these need compressed
        // print.
        proposal = value == 3 ? 65 : 50;
        if (!compressed) warning = "-Attenzione: valido solo con stampa compressa!";
      } else {
        g_layout.required = false;
      }
      break;
    case 4:
      s.height = value;
      recompute = true;
      break;
    case 6:
      s.top = value;
      recompute = true;
      break;
    case 7:
      g_layout.second_margin = value - 1;
      break;
    case 8:
      if (trim(MS[1]) == "N" && g_layout.required) warning = "-Attenzione: Normale non valido!";
      break;
    case 9:
      s.page = value;
      recompute = true;
      break;
    case 10: {
      const int computed = labels_down(s);
      // One label more or less than computed passes without a warning; -1 means that the height
      // allows no computation.
      if (computed >= 0 && std::abs(value - computed) > 1) warning = "-Attenzione: numero non valido!";
      break;
    }
    default:
      break;
  }
  if (proposal != 0) {
    g_layout.required = true;
    // A width within 2 mm of the proposal is left alone: with 65 proposed, 63 stays and 62 is
    // replaced. The record receives "065" while the screen shows "_65".
    if (std::abs(s.width - proposal) > 2) {
      const std::string text = right("   " + number_text(proposal), 3);
      std::string stored = text;
      for (char& c : stored)
        if (c == ' ') c = '0';
      mid_assign(MS[7], 29, stored);
      paint(MI, MS, 15, 73, shown(text), light_red(MI), 0);
    }
    if (!compressed) {
      mid_assign(MS[7], 55, "C");
      paint(MI, MS, 20, 75, "C", light_red(MI), 0);
    }
  }
  if (recompute) {
    const int down = labels_down(s);
    const std::string text = right("  " + number_text(down), 2);
    if (down >= 0 && text != mid(MS[7], 66, 2)) {
      mid_assign(MS[7], 66, text);
      paint(MI, MS, 22, 74, shown(text), light_red(MI), 0);
    }
  }
  // Comes after the corrections, which are therefore made even when the warning is held back.
  if (warning.empty() || MI[46] < 12) return;
  exit_message(MI, warning);
}

}  // namespace

// Checks one field as it is left, chosen by MI[52]. A refusal sets MI[40] to 99 or sends the user
// back, and returns before layout can alter other fields.
void R7015(MapInts& MI, MapTexts& MS) {
  if (MI[41] == kF5 || MI[41] == kEsc) return;
  const bool compressed = parameter_opening(MS[7], "%c") == "C";
  const int f = MI[52];
  if (f == 1 || f == 2) {
    if (letters_refused(MI, MS)) {
      exit_message(MI, "*Impostare conti Clienti o conti Fornitori");
      MI[40] = 99;
    }
    return;
  }
  if (f == 3) sheet_text(MI, MS);
  if ((f == 4 || f == 5) && dimension_refused(MI, MS, compressed)) return;
  if (f == 8) {
    // The width typed last goes before the stored one. A width of 60 passes with "C" and fails
    // with "N", which sets MI[205] to 5, the number of the width field.
    const int width = g_layout.last_width >= 0 ? g_layout.last_width : static_cast<int>(val(mid(MS[7], 29, 3)));
    const std::string d = trim(MS[1]);
    if ((d == "C" && width < kMinCompressed) || (d == "N" && width < kMinNormal)) {
      MI[205] = 5;
      state().KEY = -4;
      return;
    }
  }
  // Skipped when MI[40] is 3 or more or when a jump to another field is already pending in
  // MI[205].
  if (f >= 3 && f <= 10 && MI[40] < 3 && MI[205] == 0) layout(MI, MS, compressed);
}

}  // namespace vardo
