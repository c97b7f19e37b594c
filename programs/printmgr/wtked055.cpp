/*
 * Copies a macro workbook into the spreadsheet's start-up folders, or deletes it there. The
 * installer gives macrofolders::run a source name, folder lists by Windows version and a step that
 * works with bare file names, so in the current folder. The step reports through error and done,
 * and WTKED055 picks the final message and SE from the outcome.
 */
#include "programs/printmgr/wtked055.hpp"

#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/dire.hpp"
#include "library/files/vdopy.hpp"
#include "library/files/wtkkill.hpp"
#include "library/input/keypause.hpp"
#include "programs/printmgr/macrofolders.hpp"

namespace vardo {
namespace {

const macrofolders::Installer& installer() {
  static const macrofolders::Installer inst{
      "VARDODPX",
      {
          {{"98", "MI"},
           {"C:\\WINDOWS\\APPLIC~1\\MICROS~1\\EXCEL\\XLSTART@6", "C:\\WINDOWS\\DATIAP~1\\MICROS~1\\EXCEL\\XLSTART@5",
            "C:\\WINDOWS\\ANWEND~1\\MICROS~1\\EXCEL\\XLSTART@4",
            "C:\\WINDOWS\\PROFILES\\*.*\\APPLIC~1\\MICROS~1\\EXCEL\\XLSTART@3",
            "C:\\WINDOWS\\PROFILES\\*.*\\DATIAP~1\\MICROS~1\\EXCEL\\XLSTART@2",
            "C:\\WINDOWS\\PROFILES\\*.*\\ANWEND~1\\MICROS~1\\EXCEL\\XLSTART@1",
            "C:\\PROGRA~1\\MICROS~1\\OFFICE\\XLSTART"}},
          {{"20", "XP"},
           {"C:\\PROGRA~1\\MICROS~1\\OFFICE14\\XLSTART@8", "C:\\PROGRA~1\\MICROS~1\\OFFICE13\\XLSTART@7",
            "C:\\PROGRA~1\\MICROS~1\\OFFICE12\\XLSTART@6", "C:\\PROGRA~1\\MICROS~1\\OFFICE11\\XLSTART@5",
            "C:\\PROGRA~1\\MICROS~1\\OFFICE10\\XLSTART@4", "C:\\PROGRA~1\\MICROS~1\\OFFICE\\XLSTART@3",
            "C:\\DOCUME~1\\*.*\\DATIAP~1\\MICROS~1\\EXCEL\\XLSTART@2",
            "C:\\DOCUME~1\\*.*\\APPLIC~1\\MICROS~1\\EXCEL\\XLSTART@1",
            "C:\\DOKUME~1\\*.*\\ANWEND~1\\MICROS~1\\EXCEL\\XLSTART"}},
          {{"NT"},
           {"C:\\PROGRA~1\\MICROS~1\\OFFICE\\XLSTART@1", "C:\\WINDOWS\\PROFILES\\*.*\\MICROS~1\\OFFICE\\XLSTART"}},
          {{"VI"},
           {"C:\\PROGRA~1\\MICROS~1\\OFFICE14\\XLSTART@4", "C:\\PROGRA~1\\MICROS~1\\OFFICE13\\XLSTART@3",
            "C:\\PROGRA~1\\MICROS~1\\OFFICE12\\XLSTART@2", "C:\\PROGRA~1\\MICROS~1\\OFFICE11\\XLSTART@1",
            "C:\\USERS\\*.*\\APPDATA\\ROAMING\\MICROS~1\\EXCEL\\XLSTART"}},
      },
      [](const std::string& source, bool install, int& error, bool& done) {
        auto& S = state();
        // Removal needs no source. A folder without VARDO.XLS leaves done as it was, so when no
        // folder has the file the message says that nothing was found.
        if (!install) {
          std::string name = "VARDO.XLS";
          if (DIRE(name)) {
            S.SE = -4;
            WTKKILL(name);
            // Only a deletion that ends with SE 0 counts as done.
            if (S.SE == 0) done = true;
          }
          return;
        }
        // The redirection goes along with the target name, so the copy's own output does not
        // disturb the screen.
        std::string from = source, to = "VARDO.XLS >NUL";
        VDOPY(from, to);
        if (S.SE != 0) {
          // Set only on failure; a later folder that succeeds does not clear it.
          error = S.SE;
          pause_or_key(5);
        } else {
          done = true;
        }
        // The temporary files are removed after a failed copy too.
        std::string temp = "VDM*.TMP";
        S.SE = -4;
        WTKKILL(temp);
      }};
  return inst;
}

void show(const std::string& text) { macrofolders::show(text, 0); }

}  // namespace

void WTKED055() {
  auto& S = state();
  auto& L = lib();
  const int mode = L.WMODE;
  // Unlike in WTKED054, mode 1 does not install here.
  const bool install = mode == 0;
  if (mode < 0) L.WMASK = "";
  const std::string progress = mode == -1 ? "Disinstallazione macro Excel in corso..." : "Aggiornamento macro Excel in corso...";
  const auto out = macrofolders::run(installer(), install, progress, "*Installazione macro Excel errore", 0);
  // SE is not assigned on this way out.
  if (out.source_missing) return;
  const int error = out.error;
  // Modes of -2 and below skip the messages but still set SE at the end.
  if (!out.no_list && mode > -2) {
    if (!install) {
      show(error ? "*Disintallazione macro Excel non riuscita "
                 : out.done ? " Disinstallazione macro Excel eseguita " : "*Non trovato macro da disinstallare ");
    } else if (error) {
      show("*Installazione macro Excel non riuscita ");
      show("3067");
    } else {
      show(out.done ? "Aggiornamento macro Excel eseguito " : "*Macro Excel non installata ");
    }
  }
  S.SE = error;
}

}  // namespace vardo
