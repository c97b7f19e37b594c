// Sections: helpers; R7019, the account list; R7011, the balance range;
// R7016, causal and register codes; R7026, the register range; R7018,
// chapters and pages.
#include "programs/printmgr/ranges.hpp"

#include <cstdlib>
#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/index/vdogtd.hpp"
#include "library/money/vdovel.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/screen.hpp"
#include "programs/printmgr/exitscreen.hpp"

namespace vardo {
namespace {

// --- helpers ------------------------------------------------------------------------------------

constexpr int kEnter = -1, kF5 = 5, kEsc = 11, kLeftAtStart = 17, kBackAtStart = 18, kGoOn = 19, kDown = 22;

bool digit(char c) { return c >= '0' && c <= '9'; }
bool back_at_start(int key) { return key == kLeftAtStart || key == kBackAtStart; }

// Field f entered or skipped (a negative position word is skipped).
void set_enterable(MapInts& MI, int f, bool on) {
  const int word = std::abs(MI[300 + f]);
  MI[300 + f] = on ? word : -word;
}

// Shows a text on the message line, leaving the result alone.
void notice(const std::string& text) {
  auto& S = state();
  S.MSG = text;
  S.SE = 0;
  WTKED100();
}

// An archive message for the message line, with the cursor kept on the field
// once (MI(40) -1: no refusal, so the field check after this exit leaves the
// value alone). The message is shown here, since nothing shows a message left
// in MSG before the next field; and the form's last step takes the key 0 as
// Enter and would go on, so the field is named as the next one with a
// vertical key, which outside a group keeps the cursor where it is.
void pending(MapInts& MI, const std::string& number) {
  notice(number);
  MI[40] = -1;
  MI[41] = kDown;
  MI[205] = MI[52];
}

// --- R7019, the account list ------------------------------------------------------------------------

struct ListCode {
  std::string text;
  long pos = 0;     // 1-based position in the value
  int partner = -1; // the other end of its range, -1 for a single code
};

constexpr int kNotInChart = 100, kNamedTwice = 101, kAutomatic = 102, kBadList = 1;

struct ListFault {
  int code = 0;  // 0: none
  long pos = 0;
};

// Steps 1-3: the codes of the list and its ranges, or the first fault of form.
ListFault read_list(const std::string& value, std::vector<ListCode>& codes) {
  const std::string t = value + " ";
  long i = 1;
  bool range_end = false;  // the code about to be read closes a range
  for (;;) {
    if (!digit(char_at(t, i))) return {kBadList, i};
    const long start = i;
    while (digit(char_at(t, i))) ++i;
    const long len = i - start;
    if (len != 3 && len != 5) return {kBadList, start};
    ListCode code{mid(t, start, len), start, -1};
    if (range_end) {
      ListCode& a = codes.back();
      if (a.text.size() != code.text.size() || a.text > code.text) return {kBadList, start};
      a.partner = static_cast<int>(codes.size());
      code.partner = static_cast<int>(codes.size()) - 1;
    }
    codes.push_back(code);
    const char c = char_at(t, i);
    if (c == ' ') {
      const std::string rest = mid(t, i);
      if (!trim(rest).empty()) return {kBadList, i + static_cast<long>(rest.find_first_not_of(' '))};
      return {};
    }
    if (c != ',' && c != '-') return {kBadList, i};
    if (trim(mid(t, i + 1)).empty()) return {kBadList, i};
    // A range has one "-": none after its end, none before its start.
    if (c == '-' && range_end) return {kBadList, i};
    range_end = c == '-';
    ++i;
  }
}

// Map 2601 names the automatic customer and supplier accounts of MS(106):
// letters 1-2 and 6-7 bound the first digit of their accounts, 3-5 and 8-10
// are the first group of each, up to the end of its class.
bool automatic(const std::string& code, const std::string& letters) {
  const std::string l = pad(letters, 10);
  if (code.size() == 3)
    return (code >= mid(l, 3, 3) && code <= mid(l, 3, 1) + "99") || (code >= mid(l, 8, 3) && code <= mid(l, 8, 1) + "99");
  const char d = code[0];
  return (d >= l[0] && d <= l[1]) || (d >= l[5] && d <= l[6]);
}

// Steps 4-5 for code k.
int check_code(const std::vector<ListCode>& codes, size_t k, bool map2601, const std::string& letters) {
  const ListCode& c = codes[k];
  if (ACCFIND(c.text) < 0) return kNotInChart;
  for (size_t j = 0; j < k; ++j)
    if (codes[j].text == c.text) return kNamedTwice;
  for (size_t j = 0; j < codes.size(); ++j) {
    const ListCode& s = codes[j];
    if (s.partner < 0 || s.partner < static_cast<int>(j)) continue;  // j opens a range
    const size_t e = static_cast<size_t>(s.partner);
    if (j == k || e == k) continue;  // its own range
    const std::string& last = codes[e].text;
    if (c.text.size() == s.text.size() && c.text > s.text && c.text < last) return kNamedTwice;
    if (c.text == s.text || c.text == last) return kNamedTwice;
  }
  if (map2601 && automatic(c.text, letters)) return kAutomatic;
  return 0;
}

}  // namespace

void R7019(MapInts& MI, MapTexts& MS) {
  if (trim(MS[1]).empty() || MI[41] == kF5 || MI[41] == kEsc) return;
  std::vector<ListCode> codes;
  ListFault fault = read_list(MS[1], codes);
  for (size_t k = 0; fault.code == 0 && k < codes.size(); ++k)
    if (int code = check_code(codes, k, MI[16] == 2601, MS[106])) fault = {code, codes[k].pos};
  for (char& ch : MS[1])
    if (ch == ',') ch = '/';
  if (fault.code == 0) return;
  const char* text = fault.code == kNotInChart ? "*Non esiste nel piano dei conti"
                     : fault.code == kNamedTwice ? "*Referenziato pi\x97 volte"
                     : fault.code == kAutomatic  ? "*Clienti/Fornitori automatici: non indicare"
                                                 : "*Errore di impostazione";
  exit_message(MI, text);
  MI[30] = MI[22] + static_cast<int>(fault.pos) - 1;
  MI[40] = 99;
}

// --- R7011, the balance range ---------------------------------------------------------------------------

namespace {

// Whether from-to covers the first and the last account of the index.
bool covers_index(const std::string& from, const std::string& to) {
  const auto& S = state();
  if (S.KEYB < 1 || S.KEYC < S.KEYB) return false;
  const std::string first = right(number_text(cvs(DE(S.KEYB))), 5);
  const std::string last = right(number_text(cvs(DE(S.KEYC))), 5);
  return from <= first && to >= last;
}

// The character shown at field f's place, printed again in fg on bg.
void recolour_field(const MapInts& MI, int f, int fg, int bg) {
  int row = 0, col = 0;
  if (!field_place(MI, f, row, col)) return;
  print_at(row, col, std::string(1, static_cast<char>(platform::screen().get(row, col).ch)), fg, bg);
}

}  // namespace

void R7011(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  const int f = MI[52];
  std::string& t = MS[7];
  const std::string old_kind = mid(t, 79, 1);
  std::string kind = old_kind;
  if (f == 3 || f == 4) {
    if (f == 3 && MI[41] == kDown) MI[41] = kEnter;
    const int key = MI[41];
    const std::string from = f == 3 ? left(MS[1], 5) : mid(t, 31, 5);
    const std::string to = f == 4 ? left(MS[1], 5) : mid(t, 39, 5);
    bool whole = from == "00000" && to == "99999";
    if (whole && MI[39] != 0) kind = "T";
    if (f == 4 && !whole) {
      kind = "C";
      if (!back_at_start(key) && covers_index(from, to)) {
        mid_assign(t, 31, "00000");
        mid_assign(t, 39, "99999");
        MS[1] = "99999";
        MS[5] = "99999";
        paint_field(MI, MS, 3, "00000");
        paint_field(MI, MS, 4, "99999");
        pending(MI, "472");
        kind = "T";
        whole = true;
      } else if (MI[54] != 4) {
        pending(MI, S.REGIME != 0 ? "480" : "476");
      }
    }
    if (whole) set_enterable(MI, 10, true);
  }
  if (f == 10) kind = left(MS[1], 1);
  if (kind != old_kind) {
    mid_assign(t, 79, kind);
    if (f != 10) paint_field(MI, MS, 10, kind);
    if (kind == "C") set_enterable(MI, 10, false);
    set_enterable(MI, 12, kind != "M");
    if (kind == "M") recolour_field(MI, 12, 0, 0);
    else recolour_field(MI, 12, 15, 0);
  }
  if (f == 7 && MI[39] != 0) {
    VDOVEL();
    if (S.SE != 0) {
      MS[5] = MS[9];
      paint_field(MI, MS, 7, MS[9]);
      MI[40] = 99;
      return;
    }
    if (left(MS[1], 1) == "B") {
      if (mid(t, 74, 1) == "R") {
        mid_assign(t, 74, "N");
        paint_field(MI, MS, 9, "N");
      }
      print_at(12, 45, "LireEuro", 15, 0);
      print_at(12, 56, "LireEuro esteso", 15, 0);
    } else {
      print_at(12, 45, "normale ", 15, 0);
      print_at(12, 56, "esteso         ", 15, 0);
    }
  }
  // The currency letter stands at column 62 (field 7), where the balance program reads it.
  if (f == 9 && left(MS[1], 1) == "R" && mid(t, 62, 1) == "B") exit_message(MI, "*Incompatibile con Bilancio Lire+Euro");
}

// --- R7016, causal and register codes --------------------------------------------------------------------

namespace {

// The old value again, the tone, and the field edited again.
void refuse_value(MapInts& MI, MapTexts& MS) {
  print_at(MI[21], MI[22], MS[9], 15, 0);
  refusal_tone();
  MI[40] = 99;
}

bool causal_allowed(const std::string& code) {
  const double v = val(code);
  return !(state().REGIME == 0 && v > 499) && v <= 599;
}

void six_notice(const std::string& code) {
  if (state().REGIME != 0 && left(code, 1) == "6") notice("*Comprende anche le corrispondenti causali 6xx");
}

void mode_letter(MapTexts& MS, const std::string& letter) {
  mid_assign(MS[7], 49, letter);
  print_at(11, 75, letter, 15, 0);
  mid_assign(MS[21], 75, letter);
}

bool register_code(const std::string& v) {
  return trim(v).empty() || (v.size() >= 2 && v >= "00" && v <= "Z9" && digit(v[1]));
}

}  // namespace

void R7016(MapInts& MI, MapTexts& MS) {
  const int f = MI[52];
  std::string& t = MS[7];
  const std::string v = MS[1];
  switch (f) {
    case 3:
      if (v == "999") {
        mid_assign(t, 35, "000");
        paint(MI, MS, MI[21], MI[22] + 20, "000");
        mode_letter(MS, "R");
        if (MI[39] != 0) MI[41] = kDown;
        break;
      }
      six_notice(v);
      if (!causal_allowed(v)) refuse_value(MI, MS);
      else MI[41] = kGoOn;
      break;
    case 4:
      if (mid(t, 31, 3) == "999") {
        if (v != "000") refuse_value(MI, MS);
        break;
      }
      if (mid(t, 49, 1) == "R") mode_letter(MS, "T");
      six_notice(v);
      if (!causal_allowed(v) || (v < mid(t, 31, 3) && !back_at_start(MI[41]))) refuse_value(MI, MS);
      break;
    case 5:
    case 6:
      if (!register_code(v) || (f == 6 && !trim(v).empty() && v < mid(t, 39, 2))) refuse_value(MI, MS);
      else if (f == 5) MI[41] = kGoOn;
      break;
    case 8: {
      const bool all = v == "R";
      if (all) {
        mid_assign(t, 31, "999");
        mid_assign(t, 35, "000");
        mid_assign(t, 39, "00");
        mid_assign(t, 42, "Z9");
        paint(MI, MS, 5, 46, "999");
        paint(MI, MS, 5, 66, "000");
        paint(MI, MS, 6, 46, "00");
        paint(MI, MS, 6, 66, "Z9");
      }
      for (int k = 3; k <= 6; ++k) set_enterable(MI, k, !all);
      break;
    }
    default: break;
  }
}

// --- R7026, the register range ----------------------------------------------------------------------------

namespace {

// "E1 " compares as "E01".
std::string register_key(const std::string& code) {
  const std::string c = pad(code, 3);
  return c[2] == ' ' ? c.substr(0, 1) + "0" + c.substr(1, 1) : c;
}

}  // namespace

void R7026(MapInts& MI, MapTexts& MS) {
  const std::string x = state().REGIME > 2 ? "E" : "G";
  const int f = MI[52];
  if (f != 7 && f != 8) return;
  std::string& t = MS[7];
  const std::string v = pad(MS[1], 3);
  const std::string first = f == 7 ? v : mid(t, 55, 3);
  const std::string last = f == 8 ? v : mid(t, 59, 3);
  const bool valid = v[0] == x[0] && register_key(last) >= register_key(first) && v[1] >= '1' && v[1] <= '9';
  if (!valid) {
    mid_assign(t, 55, x + "1 ");
    mid_assign(t, 59, x + "99");
    paint(MI, MS, MI[21], 65, x + "1_");
    paint(MI, MS, MI[21], 73, x + "99");
    refusal_tone();
    MI[40] = 99;
    return;
  }
  // The editor hands "G1 " back as "G1": a code typed again as it stood is
  // no change, and leaves the last code alone.
  if (f == 7 && MI[39] != 0 && v != pad(MS[9], 3)) {
    mid_assign(t, 59, v);
    paint(MI, MS, MI[21], 73, v);
  }
}

// --- R7018, chapters and pages ------------------------------------------------------------------------------

namespace {

struct Shaped {
  std::string text;
  long bad = 0;          // position of the first wrong character, 0 when the form is right
  bool shown_once = false;  // zeros removed, a part cut or the prefix replaced
};

// The number part after "CAP." or "PAG." (from position 5 of the value).
Shaped shape_number(const std::string& prefix, const std::string& number) {
  Shaped s;
  const bool page = prefix == "PAG.";
  std::string n = number;
  size_t z = 0;
  while (z < n.size() && n[z] == '0') ++z;
  if (z > 0) s.shown_once = true;
  n = n.substr(z);
  std::string out;
  int groups = 1, run = 0;
  for (size_t i = 0; i < n.size(); ++i) {
    char c = n[i];
    if (c == ' ') {
      if (trim(n.substr(i)).empty()) break;  // a blank ends the value
      c = '.';
    }
    if (c == '.') {
      if (page) {
        s.shown_once = true;
        break;
      }
      // "." or "0" right after a "." go.
      while (i + 1 < n.size() && (n[i + 1] == '.' || n[i + 1] == '0')) {
        ++i;
        s.shown_once = true;
      }
      if (run == 0 || groups == 2) {
        s.bad = 5 + static_cast<long>(out.size());
        break;
      }
      ++groups;
      run = 0;
      out += '.';
      continue;
    }
    if (!digit(c) || ++run > (page ? 3 : 2)) {
      s.bad = 5 + static_cast<long>(out.size());
      break;
    }
    out += c;
  }
  if (s.bad == 0 && (run == 0 || out.empty())) s.bad = 5;
  s.text = prefix + out;
  return s;
}

// Field 1's text as the layout line shows it (its "_" and blanks taken off).
std::string first_field(const MapInts& MI, const MapTexts& MS) {
  int row = 0, col = 0;
  if (!field_place(MI, 1, row, col)) return {};
  std::string text = mid(MS[10 + row], col, MI[173] > 0 ? MI[173] : 12);
  for (char& c : text)
    if (c == '_') c = ' ';
  return trim(text);
}

}  // namespace

void R7018(MapInts& MI, MapTexts& MS) {
  const int f = MI[52];
  const int key = MI[41];
  if (key == kF5 || key == kEsc || (f != 1 && f != 2)) return;
  std::string typed = MS[1];
  for (char& c : typed)
    if (c == '_') c = ' ';
  typed = rtrim(typed);
  const std::string field1 = f == 2 ? first_field(MI, MS) : std::string();
  std::string v = ltrim(typed);
  bool replaced = false;
  if (left(v, 8) == "CAPITOLO") v = "CAP." + ltrim(mid(v, 9));
  else if (left(v, 6) == "PAGINA") v = "PAG." + ltrim(mid(v, 7));
  else if (digit(char_at(v, 1))) v = (f == 1 ? "CAP." : left(field1, 4)) + v;
  const std::string prefix1 = left(field1, 4);
  if (f == 2 && (prefix1 == "CAP." || prefix1 == "PAG.") && (left(v, 4) == "CAP." || left(v, 4) == "PAG.") &&
      left(v, 4) != prefix1) {
    v = prefix1 + mid(v, 5);
    replaced = true;
  }
  if (key == kEnter || (f == 2 && key > kEsc && !back_at_start(key))) MI[41] = kGoOn;
  if (left(v, 4) != "CAP." && left(v, 4) != "PAG.") {
    exit_message(MI, "*Dato non valido, reimpostare");
    MI[30] = MI[22];
    MI[40] = 99;
    return;
  }
  Shaped s = shape_number(left(v, 4), mid(v, 5));
  if (s.bad != 0) {
    exit_message(MI, "*Dato non valido, reimpostare");
    MI[30] = MI[22] + static_cast<int>(s.bad) - 1;
    MI[40] = 99;
    return;
  }
  if (f == 2 && left(s.text, 4) == prefix1 && val(mid(s.text, 5)) < val(mid(field1, 5))) {
    exit_message(MI, "*Dato 2 inferiore a dato 1");
    MI[30] = MI[22] + 4;
    MI[40] = 99;
    return;
  }
  if (s.text != typed) {
    MS[1] = s.text;
    std::string shown = string_of(MI[173] > 0 ? MI[173] : static_cast<long>(s.text.size()), '_');
    mid_assign(shown, 1, s.text);
    MS[5] = shown;
    print_at(MI[21], MI[22], shown, 15, 0);
    if (s.shown_once || replaced) MI[40] = 99;
  }
}

}  // namespace vardo
