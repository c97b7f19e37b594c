/*
 * Finds accounts by code in an index of short entries and uses the records they point to for
 * checking, proposing and comparing accounts on journal entry rows. JEACCFIND is the centre:
 * callers put the code in WFIELD and a request in WMODE, then read SE, WK12 and the index position
 * left in WMODE. Nearly everything passes through the two shared blocks, so routines that borrow
 * the lookup put back the values their caller still needs. JEACCADD extends the same index, so its
 * key must be built as the lookup builds it.
 */
#include "journalentry/jeacc.hpp"

#include <cmath>
#include <string>

#include "journalentry/jeclass.hpp"
#include "journalentry/jerow.hpp"
#include "journalentry/jeshow.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/dw.hpp"
#include "library/format/stu.hpp"
#include "library/index/vdogtd.hpp"
#include "library/input/wtked021.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/vdoms.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

// Equals 30 * 200000 + 99999, so no digit-code key sorts after it while FIRMX is at most 30.
constexpr float kClosingKey = 6099999.0f;

// Gives 128 blanks when channel 2 is closed or the record number is outside the file, so callers
// can cut fixed columns without a length check.
std::string read_account(int rec) {
  std::string buf;
  if (rec < 1 || !dosfile::is_open(2) || rec > dosfile::records(2)) return space(128);
  dosfile::get(2, rec, buf);
  return pad(buf, 128);
}

// The name of an account record: columns 18 to the character before the
// first "/" within 18-49, at most 32 characters.
std::string account_name(const std::string& rec) {
  const std::string n = mid(rec, 18, 32);
  const long slash = instr(n, "/");
  return rtrim(slash > 0 ? left(n, slash - 1) : n);
}

// The two letters are the ends of a range, not a list: "CF" also accepts D and E. Any other length
// matches nothing.
bool letter_in(char c, const std::string& letters) {
  return letters.size() == 2 && c >= letters[0] && c <= letters[1];
}

// Overwrites MSG, including a name that JEACCFIND left there.
void show(const std::string& m) {
  state().MSG = m;
  WTKED100();
}

}  // namespace

// WMODE 0 on entry only searches; any other value also reads the record into ARREC and its name
// into MSG, and -1 adds the balance for type "S". On return SE is 0 when found, 99 when the
// entry's status is "c" or above, 100 when nothing matches.
void JEACCFIND() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const std::string code = L.WFIELD;
  // Catches an empty code, a lone "0" and codes starting with a blank, "-" or "*". SE and WK12
  // keep their earlier values here.
  if (code <= "0") {
    L.WMODE = 0;
    return;
  }
  S.SE = 0;
  const bool letter = !(code[0] >= '0' && code[0] <= '9');
  const int low = letter ? S.KEYA : S.KEYB;
  // The upper bound is exclusive, hence the + 1 that keeps entry KEYC within reach.
  const int high = letter ? S.KEYB : S.KEYC + 1;
  if (low < 0 || high <= low) {
    // No range to search (bounds of an index not loaded).
    S.SE = 100;
    L.WMODE = 0;
    return;
  }
  const std::string digits = letter ? mid(code, 2) : code;
  // The digits typed overlay the template: "12" becomes 12000, which with FIRMX 1 gives key
  // 212000.
  std::string templ = letter ? "0001" : "00000";
  mid_assign(templ, 1, left(digits, static_cast<long>(templ.size())));
  const float key = static_cast<float>(S.FIRMX * (letter ? 100000.0 : 200000.0) + val(templ));
  int at = index_search(key, low, high);
  // A code given by its first digits stands on the first entry at or after
  // the key they make.
  if (cvs(left(DE(at), 4)) < key && at + 1 < high) ++at;
  const std::string e = DE(at);
  S.WK12 = cvi(mid(e, 5, 2));
  const std::string key_text = right(str(cvs(left(e, 4))), 5);
  const std::string compare = letter ? mid(key_text, 2) : key_text;
  // Only the digits given are compared, so "12" accepts an entry with key 212500, whose last five
  // digits are 12500.
  if (left(compare, static_cast<long>(digits.size())) != digits || digits.empty()) {
    S.SE = 100;
  } else if (static_cast<unsigned char>(char_at(e, 9)) >= 'c') {
    S.SE = 99;
  }
  if (L.WMODE != 0 && S.SE == 0) {
    S.ARREC = read_account(S.WK12);
    const std::string name = account_name(S.ARREC);
    S.MSG = name;
    if (char_at(S.ARREC, 17) == 'S' && L.WMODE == -1) {
      const double balance = val(mid(S.ARREC, 97, 12)) - val(mid(S.ARREC, 109, 12));
      std::string t = pad(name, 48);
      mid_assign(t, 28, " Saldo=");
      const std::string b = STU(number_text(balance), 15);
      mid_assign(t, 35, rpad(trim(b), 14));
      S.MSG = t;
    }
  }
  // The position is returned even when SE is 99 or 100; JEDUPACC relies on this for the ends of
  // its scan.
  L.WMODE = at;
}

// Appends the account in ARREC, with FLDAUX as its record number, over the old closing entry, then
// writes a new closing entry behind it.
void JEACCADD() {
  SharedState& S = state();
  const std::string rec = pad(S.ARREC, 128);
  const char st = rec[1];
  const char type = static_cast<unsigned char>(st) >= 'c' ? ' ' : rec[16];
  const float key = static_cast<float>(S.FIRMX * 200000.0 + val(mid(rec, 9, 5)));
  std::string entry = mks(key) + mki(static_cast<int16_t>(S.FLDAUX)) + mki(0) + std::string(1, st) + std::string(1, type);
  int n = S.KEYN + 1;
  DW(n, entry);
  std::string step = "S";
  DW(n, step);
  // JEW7 gathers the types added: 1 neither, 2 "A", 3 "V", 4 both. Adding "V" after "A" goes from
  // 2 to 4; repeating a type changes nothing.
  if (S.JEW7 == 0) S.JEW7 = 1;
  if (type == 'A' && (S.JEW7 == 1 || S.JEW7 == 3)) S.JEW7 += 1;
  if (type == 'V' && (S.JEW7 == 1 || S.JEW7 == 2)) S.JEW7 += 2;
  ++S.KEYC;
  ++S.KEYN;
  std::string closing = mks(kClosingKey) + mki(static_cast<int16_t>(S.KEYN + 1)) + mki(0) + "  ";
  int last = S.KEYN + 1;
  DW(last, closing);
}

// Sets WK8 to -1 when either account of the row starts with a letter in the firm's range, for
// fields 4, 5, 7 and 8 only; otherwise WK8 is 0.
void JESUPPROW() {
  SharedState& S = state();
  S.WK8 = 0;
  const int f = S.JEW1;
  if (f != 4 && f != 5 && f != 7 && f != 8) return;
  const std::string row = current_row();
  const std::string letters = mid(firm_status(), 203, 2);
  if (letter_in(char_at(row, 37), letters) || letter_in(char_at(row, 42), letters)) S.WK8 = -1;
}

void JEACCCHK() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  if (!have_page_row(S.FIRMX2)) return;
  // The edited side goes into the row for JEACCCAU, which reads the row; the
  // row itself is given back exactly as it was.
  std::string& row = S.PAGEROW[static_cast<size_t>(S.FIRMX2)];
  const std::string kept = row;
  row = pad(row, 128);
  const bool debit = S.JEW1 == 7;
  if (S.JEW1 == 7 || S.JEW1 == 8) mid_assign(row, debit ? 37 : 42, pad(L.WFIELD, 5));
  // A blank opposite side is filled from the default accounts in WLINE, debit at 50-54 and credit
  // at 55-59, so that a pair can be compared.
  if (S.REGIME != 0) {
    const long other = debit ? 42 : 37;
    if (trim(mid(row, other, 5)).empty()) mid_assign(row, other, pad(mid(L.WLINE, debit ? 55 : 50, 5), 5));
  }
  if (char_at(row, 37) != ' ' && mid(row, 37, 5) == mid(row, 42, 5)) show("*Conti dare e avere uguali");
  // Blank, "-" and "*" sort below "0" and stop the check here; JEACCFIND would leave SE and WK12
  // stale for them.
  if (S.REGIME > 0 && S.SE < 99 && char_at(row, 37) >= '0' && char_at(row, 42) >= '0') JEACCCAU();
  row = kept;
  if (S.KEY == 11 || S.KEY == 17 || S.KEY == 18) {
    S.SE = 0;
    S.AUX2 = -1;
  }
}

// Warns when both accounts carry a number from 100 to 399 after the slash in their name and have a
// group up to "340". It only shows a message; the lookup's results are restored for the caller.
void JEACCCAU() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const int wk12 = S.WK12, wmode = L.WMODE, se = S.SE;
  const std::string wfield = L.WFIELD;
  const std::string row = pad(current_row(), 128);
  int marked = 0;
  for (long col : {37L, 42L}) {
    L.WFIELD = mid(row, col, 5);
    L.WMODE = 0;
    JEACCFIND();
    if (S.SE != 0) continue;
    const std::string rec = read_account(S.WK12);
    if (mid(rec, 14, 3) > "340") continue;
    const long slash = instr(mid(rec, 19, 35), "/");
    if (slash == 0) continue;
    // slash counts from column 19: a value of 10 means column 28, so the number is read from
    // 29-31.
    const double v = val(mid(rec, 18 + slash + 1, 3));
    if (v >= 100 && v <= 399) ++marked;
  }
  S.WK12 = wk12;
  L.WMODE = wmode;
  L.WFIELD = wfield;
  S.SE = se;
  if (marked == 2) show("*Conti incompatibili con la causale");
}

void JEDEFACC() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  if (S.KEY == 11 || !have_page_row(S.FIRMX2)) return;
  const std::string row = pad(current_row(), 128);
  const char kind = char_at(L.WSKEY, 1);
  const bool own = L.WMASK == "1" && kind == '3';
  const long s = S.JEW1 == 8 ? 5 : 0;
  const bool side_blank = trim(mid(row, 37 + s, 5)).empty();
  const bool both_blank = trim(mid(row, 37, 10)).empty();
  // With own set, only the edited side must be blank; otherwise both must be, so an account
  // already entered is not replaced.
  if (!((own && side_blank) || (!own && both_blank && (kind >= '6' || L.WMASK == "8")))) return;
  std::string debit = mid(row, 37, 5), credit = mid(row, 42, 5);
  if (L.WMASK == "8" || own) {
    S.AUX2 = -1;
    std::string slot = pad(mid(L.WLINE, 50 + s, 5), 5);
    int n = 3189, m = 3;
    // The marker is blanked out of the proposed account and selects the other VDOMS number:
    // "-1234" becomes " 1234".
    if (slot[0] == '-' || slot[0] == '*') {
      slot[0] = ' ';
      n = 3205;
    }
    VDOMS(n, m);
    (s == 0 ? debit : credit) = slot;
    L.WFIELD = slot;
    const double ref = val(mid(row, 68, 3));
    if (ref >= 500 && ref <= 699 && std::isdigit(static_cast<unsigned char>(char_at(row, 68)))) {
      // Columns 72-80 move left over the three-digit number and its following column; four blanks
      // keep the replaced stretch at 13 characters, 68-80.
      put_current_row(68, mid(row, 72, 9) + space(4));
      S.CHGFLAG = -1;
      L.WROW = pad(current_row(), 128);
      // JESHOWROW takes the screen row from FLDROW, so it is switched for the call and then put
      // back.
      const int keep_row = S.FLDROW;
      S.FLDROW = screen_row_of(S.FIRMX2);
      S.WK8 = -1;
      JESHOWROW();
      S.FLDROW = keep_row;
    }
  } else {
    const std::string blank_or = S.REGIME == 5 ? "     " : "99999";
    debit = L.WKEY == "2" ? "14000" : blank_or;
    credit = L.WKEY == "2" ? blank_or : "14000";
    L.WFIELD = s == 0 ? debit : credit;
  }
  print_at(screen_row_of(S.FIRMX2), 32, debit + " " + credit, 14, 0);
  if (L.WMASK == "8") show("3222");
  if (!own) {
    L.WMODE = -1;
    const std::string proposal = L.WFIELD;
    JEACCFIND();
    L.WFIELD = proposal;
    if (S.SE == 0) show(S.MSG);
  } else {
    show("Puo' essere inserito il conto Cliente");
  }
}

// Checks up to six accounts named in the firm record in WROW. WMODE -1 means all were found; 0
// means a failure, marked by JEW8 = -1, or a record already marked in column 250.
void JESTDACC() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  std::string& firm = L.WROW;
  L.WMODE = 0;
  if (char_at(firm, 250) >= '8') return;
  const std::string wfield = L.WFIELD;
  std::string groups = space(12);
  bool ok = true;
  std::vector<std::string> codes;
  for (long p : {208L, 213L, 218L, 223L}) codes.push_back(mid(firm, p, 5));
  codes.push_back("M" + mid(firm, 200, 3));
  codes.push_back("M" + mid(firm, 205, 3));
  for (size_t i = 0; i < codes.size() && ok; ++i) {
    const std::string& c = codes[i];
    // Codes not ending in a digit count as not given and are skipped.
    if (c.empty() || !std::isdigit(static_cast<unsigned char>(c.back()))) continue;
    L.WFIELD = c;
    L.WMODE = 1;
    JEACCFIND();
    if (S.SE != 0) {
      ok = false;
      break;
    }
    // Only the first four accounts have a place in the 12 characters: the third fills 7-9.
    if (i < 4) mid_assign(groups, static_cast<long>(i) * 3 + 1, mid(S.ARREC, 14, 3));
  }
  L.WFIELD = wfield;
  L.WKEY = groups;
  if (!ok) {
    S.JEW8 = -1;
    L.WMODE = 0;
    return;
  }
  if (firm.size() < 250) firm = pad(firm, 250);
  // "7" becomes "8" and anything lower "9"; either makes the next call return at once.
  mid_assign(firm, 250, char_at(firm, 250) < '7' ? "9" : "8");
  L.WMODE = -1;
}

// Looks through the accounts between the firm's two letters for one whose columns 81-96 equal the
// code in WFIELD, padded to 16. The first match is displayed and WMODE becomes -3; a completed
// scan without one leaves 0 and clears the message.
void JEDUPACC() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  show("Ricerca di altro conto uguale in archivio");
  const std::string fiscal = pad(L.WFIELD, 16);
  const std::string letters = S.WK7 != 0 ? mid(firm_status(), 198, 2) : mid(firm_status(), 203, 2);
  if (letters.size() < 2) return;
  L.WMODE = 0;
  L.WFIELD = std::string(1, letters[0]) + "0000";
  JEACCFIND();
  const int from = L.WMODE;
  L.WFIELD = std::string(1, letters[1]) + "9999";
  L.WMODE = 0;
  JEACCFIND();
  const int to = L.WMODE;
  // The lookups borrowed WFIELD, so the caller's value returns, now padded to 16.
  L.WFIELD = fiscal;
  L.WMODE = 0;
  for (int i = from; i <= to && i <= S.KEYC; ++i) {
    const std::string e = DE(i);
    // The lookup of the last code may stand on the first entry after the range.
    if (!letter_in(char_at(right(str(cvs(left(e, 4))), 5), 1), letters)) continue;
    const std::string rec = read_account(cvi(mid(e, 5, 2)));
    if (mid(rec, 81, 16) != fiscal) continue;
    show("2928");
    std::string who = rtrim(mid(rec, 18, 63));
    while (!who.empty() && who.back() == '/') who = rtrim(left(who, static_cast<long>(who.size()) - 1));
    print_at(2, 19, left(mid(rec, 9, 5) + " " + who, 60), 15, 1);
    WTKED021(4);
    L.WMODE = -3;
    return;
  }
  show("");
}

}  // namespace vardo
