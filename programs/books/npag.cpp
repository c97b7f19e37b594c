#include "programs/books/npag.hpp"

#include "accounting/archives/records.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/xdate.hpp"
#include "library/index/vdogtd.hpp"
#include "library/taxcodes/wtkedfnr.hpp"
#include "programs/books/books.hpp"
#include "programs/frame/frame.hpp"

namespace vardo::books {
namespace {

// Inserts `s` before position p of a fixed-width text, the end cut off.
void insert_at(std::string& t, long p, const std::string& s) {
  const size_t n = t.size();
  t = left(t, p - 1) + s + mid(t, p);
  t.resize(n, ' ');
}

}  // namespace

void DOCNOSUF() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const BooksRun& R = books();
  const char cls = char_at(L.WSKEY, 6);
  if ((cls != '1' && cls != '2') || frame::frame().SHEETOUT) return;
  const std::string y = YEAR4(mid(S.JRREC, 33, 2));
  if (y < "2013") return;
  if (R.SECTSUF) {
    const std::string keep = L.WFIELD;
    L.WFIELD = mid(S.JRREC, 123, 2);
    WTKEDFNR();
    L.WKEY += L.WFIELD;
    L.WFIELD = keep;
  }
  if (R.YEARPFX) L.WKEY = " " + y + "/" + ltrim(L.WKEY);
}

void DESCIXX() {
  std::string& row = state().JRREC;
  if (mid(row, 68, 3) == "IXX") mid_assign(row, 68, pad(ltrim(mid(row, 71, 23)) + "   ", 26));
}

void ACCNAME() {
  SharedState& S = state();
  BooksRun& R = books();
  const std::string code = lib().WFIELD;
  if (code < "0") return;
  R.NAME = space(63);
  const int rec = ACCFIND(code);
  S.WK12 = rec > 0 ? rec : 0;
  if (rec <= 0 || !read_archive_record(rec)) return;
  const std::string& a = S.ARREC;
  const bool longform = R.WK5 != 0, reg = R.REGMODE;
  const long slash = instr(mid(a, 18, 63), "/");
  long len;
  if (longform && reg) {
    len = 63;
  } else {
    // Without a "/" the name is the record's 18-48, the address following it.
    len = slash > 0 ? slash - 1 : 31;
    if (len < 0) len = longform || reg ? 33 : 29;
    else if (len > 29 && !longform && !reg) len = 29;
  }
  R.NAME = pad(mid(a, 18, len), 63);
  if (below(R.NAME[0], ' ')) R.NAME = space(63);
  if (!(longform && !reg && slash > 0)) return;
  // Journal layout, long form: the address from column 32.
  const std::string address = mid(a, len + 19, 62 - len);
  mid_assign(R.NAME, 32, address);
  if (instr(address, "/") == 0) {
    mid_assign(R.NAME, 16, space(48));
    return;
  }
  long q = instr(32, R.NAME, "/");
  long at = q;
  if (q == 32) {
    R.NAME = left(R.NAME, 31) + mid(R.NAME, 33) + " ";
    at = 31;
  } else {
    R.NAME[static_cast<size_t>(q - 1)] = '-';
  }
  if (digit(char_at(R.NAME, at + 5)) && char_at(R.NAME, at + 6) != ' ' && char_at(R.NAME, 63) == ' ')
    insert_at(R.NAME, at + 6, " ");
  if (q > 32 && right(R.NAME, 2) == "  ") {
    R.NAME[static_cast<size_t>(q - 1)] = ' ';
    insert_at(R.NAME, q, " -");
  }
}

}  // namespace vardo::books
