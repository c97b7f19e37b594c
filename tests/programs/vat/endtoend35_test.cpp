// Program 35 in the built suite, headless, from the menu stand-in through the
// print manager's form: firm 1's and firm 2's registers to a file (against
// their golden files), the group's collective
// register, a preview, Esc during the journal scan, and a mass periodic run
// of two firms to the laser forms of a port.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='Run35.*'
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "platform/dospath.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/golden.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
using std::string;

class Run35 : public test::SuiteTest {
 protected:
  test::RunResult vardo(const string& keys, std::vector<string> more) {
    std::vector<string> argv = {VARDO_EXE, "--install", root_.string(), "--date", "2026-12-21",
                                "--time", "09:00", "--keys", keys};
    argv.insert(argv.end(), more.begin(), more.end());
    return test::run_command(argv);
  }
  // The 3501 form, which starts on its summary-register field (the period's
  // end, its highest placeholder, is not enterable): Enter through `fields`
  // fields, then the destination letter; a text file's proposed name
  // (C:\VARDO\ + the print's stem and the firm + .TXT) confirmed with Enter.
  static string form(int fields, const string& before = "", char dest = 0) {
    string k = "Wait 0.5" + before;
    for (int i = 0; i < fields; ++i) k += " Enter";
    if (dest) k += " \"" + string(1, dest) + "\" Enter";
    if (dest == 'F') k += " Wait 0.2 Enter";
    return k + " Wait 1 Screen";
  }
  // The file a print to "F" writes: the print's stem and the firm.
  fs::path text_file(const string& firm = "000001") const { return root_ / "C" / "VARDO" / ("RE" + firm + ".TXT"); }
  fs::path work(const string& name) const { return platform::dospath::workdir() / name; }
  static fs::path golden(const string& name) { return fs::path(__FILE__).parent_path() / "golden" / name; }
  // The periodic print is offered by a parameter file of year "00" or "01" only.
  void periodic_print_offered() {
    const fs::path par = root_ / "C" / "VARDOPAR";
    string bytes = test::slurp(par);
    ASSERT_GT(bytes.size(), 80u);
    bytes.replace(27, 2, "01");
    test::put_file(par, bytes);
  }
};

TEST_F(Run35, TheRegistersOfFirm1ToAFile) {
  auto r = vardo(form(6, "", 'F'), {"--firm", "000001", "--print", "3501"});
  EXPECT_EQ(r.status, 0) << r.err;
  const string text = test::slurp(text_file());
  test::expect_golden(golden("file-00001.txt"), text);
  EXPECT_NE(text.find("000.001  ALFA COSTRUZIONI SRL"), string::npos) << text;
  EXPECT_NE(text.find("* REGISTRO FATTURE DI ACQUISTO     al 30 novembre 2026  pag.1"), string::npos) << text;
  EXPECT_NE(text.find("01-01-10  70001 OMEGA MATERIALI SRL                1290 31.12.25      2.000,00  22       440,00"),
            string::npos)
      << text;
  EXPECT_FALSE(fs::exists(work("VARDOPRT.LST")));
}

// Firm 2's registers of the period the form proposes, to a file; the notices
// at the end of the run (purchase rows without the supplier's number) are
// answered.
TEST_F(Run35, TheRegistersOfFirm2ToAFile) {
  auto r = vardo(form(6, "", 'F') + " Wait 5 \"x\" Enter Wait 5 \"x\" Enter", {"--firm", "000002", "--print", "3501"});
  EXPECT_EQ(r.status, 0) << r.err;
  const string text = test::slurp(text_file("000002"));
  test::expect_golden(golden("file-00002.txt"), text);
  EXPECT_NE(text.find("000.002  BOTTEGA VERDI DI VERDI GIUSEPPE"), string::npos) << text;
}

TEST_F(Run35, TheGroupsCollectiveRegister) {
  const string before5 = test::tree_digest(root_ / "C" / "VARDO" / "RSE00005");
  const string before6 = test::tree_digest(root_ / "C" / "VARDO" / "RSE00006");
  // "S" for the collective register; one field fewer follows it.
  auto r = vardo(form(4, " \"S\" Enter", 'F'), {"--firm", "000001", "--print", "3501"});
  EXPECT_EQ(r.status, 0) << r.err;
  const string text = test::slurp(text_file());
  EXPECT_NE(text.find("* REGISTRO FATTURE DI ACQUISTO     al 30 novembre 2026  pag.1"), string::npos) << text;
  // The collective journal is in date order: no note of a journal out of order.
  EXPECT_EQ(text.find("Stesura con primanota non cronologica"), string::npos) << text;
  // The other members' folders are as they were.
  EXPECT_EQ(test::tree_digest(root_ / "C" / "VARDO" / "RSE00005"), before5);
  EXPECT_EQ(test::tree_digest(root_ / "C" / "VARDO" / "RSE00006"), before6);
}

TEST_F(Run35, APreview) {
  auto r = vardo(form(7), {"--firm", "000001", "--print", "3501"});
  EXPECT_EQ(r.status, 3) << r.err;  // the script ends in the viewer
  EXPECT_NE(r.out.find("REGISTRI Visualizzazione stampa"), string::npos) << r.out;
  EXPECT_NE(r.out.find("01-01-10  70001 OMEGA MATERIALI SRL"), string::npos) << r.out;
  const string lst = test::slurp(work("VARDOPRT.LST"));
  EXPECT_NE(lst.find("REGISTRO FATTURE DI ACQUISTO"), string::npos);
  EXPECT_FALSE(fs::exists(text_file()));
}

// From the print menu of firm 1 (its nineteenth print), the form confirmed
// with the file as destination and Esc typed at once: the key waits in the
// buffer until the journal scan takes it (nothing before the scan takes a
// key typed ahead), the run ends interrupted, back at the firm list, with no
// register in the file.
TEST_F(Run35, EscDuringTheScanInterruptsTheRegisters) {
  auto r = vardo("Wait 0.5 Down*18 Enter Wait 0.5 Enter*7 \"F\" Enter Wait 0.2 Enter Esc", {"--firm", "000001"});
  EXPECT_NE(r.out.find("VARDO - Scelta della ditta e dell'anno"), string::npos) << r.out;
  EXPECT_NE(r.out.find("  REGISTRI Stampa interrotta"), string::npos) << r.out;
  EXPECT_EQ(test::slurp(text_file()).find("REGISTRO"), string::npos);
}

TEST_F(Run35, AMassPeriodicRunOfTwoFirmsToTheLaserForms) {
  periodic_print_offered();
  // The mass run's job state: the first job of a run to port 2.
  const string head = pad("Modulo=1 Port=0 Port=0", 38);
  test::put_file(work("VARDOUPP.TMP"), head + " 0");
  // The form of the first firm: its period row says "Stampa di massa" (the
  // 15 columns from "Dal" to 7 right of the start field's column) and
  // the form starts after it; the printer field takes "2" and moves on, the
  // destination takes "L" (a mass print refuses the preview proposed there);
  // the second firm runs without the form. (In this demo each periodic run
  // then ends at its year check: the print manager puts the period's start
  // date where the periodic run reads a four-digit year.)
  auto r = vardo("Wait 0.5 Enter Wait 0.2 Screen Enter Enter Enter Enter \"2\" \"L\" Enter Wait 2 Screen",
                 {"--mass", "1,2", "--print", "3502", "--period", "011126301126"});
  EXPECT_EQ(r.status, 0) << r.err << r.out;
  const string form = r.out.substr(0, r.out.find("---- screen"));
  EXPECT_NE(form.find("Periodo                          Stampa di massa alla data 301126"), string::npos) << form;
  // Each firm reached the report start on port 2: the laser printer's set-up
  // went out twice.
  const string port = test::slurp(root_ / "output" / "LPT2.PRN");
  size_t jobs = 0;
  for (size_t at = port.find("@PJL ENTER LANGUAGE=PCL"); at != string::npos;
       at = port.find("@PJL ENTER LANGUAGE=PCL", at + 1))
    ++jobs;
  EXPECT_EQ(jobs, 2u) << port;
  // No laser job went out (it has no model): the job state stays.
  EXPECT_EQ(test::slurp(work("VARDOUPP.TMP")), head + " 0");
}

// A mass print on an installation of level 8 skips both period fields: the
// rows of "Dal" and "alla data" say so, and the first key goes to the
// recalculation option, the form's first field after them.
TEST_F(Run35, AMassPrintStepSkipsThePeriodFields) {
  const fs::path par = root_ / "C" / "VARDOPAR";
  string bytes = test::slurp(par);
  ASSERT_GT(bytes.size(), 80u);
  bytes.replace(5, 1, "8");
  test::put_file(par, bytes);
  auto r = vardo("Wait 0.5 \"X\" Wait 0.2 Screen Esc Wait 1", {"--mass", "1,2", "--print", "3501", "--period", "011126301126"});
  const string form = r.out.substr(0, r.out.find("---- screen"));
  EXPECT_NE(form.find("Periodo                          Stampa di massa alla data ?" "?/?" "?/?" "?         "), string::npos)
      << form;
  EXPECT_NE(form.find("Registro riepilogativo S/N ............................................ N"), string::npos);
  EXPECT_NE(form.find("Ricalcolo S/N ......................................................... X"), string::npos) << form;
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Stampa massiva interrotta alla ditta 000001"), string::npos) << r.err;
}

TEST_F(Run35, EscOnTheFirstFirmStopsTheMassRun) {
  periodic_print_offered();
  auto r = vardo("Wait 0.5 Esc Wait 2 Screen", {"--mass", "1,2", "--print", "3502", "--period", "011126301126"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Stampa massiva interrotta alla ditta 000001: *Stampa interrotta"), string::npos) << r.err;
}

TEST_F(Run35, MassOptionsAreChecked) {
  struct Case {
    std::vector<string> args;
    const char* error;
  };
  const Case cases[] = {
      {{"--mass", "1,2"}, "--mass goes with --print"},
      {{"--firm", "1", "--period", "011126301126"}, "--period goes with --mass"},
      {{"--mass", "1", "--print", "3502", "--period", "0111263011"}, "--period takes a period DDMMYYDDMMYY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    auto r = vardo("Esc", c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.error), string::npos) << r.err;
  }
}

}  // namespace
}  // namespace vardo
