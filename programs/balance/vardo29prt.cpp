// The print of the EU balance sheet: headings, the marking of the rows for
// the detail level and the variant, the ordinary, condensed ("P") and
// registry layouts, the signature block and the notes to the accounts.
//
// Sections: headings; marking; layouts; the rows; signature; notes.
#include <algorithm>
#include <cctype>
#include <vector>

#include "accounting/archives/firmfiles.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/wtked057.hpp"
#include "library/format/xdate.hpp"
#include "library/print/wtked141.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"
#include "programs/balance/vardo29a.hpp"
#include "programs/balance/vardo29run.hpp"
#include "programs/frame/frame.hpp"
#include "programs/frame/groupmembers.hpp"

namespace vardo::balance29 {
namespace {

namespace dosfile = platform::dosfile;

// Channel 3 holds the work file that mark_rows rewrites in place; print_notes closes it and then
// opens the notes on the same channel number, so the rows must be printed before the notes.
constexpr int kWork = 3;

// A character that is not a digit gives -1, so callers test the sign before using the value; a
// blank level column is then told apart from level 0.
int digit(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }
bool small(char c) { return c >= 'a' && c <= 'z'; }

// The base variant of the print (option "5" prints as 4).
int base_variant() { return run().VARIANT == 5 ? 4 : run().VARIANT; }

// The firm field's parts "name/address/town".
std::string part(const std::string& field, int n) {
  // n counts from 0. Each turn of the loop cuts off everything up to the next "/", and what is
  // left is then cut at the slash after it: with "A/B/C", n = 1 leaves "B/C" and returns "B",
  // while n = 3 runs out of slashes and returns "".
  std::string rest = field;
  for (int i = 0; i < n; ++i) {
    const long s = instr(rest, "/");
    if (s == 0) return "";
    rest = mid(rest, s + 1);
  }
  const long s = instr(rest, "/");
  return rtrim(s > 0 ? left(rest, s - 1) : rest);
}

std::vector<std::string> read_rows() { return balance::cee_rows(); }

}  // namespace

// The heading set handed to the frame (the condensed layout's " *" lines widened).
void publish_headings() {
  // The frame gets a copy, so a change to R.H reaches the pages only after this is called again.
  // The widening is done on the copy alone, which keeps repeated calls from widening the same line
  // twice.
  const Run& R = run();
  frame::FrameState& f = frame::frame();
  std::vector<std::string> hdr(R.H.begin(), R.H.end());
  if (!f.HDR.empty()) hdr[0] = f.HDR[0];  // the form feed the first page put there
  if (R.CONDENSED)
    for (size_t i = 1; i < hdr.size(); ++i)
      if (left(hdr[i], 2) == " *") hdr[i] = " ****" + mid(hdr[i], 3);
  // The two characters " *" become five, so the rest of such a line moves three columns to the
  // right.
  f.HDR = hdr;
}

// --- headings --------------------------------------------------------------------------

void build_headings() {
  Run& R = run();
  frame::FrameState& f = frame::frame();
  const std::string& firm = f.FIRMREC;
  const std::string field = mid(firm, 110, 72);
  R.H[0] = "";
  for (size_t i = 1; i <= 8; ++i) R.H[i] = i <= 6 ? space(80) : "";
  std::string &h1 = R.H[1], &h2 = R.H[2], &h3 = R.H[3], &h4 = R.H[4], &h5 = R.H[5];
  const long slash = instr(field, "/");
  mid_assign(h1, 8, slash > 0 ? left(field, slash - 1) : left(field, 40));
  mid_assign(h1, 52, "Bilancio CEE   al    " + SHOWDATE(R.TO));
  if (R.COLL) mid_assign(h1, 38, "*Bilancio CEE collettivo****");
  if (R.ACT > 0)
    mid_assign(h2, 8, "**Gestione attivita' aziendale n." + number_text(R.ACT) + "**");
  else
    mid_assign(h2, 8, part(field, 1));
  mid_assign(h2, 52, R.CUR == 'L' ? "in Lire" : "in Euro");
  if (R.CUR == 'A') mid_assign(h2, 60, "interi");
  mid_assign(h2, 67, "art.2423 C.C.");
  // A period that does not start on 1 January shows both its ends. "dal" lands on column 67, over
  // the "al" of the title, and the closing date replaces the reference to the article, so both
  // must already be in place.
  if (left(R.FROM, 4) != "0101") {
    mid_assign(h1, 67, "dal   " + SHOWDATE(R.FROM));
    mid_assign(h2, 67, "al    " + SHOWDATE(R.TO));
  }
  mid_assign(h3, 8, part(field, 2));
  mid_assign(h3, 52, "Partita IVA  :");
  mid_assign(h3, 67, mid(firm, 187, 11));
  if (R.EXCL) mid_assign(h3, 36, " Escluso Bil.di chiusura. P.I:");
  h4 = string_of(80, '-');
  if (R.VARIANT > 1) mid_assign(h4, 76, "pag.  ");
  mid_assign(h5, R.CONDENSED ? 12 : 8, "descrizione");
  mid_assign(h5, 42, "sigla CEE");
  mid_assign(h5, 55, "al " + SHOWDATE(R.TO));
  if (!R.PARTIAL) mid_assign(h5, 70, "al " + SHOWDATE(R.PREVEND));
  R.H[6] = string_of(80, '-');
  if (frame::count_group_members(R.COLL).differ)
    frame::place_group_members({&R.H[1], &R.H[2], &R.H[3]}, frame::kPlainMembers);
  // The computation's warnings of an incompletely coded year.
  const balance::CeeRun& C = balance::cee();
  if (!C.HDR2.empty()) mid_assign(h2, 1, C.HDR2);
  if (!C.HDR3.empty()) mid_assign(h3, 1, C.HDR3);
  f.HDR.clear();
  publish_headings();
}

// --- marking ------------------------------------------------------------------------------

int row_variant(const std::string& row) {
  // Under option 2 an "E" row is judged as variant 4, so rows that the digit tests of mark_rows
  // would drop for variant 2 can stay.
  const int v = base_variant();
  if (run().VARIANT == 2) {
    if (char_at(row, 110) == 'E') return 4;
    if (char_at(row, 110) == 'F') return 2;
  }
  return v;
}

// Settles which rows print by writing "X" into column 107, which print_rows skips. The changes are
// made in memory and written back at the end, so this has to run before print_rows reads the file.
// The steps build on each other: step 1 marks through the level column, step 3 turns that into
// "X", and step 4 works on whole groups.
void mark_rows() {
  const Run& R = run();
  std::vector<std::string> rows = read_rows();
  for (std::string& row : rows) {
    const char v = static_cast<char>('0' + row_variant(row));
    // 1. Registry mode drops blank rows, "S" rows and separators.
    if (R.REGISTRY) {
      // A level-0 row with control "U" is exempt from the registry's dropping. For the others, "Z"
      // in column 81 compares greater than any variant digit, so the test of step 3 removes them.
      const bool level0_u = char_at(row, 81) == '0' && char_at(row, 107) == 'U';
      if ((trim(left(row, 80)).empty() || char_at(row, 83) == 'S' || char_at(row, 42) == '-') && !level0_u)
        mid_assign(row, 81, "Z");
      // With "." in place of "S", print_rows no longer asks for eleven free lines before this row.
      if (char_at(row, 107) == 'S') mid_assign(row, 107, ".");
    }
    // 2. Upper case for the rows of this variant's digit.
    const int d = digit(char_at(row, 110));
    // The digit is a lower limit: a row with 3 is put in upper case (columns 8-39) for variant 4
    // but not for variant 2.
    if (d >= 0 && d <= v - '0') mid_assign(row, 8, ucase(mid(row, 8, 32)));
    // 3. Rows of another variant are not printed.
    if ((char_at(row, 82) == '$' && char_at(row, 81) != v) || char_at(row, 81) > v) {
      // The page control is saved in column 120 before "X" overwrites it in column 107.
      const char ctl = char_at(row, 107);
      if (!R.REGISTRY && (ctl == 'S' || ctl == 'U' || ctl == 's' || ctl == 'u')) mid_assign(row, 120, std::string(1, ctl));
      mid_assign(row, 107, "X");
    }
  }
  // 4. Groups of rows opened by a level digit, kept when a row reaches it.
  for (size_t i = 0; i < rows.size();) {
    // A group runs from a row with a digit in column 108 up to the next such row. Rows before the
    // first digit belong to no group and keep their marks.
    const int level = digit(char_at(rows[i], 108));
    if (level < 0) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < rows.size() && digit(char_at(rows[j], 108)) < 0) ++j;
    // The highest digit in column 109 decides for the whole group. An opener of level 3 whose rows
    // carry at most 2 is dropped entirely; a level-0 group is kept whatever its flags, because the
    // search starts at 0.
    int best = 0;
    for (size_t k = i; k < j; ++k) best = std::max(best, digit(char_at(rows[k], 109)));
    if (best < level)
      for (size_t k = i; k < j; ++k) mid_assign(rows[k], 107, "X");
    i = j;
  }
  // Record numbers start at 1 and the vector at 0. No row is added or removed, so each goes back
  // to its own record.
  for (size_t i = 0; i < rows.size(); ++i) dosfile::put(kWork, static_cast<long>(i) + 1, rows[i]);
}

// --- layouts -------------------------------------------------------------------------------

namespace {

// "bis", "ter", "qua", "qui" for the letters v, w, x, y.
const char* latin(char c) {
  switch (c) {
    case 'v': return "bis";
    case 'w': return "ter";
    case 'x': return "qua";
    case 'y': return "qui";
    default: return nullptr;
  }
}

}  // namespace

// The ordinary layout: the print image without the control columns from 81 on.
std::string plain_line(const std::string& row) {
  std::string line = pad(left(row, 80), 80);
  // A single small letter of the label (columns 42-48) becomes its word.
  long at = 0, smalls = 0;
  // The letter is replaced only when it is the sole small one: "B1v" becomes "B1bis", the word
  // running over the two columns after it. With two small letters, or one outside v-y, the label
  // stays as it is.
  for (long c = 42; c <= 48; ++c)
    if (small(char_at(line, c))) {
      ++smalls;
      at = c;
    }
  if (smalls == 1 && latin(char_at(line, at))) mid_assign(line, at, latin(char_at(line, at)));
  return rtrim(line);
}

// Works on the columns built_line lays out: the label in 12-20 and the description from 21, so
// column c of the row's description is column c + 20 here. The label is copied before the line is
// edited, because the total rows need it again at the end.
void format_label(std::string& line, const std::string& row) {
  const std::string label = rtrim(mid(line, 12, 9));
  const long n = static_cast<long>(label.size());
  // Column 21 is the row's column 1 and column 28 its column 8. print_rows may have blanked the
  // "T" by now, in which case the row is laid out as an ordinary one.
  const bool total = char_at(line, 21) == 'T' ||
                     (base_variant() > 2 && (mid(line, 28, 6) == "SALDO " || mid(line, 28, 6) == "DIFFER"));
  if (n > 0 && (std::isalpha(static_cast<unsigned char>(label[0])) || (label[0] >= '1' && label[0] <= '9'))) {
    // Only the last component stays.
    long start = 1;
    // Finds the character after the last point: "A.II.3" gives start 6, so five columns are
    // blanked and the "3" gets its bracket, "3)". "A.II" keeps "II" and takes a dash in column 18,
    // and a lone "A" becomes "A)".
    for (long c = 1; c <= n; ++c)
      if (char_at(label, c) == '.') start = c + 1;
    if (char_at(row, 110) != '-')
      for (long c = n; c >= 1; --c)
        if (small(char_at(label, c))) {
          // A small letter normally stands alone, without the digits before it: "B.1a" ends as
          // "a)". Rows with "-" in column 110 skip this and keep "1a)".
          start = std::max(start, c);
          break;
        }
    if (start > 1) mid_assign(line, 12, space(start - 1));
    const char last = char_at(label, n);
    if (n == 1) {
      mid_assign(line, 13, ")");
    } else if (n >= 3 && char_at(label, 3) >= 'I' && instr(mid(label, 4), ".") == 0) {
      mid_assign(line, 18, "-");
    } else if (digit(last) >= 0 || small(last) || digit(label[0]) >= 0) {
      mid_assign(line, 12 + n, ")");
    }
  }
  // The first small letter v-y of columns 16-26 becomes its word.
  for (long c = 16; c <= 26; ++c) {
    const char* word = latin(char_at(line, c));
    if (!word) continue;
    std::string text = word;
    // Up to column 17 the word is part of the label and brings its own bracket, covering the one
    // set above: "1v" in columns 16-17 becomes "1bis)" in 16-20. From column 18 on, the bare word
    // is written.
    if (c < 18) {
      // The digits before it move next to the word, a bracket closes it.
      long d = c - 1;
      std::string digits;
      while (d >= 12 && digit(char_at(line, d)) >= 0) digits.insert(0, 1, char_at(line, d--));
      if (!digits.empty()) mid_assign(line, d + 1, space(static_cast<long>(digits.size())));
      text = digits + text + ")";
      mid_assign(line, c - static_cast<long>(digits.size()), text);
    } else {
      mid_assign(line, c, text);
    }
    // Stopping here keeps the letters of the inserted word from being examined in their turn.
    break;
  }
  // A total row shows no label in front. A one-character label moves behind the description, two
  // blanks after its end: with text ending in column 40, "(A)" starts in column 43. It is left out
  // if the row already has a bracket or no double blank follows the text.
  if (total) {
    mid_assign(line, 12, space(9));
    if (n == 1 && instr(left(row, 41), "(") == 0) {
      const long blanks = instr(mid(line, 29), "  ");
      if (blanks > 0) mid_assign(line, 28 + blanks + 2, "(" + label + ")");
    }
  }
}

// Builds the wide line shared by the condensed and registry layouts, with the label in front of
// the description. Both begin with the same columns; the condensed one then loses its margin and
// the CHR(15) and CHR(18) codes.
std::string built_line(const std::string& row, bool registry_layout) {
  const Run& R = run();
  const frame::FrameState& f = frame::frame();
  std::string r = pad(left(row, 80), 80);
  // The error mark of columns 46-54 (">>>>>>>", "errore>>") leaves the amounts.
  std::string mark;
  // Collects the characters from column 46 up to the first blank or digit. Without a ">" among
  // them they are ordinary text and stay; otherwise they are blanked here, so that the slices
  // below do not pick them up, and written back at the end.
  for (long c = 46; c <= 54; ++c) {
    const char ch = char_at(r, c);
    if (ch == ' ' || digit(ch) >= 0) break;
    mark += ch;
  }
  if (mark.find('>') == std::string::npos)
    mark.clear();
  else
    mid_assign(r, 46, space(static_cast<long>(mark.size())));
  std::string line;
  if (char_at(row, 82) == 'H') {
    const std::string prev = R.PARTIAL ? space(10) : SHOWDATE10(R.PREVEND);
    line = space(10) + left(r, 32) + "\x0f" + space(5) + rpad(SHOWDATE10(R.TO), 15) + rpad(prev, 15) + "\x12";
  } else if (char_at(r, 42) == '-') {
    line = space(10) + mid(r, 8, 50);
  } else {
    std::string desc = left(r, 41);
    // Only the description before the first "_" is kept; the padding afterwards holds the amounts
    // in their columns.
    if (const long u = instr(desc, "_")) desc = left(desc, u - 1);
    line = space(10) + "\x0f" + mid(r, 42, 9) + pad(desc, 45) + space(5) + mid(r, 51, 30) + "\x12";
    format_label(line, row);
  }
  if (registry_layout) {
    if (!mark.empty()) mid_assign(line, 20, mark);
    if (f.DEST != 'A') line = mid(line, 2);
    return line;
  }
  // Condensed without registry: the first nine columns and the codes go.
  line = mid(line, 10);
  // The codes must go before the mark is placed, since column 41 is counted on the line without
  // them.
  line.erase(std::remove_if(line.begin(), line.end(), [](char c) { return c == '\x0f' || c == '\x12'; }), line.end());
  if (!mark.empty()) mid_assign(line, 41, ">" + mark);
  return rtrim(line);
}

// --- the rows --------------------------------------------------------------------------------

bool driver_empty_line() {
  // Sends one empty line to the printer driver outside the page writer. WLINE is restored in
  // either case, but SE only on success: a value above 101 means the print was interrupted and is
  // left for the caller.
  SharedState& S = state();
  LibraryBlock& L = lib();
  const int se = S.SE;
  const std::string keep = L.WLINE;
  L.WLINE.clear();
  S.PRTCMD = 0;
  WTKED141();
  L.WLINE = keep;
  if (S.SE > 101) {
    L.WMASK = "*" + L.P4 + "Stampa interrotta";
    return false;
  }
  S.SE = se;
  return true;
}

namespace {

// One body line through the page writer; false when the driver stopped.
bool send(const std::string& text) {
  // Text and outcome travel through the shared state: the line in WLINE, the result in SE, where
  // values up to 101 let the print go on. Gaps and forced page breaks must be set in the frame
  // before the call.
  lib().WLINE = text;
  frame::PAGEBREAK();
  return state().SE <= 101;
}

// The line count can be negative, see keep_next in print_rows, so its size is compared.
bool page_full() {
  const frame::FrameState& f = frame::frame();
  return std::abs(f.LINECNT) >= f.BODYLEN;
}

// Registry layout: the page number after a line that fills its page (before
// the line's closing CHR(18)); `width` pads the line first (0 not padded).
std::string with_page_number(std::string line, long width = 0) {
  // Works out beforehand where the line will fall. With a body of 60, 58 lines used and one gap
  // line on either side, the sum is 60 and the number is added. If the count has already reached
  // 60, the line opens a new page: the used lines count as 0 and the number is the next page's. A
  // negative count does not break.
  const frame::FrameState& f = frame::frame();
  const bool breaks = f.LINECNT >= 0 && !(f.BODYLEN > f.LINECNT);
  const int used = breaks ? 0 : std::abs(f.LINECNT);
  if (used + f.GAPBEFORE + f.GAPAFTER != f.BODYLEN) return line;
  const bool closed = !line.empty() && line.back() == '\x12';
  if (closed) line.pop_back();
  line = width > 0 ? pad(line, width) : line + " ";
  line += number_text(f.PAGENO + (breaks ? 1 : 0));
  return closed ? line + "\x12" : line;
}

}  // namespace

// Prints what mark_rows left, in one pass that carries its state from row to row: the current run
// of heading rows, the deepest level shown and whether the next line must stay on the page.
// build_headings must have run, since heading rows are added to its set.
bool print_rows() {
  Run& R = run();
  frame::FrameState& f = frame::frame();
  const int V = base_variant();
  if (!f.HEADDONE && !driver_empty_line()) return false;
  const std::vector<std::string> rows = read_rows();
  bool in_run = false, in_place = false, keep_next = false;
  int heading_slot = 7;
  int deepest = V - 1;
  for (const std::string& row0 : rows) {
    std::string row = row0;
    const char ctl = char_at(row, 107);
    // The cast keeps characters above 127 from comparing as negative and being skipped with the
    // control characters.
    if (ctl == 'X' || static_cast<unsigned char>(ctl) < ' ') continue;
    // Rows with control "U" or "u" are dropped rather than carried over to the top of a new page.
    if ((ctl == 'U' || ctl == 'u') && page_full()) continue;
    if (R.REGISTRY && char_at(row, 8) == '-' && page_full()) continue;
    {
      // A row whose first formula item is a code from 700 to 799 is left out when its amount field
      // is blank.
      const double first = std::abs(val(mid(row, 83, 4)));
      if (first >= 700 && first <= 799 && rtrim(mid(row, 99, 8)).empty()) continue;
    }
    // Heading rows: heading lines 7 and 8, a new page or in place.
    if (char_at(row, 82) == 'H' && !R.REGISTRY) {
      if (!in_run) {
        in_run = true;
        heading_slot = 7;
        // The first row of a run decides for the whole run. The headings print in place only on a
        // page already started and less than half used, under 30 lines of 60; otherwise the count
        // is set to full, so that the next line opens a page under the new heading lines.
        in_place = f.HEADDONE && !page_full() && std::abs(f.LINECNT) < f.BODYLEN / 2;
        if (!in_place) f.LINECNT = f.BODYLEN;
      }
      if (heading_slot <= 8) R.H[static_cast<size_t>(heading_slot++)] = left(row, 74);
      publish_headings();
      if (in_place) {
        std::string text = char_at(row, 83) == 'S' ? "" : R.CONDENSED ? built_line(row, false) : plain_line(row);
        // The slot has just moved from 7 to 8 for the first row of a run, so the gap of three
        // comes once, before it.
        if (heading_slot == 8) f.GAPBEFORE = 3;
        keep_next = false;
        if (!send(text)) return false;
      }
      continue;
    }
    if (in_run) {
      in_run = false;
      // The first row after a run gets at least one gap line, and a larger gap already set is
      // kept.
      f.GAPBEFORE = static_cast<int16_t>(std::max<int>(f.GAPBEFORE, 1));
    }
    // The deepest level shown and the total rows.
    const int own = digit(char_at(row, 81));
    if (digit(char_at(row, 108)) >= 0) deepest = V - 1;
    if (char_at(row, 108) == '+') deepest = V - 2;
    // A row with a current-year amount (column 65 filled) of a smaller level lowers the mark until
    // a total row or a new level digit resets it.
    if (char_at(row, 65) != ' ' && own >= 0 && own < deepest) deepest = own;
    // For these total rows the "T" is blanked unless a shallower amount came before. With variant
    // 2 the mark starts at 1, so a level-1 total loses its "T", except with control "t"; after a
    // level-0 amount it keeps it.
    if (char_at(row, 1) == 'T' && V < 4 && instr(mid(row, 42, 9), "+") == 0 && own >= 0) {
      if (deepest >= own && !(ctl == 't' && deepest == own)) mid_assign(row, 1, space(6));
      deepest = V - 1;
    }
    // Page rules of the print controls.
    if (ctl == 'S' && f.BODYLEN - std::abs(f.LINECNT) < 11) f.LINECNT = f.BODYLEN;
    // Four lines must be free for "s": with a body of 60, a count of 57 forces a new page and 56
    // does not.
    if (ctl == 's' && f.BODYLEN - std::abs(f.LINECNT) < 4) f.LINECNT = f.BODYLEN;
    // keep_next still belongs to the previous row here, so it must be read before it is set again.
    // The negative count keeps this line on the page of the row before it.
    if (keep_next && f.LINECNT > 0) f.LINECNT = static_cast<int16_t>(-f.LINECNT);
    keep_next = ctl == 'T' || ctl == 't' || ctl == 'U' || ctl == 'u';
    std::string text;
    if (R.REGISTRY)
      text = with_page_number(built_line(row, true));
    else if (R.CONDENSED)
      text = built_line(row, false);
    else
      text = plain_line(row);
    if (!send(text)) return false;
  }
  return true;
}

// --- signature ------------------------------------------------------------------------------

bool signature() {
  // Has nothing to do in a registry print or when no page was started.
  Run& R = run();
  frame::FrameState& f = frame::frame();
  if (R.REGISTRY || !f.HEADDONE) return true;
  if (f.BODYLEN - std::abs(f.LINECNT) < 4) {
    f.LINECNT = f.BODYLEN;
    R.H[5] = space(80);
    R.H[6] = space(80);
    R.H[7] = "";
    R.H[8] = "";
    publish_headings();
  }
  f.GAPBEFORE = 1;
  for (const std::string& line :
       {std::string("       Il presente bilancio e' vero e            Il Consiglio di Amministrazione"),
        std::string("       reale e conforme alle risultanze                   Il Presidente"),
        std::string("       delle scritture contabili.    "), space(49) + string_of(31, '_')})
    if (!send(line)) return false;
  return true;
}

// --- notes ---------------------------------------------------------------------------------

bool print_notes() {
  // Follows the rows and the signature: it gives up the work file and replaces the heading lines.
  // The notes are read line by line and go through the same page writer as the balance sheet.
  SharedState& S = state();
  LibraryBlock& L = lib();
  Run& R = run();
  frame::FrameState& f = frame::frame();
  if (!driver_empty_line()) return false;
  // Channel 3 must be free before the notes can be opened on it.
  firmfiles::close(3);
  firmfiles::close(4);
  const std::string name = S.FIRMDIR + "VARDOTNI" + (S.YEAREXT.empty() ? "." : S.YEAREXT);
  int ch = 3;
  if (!firmfiles::open(name, 50, ch, 0)) {
    const std::string text = "*Errore di accesso alla Nota Integrativa";
    L.WMASK = text;
    S.SE = 119;
    return false;
  }
  // The notes' first page.
  if (!R.REGISTRY) {
    // This title is for the first page only; the heading set is exchanged once the first line has
    // been sent.
    R.H[5] = space(32) + "NOTA INTEGRATIVA" + space(32);
    R.H[7] = "";
    R.H[8] = "";
    publish_headings();
    f.LINECNT = f.BODYLEN;
  } else if (f.HEADDONE) {
    // The registry fills the rest of the current page so that the notes start on a fresh one:
    // blank lines while fewer than three are used, dashes after that. The loop also ends if the
    // count returns to 0.
    while (std::abs(f.LINECNT) < f.BODYLEN && f.LINECNT != 0) {
      const int left_lines = f.BODYLEN - std::abs(f.LINECNT);
      if (!send(left_lines > f.BODYLEN - 3 ? space(60) : space(10) + string_of(50, '-'))) return false;
    }
  }
  bool first = true;
  const bool sheet = f.DEST == 'D' || f.DEST == 'E';
  const int aux = S.FLDAUX;
  // Changed only while the notes are read; each way out after this point puts the old value back.
  S.FLDAUX = 79;
  try {
    while (!dosfile::eof(3)) {
      std::string text = dosfile::line_input(3);
      if (R.REGISTRY && trim(text).empty()) continue;
      L.WLINE = text;
      if (!sheet) WTKED057();
      text = L.WLINE;
      std::string line;
      if (!R.REGISTRY) {
        f.GAPBEFORE = 1;
        line = text;
      } else {
        // The lead of 15 characters leaves room for 81 of the text. The closing CHR(18) is added
        // after the page number, so the number falls inside the stretch opened by CHR(15).
        line = left(space(10) + "\x0f" + space(4) + text, 96);
        line = with_page_number(line, 96) + "\x12";
      }
      if (!send(line)) {
        S.FLDAUX = aux;
        return false;
      }
      if (first) {
        // The exchange waits until the first line is out, because sending that line prints the
        // page heading with the title.
        first = false;
        // The saved heading set for the following pages.
        for (size_t i = 0; i < R.H.size(); ++i) R.H[i] = R.SAVED[i];
        if (R.REGISTRY) {
          for (size_t i = 1; i < R.H.size(); ++i) R.H[i] = "";
        } else {
          // The body grows by two lines for the following pages, once only, as first is already
          // false.
          f.BODYLEN = static_cast<int16_t>(f.BODYLEN + 2);
          R.H[5] = space(15) + string_of(10, '-') + "Nota integrativa" + string_of(10, '-');
        }
        publish_headings();
      }
    }
  } catch (const platform::RuntimeError& e) {
    // A read error ends like a failed opening, with the same message and SE 119, after the field
    // setting is restored and the channel closed.
    S.FLDAUX = aux;
    firmfiles::close(3);
    lib().WMASK = "*Errore di accesso alla Nota Integrativa";
    S.SE = 119;
    (void)e;
    return false;
  }
  S.FLDAUX = aux;
  firmfiles::close(3);
  return true;
}

}  // namespace vardo::balance29
