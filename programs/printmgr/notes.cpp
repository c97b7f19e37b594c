// Sections: the files; NOTESEDIT; R8007.
#include "programs/printmgr/notes.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/files/vdopy.hpp"
#include "library/files/wtked004.hpp"
#include "library/input/wtkwait.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/office.hpp"
#include "platform/runerror.hpp"
#include "programs/printmgr/balchecks.hpp"
#include "programs/printmgr/exitscreen.hpp"
#include "programs/printmgr/formcells.hpp"
#include "programs/printmgr/invcheck.hpp"
#include "programs/printmgr/invrows.hpp"
#include "programs/printmgr/wtked058.hpp"
#include "programs/printmgr/wtkmenu.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

// --- the files ----------------------------------------------------------------------------------

std::string ext() {
  const auto& S = state();
  return S.YEAREXT.empty() ? std::string(".") : S.YEAREXT;
}

// The text file of the field: its stem + ext, "" for a field without one.
std::string file_of_field(const MapInts& MI) {
  // Field 2802 has two files, told apart by MI(52). A field that matches nothing keeps an empty
  // stem and gets no extension either, so R8007 can test for "".
  std::string stem;
  switch (MI[16]) {
    case 2901: stem = "VARDOTNI"; break;
    case 2801: stem = "VARDOTNB"; break;
    case 2802:
      if (MI[52] == 15) stem = "VARDOTNR";
      if (MI[52] == 16) stem = "VARDOTNL";
      break;
    default: break;
  }
  return stem.empty() ? stem : stem + ext();
}

// When either cell is set, R8007 turns the choice "2" into "1" and does not open the editor for a
// missing file.
bool quiet(const MapInts& MI) { return MI[478] != 0 || MI[480] != 0; }

// The whole file through a binary channel ("" when it cannot be read).
std::string file_bytes(const std::string& dos) {
  ChannelGuard guard;
  const int ch = dosfile::freefile();
  dosfile::open(ch, dos, dosfile::Mode::Binary, 2048, dosfile::Access::Read, dosfile::Share::DenyNone);
  guard.own(ch);
  std::string bytes(static_cast<size_t>(dosfile::lof(ch)), '\0');
  // Byte positions start at 1; an empty file skips the read.
  if (!bytes.empty()) dosfile::get_bytes(ch, 1, bytes);
  guard.close();
  return bytes;
}

// The length of a notes file, opened as the system opens it (a random file,
// made when missing) on a channel of its own.
long notes_length(const std::string& dos) {
  auto& S = state();
  ChannelGuard guard;
  std::string name = dos;
  int16_t mode = 120, ch = static_cast<int16_t>(dosfile::freefile()), reclen = 0;
  WTKED004(name, mode, ch, reclen);
  // 102 is accepted as an opened file; any other error counts as length 0. SE is cleared on both
  // ways out, so the probe leaves no error behind for the caller.
  if (S.SE != 0 && S.SE != 102) {
    S.SE = 0;
    return 0;
  }
  S.SE = 0;
  guard.own(ch);
  const long n = dosfile::lof(ch);
  guard.close();
  return n;
}

// The choice of the notes to the accounts: 1 the firm's text, 2 the standard
// one; 0 when the box was left with F5 or Esc.
int notes_choice() {
  auto& S = state();
  auto& L = lib();
  // 53 is the width of the two text rows between their side bars; a longer text needs a longer
  // rule.
  const std::string rule = string_of(53, '\xc4');
  const std::vector<std::string> items = {
      "",
      "\xda" + rule + "\xbf",
      "\xb3-Caricare la Nota integrativa corrente               \xb3",
      "\xb3-Ripartire dalla traccia di Nota integrativa standard\xb3",
      "\xc0" + rule + "\xd9",
  };
  // The message position is borrowed for the box and put back before the key is tested, so leaving
  // with F5 or Esc restores it too.
  const int row = S.MSGROW, col = S.MSGCOL;
  S.MSGROW = 14;
  S.MSGCOL = 24;
  L.WFG = 0;
  L.WBG = 3;
  S.FLDAUX = 1500;
  S.FLDROW = 1;
  WTKMENU(items);
  S.MSGROW = row;
  S.MSGCOL = col;
  if (S.KEY == 5 || S.KEY == 11) return 0;
  return S.FLDROW;
}

}  // namespace

// --- NOTESEDIT -----------------------------------------------------------------------------------

void NOTESEDIT(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  auto& L = lib();
  MI[40] = 0;
  MI[467] = 0;
  S.SE = 0;
  const std::string line = L.WLINE;
  const std::string name = file_of_field(MI);
  if (left(name, 8) == "VARDOTNR") {
    // The inventory detail is not edited as text. The first call sets MI(451) to 122, and R8007
    // takes no result while that cell is non-zero. When MI(459) already holds 122 nothing is done
    // here, and R8007 judges the outcome.
    if (MI[459] != 122) {
      MS[87] = MS[7];
      MI[451] = 122;
      MI[452] = 5;
      // The grid's data file is the rows' own channel (the report table
      // keeps channel 6).
      MI[456] = inventory_rows_open_channel();
      if (MI[523] != 0) MI[523] = -1;
    }
    return;
  }
  const std::string firm_file = S.FIRMDIR + name;
  int choice = 1;
  if (left(name, 8) == "VARDOTNI") {
    choice = notes_choice();
    // Leaves before a file is touched and with MS(1) unchanged.
    if (choice == 0) {
      MI[41] = 5;
      return;
    }
  }
  std::string value = "1";
  // Must be asked before the copy creates the file: if the editor fails to start, it decides
  // between putting the old bytes back and deleting the file.
  const bool existed = platform::dospath::file_exists(firm_file);
  if (!existed || choice == 2) {
    // The 9 characters are the stem and the one behind it, so the standard text is looked up
    // without the year's extension.
    std::string standard = S.DATADIR + left(name, 9);
    if (!platform::dospath::file_exists(standard)) {
      S.MSG = "*Manca testo standard " + left(name, 8);
      S.SE = 99;
      value = "0";
    } else {
      std::string target = firm_file + ">NUL";
      VDOPY(standard, target);
      if (S.SE != 0) {
        S.SE = 99;
        value = "0";
      }
    }
  }
  if (S.SE == 0) {
    // A "9" in column 315 of CA changes this message, adds the wait after the editor has started
    // and keeps R8007 from announcing completion.
    const bool slow = char_at(S.CA, 315) == '9';
    S.MSG = std::string("Aggiornamento Nota integrativa") + (slow ? " in corso..." : "");
    WTKED100();
    S.SE = 0;
    // Read before WTKED058 is given the file, so the failure branch below can undo whatever that
    // call did to it.
    const std::string before = file_bytes(firm_file);
    L.WFIELD = firm_file;
    S.FLDAUX = -79;
    WTKED058();
    // Reset before SE is tested, so that -79 does not stay behind after a failure.
    S.FLDAUX = 0;
    if (S.SE != 0) {
      S.SE = 99;
      value = "0";
    } else {
      // The editor's command stands in columns 887-947 of CA, padded with blanks.
      const std::string command = rtrim(mid(S.CA, 887, 61));
      if (platform::office::edit(command, firm_file) != platform::office::Result::Started) {
        // The firm's text stays as it was before (none, when it was just copied).
        if (existed)
          dosfile::replace(firm_file, before);
        else
          dosfile::kill(firm_file);
        S.MSG = "*Impossibile avviare l'editor di testi";
        S.SE = 99;
        value = "0";
      } else {
        if (slow) WTKWAIT(10);
        MI[467] = -1;
      }
    }
  }
  // For these two texts a file shorter than 4 bytes counts as empty: the choice falls to "0" and
  // the file is removed. This is asked only without an error, since a failure has already set "0".
  if (S.SE == 0 && (left(name, 8) == "VARDOTNB" || left(name, 8) == "VARDOTNL") && notes_length(firm_file) < 4) {
    value = "0";
    if (platform::dospath::file_exists(firm_file)) dosfile::kill(firm_file);
  }
  // The result for R8007: "1" when the text is there, "0" when it failed or was empty.
  MS[1] = value;
  L.WLINE = line;
}

// --- R8007 ---------------------------------------------------------------------------------------

namespace {

// What INVCHECK's result makes of the inventory choice.
void inventory_result(int result, std::string& value, std::string& new_value, std::string& msg) {
  // Acts only on the choice "1"; with "2" the detail is about to be opened anyway, so neither
  // value nor message changes. to_zero below acts on any choice.
  auto to_two = [&](const char* text) {
    if (value != "1") return;
    new_value = "2";
    msg = text;
  };
  auto to_zero = [&](const char* text) {
    value = "0";
    new_value = "0";
    msg = text;
  };
  switch (result) {
    case 100: to_two(" Dettaglio rimanenze da compilare"); break;
    case 101: to_two(" Dettaglio rimanenze da completare"); break;
    case 102: to_zero("1451"); break;
    case 103: to_zero("1460"); break;
    case 104: to_zero("1074"); break;
    case 105: to_zero("*Numero eccessivo di conti Rimanenze"); break;
    case 106: to_two("*Errore di quadratura con i conti Rimanenze"); break;
    case 109: to_zero("*Errore apertura file ARCOG.BIL"); break;
    default: break;
  }
}

}  // namespace

void R8007(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  R8001(MI, MS);
  const int key = MI[41];
  // Leaves before MS(9) or a result cell is touched when the field was left by one of these keys
  // or MI(40) is 3 or more.
  if (key == 5 || key == 11 || key == 14 || MI[40] >= 3) return;
  // The choice as entered, kept to be compared with the final value at the end.
  MS[9] = MS[1];
  MI[467] = 0;
  std::string value = MS[1];
  std::string new_value;
  std::string msg;
  bool changed = false;
  if (quiet(MI) && value == "2") {
    value = new_value = "1";
    changed = true;
  }
  const std::string name = file_of_field(MI);
  if (left(name, 8) == "VARDOTNR") {
    // A zero here makes the next test run INVCHECK although the choice has just become "1".
    if (changed) MI[523] = 0;
    if (value == "2" || (value == "1" && MI[523] == 0)) {
      INVCHECK(MI, MS);
      inventory_result(MI[40], value, new_value, msg);
      // An empty new_value means that the check changed nothing.
      if (!new_value.empty()) value = new_value;
      // The rows' channel stays open only for "2", because NOTESEDIT then hands it to the grid
      // through MI(456).
      if (value != "2")
        if (const int ch = inventory_rows_open_channel()) dosfile::close(ch);
    }
  }
  // A text chosen as present but missing on disk is treated as one to edit, so NOTESEDIT starts it
  // from the standard text.
  if (!name.empty() && value == "1" && !platform::dospath::file_exists(S.FIRMDIR + name) && !quiet(MI))
    value = new_value = "2";
  if (!name.empty() && (value == "2" || MI[459] == 122)) {
    // The message travels through S.MSG: text from INVCHECK survives unless NOTESEDIT sets its
    // own.
    S.MSG = msg;
    NOTESEDIT(MI, MS);
    msg = S.MSG;
    S.MSG.clear();
    // Non-zero means the grid is still to be shown; value and field then wait for the call that
    // comes back with MI(459) = 122.
    if (MI[451] == 0) {
      value = new_value = MS[1];
      if (MI[459] == 122) {
        if (MI[523] == -2) {
          MI[523] = -3;
          msg = "*Dettaglio rimanenze incompleto";
          // An incomplete detail is only reported, unless the character 6 places before the field
          // in MS(7) is below "3"; then the choice also drops to "0".
          if (static_cast<unsigned char>(char_at(MS[7], MI[180] - 6)) < '3') {
            msg += ": stampa inibita";
            value = new_value = "0";
          }
        } else {
          msg = "Dettaglio rimanenze completato";
        }
      } else if (value == "0") {
        if (msg.empty()) msg = "*Nota integrativa annullata";
      } else if (char_at(S.CA, 315) != '9') {
        msg = "Nota integrativa completata";
      }
    }
  }
  if (!new_value.empty()) {
    paint_field(MI, MS, MI[52], new_value, 12 - 3 * MI[255], 0);
    // MS(1), MS(5) and the field's place in MS(7) hold the same choice and must be changed
    // together.
    MS[1] = new_value;
    MS[5] = new_value;
    mid_assign(MS[7], MI[180], new_value);
    MI[39] = -1;
    MI[45] = -1;
  }
  // INVCHECK has left its result in MI(40), so the cell is cleared before it reports this
  // routine's own outcome: 99 when the choice differs from the one entered or a message was shown.
  MI[40] = 0;
  // Cleared only here, because the tests above still need to know that the grid has come back.
  MI[459] = 0;
  if (value != MS[9]) MI[40] = 99;
  if (!msg.empty()) {
    S.MSG = msg;
    S.SE = 0;
    WTKED100();
    MI[40] = 99;
  }
}

}  // namespace vardo
