// Sections: the row selection; the account header line and the fiscal-data
// check; one folder (journal scan, sort, account pass, aggregation); the run.
#include "programs/cflist/vardo25e.hpp"

#include <cmath>
#include <cstdint>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/files/wtked004.hpp"
#include "library/format/stp.hpp"
#include "library/format/stz.hpp"
#include "library/index/wtked108.hpp"
#include "library/input/wtkmouse.hpp"
#include "library/screen/screentext.hpp"
#include "library/taxcodes/wtked036.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"
#include "programs/cflist/fntae.hpp"
#include "programs/cflist/vardo25run.hpp"
#include "programs/cflist/wtked061.hpp"
#include "programs/frame/frame.hpp"

namespace vardo::cflist {
namespace {

namespace dosfile = platform::dosfile;

// Channel numbers shared by the functions below. RWV00001 on kRows is written twice per folder,
// first unsorted and then in account order, so the channel is closed and reopened between the two
// passes.
constexpr int kJournal = 1, kArchive = 2, kFirms = 4, kRows = 5, kSorted = 6, kDocs = 7, kSetAside = 12;
// Sixteen characters for columns 81-96: five blanks, then eleven digits in 86-96, the place from
// which account_header can copy a VAT number.
const std::string kCumulative = "     77777777777";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The causal text of causal n; blank outside the table.
std::string causal_text(long n) {
  const SharedState& S = state();
  if (n < 0 || n >= static_cast<long>(S.CAUSAL.size())) return std::string(8, ' ');
  return pad(S.CAUSAL[static_cast<size_t>(n)], 8);
}

// The position in the row of the first `what` within columns from-to, 0 none.
long find_in(const std::string& row, const std::string& what, long from, long to) {
  // instr counts from the start of the cut-out piece, so the result is moved back to a row column:
  // a hit at position 3 of a search from 68 gives 68 + 3 - 1 = 70.
  const long at = instr(mid(row, from, to - from + 1), what);
  return at > 0 ? from + at - 1 : 0;
}

// The group digit after the first `letter` of the description (68-78): the
// digit 1-9 followed by a character that is not a digit; '\0' none.
char group_digit(const std::string& row, char letter) {
  // Just the first occurrence of the letter is tried. "Y3 " gives '3', while "Y12" and "Y0" give
  // none.
  const long at = find_in(row, std::string(1, letter), 68, 78);
  if (at == 0) return '\0';
  const char d = char_at(row, at + 1), after = char_at(row, at + 2);
  return d >= '1' && d <= '9' && !is_digit(after) ? d : '\0';
}

// The year after "$" (or "$NA") in 68-93: two digits followed by a character
// below "0"; empty when none.
std::string earlier_year(const std::string& row) {
  long at = find_in(row, "$", 68, 93);
  if (at == 0) return "";
  ++at;
  if (mid(row, at, 2) == "NA") at += 2;
  const std::string yy = mid(row, at, 2);
  // The closing character keeps a longer number from passing as a year: "$09 " and "$NA09 " give
  // "09", but "$2009" gives nothing because "20" is followed by another digit.
  if (yy.size() != 2 || !is_digit(yy[0]) || !is_digit(yy[1]) || !(char_at(row, at + 2) < '0')) return "";
  return yy;
}

// The code after "IX" in 68-80 (its digits, at most two); empty when none.
std::string ix_code(const std::string& row) {
  const long at = find_in(row, "IX", 68, 80);
  if (at == 0) return "";
  std::string code;
  // "IX7 " gives "7" and "IX10" gives "10"; a third digit is ignored, so "IX215" gives "21".
  for (long i = at + 2; i <= at + 3 && is_digit(char_at(row, i)); ++i) code += char_at(row, i);
  return code;
}

bool all_of(const std::string& s, bool (*pred)(char)) {
  for (char c : s)
    if (!pred(c)) return false;
  return true;
}

std::string two_digit(int n) { return right("0" + number_text(n), 2); }

}  // namespace

// --- the row selection ---------------------------------------------------------------------

int select_row(std::string& row, const Letters& lt) {
  // Returns 1 when the row is taken, 0 when it is skipped and 210 when it has no customer or
  // supplier account. The row may already be altered when 0 is returned, so the caller must pass a
  // copy it can throw away.
  const Run& R = run();
  // The padding makes the fixed positions below exist. Bracket indexes count from 0 and mid counts
  // from 1, so row[56] is column 57.
  row = pad(row, 128);
  if (row[0] != 'F' || !(row[1] < 'D')) return 0;
  // "Y0" not followed by a digit takes the row out of the list; "Y01" does not.
  const long y0 = find_in(row, "Y0", 68, 80);
  if (y0 > 0 && !is_digit(char_at(row, y0 + 2))) return 0;
  // Clearing 104-113 here leaves such a row with no second amount, so the zero test further down
  // rests on 94-103 alone.
  if (row[56] == 'G') {
    mid_assign(row, 59, space(9));
    mid_assign(row, 104, space(10));
  }
  // A causal number outside the table is no causal of the list.
  const double cn = val(mid(row, 19, 3));
  const long causal = cn >= 0 && cn < static_cast<double>(R.CAUSKIND.size()) ? static_cast<long>(cn) : -1;
  int kind = causal >= 0 ? R.CAUSKIND[static_cast<size_t>(causal)] : 0;
  const std::string ctext = causal >= 0 ? causal_text(causal) : std::string(8, ' ');
  // A receipt is taken even when the kind table holds 0 for its causal, because its kind is forced
  // to 1 before the zero test. The 'c' put in column 2 marks it for finish, which applies the
  // minimum amount to receipts even under Y2011.
  const bool receipt = ctext[5] == '3' && lt.customer(row[36]);
  if (receipt) {
    kind = 1;
    row[1] = 'c';
  }
  if (kind == 0) return 0;
  // The account in 24-28 is saved before a group code may overwrite it.
  mid_assign(row, 85, mid(row, 24, 5));
  char flag = '1';
  if (row[1] == 'c' || !R.Y2011) {
    // Y is tried before Z. "Y3" turns 24-28 into "99983" and "Z3" into "99993"; both lie above
    // "99980", the bound by which finish recognises a group.
    if (const char d = group_digit(row, 'Y')) {
      flag = '2';
      mid_assign(row, 24, std::string("9998") + d);
    } else if (const char z = group_digit(row, 'Z')) {
      flag = '3';
      mid_assign(row, 24, std::string("9999") + z);
    }
  }
  row[83] = flag;
  // This must be read before columns 90-93 are filled: a '$' may be put in column 91, which lies
  // inside the searched range.
  const std::string yy = earlier_year(row);
  // Two-digit years are compared as text, so in a list for "10" a row with "$09" is earlier and
  // one with "$10" is not. In kind N a causal starting with "6" counts as earlier with whatever
  // year was found.
  const bool earlier =
      !yy.empty() && (yy < R.LISTYEAR || (R.KIND == 'N' && left(trim(mid(row, 19, 3)), 1) == "6"));
  // Kind 1 becomes 11 and 21 becomes 31. The step back below cannot undo this, since it requires
  // that the row is not earlier; it changes just the rows whose table kind was already 11 or 31.
  if (earlier && (kind == 1 || kind == 21)) kind += 10;
  const bool note = kind == 11 || kind == 31;
  if (note && !earlier && R.KIND != 'N' && !R.Y2011) kind -= 10;
  std::string cls = FNTAE(two_digit(kind) + mid(row, 57, 2));
  const char side = kind < 21 ? '1' : '2';
  // Group rows and receipts replace the class found by FNTAE, so they stay in the list even where
  // it gave "00". Side '1' covers the kinds below 21, including 11.
  if (flag != '1') cls = side == '1' ? "01" : "21";
  if (receipt) cls = "01";
  if (!(cls > "00")) return 0;
  // Flags 90-93.
  row[89] = find_in(row, "IX5", 68, 80) > 0 || find_in(row, "IX9", 68, 80) > 0 ? '*' : ' ';
  row[90] = !R.TELKIND && (kind == 11 || kind == 31) ? (earlier ? '$' : '#') : ' ';
  char mark = ctext[3] == '5' ? 'A' : ' ';
  const std::string ix = ix_code(row);
  // 'A' from the causal text wins over an IX code. With '4' in the sixth place of the text the
  // listed codes give 'R'; otherwise 21 to 25 give 'a' to 'e', so "IX23" gives 'c'.
  if (mark == ' ' && !ix.empty()) {
    if (ctext[5] == '4') {
      if (ix == "4" || ix == "7" || ix == "8" || ix == "9" || ix == "10" || ix == "11") mark = 'R';
    } else if (ix.size() == 2 && ix[0] == '2' && ix[1] >= '1' && ix[1] <= '5') {
      mark = static_cast<char>('a' + (ix[1] - '1'));
    }
  }
  row[91] = mark;
  row[92] = ' ';
  // The counterparty: the debit account, then the credit account.
  std::string code;
  bool customer = false, natural = false;
  for (const long at : {37L, 42L}) {
    const char c = row[static_cast<size_t>(at - 1)];
    if (lt.customer(c) || lt.supplier(c)) {
      code = mid(row, at, 5);
      customer = lt.customer(c);
      // A customer is natural on the debit side and a supplier on the credit side. The opposite
      // side is recorded as '2' in column 123, and aggregate subtracts those rows.
      natural = customer ? at == 37 : at == 42;
      break;
    }
  }
  if (code.empty()) {
    // The six digits in 9-14 are kept as three pairs for the message, since status 210 ends the
    // whole run. Rows dropped by the tests above never get this far.
    run().ROWPOS = mid(row, 9, 2) + "-" + mid(row, 11, 2) + "-" + mid(row, 13, 2);
    return 210;
  }
  if (!((!R.SUPPONLY && customer) || (!R.CUSTONLY && !customer))) return 0;
  if (val(mid(row, 94, 10)) == 0 && val(mid(row, 104, 10)) == 0) return 0;
  // Columns 114-128 become the sort key: side, account, '1', class, direction, then the account or
  // group from 24-28. Side 1, account 20123, class 01, natural direction and group 99983 give
  // "120123101199983". The '1' in column 120 puts rows after their account header, which has '0'
  // there.
  row[21] = '1';
  row[113] = side;
  mid_assign(row, 115, code);
  row[119] = '1';
  mid_assign(row, 121, cls);
  row[122] = natural ? '1' : '2';
  mid_assign(row, 124, mid(row, 24, 5));
  return 1;
}

// --- the account header line and the fiscal-data check -------------------------------------

std::string account_header(const std::string& account, const std::string& key) {
  std::string h = pad(account, 128);
  const char type = h[16];
  state().SE = 0;
  // Type 'C' is filled in before the '?' test, so a '?' in column 81 of such an account never
  // raises 233.
  if (type == 'C') mid_assign(h, 81, kCumulative);
  if (h[80] == '?') {
    state().SE = 233;
    return h;
  }
  if (mid(h, 86, 11) == std::string(11, '0')) mid_assign(h, 81, space(16));
  std::string vat = space(11);
  // Columns 121-128 may hold the VAT number as an eight-byte binary number. Six digits or six
  // blanks at the start mean that they hold text, and the number is then looked for in 86-96.
  const std::string packed = mid(h, 121, 6);
  const bool other = type != 'E' && type != 'G' && type != 'P';
  if (other && !all_of(packed, is_digit) && packed != space(6)) {
    // A value that is not a whole number of at most eleven digits is no VAT
    // number: it would not convert.
    const double v = cvd(mid(h, 121, 8));
    // 1234567890 becomes "01234567890". If the binary value fails this test the VAT number stays
    // blank; the text in 86-96 is not tried.
    if (std::isfinite(v) && v >= 0 && v <= 99999999999.0 && v == std::floor(v)) {
      vat = right(std::string(11, '0') + number_text(v), 11);
    }
  } else if (mid(h, 81, 5) == space(5) && is_digit(h[85])) {
    vat = mid(h, 86, 11);
  }
  mid_assign(h, 97, vat);
  mid_assign(h, 108, space(6));
  // This overwrites 114-128, including the binary number, so it has to come after the conversion.
  // The result is the side and account of the rows followed by nine zeros.
  mid_assign(h, 114, left(pad(key, 6), 6) + std::string(9, '0'));
  return h;
}

bool fiscal_check(const std::string& header) {
  SharedState& S = state();
  Run& R = run();
  // False has two meanings: with SE 0 the account was set aside, with SE 234 the file for it could
  // not be opened. The caller has to look at SE.
  S.SE = 0;
  const char type = char_at(header, 17);
  const bool blank = trim(mid(header, 81, 16)).empty();
  // Types G and P need just some text in 81-96; the others also need a VAT number that is not
  // zero.
  if (!blank && (type == 'G' || type == 'P' || val(mid(header, 97, 11)) != 0)) return true;
  // Opened at the first account set aside and left open, so the accounts of later folders are
  // added to the same file until EXTRACT ends.
  if (!dosfile::is_open(kSetAside)) {
    std::string name = "RWVERNOP";
    int16_t mode = 129, ch = kSetAside, len = 128;
    WTKED004(name, mode, ch, len);
    if (S.SE != 0) {
      S.SE = 234;
      return false;
    }
  }
  R.NOPWRITTEN = true;
  ++R.NOPCOUNT;
  dosfile::put(kSetAside, dosfile::records(kSetAside) + 1, header);
  return false;
}

namespace {

// --- one folder ------------------------------------------------------------------------------

struct Folder {
  Letters lt;
  long rows = 0, headers = 0, valid_rows = 0, seen = 0, written = 0;
  // Totals taken by account_pass and compared by aggregate with its own sums, to show that no
  // amount was lost between the two passes.
  long long check_tax = 0, check_vat = 0;
};

// Opens `name` on channel ch with WTKED004 `mode`; false with SE set.
bool open_file(std::string name, int16_t mode, int16_t ch) {
  int16_t len = 128;
  WTKED004(name, mode, ch, len);
  return state().SE == 0;
}

void close_if_open(int ch) {
  if (dosfile::is_open(ch)) dosfile::close(ch);
}

std::string record(int ch, long r) {
  std::string rec;
  dosfile::get(ch, r, rec);
  return pad(rec, 128);
}

void append(int ch, const std::string& rec) { dosfile::put(ch, dosfile::records(ch) + 1, rec); }

// The sort of RWV00001 by 114-128 into RWV00002.
void sort_rows() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  if (!open_file("RWV00002", 129, kSorted)) {
    S.SE = 208;
    return;
  }
  const long n = dosfile::records(kRows);
  for (long r = 1; r <= n; ++r) {
    L.WSKEY = space(8);
    WTKED036(mid(record(kRows, r), 114, 15));
    // A row number other than 0 in WSREC hands the key to the sort; 0 asks for the next row in
    // order, and a 0 coming back ends the reading. All rows must be handed in before the first
    // request.
    L.WSREC = static_cast<int>(r);
    WTKED108();
  }
  for (;;) {
    L.WSREC = 0;
    WTKED108();
    if (L.WSREC == 0) break;
    append(kSorted, record(kRows, L.WSREC));
  }
  // As many rows must come out as went in, the firm line included; otherwise the folder ends with
  // 211.
  S.SE = dosfile::records(kSorted) == n ? 0 : 211;
}

bool qualifies(const std::string& a) { return a[0] == 'C' && a[1] < 'c' && is_digit(a[8]); }

// The account pass: RWV00002 in order back into RWV00001 with each account's
// header line before its rows.
void account_pass(Folder& fo) {
  SharedState& S = state();
  Run& R = run();
  const long n = dosfile::records(kArchive);
  // Records from start up to end form the part of the archive in which account codes ascend; the
  // first code lower than the one before it closes that part. Later records are in no assured
  // order and are searched one by one.
  long start = 0, end = 0;
  {
    std::string prev;
    for (long r = 1; r <= n; ++r) {
      const std::string a = record(kArchive, r);
      if (!qualifies(a) || trim(mid(a, 97, 24)).empty()) continue;
      const std::string code = mid(a, 9, 5);
      if (start == 0) start = r;
      else if (code < prev) {
        end = r;
        break;
      }
      prev = code;
    }
    if (start == 0) start = end = n + 1;
    else if (end == 0) end = n + 1;
  }
  // RWV00001 can be started again because its rows are by now in RWV00002, so this must not run
  // before the sort.
  dosfile::close(kRows);
  if (!open_file("RWV00001", 129, kRows)) {
    S.SE = 207;
    return;
  }
  long resume = start;
  std::string prevkey;
  bool valid = false;
  const long total = dosfile::records(kSorted);
  for (long i = 1; i <= total; ++i) {
    const std::string row = record(kSorted, i);
    const std::string key = mid(row, 114, 6);
    // The firm line and the further rows of an account need no header and are copied as they are.
    if (row[0] != 'F' || key == prevkey) {
      append(kRows, row);
      if (row[0] == 'F' && valid) {
        fo.check_tax += static_cast<long long>(val(mid(row, 94, 10)));
        fo.check_vat += static_cast<long long>(val(mid(row, 104, 10)));
      }
      continue;
    }
    if (!prevkey.empty() && key < prevkey) {
      S.SE = 212;
      return;
    }
    // Codes ascend within a side, so the search goes on from the last account found. Side 2 starts
    // again from low codes: going from side 1, account 20500, to side 2, account 20100, sends the
    // search back to start.
    if (!prevkey.empty() && key[0] > prevkey[0] && mid(key, 2, 5) < mid(prevkey, 2, 5)) resume = start;
    prevkey = key;
    const std::string code = mid(key, 2, 5);
    long found = 0;
    for (long r = resume; r < end; ++r) {
      const std::string a = record(kArchive, r);
      if (!qualifies(a)) continue;
      const std::string c = mid(a, 9, 5);
      // A higher code proves that the account is not in the ascending part. resume stays where it
      // was, so the next account can still find that record.
      if (c > code) break;
      if (c == code) {
        found = r;
        resume = r + 1;
        break;
      }
    }
    for (long r = end; found == 0 && r <= n; ++r) {
      const std::string a = record(kArchive, r);
      if (qualifies(a) && mid(a, 9, 5) == code) found = r;
    }
    if (found == 0) {
      print_at(2, 1, left("SY%=0H%=" + number_text(static_cast<double>(i)) + "WS$=" + row, 80), 15, 0);
      S.KEY = 0;
      WTKMOUSE();
      R.ACCOUNT = code;
      R.ROWPOS = mid(row, 9, 2) + "-" + mid(row, 11, 2) + "-" + mid(row, 13, 2);
      S.SE = 213;
      return;
    }
    const std::string h = account_header(record(kArchive, found), key);
    if (S.SE != 0) return;
    append(kRows, h);
    ++fo.headers;
    const char type = h[16];
    const bool person = type == 'G' || type == 'P';
    // Decides whether this account's amounts enter the check totals. aggregate makes its own
    // decision with fiscal_check, so a change to either rule has to be carried to the other, or
    // the totals differ and the folder ends with 217.
    valid = type != 'E' && !(person && fo.lt.supplier(h[8])) &&
            (person ? R.LISTYEAR >= "08" : val(mid(h, 97, 11)) != 0) &&
            (R.LISTYEAR < "08" || !trim(mid(h, 81, 16)).empty());
    append(kRows, row);
    // The first row of an account is added here because the branch above handles just the rows
    // that follow it.
    if (valid) {
      fo.check_tax += static_cast<long long>(val(mid(row, 94, 10)));
      fo.check_vat += static_cast<long long>(val(mid(row, 104, 10)));
    }
  }
  const long len = dosfile::lof(kRows);
  // The file must hold the selected rows, the account headers and one firm line: 10 rows and 3
  // headers make 14 records, or 1792 bytes. The closing Z line is added after this count.
  if (len != (fo.rows + fo.headers + 1) * 128) {
    R.DETAIL = " " + number_text(static_cast<double>(fo.rows)) + " " + number_text(static_cast<double>(fo.headers)) +
               " " + number_text(static_cast<double>(len));
    S.SE = 214;
    return;
  }
  append(kRows, std::string(128, 'Z'));
}

// The document line being summed.
struct Pending {
  bool open = false;
  std::string line;
  long count = 0;
  long long tax = 0, vat = 0;
};

void finish(Folder& fo, Pending& p) {
  const Run& R = run();
  if (!p.open) return;
  p.open = false;
  ++fo.seen;
  const bool receipt = p.line[1] == 'c';
  // Only the first eight of the ten amount columns are compared, so the last two digits are cut
  // off: "0000012345" counts as 123. Groups, and under Y2011 the rows that are not receipts, are
  // written whatever their amount.
  if (val(mid(p.line, 94, 8)) >= R.MINAMT || R.MINAMT == 0 || (!receipt && R.Y2011) || mid(p.line, 124, 5) > "99980") {
    append(kDocs, p.line);
    ++fo.written;
  }
}

// The aggregation of RWV00001 into RWVCLIFO.
void aggregate(Folder& fo) {
  SharedState& S = state();
  Run& R = run();
  Pending p;
  std::string prevkey, prevrec;
  bool valid = false;
  long long agg_tax = 0, agg_vat = 0;
  const long n = dosfile::records(kRows);
  auto sequence = [&](long r) {
    R.DETAIL = " " + number_text(static_cast<double>(r));
    S.SE = 216;
  };
  for (long r = 1; r <= n; ++r) {
    const std::string rec = record(kRows, r);
    std::string key = mid(rec, 114, 15);
    if (mid(key, 11, 5) > "99980") key[9] = '0';
    if (rec[0] == 'Z') break;
    if (!prevkey.empty() && key < prevkey) return sequence(r);
    // The finished document line is written before the new record is handled, so it lands ahead of
    // the next account's header in RWVCLIFO.
    if (key != prevkey) finish(fo, p);
    if (rec[0] == 'A') {
      append(kDocs, rec);
    } else if (rec[0] == 'C') {
      // A header must be followed by at least one row before the next header comes.
      if (prevrec[0] == 'C' || key == prevkey) return sequence(r);
      std::string h = rec;
      const bool person = h[16] == 'G' || h[16] == 'P';
      // Suppliers of type G or P are changed to 'X', which drops the header and, through valid,
      // the rows after it.
      if (person && fo.lt.supplier(h[8])) h[16] = 'X';
      valid = h[16] != 'E' && h[16] != 'X' && !(person && R.LISTYEAR < "08");
      if (valid) {
        valid = fiscal_check(h);
        if (S.SE != 0) return;
      }
      if (valid) append(kDocs, h);
    } else if (rec[0] == 'F') {
      // A row whose side and account are higher than those of the record before it has no header
      // of its own, which means that the sequence is broken.
      if (prevrec.empty() || mid(key, 1, 6) > mid(prevrec, 114, 6)) return sequence(r);
      if (valid) {
        ++fo.valid_rows;
        long long tax = static_cast<long long>(val(mid(rec, 94, 10)));
        long long vat = static_cast<long long>(val(mid(rec, 104, 10)));
        // Added before the sign is turned, because the check totals of account_pass are also taken
        // without regard to direction.
        agg_tax += tax;
        agg_vat += vat;
        if (rec[122] == '2') {
          tax = -tax;
          vat = -vat;
        }
        if (!p.open) {
          p = Pending{true, rec, 0, 0, 0};
          // Columns 15-18 are moved to 53-56 before 9-46 are blanked; 9-14 are then put back from
          // the untouched record.
          mid_assign(p.line, 53, mid(rec, 15, 4));
          mid_assign(p.line, 9, space(38));
          mid_assign(p.line, 9, mid(rec, 9, 6));
          mid_assign(p.line, 57, space(2));
          mid_assign(p.line, 68, space(16));
        }
        ++p.count;
        p.tax += tax;
        p.vat += vat;
        // Written again for each row summed, so the document line ends with the values of its last
        // row.
        mid_assign(p.line, 29, mid(rec, 29, 6));
        mid_assign(p.line, 85, mid(rec, 85, 6));
        mid_assign(p.line, 23, STZ(static_cast<double>(p.count), 406));
        mid_assign(p.line, 94, STZ(static_cast<double>(p.tax), 410));
        mid_assign(p.line, 104, STZ(static_cast<double>(p.vat), 410));
        // The direction is now contained in the signed totals. Columns 124-128 are kept, since
        // finish reads the group from them.
        p.line[122] = ' ';
      }
    } else {
      return sequence(r);
    }
    prevkey = key;
    prevrec = rec;
  }
  // The last document has no later key to close it.
  finish(fo, p);
  if (agg_tax != fo.check_tax || agg_vat != fo.check_vat) S.SE = 217;
}

// The firm header line from the general archive's records 1-3.
std::string firm_header(const std::string& r1, const std::string& r2, const std::string& r3) {
  std::string h(128, ' ');
  mid_assign(h, 1, mid(r1, 1, 8));
  mid_assign(h, 9, mid(r1, 112, 17) + mid(r2, 9, 55));
  mid_assign(h, 81, ltrim(mid(r3, 67, 16)));
  mid_assign(h, 97, mid(r2, 69, 11));
  mid_assign(h, 108, mid(r2, 64, 5));
  // Zeros sort ahead of the sides '1' and '2', which keeps the firm line first in the sorted file.
  mid_assign(h, 114, std::string(15, '0'));
  return h;
}

// The telematic kinds' progress: the window opened once per run, the
// pending print line of the firm.
struct Progress {
  bool open = false;
  std::string line;
};
Progress g_progress;
ModuleReset reset_progress{"VARDO25 progress", [] { g_progress = Progress{}; }};

void window(int step, int fg, int col, const std::string& text) {
  int a = step, b = fg, c = 1, d = col;
  std::string t = text;
  WTKED061(a, b, c, d, t);
}

// The firm's progress line; true (SE set) when the print stopped.
bool progress_start(const std::string& header) {
  SharedState& S = state();
  if (!g_progress.open) {
    g_progress.open = true;
    int a = 2832, b = 8, c = 11, d = 30;
    std::string none;
    WTKED061(a, b, c, d, none);
    S.PAGELEN = frame::frame().pagelen;
    window(-1, 11, 0, std::string("------Estrazione fatture Clienti/Fornitori") + "------");
    lib().WLINE = string_of(8, '-') + "Fase estrazione fatture Clienti/Forn-----------" + "Fatture o gruppi estratti-";
    PRINTLINE();
    if (S.SE > 101) return true;
  }
  std::string name = mid(header, 9, 72);
  // The name is cut before the first "/", if there is one.
  const long slash = instr(name, "/");
  if (slash > 0) name = left(name, slash - 1);
  g_progress.line = run().FIRMKEY + " " + rtrim(name);
  window(-1, 7, 0, g_progress.line);
  return false;
}

// One firm list line: SE 0 or a status; `fo` holds the firm's counts.
void extract_folder(std::string& line, Folder& fo) {
  SharedState& S = state();
  Run& R = run();
  line = pad(line, 32);
  if (!open_file("RWV00001", 129, kRows)) {
    S.SE = 207;
    return;
  }
  R.FIRMKEY = mid(line, 1, 7);
  mid_assign(line, 16, space(8));
  // A line without 'R' in column 8 is passed over with SE unchanged, and its folder counts as
  // having no documents.
  if (line[7] != 'R') return;
  const std::string ext = line[9] == 'P' ? R.LISTYEAR : "";
  const std::string dir = trim(mid(line, 8, 8));
  const std::string arcname = dir + "\\ARCOG." + ext, jrnname = dir + "\\INCOG1." + ext;
  // The telematic kinds open the archive and journal of each folder in turn. The other kinds work
  // on the files already open on these channels and just note the first folder's names.
  if (R.TELKIND) {
    close_if_open(kArchive);
    close_if_open(kJournal);
    for (const auto& [name, ch] : {std::pair{arcname, kArchive}, std::pair{jrnname, kJournal}}) {
      if (!open_file(name, 128, static_cast<int16_t>(ch))) {
        R.FILENAME = name;
        S.SE = 203;
        return;
      }
    }
  } else if (R.ARCNAME.empty()) {
    R.ARCNAME = arcname;
    R.JRNNAME = jrnname;
  }
  if (!dosfile::is_open(kArchive) || !dosfile::is_open(kJournal)) {
    R.FILENAME = !dosfile::is_open(kArchive) ? arcname : jrnname;
    S.SE = 203;
    return;
  }
  const std::string r1 = record(kArchive, 1), r2 = record(kArchive, 2), r3 = record(kArchive, 3);
  // Compares the firm's two code parts and columns 11-15 of the list line with the archive's first
  // record, so that a wrong folder ends with 204 before any row is read.
  if (mid(r1, 3, 3) != mid(line, 1, 3) || mid(r1, 6, 3) != mid(line, 5, 3) || mid(r1, 9, 5) != mid(line, 11, 5)) {
    S.SE = 204;
    return;
  }
  const std::string header = firm_header(r1, r2, r3);
  append(kRows, header);
  if (R.TELKIND && progress_start(header)) return;
  fo.lt = Letters{r2[79], r2[80], r2[84], r2[85]};
  R.LETTERS = {r2[79], r2[80], r2[84], r2[85]};
  if (r2[127] == '0') R.SUPPONLY = true;
  for (long r = 1, n = dosfile::records(kJournal); r <= n; ++r) {
    std::string row = record(kJournal, r);
    // row is a fresh copy of the journal record, so the changes made by select_row reach RWV00001
    // and not the journal.
    const int taken = select_row(row, fo.lt);
    if (taken == 210) {
      S.SE = 210;
      return;
    }
    if (taken == 1) {
      append(kRows, row);
      ++fo.rows;
    }
  }
  // A folder without selected rows is no error; SE stays 0 and the run goes on to the next firm.
  if (fo.rows == 0) return;
  R.ROWSMET = true;
  sort_rows();
  if (S.SE != 0) return;
  account_pass(fo);
  if (S.SE != 0) return;
  close_if_open(kSorted);
  aggregate(fo);
}

// The firm's result on screen; for the telematic kinds in the progress
// window and on the pending print line. SE a driver status above 101 when the
// print stopped.
void show_result(const Folder& fo) {
  const Run& R = run();
  if (R.TELKIND) {
    g_progress.line = pad(g_progress.line, R.WIDTH);
    if (fo.written == 0) {
      window(0, 12, 70, " nessuna");
      mid_assign(g_progress.line, 56, "scartata -nessuna fattura");
    } else {
      window(0, 14, 71, STP(static_cast<double>(fo.written), "ZZZ.ZZ9"));
      mid_assign(g_progress.line, 56, STP(static_cast<double>(fo.written), "ZZZ.ZZ9"));
      if (frame::frame().SHEETOUT) mid_assign(g_progress.line, 56, "\xa0");
    }
    lib().WLINE = g_progress.line;
    PRINTLINE();
    return;
  }
  if (fo.written == 0) {
    print_at(1, 64, " nessuna", 12, 0);
  } else {
    print_at(1, 65, STP(static_cast<double>(fo.written), "ZZZ.ZZ9") + (fo.written == 1 ? " fattura" : " fatture"), 14, 0);
  }
}

}  // namespace

// --- the run ---------------------------------------------------------------------------------

void EXTRACT() {
  SharedState& S = state();
  Run& R = run();
  S.SE = 0;
  // Closes the work files on each way out, early returns and exceptions included. RWVCLIFO is not
  // among them and is left open for the caller.
  struct Closer {
    ~Closer() {
      for (int ch : {kFirms, kRows, kSorted, kSetAside}) close_if_open(ch);
    }
  } closer;
  try {
    if (!open_file("RWVCLIFO", 129, kDocs)) {
      S.SE = 215;
      return;
    }
    const std::vector<std::string> lines = firm_list_lines();
    if (!open_file("RWV00000", 128, kFirms) && S.SE != 108) {
      S.SE = 206;
      return;
    }
    close_if_open(kFirms);
    // open_file fixes the record length at 128, so the list is opened directly to get records of
    // 32. Its lines were already fetched, and record i + 1 belongs to line i.
    dosfile::open(kFirms, "RWV00000", dosfile::Mode::Random, 32);
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string line = lines[i];
      Folder fo;
      extract_folder(line, fo);
      close_if_open(kRows);
      close_if_open(kSorted);
      if (S.SE != 0) return;
      R.LASTHEADERS = fo.headers;
      R.LASTROWS = fo.rows;
      // Blanking 26-29 marks in the list a firm that gave no documents. One firm with documents is
      // enough to avoid status 205.
      if (fo.written == 0) mid_assign(line, 26, space(4));
      else R.DOCWRITTEN = true;
      dosfile::put(kFirms, static_cast<long>(i + 1), line);
      show_result(fo);
      // A printing status of 101 or less does not stop the run.
      if (S.SE > 101) return;
    }
    if (!R.DOCWRITTEN) {
      S.SE = 205;
      return;
    }
    append(kDocs, std::string(128, 'Z'));
    close_if_open(kDocs);
    // Opened again with mode 128 after the closing Z line, so the finished file is ready on kDocs
    // when the run returns.
    if (!open_file("RWVCLIFO", 128, kDocs)) S.SE = 215;
  } catch (const platform::RuntimeError&) {
    // A work file that cannot be read or written further.
    if (S.SE == 0) S.SE = 216;
  }
}

}  // namespace vardo::cflist
