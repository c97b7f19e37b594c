// Sections: the shared pieces; the reading of file 1; the first pass; the
// second pass; the invoice check and the movement filter.
#include "programs/withholding/ramoves.hpp"

#include <cmath>
#include <cstdio>

#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/state.hpp"
#include "library/format/xdate.hpp"
#include "library/money/vdoeur.hpp"
#include "library/taxcodes/wtked036.hpp"
#include "platform/dosfile.hpp"
#include "programs/withholding/rapasses.hpp"
#include "programs/withholding/runlist.hpp"
#include "programs/withholding/vardo37.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

// A key is five digits of account, two of year and five of number, so account "00001" already
// gives 10000000 or more. RADOCS stores a document of the current year negated, which puts it
// below this limit too.
constexpr double kAccountless = 10000000;  // keys below: a current-year document or account "00000"
constexpr long kMaxRecord = 32767;         // record numbers are 16-bit

}  // namespace

std::string ra_causal(const std::string& row) {
  const std::vector<std::string>& c = state().CAUSAL;
  // An index outside CAUSAL gives a blank entry of 13 characters, so callers can index it up to
  // [12] without testing the length.
  const double n = val(mid(row, 19, 3));
  const std::string e = n >= 0 && n < static_cast<double>(c.size()) ? c[static_cast<size_t>(n)] : "";
  return pad(e, 13);
}

namespace {

bool in_range(const std::string& acc) {
  const RaState& R = ra();
  return acc >= left(R.PAYRANGE, 5) && acc <= mid(R.PAYRANGE, 6, 5);
}

std::string year_plus(const std::string& yyyy, int n) { return right("000" + number_text(val(yyyy) + n), 4); }

// Reads file 1 from record 1 and hands each row of the firm with kind "F" to
// `body` (record number, row). The first pass moves the years of JRNDATES on
// where the following year's rows begin.
template <class Body>
void read_rows(bool first, Body body) {
  SharedState& S = state();
  RaState& R = ra();
  bool past = false;
  for (long rec = 1; rec <= kMaxRecord; ++rec) {
    dosfile::get(1, rec, S.JRREC);
    const std::string row = pad(S.JRREC, 128);
    const bool end_kind = static_cast<unsigned char>(row[0]) < 'A';
    // With a joined past year, a row of a low kind before ROWCOUNT is just passed over. Without
    // one the same row sets `past` and ends the loop in one turn.
    if (!past && (rec > R.ROWCOUNT || (!R.PASTYEAR && end_kind))) {
      past = true;
      // "99" + 1 is taken modulo 100 and becomes "00". The new years stay in JRNDATES after the
      // pass, so the second pass must not move them again.
      if (first)
        for (long p : {5L, 11L})
          mid_assign(R.JRNDATES, p, right("0" + number_text(std::fmod(val(mid(R.JRNDATES, p, 2)) + 1, 100)), 2));
    }
    if (past && end_kind) break;
    if (row[0] != 'F' || mid(row, 3, 6) != R.FIRMCODE) continue;
    body(static_cast<int>(rec), row);
  }
}

// The document key (12 digits) of a row with its payee account.
std::string doc_key(const std::string& row, const std::string& acc) { return acc + mid(row, 33, 2) + mid(row, 24, 5); }

}  // namespace

// --- the shared pieces ---------------------------------------------------------------------

char ra_type(const std::string& row, bool first_pass) {
  const char t = ra_causal(row)[2];
  if (t == '7' && state().REGIME == 5) {
    const double code = val(mid(row, 19, 3));
    if (first_pass ? code > 500 : code >= 500) return '6';
  }
  return t;
}

std::string ra_payee(const std::string& row) {
  const std::string& f = current_firm_record();
  const char lo = f[202], hi = f[203];
  for (long p : {37L, 42L}) {
    const char c = char_at(row, p);
    if (c >= lo && c <= hi) return mid(row, p, 5);
  }
  return "00000";
}

// Dropping the sign lets a document marked as lacking its invoice still match the key of its rows.
std::string ra_key_text(double key) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%012.0f", std::fabs(key));
  return buf;
}

// The result travels through lib().WSKEY, so whatever a caller had there is lost. RASORT therefore
// sets WSKEY after this call.
std::string ra_pack(const std::string& key) {
  LibraryBlock& L = lib();
  L.WSKEY = space(6);
  WTKED036(key);
  return L.WSKEY;
}

size_t ra_find(const std::string& key, bool noacc) {
  const std::vector<double>& t = ra().DOCTAB;
  // Entry 0 of DOCTAB is never searched, which leaves 0 free to mean "not found". With `noacc` the
  // first document of that year and number wins, whoever its payee is.
  for (size_t i = 1; i < t.size(); ++i) {
    const std::string k = ra_key_text(t[i]);
    if (k == key || (noacc && right(k, 7) == right(key, 7))) return i;
  }
  return 0;
}

// --- the first pass: the document table ------------------------------------------------------

void RADOCS() {
  RaState& R = ra();
  const std::string start = left(R.PERIODKEY, 8), end = mid(R.PERIODKEY, 9, 8);
  const std::string end_year = YEAR4(mid(R.PERIOD, 11, 2));
  read_rows(true, [&](int rec, std::string row) {
    const std::string month = mid(row, 17, 2);
    if (month[0] == ' ') return;
    // The calendar year: a month that drops by more than two starts the next one.
    if (R.KIND2367 && R.LASTMONTH.empty() && month == "01" && YEAR4(mid(R.PERIOD, 5, 2)) > R.CURYEAR)
      R.LASTMONTH = "12";
    if (!R.LASTMONTH.empty() && val(R.LASTMONTH) - val(month) > 2) {
      R.CURYEAR = year_plus(R.CURYEAR, 1);
      R.YEARBREAK = static_cast<int16_t>(rec);
    }
    // The month is kept before the filters below, so rows that are then dropped still carry the
    // calendar forward.
    R.LASTMONTH = month;

    if (row[1] == 'D' || !(mid(row, 24, 5) > "00000") || row[32] == ' ') return;
    const std::string entry = ra_causal(row);
    const char type = ra_type(row, true);
    if ((type != '6' && type != '7') || entry[5] > '0' || entry[7] == '1' || entry[8] == '1') return;

    // The competence month of a payment, and its date written after a "-".
    std::string cm;
    if (type == '7') {
      cm = mid(row, 35, 2);
      // The "-" stands at column 68 + p, so the day and month of payment start at 69 + p. They
      // replace columns 15-18 of this copy of the row, while `month` keeps the month of
      // registration.
      if (long p = instr(mid(row, 69, 12), "-")) {
        const std::string paid = mid(row, 69 + p, 4);
        if (paid > "0000") mid_assign(row, 15, paid);
      }
    }
    if (!(cm >= "01" && cm <= "12")) cm = "  ";
    std::string dk = FISCALKEY(mid(row, 15, 4), R.JRNDATES);
    // Once the calendar has passed the last year of the period, just December withholdings paid by
    // 20 January still count.
    if (end_year < R.CURYEAR && !(type == '7' && cm == "12" && mid(dk, 5, 4) <= "0120")) return;
    // A payment counts in its competence month, not on its day. With CURYEAR 1999, a December
    // withholding registered and paid on 15 January 1999 gets the key 19981201.
    if (type == '7' && cm > "00") {
      mid_assign(dk, 5, cm + "01");
      const std::string now = mid(row, 17, 2);
      if (cm == "12" && now == "01" && month == "12")
        mid_assign(dk, 5, "1231");
      else if (now < cm)
        mid_assign(dk, 1, year_plus(R.CURYEAR, -1));  // paid before its month: the year before
    }
    // For the frames, documents before the period are dropped. Accounts and certificates keep them
    // back to YEARKEY and mark them "*" in DOCFLAG, to be carried as one group.
    if (dk < R.YEARKEY || dk > end || (R.REPKIND > 0 && dk < start)) return;

    const std::string acc = ra_payee(row);
    if (acc != "00000" && !in_range(acc)) return;
    const std::string key = doc_key(row, acc);
    double k = val(key);
    // The minus sign says that the invoice is still to be found. RASORT removes it when it meets
    // the invoice, and RAERRCHK reports what is still negative. Payments with a number starting
    // with 9 do not set the sign.
    if (val(mid(row, 33, 2)) == R.FYYY && !(type == '7' && row[23] == '9')) k = -k;
    const bool noacc = acc == "00000" && type == '7';
    size_t i = ra_find(key, noacc);
    if (i == 0) {
      R.DOCTAB.push_back(k);
      R.DOCFLAG += ' ';
      i = R.DOCTAB.size() - 1;
    } else if (!noacc) {
      // A payment without account must not replace the key, since its "00000" would wipe out the
      // payee already known for the document.
      R.DOCTAB[i] = k;
    }
    R.DOCFLAG[i] = start > dk ? '*' : ' ';
  });
}

// --- the second pass: the run list ----------------------------------------------------------

void RASORT() {
  LibraryBlock& L = lib();
  RaState& R = ra();
  read_rows(false, [&](int rec, std::string row) {
    if (row[1] == 'D' || row[22] == ' ') return;
    VDOEUR(row);
    if (R.EUROOUT) {
      mid_assign(row, 47, mid(row, 94, 10));
      mid_assign(row, 59, mid(row, 105, 9));
    }
    const std::string entry = ra_causal(row);
    const char type = ra_type(row, false);
    const bool invoice = entry[5] == '4';
    if ((type != '6' && type != '7' && !invoice) || entry[7] == '1' || entry[8] == '1') return;
    const std::string acc = ra_payee(row);
    if (invoice && acc == "00000") return;
    const bool noacc = acc == "00000" && type == '7';
    if (!noacc && !in_range(acc)) return;
    std::string key = doc_key(row, acc);
    const size_t i = ra_find(key, noacc);
    if (i == 0) return;
    // The positive key marks the document as having its invoice.
    if (invoice) R.DOCTAB[i] = val(key);
    if (noacc) mid_assign(key, 1, left(ra_key_text(R.DOCTAB[i]), 5));
    // Zeroing year and number leaves the last three packed bytes zero, which is how RASKIP and
    // RAPRINT recognise a carried group.
    if (R.DOCFLAG[i] == '*') mid_assign(key, 6, "0000000");  // a payee's carried documents sort first
    R.FOUND = true;
    const std::string packed = ra_pack(key);
    L.WSREC = rec;
    L.WSKEY = packed;
    RUNLIST();
    if (R.REPKIND != -1 && type == '7' && instr(mid(row, 70, 11), "-") > 0) R.PAYDATES = true;
  });
}

// --- the invoice check and the movement filter ---------------------------------------------------

void RAERRCHK() {
  LibraryBlock& L = lib();
  RaState& R = ra();
  const std::string zero(6, '\0');
  for (size_t i = 1; i < R.DOCTAB.size(); ++i) {
    if (!(R.DOCTAB[i] < kAccountless)) continue;
    const std::string packed = ra_pack(ra_key_text(R.DOCTAB[i]));
    L.WSKEY = packed;
    // Every element of the document: its rows registered apart make more than one.
    bool found = false;
    std::vector<std::string>& el = RUNEL();
    for (int e = 1; e <= runlist_count(); ++e) {
      std::string& x = el[static_cast<size_t>(e)];
      if (x.compare(0, 6, packed) != 0) continue;
      // Just the key is zeroed. The record numbers behind it stay, and RAERRLIST needs them to
      // read the rows.
      x.replace(0, 6, zero);
      found = true;
      if (R.REPKIND == -1) RAERRLIST(e);
    }
    // For frames and certificates one such document is enough to set ERRFOUND, so the search stops
    // there.
    if (found && R.REPKIND != -1) {
      R.ERRFOUND = true;
      return;
    }
  }
}

void RASKIP() {
  SharedState& S = state();
  // SE is overwritten even when nothing is skipped, so a caller has to save its own value first,
  // as RAPRINT does.
  S.SE = 0;
  const int e = lib().WSORD;
  if (e < 1 || e > runlist_count()) return;
  const std::string key = left(RUNEL()[static_cast<size_t>(e)], 6);
  if (key == std::string(6, '\0')) {
    S.SE = 99;
  } else if (mid(key, 4, 3) == std::string(3, '\0')) {
    S.JRREC = pad(S.JRREC, 128);
    // The 23 zeros cover document number, year and both accounts, so all rows of the carried group
    // share one document key.
    mid_assign(S.JRREC, 24, std::string(23, '0'));
  }
}

}  // namespace vardo
