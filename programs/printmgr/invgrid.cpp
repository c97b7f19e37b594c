// Sections: the grid's small steps; R8011, the amounts; R9007, the keys.
#include "programs/printmgr/invgrid.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/files/wtked004.hpp"
#include "library/format/stz.hpp"
#include "library/input/wtked602.hpp"
#include "library/input/wtkwait.hpp"
#include "library/money/euro.hpp"
#include "library/money/lira.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"
#include "programs/printmgr/exitscreen.hpp"
#include "programs/printmgr/firmdata.hpp"
#include "programs/printmgr/formcells.hpp"
#include "programs/printmgr/gridreset.hpp"
#include "programs/printmgr/invcheck.hpp"
#include "programs/printmgr/invrows.hpp"
#include "programs/printmgr/wtked62.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

constexpr int kRowLength = 80;

// The limits R8011 holds the running totals against, Lire in whole units and Euro in cents. They
// are read again whenever MI(527) is 0, which GRIDRESET brings about.
struct Grid {
  double lire = 0, euro = 0;  // A and B: the balance of the inventory accounts
};
Grid g;
ModuleReset g_reset{"R8011", [] { g = Grid{}; }};

// --- the grid's small steps -----------------------------------------------------------------------

int current_record(const MapInts& MI) { return MI[51] + MI[159]; }

// The channel is asked for on every call and not kept, because delete_row closes it and takes it
// anew.
std::string read_row(int rec) {
  std::string buf;
  dosfile::get(inventory_rows_channel(), rec, buf);
  return buf;
}
void write_row(int rec, const std::string& row) { dosfile::put(inventory_rows_channel(), rec, row); }

bool blank(const std::string& s) { return trim(s).empty(); }

// Repaints a row of the grid from its layout line, light grey on black.
void repaint_row(MapTexts& MS, int row) { formcells::paint(row, 2, mid(MS[10 + row], 2, 78), 7, 0); }

// --- R8011 ---------------------------------------------------------------------------------------

// The other amount's display form, painted at its column of the current row
// and put into the row's layout line.
void show_other(MapInts& MI, MapTexts& MS, bool lire_case, double amount) {
  // The other field is the one not typed in: field 4 is Lire (column 54, 13 wide), field 5 is Euro
  // (column 68, 12 wide).
  const int other = lire_case ? 5 : 4;
  const std::string shown = amount_shown(MI, MS, other, lire_case ? STZ(amount, 112) : STZ(amount, 113), amount);
  paint(MI, MS, MI[21], lire_case ? 68 : 54, shown, 7, 0);
}

}  // namespace

// Gets the display form by running R4004 as if the cursor stood in `field`: the cells it works on
// are saved, filled for that field, and put back afterwards, so the user's current field and typed
// value survive. The result comes out in MS(5).
std::string amount_shown(MapInts& MI, MapTexts& MS, int field, const std::string& value, double amount) {
  auto& L = lib();
  const std::string v1 = MS[1], v3 = MS[3], v5 = MS[5];
  const double aux = L.WAUXDbl;
  const int current = MI[52], phase = MI[46];
  MI[52] = field;
  MI[46] = 0;
  MS[1] = value;
  L.WAUXDbl = amount;
  R4004(MI, MS);
  std::string shown = MS[5];
  MI[52] = current;
  MI[46] = phase;
  MS[1] = v1;
  MS[3] = v3;
  MS[5] = v5;
  L.WAUXDbl = aux;
  return shown;
}

// Takes the typed amount of the current row, derives the other currency, writes the row and moves
// TOTL and TOTE by the difference. It has to see a confirming delete key before R9007 does, since
// R9007 clears MI(528).
void R8011(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  auto& L = lib();
  if (MI[527] == 0) {
    MI[527] = -1;
    MI[523] = -1;
    g.lire = val(MS[111]);
    g.euro = val(MS[112]);
  }
  const int rec = current_record(MI);
  // Leaves before MSG is cleared, so a message already set stays.
  if (MI[40] >= 3 || rec < 1) return;
  S.MSG.clear();

  const int field = MI[52];
  MS[66] = read_row(rec);
  // MS(70) keeps the row as it was before the edit; PAREGGIO compares it with the row it reads
  // back from the file.
  MS[70] = MS[66];
  const double old_lire = val(mid(MS[66], 54, 13)), old_euro = val(mid(MS[66], 68, 12));
  bool typed_blank = blank(MS[1]);
  const bool lire_case = field == 4, euro_case = field == 5;
  bool other_blank = false;
  if (lire_case) other_blank = blank(mid(MS[66], 68, 12));
  if (euro_case) {
    // Whole cents: the typed Euro amount times 100, without the binary rest.
    L.WAUXDbl = std::round(L.WAUXDbl * 100);
    if (!typed_blank) MS[1] = STZ(L.WAUXDbl, 112);
    other_blank = blank(mid(MS[66], 54, 13));
  }
  double new_lire = old_lire, new_euro = old_euro;
  bool confirmed_delete = false;

  // The second press of the delete key: both amounts count as zero, so the totals below lose the
  // whole row. The row itself is deleted by R9007.
  if (MI[528] != 0 && MI[41] == 25) {
    MI[39] = 0;
    MI[45] = 0;
    confirmed_delete = true;
    new_lire = new_euro = 0;
  } else {
    // Key 11 on an empty field past the first becomes key 18; on a filled field it clears that
    // field and becomes key 12. With MI(40) at 2 no conversion follows, but the totals still drop
    // the cleared amount.
    if (MI[41] == 11) {
      MI[15] = MI[14];
      MI[17] = MI[16];
      if (blank(mid(MS[70], MI[180], MI[181])) && typed_blank) {
        if (field > 1) MI[41] = 18;
      } else if (field > 1 && MI[528] == 0) {
        MI[39] = -1;
        MI[45] = -1;
        MI[40] = 2;
        MI[41] = 12;
        MS[1].clear();
        MS[5].clear();
        if (lire_case || euro_case) {
          L.WAUXDbl = 0;
          typed_blank = true;
        }
      }
    }
    if (field >= 3) MI[39] = -1;
    if (lire_case || euro_case) {
      const double typed = typed_blank ? 0 : L.WAUXDbl;
      if (lire_case) {
        new_lire = typed;
        new_euro = other_blank ? 0 : old_euro;
      } else {
        new_euro = typed;
        new_lire = other_blank ? 0 : old_lire;
      }
      // The row's old amount is taken out before the typed one is added, or a correction would
      // count twice. With TOTL 900, old 100, typed 250 and a balance of 1000, the sum is 1050 and
      // the amount is refused.
      const bool past = lire_case ? S.TOTL - old_lire + typed > g.lire : S.TOTE - old_euro + typed > g.euro;
      if (past) {
        exit_message(MI, "-Superato il saldo del conto Rimanenze");
      } else if (MI[40] == 0) {
        if (!typed_blank && other_blank) MI[529] = euro_case ? -1 : 0;
        // Amounts by the exchange rate; when the typed amount closes the balance, the remainder
        // below takes their place.
        double conv_euro = EURO(new_lire), conv_lire = LIRA(new_euro);
        bool closes = false;
        // The closing row takes what is left in the other currency, so that rounding does not
        // leave a rest. Three rows of 300000 Lire at 15494 cents make 46482; a last 100000 against
        // a balance of 1000000 Lire and 51646 cents gets 5164, where the rate gives about 5164.57.
        if (lire_case && g.lire == S.TOTL - old_lire + new_lire) {
          closes = true;
          conv_euro = g.euro - S.TOTE + old_euro;
        }
        if (euro_case && g.euro == S.TOTE - old_euro + new_euro) {
          closes = true;
          conv_lire = g.lire - S.TOTL + old_lire;
        }
        // An other amount already present is replaced only when it misses the rate by more than
        // one unit both ways. For 100000 Lire, 5164 cents is within one cent of the rate and
        // stays.
        const bool apart = std::abs(conv_euro - new_euro) > 1 && std::abs(conv_lire - new_lire) > 1;
        if (typed == 0 || other_blank || closes || apart) {
          double other = 0;
          // Blanking one amount blanks both: the 26 columns from 54 cover the Lire field, the gap
          // and the Euro field.
          if (typed_blank) {
            mid_assign(MS[66], 54, space(26));
            new_lire = new_euro = 0;
          } else if (lire_case) {
            new_euro = conv_euro;
            other = new_euro;
            mid_assign(MS[66], 68, STZ(new_euro, 112));
          } else {
            new_lire = conv_lire;
            other = new_lire;
            mid_assign(MS[66], 54, STZ(new_lire, 113));
          }
          MI[39] = -1;
          MI[45] = -1;
          if (typed_blank)
            paint(MI, MS, MI[21], lire_case ? 68 : 54, space(lire_case ? 12 : 13), 7, 0);
          else
            show_other(MI, MS, lire_case, other);
          if (MI[41] < 1) MI[41] = -1;
          // Column 53 records which currency was typed, L or E; the other one was derived from it.
          mid_assign(MS[66], 53, typed_blank ? " " : lire_case ? "L" : "E");
          // The row must be in the file before R9007 calls PAREGGIO, which reads it from there and
          // not from MS(66).
          write_row(rec, MS[66]);
        }
      }
    }
  }
  // Totals move by the change only, so they need no new pass over the rows. A refusal that puts
  // MI(40) at 3 or more leaves them alone, but a confirmed delete counts whatever MI(40) holds.
  if (((lire_case || euro_case) && MI[40] < 3) || confirmed_delete) {
    S.TOTL += new_lire - old_lire;
    S.TOTE += new_euro - old_euro;
  }
  // Key 5 leaves the grid; -2 marks that the totals do not yet equal the balance in both
  // currencies.
  if (MI[41] == 5 && (S.TOTL != g.lire || S.TOTE != g.euro)) MI[523] = -2;
}

// --- R9007 ---------------------------------------------------------------------------------------

namespace {

// The work copy of a row delete: VARDOTNR.WKA, or .W + the year's two digits.
std::string work_copy_name() {
  // A year extension ending in 24 gives VARDOTNR.W24.
  const auto& S = state();
  const std::string ext = S.YEAREXT.empty() ? std::string("WKA") : "W" + right(S.YEAREXT, 2);
  return S.FIRMDIR + "VARDOTNR." + ext;
}

// Every row but `rec` written whole into the work copy, which then takes the
// file's place. False, with the message shown, when the copy could not be
// written or put in place: the rows are then as they were.
bool delete_row(int rec, int count) {
  auto& S = state();
  const std::string work = work_copy_name();
  const int rows = inventory_rows_channel();
  try {
    ChannelGuard guard;
    std::string name = work;
    int16_t mode = 129, ch = static_cast<int16_t>(dosfile::freefile()), reclen = kRowLength;
    WTKED004(name, mode, ch, reclen);
    // A failed open is reported in SE, not thrown; throwing here sends it through the same
    // clean-up as a failed read or write.
    if (S.SE != 0) throw platform::RuntimeError(S.SE, "open", work);
    guard.own(ch);
    std::string buf;
    long out = 0;
    // `out` advances only for rows kept, which closes the gap: with 5 rows and row 3 deleted, rows
    // 4 and 5 become 3 and 4.
    for (int i = 1; i <= count; ++i) {
      if (i == rec) continue;
      dosfile::get(rows, i, buf);
      dosfile::put(ch, ++out, buf);
    }
    guard.close();
  } catch (const platform::RuntimeError& e) {
    if (platform::dospath::file_exists(work)) {
      // A failure to remove the half-made copy is swallowed, so that the message names the first
      // error.
      try {
        dosfile::kill(work);
      } catch (const platform::RuntimeError&) {
      }
    }
    S.SE = 0;
    formcells::show("*" + platform::runtime_message(e.code) + " " + work + " Err=" + number_text(e.code));
    return false;
  }
  const std::string target = inventory_rows_name();
  // The rows' channel is closed before the copy replaces the file it has open. After that, on
  // success or failure, data file 6 is pointed at the newly obtained channel, as the old number no
  // longer holds.
  dosfile::close(rows);
  try {
    dosfile::rename_over(work, target);
  } catch (const platform::RuntimeError& e) {
    formcells::show("*" + platform::runtime_message(e.code) + " " + target + " Err=" + number_text(e.code));
    set_data_channel(6, inventory_rows_channel());
    return false;
  }
  set_data_channel(6, inventory_rows_channel());
  return true;
}

// GRIDRESET comes last, after the cells for the next form are set; it reads MI(16) to decide how
// many screens to restore. MI(470) at 0 replaces the row number set by R9007 and stands for a full
// load in PAREGGIO.
void back_to_the_form(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  S.KEY = -7;
  WTKED602();
  S.TOTL = 0;
  S.TOTE = 0;
  MI[17] = 2802;
  MI[437] = 1;
  MI[459] = 122;
  MI[460] = 0;
  MI[470] = 0;
  MI[471] = -1;
  GRIDRESET(MI, MS);
}

}  // namespace

// Turns a key into cursor moves, page changes or row changes, then lets PAREGGIO bring its tables
// in line. MI(51) is the window row counted from 0, MI(159) the record at the top of the window
// and MI(158) the number of rows.
void R9007(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  const int r = current_record(MI);
  if (r < 1) return;  // no row under the cursor: not the grid
  const int row = MI[21];
  // The hand-over to PAREGGIO: row, shift, window row and field. A shift of 0 means the row was
  // edited; cases 24 and 25 change it when rows move.
  MI[470] = r;
  MI[471] = 0;
  MI[472] = MI[51];
  MI[473] = MI[52];
  const bool last = r == MI[158];
  const bool bottom = MI[51] >= MI[152] - 1;
  int key = MI[41];
  bool repaint = false, cancelled = false, closed = false;
  // Any key but 25 withdraws a delete waiting for its second press, and the row loses its reversed
  // colours at the end.
  if (MI[528] != 0 && key != 25) {
    MI[528] = 0;
    cancelled = true;
    repaint = true;
  }
  bool open = false;
  // `open` is true only for a blank last row, the one waiting for input; it is neither followed by
  // another new row nor deleted.
  if (last) {
    MS[66] = read_row(r);
    open = blank(MS[66]);
  }

  // With no special key, finishing an amount on a filled last row goes on to a new row; elsewhere
  // the key becomes 19.
  if (key == -1 || key == 0) {
    if (MI[52] >= 4 && last && !open && MI[40] < 2)
      key = 22;
    else
      MI[41] = key = 19;
  }
  switch (key) {
    case 1: MI[41] = 15; break;
    case 2: MI[41] = 23; break;
    // On the first page the cursor just goes to the top; from a later page the window is set back
    // to record 1.
    case 3:
      if (MI[159] == 1) {
        MI[41] = 13;
        MI[51] = 0;
        MI[52] = 1;
      } else {
        MI[437] = 4;
        MI[53] = 0;
        MI[54] = 1;
        MI[159] = 1;
      }
      break;
    case 4: {
      // The page that holds the last row, the cursor on it.
      const int step = std::max(1, MI[153]);
      // With 25 rows and a step of 10 the page starts at record 21, and the cursor goes to window
      // row 4, since 21 + 4 = 25.
      MI[437] = 4;
      MI[159] = (std::max(1, MI[158]) - 1) / step * step + 1;
      MI[53] = MI[158] - MI[159];
      MI[54] = 1;
      break;
    }
    case 5:
      back_to_the_form(MI, MS);
      closed = true;
      break;
    case 10: MI[523] = 0; break;
    // When this key has just withdrawn a delete, that is all it does; otherwise the form is left
    // as abandoned (103).
    case 11:
      if (!cancelled) {
        S.SE = 103;
        MI[15] = 0;
        MI[17] = 0;
        GRIDRESET(MI, MS);
        closed = true;
      }
      break;
    case 13:
      MI[51] = 0;
      MI[52] = 1;
      break;
    case 17:
    case 18:
      if (MI[52] == 1) MI[41] = 0;
      break;
    case 21:
      // The last row of the window, or the last record when the page is not full.
      MI[51] = std::min(MI[158] - MI[159], MI[152] - 1);
      MI[52] = 1;
      break;
    case 22:
      // A new row is added only behind a filled one. From the bottom line the window also has to
      // move to show it.
      if (last && !open) {
        write_row(MI[158] + 1, space(kRowLength));
        ++MI[158];
        MI[52] = 1;
        if (bottom) {
          MI[437] = 104;
          MI[53] = -1;
          MI[54] = 1;
        }
      } else if (!last && !bottom && r < MI[158] && blank(read_row(r + 1))) {
        MI[205] = 1;
      }
      break;
    case 24: {
      // Copied from the end upwards, as the other direction would overwrite rows not yet moved.
      // Inserting at row 2 of 4 moves 4 to 5, 3 to 4 and 2 to 3, then blanks row 2.
      for (int i = MI[158]; i >= r; --i) write_row(i + 1, read_row(i));
      write_row(r, space(kRowLength));
      ++MI[158];
      MI[437] = 4;
      MI[471] = 1;
      break;
    }
    case 25:
      if (last && open) break;
      // The first press only marks the row in reversed colours and asks for a second one.
      if (MI[528] == 0) {
        MI[528] = -1;
        formcells::paint(row, 2, mid(MS[10 + row], 2, 78), 0, 7);
        formcells::show("Premere ancora una volta per eliminare la riga");
        break;
      }
      MI[528] = 0;
      repaint = true;
      // The last row is blanked in place, not removed, so the grid keeps a row to type in. MI(471)
      // stays 0 and PAREGGIO takes it as an edit.
      if (last) {
        write_row(r, space(kRowLength));
        formcells::show("Riga eliminata");
      } else if (delete_row(r, MI[158])) {
        formcells::show("Riga eliminata");
        --MI[158];
        MI[471] = -1;
        if (r > MI[158]) {
          if (MI[51] > 0)
            --MI[51];
          else if (MI[159] > 1)
            --MI[159];
        }
      }
      MI[437] = 4;
      break;
    default: break;
  }

  // A closed grid has nothing left to balance.
  if (closed) return;
  // Called after the file and MI(470)-MI(473) are final, because PAREGGIO reads the row from the
  // file and shifts its table by MI(471).
  PAREGGIO(MI, MS);
  if (!S.MSG.empty()) formcells::show(S.MSG);
  // -2 means PAREGGIO completed the amounts of the row to close its account, so the line on screen
  // is painted again from the layout.
  if (MI[471] == -2 || repaint) repaint_row(MS, row);
}

}  // namespace vardo
