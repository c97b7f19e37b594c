#include "journalentry/jerecalc.hpp"

#include <string>

#include "accounting/archives/firmfiles.hpp"
#include "accounting/balance/vdobil.hpp"
#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/state.hpp"
#include "library/files/vdopy.hpp"
#include "library/input/keypause.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
using platform::RuntimeError;

constexpr int kBalance = 4;
constexpr int kMismatch = 101;

std::string archive_name() {
  const SharedState& S = state();
  return S.FIRMDIR + "ARCOG" + S.YEAREXT;
}

std::string backup_name() {
  const SharedState& S = state();
  return S.FIRMDIR + "ARCOG.L" + right(S.YEAREXT, 2);
}

bool exists(const std::string& dos) { return platform::dospath::file_exists(dos); }

// Channel 2 on the archive again (ARREC its buffer); SE as the open left it.
bool reopen_archive() {
  SharedState& S = state();
  int ch = 2;
  if (!firmfiles::open(archive_name(), 120, ch, 128)) return false;
  S.ARREC = space(128);
  return true;
}

// The firm status as the balance computation takes it: the period of the
// fiscal-year dates, or the calendar years of the journal.
std::string balance_status(const std::string& firm) {
  std::string row = pad(firm, 366);
  if (mid(row, 86, 2) > "00") {
    mid_assign(row, 12, mid(row, 86, 12));
  } else {
    const std::string period = "0101" + mid(row, 16, 2) + "3112" + mid(row, 22, 2);
    mid_assign(row, 12, period);
    mid_assign(row, 86, period);
  }
  return row;
}

// Runs the balance computation and takes the totals into the archive; SE 0,
// the computation's code or 101 (the balance file twice out of line).
void compute(bool euro, int mode) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  for (int round = 0; round < 2; ++round) {
    // The balance file is written anew: no channel of ours may hold it.
    firmfiles::close(kBalance);
    L.WSKEY = space(5);
    L.WMODE = mode;
    VDOBIL();
    if (S.SE != 0) return;
    int ch = kBalance;
    if (!firmfiles::open(S.FIRMDIR + "ARCOG.BIL", 120, ch, 160)) return;
    bool aligned = true;
    const long n = dosfile::records(2);
    std::string rec, bal;
    for (long r = 1; r <= n && aligned; ++r) {
      dosfile::get(2, r, rec);
      dosfile::get(kBalance, r, bal);
      if (left(bal, 8) != left(rec, 8)) aligned = false;
    }
    if (!aligned) {
      mid_assign(L.WROW, 364, "*");
      continue;
    }
    for (long r = 1; r <= n; ++r) {
      dosfile::get(2, r, rec);
      if (char_at(rec, 1) != 'C' || char_at(rec, 2) >= 'c') continue;
      dosfile::get(kBalance, r, bal);
      mid_assign(rec, 97, mid(bal, euro ? 129 : 97, 24));
      dosfile::put(2, r, rec);
    }
    return;
  }
  S.SE = kMismatch;
}

// Header record 3 of the archive and of the balance file, and the firm status.
void mark_header(bool euro) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  std::string rec;
  dosfile::get(2, 3, rec);
  if (S.FIRMDISK == 0) {
    mid_assign(rec, 16, mki(static_cast<int16_t>(cvi(mid(rec, 16, 2)) + 1)));
    mid_assign(rec, 97, " ");
  }
  // The currency wanted (127) is written with the one the totals are now
  // in (128), so that taking 364-366 back from the header keeps the switch.
  mid_assign(rec, 127, euro ? "E" : "L");
  mid_assign(rec, 128, euro ? "E" : "L");
  mid_assign(rec, 126, std::string(1, char_at(L.WROW, 364)));
  dosfile::put(2, 3, rec);
  std::string bal;
  dosfile::get(kBalance, 3, bal);
  mid_assign(bal, 1, left(rec, 128));
  dosfile::put(kBalance, 3, bal);
  std::string& firm = current_firm_record();
  if (firm.size() < 366) firm = pad(firm, 366);
  mid_assign(firm, 254, mid(rec, 16, 2));
  mid_assign(firm, 335, mid(rec, 97, 1));
  mid_assign(firm, 364, mid(rec, 126, 3));
}

std::string failure_text(int code) {
  switch (code) {
    case -1: return "*Primanota errata: eseguire ricalcolo Bilancio  ";
    case 103: return "Conversione valuta interrotta";
    case 109: return "Conversione valuta non riuscita";
    default: return "Correzione arrotondamento importi non riuscita  ";
  }
}

// The backup copy takes the archive's place in one step; a rename that
// fails leaves both files and says so.
void restore_archive() {
  SharedState& S = state();
  if (!exists(backup_name())) return;
  firmfiles::close(2);
  try {
    dosfile::rename_over(backup_name(), archive_name());
  } catch (const RuntimeError& e) {
    S.MSG = "*Archivio non ripristinato (errore" + str(e.code) + "): copia in ARCOG.L" + right(S.YEAREXT, 2);
  }
  const std::string msg = S.MSG;
  const int se = S.SE;
  reopen_archive();
  S.MSG = msg;
  S.SE = se;
}

}  // namespace

void JERECALC() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  std::string& firm = current_firm_record();
  if (firm.size() < 366) firm = pad(firm, 366);
  const bool euro = char_at(firm, 365) == 'E';
  const bool now_euro = char_at(firm, 366) == 'E';
  const int mode = L.WMODE == 100 ? 100 : 0;
  std::string text = euro ? "Calcolo Bilancio..." : "Calcolo Bilancio in Lire...";
  if (euro == now_euro) text = "Ric" + mid(text, 2);
  S.MSG = text;
  WTKED100();
  S.SE = 0;
  int code = 0;
  try {
    firmfiles::close(2);
    std::string source = archive_name(), target = backup_name() + ">NUL";
    L.WMODE = 1024;
    VDOPY(source, target);
    L.WMODE = 0;
    code = S.SE;
    if (!reopen_archive() && code == 0) code = S.SE != 0 ? S.SE : 108;
    if (code == 0) {
      L.WROW = balance_status(firm);
      compute(euro, mode);
      code = S.SE;
    }
    if (code == 0) {
      mark_header(euro);
      S.MSG = euro ? "" : "Importi in Lire";
      firmfiles::close(kBalance);
      dosfile::kill(backup_name());
    }
  } catch (const RuntimeError& e) {
    code = e.code;
  }
  if (code != 0) {
    S.MSG = failure_text(code);
    mid_assign(firm, 365, std::string(1, char_at(firm, 366)));
    firmfiles::close(kBalance);
    restore_archive();
    if (!dosfile::is_open(2)) reopen_archive();
    S.SE = code;
    return;
  }
  S.SE = 0;
}

void JECURSWAP() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  std::string& firm = current_firm_record();
  if (firm.size() < 366) firm = pad(firm, 366);
  const char mark = char_at(firm, 364), wanted = char_at(firm, 365), held = char_at(firm, 366);
  const bool act = mark == '@' || wanted != held || (held == 'E' && L.WVATOP == 0) || (held == 'L' && L.WVATOP < 0);
  if (!act) return;
  if (mark == '@' || S.FLDAUX != 0) {
    mid_assign(firm, 364, "*");
    std::string rec;
    dosfile::get(2, 3, rec);
    mid_assign(rec, 126, "*");
    dosfile::put(2, 3, rec);
  }
  mid_assign(firm, 365, L.WVATOP != 0 ? "E" : "L");
  JERECALC();
  S.MSGLEN = 48;
  WTKED100();
  S.SE = 0;
  L.WMODE = 0;
  S.MSGLEN = 48;
}

}  // namespace vardo
