/*
 * Builds the eight heading lines of a book page and prints the totals that close a month, in a
 * journal or a register layout chosen by REGMODE. BOOKHDR lays the lines out in the frame's HDR;
 * book_page later writes the carried totals into the last of them, so it depends on BOOKHDR having
 * run. MONTHTOT sends its lines through WLINE and PAGEBREAK. Amounts pass through WFIELD, WMASK
 * and WOUT of the shared library block, which the next call overwrites.
 */
#include "programs/books/bookhdr.hpp"

#include <cmath>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/wtked633.hpp"
#include "programs/books/books.hpp"
#include "programs/frame/frame.hpp"

namespace vardo::books {
namespace {

constexpr long kWidth = 129;

const char* const kRegimeText[] = {"Contabilita' ordinaria",   "Semplificata forfetaria",
                                   "Contabilita'Semplificata", "Professionista forfetario",
                                   "Professionista semplif.to", "Professionista ordinario",
                                   "Professionista semplif.to"};

const char* book_title(int regime) {
  switch (regime) {
    case 0: return "* LIBRO GIORNALE Art.2214 c.c.- Art.14 DPR 29/09/73 n.600";
    case 1:
    case 2: return "* REGISTRO IVA          Art.23,24,25   DPR 26/10/72 n.633";
    case 3:
    case 4: return "* REGISTRO INCASSI-PAGAMENTI Art.19 c1 DPR 29/09/73 n.600";
    case 5: return "* REGISTRO CRONOLOGICO  Art.3 comma 2  DPR  9/12/96 n.695";
    default: return "* REGISTRO IVA          Art.3 comma 1  DPR  9/12/96 n.695";
  }
}

// The three parts of the firm's name and address, split at "/".
std::string name_area(const std::string& text) {
  std::string area = space(120);
  long at = 1;
  for (int k = 0; k < 3; ++k) {
    const std::string rest = mid(text, at);
    const long slash = instr(rest, "/");
    // Without a slash the first part takes 40 characters and the others 31, and the next part
    // starts right after them; with one, the slash itself is skipped.
    const long len = slash > 0 ? slash - 1 : k == 0 ? 40 : 31;
    mid_assign(area, 1 + 40 * k, left(rest, len));
    at += slash > 0 ? slash : len;
  }
  // The third part starts at 81, so 85 is its fifth character. A postal code run into the town
  // gets a blank after it, and the last character is dropped to keep the length at 120.
  if (digit(char_at(area, 85)) && char_at(area, 86) != ' ') area = left(area, 85) + " " + mid(area, 86, 34);
  return area;
}

// The number must end up in characters 6-16 of the result, because BOOKHDR prints those. A value
// starting with a letter, one not above eleven zeros, or the underscore filler gives 16 blanks.
std::string vat_number(const std::string& firm) {
  std::string v = pad(mid(firm, 182, 16), 16);
  if (letter(v[0])) return space(16);
  if (digit(v[5]) && !digit(v[15])) v = rpad(left(v, 11), 16);
  const std::string last = right(v, 11);
  if (last <= "00000000000" || last == "___________") return space(16);
  return v;
}

// A value formatted by AMTFMT under `mask`.
std::string amount(double value, const std::string& mask) {
  LibraryBlock& L = lib();
  L.WFIELD = number_text(value);
  L.WMASK = mask;
  AMTFMT();
  return L.WOUT;
}

}  // namespace

void BOOKHDR() {
  const SharedState& S = state();
  const BooksRun& R = books();
  frame::FrameState& f = frame::frame();
  const std::string& firm = firm_status();
  int regime = S.REGIME;
  const char book = char_at(first_status(), 236);
  // "C" gives regime 3. The range check below keeps the index within the seven entries of
  // kRegimeText.
  if (regime == 0 && book >= 'A' && book <= 'F') regime = book - 'A' + 1;
  if (regime < 0 || regime > 6) regime = 0;

  std::vector<std::string>& h = f.HDR;
  h.assign(8, space(kWidth));
  const std::string area = name_area(mid(firm, 110, 72));
  const std::string vat = vat_number(firm);

  const bool plain = f.DEST == 'A';
  if (f.page_prefix.empty()) h[0] = plain ? "\r" : "\r\r";
  else h[0] = (plain ? "" : "\r") + space(kWidth) + "\r";

  mid_assign(h[1], 1, mid(firm, 1, 3) + "." + mid(firm, 4, 3) + " " + mid(area, 1, 40));
  mid_assign(h[1], 69, "* REGISTRO UNICO        Art.39 comma 2 DPR 26/10/72 n.633");

  mid_assign(h[2], 9, mid(area, 41, 40));
  mid_assign(h[2], 69, regime == 1 || regime == 2 ? "*                       Art.18         DPR 29/09/73 n.600"
                                                  : "* REGISTRO IVA          Art.23,24,25   DPR 26/10/72 n.633");
  // Written after the address, which runs over columns 9-48, so the regime text wins from column
  // 43 on.
  mid_assign(h[2], 43, kRegimeText[regime]);

  mid_assign(h[3], 9, mid(area, 81, 40));
  mid_assign(h[3], 43, "part.Iva " + mid(vat, 6, 11));
  mid_assign(h[3], 69, book_title(regime));

  h[4] = "-num.---num.-" + string_of(116, '-');
  if (regime == 5) mid_assign(h[4], 93, "Art.1,2 D.M. 20/12/90");

  h[5] = pad("progr  p.nota    Data   Conto Descrizione    N.doc. Data doc.  Causale" + space(41) + "DARE         AVERE",
             kWidth);
  if (R.REGMODE) {
    mid_assign(h[5], 24, "N.doc. Data doc.   Imponibile Aliq.     Iva  Causale e cliente/fornitore" + space(37));
    // "Data" moves from column 18 to 15; the three closing blanks wipe the rest of the old label.
    if (R.YEARPFX) mid_assign(h[5], 8, "pnota  Data   ");
  }

  h[6] = string_of(kWidth, '-');
  if (R.REGMODE) mid_assign(h[6], 43, "(Importo)");

  if (!R.REGMODE) mid_assign(h[7], 94, "Riporto");
  if (!R.INORDER) mid_assign(h[7], 7, "********** Stesura con primanota fuori ordine cronologico **********");
}

void book_page() {
  BooksRun& R = books();
  frame::FrameState& f = frame::frame();
  R.PAGENO = static_cast<float>(f.PAGENO);
  if (R.REGMODE || f.HDR.size() < 8) return;
  // The two fields share column 115. CARRYD is written second because its last digit belongs
  // there; in the other order the leading blank of CARRYA could cover it.
  mid_assign(f.HDR[7], 115, amount(R.CARRYA, "ZZZ.ZZZ.ZZZ.ZZ0"));
  mid_assign(f.HDR[7], 101, amount(R.CARRYD, "ZZZ.ZZZ.ZZZ.ZZ0"));
}

void MONTHTOT() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  BooksRun& R = books();
  frame::FrameState& f = frame::frame();
  if (!R.MONTH.empty() && R.month_printed) {
    L.WLINE = space(kWidth);
    mid_assign(L.WLINE, R.REGMODE ? 40 : 102, string_of(28, '-'));
    frame::PAGEBREAK();
    // Stopping here leaves the totals and MONTH as they were.
    if (S.SE > 101) return;
    std::string line = space(kWidth);
    mid_assign(line, R.REGMODE ? 32 : 94, "Totali");
    auto put = [&](long col, double value, const std::string& mask) {
      mid_assign(line, col, amount(std::fabs(value), mask) + (value < 0 ? "-" : " "));
    };
    put(R.REGMODE ? 54 : 116, R.CARRYA, "ZZ.ZZZ.ZZZ.ZZ0");
    // In journal layout the sign place of CARRYD is column 116, where CARRYA starts, so CARRYD has
    // to be written last.
    put(R.REGMODE ? 38 : 101, R.CARRYD, "ZZZ.ZZZ.ZZZ.ZZ0");
    L.WLINE = line;
    f.LINECNT = static_cast<int16_t>(-f.LINECNT);
    frame::PAGEBREAK();
    if (S.SE > 101) return;
  }
  // Register totals restart with each month, while journal totals run on and are carried to the
  // following pages.
  if (R.REGMODE) R.CARRYD = R.CARRYA = 0;
  R.MONTH = mid(S.JRREC, 17, 2);
  f.LINECNT = static_cast<int16_t>(f.BODYLEN + 1);
  R.month_printed = false;
}

void AMTFMT() {
  LibraryBlock& L = lib();
  const long n = static_cast<long>(L.WMASK.size());
  std::string pic = books().EURO ? ".ZZZ.ZZZ.ZZ9,99" : "ZZZ.ZZZ.ZZZ.ZZ9";
  PictureArgs p;
  p[1] = books().EURO ? ltrim(str(val(L.WFIELD) / 100)) : trim(L.WFIELD);
  // Of WMASK, the length and a closing "-" count, not its other characters. A length of 14 in Euro
  // gives "ZZZ.ZZZ.ZZ9,99", so 123456 cents print as 1.234,56. For a sign place the first
  // character is given up, which keeps the length.
  pic = right(pic, n);
  if (!L.WMASK.empty() && L.WMASK.back() == '-') pic = mid(pic, 2) + "-";
  p[2] = space(n);
  p[3] = pic;
  WTKED633(55, p);
  L.WOUT = p[5];
}

}  // namespace vardo::books
