// The transfer-file engine on a layout table MUTABTR the tests write: fields
// stored by type, records written by key into the .USE files, the blank and
// the re-sort calls, and every error.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/dospath.hpp"
#include "programs/vat/wtktrans.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

class Transfer : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    script("");
    state().MSGROW = 1;
    state().MSGCOL = 33;
  }
  void table(const std::string& text) { test::put_file(host("C:\\VARDO\\MUTABTR"), text); }
  static std::string layout() {
    return "File Sequenziale CRLF lunghezza 020\r\n"
           "Nome File: QUADRO\r\n"
           "|CHIAVE|A|1|4|\r\n"
           "|NOME|A|5|10|\r\n"
           "|IMPORTO|N|15|6|\r\n";
  }
  int call(const std::string& file, const std::string& field = "", const std::string& value = "") {
    std::string f = file, d = field, v = value;
    WTKTRANS(f, d, v);
    return state().SE;
  }
  std::string use_file(const char* name = "QUADRO.USE") {
    const auto p = platform::dospath::resolve(name);
    std::string t = test::slurp(p.path);
    if (!t.empty() && t.back() == '\x1a') t.pop_back();
    return t;
  }
};

TEST_F(Transfer, RecordsAreFilledAndWrittenByKey) {
  table(layout());
  EXPECT_EQ(call("QUADRO", "CHIAVE", "B001"), 0);
  EXPECT_EQ(call("QUADRO", "NOME", "ROSSI MARIO DI GIUSEPPE"), 0);  // cut to 10
  EXPECT_EQ(call("QUADRO", "IMPORTO", "1234"), 0);                  // zero-filled
  EXPECT_EQ(call("QUADRO"), 0);
  EXPECT_EQ(use_file(), "B001ROSSI MARI001234\r\n");
  // A second key is appended; the first key again is rewritten in place.
  call("QUADRO", "CHIAVE", "A002");
  call("QUADRO", "NOME", "VERDI");
  call("QUADRO");
  call("QUADRO", "CHIAVE", "B001");
  call("QUADRO", "IMPORTO", "77");
  call("QUADRO");
  EXPECT_EQ(use_file(), "B001          000077\r\nA002VERDI           \r\n");
  // "*" blanks the record under way: nothing is written.
  call("QUADRO", "CHIAVE", "C003");
  EXPECT_EQ(call("QUADRO", "", "*"), 0);
  EXPECT_EQ(call("QUADRO", "", ""), 208);  // the blank record has no key
  EXPECT_EQ(state().MSG, "*MUTABTR record      senza chiave");
  // "@" sorts by key through a .WKA copy; no call may follow.
  EXPECT_EQ(call("@"), 0);
  EXPECT_EQ(use_file(), "A002VERDI           \r\nB001          000077\r\n");
  EXPECT_FALSE(platform::dospath::file_exists("QUADRO.WKA"));
  EXPECT_EQ(call("QUADRO", "NOME", "X"), 209);
  EXPECT_EQ(state().MSG, "*MUTABTR nuovo CALL dopo aggiornamento files");
}

TEST_F(Transfer, AFieldOverTextIsReportedAndWritten) {
  table(layout());
  call("QUADRO", "NOME", "PRIMO");
  EXPECT_EQ(call("QUADRO", "NOME", "SECONDO"), 0);
  EXPECT_EQ(test::screen_text(1, 33, 40), "*Attenzione: NOME sovrapposto!");
  call("QUADRO", "CHIAVE", "K1");
  call("QUADRO");
  EXPECT_EQ(use_file(), "K1  SECONDO         \r\n");
}

TEST_F(Transfer, Errors) {
  struct Case {
    const char* name;
    std::string table;  // "" no table
    std::string file, field, value;
    int se;
    std::string msg;
  };
  std::string six_files;
  for (int i = 1; i <= 6; ++i) six_files += "File Sequ CRLF 010\r\nNome File: F" + std::to_string(i) + "\r\n";
  std::string many_fields = "File Sequ CRLF 999\r\nNome File: F\r\n";
  for (int i = 1; i <= 51; ++i) many_fields += "|C" + std::to_string(i) + "|A|" + std::to_string(i) + "|1|\r\n";
  const Case cases[] = {
      {"no table", "", "QUADRO", "NOME", "X", 201, "*MUTABTR file non disponibile"},
      {"six files", six_files, "F1", "", "", 202, "*MUTABTR errore dimensione tabella"},
      {"51 fields", many_fields, "F", "C1", "X", 202, "*MUTABTR errore dimensione tabella"},
      {"a field twice", layout() + "|NOME|A|1|2|\r\n", "QUADRO", "NOME", "X", 203,
       "*MUTABTR QUADRO descriz. NOME multipla"},
      {"unknown file", layout(), "ALTRO", "NOME", "X", 204, "*MUTABTR file ALTRO non disponibile"},
      {"unknown field", layout(), "QUADRO", "CODICE", "X", 205, "*MUTABTR campo CODICE inesistente"},
      {"field outside the record", layout() + "|CODA|A|19|5|\r\n", "QUADRO", "CODA", "X", 206,
       "*MUTABTR errore posiz.campo fuori record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (!c.table.empty()) table(c.table);
    EXPECT_EQ(call(c.file, c.field, c.value), c.se);
    EXPECT_EQ(state().MSG, c.msg);
  }
}

TEST_F(Transfer, AUseFileThatCannotBeWrittenIsInaccessible) {
  table(layout());
  // A folder stands where the file would be.
  std::filesystem::create_directories(platform::dospath::resolve("QUADRO.USE").path);
  call("QUADRO", "CHIAVE", "K1");
  EXPECT_EQ(call("QUADRO"), 207);
  EXPECT_EQ(state().MSG, "*MUTABTR file QUADRO inaccessibile");
}

TEST_F(Transfer, AReSortThatCannotReplaceItsFileIsAnInconsistency) {
  table(layout());
  call("QUADRO", "CHIAVE", "K1");
  call("QUADRO");
  // A folder stands where the sort's copy would go.
  std::filesystem::create_directories(platform::dospath::resolve("QUADRO.WKA").path);
  EXPECT_EQ(call("@"), 210);
  EXPECT_EQ(state().MSG, "*MUTABTR *Errore di congruenza files. Err=75");
  EXPECT_EQ(use_file(), "K1                  \r\n");  // the records are still there
}

}  // namespace
}  // namespace vardo
