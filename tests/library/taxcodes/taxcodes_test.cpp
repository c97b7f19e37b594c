// Fiscal codes, VAT numbers, provinces and addresses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/taxcodes/wtked024.hpp"
#include "library/taxcodes/wtked025.hpp"
#include "library/taxcodes/wtked036.hpp"
#include "library/taxcodes/wtked631.hpp"
#include "library/taxcodes/wtked634.hpp"
#include "library/taxcodes/wtkedfnr.hpp"
#include "platform/dospath.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

// A copy of what WTKED634 leaves in the shared state, taken at once because the next call
// overwrites it. The member order must match the braces in check().
struct Checked {
  int curpos;
  int mode;
  std::string field, out;
};

// Passes the arguments through the shared fields and collects the results from them. Nothing is
// reset between calls, so a test can observe what WTKED634 remembers from the previous code. A
// nonzero `aux` asks for the description, which arrives in WKEY and is read there by the tests.
Checked check(const std::string& field, const std::string& mask = "", int aux = 0) {
  lib().WFIELD = field;
  lib().WMASK = mask;
  lib().WAUXInt = aux;
  WTKED634();
  return {state().CURPOS, lib().WMODE, lib().WFIELD, lib().WOUT};
}

class TaxCodes : public ::testing::Test {
 protected:
  // The inputs and results live in shared state, so it is cleared on both sides of a test to keep
  // values from leaking into the next one.
  void SetUp() override { test::reset_all(); }
  void TearDown() override { test::reset_all(); }
};

// CURPOS is 0 for a valid code, otherwise the 1-based column of the error. A wrong check letter is
// counted in the laid-out text, so the same letter is at 16 in a compact field and at 19 in a
// spaced one. The field length selects the layout: 16 columns give the compact form, 19 the form
// with blanks.
TEST_F(TaxCodes, FiscalCodes) {
  struct Case {
    std::string field;
    int curpos;
    std::string field_out, out;
  } cases[] = {
      {"RSSMRA85T10A562S", 0, "RSSMRA85T10A562S", "RSSMRA85T10A562S"},
      {"MRTMTT25D09F205Z", 0, "MRTMTT25D09F205Z", "MRTMTT25D09F205Z"},
      {"rssmra85t10a562s", 0, "RSSMRA85T10A562S", "RSSMRA85T10A562S"},
      {"RSS MRA 85T10 A562S", 0, "RSSMRA85T10A562S", "RSS MRA 85T10 A562S"},
      {"RSSMRA85T10A562S   ", 0, "RSSMRA85T10A562S", "RSS MRA 85T10 A562S"},
      {"RSSMRA85T10A56NH", 0, "RSSMRA85T10A56NH", "RSSMRA85T10A56NH"},  // homocode, check on the letters
      // a wrong check letter is still laid out; a pattern error shows the compressed code
      {"RSSMRA85T10A56NS", 16, "RSSMRA85T10A56NS", "RSSMRA85T10A56NS"},  // the digit's check letter does not do
      {"RSSMRA85T10A562T", 16, "RSSMRA85T10A562T", "RSSMRA85T10A562T"},
      {"RSS MRA 85T10 A562T", 19, "RSSMRA85T10A562T", "RSS MRA 85T10 A562T"},
      {"RSSMRA8AT10A562S", 8, "RSSMRA8AT10A562S", "RSSMRA8AT10A562S"},  // "A" is no homocode letter
      {"RSSMRA85T10A562 ", 16, "RSSMRA85T10A562 ", "RSSMRA85T10A562 "},  // too short
      {"RSS MRA 85T10 A562 ", 16, "RSSMRA85T10A562    ", "RSSMRA85T10A562    "},
      {"RSSMRA85T10A562SX  ", 17, "RSSMRA85T10A562SX  ", "RSSMRA85T10A562SX  "},  // too long
      {"RSSMRA85T10A562\x8e", 16, "RSSMRA85T10A562\x8e", "RSSMRA85T10A562\x8e"},  // a foreign character
      {"RSSMR\x85" "85T10A562S", 6, "RSSMR\x85" "85T10A562S", "RSSMR\x85" "85T10A562S"},
      {"RSSMRA85T10A562", 1, "RSSMRA85T10A562", ""},                   // a field of another length
      {"                ", 0, "                ", ""},                 // blank: valid and empty
  };
  for (const auto& c : cases) {
    Checked r = check(c.field);
    EXPECT_EQ(r.curpos, c.curpos) << c.field;
    EXPECT_EQ(r.field, c.field_out) << c.field;
    // The blank field is valid too, but its mode is not part of this check.
    if (c.curpos == 0 && !trim(c.field).empty()) {
      EXPECT_EQ(r.mode, 0) << c.field;
    }
    // An empty `out` in the table means that WOUT is not compared, not that it must be empty.
    if (!c.out.empty()) {
      EXPECT_EQ(r.out, c.out) << c.field;
    }
  }
}

// Mode -1 marks an Italian VAT number. For 12345670017 the odd places add up to 16 and the doubled
// even places to 17 (12 counts as 3), so 33 needs the check digit 7. Digits 8-10 are the office
// code: 12345672005 has a correct check digit and still fails at 8 because of office 200. Fields
// of 11 and 13 columns hold the compact and spaced forms; in 16 and 19 columns these are
// right-aligned.
TEST_F(TaxCodes, ItalianVatNumbers) {
  struct Case {
    std::string field;
    int curpos, mode;
    std::string field_out, out;
  } cases[] = {
      {"12345670017", 0, -1, "12345670017", "12345670017"},
      {"1234567 001 7", 0, -1, "12345670017", "1234567 001 7"},
      {"0123456 058 7", 0, -1, "01234560587", "0123456 058 7"},  // leading zero and blanks
      {"1234560587   ", 0, -1, "01234560587", "0123456 058 7"},  // the leading zero restored
      // a wrong check digit or office code is still laid out; the office code decides the position
      {"12345670018", 11, -1, "12345670018", "12345670018"},     // check digit
      {"1234567 001 8", 13, -1, "12345670018", "1234567 001 8"},
      {"12345670018        ", 19, -1, "     12345670018", "      1234567 001 8"},
      {"12345672005", 8, -1, "12345672005", "12345672005"},      // office 200
      {"1234567 200 5", 9, -1, "12345672005", "1234567 200 5"},
      {"12345672006", 8, -1, "12345672006", "12345672006"},      // office 200 and the check digit
      {"12345678887", 0, -1, "12345678887", "12345678887"},      // office 888
      {"99999999999", 0, -1, "99999999999", "99999999999"},      // accepted as it is
      // a pattern error shows the compressed code
      {"1234567001X", 11, -1, "1234567001X", "1234567001X"},
      {"12345670017  ", 0, -1, "12345670017", "1234567 001 7"},
      {"123456700170 ", 12, -1, "123456700170 ", "123456700170 "},
      {"0 12 345 67001 X", 11, -1, "1234567001X     ", "1234567001X     "},
      {"12345670017     ", 0, -1, "     12345670017", "     12345670017"},  // in a fiscal-code field
      {"12345670017        ", 0, -1, "     12345670017", "      1234567 001 7"},
  };
  for (const auto& c : cases) {
    Checked r = check(c.field);
    EXPECT_EQ(r.curpos, c.curpos) << c.field;
    EXPECT_EQ(r.mode, c.mode) << c.field;
    EXPECT_EQ(r.field, c.field_out) << c.field;
    EXPECT_EQ(r.out, c.out) << c.field;
  }
  // The numeric value comes back as well, without the blanks and the leading zero.
  check("0123456 058 7");
  EXPECT_EQ(lib().WAUXDbl, 1234560587);
}

// Mode -2 marks a valid EU number. The prefix selects the pattern, and some prefixes accept
// several lengths. With the unknown prefix XX the fiscal-code pattern applies, which wants a
// letter in column 3 and finds the digit 1.
TEST_F(TaxCodes, EuVatNumbers) {
  struct Case {
    std::string code;
    int curpos;
  } cases[] = {
      {"DE123456789", 0},    {"DE12345678", 11},    {"DE1234567890", 12},  {"ATU12345678", 0},
      {"ATX12345678", 8},    {"NL123456789B01", 0}, {"NL123456789A01", 14}, {"FR12345678901", 0},
      {"FRXX123456789", 0},  {"GBGD123", 0},        {"GB123456789", 0},    {"GB123456789012", 0},
      {"CHE123456789", 0},   {"CHE123456", 0},      {"CH123456", 0},       {"ESX1234567X", 0},
      {"ES12345678X", 0},    {"ESX12345678", 0},    {"IE1X23456A", 0},     {"IE1234567A", 0},
      {"SM12345", 0},        {"RO1234", 0},         {"BE1234567890", 0},   {"BE123456789", 0},
      {"CZ12345678", 0},     {"LT123456789", 0},    {"CY12345678A", 0},    {"CY123456789", 11},
      {"XX123456789", 3},    // an unknown prefix is checked as a fiscal code
  };
  for (const auto& c : cases) {
    Checked r = check(pad(c.code, 16));
    EXPECT_EQ(r.curpos, c.curpos) << c.code;
    // Only accepted codes are compared further. Their field comes back without the padding, unlike
    // an Italian number, which is right-aligned in 16 columns.
    if (c.curpos == 0) {
      EXPECT_EQ(r.mode, -2) << c.code;
      EXPECT_EQ(r.field, c.code) << c.code;
    }
  }
  // Shown as the mask with the code right-aligned in it, in either field length.
  EXPECT_EQ(check(pad("DE123456789", 16)).out, "     DE123456789");
  EXPECT_EQ(check(pad("ATU12345678", 16)).out, "     ATU12345678");
  EXPECT_EQ(check(pad("DE123456789", 19)).out, "        DE123456789");
  // The blanks typed inside the code are removed first; the 11 characters left then cover the
  // right end of the 19-column mask, leaving 8 underscores.
  EXPECT_EQ(check(pad("DE 123 456 789", 19), string_of(19, '_')).out, "________DE123456789");
  // A pattern error shows the compressed code.
  EXPECT_EQ(check(pad("DE 1234 5678", 16)).out, pad("DE12345678", 16));
  // A rejected code stays left-aligned, with the padding on its right.
  EXPECT_EQ(check(pad("ATX 12345678", 16)).out, pad("ATX12345678", 16));
}

TEST_F(TaxCodes, ShownIsResetForANewCode) {
  // 99 serves as a mark: it survives only if WTKED634 takes the code for the one it checked last.
  // An invalid code is remembered in the same way as a valid one.
  state().SHOWN = 99;
  check("RSSMRA85T10A562T");
  EXPECT_EQ(state().SHOWN, 0);
  state().SHOWN = 99;
  check("RSSMRA85T10A562T");
  EXPECT_EQ(state().SHOWN, 99);  // the same code again
  check("RSSMRA85T10A562S");
  EXPECT_EQ(state().SHOWN, 0);
}

TEST_F(TaxCodes, ProvincesFromPostalCodes) {
  struct Case {
    const char* code;
    const char* province;
  } cases[] = {
      {"20900", "MB"}, {"20121", "MI"}, {"09170", "OR"}, {"09100", "CA"}, {"00100", "RM"}, {"33170", "PN"},
      {"33100", "UD"}, {"34170", "GO"}, {"86170", "IS"}, {"23900", "LC"}, {"26900", "LO"}, {"10100", "TO"},
      {"AB123", "  "}, {"1A123", "  "}, {"98100", "ME"}, {"99100", "  "},
  };
  for (const auto& c : cases) {
    lib().WFIELD = c.code;
    // Both results start with values the routine must replace. An unknown or malformed postal code
    // gives a blank province, yet SE is still 0.
    lib().WOUT = "??";
    state().SE = -1;
    WTKED631();
    EXPECT_EQ(lib().WOUT, c.province) << c.code;
    EXPECT_EQ(state().SE, 0) << c.code;
  }
  // A two-character field is checked as a province abbreviation instead: SE is 0 when it is known,
  // 99 when it is not and 2 when it is blank.
  struct Abbr {
    const char* text;
    int se;
  } abbrs[] = {{"MI", 0}, {"IM", 0}, {"EE", 0}, {"MB", 0}, {"MV", 99}, {"XX", 99}, {"  ", 2}};
  for (const auto& a : abbrs) {
    lib().WFIELD = a.text;
    WTKED631();
    EXPECT_EQ(state().SE, a.se) << a.text;
  }
  lib().WFIELD = "     ";
  lib().WOUT = "??";
  WTKED631();
  EXPECT_EQ(state().SE, 2);
  EXPECT_EQ(lib().WOUT, "  ");  // a blank postal code has no province

  // WTKED025 adds the province to a town line in place. A line that already ends with it stays as
  // it is, so a repeated call does not add it twice.
  struct Town {
    std::string in, out;
  } towns[] = {
      {"20010 CORNAREDO", "20010 CORNAREDO MI"}, {"20010 CORNAREDO MI", "20010 CORNAREDO MI"},
      {"20812 LIMBIATE", "20812 LIMBIATE MB"},   {"26841 CASALPUSTERLENGO", "26841 CASALPUSTERLENGO LO"},
      {"20121 MILANO", "20121 MILANO"},  // only a third character "0" or "8" is looked up
      {"AB0", "AB0"},                    {"AB0CD", "AB0CD"},
  };
  // Taken by value because WTKED025 changes its argument.
  for (auto t : towns) {
    WTKED025(t.in);
    EXPECT_EQ(t.in, t.out);
  }
}

// Element 0 is the input; 1-8 receive name, street, town, postal code, province, house number,
// surname and first names. Flag -1 splits everything, while 0 leaves the house number in the
// street and the names unsplit. A positive flag is the width for postal code, town and province
// together in element 3: 12 cuts to "20010 CORNAR", 13 has room for "20017 RHO MI". A surname
// starting with "DE" takes one more word, so "DE LA CRUZ JUAN" splits after "DE LA".
TEST_F(TaxCodes, AddressesSplit) {
  struct Case {
    int flag;
    std::string in;
    std::array<std::string, 9> want;  // element 0 unused here
  } cases[] = {
      {-1, "ROSSI MARIO/VIA ROMA 12/20121 MILANO MI",
       {"", "ROSSI MARIO", "VIA ROMA", "MILANO", "20121", "MI", "12", "ROSSI", "MARIO"}},
      {-1, " DE LUCA ANNA / CORSO ITALIA / 20121MILANO ",
       {"", "DE LUCA ANNA", "CORSO ITALIA", "MILANO", "20121", "MI", "", "DE LUCA", "ANNA"}},
      {-1, "MUELLER+HANS/HAUPTSTRASSE 5/D 80331 MUENCHEN",
       {"", "MUELLER+HANS", "HAUPTSTRASSE", "MUENCHEN", "", "EE", "5", "MUELLER", "HANS"}},
      {-1, "DE LA CRUZ JUAN/VIA XX SETTEMBRE 5/10100 TORINO",
       {"", "DE LA CRUZ JUAN", "VIA XX SETTEMBRE", "TORINO", "10100", "TO", "5", "DE LA", "CRUZ JUAN"}},
      {-1, "ROSSI MARIA GRAZIA/VIA ROMA 12/A/00100 ROMA",
       {"", "ROSSI MARIA GRAZIA", "VIA ROMA", "A/00100 ROMA", "", "", "12", "ROSSI", "MARIA GRAZIA"}},
      {-1, "BIANCHI/VIA DANTE 7B/20121",
       {"", "BIANCHI", "VIA DANTE", "", "20121", "MI", "7B", "BIANCHI", ""}},
      {0, "ALFA SRL/VIA ROMA 1/CH 6900 LUGANO", {"", "ALFA SRL", "VIA ROMA 1", "LUGANO", "", "EE", "", "", ""}},
      {0, "A/B", {"", "A", "B", "", "", "", "", "", ""}},
      {20, "X/Y/20010CORNAREDO", {"", "X", "Y", "20010 CORNAREDO MI", "", "", "", "", ""}},
      {12, "X/Y/20010CORNAREDO", {"", "X", "Y", "20010 CORNAR", "", "", "", "", ""}},  // no room left
      {13, "X/Y/20017 RHO", {"", "X", "Y", "20017 RHO MI", "", "", "", "", ""}},
      {30, "X/Y/D 80331 MUENCHEN", {"", "X", "Y", "MUENCHEN", "", "EE", "", "", ""}},
  };
  for (const auto& c : cases) {
    AddressParts p;
    // Old text in every element shows that parts without a value are emptied, not left over from
    // an earlier address.
    p.fill("old");
    p[0] = c.in;
    WTKED024(c.flag, p);
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(p[static_cast<size_t>(i)], c.want[static_cast<size_t>(i)]) << c.in << " p" << i;
  }
}

TEST_F(TaxCodes, RegisterSuffixAndPackedKeys) {
  // The digit selects the suffix letter, 2 for B up to 5 for E, whether it stands before or after
  // the letter. Without a digit, or with 9, the suffix is "/A". WTKEDFNR overwrites its own input
  // field.
  struct Case {
    const char* code;
    const char* want;
  } cases[] = {{"F2", "/B"}, {"C5", "/E"}, {"R3", "/C"}, {"2N", "/B"}, {"3S", "/C"},
               {"F9", "/A"}, {"X", "/A"},  {"N", "/A"},  {"4P", "/D"}, {" F2 ", "/B"}};
  for (const auto& c : cases) {
    lib().WFIELD = c.code;
    WTKEDFNR();
    EXPECT_EQ(lib().WFIELD, c.want) << c.code;
  }
  // Each pair of digits becomes one byte with that value: 12, 34, and the single 5 filled up to
  // 50. The bytes replace the start of WSKEY, whose length stays the same, so the last dot
  // remains.
  lib().WSKEY = "....";
  WTKED036("12345");
  EXPECT_EQ(lib().WSKEY, std::string("\x0c\x22\x32.", 4));
  lib().WSKEY = "..";
  WTKED036("9901");
  EXPECT_EQ(lib().WSKEY, std::string("\x63\x01", 2));
}

// Descriptions come from the tables of the demo installation.
class TaxCodeTables : public test::SuiteTest {};

TEST_F(TaxCodeTables, TheTablesAreInTheInstallation) {
  for (const char* t : {"C:\\VARDO\\MUTAB01", "C:\\VARDO\\MUTAB02"}) {
    // Must stop the test here, since asking for the size of a missing file throws.
    ASSERT_TRUE(platform::dospath::file_exists(t)) << t;
    auto size = std::filesystem::file_size(host(t));
    EXPECT_GT(size, 0u) << t;
    // The tables consist of whole 32-byte records.
    EXPECT_EQ(size % 32, 0u) << t;
  }
}

// The key is built from the code: six letters, sex, then day, month and year, then the place with
// its province and name. In BNCLRA70A45H501O the day 45 means a woman born on 45 - 40 = 5, and A
// is January, giving F050170. Homocode letters are turned back into digits, so N reads as 2 and R
// as 5. When the place is not found, the key ends after the date.
TEST_F(TaxCodeTables, FiscalCodeDescriptions) {
  struct Case {
    std::string code;
    std::string key;
  } cases[] = {
      {"RSSMRA85T10A562S", "RSSMRAM101285A562 PI SAN GIULIANO TERME"},
      {"MRTMTT25D09F205Z", "MRTMTTM090425F205 MI MILANO"},
      {"BNCLRA70A45H501O", "BNCLRAF050170H501 RM ROMA"},             // a woman born on the 5th
      {"RSSMRA85T10A56NH", "RSSMRAM101285A562 PI SAN GIULIANO TERME"},  // homocode in the place
      {"RSSMRA8RT10A562E", "RSSMRAM101285A562 PI SAN GIULIANO TERME"},  // homocode in the year
      {"RSSMRA85T10N562F", "RSSMRAM101285"},                          // a place letter without a group
      {"RSSMRA85T10J562B", "RSSMRAM101285"},
      {"RSSMRA85T10A562T", ""},  // an invalid code gets no description
  };
  for (const auto& c : cases) {
    if (c.code.empty()) continue;
    lib().WKEY = "untouched";
    Checked r = check(c.code, "", 1);
    // For an invalid code, WKEY must keep its earlier content, not be blanked.
    if (c.key.empty()) {
      EXPECT_NE(r.curpos, 0) << c.code;
      EXPECT_EQ(lib().WKEY, "untouched") << c.code;
      continue;
    }
    EXPECT_EQ(r.curpos, 0) << c.code;
    EXPECT_EQ(lib().WKEY, c.key) << c.code;
  }
  lib().WKEY = "untouched";
  check("RSSMRA85T10A562S", "", 0);  // no description asked
  EXPECT_EQ(lib().WKEY, "untouched");
}

// The office name starts in column 22, where the town name starts in a fiscal-code key, hence the
// 21 blanks. Digits 8-10 select it: 001 is Torino, 058 Roma. An office that is not listed leaves
// just the blanks.
TEST_F(TaxCodeTables, VatNumberDescriptions) {
  lib().WKEY = "";
  check("12345670017", "", 1);
  EXPECT_EQ(lib().WKEY, space(21) + "UFFICIO IVA DI TORINO");
  check("0123456 058 7", "", 1);
  EXPECT_EQ(lib().WKEY, space(21) + "UFFICIO IVA DI ROMA");
  check("12345678887", "", 1);  // an office the table does not list
  EXPECT_EQ(lib().WKEY, space(21));
  lib().WKEY = "untouched";
  check(pad("DE123456789", 16), "", 1);  // EU numbers get no description
  EXPECT_EQ(lib().WKEY, "untouched");
}

TEST_F(TaxCodeTables, AMissingOrEmptyTableOnlyCostsTheDescriptions) {
  // Removed before the first lookup of this test, because the outcome of that lookup is kept for
  // later ones.
  std::filesystem::remove(host("C:\\VARDO\\MUTAB01"));
  lib().WKEY = "untouched";
  EXPECT_EQ(check("RSSMRA85T10A562S", "", 1).curpos, 0);
  EXPECT_EQ(lib().WKEY, "untouched");
  EXPECT_FALSE(platform::dospath::file_exists("C:\\VARDO\\MUTAB01"));  // nothing created

  std::ofstream(host("C:\\VARDO\\MUTAB02"), std::ios::trunc).close();  // empty
  EXPECT_EQ(check("12345670017", "", 1).curpos, 0);
  // An empty table leaves WKEY alone, whereas a filled table without the office sets it to 21
  // blanks.
  EXPECT_EQ(lib().WKEY, "untouched");
  EXPECT_EQ(check("12345678887", "", 1).curpos, 0);
  EXPECT_EQ(lib().WKEY, "untouched");
}

TEST_F(TaxCodeTables, AMissingTableStaysMissingForTheProgram) {
  auto path = host("C:\\VARDO\\MUTAB01");
  auto saved = path.string() + ".saved";
  // Moved aside instead of deleted, so that the same table can return between the two checks.
  std::filesystem::rename(path, saved);
  lib().WKEY = "untouched";
  // This lookup has to run while the table is away: it is the one whose failure is remembered.
  check("RSSMRA85T10A562S", "", 1);
  std::filesystem::rename(saved, path);
  check("RSSMRA85T10A562S", "", 1);
  EXPECT_EQ(lib().WKEY, "untouched");  // the table is not looked for again
  test::reset_all();                   // the next program starts afresh
  check("RSSMRA85T10A562S", "", 1);
  EXPECT_EQ(lib().WKEY, "RSSMRAM101285A562 PI SAN GIULIANO TERME");
}

}  // namespace
}  // namespace vardo
