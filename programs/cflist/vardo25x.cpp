// The exit of the customer/supplier list: every end of a run comes here.
// Sections: the status messages; the register state and the telematic file;
// the exit.
#include <cstdlib>

#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/state.hpp"
#include "library/files/dire.hpp"
#include "library/files/wtked004.hpp"
#include "library/input/wtked602.hpp"
#include "library/input/wtksleep.hpp"
#include "library/print/vdowex.hpp"
#include "library/print/wtked028.hpp"
#include "library/print/wtked141.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"
#include "programs/cflist/fntae.hpp"
#include "programs/cflist/vardo25run.hpp"
#include "programs/frame/frame.hpp"

namespace vardo::cflist {
namespace {

namespace dosfile = platform::dosfile;

// A channel that fails to close must not stop the exit, which still has the return to carry out.
void close_quiet(int ch) {
  try {
    if (dosfile::is_open(ch)) dosfile::close(ch);
  } catch (const platform::RuntimeError&) {
  }
}

// Works with the list year in either of its forms, four digits or two.
std::string yy() { return right(run().LISTYEAR, 2); }

// Shows MSG on the message line, MSG kept.
void show_message() {
  SharedState& S = state();
  const std::string m = S.MSG;
  // SE is put back after the call because the exit goes on to decide by it.
  const int se = S.SE;
  WTKED100();
  S.MSG = m;
  S.SE = se;
}

void wait_key() {
  SharedState& S = state();
  const int se = S.SE;
  S.FLDLEN = 0;
  S.KEY = 0;
  WTKED602();
  S.SE = se;
}

// Column 90 of the firm's register entry := state. False (errcode set) when
// the register cannot be opened.
bool write_register_state(char st) {
  SharedState& S = state();
  Run& R = run();
  std::string name = "VARDOARC." + yy();
  int16_t mode = 118, ch = 5, len = 128;
  const int se = S.SE;
  WTKED004(name, mode, ch, len);
  if (S.SE != 0) {
    // Kept for the text of status 232, while SE returns to the status the exit is working on.
    R.errcode = S.SE;
    close_quiet(5);
    S.SE = se;
    return false;
  }
  try {
    std::string rec;
    // The whole record is read and written back, so the other columns of the entry stay as they
    // are.
    dosfile::get(5, R.REGREC, rec);
    rec = pad(rec, 128);
    mid_assign(rec, 90, std::string(1, st));
    dosfile::put(5, R.REGREC, rec);
    dosfile::close(5);
  } catch (const platform::RuntimeError& e) {
    close_quiet(5);
    R.errcode = e.code;
    S.SE = se;
    return false;
  }
  S.SE = se;
  return true;
}

// The telematic file of the run deleted: that one file, named plainly.
void delete_telematic_file() {
  const Run& R = run();
  // An empty name would leave just the folder path, and a held file belongs to another
  // workstation.
  if (R.TELFILE.empty() || R.FILEHELD) return;
  std::string name = "\\LOSTEL\\" + R.TELFILE;
  std::string probe = name;
  if (DIRE(probe) == 0) return;
  try {
    dosfile::kill(name);
  } catch (const platform::RuntimeError&) {
  }
}

// Reopens the first folder's general archive (channel 2) and journal
// (channel 1); 0, or 226 / 227 with errcode set.
int reopen_archives() {
  SharedState& S = state();
  Run& R = run();
  const int se = S.SE;
  struct File {
    const std::string* name;
    int16_t channel;
    int status;
  };
  // Stops at the first failure, with the general archive tried before the journal. A name left
  // empty means the extraction did not set it, and that archive is passed over.
  for (const File& f : {File{&R.ARCNAME, 2, 226}, File{&R.JRNNAME, 1, 227}}) {
    if (f.name->empty()) continue;
    std::string name = *f.name;
    int16_t mode = 128, ch = f.channel, len = 128;
    WTKED004(name, mode, ch, len);
    if (S.SE != 0) {
      R.errcode = S.SE;
      S.SE = se;
      return f.status;
    }
  }
  S.SE = se;
  return 0;
}

}  // namespace

// --- the status messages ----------------------------------------------------------------------

std::string status_message(int n) {
  // Many texts take their details from the run, so FIRMKEY, ROWPOS, ACCOUNT, DETAIL, FILENAME or
  // errcode must be set before the status reaches the exit. An unknown number gives an empty text.
  const Run& R = run();
  const std::string firm = "*Ditta " + R.FIRMKEY;
  switch (n) {
    case 200: return "*Inizializzazione stampa non riuscita";
    case 201: return "*File telematico interrotto";
    case 202: return "*Stampa interrotta";
    case 203: return "*" + R.FILENAME + " inaccessibile: utenti collegati?";
    case 204: return firm + " anomala Archivi da riorganizzare ";
    case 205: return std::string("*Nessuna fattura") + (R.ROWSMET ? " valida per l'Elenco" : "");
    case 206: return "*Errore di apertura o lettura file RWV00000";
    case 207: return "*Errore di apertura file RWV00001";
    case 208: return "*Errore di apertura file RWV00002";
    case 209: return "*Errore di apertura file VARDOTAB";
    case 210: return firm + " Riga " + R.ROWPOS + ": fattura non valida";
    case 211: return "*Aree di lavoro di lunghezza diversa";
    case 212: return "*Sort RWV00002 non riuscito!";
    case 213: return firm + ": manca Conto " + R.ACCOUNT + (R.ROWPOS.empty() ? "" : ", riga " + R.ROWPOS);
    case 214: return firm + ": errore quadratura" + R.DETAIL;
    case 215: return "*Errore di apertura file RWVCLIFO";
    case 216: return firm + " File " + "RWV00001." + " Rec." + R.DETAIL + ": errore di " + "sequenza";
    case 217: return firm + " File " + "RWV00001." + ": errore di quadratura";
    case 218: return std::string("*Errore di apertura file VARDOEC") + "S" + ".USE";
    case 220: return std::string("*Errore di apertura file VARDOEC") + "S";
    case 221: return "*Non trovata lunghezza del file " + R.TELFILE;
    case 222: return "* " + R.TELFILE + " bloccato (probabilmente da ENTRATEL)";
    case 224: return "*Cartella LOSTEL inesistente o vuota";
    case 225: return "*File VARDOTAE non accessibile";
    case 226: return "*Errore" + str(R.errcode) + " riapertura file " + R.ARCNAME;
    case 227: return "*Errore" + str(R.errcode) + " riapertura file " + R.JRNNAME;
    case 228: return "*Ditta non predisposta per l'Elenco C/F";
    case 229: return "*File VARDOECC non accessibile";
    case 230: return "*Nessuna ditta";
    case 231: return "*Errore apertura file RWVERDOP";
    case 232: return "*VARDOARC." + yy() + " inaccessibile Err=" + str(R.errcode);
    case 233: return "*Ditta non pronta: cod.fiscali da controllare";
    case 234: return "*Errore apertura file RWVERNOP";
    case 235: return "*Errore apertura file RWVCLIFS";
    case 299: return R.OUTCOME;
    default: return "";
  }
}

// --- the exit -----------------------------------------------------------------------------------

void EXIT() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  Run& R = run();
  frame::FrameState& f = frame::frame();
  // A failed register or archive reopen repeats the pass under its own status, so that its message
  // is shown. Each of the two retry flags allows this once, which keeps the loop from running on.
  for (;;) {
    // Channels 1 and 2 are left out because channel 2 may still be updated below; channel 10 is
    // closed later, after the last report line.
    for (int ch = 3; ch <= 8; ++ch) close_quiet(ch);
    close_quiet(12);
    FNTAE("");
    // The return is decided once: a second pass must not return to this program.
    if (!R.EXITAGAIN) {
      S.SAVECALL = S.CALLPGM;
      S.NEXTPGM = S.CALLPGM == 6 ? 0 : S.CALLPGM;
      S.CALLPGM = R.TELKIND ? 6 : 25;
    }
    S.MSG = R.OUTCOME;
    // The status on arrival is kept because SE is reduced to 0 or 203 below, while later steps
    // still depend on the exact number.
    const int entry = S.SE;
    bool printed = R.PRINTED;
    if (S.SE > 199) {
      S.MSG = status_message(S.SE);
      if (S.SE == 228) {
        const std::string m = S.MSG;
        WTKED100();
        S.MSG = "2963";
        WTKED100();
        S.MSG = m;
      }
      if (S.SE == 233 || R.TELKIND) {
        // Status 233 blanks the mark, any other failure of a telematic kind sets "c". If the
        // register cannot be opened the first time, the pass starts again as status 232; the
        // second time the exit waits and goes on.
        if (R.REGREC > 0 && !write_register_state(S.SE == 233 ? ' ' : 'c')) {
          if (!R.REGRETRY) {
            R.REGRETRY = true;
            R.EXITAGAIN = true;
            S.SE = 232;
            continue;
          }
          float t = 4;
          WTKSLEEP(t);
        }
        delete_telematic_file();
      }
      // Status 299 is an end with its own text and counts as 0; the rest become the general 203.
      S.SE = S.SE == 299 ? 0 : 203;
      // A failed run gets no closing line. This also keeps a second pass after a failed archive
      // reopen from closing the report twice.
      printed = S.SE == 0 && printed;
    }
    const bool stopped_list = R.PRINTLIST && R.GROUPMET && (entry == 202 || entry == 103);
    // These ends hold the screen until a key is pressed; the others go on without a stop.
    if (entry == 217 || entry == 213 || entry == 226 || entry == 227 || entry == 228 || entry == 232 || stopped_list) {
      show_message();
      wait_key();
    }
    if (!R.P4SAVE.empty() || !R.WOUTSAVE.empty()) {
      L.P4 = R.P4SAVE;
      L.WOUT = R.WOUTSAVE;
    }
    // After a stop or failure no viewing, file or sheet output may follow.
    if (S.SE > 101) {
      f.VIEWOUT = false;
      f.FILEOUT = false;
      f.SHEETOUT = false;
    }
    if (S.SE != 102 && printed) {
      // Status 103 closes the report with the text in WMASK. Otherwise 104 stands for the normal
      // end while WTKED141 prints the last line, and is turned into 101 afterwards.
      if (S.SE == 103) {
        L.WLINE = L.WMASK;
        S.MSG = L.WMASK;
      } else {
        S.SE = 104;
        L.WLINE.clear();
      }
      if (!f.LASEROUT) L.WLINE += '\x0c';
      if (R.REPORT) {
        const std::string msg = S.MSG;
        S.SHOWN = 101;
        S.PRTCMD = 0;
        WTKED141();
        if (S.SE == 104) S.SE = 101;
        S.MSG = msg;
      }
      if (R.PRINTLIST && S.FIRMDISK == 0 && S.FIRM.size() > 1) {
        std::string& firm = S.FIRM[1];
        // Position 241 must exist before it is read, even when the firm record is short.
        if (firm.size() < 366) firm.resize(366, ' ');
        // Only a request letter is lowered.
        const char c = firm[240];
        if (c >= 'A' && c <= 'Z') firm[240] = static_cast<char>(c + 32);
        // The same letter is stored in record 2 of the general archive, if that is open, so both
        // copies agree.
        if (dosfile::is_open(2)) {
          dosfile::get(2, 2, S.ARREC);
          mid_assign(S.ARREC, 123, std::string(1, firm[240]));
          dosfile::put(2, 2, S.ARREC);
        }
      }
    }
    close_quiet(10);
    // The calls below can change SE; the value is put back before it is tested again.
    const int status = S.SE;
    if (R.REPORT) {
      // Undoes the coding used for viewing at the end of this function: 12 is passed on as -10012,
      // whose absolute value modulo 10000 is 12 again.
      S.PRTCODE = std::abs(S.PRTCODE) % 10000;
      if (S.CA.size() >= 389) mid_assign(S.CA, 388, "01");
      const std::string msg = S.MSG;
      VDOWEX();
      S.MSG = msg;
      if (f.SHEETOUT) f.VIEWOUT = false;
      if (f.FILEOUT) {
        f.VIEWOUT = false;
        S.MSG = L.P4 + " Stampa su file terminata";
      }
    }
    S.SE = status;
    if (R.TELKIND) {
      int mode = 0;
      std::string none;
      WTKED028(mode, "VARDOUPV.TMP", none);
      if (S.SE != 203) {
        S.MSG = R.OUTCOME;
        show_message();
        // The file name is shown only after a normal end. Status 299 also gets this far with SE 0,
        // but its file has been deleted.
        if (entry < 201) {
          S.MSG = "2852";
          WTKED100();
          print_at(3, 65, R.TELFILE, 14, 1);
          float t = 120;
          WTKSLEEP(t);
          S.MSG = R.OUTCOME;
        }
        S.SE = status;
      }
    }
    // The first failure starts a second pass with status 226 or 227, which shows the message and
    // waits for a key. If the reopen fails again, the exit goes on without the archives.
    if (R.PRINTLIST) {
      const int failed = reopen_archives();
      if (failed != 0 && !R.REOPENRETRY) {
        R.REOPENRETRY = true;
        R.EXITAGAIN = true;
        S.SE = failed;
        continue;
      }
    }
    if (R.KIND == 'T') f.VIEWOUT = false;
    // The viewer, program 3, gets the original caller in CALLPGM in place of this program, and the
    // negative print code described above.
    if (f.VIEWOUT) {
      S.NEXTPGM = 3;
      S.CALLPGM = S.SAVECALL;
      S.PRTCODE = -S.PRTCODE - 10000;
      S.MSG = L.P4 + " Visualizzazione stampa";
    }
    switch_program(S.NEXTPGM);
  }
}

}  // namespace vardo::cflist
