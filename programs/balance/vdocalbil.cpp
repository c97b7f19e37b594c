// Sections: the copies and the inputs; the steps of the recomputation; the
// end of a balance print.
#include "programs/balance/vdocalbil.hpp"

#include <stdexcept>

#include "accounting/archives/firmfiles.hpp"
#include "accounting/balance/vdobic.hpp"
#include "accounting/balance/vdobil.hpp"
#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/format/xdate.hpp"
#include "library/input/keypause.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"

namespace vardo::balance {
namespace {

namespace dosfile = platform::dosfile;

// Members not named here keep the defaults of CalbilCopy: program 29 builds with group mode -12
// and opens the firm's file on channel 6. Pointers into this table are handed out, so it must stay
// static.
constexpr CalbilCopy kCopies[] = {
    {.program = 28, .group_mode = -2, .own_channel = 4},
    {.program = 29, .restore_mode = 10},
    {.program = 30, .group_mode = -2, .delete_before = false, .own_texts = true, .own_channel = 4},
    {.program = 32, .reduced = true, .group_mode = 0, .own_channel = 0},
};

BalanceCalls real_calls() { return {[] { VDOBIL(); }, [] { VDOBIC(); }}; }

BalanceInputs g_inputs;
BalanceCalls g_calls = real_calls();

// This also clears the copy pointer, so set_inputs must run again before the next VDOCALBIL.
void reset_balance() {
  g_inputs = BalanceInputs{};
  g_calls = real_calls();
}
ModuleReset reset_vdocalbil{"VDOCALBIL", reset_balance};

// A failure: SE 102 and the text in MSG and WMASK.
void failed(const std::string& text) {
  SharedState& S = state();
  S.SE = 102;
  S.MSG = text;
  lib().WMASK = text;
}

// WTKED004 on `channel`; false when SE is not 0 afterwards.
bool open_on(const std::string& name, int mode, int channel, int reclen) {
  int ch = channel;
  return firmfiles::open(name, mode, ch, reclen);
}

void delete_balance_file() {
  const std::string name = state().FIRMDIR + "ARCOG.BIL";
  try {
    if (platform::dospath::file_exists(name)) dosfile::kill(name);
  } catch (const platform::RuntimeError&) {
    // VDOBIL writes the file anew and reports a file it cannot replace.
  }
}

// The collective archives of the group opened on 2 and 1; false on failure.
bool build_group(const CalbilCopy& copy) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  BalanceInputs& B = g_inputs;
  // The last two characters of YEAREXT are used: ".24" would give ".C24".
  const std::string suffix = S.YEAREXT.empty() ? ".COL" : ".C" + right(S.YEAREXT, 2);
  // Set before the call, so that balance_end restores the firm's files even if the build fails or
  // throws.
  B.group_tried = true;
  L.WMODE = copy.group_mode;
  g_calls.vdobic();
  if (S.SE == 0 && open_on(S.FIRMDIR + "ARCOG" + suffix, 120, 2, 128) &&
      open_on(S.FIRMDIR + "INCOG1" + suffix, 120, 1, 128)) {
    S.ARREC = space(128);
    S.JRREC = space(128);
    return true;
  }
  failed("*Bilancio collettivo non riuscito");
  return false;
}

// The progress text of step 4.
std::string progress_text(const CalbilCopy& copy, bool natural) {
  const BalanceInputs& B = g_inputs;
  if (copy.reduced)
    return std::string("Calcolo bilancio") + (B.CURMODE == 0 ? " in Lire" : "") + " al " + SHOWDATE(B.BALTO);
  std::string text = natural ? "Calcolo bilancio in Lire-Euro al " + SHOWDATE(B.BALTO)
                             : "Calcolo bilancio dal " + SHOWDATE(B.BALFROM) + " al " + SHOWDATE(B.BALTO) + "..";
  if (copy.own_texts) {
    // The activity text is assigned last and wins when a group and an activity are both set.
    if (B.COLLECTIVE) text = "Calcolo bilancio multiaziedale. Attendere";
    if (B.ACTIVITY) text = "Calcolo bilancio per attivit\x85. Attendere";
  } else {
    if (B.COLLECTIVE) text = "Calcolo bilancio collettivo... Attendere";
    if (B.ACTIVITY) text = "Calcolo bilancio per Attivit\x85. Attendere";
  }
  return text;
}

// Steps 2 to 11 on WROW (restored by the caller).
void recompute(const CalbilCopy& copy) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  BalanceInputs& B = g_inputs;
  std::string& W = L.WROW;
  // Positions 364 and 365 must exist before the mark is written below.
  if (W.size() < 366) W.resize(366, ' ');
  // The firm's natural balance period.
  const std::string JS = char_at(W, 91) >= '0' ? mid(W, 86, 6) : "0101" + mid(W, 16, 2);
  // Position 97 is the last digit of the end date at 92-97. If it is blank, the end is 31 December
  // of the year at 22-23.
  std::string JE = char_at(W, 97) >= '0' ? mid(W, 92, 6) : "3112" + mid(W, 22, 2);
  // Blanks sort before "0", so an empty or zero date fails this test and leaves JE alone.
  if (mid(W, 104, 6) > "000000") JE = MONTHLAST(mid(W, 104, 6));
  // DDMMYY text does not sort by time, hence DATEKEY. An asked end beyond JE still counts as
  // natural if it is exactly QUARTERLAST of JE.
  if (DATEKEY(B.BALTO) > DATEKEY(JE) && B.BALTO == QUARTERLAST(JE)) JE = B.BALTO;
  const bool natural = JS == B.BALFROM && JE == B.BALTO;
  const bool group = !copy.reduced && B.COLLECTIVE != 0;
  const int activity = copy.reduced ? 0 : B.ACTIVITY;
  // The firm's archive serves as it stands only if period, rows, currency, activity and group all
  // match. Returning here leaves SE at 0 and starts no build.
  if (!copy.reduced && natural && B.EXCLKIND == 0 && B.CURMODE == B.FIRMEURO && activity == 0 && !group) return;

  if (copy.own_texts && (group || activity != 0)) B.BALMARK = "*";
  if (S.MASSCNT == 0) show_message(progress_text(copy, natural));
  if (copy.delete_before && (group || activity != 0)) delete_balance_file();
  // On failure SE is already 102 and BALDONE is not set; group_tried alone then makes balance_end
  // clean up.
  if (group && !build_group(copy)) return;

  // The fiscal-year dates completed, the period over the journal dates.
  if (!(mid(W, 86, 6) > "000000")) mid_assign(W, 86, "0101" + mid(W, 16, 2));
  // Both defaults must be filled in before the next write, which replaces the years at 16-17 and
  // 22-23 that they are taken from.
  if (!(mid(W, 92, 6) > "000000")) mid_assign(W, 92, "3112" + mid(W, 22, 2));
  const std::string from = copy.reduced ? mid(W, 86, 6) : B.BALFROM;
  // VDOBIL finds the asked period in the record itself, at 12-17 and 18-23; VDOCALBIL puts the old
  // dates back afterwards.
  mid_assign(W, 12, pad(from, 6) + pad(B.BALTO, 6));
  if (!B.BALMARK.empty()) mid_assign(W, 364, left(B.BALMARK, 1));

  L.WSKEY = space(5);
  // Activity is the tens digit and the rows left out the units: activity 3 without the opening
  // gives 31.
  L.WMODE = copy.reduced ? 0 : 10 * activity + B.EXCLKIND;
  // Set before the call, so that a computation stopped by Esc or an error is still undone by
  // balance_end.
  B.BALDONE = -1;
  g_calls.vdobil();

  L.WMASK.clear();
  L.WSKEY = space(static_cast<long>(L.WSKEY.size()));
  // Blanks as many columns at the right end of row 1 as WSKEY is long; five characters clear
  // columns 76-80.
  if (!L.WSKEY.empty()) print_at(1, 81 - static_cast<int>(L.WSKEY.size()), L.WSKEY, 7, 0);
  if (S.SE == 103) return;

  // Channel 2 moves to the 160-character balance file first. With own channel 0 the second open is
  // skipped and BALFILE becomes 0.
  if (S.SE == 0 && open_on(S.FIRMDIR + "ARCOG.BIL", 120, 2, 160) &&
      (copy.own_channel == 0 || open_on(S.FIRMDIR + "ARCOG" + S.YEAREXT, 20, copy.own_channel, 128))) {
    B.BALFILE = copy.own_channel;
    S.ARREC = space(160);
    return;
  }
  if (copy.reduced)
    failed("*Aggiornamento bilancio non riuscito");
  else if (S.SE == 109)
    failed("*Errore importi in Euro");
  else
    failed("*Aggiornamento bilancio non riuscito Err=" + str(S.SE));
}

}  // namespace

// BALFROM and BALTO are not set here, so the caller must fill them in itself. An unknown program
// number leaves the copy null, which VDOCALBIL refuses by throwing.
void set_inputs(int program, char currency, int exclkind, const std::string& balmark, bool collective, int activity,
                const std::string& firm) {
  BalanceInputs& B = g_inputs;
  B.copy = calbil_copy(program);
  // 'A' and 'E' both give -1; only WHOLEEURO tells them apart.
  B.CURMODE = currency == 'B' ? -2 : currency == 'L' ? 0 : -1;
  B.WHOLEEURO = currency == 'A' ? -1 : 0;
  B.FIRMEURO = char_at(firm, 365) == 'E' ? -1 : 0;
  B.EXCLKIND = exclkind;
  B.BALMARK = balmark;
  B.COLLECTIVE = collective ? -1 : 0;
  B.ACTIVITY = activity;
}

LedgerRanges ledger_ranges(const std::string& firm) {
  LedgerRanges r;
  r.cust_letters = pad(mid(firm, 198, 2), 2);
  r.supp_letters = pad(mid(firm, 203, 2), 2);
  const int c = static_cast<int>(val(mid(firm, 200, 3)));
  const int s = static_cast<int>(val(mid(firm, 205, 3)));
  r.cust_from = c;
  // Customers from 100 and suppliers from 200 give 100-199 and 200-299. Customers from 400 and
  // suppliers from 300 give 400-499 and 300-399.
  r.cust_to = s > c ? s - 1 : c / 100 * 100 + 99;
  r.supp_from = s;
  r.supp_to = s > c ? s / 100 * 100 + 99 : c - 1;
  return r;
}

void show_message(const std::string& text) {
  SharedState& S = state();
  const int se = S.SE, pagelen = S.PAGELEN;
  S.MSG = text;
  WTKED100();
  S.SE = se;
  S.PAGELEN = pagelen;
}

void show_message(const std::string& text, double seconds) {
  show_message(text);
  if (seconds > 0) pause_or_key(seconds);
}

// The record is 128 or 160 characters long, depending on the file VDOCALBIL left on channel 2.
std::string balance_record(int rec) {
  std::string r;
  platform::dosfile::get(2, rec, r);
  return r;
}

const CalbilCopy* calbil_copy(int program) {
  for (const CalbilCopy& c : kCopies)
    if (c.program == program) return &c;
  return nullptr;
}

BalanceInputs& balance_inputs() { return g_inputs; }
BalanceCalls& balance_calls() { return g_calls; }

void VDOCALBIL() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  if (!g_inputs.copy) throw std::logic_error("VDOCALBIL without the caller's copy");
  // The recomputation overwrites dates within 1-97 only; the mark at 364 lies outside and is meant
  // to remain.
  const std::string kept = left(L.WROW, 97);
  S.SE = 0;
  L.WMASK.clear();
  try {
    // Runtime errors become SE 102, so the record is restored below on that path too. Other
    // exceptions pass through without the restoring.
    recompute(*g_inputs.copy);
  } catch (const platform::RuntimeError& e) {
    failed("*Aggiornamento bilancio non riuscito Err=" + str(e.code));
  }
  mid_assign(L.WROW, 1, kept);
}

void balance_end() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  BalanceInputs& B = g_inputs;
  // A failed group build has group_tried set but not BALDONE, so both are tested. If neither is
  // set, the channels were never moved.
  if (!B.BALDONE && !B.group_tried) return;
  // The opens and VDOBIC below may change SE and MSG, so the print's own result is put back at the
  // end.
  const int se = S.SE;
  const std::string msg = S.MSG;
  if (B.BALFILE > 0) firmfiles::close(B.BALFILE);
  B.BALFILE = 0;
  if (open_on(S.FIRMDIR + "ARCOG" + S.YEAREXT, 120, 2, 128)) S.ARREC = space(128);
  if (B.group_tried) {
    if (open_on(S.FIRMDIR + "INCOG1" + S.YEAREXT, 120, 1, 128)) S.JRREC = space(128);
    L.WMODE = B.copy ? B.copy->restore_mode : 0;
    // Channels 2 and 1 are back on the firm's files by now, before VDOBIC removes the collective
    // ones.
    g_calls.vdobic();
  }
  // Must follow the reopening of channel 2, which was on this file. A rebuild without group or
  // activity leaves ARCOG.BIL in place.
  if (B.COLLECTIVE || B.ACTIVITY) delete_balance_file();
  S.SE = se;
  S.MSG = msg;
}

}  // namespace vardo::balance
