// The output destination of a demo print, in the built suite, headless: the
// causal table of firm 1 asked for by its code, its destination switched to
// the spreadsheet (the free office suite's notice, the CSV name formed and
// stored in the parameter file) and to a text file whose name is typed in
// the name dialog (".TXT" added and shown again, the name stored).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "library/core/basic.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
using std::string;

class DestinationRun : public test::SuiteTest {
 protected:
  // The causal table's form (its first field taken as it stands, Enter on
  // the next one) to the destination, `dest` typed there, then `after`.
  test::RunResult print(const string& dest, const string& after) {
    const string keys = "Wait 0.5 Enter Wait 0.2 Enter Wait 0.2 \"" + dest + "\" Wait 0.2 " + after;
    return test::run_command({VARDO_EXE, "--install", root_.string(), "--date", "2026-12-21", "--time", "09:00",
                              "--keys", keys, "--firm", "000001", "--print", "3301"});
  }
  // The 61 characters from column 7 of the parameter file's settings record
  // `key` ("$0002" the text output, "$0004" the CSV output), right-trimmed.
  string setting(const string& key) const {
    const string par = test::slurp(root_ / "C" / "VARDOPAR");
    const size_t at = par.find(key + ",");
    return at == string::npos ? "(no " + key + ")" : rtrim(par.substr(at + 6, 61));
  }
};

TEST_F(DestinationRun, ToTheSpreadsheet) {
  ASSERT_EQ(setting("$0004"), "C:\\VARDO\\VARDO.CSV");
  // "D" fills the field: the notice of the free office suite closes on Enter
  // and the field is edited again; Enter there shows the notice once more,
  // and Enter on it forms the CSV name, with no dialog, and accepts the form.
  auto r = print("D", "Enter Wait 0.2 Enter Wait 0.5 Screen Enter Wait 3 Screen");
  EXPECT_EQ(r.status, 0) << r.err << r.out;
  const string notice = r.out.substr(0, r.out.find("---- screen"));
  EXPECT_NE(notice.find("Esportazione"), string::npos) << notice;
  EXPECT_NE(notice.find("Invio=apri"), string::npos) << notice;
  // The print's name (the last print of the firm, the chart, is of a class
  // without firm) in the folder of the stored CSV name.
  EXPECT_EQ(setting("$0004"), "C:\\VARDO\\CAUSALI.CSV");
  EXPECT_TRUE(fs::exists(root_ / "C" / "VARDO" / "CAUSALI.CSV"));
  EXPECT_EQ(setting("$0002"), "C:\\VARDO\\VARDO.TXT") << "the text output's name stays";
}

TEST_F(DestinationRun, ToATextFileWithATypedName) {
  // The proposed name emptied and a name without extension typed: it comes
  // back with ".TXT" at row 4, column 28, and Enter confirms it.
  auto r = print("F", "Enter Wait 0.5 Screen Del*51 \"C:\\\\VARDO\\\\CAUSE26\" Enter Wait 0.2 Screen Enter Wait 3 Screen");
  EXPECT_EQ(r.status, 0) << r.err << r.out;
  const size_t second = r.out.find("---- screen 2");
  const size_t third = r.out.find("---- screen 3");
  ASSERT_NE(third, string::npos) << r.out;
  const string proposed = r.out.substr(0, second);
  EXPECT_NE(proposed.find("Il documento sara' salvato nel file:"), string::npos) << proposed;
  EXPECT_NE(proposed.find(pad("C:\\VARDO\\CAUSALI.TXT", 51) + "│"), string::npos) << proposed;
  const string completed = r.out.substr(second, third - second);
  EXPECT_NE(completed.find(pad("C:\\VARDO\\CAUSE26.TXT", 51) + "│"), string::npos) << completed;
  EXPECT_EQ(setting("$0002"), "C:\\VARDO\\CAUSE26.TXT");
  const string text = test::slurp(root_ / "C" / "VARDO" / "CAUSE26.TXT");
  EXPECT_NE(text.find("TABELLA CODICI CAUSALE CONTABILITA' A PARTITA DOPPIA"), string::npos) << text;
  EXPECT_FALSE(fs::exists(root_ / "C" / "VARDO" / "CAUSALI.TXT"));
}

}  // namespace
}  // namespace vardo
