#include "programs/books/vdobol.hpp"

#include <string>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked004.hpp"
#include "library/format/stz.hpp"
#include "library/format/xdate.hpp"
#include "library/input/keypause.hpp"
#include "library/input/wtkmouse.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"
#include "programs/books/books.hpp"

namespace vardo::books {
namespace {

namespace dosfile = platform::dosfile;
using std::string;

constexpr int kChannel = 6;
constexpr int kRecord = 18;

struct Bol {
  bool opened = false;   // record mode was called in this run (the open was tried)
  bool open_ok = false;  // the work file was made
  string last;           // journal position of the last record written
  long written = 0;      // records written
};

Bol g;
ModuleReset g_reset{"VDOBOL", [] { g = Bol{}; }};

// The work file of the firm: a bare name, kept in the workstation's work folder.
string work_name() { return "RWO" + mid(state().FIRMDIR, 6, 5); }

void show(const string& text) {
  state().MSG = text;
  WTKED100();
}

// Waits for a key or a click, KEY and WKEY kept.
void wait_key() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const int key = S.KEY;
  const string wkey = L.WKEY;
  S.KEY = 0;
  WTKMOUSE();
  S.KEY = key;
  L.WKEY = wkey;
}

void record_position(float page, float line) {
  SharedState& S = state();
  if (!g.opened) {
    g.opened = true;
    string name = work_name();
    int16_t mode = 129, ch = kChannel, len = kRecord;
    WTKED004(name, mode, ch, len);
    g.open_ok = S.SE == 0 && dosfile::is_open(kChannel);
  }
  if (!g.open_ok) return;
  const string pos = pad(mid(S.JRREC, 9, 6), 6);
  if (pos == g.last) return;
  try {
    dosfile::put(kChannel, g.written + 1, pos + " " + STZ(page, 304) + STZ(line, 305) + "\r\n");
    ++g.written;
    g.last = pos;
  } catch (const platform::RuntimeError&) {
    g.open_ok = false;  // a record that cannot be written leaves the transfer in error
  }
}

// The transfer over the journal on channel 1; its status (0 done).
int transfer(bool register_layout) {
  string w = lib().WROW;
  if (w.size() < 366) w.resize(366, ' ');
  const string start = DATEKEY(mid(w, 40, 6));
  const string limit = DATEKEY(mid(w, 46, 6)) + mid(w, 24, 6);
  const string fy = mid(w, 86, 2) > "00" ? mid(w, 86, 12) : "0101" + mid(w, 16, 2) + "3112" + mid(w, 22, 2);
  long in_range = 0, matched = 0, zero = 0;
  string wrec, wpos;  // the work record under the pointer and its position ("" before the first)
  long wn = 0;
  const long works = dosfile::records(kChannel);
  const long rows = dosfile::records(1);
  string row;
  for (long r = 1; r <= rows; ++r) {
    dosfile::get(1, r, row);
    if (row[0] != 'F' || !below(row[1], 'D')) continue;
    if (!(mid(row, 19, 1) > "4" || mid(row, 41, 2) != "  ")) continue;
    const string pos = mid(row, 9, 6);
    const string k = FISCALKEY(mid(row, 15, 4), fy);
    if (k + pos > limit) break;
    string upd = row;
    upd[1] = 'A';
    if (k >= start) {
      mid_assign(upd, 114, space(9));
      ++in_range;
      if (register_layout && mid(row, 19, 3) == "000") ++zero;
      int advances = 0;
      while (wpos < pos) {
        if (++advances > 1) return 111;
        ++wn;
        if (wn <= works) {
          dosfile::get(kChannel, wn, wrec);
          wpos = left(wrec, 6);
        } else {
          wpos = "ZZZZZZ";
        }
      }
      if (wpos == pos) {
        mid_assign(upd, 114, mid(wrec, 8, 9));
        ++matched;
      }
    }
    if (upd != row) dosfile::put(1, r, upd);
  }
  if (in_range > 0 && matched == 0) return 111;
  if (in_range == 0) return 110;
  if (matched + zero < in_range) return 109;
  return 0;
}

}  // namespace

void VDOBOL(float& page, float& line) {
  SharedState& S = state();
  const string msg = S.MSG;
  const int se = S.SE;
  if (page > 0) {
    record_position(page, line);
  } else if (g.opened) {
    show("Trasferimento pag/riga Bollato ai Registri Iva..");
    int status = 111;
    if (g.open_ok) try {
        status = transfer(page < 0);
      } catch (const platform::RuntimeError&) {
        status = 111;  // a journal or work record that cannot be read or written
      }
    if (dosfile::is_open(kChannel)) dosfile::close(kChannel);
    g = Bol{};
    switch (status) {
      case 109: show("*Pag/riga Bollato solo parzialmente su Reg.Iva"); break;
      case 110: show("*Pag/riga Bollato non trasferiti ai Registi Iva"); break;
      case 111: show("*Errore di trasferimento pag/riga Bollato"); break;
      default: show("Trasferim. pag/riga Bollato ai Reg.Iva eseguito"); break;
    }
    if (status != 0) wait_key();
    else pause_or_key(2);
    S.MSG = msg;
    S.SE = status != 0 ? status : se;
    return;
  }
  S.MSG = msg;
  S.SE = se;
}

}  // namespace vardo::books
