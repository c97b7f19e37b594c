/*
 * Installs or restores a template in the folders that macrofolders::run works through. The
 * installer holds the source name, the folder lists by Windows version and one step, which sets
 * error or done; WTKED054 turns the collected outcome into a message and SE. The step uses bare
 * file names, so it acts on the current folder.
 */
#include "programs/printmgr/wtked054.hpp"

#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/dire.hpp"
#include "library/files/vdopy.hpp"
#include "library/files/wtkkill.hpp"
#include "library/input/keypause.hpp"
#include "platform/dosfile.hpp"
#include "programs/printmgr/macrofolders.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

bool present(const char* name) {
  std::string n = name;
  return DIRE(n) != 0;
}

// A quiet copy in the current folder; false (with the error noted and a
// pause) when it fails.
bool copy(const std::string& from, const char* to, int& error) {
  auto& S = state();
  // The redirection travels inside the target argument and keeps the copy's own output off the
  // screen.
  std::string a = from, b = std::string(to) + " >NUL";
  VDOPY(a, b);
  if (S.SE == 0) return true;
  // Written only on failure, so a later good copy does not wipe out an earlier error.
  error = S.SE;
  pause_or_key(5);
  return false;
}

void remove_temporaries() {
  std::string temp = "VDM*.TMP";
  state().SE = -4;
  WTKKILL(temp);
}

// Install: the user's template saved once as NORMAL.SAV (kept aside as
// XORMAL.SAV while the old templates go), then the suite's template copied.
// A template that cannot be saved leaves the folder as it is, since the next
// step deletes every "NORMA*.*".
void install_template(const std::string& source, int& error, bool& done) {
  // Saved only once: with a NORMAL.SAV already there, the present NORMAL.DOT may be the suite's
  // own from an earlier install and must not overwrite the user's.
  if (present("NORMAL.DOT") && !present("NORMAL.SAV") && !copy("NORMAL.DOT", "NORMAL.SAV", error)) return;
  // XORMAL.SAV does not match NORMA*.*, so the saved template survives the deletion below. If an
  // XORMAL.SAV is already there, this rename is skipped and that file becomes NORMAL.SAV
  // afterwards.
  if (present("NORMAL.SAV") && !present("XORMAL.SAV")) dosfile::rename("NORMAL.SAV", "XORMAL.SAV");
  std::string old = "NORMA*.*";
  state().SE = -4;
  WTKKILL(old);
  if (present("XORMAL.SAV") && !present("NORMAL.SAV")) dosfile::rename("XORMAL.SAV", "NORMAL.SAV");
  // done means that the new template is in place; the temporary files go in either case.
  if (copy(source, "NORMAL.DOT", error)) done = true;
  remove_temporaries();
}

const macrofolders::Installer& installer() {
  static const macrofolders::Installer inst{
      "VARDODP0",
      {
          {{"98", "MI"},
           {"C:\\WINDOWS\\ALLUSE~1\\APPLIC~1\\MODELLI@1", "C:\\WINDOWS\\ALLUSE~1\\ANWEND~1\\VORLAGEN",
            "C:\\WINDOWS\\APPLIC~1\\MICROS~1\\MODELLI@2", "C:\\WINDOWS\\DATIAP~1\\MICROS~1\\MODELLI@1",
            "C:\\WINDOWS\\ANWEND~1\\MICROS~1\\VORLAGEN", "C:\\WINDOWS\\PROFILES\\*.*\\APPLIC~1\\MICROS~1\\MODELLI@2",
            "C:\\WINDOWS\\PROFILES\\*.*\\DATIAP~1\\MICROS~1\\MODELLI@1",
            "C:\\WINDOWS\\PROFILES\\*.*\\ANWEND~1\\MICROS~1\\VORLAGEN"}},
          {{"20", "XP"},
           {"C:\\DOCUME~1\\*.*\\DATIAP~1\\MICROS~1\\TEMPLA~1", "C:\\DOCUME~1\\*.*\\DATIAP~1\\MICROS~1\\MODELLI",
            "C:\\DOCUME~1\\*.*\\APPLIC~1\\MICROS~1\\MODELLI", "C:\\DOKUME~1\\*.*\\ANWEND~1\\MICROS~1\\TEMPLA~1",
            "C:\\DOKUME~1\\*.*\\ANWEND~1\\MICROS~1\\VORLAGEN"}},
          {{"NT"},
           {"C:\\PROGRA~1\\MICROS~1\\MODELLI", "C:\\PROGRA~1\\MICROS~1\\VORLAGEN", "C:\\PROGRA~1\\MICROS~1\\OFFICE",
            "C:\\WINDOWS\\PROFILES\\*.*\\APPLIC~1\\MICROS~1\\MODELLI@1",
            "C:\\WINDOWS\\PROFILES\\*.*\\ANWEND~1\\MICROS~1\\VORLAGEN"}},
          {{"VI"},
           {"C:\\USERS\\*.*\\APPDATA\\ROAMING\\MICROS~1\\TEMPLA~1", "C:\\USERS\\*.*\\APPDATA\\ROAMING\\MICROS~1\\MODELLI",
            "C:\\USERS\\*.*\\APPDATA\\ROAMING\\MICROS~1\\VORLAGEN"}},
      },
      [](const std::string& source, bool install, int& error, bool& done) {
        // Without a NORMAL.SAV a restore sets neither error nor done, which WTKED054 reports as
        // nothing found to restore.
        if (install) {
          install_template(source, error, done);
        } else if (present("NORMAL.SAV") && copy("NORMAL.SAV", "NORMAL.DOT", error)) {
          done = true;
        }
      }};
  return inst;
}

void show(const std::string& text) { macrofolders::show(text, 7); }

}  // namespace

void WTKED054() {
  auto& S = state();
  auto& L = lib();
  const int mode = L.WMODE;
  const bool install = mode == 0 || mode == 1;
  if (mode == -1) L.WMASK = "";
  const std::string progress = install ? "Aggiornamento macro Word in corso..." : "Ripristino macro Word in corso...";
  const auto out = macrofolders::run(installer(), install, progress, "*Installazione macro Word: errore", 7);
  // Leaves before the assignment of SE at the end, so SE stays as the run left it.
  if (out.source_missing) return;
  const int error = out.error;
  if (!out.no_list) {
    // Mode 1 drops only the follow-up 2186 after a success; a failure or a missing installation
    // keeps its own.
    const bool quiet = mode == 1 && !error && out.done;
    std::string text, follow;
    // An error outranks done: when one folder succeeds and another fails, the failure is reported.
    if (!install) {
      text = error ? "*Disinstallazione macro Word non riuscita "
                   : out.done ? " Disinstallazione macro Word eseguita " : "*Non trovato precedenti macro da ripristinare";
    } else if (error) {
      text = "*Aggiornamento macro Word non riuscito ";
      follow = "3061";
    } else if (out.done) {
      text = "Aggiornamento macro Word eseguito ";
      follow = "2186";
    } else {
      text = "*Macro Word non installata ";
      follow = "2199";
    }
    show(text);
    if (!follow.empty() && !quiet) show(follow);
    if (!install) pause_or_key(4);
  }
  S.SE = error;
}

}  // namespace vardo
