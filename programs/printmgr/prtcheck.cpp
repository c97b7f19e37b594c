/*
 * Weighs a chosen print line against the firm's status record, CA and the run's counters, and
 * leaves the verdict in MSG. Control runs straight down check_print, with one early return that
 * asks for the menu instead. The order matters, since a later refusal overwrites an earlier one;
 * extra_check comes last and is entered only while MSG is still empty. Line columns are numbered
 * as in the full record, and col takes off kLineOffset before reading.
 */
#include "programs/printmgr/prtcheck.hpp"

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "programs/printmgr/lstmenu.hpp"

namespace vardo {
namespace {

// Compares as text, which matches number order for digit fields of equal length; an empty or blank
// field ranks below zeros and so counts as not set.
bool above(const std::string& a, const std::string& b) { return a > b; }

// Record column c of the chosen line.
char col(const std::string& line, long c) { return char_at(line, c - kLineOffset); }

// The extra check chosen by column 61 when column 60 is "R".
void extra_check(char which) {
  auto& S = state();
  if (which != '1') return;
  char letter = char_at(S.CA, 237);
  // A blank or missing letter becomes "S", which is refused whatever the currency; "N" passes with
  // currency "E", "L" passes without it.
  if (letter == ' ' || letter == '\0') letter = 'S';
  const char currency = S.FIRM.size() > 1 ? char_at(S.FIRM[1], 365) : '\0';
  if (letter == 'S' || (letter == 'N' && currency != 'E') || (letter == 'L' && currency == 'E'))
    S.MSG = "*Non esistono le condizioni per la stampa";
  // The firm record copy of an earlier parameter step of this run: its two
  // currency letters must agree.
  const std::string& w = lib().WROW;
  if (mid(w, 365, 1) != mid(w, 366, 1))
    S.MSG = S.CALLPGM == 4 ? "*Non esistono le condizioni per la stampa" : "*Entrare prima nel P.dei Conti per il ricalcolo";
}

}  // namespace

CheckOutcome check_print(const std::string& line, int k, bool& created, int kept_key) {
  auto& S = state();
  S.MSG.clear();
  if (k < 0) k = 0;
  // Grown before f is bound, because a later resize would leave that reference dangling.
  if (S.FIRM.size() <= static_cast<size_t>(k)) S.FIRM.resize(static_cast<size_t>(k) + 1);
  const std::string& f = S.FIRM[static_cast<size_t>(k)];
  const std::string first = S.FIRM.size() > 1 ? S.FIRM[1] : std::string();
  const char cls = col(line, 59);
  const char avail = col(line, 63);
  const bool book = cls == 'B';

  if (book && char_at(f, 237) == 'T') S.MSG = "*Ditta trasmessa al Centro: stampa inibita ";
  if (book && S.P22 == 0) S.MSG = "*Primanota non riordinata: stampa inibita ";
  if (book && S.FIRMDISK == 2) S.MSG = "*Ditta in uso su dischetto: stampa inibita";
  if (cls == 'U' && mid(S.CA, 28, 2) != "00" && mid(S.CA, 28, 2) != "01")
    S.MSG = "*Stampa non pi\x97 disponibile per questo periodo";
  if ((book || cls == 'G') && S.SQCHK != 0 &&
      !(char_at(S.FIRMDIR, 5) == 'P' && mid(f, 52, 12) == mid(f, 64, 12)))
    S.MSG = "*Manca quadratura Dare-Avere: stampa inibita";
  if (!above(mid(f, 12, 6), "000000") || !above(mid(f, 256, 4), "0000"))
    S.MSG = "*Date di primanota non impostate       ";
  {
    const char kind = char_at(f, 251);
    if (kind != '\0' && std::string("2367").find(kind) != std::string::npos && !above(mid(f, 86, 6), "000000"))
      S.MSG = "*Esercizio anomalo senza date d'esercizio";
  }
  // The enabling flag.
  {
    // Columns 60-61 give an offset into the firm record: "36" tests position 236, which must hold
    // a listed letter, while other positions need a digit 1-8.
    long p = 200 + static_cast<long>(val(mid(line, 60 - kLineOffset, 2)));
    if (p == 229 && val(mid(f, 256, 4)) > 0) p = 200;
    const char c = char_at(f, p);
    const bool set = p == 236 ? c != '\0' && std::string("ABCDEFUVWXYZ").find(c) != std::string::npos
                              : c >= '1' && c <= '8';
    // A first byte below "0", blank and missing included, means no firm; the cast keeps bytes
    // above 127 from counting as low.
    if (!set) {
      // No firm loaded: the record is emptied at the end of the run, as a created one.
      if (static_cast<unsigned char>(char_at(first, 1)) < '0') created = true;
      if (!created) S.MSG = "*Stampa non abilitata per la ditta ";
    }
  }
  if (avail == 'X' && char_at(first, 365) == 'E') {
    if (kept_key == -4 && S.MASSCNT == 0) return CheckOutcome::ChooseAgain;
    S.MSG = "*Stampa in Euro attualmente non disponibile ";
  }
  if (avail == 'N') S.MSG = "*Stampa non ancora disponibile ";
  if (avail == 'S' && S.REGIME == 0) S.MSG = "*Stampa solo per Semplificate/Professionisti ";
  if (avail == '0' && S.REGIME > 0) S.MSG = "*Stampa solo per contabilita' ordinaria";
  if (avail >= '1' && avail <= '9') {
    // Six characters per regime: REGIME 3 starts at 19 and gives "   267", so "7" passes and "1"
    // is refused. REGIME 0 gives blanks and refuses each digit.
    const std::string slot = S.REGIME >= 0 && S.REGIME <= 6 ? mid(kRegimeTable, S.REGIME * 6 + 1, 6) : "";
    if (slot.find(avail) == std::string::npos) S.MSG = "*Stampa non prevista per questo regime contabile";
  }
  if (col(line, 60) == 'R' && S.MSG.empty()) extra_check(col(line, 61));
  return CheckOutcome::Done;
}

}  // namespace vardo
