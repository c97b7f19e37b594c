// Sections: the run's state; captions; the options; the recomputation and the
// report start; page geometry and headings; the page handling; the end; the
// program.
#include "programs/balance/vardo28.hpp"

#include <algorithm>
#include <cstdlib>

#include "accounting/archives/firmfiles.hpp"
#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/format/xdate.hpp"
#include "library/print/wtked141.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"
#include "programs/balance/vardo28run.hpp"
#include "programs/balance/vdocalbil.hpp"
#include "programs/balance/vdointbil.hpp"
#include "programs/frame/frame.hpp"
#include "programs/frame/groupmembers.hpp"

namespace vardo::balance28 {
namespace {

namespace dosfile = platform::dosfile;

// State of one print, shared by the functions here and handed out through run(). VARDO28 puts a
// fresh one in place at its start, so nothing carries over from an earlier print.
Run g_run;
ModuleReset reset_run{"VARDO28", [] { g_run = Run{}; }};

}  // namespace

Run& run() { return g_run; }

// --- captions -----------------------------------------------------------------------------

std::array<std::string, 26> captions(char lang) {
  // Both languages fill the same 26 places and the callers pick them by index: 20 to 22 are
  // reached as EXCLKIND + 19, 24 takes the number ACT after its first dot, and an inventory book
  // overwrites 0, 18 and 19. Moving a caption means moving it in both lists and at these uses.
  if (lang == 'D')
    return {"Bilanz", "am", "vom", "bis", "Mwst.nr.", "   \xff",
            "Aktiva     Passiva    Erloese    Kosten                           Kunden     Lieferanten",
            "-- VERMOEGENSSITUATION --", "---- ERFOLGSRECHNUNG ----", "---- ORDNUNGSKONTEN -----",
            "--- KUNDENVERZEICHNIS ---", "- LIEFERANTENVERZEICHNIS ", "Insgesamt", "Gewinn des Gj", "Verlust des Gj",
            "Summe zum Ausgleich", "Achtung! Saldofehler zw.Vermoegensituation u.Erfolgsrechnung",
            "Achtung! Saldofehler in der Vereinfachtenbuchhaltung", "** ZUSAMMENFASSUNG NACH GRUPPEN **",
            "******  KONTENVERZEICHNIS  *******", "ohne Eroeffnungsbil.", "ohne Schlussbilanz",
            "ohne Eroef/Schlussbil.", "------ Sammelbilanz -------", "***** Betriebstaetigkeit Nr.  *****",
            "Rundungsdifferenz"};
  return {"Bilancio", "al", "dal", "al", "part.IVA", "pag.",
          "Attivita'  Passivita' Ricavi     Costi                            Clienti    Fornitori  ",
          " SITUAZIONE PATRIMONIALE ", "- RENDICONTO ECONOMICO --", "---- CONTI D'ORDINE -----",
          "--- DETTAGLIO CLIENTI ---", "-- DETTAGLIO FORNITORI --", "Totale", "Utile d'esercizio",
          "Perdita d'esercizio", "Totale a pareggio", "Attenzione! Sbilancio tra Patrimoniale ed Economico",
          "Attenzione! Sbilancio nei conti della Semplificata", "****** RIEPILOGO PER MASTRI ******",
          "******  BILANCIO PER CONTI  ******", "escluso Bil.apertura", "escluso Bil.chiusura", "esclusi Bil.ap/chius.",
          "--- Bilancio collettivo ---", "* Gestione attivita' aziendale n.  *", "Diff.arrotondamento"};
}

namespace {

// --- the options -------------------------------------------------------------------------------

void read_options() {
  // Cuts the options out of S.CA at fixed offsets from S.P21. ACT, CUR, LAYOUT, LANG and PLACE
  // fall back to a default when the character is not an accepted one; SHOWN, BYSIGN and REGLINES
  // are taken as they come.
  SharedState& S = state();
  LibraryBlock& L = lib();
  Run& R = g_run;
  frame::FrameState& f = frame::frame();
  const std::string& firm = f.FIRMREC;
  // Padded to the full length, so that one() has a character to return even where S.CA ends early.
  auto at = [&](int offset, int len) { return pad(mid(S.CA, S.P21 + offset, len), len); };
  auto one = [&](int offset) { return at(offset, 1)[0]; };
  L.WROW = firm;
  S.MSG.clear();
  R.INVBOOK = char_at(firm, 241) == 'I';
  R.FROM = at(0, 6);
  R.TO = at(15, 6);
  R.COLL = one(30) == 'S';
  R.ACT = one(36) >= '1' && one(36) <= '9' ? one(36) - '0' : 0;
  const char cur = one(45);
  R.CUR = cur == 'B' || cur == 'E' || cur == 'A' ? cur : 'L';
  const char ex = one(51);
  // The kind also selects the caption: "A" gives 1 and so caption 20, "C" or "S" gives 2 and 21,
  // "E" gives 3 and 22. With 0 nothing is excluded.
  R.EXCLKIND = ex == 'A' ? 1 : ex == 'C' || ex == 'S' ? 2 : ex == 'E' ? 3 : 0;
  R.LAYOUT = one(57);
  if (!among("CDEMUV", R.LAYOUT)) R.LAYOUT = 'D';
  // After these two swaps an inventory book can only have layout D, E, U or V.
  if (R.INVBOOK && R.LAYOUT == 'M') R.LAYOUT = 'V';
  if (R.INVBOOK && R.LAYOUT == 'C') R.LAYOUT = 'E';
  R.LANG = one(66) == 'D' ? 'D' : 'I';
  R.SHOWN = one(72);
  R.CODES = one(81) == 'S';
  R.BYSIGN = one(85);
  R.CS = at(90, 2);
  R.PLACE = one(104) >= '0' && one(104) <= '3' ? one(104) - '0' : 0;
  // A blank sorts below "0", so an option left empty counts as off.
  R.DETAIL = one(110) > '0';
  R.NOTES = one(115) > '0';
  R.REGHEAD = one(120) == 'B';
  R.REGLINES = one(121);
  R.REGIME = S.REGIME;
  const std::string rec = mid(S.CA, S.P21, S.P22);
  // This option is found by its marker instead of an offset, and its value is the second character
  // after "%s". Without the marker the value of the fresh Run stands.
  if (const long s = instr(rec, "%s")) R.REGLOOKUP = char_at(rec, s + 3) == '0';
  R.TOPMARGIN = f.DEST != 'A';

  balance::set_inputs(28, R.CUR, R.EXCLKIND, R.EXCLKIND == 0 ? "" : std::string(1, ex), R.COLL, R.ACT, firm);
  const balance::LedgerRanges lr = balance::ledger_ranges(firm);
  R.CUSTLETTERS = lr.cust_letters;
  R.SUPPLETTERS = lr.supp_letters;
  R.CUSTFROM = lr.cust_from, R.CUSTTO = lr.cust_to, R.SUPPFROM = lr.supp_from, R.SUPPTO = lr.supp_to;

  L.P4 = R.INVBOOK ? "INVENTARI" : "BILANCIO-TR";
  frame::frame().hooks.prep_message = S.MASSCNT > 0 ? "" : L.P4 + " Preparazione stampa in corso...";

  // Outside a mass print the period must lie within the data kept (a mass
  // print was checked by the frame already).
  if (S.MASSCNT <= 0) {
    f.PERIOD = R.FROM + R.TO;
    // The date checked against is the one in columns 92 to 97 of the firm record when column 97 is
    // filled, else 31 December of the year in columns 22 and 23: "97" gives "311297".
    if (!frame::journal_check(char_at(firm, 97) >= '0' ? mid(firm, 92, 6) : "3112" + mid(firm, 22, 2)))
      frame::frame_end();
  }
}

// --- the recomputation and the report start -------------------------------------------------------

void before_report() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  Run& R = g_run;
  frame::FrameState& f = frame::frame();
  balance::BalanceInputs& B = balance::balance_inputs();
  // In a mass print the twelve characters of PERIOD replace the dates of the options:
  // "010197311297" gives from 010197 and to 311297. Both B and R take them, so that the
  // recomputation and the headings use the same period.
  const bool mass = S.MASSCNT > 0 && f.PERIOD.size() == 12;
  B.BALFROM = R.FROM = mass ? left(f.PERIOD, 6) : R.FROM;
  B.BALTO = R.TO = mass ? mid(f.PERIOD, 7, 6) : R.TO;
  L.WROW = f.FIRMREC;
  balance::VDOCALBIL();
  if (S.SE == 103) L.WMASK = "*" + L.P4 + " Stampa interrotta";
  if (S.SE != 0) {
    S.MSG.clear();
    // 103 marks an interrupted print and is kept; any other error of the recomputation is passed
    // on as 102.
    if (S.SE != 103) S.SE = 102;
    frame::frame_end();
  }
  if (R.INVBOOK && R.DETAIL && !detail_check()) {
    // A message that begins with "*" is already an error text, and the general one must not
    // overwrite it.
    if (L.WMASK.empty() || L.WMASK[0] != '*') L.WMASK = "*Errore nel dettaglio rimanenze";
    S.SE = 102;
    frame::frame_end();
  }
  S.SE = 0;
  const int len = f.pagelen;
  // A page length of 72 gives "0172", which the next line turns into "1172" for CUR "L" or "A".
  L.WOUT = "01" + right("0" + number_text(len), 2);
  if (R.CUR == 'L' || R.CUR == 'A') L.WOUT[0] = '1';  // a form without decimals
}

// --- page geometry and headings -------------------------------------------------------------------

void after_report() {
  // The order matters here: the captions must be final before heading_lines() reads them, and
  // VDOINTBIL gets a pointer to R.HDR, so the lines are copied to the frame only after it has run.
  SharedState& S = state();
  LibraryBlock& L = lib();
  Run& R = g_run;
  frame::FrameState& f = frame::frame();
  if (R.REGHEAD) {
    R.WIDTH = R.INVBOOK ? 68 : 66;
    R.AMTCOL = 37;
    f.pagelen = R.REGLINES == '1' ? 66 : R.REGLINES == '3' ? 70 : 72;
    f.BODYLEN = 25;
  } else {
    R.WIDTH = 72;
    R.AMTCOL = R.INVBOOK ? 53 : 40;
    // A page of 72 lines leaves a body of 59.
    f.BODYLEN = static_cast<int16_t>(f.pagelen - 13);
    if (f.DEST != 'A') f.LEFTMARGIN = 5;
  }
  // A count equal to BODYLEN means a full page, just as new_page() sets it, so outside registry
  // mode the report starts with no room left.
  f.LINECNT = f.BODYLEN;
  S.PAGELEN = f.pagelen;
  R.INDENT = R.CODES ? 6 : 2;

  R.CAP = captions(R.LANG);
  if (R.INVBOOK) {
    const std::string date = left(R.FROM, 4) == "0101" ? SHOWDATE(R.TO) : SHOWDATE(R.FROM) + "-" + SHOWDATE(R.TO);
    R.CAP[0] = "Libro inventari";
    R.CAP[18] = left("****** BILANCIO AL " + date + " ******", 16);
    R.CAP[19] = "** DETTAGLI AL BILANCIO " + date + " **";
    if (!among("MUV", R.LAYOUT)) R.CAP[19] = R.CAP[18];
    if (R.REGHEAD) R.CAP[18].clear();
  }

  R.HDR = heading_lines();
  // Adds three empty lines to the six of heading_lines(); registry_out() skips those that are
  // still empty when it prints.
  if (R.REGHEAD) R.HDR.resize(9);
  balance::IntbilInput in;
  in.profile = balance::intbil_profile(28);
  in.HDR = &R.HDR;
  in.REGHEAD = R.REGHEAD;
  in.REGLOOKUP = R.REGLOOKUP;
  in.TOPMARGIN = R.TOPMARGIN;
  in.BALFROM = R.FROM;
  in.BALTO = R.TO;
  in.EXCLKIND = R.EXCLKIND;
  in.exclusion = R.EXCLKIND > 0 ? R.CAP[static_cast<size_t>(R.EXCLKIND + 19)] : "";
  in.firm = f.FIRMREC;
  balance::VDOINTBIL(in);
  if (S.SE != 0) frame::refuse("*Errore di accesso all'archivio GOLMA");
  // The frame ends every heading line after line 0 itself.
  f.HDR.clear();
  for (size_t i = 0; i < R.HDR.size(); ++i) {
    std::string h = R.HDR[i];
    if (i >= 1 && !h.empty() && h.back() == '\r') h.pop_back();
    // The page number goes after the slot: the line keeps its full width.
    if (instr(ucase(h), "PAG.") || instr(h, "\xff")) h = pad(h, 72);
    f.HDR.push_back(h);
  }
  (void)L;
}

}  // namespace

std::vector<std::string> heading_lines() {
  Run& R = g_run;
  const frame::FrameState& f = frame::frame();
  const std::string& firm = f.FIRMREC;
  const std::array<std::string, 26>& C = R.CAP;
  std::vector<std::string> H(6, space(72));
  H[0].clear();
  // Name, address and town stand in one field, divided by slashes. Without a slash the first 40
  // characters are the name, and address and town stay empty.
  std::string field = mid(firm, 110, 72);
  const long s1 = instr(field, "/");
  const std::string name = s1 > 0 ? left(field, s1 - 1) : left(field, 40);
  std::string address, town;
  if (s1 > 0) {
    const std::string rest = mid(field, s1 + 1);
    const long s2 = instr(rest, "/");
    address = s2 > 0 ? left(rest, s2 - 1) : rest;
    town = s2 > 0 ? mid(rest, s2 + 1) : "";
    // A number run together with the town gets a blank: "39100BOLZANO" becomes "39100 BOLZANO".
    if (std::isdigit(static_cast<unsigned char>(char_at(town, 5))) && char_at(town, 6) != ' ' && char_at(town, 6) != '\0')
      town = left(town, 5) + " " + mid(town, 6);
  }
  const long col = R.COLL ? 9 : 10;
  const long star = R.INVBOOK ? 43 : 50;
  const bool jan = left(R.FROM, 4) == "0101";
  mid_assign(H[1], 1, left(firm, 3) + "." + mid(firm, 4, 3));
  mid_assign(H[1], col, rtrim(name));
  mid_assign(H[1], star, "* " + C[0]);
  mid_assign(H[1], 61, jan ? C[1] : C[2]);
  mid_assign(H[1], 65, SHOWDATE(jan ? R.TO : R.FROM));
  if (R.ACT > 0) {
    std::string a = C[24];
    if (const long dot = instr(a, ".")) mid_assign(a, dot + 1, std::to_string(R.ACT));
    mid_assign(H[2], col, a);
  } else {
    mid_assign(H[2], col, rtrim(address));
    mid_assign(H[2], star, "*");
  }
  if (!jan) {
    mid_assign(H[2], 61, C[3]);
    mid_assign(H[2], 65, SHOWDATE(R.TO));
  }
  if (R.ACT == 0) {
    mid_assign(H[3], col, rtrim(town));
    mid_assign(H[3], star, "*");
    const std::string vat = mid(firm, 187, 11);
    // Compared as text: blanks sort below the zeros, so an empty number is left out just like one
    // of eleven zeros.
    if (vat > "00000000000") {
      mid_assign(H[3], 52, C[4]);
      mid_assign(H[3], 62, vat);
    }
  }
  H[4] = string_of(72, '-');
  mid_assign(H[5], 67, C[5]);
  if (R.COLL) mid_assign(H[5], 14, C[23]);
  if (R.EXCLKIND > 0) {
    const std::string& x = C[static_cast<size_t>(R.EXCLKIND + 19)];
    if (trim(mid(H[2], 52, 21)).empty())
      mid_assign(H[2], 52, x);
    else
      mid_assign(H[4], 52, x);
  }
  if (R.COLL && frame::count_group_members(true).differ)
    frame::place_group_members({&H[1], &H[2], &H[3]}, frame::kPlainMembers);
  return H;
}

// --- the page handling ----------------------------------------------------------------------------

namespace {

// Prints one line through the shared WLINE. An SE above 101 becomes a throw, so the report's loops
// unwind to VARDO28 without testing SE after each line.
void send(const std::string& line) {
  LibraryBlock& L = lib();
  L.WLINE = line;
  state().PRTCMD = 0;
  WTKED141();
  if (state().SE > 101) throw Stopped{};
}

// Registry mode: the heading on the first page only, empty lines left out,
// the page number at the end of the line that fills a page.
void registry_out(const std::string& text) {
  Run& R = g_run;
  frame::FrameState& f = frame::frame();
  // 101 still counts as a running print: send() and VARDO28 stop only above it.
  if (state().SE < 100) state().SE = 101;
  std::string prefix;
  if (R.REGFIRST) {
    for (size_t i = 0; i < R.HDR.size(); ++i)
      if (!R.HDR[i].empty()) send(R.HDR[i]);
    R.REGFIRST = false;
    f.HEADDONE = true;
    R.REGPAGE = 1;
    R.REGLINE = 0;
  } else if (R.REGLINE >= f.BODYLEN) {
    // The form feed travels at the head of the next line instead of being sent when the page
    // fills, so a report that ends on a full page starts no further one.
    prefix = "\x0c";
    ++R.REGPAGE;
    R.REGLINE = 0;
  }
  ++R.REGLINE;
  std::string line = text;
  const bool condensed = !line.empty() && line.find('\x0f') != std::string::npos;
  const std::string number = right("0" + number_text(R.REGPAGE), 2);
  if (condensed) {
    // The condensed form ends with CHR(18): the number goes before it.
    if (R.REGLINE == f.BODYLEN) line = pad(line.substr(0, line.size() - 1), 96) + number + "\x12";
  } else {
    line = space(8) + rtrim(line);
    // The eight blanks of the margin count in the width: with WIDTH 66 the line is padded to 74
    // and the number starts in column 75.
    if (R.REGLINE == f.BODYLEN) line = pad(line, 8 + R.WIDTH) + number;
  }
  send(prefix + line + "\r");
}

}  // namespace

// Prints one body line by the registry route or by the frame's; both throw Stopped when SE rises
// above 101. Registry mode ignores gap and keep. A blank text also sets printed, which closing()
// reads to tell an empty report.
void out(const std::string& text, int gap, bool keep) {
  Run& R = g_run;
  frame::FrameState& f = frame::frame();
  R.printed = true;
  if (R.REGHEAD) {
    if (!trim(text).empty()) registry_out(text);
    return;
  }
  f.GAPBEFORE = static_cast<int16_t>(gap);
  // The minus sign carries the keep request to PAGEBREAK while the size remains the line count,
  // which is why lines_left() takes the absolute value. A count of 0 cannot carry a sign.
  if (keep && f.LINECNT > 0) f.LINECNT = static_cast<int16_t>(-f.LINECNT);
  lib().WLINE = rtrim(text);
  frame::PAGEBREAK();
  if (state().SE > 101) throw Stopped{};
}

// With a body of 59 lines and LINECNT at -20, 39 are left. In registry mode the whole body is free
// until the first line has gone out.
int lines_left() {
  const Run& R = g_run;
  const frame::FrameState& f = frame::frame();
  if (R.REGHEAD) return R.REGFIRST ? f.BODYLEN : f.BODYLEN - R.REGLINE;
  return f.BODYLEN - std::abs(f.LINECNT);
}

// Just marks the page as full; the break comes with the next line printed, so a second call in a
// row changes nothing. A registry that has not started yet is left alone, since its first line
// opens a page anyway.
void new_page() {
  Run& R = g_run;
  frame::FrameState& f = frame::frame();
  if (R.REGHEAD) {
    if (!R.REGFIRST) R.REGLINE = f.BODYLEN;
  } else {
    f.LINECNT = f.BODYLEN;
  }
}

namespace {

// --- the end -------------------------------------------------------------------------------------------

void closing() {
  // Closes channels 3 and 4, then reports a print that started but never reached out(). An
  // interruption, or an error text already in WMASK, goes before that message.
  SharedState& S = state();
  LibraryBlock& L = lib();
  const Run& R = g_run;
  const frame::FrameState& f = frame::frame();
  firmfiles::close(3);
  firmfiles::close(4);
  if (f.PRINTSTARTED && !R.printed && S.SE != 103 && (L.WMASK.empty() || L.WMASK[0] != '*')) {
    L.WMASK = "*" + L.P4 + " Nulla da stampare";
    S.SE = 102;
  }
}

void closing_line() {
  frame::closing_line();
  balance::balance_end();
}

}  // namespace

}  // namespace vardo::balance28

namespace vardo {

void VARDO28() {
  using namespace balance28;
  SharedState& S = state();
  LibraryBlock& L = lib();
  // The fresh state must be in place before frame_start() gets the hooks, because they write the
  // options and the geometry into it.
  g_run = Run{};
  frame::Hooks hooks;
  hooks.options = [] { read_options(); };
  hooks.report = [] { before_report(); };
  hooks.headings = [] { after_report(); };
  hooks.closing = [] { closing(); };
  hooks.closing_line = [] { closing_line(); };
  frame::frame_start(28, hooks);
  Run& R = g_run;
  try {
    // The success text is set in advance, and a failure replaces it with one that begins with "*",
    // the mark that the later tests look for.
    L.WMASK = L.P4 + " Stampa terminata";
    // Each phase runs while the print goes on (a failure or a stop ends it).
    if (R.PLACE == 1 || R.PLACE == 3) inventory_detail();
    // When classify() returns false, summary and listing are skipped, and so is a detail with
    // PLACE 2, but the notes can still follow.
    if (S.SE <= 101 && R.PLACE != 3 && classify()) {
      summary();
      listing();
      if (R.PLACE == 2) inventory_detail();
    }
    if (S.SE <= 101 && R.NOTES && R.PLACE != 3) notes();
  } catch (const Stopped&) {
    // SE above 101: the frame's end follows.
  } catch (const platform::RuntimeError& e) {
    S.SE = e.code;
    if (L.WMASK.empty() || L.WMASK[0] != '*') L.WMASK = "*" + L.P4 + " Err=" + number_text(e.code);
  }
  if (S.SE == 103 && (L.WMASK.empty() || L.WMASK[0] != '*')) L.WMASK = "*" + L.P4 + " Stampa interrotta";
  frame::frame_end();
}

}  // namespace vardo
