// The book's page headings and the month totals.
#include <gtest/gtest.h>

#include "programs/books/bookhdr.hpp"
#include "tests/programs/books/booksfixture.hpp"
#include "tests/support/programs.hpp"

namespace vardo {
namespace {

using std::string;
using test::BooksTest;
using test::jrow;

// With regime 0 and REGMODE off, the letter in firm column 236 alone separates the first three
// cases: a blank gives the journal title, "A" and "F" give two register titles. BOOKHDR rebuilds
// the shared HDR on each call, so the settings must come before it.
TEST_F(BooksTest, HeadingsByRegimeAndBookLetter) {
  struct Case {
    int regime;
    char letter;
    bool regmode;
    string regime_text, line2, title;
  } cases[] = {
      {0, ' ', false, "Contabilita' ordinaria", "* REGISTRO IVA          Art.23,24,25   DPR 26/10/72 n.633",
       "* LIBRO GIORNALE Art.2214 c.c.- Art.14 DPR 29/09/73 n.600"},
      {0, 'A', false, "Semplificata forfetaria", "*                       Art.18         DPR 29/09/73 n.600",
       "* REGISTRO IVA          Art.23,24,25   DPR 26/10/72 n.633"},
      {0, 'F', false, "Professionista semplif.to", "* REGISTRO IVA          Art.23,24,25   DPR 26/10/72 n.633",
       "* REGISTRO IVA          Art.3 comma 1  DPR  9/12/96 n.695"},
      {2, 'X', true, "Contabilita'Semplificata", "*                       Art.18         DPR 29/09/73 n.600",
       "* REGISTRO IVA          Art.23,24,25   DPR 26/10/72 n.633"},
      {3, ' ', true, "Professionista forfetario", "* REGISTRO IVA          Art.23,24,25   DPR 26/10/72 n.633",
       "* REGISTRO INCASSI-PAGAMENTI Art.19 c1 DPR 29/09/73 n.600"},
      {5, ' ', true, "Professionista ordinario", "* REGISTRO IVA          Art.23,24,25   DPR 26/10/72 n.633",
       "* REGISTRO CRONOLOGICO  Art.3 comma 2  DPR  9/12/96 n.695"},
  };
  for (const auto& c : cases) {
    state().REGIME = c.regime;
    books::books().REGMODE = c.regmode;
    firm(236, string(1, c.letter));
    books::BOOKHDR();
    const auto& h = frame::frame().HDR;
    ASSERT_EQ(h.size(), 8u);
    EXPECT_EQ(state().REGIME, c.regime) << "REGIME kept";
    EXPECT_EQ(mid(h[2], 43, static_cast<long>(c.regime_text.size())), c.regime_text) << c.regime << c.letter;
    EXPECT_EQ(mid(h[2], 69, 57), c.line2) << c.regime << c.letter;
    EXPECT_EQ(mid(h[3], 69, 57), c.title) << c.regime << c.letter;
    // Comparing two truth values checks both directions: the text must stand at column 93 for
    // regime 5 and be missing there for the other regimes. The next two lines do the same with
    // REGMODE.
    EXPECT_EQ(mid(h[4], 93, 21) == "Art.1,2 D.M. 20/12/90", c.regime == 5);
    EXPECT_EQ(mid(h[5], 24, 6) == "N.doc.", c.regmode);
    EXPECT_EQ(mid(h[7], 94, 7) == "Riporto", !c.regmode);
    for (size_t i = 1; i < 8; ++i) EXPECT_EQ(h[i].size(), 129u) << i;
  }
  // Firm 1's name and address in three parts; the out-of-order notice.
  state().REGIME = 0;
  books::books().INORDER = false;
  books::BOOKHDR();
  const auto& h = frame::frame().HDR;
  EXPECT_EQ(h[0], "\r\r");
  EXPECT_EQ(left(h[1], 68), pad("000.001 ALFA COSTRUZIONI SRL", 68));
  EXPECT_EQ(mid(h[2], 9, 30), pad("VIA DELLE INDUSTRIE 15", 30));
  EXPECT_EQ(mid(h[3], 9, 30), pad("20121 MILANO MI", 30));
  EXPECT_EQ(mid(h[7], 7, 68), "********** Stesura con primanota fuori ordine cronologico **********");
}

TEST_F(BooksTest, HeadingsNameAndVatNumberForms) {
  struct Case {
    string name, vat, want_part3, want_vat;
  } cases[] = {
      {"DITTA/VIA ROMA 1/20121MILANO", "4120008123450150", "20121 MILANO", "08123450150"},
      {"DITTA SENZA INDIRIZZO", "08123450150     ", "", "08123450150"},
      {"A/B/C", "IT08123450150   ", "C", "           "},
      {"A/B/C", "4120000000000000", "C", "           "},
      {"A/B/C", "41200___________", "C", "           "},
  };
  for (const auto& c : cases) {
    firm(110, pad(c.name, 72));
    firm(182, c.vat);
    books::BOOKHDR();
    const auto& h = frame::frame().HDR;
    EXPECT_EQ(mid(h[3], 9, 30), pad(c.want_part3, 30)) << c.name;
    EXPECT_EQ(mid(h[3], 43, 20), "part.Iva " + c.want_vat) << c.vat;
  }
}

TEST_F(BooksTest, PageNumberWithAndWithoutPrefix) {
  frame::FrameState& f = frame::frame();
  books::BOOKHDR();
  f.PAGENO = 14;
  frame::number_page();
  EXPECT_EQ(right(f.HDR[1], 3), " 15");
  f = frame::FrameState{};
  f.profile = frame::profile(31);
  f.FIRMIX = 1;
  f.page_prefix = "2008";
  books::BOOKHDR();
  EXPECT_EQ(f.HDR[0], "\r" + string(129, ' ') + "\r");
  f.PAGENO = 14;
  frame::number_page();
  EXPECT_EQ(mid(f.HDR[0], 2 + 117, 12), "Pag. 2008/15");
  // The carried totals go into heading line 7 before each page.
  books::books().CARRYD = 123456;
  books::books().CARRYA = 7890;
  books::book_page();
  EXPECT_EQ(mid(f.HDR[7], 94, 36), "Riporto       1.234,56         78,90");
}

TEST_F(BooksTest, MonthTotalsInBothLayoutsAndAnEmptyMonth) {
  books::BooksRun& R = books::books();
  frame::FrameState& f = frame::frame();
  // A row of 1 February meets a stored month of 01, so MONTHTOT sees the month change. The totals
  // are set again on each call because the register layout clears them; 1234567 and -89000 are
  // cents, printed as 12.345,67 and 890,00.
  auto run = [&](bool reg, bool printed) {
    R.REGMODE = reg;
    R.MONTH = "01";
    R.month_printed = printed;
    R.CARRYD = 1234567;
    R.CARRYA = -89000;
    f.LINECNT = 3;
    state().JRREC = jrow({{15, "0102"}});
    return test::printed_lines("C:\\VARDO\\MESE.TXT", [] { books::MONTHTOT(); });
  };
  auto lines = run(false, true);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], string(101, ' ') + string(28, '-'));
  // The credit total's sign place would be column 130: cut.
  EXPECT_EQ(lines[1], string(93, ' ') + "Totali " + "      12.345,67 " + "       890,00");
  EXPECT_EQ(R.CARRYD, 1234567) << "the journal carries its totals on";
  EXPECT_EQ(R.MONTH, "02");
  EXPECT_EQ(f.LINECNT, f.BODYLEN + 1);

  lines = run(true, true);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], string(39, ' ') + string(28, '-') + string(62, ' '));
  // The register's credit total ends at column 67, so its minus sign fits in column 68, unlike in
  // the journal.
  EXPECT_EQ(mid(lines[1], 32, 37), "Totali      12.345,67         890,00-");
  EXPECT_EQ(R.CARRYD, 0);
  EXPECT_EQ(R.CARRYA, 0);

  lines = run(false, false);
  EXPECT_TRUE(lines.empty()) << "no line in the month: no totals";
  EXPECT_EQ(R.MONTH, "02");
  EXPECT_EQ(f.LINECNT, f.BODYLEN + 1) << "the next month still starts a page";
}

}  // namespace
}  // namespace vardo
