/*
 * Each exit tests the value just entered in MS(1) and carries its consequences into other fields,
 * either by opening or skipping them or by changing characters of the parameter text MS(7). A
 * forced change is written to MS(7) and painted on the screen in the same step, so text and form
 * stay alike. R7010 and R7023 pair the change with a message and MI(40) 99, which brings the user
 * back to the field. On the second pass the values already agree and the field is let go.
 */
#include "programs/printmgr/printerexits.hpp"

#include <algorithm>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/input/keypause.hpp"
#include "library/print/wtked141.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/codepage.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"
#include "platform/screen.hpp"
#include "programs/printmgr/destination.hpp"
#include "programs/printmgr/exitscreen.hpp"
#include "programs/printmgr/formcells.hpp"

namespace vardo {
namespace {

constexpr int kF5 = 5, kEsc = 11;

// The table's extension is the last two digits of the year: "1998" looks for MUTABTR.98. A lookup
// that fails with a runtime error counts as a missing table.
bool form_model_missing(const std::string& year) {
  try {
    return !platform::dospath::file_exists("MUTABTR." + mid(year, 3, 2));
  } catch (const platform::RuntimeError&) {
    return true;
  }
}

int light_red(const MapInts& MI) { return 12 - 3 * MI[255]; }

// A printer option at `pos` of MS(7) forced to `value`, painted at field f's
// place; true when it changed.
bool force_option(MapInts& MI, MapTexts& MS, long pos, const char* value, int f) {
  // A text shorter than pos is left alone, since MID$ could not reach the position. An option that
  // already has the value returns false, so no message is raised for it.
  if (static_cast<long>(MS[7].size()) < pos || char_at(MS[7], pos) == value[0]) return false;
  mid_assign(MS[7], pos, value);
  paint(MI, MS, formcells::field_row(MI, f), formcells::field_col(MI, f), value, light_red(MI), 0);
  return true;
}

// The position in MS(7) of the first character of the parameter (after the
// previous ",") that holds the marker; 0 when the marker is not there.
long parameter_start(const std::string& text, const char* marker) {
  // In "A,7%o" the marker is at 4 and the comma at 2, so the result is 3, the "7". Without a comma
  // before the marker the parameter starts at 1.
  const long at = instr(text, marker);
  if (at == 0) return 0;
  for (long p = at - 1; p >= 1; --p)
    if (text[p - 1] == ',') return p + 1;
  return 1;
}

// An unreadable folder counts as not installed, so R7023 then refuses laser values instead of
// failing.
bool laser_installed() {
  try {
    return !platform::dospath::find_files("VARDOLAS\\*.*").empty();
  } catch (const platform::RuntimeError&) {
    return false;
  }
}

}  // namespace

void R7003(MapInts& MI, MapTexts& MS) {
  MS[9] = "";
  const std::string letter = left(MS[1], 1);
  const bool opens = !letter.empty() && instr("LMNU", letter) > 0;
  for (int k : {2, 3}) {
    if (opens)
      formcells::open_field(MI, k);
    else
      formcells::skip_field(MI, k);
  }
  if (MI[16] <= 2501) return;
  if (letter == "T" && char_at(MS[7], 10) == 'C') mid_assign(MS[7], 10, "N");
  // An empty value also sorts up to "C" and therefore gives "T".
  mid_assign(lib().WSKEY, 19, letter <= "C" || letter == "F" ? "T" : "S");
}

void R7010(MapInts& MI, MapTexts& MS) {
  const std::string letter = left(MS[1], 1);
  bool changed = false;
  if (letter.empty() || instr("AEFVWX", letter) == 0) {
    changed = force_option(MI, MS, 24, "S", 4);
    // The call stands before "|| changed" so that the second option is forced even when the first
    // has already changed.
    changed = force_option(MI, MS, 62, "C", 6) || changed;
  }
  if (changed) {
    exit_message(MI, "*Dati incompatibili con la stampante cambiati");
    MI[40] = 99;
  }
  R7014(MI, MS);
}

void R7023(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  if (S.MSGLEN != 0) {
    S.MSG.clear();
    S.SE = 0;
    WTKED100();
  }
  if (MI[41] == kF5 || MI[41] == kEsc) return;
  const bool enabled = char_at(S.CA, 34) == 'S';
  const bool installed = laser_installed();
  const std::string value = left(MS[1], 1);
  const int red = light_red(MI);
  int result = 0;
  std::string notice;
  // This side's laser values, the partner's, the partner's replacement, and
  // where the partner lies in MS(7) and on the screen.
  std::string own, partners, replacement;
  // Stays 0 when the marker is not in MS(7); the alignment below is then skipped.
  long partner_at = 0;
  int partner_row = 0;
  if (MI[175] == 3) {
    if (value >= "7" && (!enabled || !installed)) result = installed ? 100 : 101;
    const long n = instr(MS[7], "%n");
    partner_at = n ? n + 3 : 0;
    partner_row = MI[21] + 2;
    own = "789";
    partners = "L";
    replacement = "A";
    if (value == "7") notice = "Stampa laser di prova: solo modulo 1";
    if (value == "8") notice = "Stampa laser di prova: solo modulo 2";
    if (value == "9") notice = "Stampa laser completa: entrambi i moduli";
    // -2 marks a module value that has a notice. It stays below 2, so the partner is still
    // aligned, whereas 100 and 101 stop at a message first.
    if (!notice.empty() && result == 0) result = -2;
  } else {
    // R7014 comes before the partner is looked up, so the position is taken from MS(7) as R7014
    // leaves it.
    R7014(MI, MS);
    if (value == "L" && (!enabled || !installed)) result = installed ? 100 : 101;
    partner_at = parameter_start(MS[7], "%o");
    partner_row = MI[21] - 2;
    const std::string partner = partner_at ? mid(MS[7], partner_at, 1) : "";
    // The viewer pairs with module "5"; leaving it for another letter while
    // the module is still "5" puts the module back.
    const bool viewer = value == "V" || (value != "L" && partner == "5");
    own = viewer ? "V" : "L";
    partners = viewer ? "5" : "789";
    replacement = "1";
  }
  if (result >= 100) {
    const char* text = result == 100   ? "*Stampa laser grafica non abilitata"
                       : result == 101 ? "*Stampa laser non installata (disco 3)"
                                       : "*Stampa non ancora attivata";
    exit_message(MI, text);
    return;
  }
  // Both sides must be laser or both not. Module "7" with destination "A" sets "L", and module "1"
  // with "L" sets "A". Destination "L" with module "1" sets "7", the first of its partners;
  // destination "A" with module "5" sets "1".
  if (result < 2 && partner_at > 0 && partner_at <= static_cast<long>(MS[7].size())) {
    const std::string partner = mid(MS[7], partner_at, 1);
    const bool field_laser = !value.empty() && instr(own, value) > 0;
    const bool partner_laser = !partner.empty() && instr(partners, partner) > 0;
    if (field_laser != partner_laser) {
      const std::string set = field_laser ? left(partners, 1) : replacement;
      mid_assign(MS[7], partner_at, set);
      paint(MI, MS, partner_row, MI[22], set, red, 0);
      if (!notice.empty()) {
        exit_message(MI, notice);
        MI[40] = 99;
        return;
      }
      if (result == -2) pause_or_key(1);
    }
  }
  if (result != 0) MI[40] = result;
}

void R7012(MapInts& MI, MapTexts& MS) {
  if (MS[1] == "9") {
    MS[1] = "1";
    MS[5] = "1";
    return;
  }
  const int n = static_cast<int>(val(MS[1]));
  // The port is probed only for 1 to 3; text that is not a number gives 0 and passes without a
  // probe.
  if (n < 1 || n > 3 || LPT(n)) return;
  const std::string text = "Stampante " + number_text(n) + " non disponibile";
  exit_message(MI, n == 1 ? "-Attenzione: " + text : "*" + text);
}

void R7024(MapInts& MI, MapTexts& MS) {
  std::string text;
  const std::string year = left(MS[7], 4);
  // The four digits are checked first, so the text comparison with "2000" follows the order of the
  // numbers.
  const bool is_year = year.size() == 4 && std::all_of(year.begin(), year.end(), ::isdigit);
  if (MI[41] != kF5 && MI[41] != kEsc && is_year && year < "2000" && form_model_missing(year))
    text = platform::codepage::utf8_to_cp437("*Modello non più stampabile a questa data");
  // This test comes second, so its message replaces the one about the model when both apply. It
  // also runs after F5 and Esc.
  if (MI[52] == 2 && (MS[1] < "01" || MS[1] > "12")) text = "*Mese non valido";
  if (text.empty()) return;
  exit_message(MI, text);
  MI[40] = 99;
}

void R7025(MapInts& MI, MapTexts& MS) {
  const bool opens = MS[1] == "S";
  for (int k : {MI[52] + 1, MI[52] + 2}) {
    if (opens)
      formcells::open_field(MI, k);
    else
      formcells::skip_field(MI, k);
  }
  const int fg = opens ? 15 : 8, bg = opens ? 0 : 7;
  const int row = MI[21] + 5;
  // A field near the bottom of the form would put the row off the screen, where nothing may be
  // read or painted.
  if (row < 1 || row > platform::Screen::kRows) return;
  for (int col = 64; col <= 76; ++col) {
    const uint8_t ch = platform::screen().get(row, col).ch;
    // The range covers digits and capitals; blanks, small letters and frame characters keep their
    // colours.
    if (ch >= '0' && ch <= '_') formcells::paint(row, col, std::string(1, static_cast<char>(ch)), fg, bg);
  }
}

}  // namespace vardo
