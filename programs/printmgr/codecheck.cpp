// Sections: the run's state; R7006, fiscal codes and VAT numbers; R7020,
// payment terms; R7021, the previous year's archive; R7030, e-mail addresses.
#include "programs/printmgr/codecheck.hpp"

#include <map>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/format/xdate.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "library/taxcodes/wtked634.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"
#include "programs/printmgr/csp.hpp"
#include "programs/printmgr/exitscreen.hpp"
#include "programs/printmgr/wtked63.hpp"

namespace vardo {
namespace {

constexpr int kF5 = 5, kEsc = 11, kDown = 22;

// --- the run's state ----------------------------------------------------------------------------

struct Run {
  std::map<int, std::string> before;  // R7006: each field's display before its edit
  int refused = 0;                    // R7006: the field it refused last (its edit goes on)
};
Run g_run;
FormReset g_form_reset{"codecheck", [] { g_run = Run{}; }};
ModuleReset g_reset{"codecheck", [] { g_run = Run{}; }};

// The old value on the field again.
void show_before(MapInts& MI, MapTexts& MS, const std::string& old) {
  MS[5] = old;
  print_at(MI[21], MI[22], old, 15, 0);
}

}  // namespace

// --- R7006, fiscal codes and VAT numbers ---------------------------------------------------------------

void R7006(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  auto& L = lib();
  const int f = MI[52];
  if (S.MSGLEN != 0) {
    S.MSG.clear();
    S.SE = 0;
    WTKED100();
  }
  if (g_run.refused != f || !g_run.before.count(f)) g_run.before[f] = MS[9];
  g_run.refused = 0;
  const std::string& old = g_run.before[f];
  const int key = MI[41];
  auto refuse = [&] {
    g_run.refused = f;
    if (MI[40] <= 2) MI[40] = 99;
  };
  if (MI[173] == 1) {
    if (MS[1] == "L" || MS[1] == "E") {
      MS[89] = MS[1];
    } else {
      show_before(MI, MS, old);
      refuse();
      return;
    }
  } else if (MI[175] == 9 && !trim(MS[1]).empty()) {
    L.WFIELD = MS[1];
    L.WMASK = MS[2];
    L.WAUXInt = 0;
    MI[30] = 0;
    WTKED634();
    MS[1] = L.WFIELD;
    MS[5] = L.WOUT;
    print_at(MI[21], MI[22], L.WOUT, 15, 0);
    if (L.WOUT == MS[9]) MI[39] = 0;
    const bool last = f == MI[300];
    if (last && L.WMODE == 0) {
      // The last field of a form wants a VAT number: a fiscal code is wrong from its first place.
      L.WMODE = -1;
      S.CURPOS = 1;
    }
    if (S.CURPOS > 0 && key != kF5 && key != kEsc) {
      const bool vat = L.WMODE != 0;
      std::string text = vat ? "- Partita IVA non valida" : "- Codice fiscale non valido";
      int se = vat ? 11 : 12;
      if (last && vat) {
        text[0] = '*';
        se = 99;
      }
      const int at = S.CURPOS;
      exit_message(MI, text, se);
      MI[30] = at;
      if (MI[40] > 2) g_run.refused = f;
      return;
    }
  }
  if (key == kDown && f == 6) MI[25] = 8;
  if (key == kEsc && MI[39] != 0) {
    show_before(MI, MS, old);
    MI[41] = 0;
    refuse();
  }
  if (key == kF5 || key == kEsc) MI[39] = 0;
}

// --- R7020, payment terms -------------------------------------------------------------------------------------

void R7020(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  if (MS[1] != MS[9]) {
    const std::string description = CSP(MS[1]);
    S.MSG = description.empty() ? "*Codice scadenza/pagamento non valido" : description;
    S.SE = 0;
    WTKED100();
    MS[9] = MS[1];
    MI[40] = 99;
  }
  MI[39] = -1;
  MI[45] = -1;
}

// --- R7021, the previous year's archive ---------------------------------------------------------------------

void R7021(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  if (DATEKEY(right(MS[1], 6)) <= YMKEY(mid(MS[7], 7, 6))) return;
  std::string folder = S.FIRMDIR;
  std::string ext;
  if (char_at(folder, 5) == 'E') {
    mid_assign(folder, 5, "P");
    ext = ".*";
  } else {
    const int yy = static_cast<int>(val(mid(S.YEAREXT, 2, 2)));
    ext = "." + right("0" + number_text((yy + 99) % 100), 2);
  }
  bool found = false;
  try {
    found = !platform::dospath::find_files(folder + "ARCOG" + ext).empty();
  } catch (const platform::RuntimeError&) {
    found = false;  // a folder name the layer refuses holds no archive
  }
  S.MSG = found ? "778" : "-Bilancio CEE parziale non ad inizio esercizio!";
  S.SE = 0;
  WTKED100();
  if (S.SE == 10) {
    MI[40] = 10;
    MI[41] = S.KEY;
  }
}

// --- R7030, e-mail addresses -----------------------------------------------------------------------------------

void R7030(MapInts& MI, MapTexts& MS) {
  if (trim(MS[1]).empty()) return;
  const std::string typed = MS[1];
  const std::string v = lcase(trim(MS[1]));
  MS[1] = v;
  std::string shown = MS[3].empty() ? space(MI[173]) : left(MS[3], MI[173]);
  mid_assign(shown, 1, v);
  MS[5] = shown;
  const long at = instr(v, "@");
  if (at < 2 || instr(at + 1, v, "@") != 0) {
    exit_message(MI, "*Indirizzo e-mail non valido");
    MI[39] = 0;
    MI[45] = 0;
    MI[40] = 99;
    return;
  }
  if (MI[39] != 0 || v != typed) {
    MI[39] = -1;
    MI[45] = -1;
  }
}

}  // namespace vardo
