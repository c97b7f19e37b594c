// Sections: the run's state; keys and the notice; R3006; R4001.
#include "programs/printmgr/registry.hpp"

#include <map>
#include <string>

#include "accounting/archives/qfs.hpp"
#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/format/stp.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "programs/printmgr/wtked63.hpp"

namespace vardo {
namespace {

// --- the run's state ---------------------------------------------------------------------------

// The reader's archive on channel 4, the writer's on channel 5.
const char* const kReader = "GOLMAARC    04";
const char* const kWriter = "GOLMAARC    05";

struct Run {
  bool read_probed = false;    // the firm's first record read once
  bool write_probed = false;   // the writer opened once
  bool opened = false;         // a reader or writer call was made: close both at the end
  int refusal = 0;             // SE of the call that refused the registry
  std::map<int, std::string> values;  // the value each field's key read or wrote last
};
Run g_run;

void close_archives() {
  if (g_run.opened) {
    const int se = state().SE;
    QFS("");
    QFSWRITE("", "");
    state().SE = se;
  }
  g_run = Run{};
}

FormReset g_form_reset{"registry", close_archives};
FormEnd g_form_end{"registry", close_archives};
ModuleReset g_reset{"registry", [] { g_run = Run{}; }};

// --- keys and the notice -------------------------------------------------------------------------

std::string digits(int n, long width) { return right(std::string(static_cast<size_t>(width), '0') + number_text(n), width); }

// The key of the field whose "D" statement is applied.
std::string field_key(const MapInts& MI, const MapTexts& MS) {
  return MS[90] + digits(MI[178], 2) + digits(MI[179], 3) + digits(MI[180], 3) + digits(MI[181], 2);
}

void refuse(MapInts& MI) {
  MI[490] = -1;
  g_run.refusal = state().SE;
}

void notice() {
  auto& S = state();
  print_at(7, 7, "Il modulo uso bollo verr\x85 intestato solo con questi dati", 15, 3);
  print_at(8, 43, "Invio per proseguire", 0, 3);
  S.MSG = std::string(g_run.refusal == 210 ? " Ditta non in GOLMA" : " GOLMA non accessibile") + ": dati anagrafici inibiti";
  S.SE = 0;
  WTKED100();
}

// Field 8: the share capital composed behind the ":" that the field shows.
void share_capital(MapTexts& MS) {
  MS[1] = ":";
  const std::string letter = QFS(MS[90] + "2000208001");
  const std::string amount = QFS(MS[90] + "2000106912");
  const bool euro = letter == "E";
  std::string picture = euro ? "ZZZ.ZZZ.ZZZ,ZZ" : "ZZZ.ZZZ.ZZZ.ZZZ";
  const std::string text = MS[1] + (euro ? "Euro" : "Lire") + " " + STP(val(amount), picture);
  // The key opens the writer when no changed value has opened it yet.
  QFSWRITE(kWriter + MS[90] + "2001602537", pad(text, 37));
}

}  // namespace

// --- R3006 -----------------------------------------------------------------------------------------

void R3006(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  MI[19] = 2;
  const int f = MI[52];
  if (!g_run.read_probed) {
    g_run.read_probed = true;
    g_run.opened = true;
    QFS(kReader + MS[90] + "2000101401");
    if (S.SE != 0) refuse(MI);
  }
  if (MI[490] != 0 && f == 1) notice();
  const std::string key = field_key(MI, MS);
  std::string& kept = MS[90 + f];
  if (!kept.empty() && kept == key) {
    // Shown again: the value this run read or wrote, never the key itself.
    MS[1] = g_run.values[f];
  } else if (MI[490] != 0 || !kept.empty()) {
    MS[1] = kept;
  } else {
    kept = key;
    MS[1] = QFS(key);
    g_run.values[f] = MS[1];
  }
  if (f == 8 && MS[1] != ":" && MI[490] == 0) {
    share_capital(MS);
    if (kept == key) g_run.values[f] = MS[1];
  }
  if (f == 10 && MS[1].empty()) MS[1] = MS[101];
}

// --- R4001 -----------------------------------------------------------------------------------------

void R4001(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  if (MI[46] != 13 || MI[490] != 0) return;
  MI[19] = 3;
  const int f = MI[52];
  if (!g_run.write_probed) {
    g_run.write_probed = true;
    g_run.opened = true;
    QFSWRITE(kWriter + MS[90] + "2000101400", "");
    if (S.SE != 0) refuse(MI);
  }
  if (MI[490] == 0 && MI[39] != 0) {
    QFSWRITE(MS[90 + f], MS[1]);
    if (S.SE != 0) refuse(MI);
    else g_run.values[f] = MS[1];
  }
  if (MI[490] != 0) notice();
}

}  // namespace vardo
