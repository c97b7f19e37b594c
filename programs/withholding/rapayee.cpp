/*
 * Finds the archive records of a payee and cuts their fixed-column text into printable pieces.
 * read_payee takes the record numbers from PAYLOOK and keeps a record only if its own kind and
 * account agree. PAYLOOK depends on the firm and the key table bounds in the shared state, and
 * province_of borrows the library's work fields; the other text functions work from their
 * arguments alone.
 */
#include "programs/withholding/rapayee.hpp"

#include <cctype>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/index/vdogtd.hpp"
#include "library/taxcodes/wtked631.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"

namespace vardo::wht {
namespace {

bool letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// The record of ARCOG at n ("" when n is 0 or the read fails).
std::string archive_record(int n) {
  if (n <= 0) return "";
  std::string rec;
  try {
    platform::dosfile::get(2, n, rec);
  } catch (const platform::RuntimeError&) {
    return "";
  }
  // Padded so that the fixed columns can be read even from a short record.
  return pad(rec, 128);
}

}  // namespace

PayeeLook PAYLOOK(const std::string& account) {
  const SharedState& S = state();
  PayeeLook r;
  if (S.KEYC < S.KEYB) return r;
  // Firm 2 with account 00123 gives 400123. As 200000 is a multiple of 100000, the last five
  // digits remain the account, which is what the test on the found entry compares.
  const float key = static_cast<float>(S.FIRMX * 200000.0 + static_cast<float>(val(account)));
  const std::string e = DE(index_search(key, S.KEYB, S.KEYC + 1));
  r.se = right(str(cvs(left(e, 4))), 5) == account ? 0 : 99;
  if (static_cast<unsigned char>(char_at(e, 9)) >= 'c') r.se = 98;  // a cancelled account
  if (r.se != 0) return r;
  r.account_rec = cvi(mid(e, 5, 2));
  const int p = cvi(mid(e, 7, 2));
  r.person_rec = p >= 1 && p <= 9999 ? p : 0;
  return r;
}

Payee read_payee(const std::string& account) {
  Payee p;
  p.look = PAYLOOK(account);
  if (p.look.se != 0) return p;
  std::string a = archive_record(p.look.account_rec);
  // The record number comes from the index, so the record must itself name the account in columns
  // 9-13 before it is used.
  if (char_at(a, 1) == 'C' && mid(a, 9, 5) == account) p.account = a;
  std::string d = archive_record(p.look.person_rec);
  if (char_at(d, 1) == 'D' && mid(d, 9, 5) == account) p.person = d;
  return p;
}

std::string NameParts::postal() const { return pad(left(town, 5), 5); }
std::string NameParts::town_name() const { return pad(mid(town, town_at), 32); }

NameParts NAMESPLIT(const std::string& text) {
  std::string t = text + " ";
  long p = instr(t, "/");
  if (p == 0) {
    // Without any "/" the text is taken as fixed columns: a name of 40 characters in a long text,
    // else 32. The two slashes overwrite the columns after it, so the address comes out empty and
    // the town follows them.
    p = static_cast<long>(t.size()) >= 72 ? 41 : 33;
    if (static_cast<long>(t.size()) < p + 1) t = pad(t, p + 1);
    mid_assign(t, p, "//");
  }
  NameParts r;
  long q = instr(p + 1, t, "/");
  if (q == 0) {
    // A single "/": no address, the town field right after it (not one character later).
    q = p;
  } else if (digit(char_at(t, q + 5))) {
    r.postcode = true;
    // "37100VERONA" becomes "37100 VERONA", and town_at is then 7, the first letter after the
    // code.
    if (letter(char_at(t, q + 6))) t = left(t, q + 5) + " " + mid(t, q + 6);
    long s = q + 6;
    while (s <= static_cast<long>(t.size()) && !letter(char_at(t, s))) ++s;
    r.town_at = s - q;
  }
  r.name = mid(t, 1, p - 1);
  r.address = q > p ? mid(t, p + 1, q - p - 1) : "";
  r.town = pad(mid(t, q + 1, 32), 32);
  // With no letter after the postal code the scan runs to the end of the text, so the start is
  // held inside the 32 columns.
  if (r.town_at > 32) r.town_at = 32;
  return r;
}

std::string FMTCF(const std::string& code) {
  std::string c = pad(code, 16);
  if (trim(c).empty()) return space(16);
  // A code that starts with a letter is grouped 3-3-5-5: "ABCDEF12G34H567I" prints as "ABC DEF
  // 12G34 H567I".
  if (letter(c[0])) return mid(c, 1, 3) + " " + mid(c, 4, 3) + " " + mid(c, 7, 5) + " " + mid(c, 12, 5);
  if (left(c, 5) == "_____") return c;
  // Five leading zeros are filler only when column 16 is filled; they are blanked here so that the
  // next step keeps the last 11 characters. A shorter number keeps its zeros.
  if (left(c, 5) == "00000" && c[15] > ' ') mid_assign(c, 1, space(5));
  if (trim(left(c, 5)).empty()) c = mid(c, 6, 11);
  // A code of zeros or nines alone is no code.
  const std::string t = trim(c);
  if (t.find_first_not_of('0') == std::string::npos || t.find_first_not_of('9') == std::string::npos)
    return space(static_cast<long>(c.size()));
  return c;
}

char PAYKIND(const std::string& person) {
  if (person.empty()) return '0';
  // The columns are compared as text, and blanks sort below "000000", so an unfilled field gives a
  // person.
  return !letter(char_at(person, 14)) && mid(person, 30, 6) > "000000" && char_at(person, 36) == ' ' ? '1' : '0';
}

SplitName split_surname(const std::string& name32) {
  std::string n = pad(name32, 32);
  long end = 0, rest = 0;  // the surname's last column; where the first name starts
  // A "+" in the field marks the split explicitly and overrides the guesses below.
  if (long plus = instr(n, "+")) {
    end = plus - 1;
    rest = plus + 1;
  } else {
    long b = instr(n, " ");
    if (b == 0) b = 33;
    if (b > 32 || char_at(n, b + 1) == ' ') {
      // One word: up to an apostrophe after a vowel, else the whole field.
      long a = 0;
      for (long i = 2; i <= 31 && a == 0; ++i)
        if (n[static_cast<size_t>(i - 1)] == '\'' && instr("AEIOUaeiou", std::string(1, n[static_cast<size_t>(i - 2)])) > 0)
          a = i;
      if (a > 0) {
        // A blank is put in after the apostrophe, so the first name starts two columns after it.
        n = left(left(n, a) + " " + mid(n, a + 1), 32);
        end = a;
        rest = a + 2;
      } else {
        end = 31;
        // Column 33 is past the field, which leaves the first name blank.
        rest = 33;
      }
    } else {
      end = b - 1;
      rest = b + 1;
      // A first word under six characters is taken as a prefix if another word follows the second:
      // "DEL PONTE ANNA" gives "DEL PONTE" and "ANNA", but "DEL PONTE" alone gives "DEL" and
      // "PONTE".
      if (b - 1 < 6) {
        const long b2 = instr(b + 1, n, " ");
        if (b2 > 0 && b2 < 25 && letter(char_at(n, b2 + 1))) {
          end = b2 - 1;
          rest = b2 + 1;
        }
      }
    }
  }
  SplitName r;
  r.surname = pad(left(n, end), 32);
  r.first = pad(trim(mid(n, rest, 18)), 18);
  return r;
}

std::string province_of(const std::string& postal) {
  LibraryBlock& L = lib();
  SharedState& S = state();
  // WTKED631 works through shared fields, so the caller's values and SE are put back afterwards.
  // WOUT is blanked first so that an old result cannot pass for a province.
  const std::string field = L.WFIELD, out = L.WOUT;
  const int se = S.SE;
  L.WFIELD = pad(postal, 5);
  L.WOUT = "  ";
  WTKED631();
  std::string r = pad(L.WOUT, 2);
  L.WFIELD = field;
  L.WOUT = out;
  S.SE = se;
  return r;
}

}  // namespace vardo::wht
