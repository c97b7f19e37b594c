#include "suite/dispatcher.hpp"

#include <gtest/gtest.h>

#include "library/core/progswitch.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "platform/screen.hpp"
#include "suite/standins.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/programs.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

int g_module_state = 0;
// Registers the reset under a name. The chain test sets the variable to 7 in program 3 and finds 0
// in program 31, which shows that a switch runs this lambda.
ModuleReset g_reset{"TESTMOD", [] { g_module_state = 0; }};

class Dispatcher : public test::SuiteTest {
 protected:
  void SetUp() override {
    test::SuiteTest::SetUp();
    program_table().clear();
  }
  // The table outlives the test, while its lambdas may hold references to locals of the test body,
  // so no entry may stay behind.
  void TearDown() override {
    program_table().clear();
    test::SuiteTest::TearDown();
  }
};

TEST_F(Dispatcher, ASwitchChainKeepsTheSharedStateAndChannelsAndResetsTheRest) {
  open_firm(test::firm_year("000001"));
  dosfile::open(10, "C:\\VARDO\\OUT.TXT", dosfile::Mode::Output);
  dosfile::open(11, "C:\\VARDO\\VARDOIND", dosfile::Mode::Random, 10);
  // Channel 12 is the one that must be closed by the switch; 10 and 11 must survive it, as must 1
  // and 2, which come from open_firm.
  dosfile::open(12, "C:\\VARDO\\SCRATCH", dosfile::Mode::Random, 10);
  std::vector<int> trail;
  program_table()[3] = [&] {
    trail.push_back(3);
    // Program 3 runs twice. At the first call the trail holds one entry and it switches to 31; at
    // the second it holds three (3, 31, 3), so the block is skipped and the run ends.
    if (trail.size() == 1) {
      state().WK5 = 42;
      state().MSG = "ciao";
      lib().P4 = "Stampa";
      lib().WMODE = 9;
      g_module_state = 7;
      state().CALLPGM = 0;
      // Does not return: falling through would check CALLPGM while it is still 0.
      switch_program(31);
    }
    EXPECT_EQ(state().CALLPGM, 31);
    end_suite(0);
  };
  program_table()[31] = [&] {
    trail.push_back(31);
    EXPECT_EQ(state().WK5, 42);
    EXPECT_EQ(state().MSG, "ciao");
    EXPECT_EQ(state().FIRM[1].substr(0, 6), "000001");
    EXPECT_EQ(lib().P4, "");
    EXPECT_EQ(lib().WMODE, 0);
    EXPECT_EQ(g_module_state, 0);
    for (int ch : {1, 2, 10, 11}) EXPECT_TRUE(dosfile::is_open(ch)) << ch;
    EXPECT_FALSE(dosfile::is_open(12));
    state().NEXTPGM = 3;  // a plain return switches to NEXTPGM too
    state().CALLPGM = 31;
  };
  try {
    run_suite(3);
    FAIL() << "the chain did not end";
  } catch (const SuiteEnd& e) {
    EXPECT_EQ(e.status, 0);
  }
  EXPECT_EQ(trail, (std::vector<int>{3, 31, 3}));
}

TEST_F(Dispatcher, AnUnknownProgramEndsTheRunWithFileNotFound) {
  program_table()[3] = [] { switch_program(99); };
  // Here run_suite returns the status, unlike end_suite, whose SuiteEnd reaches the caller.
  EXPECT_EQ(run_suite(3), 53);
  std::string screen = platform::screen().text_utf8();
  EXPECT_NE(screen.find("File non trovato"), std::string::npos);
}

TEST_F(Dispatcher, ReturnAndPreviewRulesOfTheExitHandover) {
  // The print manager (3) started program 31 on behalf of the menu (CALLPGM 0).
  struct Case {
    bool preview;
    int se;
    int next, call, prtcode;
    char letter;
    std::string msg;
  } cases[] = {
      {false, 101, 0, 31, 3101, 'b', ""},
      {false, 102, 0, 31, 3101, 'B', ""},
      {true, 101, 3, 0, -13101, 'B', "Libro giornale Visualizzazione stampa"},
  };
  // Without preview, control returns to CALLPGM 0 and 31 becomes the caller; SE 101 lowers the
  // letter, 102 leaves it. With preview, 3 comes next, the letter stays even at 101, and 3101
  // becomes -(10000 + 3101) = -13101.
  for (const auto& c : cases) {
    // The handover changes the letter, PRTCODE and the program numbers, so each case starts from a
    // fresh state and a newly opened firm.
    reset_state();
    open_firm(test::firm_year("000001"));
    SharedState& S = state();
    S.CALLPGM = 0;
    S.PRTCODE = 3101;
    S.SE = c.se;
    S.FIRM[1][240] = 'B';
    S.CURPOS = 5;
    S.MSG = "";
    lib().P4 = "Libro giornale";
    EXPECT_THROW(exit_handover(31, c.preview), ProgramSwitch);
    EXPECT_EQ(S.NEXTPGM, c.next);
    EXPECT_EQ(S.CALLPGM, c.call);
    EXPECT_EQ(S.PRTCODE, c.prtcode);
    EXPECT_EQ(S.FIRM[1][240], c.letter);
    EXPECT_EQ(S.CURPOS, 0);
    EXPECT_EQ(S.MSG, c.msg);
  }
}

TEST_F(Dispatcher, FirmDiskWritesTheRequestLetterBackIntoTheArchive) {
  open_firm(test::firm_year("000001"));
  SharedState& S = state();
  S.CALLPGM = 0;
  S.SE = 101;
  S.FIRMDISK = 2;
  S.FIRM[1][240] = 'G';
  EXPECT_THROW(exit_handover(31, false), ProgramSwitch);
  std::string rec;
  // Reads record 2 back through channel 2. Offset 240 of FIRM[1] lands at offset 122 of this
  // record, both counted from 0.
  dosfile::get(2, 2, rec);
  EXPECT_EQ(rec[122], 'g');
  EXPECT_EQ(S.NEXTPGM, 0);
  EXPECT_EQ(S.CALLPGM, 31);
}

TEST_F(Dispatcher, TheMenuStandInFillsWhatThePrintManagerNeeds) {
  open_firm(test::firm_year("000001"));
  const SharedState& S = state();
  EXPECT_GT(S.CA.size(), 13u * 80);  // the last record loses its trailing blanks
  EXPECT_EQ(S.CA.substr(0, 1), "+");
  EXPECT_EQ(S.CA.substr(80, 5), "$0001");
  EXPECT_EQ(S.DATADIR, "C:\\VARDO\\");
  EXPECT_EQ(S.FIRMDIR, "C:RSE00001\\");
  EXPECT_EQ(S.YEAREXT, "");
  EXPECT_EQ(S.FIRMX, 1);
  ASSERT_GE(S.FIRM.size(), 2u);
  EXPECT_EQ(S.FIRM[1].size(), 366u);
  EXPECT_EQ(S.FIRM[1].substr(85, 12), "010126311226");
  EXPECT_EQ(S.FIRM[1].substr(364, 1), "E");
  EXPECT_EQ(S.NEXTPGM, 3);
  EXPECT_EQ(S.CALLPGM, 0);
  EXPECT_GE(S.PAGEROW.size(), 29u);
  // The tables of the firm's year: CODETAB(0) the year, then the codes; CAUSAL by number.
  ASSERT_GE(S.CODETAB.size(), 2u);
  EXPECT_EQ(S.CODETAB[0], "26");
  EXPECT_EQ(S.CODETAB[1].substr(0, 7), "222200 ");
  ASSERT_GT(S.CAUSAL.size(), 10u);
  EXPECT_EQ(S.CAUSAL[10].substr(19, 18), "FATTURA DI VENDITA");
  EXPECT_EQ(S.CAUSAL[10].size(), 69u);
  EXPECT_EQ(S.REGIME, 0);
  EXPECT_EQ(S.JRREC.size(), 128u);
  EXPECT_TRUE(dosfile::is_open(1));
  EXPECT_TRUE(dosfile::is_open(2));
  EXPECT_EQ(dosfile::records(2), 3 + 52 + 9);  // header, chart, personal data
}

// The current year comes before the past one of the same firm, whose extension is made of the last
// two digits: 2025 gives ".25".
TEST_F(Dispatcher, TheFirmListShowsEveryYear) {
  auto firms = list_firm_years();
  ASSERT_GE(firms.size(), 2u);
  EXPECT_EQ(firms[0].code, "000001");
  EXPECT_TRUE(firms[0].current);
  EXPECT_EQ(firms[0].year, 2026);
  EXPECT_EQ(firms[0].name, "ALFA COSTRUZIONI SRL");
  EXPECT_FALSE(firms[1].current);
  EXPECT_EQ(firms[1].year, 2025);
  EXPECT_EQ(firms[1].ext, ".25");
}

}  // namespace
}  // namespace vardo
