// Sections: the headings of the frames; the frame records of the print pass;
// the payee line (FRAMEPAYEE) and the maps; the form page of frame D (FRAMED,
// FORMPAGE); the lines of frame L (FRAMEL); the frame pass (RAFRAMES).
#include "programs/withholding/raframes.hpp"

#include <cctype>
#include <cmath>

#include "accounting/archives/qfs.hpp"
#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/format/stz.hpp"
#include "library/print/wtked141.hpp"
#include "library/taxcodes/wtked036.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"
#include "programs/frame/frame.hpp"
#include "programs/withholding/rapasses.hpp"
#include "programs/withholding/runlist.hpp"
#include "programs/withholding/vardo37.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
using namespace wht;

// The last field, AMT[9] at position 105 with 5 characters, ends the record at 109. Changing a
// position in frame_row or frame_docend means changing the reads in RAFRAMES too.
constexpr long kRecordLength = 109;

bool frame_l() { return ra().REPKIND == 3; }
bool frame_d() { return ra().REPKIND == 1 || ra().REPKIND == 2; }

// A registry field of the payer; blank when the registry has none.
std::string registry(const std::string& code) {
  // SE and MSG are put back after the lookup, so a field the registry lacks does not look like an
  // error to the print steps, which test SE.
  SharedState& S = state();
  const int se = S.SE;
  const std::string msg = S.MSG;
  std::string v = QFS(ra().FIRMCODE + code);
  if (S.SE != 0) v.clear();
  S.SE = se;
  S.MSG = msg;
  return v;
}

// Whole part without sign, two digits: 4 gives "04", 12.5 gives "12".
std::string rate2(double rate) { return right("00" + number_text(fix(std::fabs(rate))), 2); }

std::string dotted(const std::string& ddmmyy) { return mid(ddmmyy, 1, 2) + "." + mid(ddmmyy, 3, 2) + "." + mid(ddmmyy, 5, 2); }

// The province removed from a town or place text where it stands as " " + province + "  ".
void drop_province(std::string& line, long col, long len, const std::string& province) {
  // The two added blanks let a province at the very end match: "ROMA RM" becomes "ROMA". A blank
  // province is left alone, since it would match any run of blanks.
  std::string t = mid(line, col, len) + "  ";
  if (trim(province).empty()) return;
  if (long at = instr(t, " " + province + "  ")) {
    mid_assign(t, at, space(static_cast<long>(province.size()) + 1));
    mid_assign(line, col, left(t, len));
  }
}

}  // namespace

// --- the headings ---------------------------------------------------------------------------------

void frame_headings(const NameParts& firm, const std::string& header) {
  frame::FrameState& f = frame::frame();
  std::vector<std::string>& h = f.HDR;
  if (frame_l()) {
    // Frame L uses h[1] to h[6]; h[0] stays empty.
    h.assign(7, "");
    h[1] = pad(header, 80);
    mid_assign(h[1], 50, "** MOD.770 QUADRO L **  pag.");
    h[2] = string_of(80, '-');
    h[3] = "-somme assogg.a ritenuta-   ritenute   importo   codice   B/C    data    numero";
    h[4] = left("      importo  data corr.   operate    versato   tributo        versam   bollett.", 80);
    h[5] = left("---------------mese-anno" + string_of(66, '-'), 80);
    h[6] = space(80);
    return;
  }
  const std::string& r = current_firm_record();
  const std::string blank = space(79);
  h.assign(5, blank);
  h[0] = "\x1b" "2" "\x1b" "CF" "\x1b" "O" + string_of(10, '\r');
  // Most fields come from the registry first and from the firm's record when it is blank. The
  // postal code goes the other way: the registry is asked only when the firm's address has no
  // code.
  std::string name = registry("2000501447");
  if (trim(name).empty()) name = registry("2000201433");
  if (trim(name).empty()) name = firm.name;
  mid_assign(h[1], 6, mid(r, 187, 11));
  mid_assign(h[1], 23, left(name, 47));
  mid_assign(h[1], 79, "\r");
  mid_assign(h[2], 10, registry("2000301422"));
  if (registry("2000402001") == "X") mid_assign(h[2], 33, "M");
  if (registry("2000402101") == "X") mid_assign(h[2], 33, "F");
  mid_assign(h[2], 38, registry("2000401406"));
  mid_assign(h[2], 48, registry("2000402223"));
  mid_assign(h[2], 73, registry("2000406102"));
  mid_assign(h[2], 79, "\r");
  std::string town = registry("2000605321");
  if (trim(town).empty()) town = left(firm.town_name(), 18);
  std::string province = registry("2000701402");
  if (trim(province).empty()) province = province_of(firm.postal());
  std::string address = registry("2000602222");
  if (trim(address).empty()) address = firm.address;
  const std::string postal = firm.postcode ? firm.postal() : registry("2000604805");
  mid_assign(h[3], 10, left(town, 24));
  mid_assign(h[3], 34, province);
  mid_assign(h[3], 38, left(address, 22));
  mid_assign(h[3], 60, space(10));
  mid_assign(h[3], 70, left(postal, 5));
  mid_assign(h[3], 76, string_of(4, '\r'));
  mid_assign(h[4], 66, "\xff");
  // Both forms are nine characters long; kind 2 has a blank in place of the first carriage return.
  mid_assign(h[4], 71, ra().REPKIND == 2 ? " " + string_of(8, '\r') : string_of(9, '\r'));
}

void frame_page() {
  if (!frame_d()) return;
  frame::FrameState& f = frame::frame();
  for (std::string& line : f.HDR) {
    if (!f.HEADDONE) {
      line.insert(line.begin(), '\x12');
    } else {
      // After the first heading the control character put in front is taken out again, so later
      // headings have their columns back. It is looked for in the first two characters only.
      const size_t at = line.find('\x12');
      if (at != std::string::npos && at < 2) line.erase(at, 1);
    }
  }
}

// --- the frame records of the print pass -------------------------------------------------------------

void frame_row(const std::string& row, int rec, char type) {
  // Collects one document into FRAMEREC, row by row; frame_docend adds the amounts and writes it.
  // Channel 3 is opened by the first row, on a new file, so RAFRAMES can tell from the closed
  // channel that there was nothing to collect.
  RaPass& g = rapass();
  RaState& R = ra();
  if (!dosfile::is_open(3)) {
    const std::string name = "RWC" + mid(state().FIRM[1], 7, 5);
    try {
      dosfile::kill(name);
    } catch (const platform::RuntimeError&) {
    }
    dosfile::open(3, name, dosfile::Mode::Random, static_cast<int>(kRecordLength));
    if (g.frame_file) g.frame_file->own(3);
    R.FRAMEFILE = name;
    g.FRAMERECS = 0;
  }
  std::string& fr = g.FRAMEREC;
  // A record starts with "*" at position 2, the same mark RAFRAMES sets on records it has taken.
  // Only an accepted type 7 row blanks it, so a document without one is stored but not printed.
  if (g.NEWDOC || fr.empty()) fr = "W*" + space(kRecordLength - 2);
  if (type == '7') {
    const std::string code = left(g.TAXCODE, 4);
    const bool commission = code == "1038";
    // Kind 1 takes every code but 1038, kind 2 only 1038, and frame L takes both.
    if (!((R.REPKIND == 1 && commission) || (R.REPKIND == 2 && !commission))) {
      // The year goes up by one from record YEARBREAK on, and down by one when the month at 35 is
      // later than the one at 17: month 12 against 01 belongs to the year before. The double
      // remainder keeps 0 to 99, so year 0 less one gives 99.
      int yy = R.FYYY + (rec >= R.YEARBREAK ? 1 : 0) - (mid(row, 35, 2) > mid(row, 17, 2) ? 1 : 0);
      yy = (yy % 100 + 100) % 100;
      mid_assign(fr, 2, " " + mid(row, 35, 2) + right("0" + number_text(yy), 2));
      mid_assign(fr, 7, code);
      const char way = row[67];
      mid_assign(fr, 11, instr("BCP", std::string(1, way)) > 0 ? std::string(1, way) : " ");
      // Only the number before the dash is kept, filled to seven digits: "1234-56" gives
      // "0001234". Without a dash the field stays blank.
      if (const long p = instr(mid(row, 69, 12), "-"))
        mid_assign(fr, 12, right("0000000" + number_text(std::fabs(fix(val(mid(row, 69, p - 1))))), 7));
      if (g.PAYDATE > "000000") mid_assign(fr, 19, g.PAYDATE);
    }
  }
  // Position 25 is blank until the payee is written, so the payee is read once per document. Kind,
  // account and rate at 25-32 form the group key of frame D.
  if (char_at(fr, 25) < '0') {
    const std::string account = left(g.GRPKEY, 5);
    const char kind = PAYKIND(read_payee(account).person);
    mid_assign(fr, 25, std::string(1, kind) + account + rate2(g.AMT[0][1]));
    mid_assign(fr, 105, left(number_text(g.AMT[9][1]), 5));
    if (kind == '0') g.PERSONSEEN = true;
  }
}

void frame_docend() {
  RaPass& g = rapass();
  std::string& fr = g.FRAMEREC;
  if (fr.empty() || !dosfile::is_open(3)) return;
  mid_assign(fr, 31, rate2(g.AMT[0][1]));
  mid_assign(fr, 105, left(number_text(g.AMT[9][1]), 5));
  // Amounts 1 to 6 fill 33-86 in steps of nine. The seventh place, 87-95, stays blank here and is
  // filled by RAFRAMES for the reduced rates; the eighth, at 96, takes AMT[5] of level 0.
  for (int k = 1; k <= 6; ++k) mid_assign(fr, 33 + 9 * (k - 1), STZ(g.AMT[static_cast<size_t>(k)][1], 409));
  mid_assign(fr, 96, STZ(g.AMT[5][0], 409));
  dosfile::put(3, ++g.FRAMERECS, fr);
}

// --- the payee line and the maps ------------------------------------------------------------------------

namespace {

void apply(const Triple* t, int n) {
  RaPass& g = rapass();
  for (int i = 0; i < n; ++i) mid_assign(g.FORMLINE, t[i].dst, mid(g.PAYLINE, t[i].src, t[i].len), t[i].len);
}

// The six amounts of the layout at `level` into the payee line from 179.
void frame_amounts(int level) {
  RaPass& g = rapass();
  // Each layout item names one amount by its digit. A second digit adds another amount, and a dash
  // with a digit subtracts one: "12" is AMT[1] + AMT[2], "1-5" is AMT[1] - AMT[5]. An item that
  // does not start with a digit leaves its nine columns untouched.
  for (size_t k = 0; k < 7; ++k) {
    const std::string_view item = kFrameDLayout.substr(k * 4, 4);
    if (!std::isdigit(static_cast<unsigned char>(item[0]))) continue;
    double v = g.AMT[static_cast<size_t>(item[0] - '0')][static_cast<size_t>(level)];
    const char sign = item[1], second = item[2];
    if (sign != ' ' && std::isdigit(static_cast<unsigned char>(sign)))
      v += g.AMT[static_cast<size_t>(sign - '0')][static_cast<size_t>(level)];
    else if (sign == '-' && std::isdigit(static_cast<unsigned char>(second)))
      v -= g.AMT[static_cast<size_t>(second - '0')][static_cast<size_t>(level)];
    mid_assign(g.PAYLINE, 179 + 9 * static_cast<long>(k), picture(fix(v / ra().UNITDIV), "Z.ZZZ.ZZZ"));
  }
}

}  // namespace

// Fills PAYLINE, a fixed work line, and copies its parts into FORMLINE by the map of the payee's
// kind. The key is kind, five characters of account and two of rate; "0" with seven blanks is the
// placeholder of RAFRAMES and gives an empty line.
void FRAMEPAYEE(const std::string& key) {
  RaPass& g = rapass();
  g.PAYLINE = space(kPayLineWidth);
  g.FORMLINE = space(g.GEO.FORMWIDTH);
  if (key == "0" + space(7)) return;
  const bool company = key[0] == '1';
  std::string& pl = g.PAYLINE;
  const Payee p = read_payee(mid(key, 2, 5));
  std::string postal = space(5);
  if (!p.account.empty()) {
    const std::string& a = p.account;
    const NameParts np = NAMESPLIT(mid(a, 18, 63));
    mid_assign(pl, 1, pad(np.name, 32));
    mid_assign(pl, 33, pad(np.address, 32));
    mid_assign(pl, 65, np.postcode ? np.town_name() : np.town);
    postal = np.postal();
    mid_assign(pl, 97, province_of(postal));
    // A VAT number: its last 11 characters, whether it stands at 86-96 or from 81.
    const std::string vat = right(rtrim(mid(a, 81, 16)), 11);
    if (std::isalpha(static_cast<unsigned char>(a[80])))
      mid_assign(pl, 99, mid(a, 81, 16));
    else if (vat.size() == 11 && vat > std::string(11, '0') && vat < std::string(11, '9'))
      mid_assign(pl, 99, vat);
    // When the account points to a person record that could not be read, the name stays unsplit
    // and the account's data stand.
    const bool person_ok = p.look.person_rec == 0 || !p.person.empty();
    if (person_ok) {
      const std::string& d = p.person;
      if (!d.empty() && !trim(mid(d, 63, 63)).empty()) {
        const NameParts nd = NAMESPLIT(mid(d, 63, 63));
        mid_assign(pl, 1, pad(nd.name, 32));
        mid_assign(pl, 33, pad(nd.address, 32));
        mid_assign(pl, 65, nd.postcode ? nd.town_name() : nd.town);
        postal = nd.postal();
        // The person's address replaces the account's, but the province only when one was found
        // for its postal code.
        const std::string province = province_of(postal);
        if (province > "AA") mid_assign(pl, 97, province);
      }
      drop_province(pl, 65, 32, mid(pl, 97, 2));
      if (!d.empty() && std::isalpha(static_cast<unsigned char>(d[13]))) mid_assign(pl, 99, mid(d, 14, 16));
      std::string name = mid(pl, 1, 32);
      if (company) {
        for (char& c : name)
          if (c == '+') c = ' ';
        mid_assign(pl, 1, name);
      } else {
        const SplitName s = split_surname(name);
        mid_assign(pl, 1, s.surname);
        mid_assign(pl, 115, s.first);
        if (!d.empty() && char_at(d, 35) > ' ') {
          mid_assign(pl, 133, dotted(mid(d, 30, 6)));
          mid_assign(pl, 141, mid(d, 36, 23));
          // Positions 162-163 keep the two letters taken from 57-58; only a copy of them within
          // the place text before is blanked.
          drop_province(pl, 142, 20, mid(d, 57, 2));
        }
      }
    }
  }
  std::string text = mid(g.TAXCODE, 6, 12);
  // A vowel in 11th place becomes a full stop: "PRESTAZIONI" prints as "PRESTAZION.".
  if (instr("AEIOUaeiou", std::string(1, char_at(text, 11))) > 0) mid_assign(text, 11, ".");
  mid_assign(pl, 164, text);
  if (std::isalpha(static_cast<unsigned char>(postal[0]))) mid_assign(pl, 176, "X");
  mid_assign(pl, 177, mid(key, 7, 2));
  // The amounts must be in PAYLINE before apply, which copies them to the form.
  frame_amounts(1);
  const FormMap& m = g.MAP[company ? 1 : 0];
  apply(m.s1, m.n1);
}

void frame_totals() {
  RaPass& g = rapass();
  frame_amounts(2);
  // The 76 blanks add one more print line for print_slots, which cuts FORMLINE into pieces of 76;
  // the second map puts the level 2 amounts there.
  g.FORMLINE += space(76);
  const FormMap& m = g.MAP[0];
  apply(m.s2, m.n2);
}

// --- the form page of frame D ------------------------------------------------------------------------------

namespace {

// n slots from the next one, the first showing FORMLINE; the sheet changes,
// the jumps over the rest of a sheet and the totals lines as the form has them.
void print_slots(int n) {
  RaPass& g = rapass();
  SharedState& S = state();
  frame::FrameState& f = frame::frame();
  const FormGeometry& G = g.GEO;
  const bool several = n > 1;
  for (int i = 0; i < n && S.SE <= 101; ++i) {
    ++g.SLOT;
    ++(g.PAYCOMP ? g.COMPUSED : g.PERSUSED);
    // FORMPAGE: blank lines up to the second sheet change are not printed: the sheets go.
    if (several && g.SLOT < G.SHEET2) {
      if (g.SLOT <= G.SHEET1) g.FORMLINE += "\x0c";
      // The jump shortens the count by the slots passed over. With SHEET2 at 20, slot 4 and 30
      // slots to print, 14 remain and the run still ends at slot 33.
      n -= G.SHEET2 - g.SLOT;
      g.SLOT = g.PERSUSED = G.SHEET2;
    }
    if (g.SLOT == G.SHEET1 || g.SLOT == G.SHEET2) g.FORMLINE += "\x0c" + string_of(G.SHEETFEED, '\r');
    // The totals go out with the last slot of the person section and with the last slot of the
    // page.
    if (g.SLOT == G.PSLOTS || g.SLOT == G.PSLOTS + G.CSLOTS) {
      frame_totals();
      if (g.SLOT == G.PSLOTS) g.FORMLINE += "\x0c" + space(63) + string_of(G.PAGEFEED, '\r');
    }
    for (long p = 1; p <= static_cast<long>(g.FORMLINE.size()) && S.SE <= 101; p += 76) {
      const std::string piece = pad(mid(g.FORMLINE, p, 76), 76);
      f.GAPAFTER = static_cast<unsigned char>(piece[0]) < 32 ? 1 : 2;
      lib().WLINE = piece;
      frame::PAGEBREAK();
    }
    f.LINECNT = static_cast<int16_t>(g.SLOT);
    // Later slots of the same call print blank, since only the first had a payee.
    g.FORMLINE = space(G.FORMWIDTH);
  }
}

// One payee group of frame D at level 1. `kind_change`: the next group is of
// the other kind (or none follows); `at_end`: none follows in this sweep.
void FRAMED(const std::string& key, bool kind_change, bool at_end) {
  RaPass& g = rapass();
  const FormGeometry& G = g.GEO;
  g.PAYCOMP = key[0] == '1';
  if (g.PAYCOMP && g.PERSUSED < G.PSLOTS) {
    // A page without person lines of its own still prints its person section.
    const bool comp = g.PAYCOMP;
    g.PAYCOMP = false;
    g.FORMLINE = space(G.FORMWIDTH);
    print_slots(G.PSLOTS - g.PERSUSED);
    g.PAYCOMP = comp;
  }
  FRAMEPAYEE(key);
  // Rolled up before printing, because the slot of this payee may be the last of its section and
  // print the level 2 totals with it.
  rollup(1);
  int n = 1;
  // The group's own line counts in n. A last company with 3 of 8 slots used gives 0 + 5, its line
  // and four blanks; a company that is not last gives 0, raised to 1 below.
  if (kind_change) n = g.PAYCOMP ? 0 : G.PSLOTS - g.PERSUSED;
  if (at_end) n += G.CSLOTS - g.COMPUSED;
  print_slots(std::max(n, 1));
}

// The rest of a form page when no group is left for it.
void blank_rest() {
  // Needed when the last group was already printed and the records after it found no room, or when
  // the sweep took none. The rest of the page is counted over both sections.
  RaPass& g = rapass();
  const FormGeometry& G = g.GEO;
  g.PAYLINE = space(kPayLineWidth);
  g.FORMLINE = space(G.FORMWIDTH);
  g.PAYCOMP = g.PERSUSED >= G.PSLOTS;
  const int n = (G.PSLOTS - std::min(g.PERSUSED, G.PSLOTS)) + (G.CSLOTS - g.COMPUSED);
  if (n > 0) print_slots(n);
}

// --- the lines of frame L ---------------------------------------------------------------------------------

void put_l_amounts(std::string& line, int level) {
  const auto& A = rapass().AMT;
  mid_assign(line, 7, frame_l_amount(A[1][static_cast<size_t>(level)]));
  mid_assign(line, 29, frame_l_amount(A[5][static_cast<size_t>(level)]));
  mid_assign(line, 39, frame_l_amount(A[8][static_cast<size_t>(level)]));
}

void FRAMEL(const std::string& key, bool at_end) {
  RaPass& g = rapass();
  SharedState& S = state();
  frame::FrameState& f = frame::frame();
  ++g.LINENO;
  std::string line = pad("L" + number_text(g.LINENO), 80);
  put_l_amounts(line, 1);
  // The key is positions 3-24 of the frame record: month, year, code at 5, payment way at 9,
  // number at 10 and date at 17. A blank date sorts below "000000" and is not printed.
  mid_assign(line, 18, mid(key, 1, 2) + "." + mid(key, 3, 2));
  mid_assign(line, 51, mid(key, 5, 4));
  const char way = char_at(key, 9);
  if (way == 'B') mid_assign(line, 59, "X");
  if (way == 'C') mid_assign(line, 61, "X");
  const std::string date = mid(key, 17, 6);
  if (date > "000000") mid_assign(line, 64, dotted(date));
  if (way != ' ') mid_assign(line, 73, str(val(mid(key, 10, 7))));
  print_line(line, false);
  rollup(1);
  if (S.SE > 101) return;
  // A full page or the last group closes with the level 2 totals, labelled one above the page
  // length, and the line numbers start again at 1.
  if (f.LINECNT >= f.BODYLEN || at_end) {
    print_line(space(6) + string_of(40, '-'), true);
    std::string total = pad("L" + number_text(f.BODYLEN + 1), 80);
    put_l_amounts(total, 2);
    if (S.SE <= 101) print_line(total, true);
    g.LINENO = 0;
  }
}

}  // namespace

std::string frame_l_amount(double value) {
  const double v = fix(value / ra().UNITDIV);
  std::string t = number_text(std::fabs(v));
  // One dot is enough up to six digits: 1234 gives "1.234", and "123.456" just fills the seven
  // columns. Longer amounts go without a dot.
  if (t.size() >= 4 && t.size() <= 6) t.insert(t.size() - 3, ".");
  if (v < 0) t = "-" + t;
  return rpad(t, 7);
}

// --- the frame pass -----------------------------------------------------------------------------------------

void RAFRAMES() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  RaState& R = ra();
  RaPass& g = rapass();
  frame::FrameState& f = frame::frame();
  if (!dosfile::is_open(3)) return;
  const bool lines_l = frame_l();
  // With no person among the payees a placeholder of kind "0" is added. Its "$" does not count as
  // something found, but it passes the "*" test, so the person section is printed blank.
  if (!lines_l && !g.PERSONSEEN) dosfile::put(3, ++g.FRAMERECS, pad("W$" + space(22) + "0", kRecordLength));
  R.FOUND = false;
  const long count = dosfile::records(3);
  for (long i = 1; i <= count; ++i) {
    std::string rec;
    dosfile::get(3, i, rec);
    rec = pad(rec, kRecordLength);
    if (rec[0] != 'W') break;
    if (rec[1] == ' ') R.FOUND = true;
    if (lines_l) {
      // The date is turned round to year, month, day, so that "310724" sorts as "240731", followed
      // by period, code, way and number.
      L.WSKEY = mid(rec, 23, 2) + mid(rec, 21, 2) + mid(rec, 19, 2) + mid(rec, 3, 16);
    } else {
      L.WSKEY = space(4);
      WTKED036(mid(rec, 25, 8));
    }
    // RUNLIST takes a record number into the list here; called with WSREC 0 further down, it hands
    // the numbers back in turn, 0 at the end.
    L.WSREC = static_cast<int>(i);
    RUNLIST();
  }
  if (!R.FOUND) return;
  if (S.SE < 100) S.SE = 101;
  if (!lines_l) {
    if (R.NOALIGN) {
      S.PRTCMD = -1;
      L.WLINE = "\x1b" "CF" "\x1b" "2" "\x1b" "O";
      WTKED141();
    } else {
      // P4 is emptied for the alignment line and put back before its result is tested.
      const std::string p4 = L.P4;
      L.P4.clear();
      S.PRTCMD = -2;
      L.WLINE = "X" + space(73) + "X";
      WTKED141();
      L.P4 = p4;
      if (S.SE <= 101) {
        S.PRTCMD = -1;
        L.WLINE.clear();
        WTKED141();
      }
    }
    S.PRTCMD = 0;
    L.P4 = rtrim(L.P4);
    if (S.SE > 101) return;
  }
  bool again = true;
  // Each sweep of frame D prints one form page. Records without room stay unmarked and set
  // SKIPPED, which starts another sweep over the kept list; frame L needs a single sweep.
  while (again && S.SE <= 101) {
    g.SKIPPED = 0;
    RLKEEP() = !lines_l;
    g.PERSUSED = g.COMPUSED = g.SLOT = 0;
    f.LINECNT = f.BODYLEN;
    g.LINENO = 0;
    std::string prev;
    bool pending = false;
    for (;;) {
      L.WSREC = 0;
      RUNLIST();
      const int n = L.WSREC;
      if (n == 0) break;
      if (S.SE > 101) continue;  // the list is read to its end
      std::string rec;
      dosfile::get(3, n, rec);
      rec = pad(rec, kRecordLength);
      if (rec[1] == '*') continue;
      auto fits = [&] {
        const bool person = rec[24] == '0';
        return person ? g.PERSUSED < g.GEO.PSLOTS : g.COMPUSED < g.GEO.CSLOTS;
      };
      if (!lines_l && !fits()) {
        g.SKIPPED = 1;
        continue;
      }
      // Rates 02 and 05 are moved to rate 10, and the part of the first amount not covered goes to
      // 87: 1000 at rate 02 gives 1000 * 8 / 10 = 800. This comes before the key is taken, so the
      // record is grouped under 10.
      if (R.REPKIND == 2) {
        const std::string rate = mid(rec, 31, 2);
        if (rate == "05" || rate == "02") {
          mid_assign(rec, 31, "10");
          mid_assign(rec, 87, STZ(fix(val(mid(rec, 33, 9)) * (10 - val(rate)) / 10), 409));
        }
      }
      const std::string key = lines_l ? mid(rec, 3, 22) : mid(rec, 25, 8);
      const bool change = key != prev;
      if (change && pending) {
        if (lines_l)
          FRAMEL(prev, false);
        else
          FRAMED(prev, key[0] != prev[0], false);
        pending = false;
        if (S.SE > 101) continue;
        // Asked again because printing the previous group used up slots, perhaps the last one this
        // record had counted on.
        if (!lines_l && !fits()) {
          g.SKIPPED = 1;
          continue;
        }
      }
      // Marked only once its place is certain, so a later sweep passes over it and takes the
      // records left behind.
      if (!lines_l) {
        std::string marked = rec;
        marked[1] = '*';
        dosfile::put(3, n, marked);
      }
      if (change) {
        prev = key;
        if (!lines_l) TAXSET(mid(rec, 7, 4), true);
      }
      for (int k = 1; k <= 8; ++k) g.AMT[static_cast<size_t>(k)][1] += val(mid(rec, 33 + 9 * (k - 1), 9));
      pending = true;
    }
    if (S.SE > 101) break;
    // The loop prints a group when the next key appears, so the last one is still waiting here.
    if (pending) {
      if (lines_l)
        FRAMEL(prev, true);
      else
        FRAMED(prev, true, true);
    } else if (!lines_l) {
      blank_rest();
    }
    again = !lines_l && g.SKIPPED != 0;
  }
  // Reached after an error too, so the list is not kept beyond this pass.
  RLKEEP() = false;
}

}  // namespace vardo
