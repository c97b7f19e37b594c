// The tax-code table: the rates in force at a date, the descriptions, the
// codes without entry, a missing table and one over 20 entries.
#include <gtest/gtest.h>

#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/bios.hpp"
#include "programs/withholding/vdoara.hpp"
#include "tests/programs/withholding/rafixture.hpp"

namespace vardo {
namespace {

using std::string;
using test::Withholding;

string lookup(const string& key) {
  lib().WFIELD = key;
  VDOARA();
  return lib().WFIELD;
}

TEST_F(Withholding, TaxCodesGetTheRatesInForceAtTheirDate) {
  struct Case {
    const char* table;  // the file's lines
    const char* key;
    const char* answer;
    int se;
  } cases[] = {
      // Two entries for 1040: the date chooses the rate, the first gives the description.
      {"1040 19990101 20,00 100    Lavoro autonomo\r\n1040 20010101 19,00 100\r\n", "1040 20001231",
       "1040 19990101 20,00 100    Lavoro autonomo", 0},
      {"1040 19990101 20,00 100    Lavoro autonomo\r\n1040 20010101 19,00 100\r\n", "1040 20020101",
       "1040 20010101 19,00 100    Lavoro autonomo", 0},
      // Before every date: no rate data, still a known code.
      {"1040 19990101 20,00 100    Lavoro autonomo\r\n", "1040 19981231", "1040 19981231              Lavoro autonomo",
       0},
      // A "*" entry with a description makes every code valid; with only rate data it
      // changes every code's rates without validating it.
      {"*    19990101 10,00 100    Qualsiasi\r\n", "1001 20200101", "1001 19990101 10,00 100    Qualsiasi", 0},
      {"1040 19990101 20,00 100    Lavoro autonomo\r\n*    20000101 15,00 050\r\n", "1040 20200101",
       "1040 20000101 15,00 050    Lavoro autonomo", 0},
      {"*    20000101 15,00 050\r\n", "1001 20200101", "1001 20000101 15,00 050", 312},
      // A blank code is "****": no error by itself.
      {"1040 19990101 20,00 100    Lavoro autonomo\r\n", "", "**** 20261221", 0},
      // Comments, an entry over 64 characters (cut), letters in a date (compared as text).
      {"Tabella\r\n 1040 commento\r\n1040 1999AB01 20,00 100    Lavoro autonomo e altri compensi di vario genere\r\n",
       "1040 20200101", "1040 1999AB01 20,00 100    Lavoro autonomo e altri compensi di v", 0},
      // A code without entry, and the system date where the key has none.
      {"1040 19990101 20,00 100    Lavoro autonomo\r\n", "1038", "1038 20261221", 312},
      {"1040 19990101 20,00 100    Lavoro autonomo\r\n", "1040", "1040 19990101 20,00 100    Lavoro autonomo", 0},
  };
  for (const auto& c : cases) {
    open();
    test::put_file(host("C:\\VARDO\\VARDOARA"), c.table);
    state().SE = 0;
    EXPECT_EQ(lookup(c.key), c.answer) << c.key << " / " << c.table;
    EXPECT_EQ(state().SE, c.se) << c.key;
    if (c.se == 312) {
      EXPECT_EQ(test::screen_text(1, 33, 48), "*Cod.tributo " + left(pad(c.key, 4), 4) + " non valido");
    }
  }
}

TEST_F(Withholding, TheDemoTableAndAFailedLoad) {
  open();
  EXPECT_EQ(lookup("1040 20260115"), "1040 20010101 20,00 100    Redditi lavoro aut. Lavoro autonomo");
  EXPECT_EQ(lookup("1038 20260115"), "1038 20010101 23,00 050020 Provvigioni agenti  Provvigioni");
  EXPECT_EQ(lookup("1019 20260115"), "1019 20260115              Ritenute del condominio");
  EXPECT_EQ(state().SE, 0);

  // A missing table: 310 with the open status; it stays empty for the run.
  open();
  std::filesystem::remove(host("C:\\VARDO\\VARDOARA"));
  const double before = platform::bios::timer();
  lookup("1040 20260115");
  EXPECT_EQ(state().SE, 310);
  EXPECT_EQ(test::screen_text(1, 33, 48), "*Errore di lettura VARDOARA53");
  EXPECT_GE(platform::bios::timer() - before, 1.9) << "the 2-second wait";
  lookup("1040 20260115");
  EXPECT_EQ(state().SE, 312);

  // 20 entries load; the 21st stops the load with 311, the first 20 stay.
  string twenty;
  for (int i = 1; i <= 20; ++i) twenty += std::to_string(1000 + i) + " 20000101 20,00 100    Codice " + std::to_string(i) + "\r\n";
  for (const string& extra : {string(), string("1099 20000101 20,00 100    Di troppo\r\n")}) {
    open();
    test::put_file(host("C:\\VARDO\\VARDOARA"), twenty + extra);
    lookup("1020 20260115");
    EXPECT_EQ(state().SE, extra.empty() ? 0 : 311);
    EXPECT_EQ(lookup("1020 20260115"), "1020 20000101 20,00 100    Codice 20");
    EXPECT_EQ(state().SE, 0);
  }
}

}  // namespace
}  // namespace vardo
