// Sections: the postings of a row image; the decoding of a journal row into
// its postings and the registration's rows; the description column.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/sta.hpp"
#include "programs/listings/vardo32run.hpp"
#include "programs/listings/vdoind.hpp"

namespace vardo::ledger {
namespace {

// Turns a 128-character journal row into account postings and groups the rows that belong to one
// registration. ROWDECODE appends 16-character postings to the row image and collects it in
// REGBUF. A later call, when the key changes or the chain ends, moves the group to REGROWS, so
// results arrive one call or more after their rows and must be taken before the next call clears
// them. DESCFIELD works separately on an image and an account, and builds the 39-character text
// from the causal's label and the row's own description.
constexpr long kRow = 128;
constexpr size_t kMaxRegistration = 20;

double sgn(double x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }

// The range includes both ends and `pair` needs two characters, which is why callers pad it.
bool letter_pair(char c, const std::string& pair) { return c >= pair[0] && c <= pair[1]; }

bool person_account(const std::string& code) {
  const std::string& f = firm();
  const char c = char_at(code, 1);
  return letter_pair(c, pad(mid(f, 198, 2), 2)) || letter_pair(c, pad(mid(f, 203, 2), 2));
}

std::string amount_text(double v) { return left(ltrim(str(v)), 11); }

}  // namespace

// --- the postings ---------------------------------------------------------------------------

double Posting::value() const { return val(left(amount, 10) + (char_at(amount, 11) == 'C' ? "" : mid(amount, 11, 1))); }

std::string posting_text(const std::string& code, const std::string& amount) { return pad(code, 5) + pad(amount, 11); }

// The first posting starts at column 129. A 160-character element gives two, at 129 and 145; a
// trailing piece shorter than 16 characters is ignored.
std::vector<Posting> postings(const std::string& element) {
  std::vector<Posting> out;
  for (long p = kRow + 1; p + 15 <= static_cast<long>(element.size()); p += 16)
    out.push_back({mid(element, p, 5), mid(element, p + 5, 11)});
  return out;
}

// --- the decoding -----------------------------------------------------------------------------

void ROWDECODE(const std::string& input) {
  const SharedState& S = state();
  Ledger& G = ledger();
  const std::string& f = firm();
  G.REGROWS.clear();
  // An empty input or a leading control character ends the chain: the call then just hands over
  // what REGBUF still holds.
  const bool end = input.empty() || input[0] < ' ';
  std::string row = pad(input, kRow);
  const std::string causal = causal_entry(row, 60);
  std::string c = left(causal, 11);

  // 1-3: the VAT columns of a row without VAT, the causal's codes.
  if (char_at(row, 57) == 'G') {
    // Both VAT columns, one for each CURMODE, are blanked here so that V reads as zero below. The
    // blanks also stay in the collected image.
    mid_assign(row, 59, space(9));
    mid_assign(row, 104, space(10));
  }
  // Code '8' asks for a fourth posting, on the account at 223 unless column 35 is 'C'. With that
  // account blank the row falls back to '5', and the sides then carry the VAT themselves.
  if (c[0] == '8' && char_at(row, 35) != 'C' && char_at(f, 223) == ' ') c[0] = '5';
  if (c[5] > '4') c[5] = '0';
  // Characters 8 and 9 of the causal steer the two sides: below '3' a side takes A + V, above '2'
  // it takes A + X. "05" therefore puts the full amount on the first side, "50" on the second.
  if (c.substr(5, 2) == "31") c.replace(7, 2, "05");
  if (c.substr(5, 2) == "32") c.replace(7, 2, "50");
  char D = c[4];
  const std::string desc13 = mid(row, 68, 13);
  // D '2', '3' or '5' makes the whole VAT non-deductible further down; "I100" moves '5' and '2'
  // out of that group.
  if (instr(desc13, "I100") > 0) D = D == '5' ? '1' : D == '2' ? '4' : D;
  int R = static_cast<int>(val(mid(f, 229, 1)));
  if (R < 2 || R > 8) R = 0;
  const char kind = c[5];
  // R picks a combination of three register groups: numeric registers for 3, 5, 7 and 8; "R7" for
  // 2, 5, 6 and 8; "R8" for 4, 6, 7 and 8. A match makes the VAT wholly non-deductible. This must
  // read column 35 before "NS" is rewritten below.
  if (R != 0 && kind == '4' && D == '1') {
    const std::string reg = mid(row, 35, 2);
    if ((val(reg) > 0 && (R == 3 || R == 5 || R > 6)) || (reg == "R7" && (R == 2 || R > 4) && R != 7) ||
        (reg == "R8" && (R == 4 || R > 5)))
      D = '5';
  }

  // 4: the amounts.
  double A = val(G.CURMODE != 0 ? mid(row, 94, 10) : mid(row, 47, 10));
  double V = val(G.CURMODE != 0 ? mid(row, 104, 10) : mid(row, 59, 9));
  double X = 0;

  // 5: the registration.
  std::string key = mid(row, 15, 4);
  key += mid(row, 22, 7);
  key += c[0];
  key.append(c, 5, 4);
  // Kinds '3' and '0' start a new registration even when the key repeats, and a group holds at
  // most 20 rows. The current row is not in REGROWS: it joins the emptied buffer at the end.
  if (key != G.regkey || kind == '3' || kind == '0' || G.REGBUF.size() >= kMaxRegistration || end) {
    G.REGROWS = std::move(G.REGBUF);
    G.REGBUF.clear();
  }
  G.regkey = key;
  if (end) return;
  // A '+' row can still close the previous registration, but is neither merged nor collected
  // itself.
  const bool collected = char_at(row, 68) != '+';

  // 6: the register and the account slots.
  if (mid(row, 35, 2) == "NS" && S.REGCNT < 5) mid_assign(row, 35, "R" + std::to_string(S.REGCNT + 1));
  const int reg = char_at(row, 35) == 'R' ? static_cast<int>(val(mid(row, 36, 1))) : 1;
  std::string slot = pad(mid(causal, 47, 13), 13);
  // The slot is a two-digit percentage, '%', then two five-character accounts. Without the '%' the
  // first three characters are blanked, so the percentage reads as 0.
  if (slot[2] != '%') slot.replace(0, 3, "   ");
  if (val(mid(row, 19, 3)) >= 500) {
    std::string accounts = slot.substr(3, 10);
    complete_slots(accounts, causal, row, right(pad(G.BALTO, 6), 2));
    slot.replace(3, 10, accounts);
  }

  // 7: receipts, the non-deductible share.
  int count = 2;
  if (kind >= '1') {
    // Here A includes the VAT, which is split out with halves rounded away from zero. A = 12200 at
    // 22 gives V = 2200 and leaves A = 10000.
    if (kind == '3' && reg > S.REGCNT) {
      const double rate = val(mid(row, 57, 2));
      V = std::trunc(A * rate / (rate + 100) + sgn(A) * 0.5);
      A -= V;
    }
    // P starts as the deductible percentage and ends as the non-deductible fraction. With P = 40
    // and V = 2200 the fraction is 0.6 and X = 1320. P = 0 stays 0, so X is 0 and the VAT is fully
    // deductible.
    double P = S.REGIME == 2 || S.REGIME > 3 ? 0 : val(slot.substr(0, 2));
    if (kind == '4') {
      if (instr(desc13, "I50") > 0) P = 50;
      const std::string i = mid(row, 68, 4);
      if (i[0] == 'I' && std::isdigit(static_cast<unsigned char>(i[1])) &&
          std::isdigit(static_cast<unsigned char>(i[2])) && !std::isdigit(static_cast<unsigned char>(i[3]))) {
        const double d = val(i.substr(1, 2));
        const std::string year = S.CODETAB.empty() ? std::string() : S.CODETAB[0];
        if (d > 20 || year < "50" || year == "99") P = d;
      }
    }
    if (D == '2' || D == '3' || D == '5')
      P = 1;
    else if (P > 0)
      P = (100 - std::trunc(P)) / 100;
    X = std::trunc(V * P + sgn(V) * 0.5);
    if (kind < '5') count = c[0] == '8' ? 4 : 3;
  }

  // 8: the postings.
  std::vector<std::pair<std::string, std::string>> made;  // code, amount text
  // The row's own account wins over the causal's slot, and a side with neither gets no posting.
  // The second side is negated so that the postings balance: with A = 10000, V = 2200, X = 1320
  // and codes "05", they are 12200, -11320 and -880 for VAT.
  auto side = [&](long col, long slot_at, char code) {
    std::string account = mid(row, col, 5);
    if (account[0] < '0') account = slot.substr(static_cast<size_t>(slot_at - 1), 5);
    if (account[0] < '0') return;
    double v = A;
    if (code < '3' && c[0] != '8') v += V;
    if (code > '2') v += X;
    made.push_back({account, amount_text(col == 42 ? -v : v)});
  };
  side(37, 4, c[7]);
  side(42, 9, c[8]);
  if (count >= 3) {
    const long at = kind > '3' ? 208 : kind == '2' ? 218 : 213;
    const double v = V - X;
    std::string t = kind < '4' && v == 0 ? std::string("-") : amount_text(c[7] > '2' ? v : -v);
    t = pad(t, 11);
    // The mark takes the eleventh character, which Posting::value() drops before converting.
    if (kind == '3') t[10] = 'C';
    made.push_back({pad(mid(f, at, 5), 5), t});
  }
  // With '8' a side below '3' leaves V out, so this posting offsets the VAT with the opposite sign
  // and the row still sums to zero.
  if (count == 4) {
    const std::string account = pad(mid(f, char_at(row, 35) == 'C' ? 213 : 223, 5), 5);
    made.push_back({account, amount_text(c[7] > '2' ? -V : V)});
  }
  // Postings on the account that opens the registration's first row are added into that row and
  // removed here: 12200 followed by 6100 shows once as 18300. A first row without postings is
  // skipped by the length test.
  if (collected && !G.REGBUF.empty() && !made.empty()) {
    std::string& first = G.REGBUF.front();
    if (static_cast<long>(first.size()) >= kRow + 16) {
      const std::string code = mid(first, kRow + 1, 5);
      double sum = val(mid(first, kRow + 6, 11));
      bool merged = false;
      for (auto it = made.begin(); it != made.end();) {
        if (it->first == code) {
          sum += val(it->second);
          it = made.erase(it);
          merged = true;
        } else {
          ++it;
        }
      }
      if (merged) first.replace(kRow + 5, 11, pad(amount_text(sum), 11));
    }
  }
  // Person accounts go first, otherwise in unchanged order. This decides which account later rows
  // of the registration are merged into.
  std::stable_partition(made.begin(), made.end(), [](const auto& p) { return person_account(p.first); });

  // 9: the completed row collected.
  if (!collected) return;
  std::string element = row;
  for (const auto& [code, amount] : made) element += posting_text(code, amount);
  G.REGBUF.push_back(element);
}

// --- the description column -------------------------------------------------------------------

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// Lower case after the first character, "Iva " kept after a separator.
std::string label_case(std::string s) {
  for (size_t i = 1; i < s.size(); ++i) s[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
  // Runs after the lowering, which would otherwise undo it. A character below '0' before the word
  // counts as a separator.
  for (long p = instr(2, s, "iva "); p > 1; p = instr(p + 1, s, "iva "))
    if (char_at(s, p - 1) < '0') s[static_cast<size_t>(p - 1)] = 'I';
  return s;
}

std::string replace_once(std::string s, const std::string& from, const std::string& to) {
  const long p = instr(s, from);
  if (p > 0) s = left(s, p - 1) + to + mid(s, p + static_cast<long>(from.size()));
  return s;
}

// The label of the row's causal, with the document's tags and the register's.
std::string label(const std::string& row) {
  const std::string causal = causal_entry(row, 60);
  const double number = val(mid(row, 19, 3));
  std::string L = pad(mid(causal, 20, 30), 39);
  const std::string desc = pad(mid(row, 68, 26), 26);
  long t = instr(desc, "$");
  bool tag = false;
  long q = 0;
  if (t > 0) {
    t += 67 + 1;  // the row column after "$"
    q = mid(row, t, 2) == "NA" ? t + 2 : t;
    const bool pair = digit(char_at(row, q)) && digit(char_at(row, q + 1)) && char_at(row, q + 2) < '0';
    // The description ends at column 93, so from column 92 on there is no room to test what
    // follows the two digits, and the position is kept.
    if (!pair && q <= 91) q = 0;
    tag = mid(row, t, 3) == "N.A" || (mid(row, t, 2) == "NA" && char_at(row, t + 2) < 'A') || q > 0;
    if (q > 0 && digit(char_at(row, q)) && digit(char_at(row, q + 1))) {
      const std::string yy = mid(row, q, 2);
      // A year below "50" that is not earlier than columns 33-34 cancels the tag: with "24" there,
      // "$NA23" is a variation note but "$NA24" is not.
      if (!(yy < mid(row, 33, 2)) && yy < "50") tag = false;
    }
  }
  if (tag) {
    if (q > 0) {
      L = pad("NOTA VARIAZIONE " + mid(row, q, 2), 39);
    } else {
      // Two blanks plus "FATT." are seven characters, exactly what "N.ACCR." then overwrites.
      if (left(L, 5) == "FATT.") L = left("  " + L, 39);
      mid_assign(L, 1, "N.ACCR.");
      if (number >= 500 && number <= 599) L = left("STORNO " + L, 39);
    }
  } else if (number > 599) {
    L = left("STORNO " + L, 39);
  }
  if (char_at(row, 35) == 'C') {
    if (instr(L, "VENDITA") > 0) {
      L = left(replace_once(L, "VENDITA ", "VENDITA CEE "), 39);
    } else if (const long p = instr(L, "IMPORT"); p > 0) {
      // An import from another EU country reads as an EU purchase.
      long e = instr(p, L, " ");
      if (e == 0) e = 40;
      L = pad(left(left(L, p - 1) + "ACQUISTO CEE" + mid(L, e), 39), 39);
    }
  }
  if (left(L, 10) == "EMISSIONE ") L = pad("EMISS." + mid(L, 11), 39);
  if (rtrim(desc).size() > 20) {
    L = pad(replace_once(L, "FATTURA DI VENDITA ", "FATT.VENDITA"), 39);
    L = pad(replace_once(L, "FATTURA DI ACQUISTO ", "FATT.ACQUISTO"), 39);
  }
  // Case is changed last because the replacements above match upper-case words.
  return pad(rtrim(STA(label_case(L))), 39);
}

// The description's "$" tag removed from T.
std::string strip_tag(std::string T) {
  const long p = instr(T, "$");
  if (p == 0) return T;
  // With "$" gone, p points at what followed it. "$NA23 ROSSI" becomes "NA23 ROSSI", then "23
  // ROSSI", then "ROSSI".
  T = left(T, p - 1) + mid(T, p + 1) + " ";
  bool digits = false;
  if (mid(T, p, 3) == "N.A") {
    T = left(T, p - 1) + ltrim(mid(T, p + 4));
  } else if (mid(T, p, 2) == "NA" && char_at(T, p + 2) < 'A') {
    digits = digit(char_at(T, p + 2));
    T = left(T, p - 1) + mid(T, p + 2);
  } else {
    digits = digit(char_at(T, p));
  }
  if (digits && digit(char_at(T, p)) && digit(char_at(T, p + 1)) && char_at(T, p + 2) < '0')
    T = left(T, p - 1) + ltrim(mid(T, p + 2));
  return rtrim(STA(T));
}

bool vat_account(const std::string& code) {
  const std::string& f = firm();
  for (long p : {208L, 213L, 218L, 223L})
    if (pad(mid(f, p, 5), 5) == code) return true;
  return false;
}

}  // namespace

std::string DESCFIELD(std::string row, const std::string& account, double v, bool sheet) {
  row = pad(row, kRow);
  // Must precede label(), which reads the description from the same columns.
  if (mid(row, 68, 3) == "IXX") mid_assign(row, 68, pad(ltrim(mid(row, 71, 23)), 26));
  std::string D = label(row);
  const std::string causal = causal_entry(row, 11);

  // The VAT rate or the register, and the description.
  std::string T;
  // This is the causal's stored kind, without ROWDECODE's change of values above '4' to '0'.
  const char kind = char_at(causal, 6);
  const std::string rate = mid(row, 57, 2);
  if (kind > '0' && (vat_account(account) || kind == '3') && rate != "  ") {
    // The label's own "iva " was put back to "Iva " above: either says it.
    T = std::string(instr(lcase(D), "iva ") > 0 ? "" : "Iva") + " " + rate + " ";
    // A register code replaces the rate prefix altogether.
    if (char_at(row, 35) > ' ' && char_at(row, 35) != 'C') T = mid(row, 35, 2) + " ";
  }
  T = strip_tag(T + rtrim(mid(row, 68, 26)));

  // Placement after the label.
  long p = instr(D, "  ");
  if (p > 1) {
    if (char_at(D, p - 1) < '0') --p;
    T = " " + T;
  }
  const long n = static_cast<long>(T.size());
  // A text too long for the space after the label is moved left to end at column 39, over the
  // label's tail: 15 characters start at column 25. Short texts line up at column 26, or 19 for a
  // rate, where 14 characters still fit.
  if (40 - n < p) {
    p = 40 - n;
    if (p > 1 && char_at(D, p - 1) == ' ') --p;
  } else if (p > 1 && p <= 26 && n <= 14) {
    p = left(T, 4) == " Iva" && char_at(D, 19) == ' ' ? 19 : 26;
  }
  // For amounts of ten digits or more the text ends one column earlier.
  if (n + p > 39 && v > 999999999) --p;
  // A label that fills the whole field leaves no room for the text.
  if (p >= 1) {
    // The text's leading blank would erase a label character below 'A' at this position, so it
    // takes that character over.
    if (!T.empty() && T[0] == ' ' && char_at(D, p) < 'A') T[0] = char_at(D, p);
    mid_assign(D, p, left(T, 40 - p));
  }
  D = pad(left(D, 39), 39);

  if (sheet) {
    // The sheet form removes one blank from the first double blank. If column 39 is still filled,
    // one character after or within a lower-case run is dropped, searching from the right and
    // sparing the end of "Iva". The added blank keeps the width at 39.
    if (const long b = instr(D, "  "); b > 0) D = left(D, b) + mid(D, b + 2) + " ";
    if (char_at(D, 39) >= '0') {
      for (long k = 39; k >= 5; --k) {
        const char ch = char_at(D, k);
        if (ch < ' ' || !std::islower(static_cast<unsigned char>(char_at(D, k - 1)))) continue;
        if (k >= 4 && mid(D, k - 3, 3) == "Iva") continue;
        const long at = k >= 13 ? k - 1 : k;
        D = left(D, at - 1) + mid(D, at + 1) + " ";
        break;
      }
    }
  }
  return D;
}

}  // namespace vardo::ledger
