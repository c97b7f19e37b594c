/*
 * Checks the counterparties' tax codes and prints the lists, driven by the shared state blocks and
 * the run record rather than by arguments. The duplicate check leaves its result as the work file
 * RWVERDOP, and the stop routine tests for that file, so the check has to come first. The main
 * list reads channel 7 once, in order: header lines set up the next account, document lines add to
 * three nested sums, and a change of key prints and empties those sums from the inside out.
 * Printed lines go through PRINTLINE, and a status above 101 ends the routine at once with that
 * status left in SE.
 */
#include "programs/cflist/vardo25l.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "library/core/basic.hpp"
#include "library/files/channelguard.hpp"
#include "library/files/dire.hpp"
#include "library/format/stp.hpp"
#include "library/format/xdate.hpp"
#include "library/input/keypause.hpp"
#include "library/input/wtked602.hpp"
#include "library/input/wtksleep.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/console.hpp"
#include "platform/keyboard.hpp"
#include "platform/runerror.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked004.hpp"
#include "library/index/wtked108.hpp"
#include "library/screen/screentext.hpp"
#include "library/taxcodes/wtked036.hpp"
#include "library/taxcodes/wtked634.hpp"
#include "platform/dosfile.hpp"
#include "programs/cflist/fntae.hpp"
#include "programs/cflist/vardo25run.hpp"
#include "programs/cflist/wtked061.hpp"
#include "programs/frame/frame.hpp"

namespace vardo::cflist {

namespace {

// A field of blanks and "0" only counts as blank.
bool blank_field(const std::string& f) { return f.find_first_not_of(" 0") == std::string::npos; }

}  // namespace

// The two fields are checked in turn, and their texts share one 28-column result: the fiscal error
// in columns 1-16, the VAT error in 18-28. The "manca" texts (WMODE below -2) start at column 1 in
// either pass, so one found in the VAT pass overwrites what the first pass put there. Type "C"
// leaves before the check and is not counted.
std::string TAXIDCHECK(const std::string& header) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  Run& R = run();
  const std::string h = pad(header, 128);
  const char type = h[16];
  if (type == 'C') return "";
  const bool person = type == 'G' || type == 'P';
  const std::string vat = mid(h, 97, 11);
  std::string text;
  struct Field {
    long from, len, errcol;
    bool fiscal;
  };
  for (const Field& f : {Field{81, 16, 1, true}, Field{97, 11, 18, false}}) {
    const std::string value = mid(h, f.from, f.len);
    // WMODE and CURPOS carry the verdict, so they are reset for each field; otherwise the VAT pass
    // would inherit the fiscal code's result.
    L.WMODE = 1;
    S.CURPOS = 0;
    L.WFIELD = value;
    // A blank fiscal code is an error only when LISTYEAR sorts after "07" as text; a blank VAT
    // number only when the type is neither "G" nor "P".
    if (blank_field(value)) {
      if (f.fiscal && R.LISTYEAR > "07") L.WMODE = -4;
      else if (!f.fiscal && !person) L.WMODE = -5;
    } else {
      L.WMASK.clear();
      L.WAUXInt = 0;
      WTKED634();
      // A field that is not blank holds at least one character other than a space, so v[0] exists
      // here.
      const std::string v = ltrim(value);
      const std::string vv = ltrim(vat);
      // A code starting with 8 or 9 needs type "G" unless the account also has a VAT number
      // starting below 8. With fiscal code 80012345678, VAT number 01234567890 lets it pass, while
      // a blank one gives -3.
      const bool low_vat = val(vat) != 0 && !vv.empty() && vv[0] < '8';
      if ((v[0] == '8' || v[0] == '9') && type != 'G' && !low_vat) L.WMODE = -3;
    }
    if (type == 'P' && L.WMODE == -1) L.WMODE = -4;
    const long col = L.WMODE < -2 ? 1 : f.errcol;
    // The two fields read WMODE differently: a fiscal code tolerates -1, which type "P" has
    // already turned into -4 above, and a VAT number accepts just 1 and -1. A CURPOS above 0 is an
    // error for both.
    const bool error = S.CURPOS > 0 || (f.fiscal ? L.WMODE < -1 : L.WMODE != -1 && L.WMODE != 1);
    if (!error) continue;
    std::string e = f.fiscal ? "*cod.fis.errato*" : "*p.Iva err*";
    if (L.WMODE == -3) e = "*manca cod.\"G\" *";
    else if (L.WMODE == -4) e = "*manca cod.fisc*";
    else if (L.WMODE == -5) e = "*manca part.Iva*";
    if (text.empty()) text = space(28);
    mid_assign(text, col, e);
  }
  if (text.empty()) return text;
  ++R.TAXERRORS;
  return rtrim(text);
}

namespace {

namespace dosfile = platform::dosfile;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The compared value of an account record, empty when it takes no part:
// 11 characters, a digit at both ends, not all zeros.
std::string compared(const std::string& rec, long from, long len) {
  // With the 16-column fiscal field of mode 0, a 16-character personal code fails the length test,
  // so only 11-character values are compared. The characters between the two ends are not looked
  // at.
  const std::string v = trim(mid(rec, from, len));
  if (v.size() != 11 || !is_digit(v.front()) || !is_digit(v.back()) || v == std::string(11, '0')) return "";
  return v;
}

}  // namespace

// Keys go into the WTKED108 sort together with their record numbers, and the records are read
// again in key order, which brings equal numbers together. The done flag is set before the work,
// so a check that fails is not tried again.
void VDODOP() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  Run& R = run();
  if (R.VDODONE) return;
  R.VDODONE = true;
  // WMODE is shared with the library routines called below, so the mode is taken from it on entry.
  const bool lines7 = L.WMODE == 7;
  const int src = lines7 ? 7 : 2;
  const long from = lines7 ? 97 : 81, len = lines7 ? 11 : 16;
  const int16_t outlen = lines7 ? 95 : 50;
  std::string letters;
  if (lines7) {
    letters = pad(L.WKEY, 4);
  } else {
    std::string r2;
    dosfile::get(2, 2, r2);
    r2 = pad(r2, 128);
    letters = {r2[79], r2[80], r2[84], r2[85]};
  }
  print_at(S.MSGROW + 1, S.MSGCOL > 0 ? S.MSGCOL : 1, "Controllo partite Iva doppie...", 15, 0);
  // DUPLICATE_STOP decides by the existence of this file, so one left from an earlier run must go
  // before the check starts.
  drop_work_file("RWVERDOP");
  // The side of an account: 1 customer (also when the letter is in both
  // ranges), 2 supplier, 0 neither.
  auto side_of = [&](const std::string& rec, std::string& key) {
    // An empty key means that the record takes no part. The side digit leads the key, as in "1" +
    // "01234567890", so a customer and a supplier with the same number do not count as duplicates.
    key.clear();
    if (rec[0] != 'C' || !(rec[1] < 'c') || (lines7 && rec[16] == 'C')) return;
    const char c = rec[8];
    const char side = c >= letters[0] && c <= letters[1] ? '1' : c >= letters[2] && c <= letters[3] ? '2' : '0';
    const std::string v = compared(rec, from, len);
    if (side != '0' && !v.empty()) key = side + v;
  };
  // Rounds to the nearest whole record: 1290 bytes give 10 records, 1344 give 11, so a tail
  // shorter than 64 bytes is ignored.
  const long n = (dosfile::lof(src) + 64) / 128;
  std::string rec, key;
  bool fed = false;
  for (long r = 1; r <= n && r <= 32767; ++r) {
    dosfile::get(src, r, rec);
    // The fixed columns are read by index below, so a short record is filled up first.
    rec = pad(rec, 128);
    side_of(rec, key);
    if (key.empty()) continue;
    L.WSKEY = space(6);
    WTKED036(key);
    // A record number in WSREC hands a record to the sort; 0, in the loop further down, asks for
    // the next one and comes back as 0 at the end.
    L.WSREC = static_cast<int>(r);
    WTKED108();
    fed = true;
  }
  int out = 0;
  auto line_of = [&](const std::string& a) {
    std::string name = mid(a, 18, 32);
    const long slash = instr(name, "/");
    // Blanks the name from the slash to its end instead of cutting it, which keeps the 32 columns:
    // a slash at 10 blanks 10 to 32. The line lengths count on it: 11+1+5+1+32 = 50 in mode 0,
    // 67+16+1+11 = 95 in mode 7.
    if (slash > 0) mid_assign(name, slash, space(name.size() - static_cast<size_t>(slash) + 1));
    if (!lines7) return mid(a, 86, 11) + " " + mid(a, 9, 5) + " " + name;
    std::string l = pad(mid(a, 9, 5) + " " + name, 67);
    return l + "**p.Iva uguale**" + " " + (a[85] >= 'A' ? mid(a, 97, 11) : mid(a, 86, 11));
  };
  auto write = [&](const std::string& l) { dosfile::put(out, dosfile::records(out) + 1, l); };
  std::string prevkey, first;
  bool firstdone = false, failed = false;
  // Without a record fed in, the sort is not asked for output. After a failed open the loop still
  // fetches to the end, but writes nothing.
  while (fed) {
    L.WSREC = 0;
    WTKED108();
    if (L.WSREC == 0) break;
    if (failed) continue;
    dosfile::get(src, L.WSREC, rec);
    rec = pad(rec, 128);
    side_of(rec, key);
    // The first record of a key is held back until a second one arrives, so a number used once
    // leaves no line. For keys a, b, b, b the second b writes the held record and itself, the
    // third just itself.
    if (key != prevkey) {
      prevkey = key;
      first = rec;
      firstdone = false;
      continue;
    }
    // The file is created at the first real duplicate, because its mere existence stops the run
    // later.
    if (out == 0) {
      std::string name = "RWVERDOP";
      int16_t mode = 129, ch = 0, reclen = outlen;
      WTKED004(name, mode, ch, reclen);
      if (S.SE != 0) {
        failed = true;  // the check ends: the run goes on as if no duplicate existed
        S.SE = 0;
        continue;
      }
      out = ch;
    }
    if (!firstdone) {
      if (lines7) write("");
      write(line_of(first));
      firstdone = true;
    }
    write(line_of(rec));
  }
  if (out != 0) dosfile::close(out);
  // 31 blanks cover exactly the message shown at the start.
  print_at(S.MSGROW + 1, S.MSGCOL > 0 ? S.MSGCOL : 1, space(31), 15, 0);
}

// --- the error lists ------------------------------------------------------------------------

namespace {

// Channel 7 is read as it stands and is not opened here; the other two are opened for the error
// lists and belong to a guard.
constexpr int kDocs = 7, kSetAside = 12, kDuplicates = 4;
constexpr const char* kImpossible = "***** Elaborazione Elenco impossibile  *****";

// Prints `text` through the print line, on the current page when `same_page`,
// after `before` empty lines; true when the driver stopped the run.
bool print(const std::string& text, bool same_page = false, int before = 0) {
  // PRINTLINE starts a page when LINECNT has reached BODYLEN. A negative count stays below that,
  // and PRINTLINE takes its absolute value afterwards: 60 becomes -60, the line goes out without
  // headings, and the count continues at 61.
  frame::FrameState& f = frame::frame();
  if (same_page) f.LINECNT = static_cast<int16_t>(-std::abs(f.LINECNT));
  f.GAPBEFORE = static_cast<int16_t>(before);
  lib().WLINE = text;
  PRINTLINE();
  return state().SE > 101;
}

std::string line_of_width() { return space(run().WIDTH); }

// The account name of a record: from column 18, up to the first "/" within
// `len` characters.
std::string name_of(const std::string& rec, long len) {
  std::string n = mid(rec, 18, len);
  const long slash = instr(n, "/");
  return slash > 0 ? left(n, slash - 1) : n;
}

bool person_type(char t) { return t == 'G' || t == 'P'; }

// Opens the error list `file` for reading on channel ch, owned by `guard`;
// false when it cannot be opened.
bool open_list(ChannelGuard& guard, const std::string& file, int ch, int len) {
  std::string name = file;
  int16_t mode = 128, channel = static_cast<int16_t>(ch), length = static_cast<int16_t>(len);
  WTKED004(name, mode, channel, length);
  if (state().SE != 0) return false;
  // The guard takes the channel only after a successful open, so a failed one leaves it nothing to
  // close.
  guard.own(channel);
  return true;
}

}  // namespace

// The list borrows the normal heading lines by writing its own titles over them. At its regular
// end HEADINGS rebuilds them and LINECNT is set to BODYLEN, so the list that follows starts on a
// new page; a stopped print returns before that.
void SETASIDE_LIST() {
  SharedState& S = state();
  Run& R = run();
  frame::FrameState& f = frame::frame();
  auto& H = f.HDR;
  S.SE = 0;
  if (H.size() < 6) H.resize(6, line_of_width());
  mid_assign(H[2], 49, space(10));
  // The 16 blanks take the title to column 58, which also wipes the side name at column 47 or 50.
  mid_assign(H[3], 7, "***Conti senza Cod.Fiscale/P.Iva ***" + space(16));
  mid_assign(H[4], 40, string_of(31, '-'));
  try {
    ChannelGuard guard;
    const int ch = kSetAside;
    if (!open_list(guard, "RWVERNOP", ch, 128)) {
      S.SE = 234;
      return;
    }
    std::string rec;
    for (long r = 1, n = dosfile::records(ch); r <= n; ++r) {
      dosfile::get(ch, r, rec);
      rec = pad(rec, 128);
      std::string l = line_of_width();
      mid_assign(l, 1, mid(rec, 9, 5) + " " + name_of(rec, 32));
      mid_assign(l, 46, "*scartato*");
      if (trim(mid(rec, 81, 16)).empty()) mid_assign(l, 68, "****mancante****");
      // Compared as text: blanks sort before "0", so a blank number and one of zeros both count as
      // missing. Types "G" and "P" need no number.
      if (!person_type(rec[16]) && !(mid(rec, 97, 11) > "00000000000")) mid_assign(l, 85, "**mancante*");
      if (print(l)) return;
    }
    if (R.NOPCOUNT > 0) {
      // The count is right-aligned in three columns. For a single error the last letter changes,
      // "errori" to "errore".
      std::string count = space(45) + right(space(3) + number_text(R.NOPCOUNT), 3) + " errori";
      if (R.NOPCOUNT == 1) count.back() = 'e';
      if (print(count, true)) return;
      const std::string closing = f.SHEETOUT ? std::string(kImpossible)
                                             : std::string("***** Questi errori inibiscono la preparazione del file ") +
                                                   "telematico ****";
      if (print(closing, true)) return;
    }
    guard.close();
  } catch (const platform::RuntimeError&) {
    S.SE = 234;
    return;
  }
  HEADINGS();
  f.LINECNT = f.BODYLEN;
  S.SE = 0;
}

// Shows the lines in a window for the telematic kinds and prints them when REPORT is set; both can
// happen in one run. SE 299 is set last, after the closing message and the wait, so an unreadable
// file or a stopped print keeps its own status.
void DUPLICATE_STOP() {
  SharedState& S = state();
  Run& R = run();
  frame::FrameState& f = frame::frame();
  S.SE = 0;
  {
    std::string probe = "RWVERDOP";
    if (DIRE(probe) == 0) return;
  }
  R.OUTCOME = "*Elaborazione Elenco impossibile per errori";
  S.MSG = R.OUTCOME;
  WTKED100();
  S.PAGELEN = f.pagelen;
  pause_or_key(1);
  // The window of the telematic kinds: a new line, or a piece of the same.
  auto window = [](int step, int fg, int col, std::string text) {
    // WTKED061 gets variables of its own here, so the callers can pass plain numbers.
    int a = step, b = fg, c = 1, d = col;
    WTKED061(a, b, c, d, text);
  };
  try {
    ChannelGuard guard;
    const int ch = kDuplicates;
    if (!open_list(guard, "RWVERDOP", ch, 95)) {
      S.SE = 231;
      return;
    }
    auto& H = f.HDR;
    if (H.size() < 6) H.resize(6, line_of_width());
    mid_assign(H[2], 40, space(19));
    mid_assign(H[3], 7, "*** Conti con uguale partita IVA ****" + space(16));
    mid_assign(H[4], 40, string_of(44, '-'));
    std::string rec;
    for (long r = 1, n = dosfile::records(ch); r <= n; ++r) {
      dosfile::get(ch, r, rec);
      rec = pad(rec, 95);
      const bool blank = trim(rec).empty();
      if (R.TELKIND && !blank) {
        // Code and start of the name (24), a blank and the number (11) fill columns 30 to 65, so
        // the red note at 67 follows after one blank.
        window(-1, 15, 30, left(rec, 24) + " " + right(rec, 11));
        window(0, 12, 67, "p.Iva uguale");
        platform::pass_time(0.2);
      }
      if (!R.REPORT) continue;
      std::string l = rec;
      // Kind "U" has its own 80-column layout: 2+44+9+11+2+12. The empty lines between groups stay
      // empty.
      if (R.KIND == 'U') l = blank ? std::string() : "  " + left(rec, 44) + space(9) + right(rec, 11) + "  " + "p.Iva uguale";
      if (f.SHEETOUT && l.size() >= 2) l[1] = '\xa0';
      if (print(l)) return;
    }
    guard.close();
  } catch (const platform::RuntimeError&) {
    S.SE = 231;
    return;
  }
  const std::string closing = (R.TELKIND ? "  " : "") + std::string(kImpossible);
  if (R.REPORT && print(closing, false, 1)) return;
  if (R.TELKIND) window(-1, 12, 30, closing);
  // A run with REPORT goes on by itself after the sleep; the others wait in WTKED602.
  if (R.REPORT) {
    float t = 10;
    WTKSLEEP(t);
  } else {
    S.FLDLEN = 0;
    S.KEY = 0;
    WTKED602();
  }
  S.SE = 299;
}

// --- the printed lists -----------------------------------------------------------------------

bool escape_waiting() {
  // Only an Esc at the front of the queue is taken. Another key stays there for whoever reads the
  // keyboard next.
  platform::peek_input();
  const auto k = platform::keyboard::front();
  if (!k || k->ch != 27) return false;
  platform::keyboard::take();
  return true;
}

double whole_euro(double x) {
  // Turns cents into whole euros, with an exact half going towards zero: 150 gives 1.999 and so 1,
  // 151 gives 2.009 and so 2, -151 gives -2.
  const double sgn = x > 0 ? 1 : x < 0 ? -1 : 0;
  return std::trunc(x / 100 + sgn * 0.499);
}

namespace {

// Amounts are euros with decimals for kind "N". For the other kinds a class is summed in cents and
// becomes whole euros in class_break, before it moves up, so the higher totals are sums of the
// rounded figures printed.
struct Sums {
  double count = 0, tax = 0, vat = 0;
  void add(const Sums& o) {
    count += o.count;
    tax += o.tax;
    vat += o.vat;
  }
};

// The state of one list pass.
struct ListPass {
  char kind = 'L';
  bool docmet = false;        // a document line was met
  std::string prevkey = space(15);
  // A header line changes `side` before the totals of the account before it are printed;
  // `prevside` keeps the side of the last document for those totals.
  std::string side = "Clienti", prevside = "Clienti";
  Sums cls, account, sidesum;
  int classlines = 0, accounts = 0;
  // Class slots run up to 21 and a class with VAT also uses the slot after its own, so index 22
  // must exist.
  std::array<double, 23> slots{};
  // The header line of the new account arrives while the old one is still open, so its text waits
  // here and moves to `pending` and `note` with its first document.
  std::string accline, accnote;   // built at the account header line
  std::string pending, note;      // the account being listed
  std::string code;               // its code
  // Heading lines 1-3 as the firm header and account header lines change
  // them; they take effect with the first document of the new account, once
  // the account before it is printed with its totals.
  std::array<std::string, 4> heads;
  bool cumulative = false, novat = false;
  bool notes = false, legend = false, small = false;
  std::vector<std::string> cumulatives;  // cumulative accounts with receipts (three at most)
  int errors = 0;                         // "***Nota non ammessa"
};

std::string pic_amount(const ListPass& p, double v) {
  return p.kind == 'N' ? STP(v, "-ZZ.ZZZ.ZZ9,99") : STP(v, "-ZZ.ZZZ.ZZ9");
}

std::string amounts(const ListPass& p, const Sums& s) {
  // The pictures make 5+11+11 = 27 columns, or 5+14+14 = 33 for "N", the same lengths as the rule
  // drawn in side_break.
  return STP(s.count, "-ZZZ9") + pic_amount(p, s.tax) + pic_amount(p, s.vat);
}

// The slot of a class text, -1 outside the table.
long slot_of(const std::string& text) {
  // A text without a number here gives slot 0, which collects amounts but is left out by the
  // summary.
  const long s = static_cast<long>(val(mid(text, 47, 2)));
  return s >= 0 && s <= 21 ? s : -1;
}

bool vat_slot(const std::string& text) { return is_digit(char_at(text, 57)); }

// Level 1: the class ends.
bool class_break(ListPass& p) {
  // Works on prevkey, since the current key already belongs to the next class. The class is in key
  // columns 14-15.
  Sums& c = p.cls;
  if (p.kind != 'N') {
    c.tax = whole_euro(c.tax);
    c.vat = whole_euro(c.vat);
  }
  const std::string text = FNTAE(mid(p.prevkey, 14, 2));
  if (p.kind == 'M') {
    std::string l = line_of_width();
    mid_assign(l, 11, mid(text, 19, 28));
    mid_assign(l, 40, amounts(p, c));
    // The account's note goes on its first class line and is then cleared, so the following lines
    // do not repeat it.
    mid_assign(l, 68, p.note);
    p.note.clear();
    if (print(l)) return true;
  }
  p.account.add(c);
  if (p.kind != 'N') {
    if (const long s = slot_of(text); s >= 0) {
      p.slots[static_cast<size_t>(s)] += c.tax;
      if (vat_slot(text)) p.slots[static_cast<size_t>(s) + 1] += c.vat;
    }
  }
  ++p.classlines;
  c = Sums{};
  return false;
}

// Level 2: the account ends.
bool account_break(ListPass& p) {
  // In "M" an account with a single class line gets no total, which would repeat that line. In "L"
  // the held account line itself receives the amounts. The sums move up to the side in both cases.
  if (!(p.kind == 'M' && p.classlines < 2)) {
    std::string l;
    if (p.kind == 'L') {
      l = p.pending;
    } else {
      l = line_of_width();
      std::string t = "Totale elementi-------------";
      if (p.notes) mid_assign(t, 26, "/note");
      mid_assign(l, 11, t);
    }
    p.notes = false;
    mid_assign(l, 40, amounts(p, p.account));
    if (print(l, p.kind != 'L')) return true;
  }
  p.sidesum.add(p.account);
  p.account = Sums{};
  ++p.accounts;
  p.classlines = 0;
  return false;
}

// The class summary after a side.
bool summary(ListPass& p) {
  bool first = true;
  // 101 to 135 give the class codes "01" to "35" with their leading zero.
  for (int i = 101; i <= 135; ++i) {
    const std::string text = FNTAE(right(number_text(i), 2));
    const long s = slot_of(text);
    if (s <= 0) continue;
    const double tax = p.slots[static_cast<size_t>(s)];
    const double vat = vat_slot(text) ? p.slots[static_cast<size_t>(s) + 1] : 0;
    if (tax == 0 && vat == 0) continue;
    if (first) {
      first = false;
      bool more = false;
      // If no slot after the first used one holds an amount, the summary is dropped, as it would
      // repeat the side total. The VAT slot of the first class counts as a later one.
      for (size_t k = static_cast<size_t>(s) + 1; k < p.slots.size(); ++k) more = more || p.slots[k] != 0;
      if (!more) break;
    }
    std::string l = line_of_width();
    mid_assign(l, 7, "Tot." + mid(text, 19, 28));
    mid_assign(l, 45, STP(tax, "-ZZ.ZZZ.ZZ9") + STP(vat, "-ZZ.ZZZ.ZZ9"));
    if (print(l, true)) return true;
  }
  return false;
}

// Level 3: the firm or side ends.
bool side_break(ListPass& p) {
  std::string rule = line_of_width();
  mid_assign(rule, 40, string_of(p.kind == 'N' ? 33 : 27, '-'));
  if (print(rule, true)) return true;
  std::string l = line_of_width();
  mid_assign(l, 1, string_of(10, '-') + "Totale " + p.prevside);
  mid_assign(l, 31, STP(p.accounts, "ZZZZ9"));
  mid_assign(l, 40, amounts(p, p.sidesum));
  if (print(l, true)) return true;
  p.accounts = 0;
  p.sidesum = Sums{};
  if (p.kind != 'N' && summary(p)) return true;
  p.slots.fill(0);
  // The next ordinary line then opens a new page, with the headings document_line has installed by
  // that time.
  frame::frame().LINECNT = frame::frame().BODYLEN;
  return false;
}

// The break routine for the levels raised (1 class, 2 account, 3 side).
bool breaks(ListPass& p, int level) {
  // The blank starting key differs from the first real one and raises level 3; without a document
  // there is nothing to total yet. The levels run from class to side because each adds its sums to
  // the next.
  if (level == 0 || !p.docmet) return false;
  if (class_break(p)) return true;
  if (level >= 2 && account_break(p)) return true;
  if (level >= 3 && side_break(p)) return true;
  return false;
}

// The firm name of a firm header line: from column 9, up to the first "/"
// within 24 characters.
std::string name_of_firm(const std::string& rec) {
  std::string n = mid(rec, 9, 24);
  const long slash = instr(n, "/");
  return slash > 0 ? left(n, slash - 1) : n;
}

// Changes the waiting headings in `heads`, not the live ones, because the last account of the
// previous firm may still have totals to print.
void firm_header(ListPass& p, const std::string& rec) {
  const Run& R = run();
  const frame::FrameState& f = frame::frame();
  auto& H = p.heads;
  p.side = "Clienti";
  mid_assign(H[1], 7, space(32));
  mid_assign(H[1], 7, mid(rec, 3, 3) + "." + mid(rec, 6, 3) + " " + name_of_firm(rec));
  if (R.MINAMT > 0 && !R.Y2011) {
    if (f.SHEETOUT)
      mid_assign(H[2], 60, "da Euro" + str(R.MINAMT));
    else
      mid_assign(H[1], 30, " (Fatture a partire da Euro " + STP(R.MINAMT, "ZZ.ZZ9") + ")");
  }
  if (!(f.SHEETOUT && p.kind == 'N')) {
    const std::string fiscal = trim(mid(rec, 81, 16));
    // The code is right-aligned to end at column 83: 16 characters start at 68, 11 at 73. The VAT
    // number follows at 85.
    mid_assign(H[1], 84 - static_cast<long>(fiscal.size()), fiscal);
    mid_assign(H[1], 85, mid(rec, 97, 11));
  }
  mid_assign(H[3], p.kind == 'N' ? 50 : 47, "  Clienti");
}

void account_header_line(ListPass& p, std::string rec) {
  p.cumulative = rec[16] == 'C';
  p.code = mid(rec, 9, 5);
  if (rec[113] == '2') {
    p.side = "Fornitori";
    mid_assign(p.heads[3], p.kind == 'N' ? 50 : 47, p.side);
  }
  p.novat = mid(rec, 97, 11) == "77777777777";
  // The 27 columns cover fiscal code and VAT number, and they are blanked before the line and the
  // check are built, so this number is not printed.
  if (p.novat) mid_assign(rec, 81, space(27));
  std::string l = line_of_width();
  mid_assign(l, 1, p.code);
  mid_assign(l, 7, name_of(rec, 32));
  mid_assign(l, 68, mid(rec, 81, 16));
  mid_assign(l, 85, mid(rec, 97, 11));
  std::string note = TAXIDCHECK(rec);
  if (p.cumulative) note = "--C--Documenti cumulativi---";
  // A note of up to 28 characters from column 68 covers both tax columns, replacing the codes with
  // the error text.
  if (!note.empty()) mid_assign(l, 68, note);
  p.accline = l;
  p.accnote = note;
}

// The detail line of "N" for one document line.
bool detail_line(ListPass& p, const std::string& rec, const std::string& tag, const std::string& cls, double tax,
                 double vat) {
  frame::FrameState& f = frame::frame();
  const bool receipt = rec[1] == 'c';
  std::string l = line_of_width();
  mid_assign(l, 4, tag);
  const double count = val(mid(rec, 23, 6));
  if (!tag.empty() && count >= 2)
    mid_assign(l, 7, "Gruppo" + str(count) + (receipt ? " corrisp." : " fatture"));
  else
    mid_assign(l, 7, receipt ? std::string("Corrispettivo     ") : left(FNTAE(cls), 18));
  mid_assign(l, 25, right(space(5) + number_text(val(mid(rec, 124, 5))), 5) + " " + SHOWDATE(mid(rec, 29, 6)));
  mid_assign(l, 45, STP(tax, "-ZZ.ZZZ.ZZ9,99") + STP(vat, "-ZZ.ZZZ.ZZ9,99"));
  if (receipt && p.cumulative) {
    mid_assign(l, 74, "<-------");
    // Keeps three entries at most: after A, B and C a fourth code D turns the third entry into
    // "...", and from then on nothing is added.
    if (std::find(p.cumulatives.begin(), p.cumulatives.end(), p.code) == p.cumulatives.end() &&
        !(p.cumulatives.size() == 3 && p.cumulatives[2] == "...")) {
      if (p.cumulatives.size() < 3)
        p.cumulatives.push_back(p.code);
      else
        p.cumulatives[2] = "...";
    }
  }
  // Three texts compete for column 74 and the last one written stays, so the "Nota" error wins
  // over this remark, and this remark over the arrow.
  if (std::fabs(tax) < 0.51 && std::fabs(vat) < 0.51) {
    mid_assign(l, 74, "esclusa, vedi note");
    p.small = true;
  }
  if (p.novat && (cls[0] == '1' || cls[0] == '3')) {
    mid_assign(l, 74, "***Nota non ammessa");
    ++p.errors;
  }
  if (!f.SHEETOUT) mid_assign(l, 40, mid(rec, 9, 6));
  // Written after the group tag and in the same columns, so a mark replaces the tag. closing_notes
  // prints the key to these marks.
  const char mark = rec[91];
  if (mark == 'A') mid_assign(l, 4, "Af");
  else if (mark == 'R') mid_assign(l, 4, "Rc");
  else if (mark >= 'a' && mark <= 'e') mid_assign(l, 4, std::string("L") + mark);
  return print(l);
}

// One document line; `level` the break level it raised.
bool document_line(ListPass& p, std::string rec, const std::string& key, int level) {
  frame::FrameState& f = frame::frame();
  std::string tag;
  if (rec[83] > '1') {
    // The tag needs the character in column 128, so it is built before the next line overwrites
    // columns 124-128 with the number from 85-89. A "2" in column 84 and a final "3" give "Y3".
    tag = std::string(1, rec[83] == '2' ? 'Y' : 'Z') + rec[127];
    mid_assign(rec, 124, mid(rec, 85, 5));
    run().GROUPMET = true;
  }
  if (level >= 2) {
    // The breaks have already printed the previous account under its own headings, so the new ones
    // can go live now.
    for (size_t i = 1; i <= 3; ++i) f.HDR[i] = p.heads[i];
    p.pending = p.accline;
    p.note = p.accnote;
    if (p.kind != 'L') {
      // With one line left on the page, the account line would be parted from its first document,
      // so both move to a new page.
      if (f.LINECNT == f.BODYLEN - 1) f.LINECNT = f.BODYLEN;
      if (print(p.pending)) return true;
    }
  }
  double tax = val(mid(rec, 94, 10)), vat = val(mid(rec, 104, 10));
  if (rec[90] == '#' || rec[90] == '$') p.notes = true;
  if (rec[91] >= 'A') p.legend = true;
  std::string cls = mid(rec, 121, 2);
  if (p.kind == 'N') {
    // Negative amounts are shown under the class ten higher: "03" becomes 3+10+100 = 113 and so
    // "13". This affects the detail line only; the key and the totals keep the original class.
    if ((tax < 0 || vat < 0) && ((cls >= "01" && cls <= "05") || (cls >= "21" && cls <= "25")))
      cls = right(number_text(val(cls) + 10 + 100), 2);
    tax /= 100;
    vat /= 100;
    if (detail_line(p, rec, tag, cls, tax, vat)) return true;
  }
  // The document is added after the breaks, so it counts towards the new class and account.
  // prevkey and prevside move with it for the next comparison.
  p.cls.count += 1;
  p.cls.tax += tax;
  p.cls.vat += vat;
  p.docmet = true;
  p.prevkey = key;
  p.prevside = p.side;
  return false;
}

// The closing notes, on the current page.
bool closing_notes(const ListPass& p) {
  const int errors = run().TAXERRORS + p.errors;
  if (errors > 0) {
    std::string l = line_of_width();
    mid_assign(l, 68, right(space(9) + number_text(errors), 9) + " " + "Errori riscontrati");
    // Fills the blanks in front of the number with asterisks but leaves one blank next to it:
    // 12345 stands in columns 72-76, so the asterisks stop at 70.
    for (long c = 67; c <= 72; ++c)
      if (char_at(l, c + 1) == ' ') mid_assign(l, c, "*");
    if (print(l, true)) return true;
  }
  if (p.legend && print("Rc = Reverse charge, Af = Autofattura, La Lb Lc...= Noleggio/Leasing", true, 1)) return true;
  if (!p.cumulatives.empty()) {
    std::string l = line_of_width();
    mid_assign(l, 1, "*** Attenzione: corrispettivi cumulativi in conto vendite ");
    // Column 49 is the last letter of "conto", so more than one account makes it "conti".
    if (p.cumulatives.size() > 1) mid_assign(l, 49, "i");
    for (size_t i = 0; i < p.cumulatives.size(); ++i)
      mid_assign(l, 59 + 6 * static_cast<long>(i), p.cumulatives[i] + (i + 1 < p.cumulatives.size() ? "," : ""));
    if (print(l, true)) return true;
  }
  if (p.small) {
    for (const char* t : {"N.B. Le Fatture/Note con Imponibile e Iva inferiori a Euro 0,50",
                          "     sono escluse dal telematico, poiche' con l'arrotondamento si",
                          "     azzerano e verrebbero quindi scartate come errore bloccante."})
      if (print(t, true)) return true;
  }
  return false;
}

}  // namespace

void LISTS() {
  SharedState& S = state();
  const Run& R = run();
  frame::FrameState& f = frame::frame();
  S.MSG = "Stampa Elenco Cli/For...";
  WTKED100();
  S.PAGELEN = f.pagelen;
  S.SE = 0;
  if (R.NOPWRITTEN) {
    SETASIDE_LIST();
    if (S.SE != 0) return;
  }
  ListPass p;
  p.kind = R.KIND;
  if (f.HDR.size() < 6) f.HDR.resize(6, line_of_width());
  // Copied after the set-aside list, which changes these heading lines and then has them rebuilt.
  for (size_t i = 1; i <= 3; ++i) p.heads[i] = f.HDR[i];
  try {
    for (long r = 1, n = dosfile::records(kDocs);; ++r) {
      // Asked before the end test, so an Esc also counts once more after the last record.
      if (escape_waiting()) {
        S.SE = 202;
        return;
      }
      if (r > n) break;
      std::string rec;
      dosfile::get(kDocs, r, rec);
      rec = pad(rec, 128);
      switch (rec[0]) {
        case 'A': firm_header(p, rec); break;
        case 'C': account_header_line(p, rec); break;
        case 'F':
        case 'Z': {
          std::string key = mid(rec, 3, 6) + mid(rec, 114, 9);
          // The key is firm (1-6), side (7), account code and class (14-15). Column 13 is blanked
          // so that its content cannot raise a break.
          key[12] = ' ';
          const int level = left(key, 7) != left(p.prevkey, 7) ? 3 : left(key, 13) != left(p.prevkey, 13) ? 2
                                                                : key != p.prevkey                       ? 1
                                                                                                         : 0;
          // Nothing is totalled after the loop, so the last account and side are printed only if a
          // "Z" line with a different key follows them. Such a line raises the breaks and adds no
          // document.
          if (breaks(p, level)) return;
          if (rec[0] == 'F' && document_line(p, rec, key, level)) return;
          if (rec[0] == 'Z') p.prevkey = key;
          break;
        }
        default: break;  // no line of the list
      }
    }
  } catch (const platform::RuntimeError&) {
    S.SE = 215;
    return;
  }
  if (closing_notes(p)) return;
  S.SE = 0;
}

}  // namespace vardo::cflist
