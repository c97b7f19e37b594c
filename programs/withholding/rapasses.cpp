// Sections: the pass's state and its small pieces; the amounts (roll-up,
// AMTPRINT); the tax code (TAXSET); the headings of the accounts and the
// certificates and the page number; the error list; the payee's data
// (PAYDATA); the ends of a document, a payee and the firm; the print pass.
#include "programs/withholding/rapasses.hpp"

#include <cctype>
#include <cmath>

#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/format/sta.hpp"
#include "library/format/xdate.hpp"
#include "library/input/wtked603.hpp"
#include "library/money/vdoeur.hpp"
#include "library/print/wtked141.hpp"
#include "platform/dosfile.hpp"
#include "programs/frame/frame.hpp"
#include "programs/withholding/raframes.hpp"
#include "programs/withholding/ramoves.hpp"
#include "programs/withholding/rapayee.hpp"
#include "programs/withholding/runlist.hpp"
#include "programs/withholding/vardo37.hpp"
#include "programs/withholding/vdoara.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
using namespace wht;

// Amounts sit in AMT[i][level]: i is 0 rate, 1 taxable, 2 not subject, 3 VAT, 4 gross, 5
// withholding, 6 net, 9 the invoice date key. Level 1 is the document, 2 the payee, 3 the firm.
// Level 0 holds two helpers of the open document: [3][0] is -1 once an invoice row was seen, and
// [5][0] sums the withholding paid.
RaPass g;
ModuleReset reset_rapass{"RAPASS", [] { g = RaPass{}; }};

bool accounts() { return ra().REPKIND == -1; }
bool certificates() { return ra().REPKIND == 0; }
bool frames() { return ra().REPKIND >= 1; }
long width() { return accounts() ? 127 : 78; }
bool letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// The row as the print reads it: Euro amounts completed and, for a print in
// Euro, the Euro cents in the Lire columns.
std::string print_row(std::string row) {
  // Padding comes first because the columns up to 113 are read and written by position. After the
  // swap, take_row and RAERRLIST can read columns 47 and 59 without asking for the currency.
  row = pad(row, 128);
  VDOEUR(row);
  if (ra().EUROOUT) {
    mid_assign(row, 47, mid(row, 94, 10));
    mid_assign(row, 59, mid(row, 105, 9));
  }
  return row;
}

// A 6-byte packed key back to its 12 digits.
std::string unpack(const std::string& key) {
  // Undoes ra_pack: a byte of value 7 gives "07". The cast keeps bytes above 127 from turning
  // negative.
  std::string t;
  for (char c : key) t += right("0" + number_text(static_cast<unsigned char>(c)), 2);
  return t;
}

}  // namespace

RaPass& rapass() { return g; }

// --- the pass's small pieces ------------------------------------------------------------------

void print_line(const std::string& line, bool nobreak) {
  frame::FrameState& f = frame::frame();
  lib().WLINE = line;
  // The request for no page break is passed to PAGEBREAK in the sign of LINECNT.
  if (nobreak) f.LINECNT = static_cast<int16_t>(-f.LINECNT);
  frame::PAGEBREAK();
}

void put_reference(std::string& line, const std::string& row) {
  mid_assign(line, 1, mid(row, 9, 6));
  mid_assign(line, 8, rpad(number_text(val(mid(row, 15, 2))), 2) + "/" + mid(row, 17, 2));
  mid_assign(line, 13, rpad(number_text(val(mid(row, 24, 5))), 6));
  mid_assign(line, 20, number_text(val(mid(row, 29, 2))) + "/" + mid(row, 31, 2) + "/" + mid(row, 33, 2));
}

// --- the amounts ------------------------------------------------------------------------------

void rollup(int level) {
  // Level 3 has nothing above it and is just cleared. Rates are added up as well, but AMTPRINT
  // shows a rate at level 1 alone, so their sums are not printed. The date key in row 9 is left as
  // it is.
  for (int i = 0; i <= 8; ++i) {
    if (level < 3) g.AMT[i][level + 1] += g.AMT[i][level];
    g.AMT[i][level] = 0;
  }
  // Both helpers belong to one document and must not reach the next, or its first row would be
  // taken as following an invoice.
  g.AMT[3][0] = g.AMT[5][0] = 0;
}

std::string picture(double value, const std::string& mask) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  // WTKED603 takes its input and gives its result through shared fields. All those changed here
  // are put back, so an amount can be formatted in the middle of other work.
  const std::string field = L.WFIELD, wmask = L.WMASK, out = L.WOUT, key = L.WKEY;
  const int se = S.SE, type = S.FLDTYPE, len = S.FLDLEN;
  L.WFIELD = number_text(value);
  L.WMASK = mask;
  S.FLDTYPE = 0;
  S.FLDLEN = static_cast<int>(mask.size());
  S.SE = 5;
  WTKED603();
  std::string r = L.WOUT;
  L.WFIELD = field;
  L.WMASK = wmask;
  L.WOUT = out;
  L.WKEY = key;
  S.SE = se;
  S.FLDTYPE = type;
  S.FLDLEN = len;
  return r;
}

std::string amount_text(double value, bool accounts_sign) {
  // In Euro the value is in cents, so 123456 shows as 1.234,56, and a zero, which would leave
  // ",00", shows as nothing.
  const std::string mask = ra().EUROOUT ? ".ZZZ.ZZZ,ZZ" : "ZZZ.ZZZ.ZZZ";
  std::string t = trim(picture(std::fabs(value), mask));
  if (t == ",00") t.clear();
  // The accounts carry the sign behind the number. The blank after a positive amount takes the
  // same place, which keeps the digits of both in line.
  if (accounts_sign) return t + (value < 0 ? "-" : " ");
  return (value < 0 ? "-" : "") + t;
}

// An item is four characters: the amount, a second amount to add to it or a non-digit for none,
// and two digits of column. Columns below 20 mean 100 more, so "04" is column 104 of the wide
// accounts line.
void AMTPRINT(std::string& line, std::string_view item, int level, bool accounts_sign) {
  const char i = item[0], j = item[1];
  long n = static_cast<long>(val(item.substr(2, 2)));
  if (n < 20) n += 100;
  const auto& A = g.AMT;
  if (i == '%') {
    // The rate is shown for a single document, and just when the withholding is positive and less
    // than half of the taxable amount.
    if (level != 1 || !(A[1][1] > 0 && A[5][1] > 0 && A[5][1] < A[1][1] / 2)) return;
    const std::string t = number_text(A[0][1]);
    mid_assign(line, n, t);
    // A rate of one digit leaves the second column blank and is written again with a zero, "4"
    // becoming "04".
    if (char_at(line, n + 1) == ' ') mid_assign(line, n, "0" + t);
    return;
  }
  if (!digit(i) || (i == '0' && (j == ' ' || j == '0'))) return;
  double value = A[static_cast<size_t>(i - '0')][static_cast<size_t>(level)];
  if (digit(j)) value += A[static_cast<size_t>(j - '0')][static_cast<size_t>(level)];
  const std::string t = amount_text(value, accounts_sign);
  // The text ends at column n + 11 whatever its length: with n = 104, six characters fill columns
  // 110 to 115.
  if (!t.empty()) mid_assign(line, n + 11 - static_cast<long>(t.size()) + 1, t);
}

namespace {

void print_items(std::string& line, int level) {
  const std::string_view layout = accounts() ? kAccountsLayout : kCertificatesLayout;
  // The same seven items serve the document line and both kinds of total. Only the level changes.
  for (size_t k = 0; k < 7; ++k) AMTPRINT(line, layout.substr(k * 4, 4), level, accounts());
}

}  // namespace

// --- the tax code -------------------------------------------------------------------------------

void TAXSET(const std::string& code_in, bool first_row) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  std::string code = pad(code_in, 4);
  if (first_row) {
    // A first row drops the code saved before, so nothing passes from one payee or document to the
    // next through TAXSAVE. A blank code then becomes "1040".
    g.TAXSAVE.clear();
    if (trim(code).empty()) code = "1040";
  }
  g.TAXCODE = pad(code, 64);
  if (!trim(code).empty()) {
    // VDOARA answers in WFIELD and SE, so these and MSG are restored below. A code it does not
    // accept leaves TAXCODE as the bare code, without text or rates.
    const std::string field = L.WFIELD, msg = S.MSG;
    const int se = S.SE;
    const double date = g.AMT[9][1];
    L.WFIELD = date > 0 ? code + " " + number_text(date) : code;
    VDOARA();
    if (S.SE == 0) {
      const std::string answer = pad(L.WFIELD, 64);
      g.TAXCODE = pad(code + " " + mid(answer, 28, 37), 64);
      // The rate is two pairs of digits read as decimals: "20" and "00" give 0.2. A factor "050"
      // reads as 0.50, so 0.1 goes to column 43 and "0.50" to column 49. The second factor goes to
      // columns 54 and 60. DOCEND and RATESPLIT read these positions.
      const double rate = val("." + mid(answer, 15, 2) + mid(answer, 18, 2));
      for (int k = 0; k < 2; ++k) {
        const std::string f = mid(answer, 21 + 3 * k, 3);
        if (trim(f).empty()) continue;
        const std::string factor = left(f, 1) + "." + mid(f, 2, 2);
        mid_assign(g.TAXCODE, 43 + 11 * k, pad(number_text(rate * val(factor)), 5));
        mid_assign(g.TAXCODE, 49 + 11 * k, factor);
      }
    }
    L.WFIELD = field;
    S.SE = se;
    S.MSG = msg;
  }
  if (certificates() && char_at(g.TAXCODE, 26) > ' ') mid_assign(g.TAXCODE, 6, mid(g.TAXCODE, 26, 17) + "  ");
  if (first_row) g.TAXSAVE = g.TAXCODE;
  // A blank code on a later row falls back to the one saved at the first row. The comparison works
  // because a blank sorts below "1".
  if (g.TAXCODE < "1") g.TAXCODE = g.TAXSAVE.empty() ? std::string(64, ' ') : g.TAXSAVE;
}

// --- the headings ---------------------------------------------------------------------------------

namespace {

struct FirmText {
  NameParts parts;
  std::string header;  // "ccc.ccc  name"
  std::string fiscal;  // 11 characters, blank for all "0" or all "9"
};

FirmText firm_text() {
  const std::string& r = current_firm_record();
  FirmText t;
  t.parts = NAMESPLIT(mid(r, 110, 72));
  const std::string& code = ra().FIRMCODE;
  t.header = left(code, 3) + "." + mid(code, 4, 3) + "  " + rtrim(t.parts.name);
  t.fiscal = pad(mid(r, 187, 11), 11);
  if (t.fiscal == std::string(11, '0') || t.fiscal == std::string(11, '9')) t.fiscal = space(11);
  return t;
}

// Works on its own copy and returns it, so calls can be nested to fill several fields of one line.
std::string at(std::string line, long col, const std::string& text) {
  mid_assign(line, col, text);
  return line;
}

void accounts_headings(const FirmText& t) {
  frame::FrameState& f = frame::frame();
  const RaState& R = ra();
  const std::string blank = space(127), rule = string_of(127, '-');
  std::vector<std::string>& h = f.HDR;
  h.assign(13, blank);
  h[0].clear();
  h[1] = at(at(blank, 1, t.header), 70, "** CONTO INDIVIDUALE DEI COMPENSI PERCEPITI SOGGETTI A");
  h[2] = at(at(blank, 10, t.parts.address), 70, "** RITENUTA D'ACCONTO   (art.21 D.P.R. 29.09.73 n.600)");
  h[3] = at(at(at(at(blank, 10, t.parts.town), 44, "Part.IVA " + t.fiscal), 70, "**"), 120, "pag.");
  h[4] = rule;
  h[5] = at(at(blank, 31, "n.conto    :"), 83, "periodo contabile: dal           al");
  mid_assign(h[5], 106, SHOWDATE(left(R.PERIOD, 6)));
  mid_assign(h[5], 119, SHOWDATE(mid(R.PERIOD, 7, 6)));
  h[6] = at(at(at(at(blank, 1, "Generalita' del percipiente:"), 31, "nome       :"), 83, "data di nascita  :"), 119,
            "sesso:");
  h[7] = at(at(blank, 31, "indirizzo  :"), 83, "luogo di nascita :");
  h[8] = at(at(blank, 31, "localita'  :"), 83, "codice fiscale   :");
  h[9] = rule;
  h[10] = pad("rifer.  data    fattura     causale                       totale     importi        iva   "
              "imponibile  %   ritenuta       netto",
              127);
  h[11] = pad("p.nota--reg.----n.---data---------------------------------lordo-----non.sogg.--------------"
              "soggetto------d'acconto-------------",
              127);
}

void certificate_headings(const FirmText& t) {
  frame::FrameState& f = frame::frame();
  const RaState& R = ra();
  const std::string blank = space(78), rule = string_of(78, '-');
  std::vector<std::string>& h = f.HDR;
  h.assign(20, blank);
  h[0].clear();
  h[1] = "*** CERTIFICAZIONE COMPENSI E PROVVIGIONI ASSOGGETTATI A RITENUTA D'ACCONTO***";
  h[2] = "----------------------(art.3 del D.P.R. 29.09.73 n.600)-----------------------";
  h[3] = at(blank, 72, "Pag.");
  h[4] = "---------  ---Erogante----------------------  ---Percipiente------------------";
  const std::string& code = R.FIRMCODE;
  h[5] = at(blank, 1, "riferim. : " + left(code, 3) + "." + mid(code, 4, 3));
  const std::string name = rtrim(t.parts.name);
  // A name of more than 34 characters moves left over its label, so that it still ends at column
  // 46, just before the payee's half. With 40 characters the colon stands at column 5.
  const long col = name.size() > 34 ? 45 - static_cast<long>(name.size()) : 10;
  h[6] = at(at(blank, 1, "nome"), std::max(col, 1L), ": " + name);
  h[7] = at(blank, 1, "indirizzo: " + t.parts.address);
  h[8] = at(blank, 1, "localita': " + t.parts.town);
  h[9] = at(blank, 1, "cod.fisc.: " + t.fiscal);
  h[10] = at(blank, 1, "nascita  : ");
  h[11] = at(blank, 1, "periodo  : dal           al");
  mid_assign(h[11], 16, SHOWDATE(left(R.PERIOD, 6)));
  mid_assign(h[11], 29, SHOWDATE(mid(R.PERIOD, 7, 6)));
  h[12] = rule;
  h[14] = "In adempimento alle norme tributarie si attesta che nel periodo sopra indicato";
  h[15] = pad("sono stati corrisposti i seguenti compensi assoggettati a ritenuta d'acconto:", 78);
  h[16] = rule;
  h[17] = "cod. causale       totale lordo   non sogg.  soggetto  %   ritenuta     netto ";
  h[18] = "-------------------al netto iva----a R.A.------a R.A.-------operata-----------";
}

}  // namespace

// Empties the headings, so RAHEAD has to run before PAYDATA writes a payee into them for accounts
// or certificates.
void RALAYOUT() {
  frame::FrameState& f = frame::frame();
  f.HDR.clear();
  f.PAGENO = 0;
}

void RAFORM() {
  // Geometry and map are chosen by the same test and must stay a pair: the second of both for
  // REPKIND 2, the first otherwise.
  g.GEO = kFormGeometry[ra().REPKIND == 2 ? 1 : 0];
  g.MAP = kMaps[ra().REPKIND == 2 ? 1 : 0];
}

void RAHEAD() {
  const FirmText t = firm_text();
  if (accounts())
    accounts_headings(t);
  else if (certificates())
    certificate_headings(t);
  else
    frame_headings(t.parts, t.header);
}

void RAPAGE() {
  frame::FrameState& f = frame::frame();
  std::vector<std::string>& h = f.HDR;
  // The first line with " PAG.", else the first CHR(255) taken as 4 before it.
  size_t line = h.size();
  long s = 0;
  for (size_t i = 0; i < h.size() && s == 0; ++i)
    if ((s = instr(ucase(h[i]), " PAG."))) line = i;
  for (size_t i = 0; i < h.size() && s == 0; ++i)
    if (long m = instr(h[i], "\xff")) {
      s = m - 4;
      line = i;
    }
  // In the accounts "pag." stands at column 120, so s is 119. Page 7 is written at column 125 and
  // page 10 from column 124, which keeps the last digit in place. If neither mark is found, no
  // number is written.
  if (line < h.size() && s >= 1) mid_assign(h[line], s + (f.PAGENO >= 10 ? 5 : 6), right(number_text(f.PAGENO), 3));
  frame_page();
}

// --- the error list -----------------------------------------------------------------------------

void RAERRLIST(int element) {
  frame::FrameState& f = frame::frame();
  SharedState& S = state();
  if (!g.ERRHEAD) {
    g.ERRHEAD = true;
    std::string h1 = f.HDR.size() > 1 ? f.HDR[1] : space(127);
    mid_assign(h1, 40,
               " *************** ERRORI: Movimenti R.A. senza corrispondente fattura *******************");
    print_line(h1, true);
    static const char* const kNotesOwn[] = {
        "N.B.: per Ritenute d'Acconto effettuate senza fattura (Compensi amministratore,",
        "      Compensi a collaboratori continui, Provvigioni, ecc.) attribuire sia alla",
        "      R.A. applicata, che a quella versata, un numero fittizio di fattura a",
        "      partire dal 90000. Come data di fattura, sempre in entrambi i movimenti,",
        "      indicare la data del pagamento. In tal modo le registrazioni di R.A. non",
        "      verranno scartate a causa della mancanza della corrispondente fattura."};
    static const char* const kNotesOther[] = {
        "N.B.: per Ritenute d'Acconto effettuate senza fattura (Compensi amministratore,",
        "      Compensi a collaboratori continui, Provvigioni, ecc.) attribuire alla R.A.",
        "      un numero fittizio di fattura a partire dal 90000 e come data fattura",
        "      la data del pagamento. In tal modo le registrazioni di R.A. non verranno",
        "      scartate a causa della mancanza della corrispondente fattura.",
        " "};
    const bool own = S.REGIME == 0 || S.REGIME == 5;
    // An SE above 101 ends the printing. It is tested before every line, here and in the loops
    // below.
    for (int i = 0; i < 6 && S.SE <= 101; ++i) print_line(space(45) + (own ? kNotesOwn : kNotesOther)[i], true);
    for (size_t i = 9; i <= 12 && i < f.HDR.size() && S.SE <= 101; ++i) print_line(f.HDR[i], true);
  }
  const std::string& e = RUNEL()[static_cast<size_t>(element)];
  const size_t k = runlist_key_length();
  // Behind the key an element holds the first record number in two bytes and, if it is long
  // enough, a count of consecutive records in two more. Without the count it stands for one
  // record.
  const int first = cvi(mid(e, static_cast<long>(k) + 1, 2));
  const int run = e.size() >= k + 4 ? cvi(mid(e, static_cast<long>(k) + 3, 2)) : 1;
  for (int r = first; r < first + run && S.SE <= 101; ++r) {
    std::string row;
    dosfile::get(1, r, row);
    row = print_row(row);
    std::string line = space(127);
    put_reference(line, row);
    const std::string t = amount_text(val(mid(row, 47, 10)), true);
    mid_assign(line, 104 + 11 - static_cast<long>(t.size()) + 1, t);
    print_line(line, true);
  }
}

// --- the payee's data -----------------------------------------------------------------------------

namespace {

// PAYEND calls this for the payee that is about to start, whose account leads GRPKEY.
void PAYDATA() {
  frame::FrameState& f = frame::frame();
  const Payee p = read_payee(left(g.GRPKEY, 5));
  const std::string d = p.person.empty() ? space(128) : p.person;
  // The payee's own code becomes the default for its rows. This has to come before the return,
  // because the frames need the code although they use no payee headings.
  TAXSET(mid(d, 59, 4), true);
  if (frames()) return;
  const std::string birth =
      char_at(d, 30) > ' ' ? number_text(val(mid(d, 30, 2))) + "/" + mid(d, 32, 2) + "/" + mid(d, 34, 2) : "";
  const std::string sex = mid(d, 36, 1);
  // The four added blanks guarantee a double blank even after a place of 20 characters. The two
  // letters from column 57 then go to columns 23-24 and still fit.
  std::string place = mid(d, 37, 20) + space(4);
  if (long db = instr(place, "  ")) mid_assign(place, db + 2, mid(d, 57, 2));
  std::string fiscal = FMTCF(mid(d, 14, 16));
  if (trim(fiscal).empty() && !p.account.empty()) fiscal = FMTCF(mid(p.account, 81, 16));
  // The name in the person's record counts only if it starts with a letter. Otherwise the
  // account's text is used.
  std::string text = letter(char_at(d, 63)) ? mid(d, 63, 63) : (p.account.empty() ? "" : mid(p.account, 18, 63));
  for (char& c : text)
    if (c == '+') c = ' ';
  const NameParts np = NAMESPLIT(text);
  const std::string ft = trim(fiscal);
  // A payee counts as a company when it has a date but no sex, no place, and a fiscal code that
  // does not start with a letter.
  g.COMPANY = char_at(d, 30) > ' ' && sex == " " && !letter(char_at(ft, 1)) && !letter(place[0]);
  std::vector<std::string>& h = f.HDR;
  const std::string account = left(g.GRPKEY, 5);
  if (accounts()) {
    // The heading lines outlive a payee, so its fields are blanked before the new ones go in. For
    // the same reason the labels changed for a company are written back for a person.
    for (int i = 6; i <= 8; ++i) {
      mid_assign(h[i], 44, space(32));
      mid_assign(h[i], 102, space(25));
    }
    mid_assign(h[5], 44, account);
    mid_assign(h[6], 44, pad(np.name, 32));
    mid_assign(h[7], 44, pad(np.address, 32));
    mid_assign(h[8], 44, np.town);
    mid_assign(h[6], 102, pad(birth, 8));
    mid_assign(h[6], 126, sex);
    mid_assign(h[7], 102, place);
    mid_assign(h[8], 102, pad(fiscal, 19));
    mid_assign(h[8], 83, digit(char_at(ft, 1)) ? "partita IVA   " : "codice fiscale");
    if (g.COMPANY) {
      mid_assign(h[6], 88, "costituzione");
      mid_assign(h[7], 83, space(18));
    } else {
      mid_assign(h[6], 88, "di nascita  ");
      mid_assign(h[6], 119, "sesso:");
      mid_assign(h[7], 83, "luogo di nascita :");
    }
  } else {
    for (int i = 5; i <= 10; ++i) mid_assign(h[i], 49, space(30));
    mid_assign(h[5], 47, pad(account, 32));
    mid_assign(h[6], 47, pad(np.name, 32));
    mid_assign(h[7], 47, pad(np.address, 32));
    mid_assign(h[8], 47, np.town);
    mid_assign(h[9], 47, pad(fiscal, 32));
    mid_assign(h[10], 47, pad(birth, 9) + place);
    // This label stands before both the firm's code and the payee's, so it says "part.iva" only
    // when both are numeric.
    mid_assign(h[9], 1, digit(char_at(h[9], 14)) && digit(char_at(ft, 1)) ? "part.iva " : "cod.fisc.");
    mid_assign(h[10], 1, g.COMPANY ? "costituz." : "nascita  ");
  }
}

// Clears the payment taken for a document.
void clear_payment() {
  g.PAYTEXT.clear();
  g.PAYPENDING = false;
}

// Turns a reduced rate back into the full rate on part of the amount. Say the full rate is 20 with
// factor 0.50, so the slot holds 0.1 and r is 10. A document at 10 on 1000000 becomes 20 on
// 500000, and the other 500000 moves to the amount not subject. The sum of the two does not
// change.
void RATESPLIT() {
  auto& A = g.AMT;
  for (long slot : {43L, 54L}) {
    const double r = val(mid(g.TAXCODE, slot, 5)) * 100;
    const double factor = val(mid(g.TAXCODE, slot + 6, 4));
    // An empty slot reads as 0. Leaving it out also avoids dividing by 0 below.
    if (factor == 0) continue;
    if (std::fabs(A[0][1] - r) <= 0.1) {
      A[0][1] = r / factor;
      const double x = fix((1 - factor) * A[1][1] + 0.5);
      A[1][1] -= x;
      A[2][1] += x;
    }
  }
}

}  // namespace

// --- the ends of a document, a payee and the firm -----------------------------------------------------

void DOCEND() {
  SharedState& S = state();
  frame::FrameState& f = frame::frame();
  if (S.SE > 101) return;
  auto& A = g.AMT;
  // Without a withholding applied, the amount paid stands in for it.
  if (A[5][1] == 0) A[5][1] = A[5][0];
  auto only_rollup = [] {
    clear_payment();
    rollup(1);
  };
  if (A[1][1] == 0 && A[2][1] == 0 && A[3][1] == 0 && A[5][1] == 0) return only_rollup();
  // This is also true when the slot is blank. It decides the rounding below: 115000 on 1000000
  // gives 11.5 when `multi` is true and 12 when it is not.
  const bool multi = mid(g.TAXCODE, 49, 4) != "1.00";
  // No invoice row was seen, so the taxable amount is worked back from the withholding: 200 at 0.2
  // gives 1000. Unless the document number starts with 9, an empty VAT then takes the amount of
  // the withholding.
  if (A[3][0] == 0 && A[1][1] == 0) {
    double rate = char_at(g.TAXCODE, 43) == ' ' ? 0.2 : val(mid(g.TAXCODE, 43, 5));
    if (!(rate > 0)) rate = 0.2;  // a rate of nothing cannot give the taxable amount
    A[1][1] = fix(A[5][1] / rate + 0.5);
    if (mid(g.PREVKEY, 8, 1) < "9" && A[3][1] == 0) A[3][1] = A[5][1];
  }
  // With no taxable amount there is no rate to work out, and the division below would be by zero.
  if (A[1][1] == 0) return only_rollup();
  A[0][1] = multi ? fix(A[5][1] / A[1][1] * 10000 + 0.5) / 100 : fix(A[5][1] / A[1][1] * 100 + 0.5);
  A[4][1] = A[1][1] + A[2][1] + A[3][1];
  // The net has to be taken before RATESPLIT, which lowers the taxable amount but must not lower
  // what was paid out.
  A[6][1] = A[1][1] - A[5][1];
  if (frames()) {
    // The frames read the document's amounts here, before the roll-up clears level 1.
    frame_docend();
    return only_rollup();
  }
  if (multi) RATESPLIT();
  // A carried group has no single document to refer to, so "Riporto" covers the reference or the
  // tax code.
  if (mid(g.PREVKEY, 6, 7) == "0000000") mid_assign(g.LINE, 1, space(accounts() ? 44 : 14) + "Riporto       ");
  // The continuation mark is left out before a payee's first document, since nothing of that payee
  // stands on the page yet.
  if (f.LINECNT >= f.BODYLEN && !g.FIRSTDOC) {
    print_line("\r---- segue ----", true);
    if (S.SE > 101) return;
  }
  print_items(g.LINE, 1);
  print_line(g.LINE, false);
  if (S.SE > 101) return;
  g.FIRSTDOC = false;
  if (g.PAYPENDING && !g.PAYTEXT.empty()) print_line(g.PAYTEXT, true);
  only_rollup();
}

namespace {

void PAYEND() {
  SharedState& S = state();
  frame::FrameState& f = frame::frame();
  if (S.SE > 101) return;
  g.FIRSTDOC = true;
  const bool print = !frames();
  // At the first payee of a pass HADPAYEE is false: no totals are printed, and just the new
  // payee's data are loaded.
  if (g.HADPAYEE && print) {
    print_line(accounts() ? space(53) + string_of(74, '-') : space(20) + string_of(58, '-'), true);
    std::string t = space(width());
    mid_assign(t, accounts() ? 45 : 14, "Totali");
    print_items(t, 2);
    if (S.SE <= 101) print_line(t, true);
    // Payees are counted on the last copy alone, so FIRMEND prints the firm's totals once and not
    // after every copy.
    if (g.COPY >= ra().COPIES) ++g.PAYCOUNT;
  }
  if (!g.ENDALL) PAYDATA();
  if (g.HADPAYEE && certificates() && S.SE <= 101) {
    if (f.LINECNT < 34) {
      f.GAPBEFORE = static_cast<int16_t>(34 - f.LINECNT);
      f.GAPAFTER = 0;
      print_line("", true);
    }
    std::string signature = "                            Data __________  In fede _________________________";
    mid_assign(signature, 1, "C" + right(number_text(g.COPY), 1));
    const std::string footer[] = {
        "Le cifre suesposte corrispondono alle singole registrazioni risultanti in",
        "contabilita' nel conto del percipiente.  L'importo delle ritenute e' stato",
        "versato in conformita' alle disposizioni in materia.",
        " ",
        " ",
        " ",
        signature,
        "                                                          (timbro e firma)"};
    for (const std::string& line : footer)
      if (S.SE <= 101) print_line(line, true);
  }
  // A full page is pretended, so the next payee's first line starts a new one.
  if (print) f.LINECNT = f.BODYLEN;
  rollup(2);
  g.HADPAYEE = !g.ENDALL;
}

void FIRMEND() {
  SharedState& S = state();
  frame::FrameState& f = frame::frame();
  // With a single payee the firm's totals would just repeat that payee's.
  if (S.SE <= 101 && !frames() && g.PAYCOUNT >= 2) {
    const FirmText t = firm_text();
    std::vector<std::string>& h = f.HDR;
    h[1] = at(pad(t.header, width()), 51, accounts() ? "** CONTI INDIVIDUALI R.A." : "** CERTIFICAZIONI R.A.");
    for (size_t i = 2; i + 5 <= h.size(); ++i) h[i].clear();
    f.PAGENO = 0;
    std::string line = space(width());
    mid_assign(line, accounts() ? 39 : 8, "Totali ditta");
    print_items(line, 3);
    print_line(line, false);
  }
  rollup(3);
}

// The row's part of the pass: its amounts, its tax code, the line it shows
// and its payment.
void take_row(const std::string& row, int rec) {
  const RaState& R = ra();
  g.NEWDOC = g.DOCCHG;
  if (g.NEWDOC) clear_payment();
  const std::string entry = ra_causal(row);
  const char type = ra_type(row, false);
  // The causal entry can reverse a row: a "2" at [7] for an invoice, or at [8] for a movement with
  // "0" at [5], makes its amounts negative.
  const double s = (entry[5] == '4' && entry[7] == '2') || (entry[5] == '0' && entry[8] == '2') ? -1 : 1;
  const double a = s * val(mid(row, 47, 10)), v = s * val(mid(row, 59, 9));
  auto& A = g.AMT;
  if (type == '6') A[5][1] += a;
  // The paid amount is kept apart at level 0, or a document with both movements would count its
  // withholding twice.
  if (type == '7') A[5][0] += a;
  if (entry[5] >= '4') {
    const bool aside = row[56] == 'E' || (row[34] == 'N' && instr("2345S", std::string(1, row[35])) > 0);
    (aside && A[3][0] != 0 ? A[2][1] : A[1][1]) += a;
    A[3][1] += v;
    A[3][0] = -1;
    // Set before TAXSET below, which passes this date to VDOARA along with the code.
    A[9][1] = val(FISCALKEY(mid(row, 15, 4), "0101" + mid(current_firm_record(), 16, 8)));
  }
  // The code must be four characters starting with 1, 2 or 3 and followed by a blank, such as
  // "1040". Other text in these columns leaves the current code in force.
  if (type == '6' && instr("123", std::string(1, row[67])) > 0 && digit(row[68]) && digit(row[69]) &&
      digit(row[70]) && row[71] <= ' ')
    TAXSET(mid(row, 68, 4), g.NEWDOC);
  // The line is built anew for every row, so DOCEND prints the reference of the document's last
  // row.
  g.LINE = space(width());
  if (accounts()) {
    mid_assign(g.LINE, 29, left(g.TAXCODE, 24));
    put_reference(g.LINE, row);
  } else if (certificates()) {
    mid_assign(g.LINE, 1, left(g.TAXCODE, 24));
  }
  // The payment: its way, receipt number and date after the "-".
  g.PAYDATE.clear();
  if (type == '7' && !g.PAYPENDING && (frames() || (certificates() && R.PAYDATES))) {
    // In "1234567-150699" from column 69 the "-" gives p = 8: the receipt is the 7 characters
    // before it and the date starts at column 77. Without a "-" or a known way of payment, PAYDATE
    // stays empty.
    const long p = instr(mid(row, 69, 12), "-");
    const long w = instr("BCP", std::string(1, row[67]));
    if (p > 0 && w > 0) {
      std::string date = mid(row, 69 + p, 6);
      // A payment without a written date takes the date of the row itself.
      if (trim(date).empty()) date = FISCALDATE(mid(row, 15, 4), mid(state().FIRM[1], 12, 12));
      g.PAYDATE = date;
      if (certificates()) {
        static const char* const kWays[] = {"Banca", "Conc.", "CCP  "};
        std::string t = space(25);
        mid_assign(t, 1, kWays[w - 1]);
        mid_assign(t, 6, mid(row, 69, p - 1));
        mid_assign(t, instr(t, " ") + 1, SHOWDATE(date));
        if (w == 1 && t[5] == '0') t[5] = ' ';
        g.PAYTEXT = STA(t);
        // Keeps later payment rows of the same document from replacing this text, as a certificate
        // shows one payment line per document.
        g.PAYPENDING = true;
      }
    }
  }
  if (frames()) frame_row(row, rec, type);
}

}  // namespace

// --- the print pass -----------------------------------------------------------------------------------

void RAPRINT(int copy, ChannelGuard& frame_file) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  RaState& R = ra();
  frame::FrameState& f = frame::frame();
  g.COPY = copy;
  // This is a pointer to the caller's object, which has to live until the pass is over.
  g.frame_file = &frame_file;
  if (certificates()) {
    mid_assign(L.P4, 8, "n." + right(number_text(copy), 1));
    if (R.PAYDATES && f.HDR.size() > 18) {
      mid_assign(f.HDR[17], 1, " cod.causale e");
      mid_assign(f.HDR[18], 1, "-modal.versamento");
    }
  }
  if (R.REPKIND <= 0) {
    // The start of a stage: the driver tests the printer.
    S.PRTCMD = -1;
    L.WLINE.clear();
    WTKED141();
    S.PRTCMD = 0;
    if (S.SE > 101) return;
  }
  g.TAXCODE = g.TAXSAVE = space(64);
  // An empty key makes the first row count as a new document and a new payee, while the test
  // before DOCEND keeps a document that never was from being closed.
  g.PREVKEY.clear();
  g.HADPAYEE = false;
  g.PAYCOUNT = 0;
  for (;;) {
    // A 0 in WSREC asks RUNLIST for the next record, where RASORT stores one by passing its
    // number. A 0 coming back means the list is at its end.
    L.WSREC = 0;
    RUNLIST();
    const int rec = L.WSREC;
    g.ENDALL = rec == 0;
    std::string row = space(128);
    if (!g.ENDALL) {
      std::string raw;
      dosfile::get(1, rec, raw);
      S.JRREC = print_row(raw);
      // RASKIP overwrites SE, so a stop code already set is kept here and put back before the loop
      // tests it.
      const int se = S.SE;
      RASKIP();
      const bool skip = S.SE == 99;
      S.SE = se;
      if (skip) continue;
      row = pad(S.JRREC, 128);
      std::string acc = ra_payee(row);
      const std::string& el = RUNEL()[static_cast<size_t>(L.WSORD)];
      if (mid(el, 4, 3) == std::string(3, '\0')) {
        // A carried group: its rows lost their accounts to the filter; the key keeps the payee.
        acc = left(unpack(left(el, 6)), 5);
      } else if (acc == "00000") {
        // A payment without account takes its payee from the document table by year and number, as
        // the run list key did in RASORT.
        for (size_t i = 1; i < R.DOCTAB.size(); ++i) {
          const std::string k = ra_key_text(R.DOCTAB[i]);
          if (right(k, 7) == mid(row, 33, 2) + mid(row, 24, 5)) {
            acc = left(k, 5);
            break;
          }
        }
      }
      g.GRPKEY = acc + mid(row, 33, 2) + mid(row, 24, 5);
    }
    g.DOCCHG = g.ENDALL || g.GRPKEY != g.PREVKEY;
    g.PAYCHG = g.ENDALL || left(g.GRPKEY, 5) != left(g.PREVKEY, 5);
    // The ends run from the inside out, since each adds its level to the one above: document,
    // payee, firm. They come before take_row, or the new row's amounts would fall into the old
    // document. DOCEND also still needs the old PREVKEY.
    if (g.DOCCHG && !g.PREVKEY.empty()) DOCEND();
    if (g.PAYCHG) PAYEND();
    if (g.ENDALL) FIRMEND();
    if (g.ENDALL || S.SE > 101) break;
    g.PREVKEY = g.GRPKEY;
    take_row(row, rec);
  }
}

}  // namespace vardo
