// The document-type label of a VAT row and the causal's rate-and-accounts
// default.
#include <gtest/gtest.h>

#include "programs/books/vdotdoc.hpp"
#include "tests/programs/books/booksfixture.hpp"

namespace vardo {
namespace {

using std::string;
using test::amt;
using test::BooksTest;
using test::jrow;

// With WK6 at 1 VDOTDOC builds DOCLABEL from the causal's own label, the "$" tag of the
// description and the register. A tag with a year gives a variation label when that year comes
// before the document's: 04 against a document of 05 does, 04 against 04 does not. Without a year,
// "$N.A" or "$NA" turns FATT. or FATTURA into N.ACCR. instead.
TEST_F(BooksTest, LabelModeOverTheTagsReversalsAndEuRows) {
  causal(400, {{20, "FATT.VENDITA"}});
  causal(401, {{20, "IMPORTAZIONE MERCI"}});
  causal(402, {{20, "FATTURA DI VENDITA"}});
  causal(403, {{20, "BENI AMMORTIZZABILI IVA   DETR"}});
  struct Case {
    const char* name;
    int causal;
    string desc, docdate, reg;
    bool indetr;
    string want;
  } cases[] = {
      {"plain", 402, "Vendita", "150126", "  ", false, "FATTURA DI VENDITA"},
      {"year tag of an earlier year", 402, "$NA04 rettifica", "150105", "  ", false, "NOTA VARIAZIONE 04"},
      {"year tag of the document's year", 402, "$NA04 rettifica", "150104", "  ", false, "FATTURA DI VENDITA"},
      {"year tag at the description's end", 402, string(23, 'x') + "$051", "150126", "  ", false, "NOTA VARIAZIONE 05"},
      {"year tag before a digit", 402, "$051 rettifica", "150126", "  ", false, "FATTURA DI VENDITA"},
      {"N.A without a year", 400, "$N.A reso", "150126", "  ", false, "N.ACCR.VENDITA"},
      {"NA before a blank", 402, "$NA reso", "150126", "  ", false, "N.ACCR. DI VENDITA"},
      {"$ before a letter", 402, "$X reso", "150126", "  ", false, "FATTURA DI VENDITA"},
      {"imports of an EU row", 401, "Merci", "150126", "R9", false, "ACQ.CEE   MERCI"},
      {"sales of an EU row", 402, "Vendita", "150126", "R9", false, "FATTURA DI VENDITA CEE"},
      {"DETR under INDETR", 403, "Beni", "150126", "  ", true, "BENI AMMORTIZZABILI IVA   IND."},
      {"DETR without INDETR", 403, "Beni", "150126", "  ", false, "BENI AMMORTIZZABILI IVA   DETR"},
  };
  // A digit right behind the year spoils the tag, as in "$051 rettifica". After the 23 x's, "$05"
  // fills columns 91-93, the end of the description, and the 1 falls in column 94, outside it, so
  // that tag counts.
  for (const auto& c : cases) {
    state().JRREC = jrow({{19, std::to_string(c.causal)}, {29, c.docdate}, {35, c.reg}, {68, c.desc}});
    books::books().CAUSALNO = c.causal;
    books::books().INDETR = c.indetr;
    state().WK6 = 1;
    books::VDOTDOC();
    EXPECT_EQ(books::books().DOCLABEL, pad(c.want, 41)) << c.name;
  }
  // Reversal causals: "STORNO " in front within 30 characters, after the N.A rule.
  causal(650, {{20, "FATT.VENDITA"}});
  state().JRREC = jrow({{19, "650"}, {29, "150126"}, {68, "$N.A"}});
  books::books().CAUSALNO = 650;
  books::VDOTDOC();
  EXPECT_EQ(books::books().DOCLABEL, pad("STORNO N.ACCR.VENDITA", 41));
  // A causal outside the table, or columns that are not digits: a blank entry.
  for (const char* n : {"999", "A10"}) {
    state().JRREC = jrow({{19, n}});
    // val gives 0 for "A10" and 999 for "999". Neither finds a label, but 999 still counts as a
    // reversal and gets the "STORNO" prefix.
    books::books().CAUSALNO = static_cast<int>(val(n));
    books::VDOTDOC();
    EXPECT_EQ(books::books().DOCLABEL, pad(string(n) == "999" ? "STORNO" : "", 41)) << n;
  }
}

// The register summaries' shorter label: 31 characters, a variation for a
// "NA" or "N.A" tag of an earlier year (a tag of the invoice's year or later,
// below "50", is no tag, as in the books' label),
// "N.ACCR." only over "FATT.", the EU purchase words of the EU registers.
TEST_F(BooksTest, TheRegisterSummariesLabel) {
  // The shows flag goes with column 3 of the causal: the 402 cases, with "1" there, expect it
  // true, while 400 and 650 set nothing there and expect false. The "0" causals get it in R9 and
  // RA once their import words have been replaced.
  causal(400, {{20, "FATT.VENDITA"}});
  causal(402, {{3, "1"}, {20, "FATTURA DI VENDITA"}});
  causal(404, {{3, "0"}, {20, "ACQUISTO IMPORTAZIONE"}});
  causal(405, {{3, "0"}, {20, "FATTURA IMPORT. MERCI"}});
  causal(406, {{3, "0"}, {20, "ACQUISTO IMPORTAZ BENI"}});
  causal(407, {{3, "0"}, {20, "FATT.IMP. SERVIZI"}});
  causal(408, {{3, "0"}, {20, "ACQUISTO MERCI"}});
  causal(650, {{20, "FATT.VENDITA"}});
  struct Case {
    const char* name;
    int causal;
    string desc, docdate, reg;
    string want;
    bool variation, shows;
  } cases[] = {
      {"plain", 402, "Vendita", "150126", "R1", "FATTURA DI VENDITA", false, true},
      {"NA tag of the invoice's year", 402, "$NA26 rettifica", "150126", "R1", "FATTURA DI VENDITA", false, true},
      {"N.A tag of a later year", 400, "$N.A27 reso", "150126", "R1", "FATT.VENDITA", false, false},
      {"NA tag of an earlier year", 400, "$NA25 reso", "150126", "R1", "NOTA VARIAZIONE 25", true, false},
      {"N.A tag of an earlier year", 400, "$N.A25 reso", "150126", "R1", "NOTA VARIAZIONE 25", true, false},
      {"NA tag of a year from 50", 400, "$NA51 reso", "150126", "R1", "NOTA VARIAZIONE 51", true, false},
      {"a bare year is no variation", 402, "$27 reso", "150126", "R1", "FATTURA DI VENDITA", false, true},
      {"N.ACCR. only over FATT.", 402, "$NA reso", "150126", "R1", "FATTURA DI VENDITA", false, true},
      {"reversal", 650, "Storno", "150126", "R1", "STORNO FATT.VENDITA", false, false},
      {"reversal of a credit note", 650, "$N.A", "150126", "R1", "STORNO N.ACCR.VENDITA", false, false},
      {"EU: ACQUISTO IMPORTAZIONE", 404, "x", "150126", "R9", "ACQUISTO CEE", false, true},
      {"EU: IMPORT.", 405, "x", "150126", "RA", "FATTURA AcqCEE  MERCI", false, true},
      {"EU: ACQUISTO IMPORTAZ", 406, "x", "150126", "R9", "ACQUISTO CEE      BENI", false, true},
      {"EU: IMP.", 407, "x", "150126", "RC", "FATT.CEE  SERVIZI", false, false},
      {"EU: a label without import words", 408, "x", "150126", "R9", "ACQUISTO MERCI", false, false},
      {"outside the EU registers", 405, "x", "150126", "R2", "FATTURA IMPORT. MERCI", false, false},
  };
  // Tag years from 50 up count as 19xx, so "$NA51" on a document of 2026 is earlier and makes a
  // variation. "$N.A27" is later and is ignored altogether: FATT.VENDITA does not even become
  // N.ACCR.VENDITA. In the EU cases the new words are padded to the width of the old ones, so the
  // text behind them keeps its column.
  for (const auto& c : cases) {
    const string row = jrow({{19, std::to_string(c.causal)}, {29, c.docdate}, {35, c.reg}, {68, c.desc}});
    const books::RegisterLabel got = books::register_label(row);
    EXPECT_EQ(got.text, pad(c.want, 31)) << c.name;
    EXPECT_EQ(got.variation, c.variation) << c.name;
    EXPECT_EQ(got.shows, c.shows) << c.name;
  }
}

// The label applies with a pro rata of 000 and a start date from 1998 to 2050. The two-digit years
// wrap at the century: 98, 26 and 50 pass, 97 and 51 fail. A pro rata of 040 fails even in a year
// that would pass.
TEST_F(BooksTest, IndeductibleLabelByYearAndProRata) {
  struct Case {
    string prorata, start;
    bool want;
  } cases[] = {{"000", "010198", true}, {"000", "010150", true},  {"000", "010126", true},
               {"000", "010151", false}, {"000", "010197", false}, {"040", "010126", false}};
  for (const auto& c : cases) {
    firm(296, c.prorata);
    EXPECT_EQ(books::indeductible_label(state().FIRM[1], c.start), c.want) << c.prorata << " " << c.start;
  }
}

// With WK6 at 0 VDOTDOC returns 13 columns in WKEY: three for the rate, five for the debit and
// five for the credit account, so 40%3020140101 reads 40%, 30201, 40101. Flag 8 stands in causal
// column 8 for the debit and 9 for the credit. When that account is blank in the row, the causal
// numbered at the start of the description supplies it: "504 gasolio" changes 30201 to 30202 and
// leaves the rate and 40101 alone.
TEST_F(BooksTest, MarkerModeDefaultsAndTheOtherCausalsAccounts) {
  causal(710, {{8, "83"}, {47, "40%3020140101"}});
  causal(711, {{8, "38"}, {47, "  %3020140101"}});
  struct Case {
    const char* name;
    int causal;
    string debit, credit, desc, fyend;
    string want;
    int causal_after;
  } cases[] = {
      {"no rate", 501, "", "", "", "26", "        40101", 501},
      {"a rate", 503, "", "", "", "26", "50%30201     ", 503},
      {"both from causal 503", 520, "", "", "503 telefono", "26", "   30201-    ", 503},
      {"flag 8 on a blank debit", 710, "", "40001", "504 gasolio", "12", "40%3020240101", 504},
      {"flag 8 after 2012", 710, "", "40001", "504 gasolio", "26", "40%3020140101", 710},
      {"flag 8 in 1999", 710, "", "40001", "504 gasolio", "99", "40%3020140101", 710},
      {"flag 8 on a blank credit", 711, "30101", "", "502", "05", "  %30201     ", 502},
      {"flag 8, credit given", 711, "30101", "40001", "502", "05", "  %3020140101", 711},
  };
  for (const auto& c : cases) {
    state().JRREC = jrow({{19, std::to_string(c.causal)}, {37, c.debit}, {42, c.credit}, {68, c.desc}});
    // CAUSALNO is both input and output: VDOTDOC replaces it when another causal supplies an
    // account, so each case has to set it again.
    books::books().CAUSALNO = c.causal;
    books::books().FYEND = c.fyend;
    state().WK6 = 0;
    books::VDOTDOC();
    EXPECT_EQ(lib().WKEY, c.want) << c.name;
    EXPECT_EQ(books::books().CAUSALNO, c.causal_after) << c.name;
  }
}

}  // namespace
}  // namespace vardo
