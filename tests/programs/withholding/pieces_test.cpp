// The pieces of VARDO37's prints, each against a table: names split at "/",
// fiscal codes in their printed form, the payee's kind, a person's surname,
// the amount items of the layouts, frame L's amounts and the maps of frame D.
#include <gtest/gtest.h>

#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/index/vdogtd.hpp"
#include "programs/withholding/raframes.hpp"
#include "programs/withholding/rapasses.hpp"
#include "programs/withholding/rapayee.hpp"
#include "programs/withholding/ratables.hpp"
#include "programs/withholding/vardo37.hpp"
#include "tests/programs/withholding/rafixture.hpp"

namespace vardo {
namespace {

using std::string;
using namespace wht;

using Pieces = test::Withholding;

TEST_F(Pieces, NamesAddressesAndTownsSplitAtTheSlashes) {
  struct Case {
    const char* text;
    const char* name;
    const char* address;
    const char* town;  // the town field, trailing blanks off
    long town_at;
    const char* postal;
  } cases[] = {
      {"NERI LUCA/VIA APPIA 120/00179 ROMA RM", "NERI LUCA", "VIA APPIA 120", "00179 ROMA RM", 7, "00179"},
      // A letter right after the postal code gets a blank before it.
      {"ROSSI/VIA PO 1/20122MILANO MI", "ROSSI", "VIA PO 1", "20122 MILANO MI", 7, "20122"},
      {"ROSSI/VIA PO 1/MILANO", "ROSSI", "VIA PO 1", "MILANO", 1, "MILAN"},
      // No "/": the name ends at 32 (40 in a text of 72 or more), no address or town.
      {"ALFA SRL", "ALFA SRL", "", "", 1, "     "},
      {"ALFA SRL                                                                 X", "ALFA SRL", "",
       "                               X", 1, "     "},
      // One "/": the town follows it, nothing is lost.
      {"ALFA SRL/MILANO", "ALFA SRL", "", "MILANO", 1, "MILAN"},
  };
  for (const auto& c : cases) {
    const NameParts p = NAMESPLIT(c.text);
    EXPECT_EQ(rtrim(p.name), c.name) << c.text;
    EXPECT_EQ(p.address, c.address) << c.text;
    EXPECT_EQ(p.town.size(), 32u) << c.text;
    EXPECT_EQ(rtrim(p.town), c.town) << c.text;
    EXPECT_EQ(p.town_at, c.town_at) << c.text;
    EXPECT_EQ(p.postal(), c.postal) << c.text;
  }
  EXPECT_EQ(NAMESPLIT(string(72, 'A')).name, string(40, 'A')) << "a long text keeps 40 characters of name";
}

TEST_F(Pieces, FiscalCodesAndVatNumbersInTheirPrintedForm) {
  struct Case {
    const char* code;
    const char* printed;
  } cases[] = {
      {"NRELCU85M10H501Q", "NRE LCU 85M10 H501Q"},
      {"", "                "},
      {"_____ABC", "_____ABC        "},
      {"0000012345678901", "12345678901"},
      {"     12345678901", "12345678901"},
      {"10123450156", "10123450156     "},
      {"0000000000000000", "           "},
      {"9999999999999999", "                "},
      {"00000000000", "                "},
  };
  for (const auto& c : cases) EXPECT_EQ(FMTCF(c.code), c.printed) << c.code;
}

// A person data record: fiscal code at 14, date at 30, sex at 36.
string person(const string& fiscal, const string& date, char sex) {
  string d(128, ' ');
  d[0] = 'D';
  mid_assign(d, 14, fiscal);
  mid_assign(d, 30, date);
  d[35] = sex;
  return d;
}

TEST_F(Pieces, APayeeIsACompanyByItsPersonData) {
  struct Case {
    string record;
    char kind;
  } cases[] = {
      {person("10123450156", "010395", ' '), '1'},
      {person("", "010395", ' '), '1'},
      {person("NRELCU85M10H501Q", "100885", ' '), '0'},  // a fiscal code of a person
      {person("10123450156", "      ", ' '), '0'},        // no date
      {person("10123450156", "000000", ' '), '0'},
      {person("10123450156", "010395", 'M'), '0'},        // a sex
      {"", '0'},                                           // no record
  };
  for (const auto& c : cases) EXPECT_EQ(PAYKIND(c.record), c.kind) << c.record.substr(0, 40);
}

TEST_F(Pieces, APersonsSurnameAndFirstName) {
  struct Case {
    const char* name;
    const char* surname;
    const char* first;
  } cases[] = {
      {"NERI+LUCA", "NERI", "LUCA"},
      {"ROSSI MARIO", "ROSSI", "MARIO"},
      {"ROSSINI MARIA LUISA", "ROSSINI", "MARIA LUISA"},
      {"DE LUCA ANNA", "DE LUCA", "ANNA"},      // a short first word: two words
      {"LA ROSA", "LA", "ROSA"},                // no letter after the second blank
      {"D'ANGELO MARIO", "D'ANGELO", "MARIO"},
      {"BO'LUIGI", "BO'", "LUIGI"},             // one word: after an apostrophe that follows a vowel
      {"DELL'ORTO", "DELL'ORTO", ""},           // not after a consonant
      {"VERDI", "VERDI", ""},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE", ""},  // column 32 blanked
      {"BIANCHI+ANNA MARIA LUISA ROSA", "BIANCHI", "ANNA MARIA LUISA R"},       // 18 characters of first name
  };
  for (const auto& c : cases) {
    const SplitName s = split_surname(c.name);
    EXPECT_EQ(s.surname.size(), 32u) << c.name;
    EXPECT_EQ(s.first.size(), 18u) << c.name;
    EXPECT_EQ(rtrim(s.surname), c.surname) << c.name;
    EXPECT_EQ(rtrim(s.first), c.first) << c.name;
  }
}

TEST_F(Pieces, AmountItemsEndAtTheirColumn) {
  // Item "4 54": the gross amount, its last character (the accounts' sign) at
  // 65; "% 02": the rate at 102. Nothing else of the line is written.
  struct Case {
    bool euro, accounts;
    double taxable, withholding, gross;
    const char* item;
    const char* shown;
  } cases[] = {
      {true, true, 0, 0, 150000, "4 54", "1.500,00 "},
      {true, true, 0, 0, -150000, "4 54", "1.500,00-"},
      {true, false, 0, 0, -150000, "4 54", "-1.500,00"},
      {true, false, 0, 0, 150000, "4 54", "1.500,00"},
      {true, true, 0, 0, 0, "4 54", " "},
      {true, false, 0, 0, 0, "4 54", ""},
      {true, true, 0, 0, 99999999, "4 54", "999.999,99 "},
      {true, true, 0, 0, 100, "4 54", "1,00 "},
      {false, true, 0, 0, 1500000, "4 54", "1.500.000 "},
      {false, false, 0, 0, -1500000, "4 54", "-1.500.000"},
      {true, true, 100000, 20000, 0, "% 02", "20"},
      {true, true, 100000, 5000, 0, "% 02", "05"},
      {true, true, 100000, 50000, 0, "% 02", ""},  // half the taxable amount: no rate
      {true, true, 0, 20000, 0, "% 02", ""},
  };
  for (const auto& c : cases) {
    ra().EUROOUT = c.euro;
    RaPass& g = rapass();
    g.AMT = {};
    g.AMT[1][1] = c.taxable;
    g.AMT[5][1] = c.withholding;
    g.AMT[0][1] = c.taxable > 0 ? fix(c.withholding / c.taxable * 100 + 0.5) : 0;
    g.AMT[4][1] = c.gross;
    const char fill = string(c.item)[0] == '%' ? ' ' : '.';  // the rate looks at the column after it
    string line = string(127, fill);
    AMTPRINT(line, c.item, 1, c.accounts);
    const string shown = c.shown;
    const long at = string(c.item)[0] == '%' ? 102 : 66 - static_cast<long>(shown.size());
    EXPECT_EQ(mid(line, at, static_cast<long>(shown.size())), shown) << c.item << " " << c.gross;
    mid_assign(line, at, string(shown.size(), fill));
    EXPECT_EQ(line, string(127, fill)) << c.item << " " << c.gross << ": nothing else written";
  }
  // A second kind is added; a blank item shows nothing.
  RaPass& g = rapass();
  ra().EUROOUT = true;
  g.AMT = {};
  g.AMT[1][2] = 100000;
  g.AMT[2][2] = 5000;
  string line = space(78);
  AMTPRINT(line, "1220", 2, false);
  EXPECT_EQ(mid(line, 20, 12), "    1.050,00");
  AMTPRINT(line, "    ", 2, false);
  EXPECT_EQ(line, space(19) + "    1.050,00" + space(47));
}

TEST_F(Pieces, FrameLAmountsAreTruncatedWithAPointInFourToSixDigits) {
  struct Case {
    double value, unit;
    const char* shown;
  } cases[] = {
      {99999, 100, "    999"},    {150099, 100, "  1.500"},   {99999999, 100, "999.999"},
      {100000000, 100, "1000000"}, {999, 1000, "      0"},    {1999999, 1000, "  1.999"},
      {-150000, 100, " -1.500"},
  };
  for (const auto& c : cases) {
    ra().UNITDIV = c.unit;
    EXPECT_EQ(frame_l_amount(c.value), c.shown) << c.value;
  }
}

TEST_F(Pieces, EveryMapWritesInsideTheFormLineAndReadsInsideThePayeeLine) {
  for (int k = 0; k < 2; ++k) {
    const FormGeometry& g = kFormGeometry[static_cast<size_t>(k)];
    for (int company = 0; company < 2; ++company) {
      const FormMap& m = kMaps[k][company];
      for (int i = 0; i < m.n1; ++i) {
        EXPECT_GE(m.s1[i].dst, 1);
        EXPECT_LE(m.s1[i].dst + m.s1[i].len - 1, g.FORMWIDTH) << k << company << " " << m.s1[i].dst;
        EXPECT_LE(m.s1[i].src + m.s1[i].len - 1, kPayLineWidth) << k << company << " " << m.s1[i].src;
      }
      for (int i = 0; i < m.n2; ++i) {
        EXPECT_GT(m.s2[i].dst, g.FORMWIDTH) << "the totals go after the form line";
        EXPECT_LE(m.s2[i].dst + m.s2[i].len - 1, g.FORMWIDTH + 76) << k << company << " " << m.s2[i].dst;
        EXPECT_GE(m.s2[i].src, 179);
        EXPECT_LE(m.s2[i].src + m.s2[i].len - 1, kPayLineWidth);
      }
    }
  }
}

TEST_F(Pieces, APayeeIsLookedUpInTheAccountKeyTable) {
  firm3();
  const PayeeLook neri = PAYLOOK("70001");
  EXPECT_EQ(neri.se, 0);
  EXPECT_GT(neri.account_rec, 0);
  EXPECT_GT(neri.person_rec, 0);
  const Payee p = read_payee("70001");
  EXPECT_EQ(mid(p.account, 9, 5), "70001");
  EXPECT_EQ(left(p.person, 1), "D");
  EXPECT_EQ(PAYLOOK("70003").person_rec, 0) << "an account without person data";
  EXPECT_EQ(PAYLOOK("70099").se, 99);
  EXPECT_TRUE(read_payee("70099").account.empty());
  // A cancelled account.
  SharedState& S = state();
  const int at = index_search(static_cast<float>(S.FIRMX * 200000.0 + 70001), S.KEYB, S.KEYC + 1);
  S.ACCKEY[static_cast<size_t>(at)][8] = 'c';
  EXPECT_EQ(PAYLOOK("70001").se, 98);
  EXPECT_TRUE(read_payee("70001").person.empty());
}

TEST_F(Pieces, LaterTriplesOverwriteEarlierOnes) {
  // The company's town (82-111) loses its last column to the province at 111.
  firm3();
  ra().REPKIND = 1;
  ra().EUROOUT = true;
  ra().UNITDIV = 100;
  RAFORM();
  RaPass& g = rapass();
  g.TAXCODE = pad("1040 Redditi lavoro aut.", 64);
  g.AMT = {};
  FRAMEPAYEE("17000220");
  EXPECT_EQ(mid(g.PAYLINE, 1, 32), pad("STUDIO LEGALE ROSSI", 32));
  EXPECT_EQ(mid(g.PAYLINE, 65, 32), pad("MILANO", 32)) << "the province is taken out of the town";
  EXPECT_EQ(mid(g.PAYLINE, 97, 2), "MI");
  EXPECT_EQ(mid(g.FORMLINE, 82, 30), pad("MILANO", 29) + "M");
  EXPECT_EQ(mid(g.FORMLINE, 7, 11), "10123450156");
  EXPECT_EQ(static_cast<int>(g.FORMLINE.size()), g.GEO.FORMWIDTH);
}

}  // namespace
}  // namespace vardo
