// Sections: the switch; the checks; the record; the writing.
#include "programs/costrev/vardo38u.hpp"

#include <cmath>
#include <cstdint>

#include "accounting/archives/qfs.hpp"
#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/dire.hpp"
#include "library/files/vdodit.hpp"
#include "library/files/wtked004.hpp"
#include "library/files/wtkkill.hpp"
#include "library/format/stz.hpp"
#include "library/input/keypause.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/bios.hpp"
#include "platform/dosfile.hpp"
#include "programs/costrev/vardo38.hpp"
#include "programs/costrev/vardo38l.hpp"
#include "programs/frame/frame.hpp"

namespace vardo::costrev {
namespace {

namespace dosfile = platform::dosfile;

constexpr int kChannel = 3;

// Filled by handover_checks and read by handover_write. The fiscal code loaded before the print
// starts is the key under which the record is stored after it ends.
struct Handover {
  bool on = false;
  std::string fiscal;  // the firm's fiscal code (its VAT number for the 750 model)
};
Handover g;
ModuleReset reset_handover{"VARDO38U", [] { g = Handover{}; }};

// Shows a check's message: a message number at once, a text for `seconds`.
void refuse(const std::string& text, double seconds) {
  SharedState& S = state();
  g.on = false;
  // The status is saved around the message and the pause, so a refusal turns the hand-over off
  // without changing what the print itself sees in SE. A three-character number such as "498"
  // skips the pause.
  const int se = S.SE;
  S.MSG = text;
  WTKED100();
  if (text.size() > 4) pause_or_key(seconds);
  S.SE = se;
}

// The year is taken from characters 7 to 10 of the date text.
std::string current_year() { return mid(platform::bios::date_text(), 7, 4); }

struct Layout {
  std::string name;
  int length;
};
// File name and record length must be chosen together, because handover_write opens the file with
// this length and builds the record to it. A professional on the 740 model gives "740-E.USE" with
// 350 bytes.
Layout layout() {
  const Statement& st = statement();
  const char kind = st.PROFESSIONAL ? 'E' : 'G';
  if (st.MODEL750) return {std::string("750-") + kind + ".USE", st.PROFESSIONAL ? 337 : 508};
  return {std::string("740-") + kind + ".USE", st.PROFESSIONAL ? 350 : 566};
}

}  // namespace

bool& transfer_switch() { return g.on; }

// --- the checks -------------------------------------------------------------------------------

void handover_checks() {
  SharedState& S = state();
  const Statement& st = statement();
  const std::string& r = frame::frame().FIRMREC;
  if (!g.on || S.MASSCNT != 0) return;
  if (!(mid(r, 232, 1) > "0")) return refuse("*Manca codice Tipo regime: trasferimento inibito", 2);
  // Only the year just before the current one passes. With the clock in 2024, YEAR 2023 goes on,
  // 2024 is not yet active and 2022 no longer is.
  const int year = static_cast<int>(val(st.YEAR)), now = static_cast<int>(val(current_year()));
  if (year > now - 1) return refuse("*Trasferimento " + st.YEAR + " non ancora attivo", 2);
  if (year < now - 1) return refuse("*Trasferimento " + st.YEAR + " non pi\x97 attivo", 2);
  const std::string model = st.MODEL750 ? "750-" : "740-";
  const std::string folder = "\\KUDA-STD\\" + current_year() + "\\" + model + current_year() + "\\*.*";
  std::string here = folder, on_c = "C:" + folder;
  // The current drive is tried first and drive C second; one hit is enough. The folder carries the
  // current year, not the statement's.
  if (!DIRE(here) && !DIRE(on_c)) return refuse("Unico " + model + current_year() + " non installato", 1);
  if (st.REGISTER != 0) return refuse("498", 1);
  const std::string key = "GOLMAARC    05" + mid(r, 1, 6) + (st.MODEL750 ? "2000105811" : "2000104216");
  S.SE = 0;
  g.fiscal = QFS(key);
  // The lookup's status is copied before the next QFS call can change it, and SE is then cleared
  // so that a failed lookup does not reach the print. Status 210 is tested before the general
  // non-zero case because it has its own text.
  const int se = S.SE;
  QFS("");
  S.SE = 0;
  if (se == 210) return refuse("*Ditta non in GOLMA", 1);
  if (se != 0) return refuse("*GOLMA non accessibile", 1);
  // Only the 740 model is tested here. A blank code is refused for everybody; for a professional a
  // code whose first character sorts below "A", such as a digit, is refused too.
  if (!st.MODEL750 && (trim(g.fiscal).empty() || (st.PROFESSIONAL && char_at(g.fiscal, 1) < 'A')))
    return refuse("*Cod.fiscale non in GOLMA", 1);
}

// --- the record -------------------------------------------------------------------------------

namespace {

std::string handover_record(int length) {
  const Statement& st = statement();
  // Blanks plus CR LF give exactly `length` bytes, 348 + 2 for a length of 350. The line end must
  // stay last, since handover_write recognises the layout by it.
  std::string rec = space(length - 2) + "\r\n";
  // Column 4 is also where handover_write looks for the firm's earlier record, so the two
  // positions must change together.
  mid_assign(rec, 4, g.fiscal);
  mid_assign(rec, st.MODEL750 ? 16 : 21, "1");
  const auto& table = *st.LINES;
  const std::string& first = state().FIRM.size() > 1 ? state().FIRM[1] : frame::frame().FIRMREC;
  // Definition i belongs to TABLE[i + 1], and the second bound keeps that index inside the table.
  // A definition with "***" at position 14 ends the list early.
  for (size_t i = 0; i < table.size() && i + 1 < st.TABLE.size(); ++i) {
    const std::string& d = table[i];
    if (mid(d, 14, 3) == "***") break;
    const std::string column = mid(d, st.MODEL750 ? 73 : 69, 3);
    if (trim(column).empty()) continue;
    const bool total = char_at(d, 18) == 'T';
    if (total && !st.LUMPSUM) continue;
    const auto& row = st.TABLE[i + 1];
    double amount = row[Fiscal] / st.UNIT;
    const char mark = char_at(d, st.MODEL750 ? 76 : 72);
    if (mark == '.') amount *= 2;
    // The booked amount replaces the fiscal one. ADDEND takes the amount's sign before the cut
    // towards zero, so both signs round alike: with UNIT 1000 and ADDEND 0.5, -1600 becomes -1.6 -
    // 0.5 = -2.1 and then -2.
    if (mark == '*') amount = fix(row[Booked] / st.UNIT + sgn(row[Booked]) * st.ADDEND);
    const long at = static_cast<long>(val(column));
    mid_assign(rec, at, STZ(amount, 410));
    if (total && !st.PROFESSIONAL) {
      std::string code = mid(first, 301, 2);
      if (code == "60") code = "61";
      mid_assign(rec, at + 10, code);
    }
  }
  return rec;
}

}  // namespace

// --- the writing ------------------------------------------------------------------------------

void handover_write() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const Statement& st = statement();
  // A status above 101 means that the print was interrupted, and the file is then left as it was.
  if (!g.on || S.SE > 101) return;
  const Layout lay = layout();
  // The suite folder: the current folder of drive C.
  const std::string file = "C:" + lay.name;
  const std::string rec = handover_record(lay.length);
  // The second round is needed only when the first found a file of another layout and removed it.
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string name = file;
    int16_t mode = 10, ch = kChannel, len = static_cast<int16_t>(lay.length);
    S.SE = 0;
    WTKED004(name, mode, ch, len);
    if (S.SE > 0 && S.SE != 101) {
      S.MSG = "*Errore di accesso all'archivio " + lay.name;
      WTKED100();
      pause_or_key(8);
      return;
    }
    S.SE = 0;
    const long n = dosfile::records(kChannel);
    std::string first;
    if (n > 0) dosfile::get(kChannel, 1, first);
    // CR LF must end the first record and stand nowhere earlier in it. A 337-byte record read with
    // length 350 shows it too early, at 336; a 508-byte record read with length 337 lacks it at
    // the end. An empty file passes.
    const bool other = n > 0 && (instr(left(first, lay.length - 2), "\r\n") > 0 || right(first, 2) != "\r\n");
    if (other) {
      // Another layout: the file starts again empty.
      dosfile::close(kChannel);
      std::string kill = file;
      S.SE = -4;
      WTKKILL(kill);
      continue;
    }
    // A firm without a record is appended. Otherwise the first record with its code is
    // overwritten, so printing again does not add a second one: with five records, a match at 3
    // rewrites 3 and no match writes 6.
    long at = n + 1;
    std::string r;
    for (long i = 1; i <= n; ++i) {
      dosfile::get(kChannel, i, r);
      if (mid(r, 4, static_cast<long>(g.fiscal.size())) == g.fiscal) {
        at = i;
        break;
      }
    }
    dosfile::put(kChannel, at, rec);
    dosfile::close(kChannel);
    break;
  }
  const std::string& fr = frame::frame().FIRMREC;
  const std::string name = pad(mid(fr, 110, 72), 72);
  const long slash = instr(name, "/");
  // The line shows the code, the firm number split in two ("012034" as "012.034") and the name up
  // to its slash, if it has one.
  std::string text = pad(g.fiscal, 16) + " " + mid(fr, 1, 3) + "." + mid(fr, 4, 3) + " " +
                     rtrim(slash ? left(name, slash - 1) : name);
  VDODIT(text);
  std::string close;
  VDODIT(close);
  L.WMASK = std::string("Stampa terminata e collegata con il ") + (st.MODEL750 ? "750" : "740");
}

}  // namespace vardo::costrev
