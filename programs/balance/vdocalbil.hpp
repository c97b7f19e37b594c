// VDOCALBIL: the balance recomputation that every balance print runs after
// reading its options and before reading any account. It decides whether the
// firm's general archive can be read as it stands or whether the balance file
// ARCOG.BIL must be rebuilt (by VDOBIL) for the asked period, currency, kind
// of rows, activity or group of linked firms, and leaves channel 2 open on the
// file that the print reads: the firm's ARCOG (ARREC 128 characters) or
// ARCOG.BIL (ARREC 160 characters, Lire at 97/109 and Euro at 129/141, see
// BalanceRecord in accounting/balance/vdobil.hpp).
//
// Four programs carry it, each with its copy's differences (CalbilCopy):
//   29  the plain procedure
//   28  the group build of the current year only; the firm's ARCOG on 4
//   30  the same, ARCOG.BIL kept before a group or activity build, texts of
//       its own, BALMARK "*" for a group or an activity
//   32  reduced: always computed, from the fiscal-year start, no group or
//       activity, only ARCOG.BIL opened afterwards
//
// The balance inputs (BalanceInputs) are set by the calling program and
// forgotten at every program start.
#pragma once
#include <functional>
#include <string>

namespace vardo::balance {

// What a program's copy of the procedure does differently.
struct CalbilCopy {
  int program = 0;
  bool reduced = false;          // no skip test, period from the fiscal-year start, no group or activity
  int group_mode = -12;          // WMODE of the group build (-12 also builds the previous year)
  bool delete_before = true;     // a group or activity build first deletes ARCOG.BIL
  bool own_texts = false;        // the program's progress texts for a group or activity, BALMARK "*"
  int own_channel = 6;           // the channel of the firm's ARCOG beside ARCOG.BIL (0: not opened)
  int restore_mode = 0;          // WMODE of the restore at the end after a group build (10: both years)
};

// The copy of program 28, 29, 30 or 32; nullptr for any other number.
const CalbilCopy* calbil_copy(int program);

struct BalanceInputs {
  const CalbilCopy* copy = nullptr;  // the caller's copy (set before the call)
  std::string BALFROM;         // first day of the period, DDMMYY
  std::string BALTO;           // last day of the period, DDMMYY
  int CURMODE = 0;             // 0 Lire, -1 Euro, -2 Lire and Euro
  int FIRMEURO = 0;            // -1 the firm keeps Euro (status position 365 "E")
  int EXCLKIND = 0;            // rows left out: 1 opening, 2 closing, 3 both
  std::string BALMARK;         // written at 364 of the record VDOBIL gets ("" leaves it)
  int COLLECTIVE = 0;          // -1 the group of linked firms of the current firm
  int ACTIVITY = 0;            // 1-9 only the rows of that activity
  int BALDONE = 0;             // -1 once VDOBIL was started
  int BALFILE = 0;             // the channel of the firm's ARCOG beside ARCOG.BIL (0: channel 2 is ARCOG)
  int WHOLEEURO = 0;           // -1 whole euros (the program's own use)
  bool group_tried = false;    // a group build was attempted (the end restores the firm's files)
};

BalanceInputs& balance_inputs();

// The balance inputs of a print from its options: the program's copy, the
// currency letter ('B' Lire and Euro, 'L' Lire, 'A' whole euros, 'E' Euro),
// the rows left out and their letter, the group and the activity; FIRMEURO
// from the firm status record.
void set_inputs(int program, char currency, int exclkind, const std::string& balmark, bool collective, int activity,
                const std::string& firm);

// The customers' and suppliers' first and last code letters and ledger
// groups of a firm status record (198-207): the customers' groups run from
// theirs up to the suppliers' group minus one (or to the end of its hundred
// when the suppliers' group is lower), the suppliers' up to the end of their
// hundred (or up to the customers' group minus one).
struct LedgerRanges {
  std::string cust_letters, supp_letters;
  int cust_from = 0, cust_to = 0, supp_from = 0, supp_to = 0;
};
LedgerRanges ledger_ranges(const std::string& firm);

// The accounting core's calls, replaceable by tests (back to VDOBIL and VDOBIC
// at every program start).
struct BalanceCalls {
  std::function<void()> vdobil;
  std::function<void()> vdobic;
};
BalanceCalls& balance_calls();

// A progress or warning text on the message line, with SE and PAGELEN as
// they were (the message line leaves 10 or 99 in SE and its editor codes in
// PAGELEN, which a warning must never hand on as a status).
void show_message(const std::string& text);
// The same text left for `seconds` (a key ends the wait) when above 0.
void show_message(const std::string& text, double seconds);

// The archive record `rec` as channel 2 holds it (the firm's ARCOG or the
// balance file ARCOG.BIL), read whole.
std::string balance_record(int rec);

// VDOCALBIL takes no arguments: the balance inputs, WROW (the firm status
// record), FIRMDIR, YEAREXT, MASSCNT.
// Results: SE 0 (channel 2 on ARCOG or ARCOG.BIL; BALFILE), 102 refused with
// the text in MSG and WMASK, 103 Esc during the computation (no text).
// WROW positions 1-97 come back as they were; 364 keeps what the call left.
void VDOCALBIL();

// The end of a balance print, after its last read: the firm's ARCOG +
// YEAREXT back on channel 2 (and INCOG1 on 1 with the collective files
// removed by VDOBIC after a group build was attempted, failed ones included),
// the channel of the firm's ARCOG closed, ARCOG.BIL deleted after a group or
// activity balance. SE as it was.
void balance_end();

}  // namespace vardo::balance
