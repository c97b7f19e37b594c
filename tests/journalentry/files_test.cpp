// What the journal-entry routines leave in the files of the installation,
// run through call scripts of the program-7 stand-in on a scratch copy of the
// demo installation: the firm header written back, the change counted once
// a run, the parameter file, the invoice-number tables and the VAT caches
// discarded, and rows of the journal that a search must pass over.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;

class JournalEntryFiles : public test::SuiteTest {
 protected:
  fs::path firm_dir() const { return root_ / "C" / "VARDO" / "RSE00001"; }

  // Runs the script on firm 1; returns its output.
  std::string calls(const std::string& script) {
    const fs::path file = root_ / "script.calls";
    test::put_file(file, script);
    const test::RunResult r = test::run_command({VARDO_EXE, "--install", root_.string(), "--date", "2026-12-21",
                                                 "--time", "09:00", "--firm", "1", "--calls", file.string()});
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    return r.out;
  }

  std::vector<std::string> archive() const { return test::records(test::slurp(firm_dir() / "ARCOG"), 128); }

  // The files of the firm folder whose names begin with `prefix`.
  std::vector<std::string> files(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(firm_dir())) {
      const std::string n = e.path().filename().string();
      if (n.rfind(prefix, 0) == 0) out.push_back(n);
    }
    return out;
  }
};

// A lookup of invoice 115 of page 1 row 6, which builds the invoice tables.
const char* const kLookup =
    "page 1\n"
    "set FIRMX2 6\n"
    "set JEW1 4\n"
    "set SE 1\n"
    "set KEY -1\n"
    "set WFIELD \"00115\"\n"
    "call JEINVCHK\n";

TEST_F(JournalEntryFiles, TheInvoiceCheckSwitchedTwiceComesBackAndDiscardsTheTablesEachTime) {
  const auto before = archive();
  calls(std::string(kLookup) + "page 2\nset FIRMX2 5\n");
  ASSERT_FALSE(files("VARDOF1").empty() && files("VARDOF2").empty()) << "the lookup builds the tables";
  const std::string out = calls(std::string(kLookup) +
                                "page 2\nset FIRMX2 5\n"
                                "keys Down*5 Enter Esc\ncall JEMENU\nprint FIRM(1)@352,1\n"
                                // The tables built again with the check on, then the switch back.
                                "set FIRM(1)@352 \" \"\n" + kLookup +
                                "set FIRM(1)@352 \"*\"\n"
                                "page 2\nset FIRMX2 5\n"
                                "keys Down*5 Enter Esc\ncall JEMENU\nprint FIRM(1)@352,1\n");
  EXPECT_NE(out.find("FIRM(1)@352,1=\"*\"\ncall JEINVCHK"), std::string::npos) << out;
  EXPECT_NE(out.find("FIRM(1)@352,1=\" \""), std::string::npos) << out;
  EXPECT_TRUE(files("VARDOF1").empty()) << "the second switch discards the tables built after the first";
  EXPECT_TRUE(files("VARDOF2").empty());
  const auto after = archive();
  ASSERT_GE(after.size(), 3u);
  // Header records 1 and 2 take the firm status 7-246, which the switch leaves alone.
  EXPECT_EQ(mid(after[1], 9, 120), mid(before[1], 9, 120));
  EXPECT_EQ(mid(after[0], 9, 120), mid(before[0], 9, 120));
}

TEST_F(JournalEntryFiles, TheChangeIsCountedOnceARun) {
  const auto before = archive();
  const int count = cvi(mid(before[2], 16, 2));
  const std::string twice = "call JEHDRSAVE\ncall JEHDRSAVE\nprint AUX3 FIRM(1)@335,1\n";
  const std::string out = calls(twice);
  EXPECT_NE(out.find("AUX3=-1\nFIRM(1)@335,1=\" \""), std::string::npos) << out;
  auto after = archive();
  EXPECT_EQ(cvi(mid(after[2], 16, 2)), count + 1);
  EXPECT_EQ(mid(after[2], 97, 1), " ");
  calls(twice);
  after = archive();
  EXPECT_EQ(cvi(mid(after[2], 16, 2)), count + 2) << "one more in the next run";
  // The journal and the archive are open again after the write-back.
  const std::string page = calls("call JEHDRSAVE\npage 1\nprint PAGEROW(6)@24,5\n");
  EXPECT_NE(page.find("PAGEROW(6)@24,5=\"00115\""), std::string::npos) << page;
}

TEST_F(JournalEntryFiles, ThreeUsesOfTheAmountWindowSetTheOptionAndWriteTheParameterFile) {
  const std::string par = test::slurp(root_ / "C" / "VARDOPAR");
  ASSERT_GE(par.size(), 240u);
  EXPECT_EQ(par[237], ' ') << "the demo's default is blank";
  calls("keys Enter Enter\ncall JELECOUNT\ncall JELECOUNT\ncall JELECOUNT\nprint FIRM(1)@363,1\n");
  EXPECT_EQ(test::slurp(root_ / "C" / "VARDOPAR")[237], 'S');
}

TEST_F(JournalEntryFiles, TheVatCachesGoOnlyForASettlementCausal) {
  // Causal 060 in field 3 asks for the prior-year credit, which builds VARDOFCR.
  const std::string build =
      "set FIRMX2 5\nset JEW1 3\nset SE 1\nset WFIELD \"060\"\nset WAUXDbl 60\n"
      "set WPKEY \"0    0 33       1  VERSAMENTO IVA\"\ncall JEFLDCHK\n";
  calls(build + "set WPATH \"0   14132          FATTURA DI ACQUISTO\"\ncall JEVATPURGE\n");
  EXPECT_FALSE(files("VARDOFC").empty()) << "no settlement kind: the caches stay";
  calls("set WPATH \"0    0 33       1  VERSAMENTO IVA\"\ncall JEVATPURGE\nprint SE\n");
  EXPECT_TRUE(files("VARDOFC").empty());
}

TEST_F(JournalEntryFiles, RowsOfStateDOrAboveAreNeverHits) {
  // Page 1 row 6 ("Materiali edili") marked "D" in the journal.
  const fs::path journal = firm_dir() / "INCOG1";
  std::string bytes = test::slurp(journal);
  ASSERT_GT(bytes.size(), 6u * 128);
  bytes[5 * 128 + 1] = 'D';
  test::put_file(journal, bytes);
  const std::string out = calls(
      "set WLINE@117 \"ateriali                 \"\nset WSREC -1\ncall JESEARCH\nprint WSREC WSORD\n");
  EXPECT_NE(out.find("WSREC=101\nWSORD=13"), std::string::npos) << out;
}

// A sales invoice whose first row is the last row of page 1 (record 25,
// written into the scratch journal: no demo invoice straddles two pages) and
// whose second row is row 1 of page 2: the total takes the first row from
// the journal file.
TEST_F(JournalEntryFiles, TheInvoiceTotalTakesRowsOfTheEarlierPageFromTheJournal) {
  const fs::path journal = firm_dir() / "INCOG1";
  std::string bytes = test::slurp(journal);
  ASSERT_GE(bytes.size(), 26u * 128);
  // Causal 010 (class 1), invoice 200 of 30/06/26, customer 60001, 1.000,00 + 220,00 Euro.
  std::string first = "FA0000010101253006010  00200300626  6000140101          22         Vendita                   00001000000000022000000100099      ";
  ASSERT_EQ(first.size(), 128u);
  bytes.replace(24 * 128, 128, first);
  test::put_file(journal, bytes);
  const std::string out = calls(
      "page 2\n"
      "set PAGEROW(1) \"FA0000010102013006010  00200300626  6000140102          22         Vendita servizi           00000500000000011000000200099      \"\n"
      "set FIRMX2 1\nset WVATOP 1\nset WSKEY \"1\"\nset JEW1 12\nset SE 1\n"
      "call JEINVTOT\nprint SE\nscreen 1\n"
      // Rows 1 and 2 made invoice 201: the row of invoice 200 before them ends the walk.
      "set PAGEROW(1)@24 \"00201\"\nset PAGEROW(2) \"FA0000010102023006010  00201300626  6000140102          22         Vendita servizi           00000500000000011000000200099      \"\n"
      "set FIRMX2 2\nset SE 1\ncall JEINVTOT\nscreen 1\n");
  EXPECT_NE(out.find("SE=1\n01|                                Tot.fattura  1.830,00\n"), std::string::npos) << out;
  EXPECT_NE(out.find("01|                                Tot.fattura  1.220,00\n"), std::string::npos) << out;
}

// An account index with an overflow file (40 entries in memory, firm 1 has
// 55): the new accounts and the closing entry go on in the file, and both are
// found afterwards.
TEST_F(JournalEntryFiles, NewAccountsGrowTheIndexOverflowFile) {
  std::string conf = test::slurp(root_ / "vardo.conf");
  const size_t at = conf.find("acckey.memory = 4000");
  ASSERT_NE(at, std::string::npos);
  conf.replace(at, 20, "acckey.memory = 40");
  test::put_file(root_ / "vardo.conf", conf);
  const std::string out = calls(
      "set ARREC \"CA      00001101A\"\nset FLDAUX 99\ncall JEACCADD\n"
      "set ARREC \"CA      99990701V\"\nset FLDAUX 100\ncall JEACCADD\n"
      "print KEYC KEYN JEW7\n"
      "set WFIELD \"00001\"\ncall JEACCFIND\nprint SE WK12 WMODE\n"
      "set WFIELD \"99990\"\ncall JEACCFIND\nprint SE WK12 WMODE\n"
      "set WFIELD \"70006\"\ncall JEACCFIND\nprint SE WMODE\n");
  EXPECT_NE(out.find("KEYC=57\nKEYN=57\nJEW7=4\n"), std::string::npos) << out;
  EXPECT_NE(out.find("SE=0\nWK12=99\nWMODE=21\n"), std::string::npos) << out;
  EXPECT_NE(out.find("SE=0\nWK12=100\nWMODE=57\n"), std::string::npos) << out;
  EXPECT_NE(out.find("SE=0\nWMODE=56\n"), std::string::npos) << out;
  std::vector<std::string> overflow = files("VARDOIND.");
  ASSERT_EQ(overflow.size(), 1u);
  // Entries 41 to 58 (the closing one last) are records 1 to 18 of the file.
  const std::vector<std::string> recs = test::records(test::slurp(firm_dir() / overflow[0]), 10);
  ASSERT_EQ(recs.size(), 18u);
  EXPECT_FLOAT_EQ(cvs(left(recs[17], 4)), 6099999.0f);
}

// The causal window on a table with control characters in a causal's text
// (shown as blanks), then on a table cut short of its causals (nothing to
// list, left without a choice); the payment terms still read.
TEST_F(JournalEntryFiles, TheCausalWindowStandsBadTables) {
  const fs::path table = root_ / "C" / "VARDO" / "VARDOTAB.26";
  std::string bytes = test::slurp(table);
  ASSERT_GE(bytes.size(), 120u * 80);
  ASSERT_EQ(bytes.substr(119 * 80 + 30, 8), "APERTURA");
  bytes[119 * 80 + 34] = '\x07';
  bytes[119 * 80 + 38] = '\x0A';
  test::put_file(table, bytes);
  const char* const script =
      "set FLDROW 8\nset FLDCOL 13\nset KEY -1\nkeys Screen Esc\ncall JECAUSRCH\nprint SE\nscreen 1\n"
      "set WFIELD \"D3\"\nset SHOWN 201\ncall JEPAYTERMS\nprint MSG\n";
  std::string out = calls(script);
  EXPECT_NE(out.find("[ 001 APER URA DEI CONTI"), std::string::npos) << out;
  EXPECT_EQ(out.find('\x07'), std::string::npos);
  bytes.resize(100 * 80);
  test::put_file(table, bytes);
  out = calls(script);
  EXPECT_NE(out.find("SE=99\n01|                                *Dato mancante\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("[ 001"), std::string::npos) << out;
  EXPECT_NE(out.find("MSG=\"Rimessa diretta a 30 gg\""), std::string::npos) << out;
  // Without the year's copy the window lists the causals of the table itself.
  fs::remove(table);
  out = calls(script);
  EXPECT_NE(out.find("[ 001 APERTURA DEI CONTI"), std::string::npos) << out;
}

}  // namespace
}  // namespace vardo
