// The journal-book line, the register line and their pieces: the document
// identity, the document-number suffix, the account name, the amount
// pictures and the line-number limit. Lines are compared whole, 129 columns,
// built from (column, text) pairs in the order the routine writes them.
#include <gtest/gtest.h>

#include "library/index/vdogtd.hpp"
#include "platform/dosfile.hpp"
#include "programs/books/bookhdr.hpp"
#include "programs/books/npag.hpp"
#include "programs/books/regline.hpp"
#include "programs/books/rowproc.hpp"
#include "programs/books/settlement.hpp"
#include "programs/books/vdotdoc.hpp"
#include "tests/programs/books/booksfixture.hpp"
#include "tests/support/programs.hpp"

namespace vardo {
namespace {

using std::string;
using test::amt;
using test::BooksTest;
using test::jrow;
namespace dosfile = platform::dosfile;

// A 129-column line with the texts at their columns, later ones over earlier ones.
string ruler(std::initializer_list<std::pair<long, string>> fields) {
  string l(129, ' ');
  for (const auto& [p, t] : fields) mid_assign(l, p, t);
  return l;
}

// Prepares what a line needs before JRNLINE or REGLINE runs, since both work on shared state and
// write into WLINE rather than return a value. It can also give accounts long or oddly split
// names, the cases where columns collide.
class Lines : public BooksTest {
 protected:
  // The label of the row, then the line builder on a blank line.
  static string line(const string& row, void (*build)()) {
    // VDOTDOC must run before the builder, because it takes the row and causal number set here and
    // leaves the label in DOCLABEL. WK6 at 1 selects the label; at 0 it would work out the default
    // accounts. WLINE starts as 129 blanks because the builder places its fields by column.
    state().JRREC = row;
    books::books().CAUSALNO = static_cast<int>(val(mid(row, 19, 3)));
    state().WK6 = 1;
    books::VDOTDOC();
    vat::rate_lookup(mid(row, 57, 2), books::books().RATELINE);
    lib().WLINE = string(129, ' ');
    build();
    EXPECT_EQ(lib().WLINE.size(), 129u);
    return lib().WLINE;
  }
  // Rewrites the name and address columns (18-80) of an account's record.
  static void rename_account(const string& code, const string& text) {
    const int rec = ACCFIND(code);
    // A failed ASSERT_GT leaves just this helper: nothing is written to the account file, but the
    // calling test goes on with the old name.
    ASSERT_GT(rec, 0);
    string r;
    dosfile::get(2, rec, r);
    mid_assign(r, 18, pad(text, 63));
    dosfile::put(2, rec, r);
  }
};

// A posting row of a sales invoice (the print loop's form: one account, the amount at 47).
string posting(const string& account, bool credit, long long amount, const string& rate = "  ",
               const string& desc = "Lavori", const string& causal = "010") {
  return jrow({{15, "1501"}, {19, causal}, {23, "000001"}, {29, "150126"}, {credit ? 42 : 37, account},
               {47, amt(amount)}, {57, rate}, {68, desc}});
}

// The cases share one LINENO, so their order gives the expected numbers 1 to 6. The text starts
// one blank after the label: FATTURA DI VENDITA ends at 79 and is followed at 81, FATTURA DI
// ACQUISTO ends at 80 and is followed at 82. Long names lose their tail: BETA IMMOBILIARE SPA
// would fill 31-50, and the number field from 47 wipes its " SPA".
TEST_F(Lines, JournalLines) {
  books::BooksRun& R = books::books();
  R.posting_pass = true;
  struct Case {
    const char* name;
    string row;
    int row_of_document, posting_of_row;
    string want;
  } cases[] = {
      {"customer", posting("60002", false, 1220000), 1, 1,
       ruler({{1, "    1"}, {25, "60002"}, {31, "BETA IMMOBILIARE SPA"}, {47, "    1"}, {52, " 15/01/26"},
              {62, "FATTURA DI VENDITA"}, {81, "Lavori"}, {102, "     12.200,00"}})},
      {"revenue: the taxable", posting("40101", true, 1000000), 1, 2,
       ruler({{1, "    2"}, {25, "40101"}, {31, "Ricavi lavori edili"}, {47, "    1"}, {52, " 15/01/26"},
              {62, "FATTURA DI VENDITA"}, {81, "IMPONIBILE"}, {117, "    10.000,00"}})},
      {"VAT", posting("20301", true, 220000, "22"), 1, 3,
       ruler({{1, "    3"}, {25, "20301"}, {31, "IVA su vendite"}, {47, "    1"}, {52, " 15/01/26"},
              {62, "FATTURA DI VENDITA"}, {81, "IVA 22"}, {117, "     2.200,00"}})},
      {"variation tag removed", posting("60002", false, 1000, "  ", "$NA05 rettifica"), 1, 1,
       ruler({{1, "    4"}, {25, "60002"}, {31, "BETA IMMOBILIARE SPA"}, {47, "    1"}, {52, " 15/01/26"},
              {62, "NOTA VARIAZIONE 05"}, {81, "rettifica"}, {102, "         10,00"}})},
      {"deductible share", posting("30202", false, 22640, "  ", "I40 GASOLIO", "020"), 1, 1,
       ruler({{1, "    5"}, {25, "30202"}, {31, "Carburanti"}, {47, "    1"}, {52, " 15/01/26"},
              {62, "FATTURA DI ACQUISTO"}, {82, "IVA DETR.40% GASOLIO"}, {102, "        226,40"}})},
      {"a later row: the taxable", posting("40102", true, 500000), 2, 1,
       ruler({{1, "    6"}, {25, "40102"}, {31, "Ricavi subappalti"}, {47, "    1"}, {52, " 15/01/26"},
              {62, "FATTURA DI VENDITA"}, {81, "IMPONIBILE"}, {117, "     5.000,00"}})},
  };
  for (const auto& c : cases) {
    // These two counters decide the text. The first posting of a document's first row shows the
    // description; a later posting or row shows IMPONIBILE, or IVA with the rate when the row has
    // one.
    R.row_of_document = c.row_of_document;
    R.posting_of_row = c.posting_of_row;
    EXPECT_EQ(line(c.row, books::JRNLINE), c.want) << c.name;
  }
  // The sum comes to 500000, the 5.000,00 of the last case: TOTX holds one line's amount and is no
  // running total.
  EXPECT_EQ(R.TOTX, 22640 + 500000 - 500000 + 500000 - 22640) << "the last line's amount";
}

TEST_F(Lines, JournalLineEdges) {
  books::BooksRun& R = books::books();
  state().CODETAB[0] = "60";
  // "I10" under a table year 50-98 stays; "D50" becomes "IIDD.50%".
  string l = line(posting("30202", false, 100, "  ", "I10 D50X", "020"), books::JRNLINE);
  EXPECT_EQ(mid(l, 82, 22), "I10 IIDD.50% X        ");
  // A long label and 26 non-blanks of description: the text moves left until
  // 105-106 are free, within 129 columns.
  causal(400, {{6, "0"}, {20, string(30, 'L')}});
  // The 26 D's have to end at 104, so they start at 79 and leave the label columns 62-78, 17 of
  // its 30 L's, with no blank between. Columns 62-101 therefore show 17 L's and 23 D's, and the
  // amount field from 102 covers the last three.
  l = line(jrow({{15, "1501"}, {19, "400"}, {37, "10501"}, {47, amt(1)}, {68, string(26, 'D')}}), books::JRNLINE);
  EXPECT_EQ(mid(l, 105, 2), "  ");
  EXPECT_EQ(mid(l, 62, 40), string(17, 'L') + string(23, 'D')) << "the label gives way, the amount overwrites 102-104";
  // A credit amount of 1234567 Lire right-aligned in 117-129.
  R.EURO = false;
  l = line(posting("40101", true, 1234567), books::JRNLINE);
  EXPECT_EQ(mid(l, 117, 13), "    1.234.567");
}

TEST_F(Lines, JournalLineInTwoWhenTheNameIsLong) {
  books::BooksRun& R = books::books();
  state().REGIME = 3;
  rename_account("60002", "IMPRESA EDILE FRATELLI ROSSINI");
  // The 30-character name needs columns 31-60 and would run into the document number at 47 and the
  // date at 52. With WK5 at -1 the line holds just its number, the code and the name.
  R.WK5 = -1;
  string first = line(jrow({{15, "1001"}, {19, "510"}, {23, "000012"}, {29, "151225"}, {42, "60002"},
                            {47, amt(122000)}, {68, "Incasso"}}),
                      books::JRNLINE);
  EXPECT_EQ(first, ruler({{1, "    1"}, {25, "60002"}, {31, "IMPRESA EDILE FRATELLI ROSSINI"}}));
  EXPECT_EQ(R.WK5, -1);
  // WK5 at 1 asks for the second half, and JRNLINE sets it back to 0. The first line is handed
  // over in WLINE, yet none of it remains in the result, so the routine clears the line itself.
  R.WK5 = 1;
  lib().WLINE = first;
  books::JRNLINE();
  EXPECT_EQ(lib().WLINE, ruler({{47, "   12"}, {52, " 15/12/25"}, {62, "INCASSO"}, {70, "Incasso"},
                                {117, "     1.220,00"}}));
  EXPECT_EQ(R.WK5, 0);
  EXPECT_EQ(R.LINENO, 1.0f) << "only the first line is numbered";
}

// The carried totals run on through the cases: the reversal gives 200000 - 10000 = 190000 and
// 44000 - 2200 = 41800. The ventilation row adds 1525000 to the first total but leaves the second
// at 41800, although its own tax field holds 5000. A reversal shows as "-" at columns 53 and 68,
// while its amounts print unsigned.
TEST_F(Lines, RegisterLines) {
  use("000002");
  books::BooksRun& R = books::books();
  R.REGMODE = true;
  R.RATELINE = string(45, ' ');
  struct Case {
    const char* name;
    string row;
    string want;
    double carryd, carrya;
  } cases[] = {
      {"sale", jrow({{15, "1502"}, {19, "501"}, {23, "000001"}, {29, "150226"}, {37, "60001"}, {47, amt(200000)},
                     {57, "22"}, {59, amt(44000, 9)}, {68, "Fornitura ristorante"}}),
       ruler({{1, "    1"}, {29, "1"}, {31, "15/02/26"}, {39, "      2.000,00"}, {54, "22"}, {57, "     440,00"},
              {69, "FATTURA DI VENDITA"}, {88, "Fornitura ristorante"}, {106, " RISTORANTE IL PORTICO S"}}),
       200000, 44000},
      {"reversal", jrow({{15, "1602"}, {19, "600"}, {23, "000002"}, {29, "160226"}, {42, "60001"}, {47, amt(10000)},
                         {57, "22"}, {59, amt(2200, 9)}, {68, "Storno"}}),
       ruler({{1, "    2"}, {29, "2"}, {31, "16/02/26"}, {39, "        100,00"}, {53, "-22"}, {57, "      22,00"},
              {68, "-STORNO STORNO FATTURA DI VENDI"}, {100, "Storno"}, {106, " RISTORANTE IL PORTICO S"}}),
       190000, 41800},
      {"ventilation", jrow({{15, "3101"}, {19, "505"}, {47, amt(1525000)}, {57, "**"}, {59, amt(5000, 9)}}),
       ruler({{1, "    3"}, {39, "     15.250,00"}, {69, "CORRISPETTIVI"}}), 1715000, 41800},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(line(c.row, books::REGLINE), c.want) << c.name;
    EXPECT_EQ(R.CARRYD, c.carryd) << c.name;
    EXPECT_EQ(R.CARRYA, c.carrya) << c.name;
    EXPECT_EQ(R.WK5, 0);
  }
}

// A name of 61 characters would have to start at 69 to end at 129, on top of the label. The start
// is held at 73, so 57 characters fit and four are cut. For a reversal label the limit moves to
// 79, which leaves 51.
TEST_F(Lines, RegisterNamesNeverBeforeColumn73) {
  use("000002");
  books::BooksRun& R = books::books();
  R.REGMODE = true;
  state().REGIME = 3;
  rename_account("60001", string(61, 'N'));
  const string receipt = jrow({{15, "1001"}, {19, "510"}, {23, "000012"}, {29, "151225"}, {42, "60001"}, {47, amt(122000)}});
  R.WK5 = -1;
  string l = line(receipt, books::REGLINE);
  EXPECT_EQ(mid(l, 69, 3), "Inc");
  EXPECT_EQ(mid(l, 72, 58), " " + string(57, 'N')) << "lowered to 73 over the label, cut at 129";
  // A reversal label keeps the name from column 79.
  causal(509, {{6, "0"}, {8, "13"}, {20, "STORNO INCASSO"}});
  R.WK5 = -1;
  l = line(jrow({{15, "1001"}, {19, "509"}, {42, "60001"}, {47, amt(100)}}), books::REGLINE);
  EXPECT_EQ(mid(l, 53, 1), "-");
  EXPECT_EQ(mid(l, 69, 9), "Storno in");
  EXPECT_EQ(mid(l, 78, 52), " " + string(51, 'N'));
}

// The number ends at column 29. With the suffix on, the five-digit number takes it directly,
// 12345A, and the three-digit one gets a slash, 123/A; the year goes in front with its own slash.
// A document of 2012 gets neither, though both switches are on.
TEST_F(Lines, DocumentNumbersWithSuffixAndYear) {
  use("000002");
  books::BooksRun& R = books::books();
  R.REGMODE = true;
  struct Case {
    string number, docdate;
    bool suffix, prefix;
    string want;  // columns 17-29
  } cases[] = {
      {"012345", "150226", true, false, "       12345A"},
      {"000123", "150226", true, false, "        123/A"},
      {"012345", "150226", true, true, "  2026/12345A"},
      {"000123", "150226", false, true, "     2026/123"},
      {"012345", "150212", true, true, "        12345"},
  };
  for (const auto& c : cases) {
    R.SECTSUF = c.suffix;
    R.YEARPFX = c.prefix;
    string row = jrow({{15, "1502"}, {19, "501"}, {23, c.number}, {29, c.docdate}, {47, amt(1)}, {123, "R1"}});
    EXPECT_EQ(mid(line(row, books::REGLINE), 17, 13), c.want) << c.number << " " << c.docdate;
  }
  // The suffix needs a sales or deferred class and no spreadsheet output.
  lib().WKEY = " 7";
  lib().WSKEY = "     4";
  state().JRREC = jrow({{29, "150226"}, {123, "R1"}});
  books::DOCNOSUF();
  EXPECT_EQ(lib().WKEY, " 7");
  lib().WSKEY = "     1";
  frame::frame().SHEETOUT = true;
  books::DOCNOSUF();
  EXPECT_EQ(lib().WKEY, " 7");
}

// The key keeps customer and supplier accounts: 60002 from the debit side lands at 26-30 and 70001
// from the credit side at 31-35, while 40101 and 30101 leave their places blank.
TEST_F(Lines, DocumentIdentity) {
  state().JRREC = jrow({{15, "1501"}, {19, "010"}, {23, "000001"}, {29, "150126"}, {35, "R1"}, {37, "60002"}, {42, "40101"}});
  books::DOCKEY();
  EXPECT_EQ(lib().WFIELD, "00000115010000001150126  60002     ");
  state().JRREC = jrow({{15, "1501"}, {19, "020"}, {37, "30101"}, {42, "70001"}});
  books::DOCKEY();
  EXPECT_EQ(mid(lib().WFIELD, 24, 12), "       70001");
}

// ACCNAME takes the code from WFIELD and fills the 63 columns of NAME. A "/" splits the stored
// text: the short form stops at the first one, and WK5 at -1 adds the address from column 32, with
// a blank set after the postal code. An account that is not found gives blanks.
TEST_F(Lines, AccountNames) {
  books::BooksRun& R = books::books();
  rename_account("70001", "OMEGA MATERIALI SRL/VIA EMILIA 40/20135MILANO");
  struct Case {
    const char* name;
    string code;
    int wk5;
    bool reg;
    string want;
  } cases[] = {
      {"short form", "60002", 0, false, "BETA IMMOBILIARE SPA"},
      {"register layout: the name", "60002", 0, true, "BETA IMMOBILIARE SPA"},
      {"register layout, long form: name and address", "60002", -1, true,
       "BETA IMMOBILIARE SPA           VIA VERDI 3 20122 MILANO MI"},
      {"name up to its /", "70001", 0, true, "OMEGA MATERIALI SRL"},
      {"journal, long form: the address from 32", "70001", -1, false,
       "OMEGA MATERIALI SRL            VIA EMILIA 40 - 20135 MILANO"},
      {"absent", "69999", 0, false, ""},
      {"past the last entry", "99999", 0, false, ""},
  };
  for (const auto& c : cases) {
    R.WK5 = c.wk5;
    R.REGMODE = c.reg;
    lib().WFIELD = c.code;
    books::ACCNAME();
    EXPECT_EQ(R.NAME, pad(c.want, 63)) << c.name;
  }
  // A cancelled account ("c" in the index entry) reads as absent.
  const int rec = ACCFIND("60003");
  ASSERT_GT(rec, 0);
  // An index entry holds its record number as a two-byte integer at offset 4, which identifies the
  // account here, and the cancel mark is the byte at offset 8.
  for (auto& e : state().ACCKEY)
    if (cvi(std::string(reinterpret_cast<const char*>(e.data()) + 4, 2)) == rec) e[8] = 'c';
  lib().WFIELD = "60003";
  books::ACCNAME();
  EXPECT_EQ(R.NAME, string(63, ' '));
  EXPECT_EQ(state().WK12, 0);
  // A blank code leaves the name alone.
  R.NAME = "X";
  lib().WFIELD = "     ";
  books::ACCNAME();
  EXPECT_EQ(R.NAME, "X");
}

// The digits count whole Lire or euro cents, depending on EURO, under the same mask: 0001234567
// gives 1.234.567 or 12.345,67, both 14 columns wide, so the fields on a line do not move. A mask
// ending in "-" keeps its last column for the sign, blank when the amount is positive.
TEST_F(Lines, AmountPictures) {
  books::BooksRun& R = books::books();
  struct Case {
    bool euro;
    string digits, mask, want;
  } cases[] = {
      {false, "0001234567", "ZZ.ZZZ.ZZZ.ZZ0", "     1.234.567"},
      {false, "0001234567", "ZZZ.ZZZ.ZZZ.ZZ-", "     1.234.567 "},
      {false, "-1234567", "ZZZ.ZZZ.ZZZ.ZZ-", "     1.234.567-"},
      {true, "0001234567", "ZZ.ZZZ.ZZZ.ZZ0", "     12.345,67"},
      {true, "-1234567", "ZZZ.ZZZ.ZZZ.ZZ-", "     12.345,67-"},
      {true, "0000000000", "ZZ.ZZZ.ZZZ.ZZ0", "          0,00"},
  };
  for (const auto& c : cases) {
    R.EURO = c.euro;
    lib().WFIELD = c.digits;
    lib().WMASK = c.mask;
    books::AMTFMT();
    EXPECT_EQ(lib().WOUT, c.want) << c.digits << " " << c.mask;
  }
}

TEST_F(Lines, LineNumbersStopAt99999) {
  books::BooksRun& R = books::books();
  // The limit is checked before counting: 99998 still becomes 99999 and prints, and the next call
  // sets SE to 102 and leaves LINENO alone.
  R.LINENO = 99998;
  string l = line(posting("60002", false, 100), books::JRNLINE);
  EXPECT_EQ(left(l, 5), "99999");
  EXPECT_EQ(state().SE, 0);
  lib().WLINE = string(129, ' ');
  books::JRNLINE();
  EXPECT_EQ(state().SE, 102) << "refused before the line is numbered";
  EXPECT_EQ(R.LINENO, 99999.0f);
  EXPECT_EQ(lib().WMASK, "*Numerazione righe oltre 99999: stampa interrotta");
  // SE is cleared so that the 102 below can come only from REGLINE, which checks the same LINENO.
  state().SE = 0;
  lib().WLINE = string(129, ' ');
  books::REGLINE();
  EXPECT_EQ(state().SE, 102);
}

}  // namespace
}  // namespace vardo

namespace vardo {
namespace {

// ROWPROC takes each row to its printed lines, with letters in digit fields, a causal without an
// entry, a name of 63 characters and an empty address part. The content is not checked: the rows
// must print something and stay within 129 columns, in both layouts and with regimes 0 and 3.
TEST_F(Lines, BadRowsGiveLinesOf129ColumnsAtMost) {
  rename_account("60002", string(63, 'Z'));
  rename_account("60001", "ROSSI/");
  const std::vector<string> rows = {
      jrow({{15, "1501"}, {19, "010"}, {23, "00A0X1"}, {29, "1X0126"}, {37, "60002"}, {47, "12AB56789X"}, {57, "22"},
            {59, "ZZZZZZZZZ"}, {68, string(26, 'D')}}),
      jrow({{15, "1501"}, {19, "999"}, {47, amt(100)}, {68, "$NA05$N.A$"}}),
      jrow({{15, "1501"}, {19, "01X"}, {42, "60001"}, {47, amt(100)}}),
      jrow({{15, "1501"}, {19, "510"}, {42, "60002"}, {47, amt(100)}, {68, string(26, 'X')}}),
  };
  for (bool reg : {false, true}) {
    for (int regime : {0, 3}) {
      const auto lines = test::printed_lines("C:\\VARDO\\CATTIVE.TXT", [&] {
        books::BooksRun& R = books::books();
        R.REGMODE = reg;
        R.register_pass = reg;
        R.register_call = reg;
        R.posting_pass = !reg;
        state().REGIME = regime;
        frame::frame().LINECNT = 0;
        frame::frame().HDR = {""};
        for (const string& r : rows) {
          state().JRREC = r;
          books::ROWPROC();
        }
      });
      // Without this check a run that printed nothing would pass the width test below.
      EXPECT_FALSE(lines.empty());
      for (const string& l : lines) EXPECT_LE(l.size(), 129u) << reg << " " << regime << ": " << l;
    }
  }
}

}  // namespace
}  // namespace vardo
