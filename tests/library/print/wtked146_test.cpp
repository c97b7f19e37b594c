#include "library/print/wtked146.hpp"

#include <gtest/gtest.h>

#include "demo/builder/exportdefs.hpp"
#include "library/core/state.hpp"
#include "platform/codepage.hpp"
#include "platform/install.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

using std::string;

string cp(const string& utf8) { return platform::codepage::utf8_to_cp437(utf8); }
string control(char k) { return string("\x87\x87\x0c") + k + "\x87\x87"; }

// Definitions for the matching rules, written by the demo builder's own writer.
string definitions() {
  return string("@target C:\\VARDO\\VARDOEXC\n") +
         "@MATCH    01 --\n"
         "Totale ££££££££££\n"
         "Tot.   ££££££££££\n"
         "Data }}}}}}}}\n"
         "Data }}}}}}}}\n"
         "Imp££££££±\n"
         "Imp££££££\n"
         "Cod {{{{╖\n"
         "Cod{{{{{{\n"
         "Nome ««««««\n"
         "Nome:««««««\n"
         "|     ;    0\n"
         "@MINUS    01  .\n"
         "~~~~~~~~~~~~~~~~~~~~\n"
         "~~~~~~~~~~~~~~~~~~~~\n"
         "|          ;\n" +
         "@DEL      01 --" + string(48, ' ') + "0302\n" +
         "~~~~~~~~~~~~~~~~~~~~\n"
         "~~~~~~~~~~~~~~~~~~~~\n"
         "|          ;\n";
}

class Wtked146Test : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    demo::Output out{root_, platform::installation().drives};
    demo::write_export_definitions(definitions(), "test", out);
  }
  // Starts the export of print `name` with form code `form`, then reworks `line`
  // (UTF-8); returns the code page 437 result.
  string run(const string& name, const string& form, const string& line, char k = '\x1d') {
    test::reset_all();
    lib().P4 = name;
    lib().WOUT = form;
    string c = control(k);
    WTKED146(c);
    string s = cp(line);
    WTKED146(s);
    return s;
  }
};

TEST_F(Wtked146Test, PatternsRecogniseLinesAndTemplatesRearrangeThem) {
  struct Case {
    const char* name;
    string line, want;
  } cases[] = {
      {"MATCH", "Totale   1.234,50", "Tot.     1.234,50"},
      {"MATCH", "Totale  -1.234,50", "Tot.    -1.234,50"},
      {"MATCH", "Totale   abc", "Totale   abc"},              // not an amount
      {"MATCH", "Totale   1.234,50X", "Totale   1.234,50X"},  // goes on past the pattern
      {"MATCH", "Totale  ", "Totale  "},                      // no digit at all
      {"MATCH", "Data  1/02/05", "Data 01/02/05"},            // a blank day gets its "0"
      {"MATCH", "Data 01/23/05", "Data 01/23/05"},            // no month 23
      {"MATCH", "Imp  5,00-", "Imp -5,00 "},                // a sign without a place goes before the amount
      {"MATCH", "Cod 12345", "Cod12345╖"},                    // right alignment marked in the free place
      {"MATCH", "Nome 1Alfa", "Nome:1Alfa"},
      {"MATCH", "Nome 12345", "Nome 12345"},                  // text needs a letter: unchanged
      {"MINUS", "Saldo - 12", "Saldo   12"},
      {"MINUS", "--- 12", "--  12"},
      {"MINUS", "a - b", "a - b"},
      {"MINUS", "Firma_____ __", "Firma..... __"},  // only runs right after text
      {"DEL", "AB--CD\r\n", "ABCD\r\n"},            // two characters deleted at column 3
      {"DEL", "\x0c\r\nAB--CD", "\x0c\r\nABCD"},    // counted from the printable part
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.name, "01", c.line), cp(c.want)) << c.name << " " << c.line;
}

TEST_F(Wtked146Test, MinusSignsStayForDestinationD) {
  EXPECT_EQ(run("MINUS", "01", "Saldo - 12", '\x1e'), "Saldo - 12");
}

TEST_F(Wtked146Test, FormCode00DisablesAndAMissingBlockRefuses) {
  EXPECT_EQ(run("MATCH", "00", "Totale   1.234,50"), "Totale   1.234,50");
  EXPECT_EQ(state().SE, 0);
  EXPECT_EQ(run("NESSUNO", "01", "Totale   1.234,50"), "Totale   1.234,50");
  EXPECT_EQ(state().SE, 102);
  EXPECT_EQ(lib().WMASK, "*Trasferimento a Excel non ancora attivato");
}

}  // namespace
}  // namespace vardo
